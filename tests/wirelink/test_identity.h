// Keys and certificates made in memory for the in-test TLS device.
#ifndef WIRELINK_TEST_IDENTITY_H
#define WIRELINK_TEST_IDENTITY_H

#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

// A P-256 key with its certificate.
class TestIdentity {
public:
    // A certificate for a new key, named commonName, with the subject
    // alternative names altNames (OpenSSL form, e.g. "IP:127.0.0.1"; empty:
    // none), signed by issuer, or by itself when issuer is null. isCa makes
    // it a CA certificate.
    TestIdentity(const std::string &commonName, const std::string &altNames,
                 const TestIdentity *issuer = nullptr, bool isCa = false);
    ~TestIdentity();
    TestIdentity(const TestIdentity &) = delete;
    TestIdentity &operator=(const TestIdentity &) = delete;

    EVP_PKEY *key() const { return key_; }
    X509 *certificate() const { return cert_; }
    std::string certificatePem() const;
    std::string keyPem() const;

private:
    EVP_PKEY *key_ = nullptr;
    X509 *cert_ = nullptr;
};

#endif
