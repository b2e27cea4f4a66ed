// Bytes as hex text for log messages.
#include "log_writer.h"

#include <cstring>
#include <new>

namespace {

// Sizes of 128 and more are cut to 126 bytes (not 127), the way the log has
// always shown long blocks; 127 bytes stay whole.
int32_t RenderedBytes(int32_t size)
{
    return size >= 128 ? 126 : size;
}

// Writes count bytes of data as lowercase hex and a NUL; target holds
// 2 * count + 1 bytes.
void RenderHex(const uint8_t *data, int32_t count, char *target)
{
    static const char kDigits[] = "0123456789abcdef";
    for (int32_t i = 0; i < count; ++i) {
        target[2 * i] = kDigits[data[i] >> 4];
        target[2 * i + 1] = kDigits[data[i] & 0x0f];
    }
    target[2 * count] = '\0';
}

}  // namespace

int CLogwriter::ToStringMessage(const uint8_t *pData, int32_t size, char *buffer, int32_t *length)
{
    if (pData == nullptr || buffer == nullptr || length == nullptr || size <= 0 || *length < 1)
        return 0;
    const int32_t capacity = *length;
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    int32_t count = RenderedBytes(size);
    if (2 * count + 1 > capacity)
        count = (capacity - 1) / 2;  // a short buffer: only the bytes that fit
    RenderHex(pData, count, buffer);
    *length = 2 * count;
    return 1;
}

char *CLogwriter::ToStringMessage(const uint8_t *pData, int32_t size, int32_t *length)
{
    if (pData == nullptr || size <= 0)
        return nullptr;
    const int32_t count = RenderedBytes(size);
    char *text = new (std::nothrow) char[2 * count + 1];
    if (text == nullptr)
        return nullptr;
    RenderHex(pData, count, text);
    if (length != nullptr)
        *length = 2 * count;
    return text;
}
