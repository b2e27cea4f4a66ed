// Where written bytes go: an output file, or a recorder in tests.
#ifndef TOLVEX_BYTE_SINK_H
#define TOLVEX_BYTE_SINK_H

#include <cstdint>

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all length bytes of data (length 0 writes nothing and succeeds).
    // false when not all of them could be written; the sink then keeps the
    // cause for its owner.
    virtual bool Write(const uint8_t *data, uint32_t length) = 0;
};

#endif
