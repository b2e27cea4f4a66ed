// Readable meanings of the transport's failures, the library's own error
// numbers and the results of its calls.
#include "error_text.h"

#include <cstdio>

#include "tolvex_codes.h"
#include "wirelink.h"

namespace {

// Turns result numbers into text, from a table for the transport's values and from switches
// generated out of the lists in tolvex_codes.h. The lookups give null for a number they do not
// hold, so the two functions that build strings can fall back to the bare number. LinkFailureCause
// asks the transport for its number; the others get theirs from the caller.
struct Meaning {
    int32_t value;
    const char *text;
};

constexpr Meaning kTransportMeanings[] = {
    {WL_E_NOT_OPEN, "no link is open"},
    {WL_E_BAD_ADDRESS, "the address does not parse"},
    {WL_E_RESOLVE, "the host name does not resolve"},
    {WL_E_REFUSED, "the device refused the connection"},
    {WL_E_TIMEOUT, "no answer within the time-out"},
    {WL_E_TLS_HANDSHAKE, "the TLS handshake failed"},
    {WL_E_CERT_MISMATCH, "the device's key differs from the one recorded or pinned"},
    {WL_E_CERT_UNTRUSTED, "the device's certificate is not trusted"},
    {WL_E_PEER_CLOSED, "the device closed the connection"},
    {WL_E_RESET, "the connection was reset"},
    {WL_E_BAD_FRAME, "the device broke the framing"},
    {WL_E_IO, "a socket or TLS failure"},
    {WL_E_INVALID_ARG, "an argument the transport does not take"},
    {WL_E_ALREADY_OPEN, "a link is already open"},
};

}  // namespace

const char *TransportErrorMeaning(int32_t result)
{
    for (const Meaning &meaning : kTransportMeanings)
        if (meaning.value == result)
            return meaning.text;
    return nullptr;
}

// A case of a lookup switch made from a list of tolvex_codes.h.
#define TOLVEX_MEANING_CASE(name, value, meaning) \
    case name:                                    \
        return meaning;

const char *ListedDeviceErrorMeaning(uint32_t error)
{
    // Each list entry becomes a case label, so two entries with the same number stop the build.
    switch (error) {
        TOLVEX_DEVICE_ERROR_MAP(TOLVEX_MEANING_CASE)
    default:
        return nullptr;
    }
}

const char *DeviceErrorMeaning(uint32_t error)
{
    return ListedDeviceErrorMeaning(error);
}

const char *ResultMeaning(int32_t result)
{
    switch (result) {
        TOLVEX_RESULT_MAP(TOLVEX_MEANING_CASE)
    default:
        return nullptr;
    }
}

#undef TOLVEX_MEANING_CASE

std::string ResultText(int32_t result)
{
    // Success has a list entry too, and without this test its meaning would come back as a
    // failure's text.
    if (result != TOLVEX_S_OK)
        if (const char *meaning = ResultMeaning(result))
            return meaning;
    if (const char *meaning = TransportErrorMeaning(result))
        return std::string("transport error ") + std::to_string(result) + ": " + meaning;
    // The cast prints a negative value as its 32-bit pattern: -1 becomes 0xffffffff, 10 characters
    // plus the terminator.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(result));
    return std::string("result ") + hex;
}

std::string LinkFailureCause()
{
    int32_t failure = WL_OK;
    uint32_t waitedMs = 0;
    // A failed query gives the same empty text as a link without a failure.
    if (ND_GetLastFailure(&failure, &waitedMs) != WL_OK || failure == WL_OK)
        return "";
    // 25000 ms reads "25.0 s"; a time-out with a wait of 0 gets the table's wording instead.
    if (failure == WL_E_TIMEOUT && waitedMs > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "the device stopped answering (no byte for %.1f s)",
                      waitedMs / 1000.0);
        return text;
    }
    if (const char *meaning = TransportErrorMeaning(failure))
        return meaning;
    return "transport error " + std::to_string(failure);
}
