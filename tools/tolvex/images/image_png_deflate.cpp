/*
 * Compresses rows into one zlib stream by deflating bands of rows as separate tasks and joining
 * the pieces in order. The caller fills the memory from NextRow and then calls RowDone; a full
 * band goes to Submit, which starts DeflateBand on it and passes older results through HandOut to
 * the sink. Finish sends the last band, drains the queue and appends the checksum. The sink runs
 * on the calling thread, and once a band or the sink fails, failed_ makes later submissions return
 * false.
 */
#include "image_png_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kWindowBytes = 32 * 1024;  // deflate's window: the dictionary's size
constexpr size_t kOutputStep = 64 * 1024;   // a band's output grows by this much

}  // namespace

PngBandDeflate::PngBandDeflate(size_t rowBytes, size_t rowsPerBand, int level, int threads,
                               Sink sink)
    : rowBytes_(rowBytes),
      bandBytes_(rowBytes * std::max<size_t>(1, rowsPerBand)),
      level_(level),
      threads_(static_cast<size_t>(std::max(1, threads))),
      sink_(std::move(sink))
{
    band_.reserve(bandBytes_);
}

PngBandDeflate::~PngBandDeflate()
{
    for (auto &band : inFlight_)
        band.wait();
}

// The pointer holds until RowDone, which may hand the buffer to a task.
uint8_t *PngBandDeflate::NextRow()
{
    band_.resize(band_.size() + rowBytes_);
    return band_.data() + band_.size() - rowBytes_;
}

bool PngBandDeflate::RowDone()
{
    return band_.size() < bandBytes_ || Submit(false);
}

bool PngBandDeflate::Finish()
{
    // The band may be empty here, when the rows ended exactly on a band boundary; it still has to
    // go through, to carry the final deflate block.
    if (!Submit(true))
        return false;
    while (!inFlight_.empty()) {
        Deflated done = inFlight_.front().get();
        inFlight_.pop_front();
        if (!HandOut(std::move(done)))
            return false;
    }
    const uint8_t trailer[4] = {static_cast<uint8_t>(adler_ >> 24),
                                static_cast<uint8_t>(adler_ >> 16),
                                static_cast<uint8_t>(adler_ >> 8), static_cast<uint8_t>(adler_)};
    return sink_(trailer, sizeof trailer) || (failed_ = true, false);
}

bool PngBandDeflate::Submit(bool last)
{
    if (failed_)
        return false;
    // This band is primed with the tail of the one before it, so matches can reach across the cut
    // without waiting for that band's output; its own tail is saved for the next.
    std::vector<uint8_t> dictionary = dictionary_;
    const size_t keep = std::min(band_.size(), kWindowBytes);
    dictionary_.assign(band_.end() - static_cast<std::ptrdiff_t>(keep), band_.end());
    std::vector<uint8_t> input;
    input.reserve(bandBytes_);
    input.swap(band_);
    // Either policy: where no thread can be started, the band is deflated
    // when its result is asked for.
    inFlight_.push_back(std::async(std::launch::async | std::launch::deferred, DeflateBand,
                                   std::move(input), std::move(dictionary), level_, last));
    // Takes results oldest first, which keeps the stream in order and bounds memory: with threads_
    // at 4, submitting a fifth band waits for the first.
    while (inFlight_.size() > threads_) {
        Deflated done = inFlight_.front().get();
        inFlight_.pop_front();
        if (!HandOut(std::move(done)))
            return false;
    }
    return true;
}

bool PngBandDeflate::HandOut(Deflated done)
{
    if (failed_ || !done.ok)
        return !(failed_ = true);
    if (!started_) {
        // CMF: deflate with a 32 KiB window; FLG: the level's class, and the
        // check bits that make the pair a multiple of 31.
        const int levelClass = level_ == 1 ? 0 : level_ < 6 ? 1 : level_ == 6 ? 2 : 3;
        uint8_t header[2] = {0x78, static_cast<uint8_t>(levelClass << 6)};
        // At level 6 the pair starts as 0x78 0x80, or 30848, which leaves 3 modulo 31; adding 28
        // gives 0x78 0x9C.
        header[1] =
            static_cast<uint8_t>(header[1] + (31 - (header[0] * 256 + header[1]) % 31) % 31);
        if (!sink_(header, sizeof header))
            return !(failed_ = true);
        started_ = true;
    }
    // Joins the checksums using the band's uncompressed length, so bands must be handed out in row
    // order.
    adler_ = adler32_combine(adler_, done.adler, static_cast<z_off_t>(done.inputBytes));
    if (!done.bytes.empty() && !sink_(done.bytes.data(), done.bytes.size()))
        return !(failed_ = true);
    return true;
}

PngBandDeflate::Deflated PngBandDeflate::DeflateBand(std::vector<uint8_t> input,
                                                     std::vector<uint8_t> dictionary, int level,
                                                     bool last)
{
    Deflated done;
    done.inputBytes = input.size();
    done.adler = adler32(adler32(0, nullptr, 0), input.data(), static_cast<uInt>(input.size()));
    z_stream stream{};
    // Raw deflate: the zlib header and check are the whole stream's.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return done;
    bool ok =
        dictionary.empty() || deflateSetDictionary(&stream, dictionary.data(),
                                                   static_cast<uInt>(dictionary.size())) == Z_OK;
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());
    int result = Z_OK;
    while (ok) {
        const size_t at = done.bytes.size();
        done.bytes.resize(at + kOutputStep);
        stream.next_out = done.bytes.data() + at;
        stream.avail_out = static_cast<uInt>(kOutputStep);
        // A sync flush ends the band on a byte boundary, with the stream
        // still open for the next band.
        result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        done.bytes.resize(at + kOutputStep - stream.avail_out);
        // Z_BUF_ERROR is no failure: it comes when the previous pass filled the output exactly and
        // nothing is left to flush. A middle band is done once output space remains, the last one
        // only at Z_STREAM_END.
        if (result == Z_STREAM_ERROR)
            ok = false;
        else if (last ? result == Z_STREAM_END : stream.avail_out > 0)
            break;
    }
    deflateEnd(&stream);
    done.ok = ok;
    return done;
}
