/*
 * Encodes a certificate's public key as DER, hashes that and spells the digest in hex, so a
 * renewed certificate over the same key gives the same text.
 */
#include "key_fingerprint.h"

#include <vector>

#include <openssl/evp.h>

std::string KeyFingerprint(X509 *cert)
{
    if (cert == nullptr)
        return std::string();
    // The key still belongs to cert and is not freed here.
    EVP_PKEY *key = X509_get0_pubkey(cert);
    int length = key ? i2d_PUBKEY(key, nullptr) : 0;
    if (length <= 0)
        return std::string();
    std::vector<unsigned char> der(static_cast<size_t>(length));
    // i2d_PUBKEY moves this pointer past what it wrote.
    unsigned char *end = der.data();
    if (i2d_PUBKEY(key, &end) != length)
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &digestLength, EVP_sha256(), nullptr) != 1)
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    // High nibble first: byte 0x3f gives "3f".
    for (unsigned int i = 0; i < digestLength; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 15];
    }
    return text;
}
