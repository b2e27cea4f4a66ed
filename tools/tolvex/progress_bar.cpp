// The progress display. Written to std::cerr, which is unbuffered, so each
// redraw shows at once.
#include "progress_bar.h"

#include <cstdio>
#include <iostream>
#include <utility>

namespace {

// Width of the bar in characters between the brackets; Draw fills percent * 30 / 100 of them, so
// 50% gives 15 '#' and 15 '.'.
constexpr int kBarWidth = 30;
constexpr int kLineStep = 10;  // percent between plain lines

std::string MiB(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled, bool terminal, std::string label, uint64_t total)
    : enabled_(enabled),
      terminal_(terminal),
      label_(std::move(label)),
      total_(total)
{
}

void ProgressBar::Update(uint64_t done)
{
    if (!enabled_)
        return;
    const uint64_t capped = done < total_ ? done : total_;
    // A total of 0 would divide by zero, so it counts as complete.
    const int percent = total_ == 0 ? 100 : static_cast<int>(capped * 100 / total_);
    // The bar is redrawn when the percentage changes, the plain form when its tens digit does: 19
    // to 20 prints, 20 to 29 does not. The test for a negative shown_ is needed because -1 / 10 is
    // 0 in C++, which would suppress the first "0%" line.
    if (terminal_ ? percent != shown_ : percent / kLineStep != shown_ / kLineStep || shown_ < 0)
        Draw(percent, capped);
}

void ProgressBar::Draw(int percent, uint64_t done)
{
    shown_ = percent;
    if (!terminal_) {
        std::cerr << label_ << ": " << percent / kLineStep * kLineStep << "%\n";
        return;
    }
    const int filled = percent * kBarWidth / 100;
    std::cerr << "\r" << label_ << " [" << std::string(filled, '#')
              << std::string(kBarWidth - filled, '.') << "] " << percent << "%  " << MiB(done)
              << " of " << MiB(total_) << std::flush;
}

void ProgressBar::Finish()
{
    // Without a drawn bar there is no open line to close.
    if (enabled_ && terminal_ && shown_ >= 0)
        std::cerr << "\n";
}
