// The image data of one transfer, made frame by frame as it goes out, so a
// large page (an A4 colour page at 600 dpi is about 100 MB) is never held
// whole: only one row and one frame exist at a time. Rows go out in the order
// of a Windows device-independent bitmap, the bottom row first; each row is
// PatternRow's bytes, unpadded. A zero-length frame ends each page (or, for a
// document, the whole transfer). A fault may cut a page after a number of
// its bytes. Not thread-safe; owned by the connection that sends it.
#ifndef MFPSIM_IMAGE_STREAM_H
#define MFPSIM_IMAGE_STREAM_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fault.h"
#include "test_pattern.h"

namespace mfpsim {

class ImageStream {
public:
    struct Page {
        PageGeometry geometry;
        std::optional<PageFault> fault;
    };

    // pages in the order they go out. endEachPage: a zero-length frame after
    // every page (scans); false: one after the last (a document's data).
    // frameSize: the most image bytes in one frame (at least 1).
    ImageStream(std::vector<Page> pages, bool endEachPage, size_t frameSize);

    enum class Step {
        Frame,      // *frame holds the next frame's payload (empty: the end of a page)
        PushError,  // a fault: push *error on the stack before the next step
        Stall,      // a fault: stop here and send nothing more
        Close,      // a fault: drop the connection
        Cancel,     // a fault: send a cancel frame; nothing more follows
        Pause,      // a fault: wait pauseMs() before the next step
        Done,       // nothing more to send
    };
    // The next step. After PushError the page ends with a zero-length frame
    // and the transfer stops; after Stall, Close or Cancel only Done follows.
    Step Next(std::string *frame, int32_t *error);
    uint32_t pauseMs() const;

    // The host cancelled: the page being sent ends with its zero-length frame
    // at the next step and nothing follows it (between two pages nothing
    // more is sent at all). False when the stream cannot stop: a page that
    // never ends (that fault) goes on, and a stream that has stopped already
    // has nothing left to stop.
    bool StopForHost();

private:
    // Appends up to count bytes of the current page to frame.
    void AppendPageBytes(std::string *frame, uint64_t count);
    void StartPage(size_t index);

    std::vector<Page> pages_;
    bool endEachPage_;
    size_t frameSize_;
    size_t page_ = 0;
    uint64_t sentOfPage_ = 0;   // image bytes of the current page sent so far
    std::vector<uint8_t> row_;  // the current row
    int32_t rowIndex_ = -1;     // in delivery order, bottom row 0; -1 none made yet
    bool pageEndPending_ = false;
    bool stopped_ = false;
    std::string lastFrame_;  // the last frame of page bytes (a Duplicate fault)
    bool duplicated_ = false;
    bool paused_ = false;  // a Slow fault's pause came before the next frame
};

// Bytes of image data on page: bytes per line times lines.
uint64_t PageBytes(const PageGeometry &geometry);

}  // namespace mfpsim

#endif
