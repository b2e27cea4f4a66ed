// PDF pages with PoDoFo: each page one image at the page's size (pixels at
// the resolution, in points), so a reader drawing the page at the scan's
// resolution gets the scan's pixels back; a page whose resolution is not
// known (tolvex fetch without --resolution) is drawn at 72 dpi, a pixel a
// point. Images are lossless: 1-bit gray
// for lineart, 8-bit gray, 8-bit RGB, each Flate-compressed after PNG's Up
// predictor (each byte less the one above it: a scan's rows are much like
// their neighbours, and the differences compress far better). PoDoFo offers
// no CCITT encoder, so lineart is Flate-compressed 1-bit too.
//
// What is held: the document is a PdfStreamedDocument, which writes every
// stream through the Flate filter straight to the file as it is fed, so a
// page's pixels pass through a row and PoDoFo's compression buffers only;
// what stays in memory until the file is closed is the document's small
// objects (about 1 KiB a page: the page and image dictionaries, the
// cross-reference entries).
#include <podofo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "image_encoders.h"
#include "image_file.h"

namespace {

// A row the page writer could not get; carried through PoDoFo's stream code.
struct RowsFailed {
    std::string problem;
};

// PoDoFo pulls the image's bytes; they come a row at a time from rows, each
// as PNG's Up predictor gives it (the stream's /Predictor 15): the filter
// type byte (2), then each byte less the byte above it (the row above the
// first is zeros), modulo 256.
class RowsStream final : public PoDoFo::PdfInputStream {
public:
    RowsStream(ImageRows &rows, const ImagePage &page)
        : rows_(rows),
          row_(page.bytesPerRow),
          above_(page.bytesPerRow),
          predicted_(page.bytesPerRow + 1),
          rowsLeft_(page.height)
    {
    }

    PoDoFo::pdf_long Read(char *buffer, PoDoFo::pdf_long length,
                          PoDoFo::pdf_long * = nullptr) override
    {
        PoDoFo::pdf_long given = 0;
        while (given < length) {
            if (at_ == predicted_.size()) {
                if (rowsLeft_ == 0)
                    break;
                NextRow();
            }
            const size_t take =
                std::min(predicted_.size() - at_, static_cast<size_t>(length - given));
            std::memcpy(buffer + given, predicted_.data() + at_, take);
            at_ += take;
            given += static_cast<PoDoFo::pdf_long>(take);
        }
        return given;
    }

private:
    static constexpr uint8_t kUpFilter = 2;

    void NextRow()
    {
        std::string problem;
        if (!rows_.Read(row_.data(), &problem))
            throw RowsFailed{problem};
        --rowsLeft_;
        predicted_[0] = kUpFilter;
        for (size_t i = 0; i < row_.size(); ++i)
            predicted_[i + 1] = static_cast<uint8_t>(row_[i] - above_[i]);
        row_.swap(above_);
        at_ = 0;
    }

    ImageRows &rows_;
    std::vector<uint8_t> row_, above_;  // the row read, the one above it
    std::vector<uint8_t> predicted_;    // the filter byte and the differences
    size_t at_ = predicted_.size();     // nothing read yet
    uint32_t rowsLeft_;
};

// The decoding parameters of a stream of RowsStream's rows.
PoDoFo::PdfDictionary UpPredictorParameters(const ImagePage &page)
{
    const bool lineart = page.pixels == ImagePixels::Lineart1;
    PoDoFo::PdfDictionary parameters;
    parameters.AddKey(PoDoFo::PdfName("Predictor"), static_cast<PoDoFo::pdf_int64>(15));
    parameters.AddKey(PoDoFo::PdfName("Colors"),
                      static_cast<PoDoFo::pdf_int64>(page.pixels == ImagePixels::Rgb24 ? 3 : 1));
    parameters.AddKey(PoDoFo::PdfName("BitsPerComponent"),
                      static_cast<PoDoFo::pdf_int64>(lineart ? 1 : 8));
    parameters.AddKey(PoDoFo::PdfName("Columns"), static_cast<PoDoFo::pdf_int64>(page.width));
    return parameters;
}

// PoDoFo's own file device ignores failed writes and closes, so the tool
// gives it one over the created file that sees them (a full disk): a failed
// write throws, and Finish reports what the system said.
class CheckedFileDevice final : public PoDoFo::PdfOutputDevice {
public:
    explicit CheckedFileDevice(std::FILE *file) : file_(file) {}
    ~CheckedFileDevice() override
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }

