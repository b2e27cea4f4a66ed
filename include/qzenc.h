/*
 * qzenc: the DES cipher library that Tolvex imports for credentials.
 *
 * DES in CBC mode with an all-zero initialisation vector and PKCS#5 padding:
 * the clear text is always padded with 1 to 8 bytes, each holding the number
 * of padding bytes, so the enciphered text is the clear length rounded up to
 * the next multiple of 8 (at most the clear length + 8), and deciphering
 * restores the exact clear length. The 8 key bytes are used as given; their
 * parity bits are ignored, as DES does.
 *
 * Both functions work in place, keep no state and may be called from any
 * thread. Exported undecorated with the cdecl calling convention. An
 * internal failure never reaches the caller as an exception: the function
 * returns QZ_ERROR_INTERNAL.
 *
 * This header is plain C.
 */
#ifndef QZENC_H
#define QZENC_H

#include <stdint.h>

#if defined(_WIN32)
#define QZENC_CALL __cdecl
#define QZENC_API
#else
#define QZENC_CALL
#define QZENC_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of QZDesEncrypt and QZDesDecrypt. Both are pure: they keep no
 * state and no pointer, do not block, and are safe on any thread. */
#define QZ_OK 0
#define QZ_ERROR_ARGUMENT (-1)    /* a null pointer or a negative length */
#define QZ_ERROR_BUFFER (-2)      /* the enciphered text does not fit the capacity */
#define QZ_ERROR_CIPHER_TEXT (-3) /* not a text that QZDesEncrypt made with this key */
#define QZ_ERROR_INTERNAL (-4)    /* an internal failure (out of memory); nothing changed */

/* Enciphers the first datalength bytes of data in place with the 8-byte key.
 * On entry *pBufsize is the capacity of data (datalength + 8 always suffices);
 * on QZ_OK the buffer starts with the enciphered text and *pBufsize holds its
 * length: datalength rounded up to the next multiple of 8, a whole block more
 * when datalength is already one. On any other result data and *pBufsize are
 * unchanged. */
QZENC_API int32_t QZENC_CALL QZDesEncrypt(const uint8_t *key, uint8_t *data, int32_t datalength,
                                          int32_t *pBufsize);

/* Deciphers *pDatalength bytes of data in place with the 8-byte key. On QZ_OK
 * the buffer starts with the clear text and *pDatalength holds its exact
 * length, as it was given to QZDesEncrypt. QZ_ERROR_CIPHER_TEXT when the
 * length is not a positive multiple of 8 or the padding is wrong (another key,
 * damaged text): then *pDatalength is 0 and the buffer's content undefined
 * (any deciphered bytes are wiped). QZ_ERROR_ARGUMENT for null pointers or a
 * negative length, with nothing changed. */
QZENC_API int32_t QZENC_CALL QZDesDecrypt(const uint8_t *key, uint8_t *data, int32_t *pDatalength);

#ifdef __cplusplus
}
#endif

#endif
