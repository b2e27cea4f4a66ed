#include "image_stream.h"

#include <algorithm>

namespace mfpsim {

uint64_t PageBytes(const PageGeometry &geometry)
{
    if (geometry.bytesPerLine <= 0 || geometry.lines <= 0)
        return 0;
    return static_cast<uint64_t>(geometry.bytesPerLine) * static_cast<uint64_t>(geometry.lines);
}

ImageStream::ImageStream(std::vector<Page> pages, bool endEachPage, size_t frameSize)
    : pages_(std::move(pages)),
      endEachPage_(endEachPage),
      frameSize_(std::max<size_t>(frameSize, 1))
{
    StartPage(0);
}

void ImageStream::StartPage(size_t index)
{
    page_ = index;
    sentOfPage_ = 0;
    // No row has index -1, so the first row of the new page is generated even if the old page
    // stopped at the same index.
    rowIndex_ = -1;
    lastFrame_.clear();
    duplicated_ = false;
}

void ImageStream::AppendPageBytes(std::string *frame, uint64_t count)
{
    const PageGeometry &geometry = pages_[page_].geometry;
    const auto rowSize = static_cast<uint64_t>(geometry.bytesPerLine);
    while (count > 0) {
        const auto index = static_cast<int32_t>(sentOfPage_ / rowSize);
        if (index != rowIndex_) {
            // Bottom row first, as a bitmap stores it.
            row_.resize(static_cast<size_t>(rowSize));
            PatternRow(geometry, geometry.lines - 1 - index, row_.data());
            rowIndex_ = index;
        }
        // With rows of 300 bytes, 700 sent and 400 wanted, the first pass takes 200 bytes from
        // offset 100 of row 2, the second 200 from the start of row 3.
        const uint64_t offset = sentOfPage_ % rowSize;
        const uint64_t take = std::min(count, rowSize - offset);
        frame->append(reinterpret_cast<const char *>(row_.data() + offset),
                      static_cast<size_t>(take));
        sentOfPage_ += take;
        count -= take;
    }
}

uint32_t ImageStream::pauseMs() const
{
    return page_ < pages_.size() && pages_[page_].fault ? pages_[page_].fault->ms : 0;
}

bool ImageStream::StopForHost()
{
    if (stopped_ || page_ >= pages_.size())
        return false;
    const Page &page = pages_[page_];
    if (page.fault && page.fault->action == PageFault::Action::Endless &&
        sentOfPage_ >= PageBytes(page.geometry))
        return false;  // a device that cannot stop
    if (sentOfPage_ == 0 && page_ > 0 && endEachPage_)
        stopped_ = true;  // the page before has ended; the next is not begun
    else
        pageEndPending_ = true;
    return true;
}

ImageStream::Step ImageStream::Next(std::string *frame, int32_t *error)
{
    frame->clear();
    if (stopped_ || page_ >= pages_.size())
        return Step::Done;
    if (pageEndPending_) {
        pageEndPending_ = false;
        stopped_ = true;
        return Step::Frame;  // the zero-length frame after a device error
    }
    const Page &page = pages_[page_];
    const uint64_t total = PageBytes(page.geometry);
    // A fault beyond the page's end never fires.
    const bool faultDue =
        page.fault && page.fault->afterBytes <= total && sentOfPage_ >= page.fault->afterBytes;
    if (faultDue && page.fault->action == PageFault::Action::Duplicate && !duplicated_ &&
        !lastFrame_.empty()) {
        duplicated_ = true;
        *frame = lastFrame_;
        return Step::Frame;
    }
    if (page.fault && page.fault->action == PageFault::Action::Endless && sentOfPage_ >= total) {
        frame->assign(frameSize_, '\x5a');
        return Step::Frame;
    }
    if (faultDue) {
        switch (page.fault->action) {
        case PageFault::Action::Error:
            *error = page.fault->error;
            pageEndPending_ = true;
            return Step::PushError;
        case PageFault::Action::Stall:
            stopped_ = true;
            return Step::Stall;
        case PageFault::Action::Close:
            stopped_ = true;
            return Step::Close;
        case PageFault::Action::Cancel:
            stopped_ = true;
            return Step::Cancel;
        case PageFault::Action::Duplicate:
        case PageFault::Action::Endless:
        case PageFault::Action::Slow:
            break;  // handled above
        }
    }
    if (faultDue && page.fault->action == PageFault::Action::Slow && sentOfPage_ < total) {
        paused_ = !paused_;
        if (paused_)
            return Step::Pause;
    }
    if (sentOfPage_ < total) {
        uint64_t room = std::min<uint64_t>(frameSize_, total - sentOfPage_);
        if (page.fault && page.fault->afterBytes > sentOfPage_)
            room = std::min(room, page.fault->afterBytes - sentOfPage_);
        AppendPageBytes(frame, room);
        if (page.fault && page.fault->action == PageFault::Action::Duplicate)
            lastFrame_ = *frame;
        return Step::Frame;
    }
    // The page is complete.
    const bool last = page_ + 1 >= pages_.size();
    StartPage(page_ + 1);
    if (endEachPage_ || last)
        return Step::Frame;
    return Next(frame, error);
}

}  // namespace mfpsim