    size_t GetLength() const override { return length_; }
    size_t Tell() const override { return position_; }

    void Print(const char *format, ...) override
    {
        va_list args;
        va_start(args, format);
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length < 0) {
            va_end(args);
            throw std::runtime_error("a number could not be formatted");
        }
        PrintV(format, length, args);
        va_end(args);
    }

    void PrintV(const char *format, long bytes, va_list args) override
    {
        std::vector<char> text(static_cast<size_t>(bytes) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        Write(text.data(), static_cast<size_t>(bytes));
    }

    void Write(const char *buffer, size_t length) override
    {
        if (length > 0 && std::fwrite(buffer, 1, length, file_) != length)
            Failed();
        position_ += length;
        if (position_ > length_)
            length_ = position_;
    }

    size_t Read(char *buffer, size_t length) override
    {
        const size_t got = std::fread(buffer, 1, length, file_);
        position_ += got;
        return got;
    }

    void Seek(size_t offset) override
    {
        if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
            Failed();
        position_ = offset;
    }

    void Flush() override
    {
        if (std::fflush(file_) != 0)
            Failed();
    }

    // Flushes and closes the file; "" or what went wrong first.
    std::string Finish()
    {
        if (file_ != nullptr) {
            if (std::fclose(file_) != 0 && failure_.empty())
                failure_ = std::strerror(errno);
            file_ = nullptr;
        }
        return failure_;
    }

private:
    [[noreturn]] void Failed()
    {
        if (failure_.empty())
            failure_ = std::strerror(errno);
        throw std::runtime_error(failure_);
    }

    std::FILE *file_;
    size_t position_ = 0;
    size_t length_ = 0;
    std::string failure_;
};

class PdfWriter final : public ImageWriter {
public:
    PdfWriter(std::FILE *file, const std::string &path)
        : path_(path),
          device_(std::make_unique<CheckedFileDevice>(file))
    {
    }
    ~PdfWriter() override
    {
        std::string ignored;
        Close(&ignored);
    }

    bool Open(std::string *problem);
    bool AddPage(const ImagePage &page, ImageRows &rows, std::string *problem) override;
    bool Close(std::string *problem) override;
    bool lineartWhiteIsOne() const override { return true; }  // DeviceGray: 0 is black

private:
    std::string path_;
    // Destroyed in reverse order: the document writes to the device.
    std::unique_ptr<CheckedFileDevice> device_;
    std::unique_ptr<PoDoFo::PdfStreamedDocument> document_;
    int pages_ = 0;
};

std::string PoDoFoText(const PoDoFo::PdfError &error)
{
    const char *message = PoDoFo::PdfError::ErrorMessage(error.GetError());
    return std::string("PoDoFo: ") + (message != nullptr && *message != 0 ? message : error.what());
}

// A failure below PoDoFo (a write the system refused, an allocation).
std::string StreamText(const std::exception &error)
{
    return error.what();
}

bool PdfWriter::Open(std::string *problem)
{
    PoDoFo::PdfError::EnableDebug(false);
    PoDoFo::PdfError::EnableLogging(false);
    try {
        document_ = std::make_unique<PoDoFo::PdfStreamedDocument>(device_.get());
        document_->GetInfo()->SetCreator(PoDoFo::PdfString("tolvex scan"));
    } catch (const PoDoFo::PdfError &error) {
        document_.reset();
        *problem = ImageWriteFailure(path_, PoDoFoText(error));
        return false;
    } catch (const std::exception &error) {
        document_.reset();
        *problem = ImageWriteFailure(path_, StreamText(error));
        return false;
    }
    return true;
}

