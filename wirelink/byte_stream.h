// A connected byte stream to the device: the plain socket, or TLS wrapped
// around it. Nothing above this interface knows whether bytes are enciphered.
// Results are WL_* values (wirelink.h).
#ifndef WIRELINK_BYTE_STREAM_H
#define WIRELINK_BYTE_STREAM_H

#include <cstddef>
#include <cstdint>

#include "deadline.h"

class ByteStream {
public:
    virtual ~ByteStream() = default;

    // Sends all length bytes, waiting for room up to until. WL_OK when all
    // were handed to the network; WL_E_TIMEOUT, WL_E_RESET, WL_E_PEER_CLOSED
    // or WL_E_IO otherwise (then an unknown part was sent). Not cancellable.
    virtual int32_t Send(const uint8_t *data, size_t length, Deadline until) = 0;

    // Delivers between 1 and capacity bytes into buffer (caller's memory):
    // WL_OK with *received set. Waits up to until for the first byte:
    // WL_PENDING when none came, WL_CANCELLED when cancellable and the host
    // cancelled, WL_E_PEER_CLOSED at the end of the stream, WL_E_RESET,
    // WL_E_IO. *received is 0 unless the result is WL_OK.
    virtual int32_t Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline until,
                            bool cancellable) = 0;

    // As Receive, but once buffer is full the same call may go on into spill
    // (spillCapacity bytes, the caller's): *received counts the bytes in
    // buffer, *spilled those in spill (0 unless buffer was filled). Lets a
    // reader take the end of one message and the start of the next in one
    // system call without copying. The default never spills.
    virtual int32_t ReceiveWithSpill(uint8_t *buffer, size_t capacity, uint8_t *spill,
                                     size_t spillCapacity, size_t *received, size_t *spilled,
                                     Deadline until, bool cancellable)
    {
        (void)spill;
        (void)spillCapacity;
        *spilled = 0;
        return Receive(buffer, capacity, received, until, cancellable);
    }

    // Ends the stream politely where the protocol has a way (TLS close
    // notify), waiting at most until; then closes the socket. Never fails.
    virtual void Shutdown(Deadline until) = 0;
};

#endif
