// What the tool knows of the image formats without their encoders: which are
// in the build, their names, and which files a failed write may remove.
#include "image_writer.h"

#include <filesystem>
#include <system_error>

// Answers questions about an image format without calling an encoder, and decides whether a path
// may be deleted after a failed write. Only the test for a built-in encoder depends on the build's
// macros; the other answers are the same in every build.
bool ImageFormatBuilt(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png:
#ifdef TOLVEX_CLI_WITH_PNG
        return true;
#else
        return false;
#endif
    case ImageFormat::Tiff:
#ifdef TOLVEX_CLI_WITH_TIFF
        return true;
#else
        return false;
#endif
    case ImageFormat::Jpeg:
#ifdef TOLVEX_CLI_WITH_JPEG
        return true;
#else
        return false;
#endif
    case ImageFormat::Pdf:
#ifdef TOLVEX_CLI_WITH_PDF
        return true;
#else
        return false;
#endif
    case ImageFormat::Pnm:
#ifdef TOLVEX_CLI_WITH_PNM
        return true;
#else
        return false;
#endif
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return false;
}

bool ImageFormatStreams(ImageFormat format)
{
    return format == ImageFormat::Png || format == ImageFormat::Jpeg || format == ImageFormat::Pnm;
}

bool ImageFormatHoldsPages(ImageFormat format)
{
    return format == ImageFormat::Tiff || format == ImageFormat::Pdf;
}

const char *ImageFormatName(ImageFormat format)
{
    switch (format) {
    case ImageFormat::Png:
        return "png";
    case ImageFormat::Tiff:
        return "tiff";
    case ImageFormat::Jpeg:
        return "jpeg";
    case ImageFormat::Pdf:
        return "pdf";
    case ImageFormat::Pnm:
        return "pnm";
    }
    return "?";
}

bool ImageFileRemovable(const std::string &path)
{
    // Tested first, because the lookup below would take the name for a file in the current folder.
    if (IsStandardOutput(path))
        return false;
    std::error_code error;
    // Does not follow links, so a link to a plain file is seen as a link and refused.
    const auto status = std::filesystem::symlink_status(path, error);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}
