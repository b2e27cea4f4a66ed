// Ctrl-C during a scan: the transport's cancel (ND_Cancel), so the pending
// read returns 2 at once and the scan ends cleanly (the device is told, the
// file closed). One implementation per host, chosen by the build:
// cancel_signal_posix.cpp (SIGINT, a watcher thread) and
// cancel_signal_windows.cpp (SetConsoleCtrlHandler).
#ifndef TOLVEX_CLI_CANCEL_SIGNAL_H
#define TOLVEX_CLI_CANCEL_SIGNAL_H

// While an object lives, the first interrupt calls ND_Cancel and is
// remembered; a second one ends the process as usual. One object at a time.
class CancelOnInterrupt {
public:
    CancelOnInterrupt();
    ~CancelOnInterrupt();  // the interrupt's usual action again
    CancelOnInterrupt(const CancelOnInterrupt &) = delete;
    CancelOnInterrupt &operator=(const CancelOnInterrupt &) = delete;

    // Whether an interrupt came (the cancel has then been handed to the
    // transport, or is about to be).
    bool requested() const;
};

#endif
