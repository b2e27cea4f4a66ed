#include "cipher_md5.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The digest buffer's size; a longer digest (SHA-512) gets room of its own
// size so that EVP_DigestFinal never writes past the buffer.
constexpr int kDigestBufferSize = 36;

// OpenSSL's set-up, done explicitly and checked before any digest call.
// OpenSSL runs it once; when it failed (out of memory), it stays failed and
// this says so at every call, where a digest call would work on the
// half-made state (a lock left null) and crash.
bool CryptoReady()
{
    return OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr) == 1 &&
           OSSL_LIB_CTX_get0_global_default() != nullptr;
}

}  // namespace

std::uint8_t *CMd5::SimpleDigest(const char *alg, const std::uint8_t *buf, std::uint32_t len,
                                 std::int32_t *olen)
{
    if (alg == nullptr) {
        return nullptr;
    }
    if (!CryptoReady()) {
        return nullptr;
    }
    const EVP_MD *md = EVP_get_digestbyname(alg);
    if (md == nullptr) {
        return nullptr;
    }
    const int size = std::max(kDigestBufferSize, EVP_MD_size(md));
    auto *digest = static_cast<std::uint8_t *>(std::malloc(static_cast<size_t>(size)));
    if (digest == nullptr) {
        return nullptr;
    }
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    unsigned int digestLength = 0;
    const bool done = context != nullptr && EVP_DigestInit(context, md) == 1 &&
                      EVP_DigestUpdate(context, buf, len) == 1 &&
                      EVP_DigestFinal(context, digest, &digestLength) == 1;
    EVP_MD_CTX_free(context);
    if (!done) {
        std::free(digest);
        return nullptr;
    }
    if (olen != nullptr) {
        *olen = static_cast<std::int32_t>(digestLength);
    }
    return digest;
}
