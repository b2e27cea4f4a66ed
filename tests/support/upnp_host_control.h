// What the discovery tests may change of the host: whether the device finder
// class is registered, and whether debugger output can be read back. On
// Windows neither can be changed (Wine has no device finder class at all).
#ifndef QUARTO_TEST_UPNP_HOST_CONTROL_H
#define QUARTO_TEST_UPNP_HOST_CONTROL_H

#include <cstdint>
#include <string>
#include <vector>

// Makes the device finder class absent for the object's lifetime. Absent()
// tells whether the host has no device finder class now.
class FinderClassAbsent {
public:
    FinderClassAbsent();
    ~FinderClassAbsent();
    FinderClassAbsent(const FinderClassAbsent &) = delete;
    FinderClassAbsent &operator=(const FinderClassAbsent &) = delete;
    bool Absent() const { return absent_; }

private:
    bool absent_;
};

// Records each debugger output text (narrowed to ASCII) for the object's
// lifetime. Recording() is false where the host cannot hand them back.
class DebugOutputRecorder {
public:
    DebugOutputRecorder();
    ~DebugOutputRecorder();
    DebugOutputRecorder(const DebugOutputRecorder &) = delete;
    DebugOutputRecorder &operator=(const DebugOutputRecorder &) = delete;
    bool Recording() const { return recording_; }
    std::vector<std::string> Texts() const;

private:
    bool recording_;
};

#endif
