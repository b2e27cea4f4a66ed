// The tool's image module (Linux): the page spool and the encoders of
// image_encoders.h with libpng, libtiff, libjpeg-turbo and PoDoFo, loaded
// only when a page goes to an image format.
#ifndef TOLVEX_CLI_IMAGE_PAGES_MODULE_H
#define TOLVEX_CLI_IMAGE_PAGES_MODULE_H

#include "image_pages.h"
#include "tool_module.h"

constexpr char kImagePagesModule[] = "tolvex-images.so";
constexpr char kImagePagesModuleEntry[] = "tolvex_module_image_pages";

// The module's entry: CreateSpooledImagePages(*settings), released to the
// caller, who deletes it (its destructor is the module's).
extern "C" TOLVEX_CLI_MODULE_ENTRY ImagePages *
tolvex_module_image_pages(const ImagePagesSettings *settings);
using ImagePagesModuleEntry = decltype(&tolvex_module_image_pages);

#endif
