// Fuzzes the reply checks with arbitrary replies to the inquiries the library
// sends. Byte 0 picks the inquiry and the terminator, the rest is the reply.
// Beyond memory safety it checks the contract: only the three results, and
// the value 0 whenever the result is not S_OK.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reply_check.h"

namespace {

const char *const kSent[] = {
    "\x1b*s25E", "\x1b*s10323C", "\x1b*s4R", "\x1b*s21004E", "\x1b*s257U", "\x1b*s265U",
};

void Require(bool condition)
{
    if (!condition) {
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const char *sent = kSent[data[0] % (sizeof kSent / sizeof kSent[0])];
    const char term = (data[0] & 0x80) != 0 ? TERM_TEXT : TERM_NUMBER;
    const std::string reply(reinterpret_cast<const char *>(data + 1), size - 1);

    int32_t value = -1;
    const HRESULT result = SD_VerifyResponse(sent, reply.c_str(), &value, term);
    Require(result == S_OK || result == S_FALSE || result == E_FAIL);
    Require(result == S_OK || value == 0);

    int32_t count = -1;
    int32_t total = -1;
    const HRESULT upload =
        SD_VerifyUploadResponse(sent, reply.c_str(), &value, &count, &total, TERM_TEXT);
    Require(upload == S_OK || upload == S_FALSE || upload == E_FAIL);
    Require(upload == S_OK || value == 0);
    Require(count >= 0 && total >= 0);
    return 0;
}
