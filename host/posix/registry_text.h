// The registry export file format: reading one root's keys from a file's
// bytes, and writing a root's document back as text. See docs/registry.md.
#ifndef QUARTO_HOST_REGISTRY_TEXT_H
#define QUARTO_HOST_REGISTRY_TEXT_H

#include <string>

#include "registry_document.h"

namespace host {

// Reads the keys of root from the bytes of a file, UTF-8 (with or without a
// BOM) or UTF-16LE with a BOM. The content is untrusted: a line that cannot be
// read is skipped, never fatal. Sections of other roots are kept as text.
// Deletions ("[-KEY]", "Name"=-) are applied in file order.
RegistryDocument ParseRegistryText(const std::string &fileBytes, RegistryRoot root);

// The document as a version 5.00 file in UTF-8 without a BOM.
std::string FormatRegistryText(const RegistryDocument &document, RegistryRoot root);

}  // namespace host

#endif
