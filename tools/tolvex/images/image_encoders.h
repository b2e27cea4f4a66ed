// The encoders behind the page writer, one file each (image_png.cpp,
// image_tiff.cpp, image_jpeg.cpp, image_pdf.cpp), each built only where its
// library is found. Each takes a file that CreateImageWriter has just
// created (it owns the stream from then on) and its name for messages.
#ifndef TOLVEX_CLI_IMAGE_ENCODERS_H
#define TOLVEX_CLI_IMAGE_ENCODERS_H

#include <cstdio>
#include <memory>
#include <string>

#include "image_writer.h"

std::unique_ptr<ImageWriter> CreatePngWriter(std::FILE *file, const std::string &path);
std::unique_ptr<ImageWriter> CreateTiffWriter(std::FILE *file, const std::string &path,
                                              std::string *problem);
std::unique_ptr<ImageWriter> CreateJpegWriter(std::FILE *file, const std::string &path,
                                              int quality);
std::unique_ptr<ImageWriter> CreatePdfWriter(std::FILE *file, const std::string &path,
                                             std::string *problem);

// "writing \"path\" failed: what".
std::string ImageWriteFailure(const std::string &path, const std::string &what);

// Closes *file (an encoder's stream) and sets it null; nothing when it is
// null already. False with *problem when a write to it had failed or the
// close did, with what the system said.
bool CloseImageFile(std::FILE **file, const std::string &path, std::string *problem);

#endif
