// The encoders behind the page writer, one file each (image_png.cpp,
// image_tiff.cpp, image_jpeg.cpp, image_pdf.cpp, image_pnm.cpp), each built only where its
// library is found. Each takes a file that CreateImageWriter has just
// created (it owns the stream from then on) and its name for messages; what
// they share of the file is in image_file.h.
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

std::unique_ptr<ImageWriter> CreatePnmWriter(std::FILE *file, const std::string &path);

#endif
