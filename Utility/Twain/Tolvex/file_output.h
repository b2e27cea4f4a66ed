// An output file of the file operations: created emptied, with exclusive
// access, written through the host's file API and closed on every path.
#ifndef TOLVEX_OUTPUT_FILE_H
#define TOLVEX_OUTPUT_FILE_H

#include <cstdint>

#include "file_byte_sink.h"
#include "host/win32.h"

class OutputFile : public ByteSink {
public:
    OutputFile() = default;
    // Closes the file when it is still open; a close error is then lost, so
    // callers that report results call Close() themselves.
    ~OutputFile() override;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates path for reading and writing, emptying a file that exists,
    // shared with no one while it is open (share mode 0: another open of the
    // file fails until it is closed). false, with LastError() set, when the
    // file cannot be created or is open elsewhere. Only when not open yet.
    bool Create(const char *path);
    // All length bytes or false (disk full, write error), with LastError().
    bool Write(const uint8_t *data, uint32_t length) override;
    // Closes the file. true when it closed cleanly or was not open; false,
    // with LastError(), when the system reported an error (the handle is
    // released either way).
    bool Close();

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    // The system's error code (GetLastError) of the last failure.
    uint32_t LastError() const { return lastError_; }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint32_t lastError_ = 0;
};

#endif