bool PdfWriter::AddPage(const ImagePage &page, ImageRows &rows, std::string *problem)
{
    if (!document_) {
        *problem = ImageWriteFailure(path_, "the file is closed");
        return false;
    }
    // Points per pixel. An unknown resolution (0) would make the page
    // infinitely large.
    const double scale = page.resolution > 0 ? 72.0 / page.resolution : 1.0;
    try {
        // The image first: a streamed document writes one stream at a time,
        // and the page's drawing is the next.
        PoDoFo::PdfImage image(document_.get());
        image.SetImageColorSpace(page.pixels == ImagePixels::Rgb24
                                     ? PoDoFo::ePdfColorSpace_DeviceRGB
                                     : PoDoFo::ePdfColorSpace_DeviceGray);
        // Before the data: a streamed document writes the dictionary when
        // the stream begins.
        image.GetObject()->GetDictionary().AddKey(PoDoFo::PdfName("DecodeParms"),
                                                  UpPredictorParameters(page));
        RowsStream stream(rows, page);
        image.SetImageData(page.width, page.height, page.pixels == ImagePixels::Lineart1 ? 1 : 8,
                           &stream);
        PoDoFo::PdfPage *pdfPage =
            document_->CreatePage(PoDoFo::PdfRect(0, 0, page.width * scale, page.height * scale));
        PoDoFo::PdfPainter painter;
        painter.SetPage(pdfPage);
        // The image a millionth of a point inside the page on every side:
        // the size in points (pixels x 72 / dpi) is seldom exact in binary,
        // and a reader that takes the pixel after an edge landing on (or a
        // hair past) a pixel boundary would draw one pixel more.
        const double inset = 1e-6;
        painter.DrawImage(inset, inset, &image, scale - 2 * inset / page.width,
                          scale - 2 * inset / page.height);
        painter.FinishPage();
    } catch (const RowsFailed &failed) {
        *problem = failed.problem;
        return false;
    } catch (const PoDoFo::PdfError &error) {
        *problem = ImageWriteFailure(path_, "page " + std::to_string(pages_ + 1) + ": " +
                                                PoDoFoText(error));
        return false;
    } catch (const std::exception &error) {
        *problem = ImageWriteFailure(path_, "page " + std::to_string(pages_ + 1) + ": " +
                                                StreamText(error));
        return false;
    }
    ++pages_;
    return true;
}

bool PdfWriter::Close(std::string *problem)
{
    if (!document_)
        return true;
    bool ok = true;
    try {
        document_->Close();
    } catch (const PoDoFo::PdfError &error) {
        *problem = ImageWriteFailure(path_, PoDoFoText(error));
        ok = false;
    } catch (const std::exception &error) {
        *problem = ImageWriteFailure(path_, StreamText(error));
        ok = false;
    }
    try {
        document_.reset();
    } catch (const PoDoFo::PdfError &error) {
        if (ok)
            *problem = ImageWriteFailure(path_, PoDoFoText(error));
        ok = false;
    } catch (const std::exception &error) {
        if (ok)
            *problem = ImageWriteFailure(path_, StreamText(error));
        ok = false;
    }
    const std::string failure = device_->Finish();
    if (ok && !failure.empty()) {
        *problem = ImageWriteFailure(path_, failure);
        ok = false;
    }
    return ok;
}

}  // namespace

std::unique_ptr<ImageWriter> CreatePdfWriter(std::FILE *file, const std::string &path,
                                             std::string *problem)
{
    auto writer = std::make_unique<PdfWriter>(file, path);
    if (!writer->Open(problem))
        return nullptr;
    return writer;
}
