// One-shot message digests through OpenSSL's EVP digest interface; the
// library uses MD5 over a login challenge and a password.
#ifndef TOLVEX_MD5_DIGEST_H
#define TOLVEX_MD5_DIGEST_H

#include <cstdint>

class CMd5 {
public:
    // Digests len bytes of buf (buf may be null when len is 0) with the
    // digest named alg ("md5"). Returns a buffer from malloc holding the
    // digest, which the caller releases with free, and writes the digest's
    // length through olen (16 for MD5; olen may be null). Returns null, with
    // olen not written, when no digest has that name, alg is null, the buffer
    // cannot be allocated, OpenSSL's set-up failed or the digest fails.
    // Never logs.
    static std::uint8_t *SimpleDigest(const char *alg, const std::uint8_t *buf, std::uint32_t len,
                                      std::int32_t *olen);
};

#endif
