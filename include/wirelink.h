/*
 * wirelink: the device transport. Holds the one link of the process to a
 * device's TCP socket interface, plain or TLS, and carries whole messages
 * (frames) over it; see docs/transport.md for the wire format and settings.
 *
 * Results are signed 32-bit values: 0 done, 1 nothing yet (ask again),
 * 2 the transfer was cancelled, negative a failure (WL_E_* below).
 * WL_CANCELLED is the one spelling of the result 2, for the library above too.
 *
 * An internal failure (memory running out, above all) never reaches the
 * caller as an exception: every function then returns WL_E_IO (ND_Open also
 * sets *pError to 12) and the log gets one line "EXCEPTION(...)".
 *
 * Every function is exported under its undecorated name, with the standard
 * calling convention on 32-bit Windows. This header is plain C.
 */
#ifndef WIRELINK_H
#define WIRELINK_H

#include <stdint.h>

#if defined(_WIN32)
#define WIRELINK_CALL __stdcall
#define WIRELINK_API
#else
#define WIRELINK_CALL
#define WIRELINK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define WL_OK 0
#define WL_PENDING 1   /* nothing arrived within the read slice */
#define WL_CANCELLED 2 /* the device or the host cancelled the transfer */

#define WL_E_NOT_OPEN (-1)       /* no link is open */
#define WL_E_BAD_ADDRESS (-2)    /* the port text does not parse */
#define WL_E_RESOLVE (-3)        /* the host name does not resolve */
#define WL_E_REFUSED (-4)        /* the device refused the connection */
#define WL_E_TIMEOUT (-5)        /* connect time-out, or the device stalled */
#define WL_E_TLS_HANDSHAKE (-6)  /* the TLS handshake failed */
#define WL_E_CERT_MISMATCH (-7)  /* the device's key differs from the one recorded or pinned */
#define WL_E_CERT_UNTRUSTED (-8) /* the certificate does not verify against the configured CA */
#define WL_E_PEER_CLOSED (-9)    /* the device closed the connection */
#define WL_E_RESET (-10)         /* the connection was reset */
#define WL_E_BAD_FRAME (-11)     /* a frame header that breaks the framing */
#define WL_E_IO (-12)            /* another socket error */
#define WL_E_INVALID_ARG (-13)   /* a null pointer or a bad length */
#define WL_E_ALREADY_OPEN (-14)  /* a link is already open */

/* Chooses the kind of the next ND_Open: TLS when flag is nonzero, plain TCP
 * when 0. Returns 0. */
WIRELINK_API int32_t WIRELINK_CALL ND_SetUsingSSL(int32_t flag);

/* Opens the link to "address:port" (the port after the last colon; IPv4,
 * IPv6 with or without brackets, or a host name). Blocks up to the connect
 * time-out. Returns 0 when open, a negative WL_E_* value otherwise; *pError
 * (may be null) receives 0 or the same value's magnitude. */
WIRELINK_API int32_t WIRELINK_CALL ND_Open(const char *portName, uint32_t *pError);

/* Sends length bytes (any byte values) as one frame. data stays the caller's
 * and is not kept. overlapped must be null; a null data, a length of 0 or
 * above 16 MiB give WL_E_INVALID_ARG with nothing sent. Blocks until all
 * bytes are out, at most the stall limit. Returns 0 when all bytes were sent,
 * a negative WL_E_* value otherwise; a failed send breaks the link, and every
 * later write and read returns the same value until ND_Close. */
WIRELINK_API int32_t WIRELINK_CALL ND_Write(const void *data, uint32_t length, void *overlapped);

/* Reads the next frame's payload, or its next piece when it is larger than
 * the capacity *count, into buffer (the caller's). Never delivers more than
 * *count bytes nor bytes of the next frame. Waits up to the read slice for a
 * first byte; once one came, it finishes the piece, bounded by the stall
 * limit. While a request written by ND_Write has had no byte of its answer,
 * the shorter reply limit applies instead. Returns 0 with *count set to the bytes delivered (0 for
 * an empty frame, which ends a page of image data), 1 when nothing came within the read slice
 * (*count 0), 2 when cancelled (*count bytes of the frame landed, the rest follows in later reads),
 * WL_E_TIMEOUT when the device stalled (the link has lost its place: later reads and writes return
 * it until ND_Close), WL_E_INVALID_ARG for a null buffer or a capacity of 0, another negative value
 * when the link failed (*count 0; later reads and writes return it until ND_Close). retry is
 * nonzero when the caller asks again after a 1; the stall limit counts across such calls.
 * overlapped must be null. */
