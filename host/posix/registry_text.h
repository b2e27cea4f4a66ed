// The registry export file format: reading one root's keys from a file's
// bytes, and writing a changed document back into those bytes so that only
// the lines of what changed change. See docs/registry.md.
#ifndef QUARTO_HOST_REGISTRY_TEXT_H
#define QUARTO_HOST_REGISTRY_TEXT_H

#include <stddef.h>

#include <string>

#include "registry_document.h"

namespace host {

// A registry file as read: its bytes, the form a write keeps, and the root's
// document with the place of each key and value in the bytes.
struct RegistryText {
    std::string bytes;
    RegistryDocument document;
    bool utf16 = false;    // UTF-16LE with a BOM; else UTF-8
    size_t textBegin = 0;  // past the byte order mark, if any
    // The end of the text: an odd last byte of a UTF-16 file lies past it.
    size_t textEnd = 0;
    bool version4 = false;       // the first line is "REGEDIT4"
    std::string lineEnd = "\n";  // that of the first line that has one
    // The end of the file's last line when that line is a value continued
    // with a backslash, ended only by the end of the file; else npos.
    size_t openContinuation = static_cast<size_t>(-1);
};

// Reads the keys of root from length bytes of a file, UTF-8 (with or without
// a BOM) or UTF-16LE with a BOM. The content is untrusted: a line that cannot
// be read is skipped, never fatal. Sections of other roots are skipped.
// Deletions ("[-KEY]", "Name"=-) are applied in file order. A pure function
// of the bytes: bytes may be null when length is 0.
RegistryText ReadRegistryText(const char *bytes, size_t length, RegistryRoot root);

// ReadRegistryText(...).document.
RegistryDocument ParseRegistryText(const std::string &fileBytes, RegistryRoot root);

// The bytes of read's file with changed (a changed copy of read.document)
// written into them: a value whose type or data changed is rewritten where
// it stands, a new value goes after the last line of its key's last section,
// a new key gets a new section at the end, a removed value or key loses its
// lines. Every other byte stays; new text takes the file's encoding and line
// end. Returns ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a key or value
// name with a line break (the format cannot hold it), or ERROR_INVALID_DATA
// for string data that a REGEDIT4 file cannot hold (not valid UTF-16).
// *out is set only on success.
LONG WriteRegistryText(const RegistryText &read, const RegistryDocument &changed, RegistryRoot root,
                       std::string *out);

}  // namespace host

#endif
