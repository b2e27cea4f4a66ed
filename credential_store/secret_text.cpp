/*
 * Zeroes buffers through volatile writes, and whole strings on top of that.
 */
#include "secret_text.h"

void WipeBytes(void *data, size_t size)
{
    volatile unsigned char *bytes = static_cast<volatile unsigned char *>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = 0;
}

void WipeString(std::string *text)
{
    if (text->capacity() > 0) {
        // Growing to capacity reaches leftovers past size() without reallocating.
        text->resize(text->capacity());
        WipeBytes(&(*text)[0], text->size());
    }
    text->clear();
}