WIRELINK_API int32_t WIRELINK_CALL ND_Read(void *buffer, uint32_t *count, void *overlapped,
                                           int32_t retry);

/* Waits for the next frame's header and reports its payload length in
 * *receivedSize (in the middle of a frame: the bytes still to come) without
 * consuming the payload. requestedSize is the size the caller expects; it
 * is only logged. Blocks and returns as ND_Read. */
WIRELINK_API int32_t WIRELINK_CALL ND_Read_ReceiveHeader(uint32_t requestedSize,
                                                         uint32_t *receivedSize, int32_t retry);

/* Gives up the rest of the frame that ND_Read is delivering in pieces, so
 * that a reply read shorter than its frame does not meet the next request
 * as its answer. Does not wait: the bytes given up are read and dropped by
 * the next ND_Read or ND_Read_ReceiveHeader, within its waits, before the
 * next frame. Between frames (the last frame was delivered whole) nothing
 * is dropped. Returns 0, WL_E_NOT_OPEN when no link is open, or the result
 * that broke the link. */
WIRELINK_API int32_t WIRELINK_CALL ND_DiscardFrame(void);

/* Closes the link; a healthy TLS link first sends its close notice, waiting
 * at most the read slice. Returns 0, or WL_E_NOT_OPEN when none was open. */
WIRELINK_API int32_t WIRELINK_CALL ND_Close(void);

/* Makes the pending or the next ND_Read return 2. Safe to call from any
 * thread. Returns 0. */
WIRELINK_API int32_t WIRELINK_CALL ND_Cancel(void);

/* Reports the link's last failure since the last ND_Open, so that a caller
 * above a library with generic results can name the cause: *result receives
 * the WL_E_* value (WL_OK when nothing failed; an ND_Open that failed counts),
 * and *waitedMs (may be null) for WL_E_TIMEOUT of a read the time waited
 * without a byte, else 0. The record outlives ND_Close and is cleared by the
 * next ND_Open. Does not block. Returns 0, or WL_E_INVALID_ARG for a null
 * result. */
WIRELINK_API int32_t WIRELINK_CALL ND_GetLastFailure(int32_t *result, uint32_t *waitedMs);

/* ---- The devices' keys recorded on first use ("tofu") ----
 * The records are the user's, one per device "host:port" (host in lower
 * case, an IPv6 host in brackets), under HKEY_CURRENT_USER
 * "SOFTWARE\\NORDVALE\\Quarto_SDK\\wirelink\\KnownDevices" (on Linux the
 * user's registry file, QUARTO_USER_REGISTRY_FILE). These calls read or
 * change them without a link and may come at any time on the caller's
 * thread; they block only for the registry. */

/* Room for a record's "host:port" with its NUL: a host of 255 characters in
 * brackets, the colon and 5 digits. */
#define WL_DEVICE_NAME_SIZE 264
/* Room for a fingerprint, 64 hex digits, with its NUL. */
#define WL_FINGERPRINT_SIZE 65

/* Counts the records into *count (0 when there are none). A record whose name
 * does not fit WL_DEVICE_NAME_SIZE or whose data is no text is neither
 * counted nor listed. Returns 0, or WL_E_INVALID_ARG for a null count. */
WIRELINK_API int32_t WIRELINK_CALL ND_CountKnownDevices(uint32_t *count);

/* Copies the record at index (0 to the count less one, the records sorted by
 * name in byte order): its "host:port" into deviceName (WL_DEVICE_NAME_SIZE
 * bytes, the caller's) and its fingerprint, in lower case and at most 64
 * characters, into fingerprint (WL_FINGERPRINT_SIZE bytes), each
 * NUL-terminated. Returns 0, or WL_E_INVALID_ARG for a null buffer or an
 * index past the last record (the records may have changed since the count);
 * the buffers then hold "". */
WIRELINK_API int32_t WIRELINK_CALL ND_GetKnownDevice(uint32_t index, char *deviceName,
                                                     char *fingerprint);

/* Forgets the keys recorded for host on every port, so that the next TLS
 * connection to it records the device's key anew. host is named as ND_Open
 * takes it, without the port: an IPv4 address, a host name, or an IPv6
 * address with or without brackets; case does not matter. *forgotten (may be
 * null) receives the number of records removed. Returns 0 (also when there
 * was none), WL_E_INVALID_ARG for a null host, WL_E_BAD_ADDRESS for a host
 * that ND_Open would not take, WL_E_IO when a record cannot be removed (the
 * user's registry cannot be written; *forgotten counts those that went). */
WIRELINK_API int32_t WIRELINK_CALL ND_ForgetKnownDevice(const char *host, uint32_t *forgotten);

#ifdef __cplusplus
}
#endif

#endif
