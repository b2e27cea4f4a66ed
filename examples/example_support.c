/*
 * Turns result codes into words for the example programs' messages and fetches their passwords
 * from the environment. A result is matched against the library's own codes first, then the
 * transport's, and is otherwise shown as a bare number. The connect text reuses that lookup for
 * links that did not open.
 */
#include "example_support.h"

#include <stdio.h>
#include <stdlib.h>

#include "tolvex_codes.h"
#include "wirelink.h"

/* The transport's failures that the library passes through (wirelink.h). */
static const char *TransportFailureText(int32_t result)
{
    switch (result) {
    case WL_E_NOT_OPEN:
        return "no link is open";
    case WL_E_BAD_ADDRESS:
        return "the address does not parse";
    case WL_E_RESOLVE:
        return "the host name does not resolve";
    case WL_E_REFUSED:
        return "the device refused the connection";
    case WL_E_TIMEOUT:
        return "time-out";
    case WL_E_TLS_HANDSHAKE:
        return "the TLS handshake failed";
    case WL_E_CERT_MISMATCH:
        return "the device's key differs from the one recorded";
    case WL_E_CERT_UNTRUSTED:
        return "the certificate does not verify";
    case WL_E_PEER_CLOSED:
        return "the device closed the connection";
    case WL_E_RESET:
        return "the connection was reset";
    case WL_E_BAD_FRAME:
        return "a broken frame";
    case WL_E_IO:
        return "a socket error";
    case WL_E_INVALID_ARG:
        return "a bad argument";
    case WL_E_ALREADY_OPEN:
        return "a link is already open";
    /* NULL sends ExampleResultText on to its bare-number form. */
    default:
        return NULL;
    }
}

const char *ExampleResultText(int32_t result)
{
    /* A later formatted result overwrites this text, so one printf cannot show two of them. */
    static char text[128];
    switch (result) {
    case TOLVEX_S_OK:
        return "S_OK";
    case TOLVEX_S_FALSE:
        return "S_FALSE, refused by the device";
    case WL_CANCELLED:
        return "cancelled";
    case TOLVEX_E_FAIL:
        return "E_FAIL, a failed or malformed exchange";
    case TOLVEX_E_INVALIDARG:
        return "E_INVALIDARG, a request the library cannot encode";
    default:
        break;
    }
    const char *failure = TransportFailureText(result);
    if (failure != NULL) {
        snprintf(text, sizeof text, "transport error %d (%s)", (int)result, failure);
        return text;
    }
    snprintf(text, sizeof text, "result %d", (int)result);
    return text;
}

const char *ExampleConnectFailureText(uint32_t error)
{
    /* Must stay separate from ExampleResultText's buffer: its text is formatted into this one, and
       snprintf may not read what it writes. */
    static char text[128];
    if (error == 0)
        return "the link opened, but the device refused the login or another request of the "
               "connect";
    /* 2 is also the status a device gives when it refuses its information
     * record. */
    if (error == (uint32_t)-WL_E_BAD_ADDRESS)
        return "the address does not parse, or the device refused its information record";
    /* Errors up to this bound are negative transport codes with the sign dropped, so negating
       restores the code: 5 is looked up as -5. Larger values count as the device's own. */
    if (error <= (uint32_t)-WL_E_ALREADY_OPEN) {
        snprintf(text, sizeof text, "the link did not open: %s",
                 ExampleResultText(-(int32_t)error));
        return text;
    }
    snprintf(text, sizeof text, "the device refused its information record (device error %u)",
             (unsigned)error);
    return text;
}

const char *ExamplePassword(const char *name)
{
    const char *value = getenv(name);
    /* The empty string lets callers take strlen without a null check. */
    return value != NULL ? value : "";
}
