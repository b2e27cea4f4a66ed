// The page writer's factory: the file is created here, with the tool's file
// rules, and handed to the format's encoder.
#include "image_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "image_encoders.h"

namespace {

// A stream of its own on the tool's standard output, so that the encoder's
// close leaves the tool's own stream as it is.
std::FILE *OpenStandardOutput(std::string *problem)
{
    const int descriptor = dup(STDOUT_FILENO);
    std::FILE *file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
    if (file == nullptr) {
        *problem = std::string("standard output cannot be written: ") + std::strerror(errno);
        if (descriptor >= 0)
            close(descriptor);
    }
    return file;
}

}  // namespace

std::unique_ptr<ImageWriter> CreateImageWriter(ImageFormat format, const std::string &path,
                                               bool overwrite, const ImageWriterSettings &settings,
                                               std::string *problem)
{
    if (!ImageFormatBuilt(format)) {
        *problem =
            std::string("this build of the tool has no ") + ImageFormatName(format) + " writer";
        return nullptr;
    }
    // "x": the file must not exist (nor a link, even a dangling one), checked
    // by the system in the same step that creates it. "+": libtiff reads the
    // file back to link a page's directory to the one before.
    const bool removable = ImageFileRemovable(path);
    if (IsStandardOutput(path) && !ImageFormatStreams(format)) {
        *problem = std::string("a ") + ImageFormatName(format) +
                   " file cannot go to standard output (it needs a file it can seek in)";
        return nullptr;
    }
    std::FILE *file = IsStandardOutput(path) ? OpenStandardOutput(problem)
                                             : std::fopen(path.c_str(), overwrite ? "w+b" : "w+bx");
    if (file == nullptr && IsStandardOutput(path))
        return nullptr;
    if (file == nullptr) {
        *problem = errno == EEXIST && !overwrite
                       ? "\"" + path + "\" exists (--force replaces it)"
                       : "\"" + path + "\" cannot be created: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<ImageWriter> writer;
    switch (format) {
#ifdef TOLVEX_CLI_WITH_PNG
    case ImageFormat::Png:
        writer = CreatePngWriter(file, path);
        break;
#endif
#ifdef TOLVEX_CLI_WITH_TIFF
    case ImageFormat::Tiff:
        writer = CreateTiffWriter(file, path, problem);
        break;
#endif
#ifdef TOLVEX_CLI_WITH_JPEG
    case ImageFormat::Jpeg:
        writer = CreateJpegWriter(file, path, settings.jpegQuality);
        break;
#endif
#ifdef TOLVEX_CLI_WITH_PNM
    case ImageFormat::Pnm:
        writer = CreatePnmWriter(file, path);
        break;
#endif
#ifdef TOLVEX_CLI_WITH_PDF
    case ImageFormat::Pdf:
        writer = CreatePdfWriter(file, path, problem);
        break;
#endif
    default:
        std::fclose(file);
        break;
    }
    (void)settings;
    if (!writer && removable)
        std::remove(path.c_str());  // the encoder closed it
    return writer;
}
