// PNM pages, the plain format of Unix image tools: P4 (1 bit, 1 for black),
// P5 (8-bit gray) or P6 (8-bit RGB), each a short text header and the rows
// top first. It holds no resolution. Pages follow one another in the same
// stream, as the tools that read PNM take them, so standard output can carry
// a batch.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "image_encoders.h"
#include "image_file.h"

namespace {

class PnmWriter final : public ImageWriter {
public:
    PnmWriter(std::FILE *file, const std::string &path) : file_(file), path_(path) {}
    ~PnmWriter() override
    {
        std::string ignored;
        Close(&ignored);
    }

    bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) override;
    bool Close(std::string *problem) override { return CloseImageFile(&file_, path_, problem); }
    bool lineartWhiteIsOne() const override { return false; }  // P4: 1 is black

private:
    std::FILE *file_;
    std::string path_;
};

bool PnmWriter::AddPage(const ImagePage &page, ImageRows &rows, std::string *problem)
{
    if (file_ == nullptr) {
        *problem = ImageWriteFailure(path_, "the file is closed");
        return false;
    }
    const char *magic = page.pixels == ImagePixels::Lineart1 ? "P4"
                        : page.pixels == ImagePixels::Gray8  ? "P5"
                                                             : "P6";
    std::string header = std::string(magic) + "\n" + std::to_string(page.width) + " " +
                         std::to_string(page.height) + "\n";
    if (page.pixels != ImagePixels::Lineart1)
        header += "255\n";
    if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
        *problem = ImageWriteFailure(path_, std::strerror(errno));
        return false;
    }
    std::vector<uint8_t> row(page.bytesPerRow);
    for (uint32_t y = 0; y < page.height; ++y) {
        if (!rows.Read(row.data(), problem))
            return false;
        if (std::fwrite(row.data(), 1, row.size(), file_) != row.size()) {
            *problem = ImageWriteFailure(path_, std::strerror(errno));
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<ImageWriter> CreatePnmWriter(std::FILE *file, const std::string &path)
{
    return std::make_unique<PnmWriter>(file, path);
}
