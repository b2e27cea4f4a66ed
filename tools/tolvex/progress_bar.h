// The progress of one page on standard error: a bar redrawn in place on a
// terminal, plain percentage lines (every 10%) otherwise.
#ifndef TOLVEX_CLI_PROGRESS_BAR_H
#define TOLVEX_CLI_PROGRESS_BAR_H

#include <cstdint>
#include <string>

class ProgressBar {
public:
    // Shows nothing when enabled is false. terminal chooses the bar over the
    // lines. label names the page ("scan-1.bmp").
    ProgressBar(bool enabled, bool terminal, std::string label, uint64_t total);

    // done bytes of total have arrived (more than total shows as 100%).
    void Update(uint64_t done);

    // Ends the display: the bar's line is closed with a line end.
    void Finish();

private:
    void Draw(int percent, uint64_t done);

    bool enabled_;
    bool terminal_;
    std::string label_;
    uint64_t total_;
    int shown_ = -1;  // the percentage last shown
};

#endif
