// What one session said to the device and what came back, as the replay
// client plays it again: the request frames byte for byte, and after them
// how many frames the device answered with, one run of which is the page's
// image data. Recorded by the recording proxy, saved as text.
#ifndef QUARTO_BENCH_REPLAY_SCRIPT_H
#define QUARTO_BENCH_REPLAY_SCRIPT_H

#include <cstdint>
#include <string>
#include <vector>

struct ReplayStep {
    std::string send;     // a whole request frame (header and payload); empty for a receive
    uint32_t frames = 0;  // a receive: this many frames from the device
    bool image = false;   // their payloads are the page's image data
};

struct ReplayScript {
    std::vector<ReplayStep> steps;
};

// One line per step: "send HEX" or "receive N" / "receive N image".
bool SaveReplayScript(const ReplayScript &script, const std::string &path);
bool LoadReplayScript(const std::string &path, ReplayScript *script, std::string *problem);

#endif
