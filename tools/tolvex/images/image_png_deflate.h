// A PNG's image data (one zlib stream of its filtered rows) deflated in
// bands on worker threads, so that a page's compression takes a fraction of
// the time one thread would. The rows are cut into bands of whole rows; each
// band is deflated on a thread of its own with the 32 KiB before it as its
// dictionary (matches reach across the cut as in one stream) and ends on a
// byte boundary (a sync flush), so the bands' outputs in order make one
// stream. What is held: the band being filled and at most `threads` bands in
// flight, each with its zlib state and its output.
#ifndef TOLVEX_CLI_IMAGE_PNG_DEFLATE_H
#define TOLVEX_CLI_IMAGE_PNG_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <vector>

class PngBandDeflate {
public:
    // Takes the next piece of the zlib stream, in order; false stops the
    // stream (Add and Finish then return false).
    using Sink = std::function<bool(const uint8_t *data, size_t length)>;

    // Rows of rowBytes, rowsPerBand to a band, at zlib's level, on up to
    // threads workers (at least 1).
    PngBandDeflate(size_t rowBytes, size_t rowsPerBand, int level, int threads, Sink sink);
    ~PngBandDeflate();  // waits for the bands in flight; writes nothing more

    PngBandDeflate(const PngBandDeflate &) = delete;
    PngBandDeflate &operator=(const PngBandDeflate &) = delete;

    // Room for the next row (rowBytes), valid until RowDone.
    uint8_t *NextRow();
    // The row given by NextRow is filled; a full band goes to a worker.
    // False when zlib or the sink failed.
    bool RowDone();
    // Deflates what is left, ends the stream and hands out the rest. False
    // when zlib or the sink failed.
    bool Finish();

private:
    struct Deflated {
        bool ok = false;
        std::vector<uint8_t> bytes;
        unsigned long adler = 1;  // of the band's input
        size_t inputBytes = 0;
    };

    static Deflated DeflateBand(std::vector<uint8_t> input, std::vector<uint8_t> dictionary,
                                int level, bool last);
    bool Submit(bool last);
    bool HandOut(Deflated done);

    size_t rowBytes_, bandBytes_;
    int level_;
    size_t threads_;
    Sink sink_;
    std::vector<uint8_t> band_;        // the band being filled
    std::vector<uint8_t> dictionary_;  // the last 32 KiB before it
    std::deque<std::future<Deflated>> inFlight_;
    unsigned long adler_ = 1;  // of the stream so far
    bool started_ = false;     // the stream's header is out
    bool failed_ = false;
};

#endif
