// The fingerprint that names a device's key: SHA-256 over its public key in
// SubjectPublicKeyInfo DER (i2d_PUBKEY), as 64 lowercase hex digits.
#ifndef WIRELINK_KEY_FINGERPRINT_H
#define WIRELINK_KEY_FINGERPRINT_H

#include <string>

#include <openssl/x509.h>

// The fingerprint of cert's public key; empty when cert is null or the key
// cannot be encoded.
std::string KeyFingerprint(X509 *cert);

#endif
