// The row writer of the bitmap file operations: writes each complete row of
// the data held in the transfer buffer, padded with zeros to a multiple of 4
// bytes, straight from the buffer, and keeps an incomplete row at the start of
// the buffer for the next block to complete.
//
// One block after the other:
//   reader reads at most writer.Room() bytes to writer.Next(), then
//   writer.Append(count).
#ifndef TOLVEX_ROW_WRITER_H
#define TOLVEX_ROW_WRITER_H

#include <cstdint>

#include "file_byte_sink.h"

// The largest row the writer takes: the size of the largest transfer buffer.
constexpr uint32_t kMaxRowSize = 1048576;

// Zero bytes that follow a row of bytesPerLine bytes: 0 to 3.
uint32_t SD_RowPadding(uint32_t bytesPerLine);

// Whether a recorded line size can be written: above 0 and at most
// kMaxRowSize.
bool SD_IsWritableLineSize(int32_t bytesPerLine);

class RowWriter {
public:
    // buffer holds bufferSize bytes and stays the caller's; bytesPerLine must
    // satisfy 0 < bytesPerLine <= bufferSize (the file operations check it
    // with SD_IsWritableLineSize before they size the buffer).
    RowWriter(ByteSink &sink, uint8_t *buffer, uint32_t bufferSize, uint32_t bytesPerLine);

    // Where the next block goes: behind the carried bytes.
    uint8_t *Next() const { return buffer_ + carry_; }
    // How many bytes the next block may bring: the buffer minus the carry.
    uint32_t Room() const { return bufferSize_ - carry_; }
    // Bytes of an incomplete row held at the buffer's start.
    uint32_t Carry() const { return carry_; }

    // count new bytes arrived at Next(): writes every complete row held, each
    // followed by its padding, then moves the incomplete rest to the start.
    // A count above Room() is cut to it. false at the first failed write
    // (the sink holds the cause); the carry is undefined then.
    bool Append(uint32_t count);

private:
    ByteSink &sink_;
    uint8_t *buffer_;
    uint32_t bufferSize_;
    uint32_t bytesPerLine_;
    uint32_t padding_;
    uint32_t carry_ = 0;
};

#endif
