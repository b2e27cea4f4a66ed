// An encoder's output file: the one wording of a failed write, and closing
// the file so that a write that failed earlier is not lost. The encoders
// (image_encoders.h) share these; the factory that creates the file does not
// use them.
#ifndef TOLVEX_CLI_IMAGE_FILE_H
#define TOLVEX_CLI_IMAGE_FILE_H

#include <cstdio>
#include <string>

// "writing \"path\" failed: what".
std::string ImageWriteFailure(const std::string &path, const std::string &what);

// Closes *file (an encoder's stream) and sets it null; nothing when it is
// null already. False with *problem when a write to it had failed or the
// close did, with what the system said.
bool CloseImageFile(std::FILE **file, const std::string &path, std::string *problem);

#endif
