// The simulator's TLS server identity: a certificate and key, made fresh as a
// self-signed pair at start or read from PEM files, in a server context.
#ifndef MFPSIM_TLS_IDENTITY_H
#define MFPSIM_TLS_IDENTITY_H

#include <memory>
#include <string>

#include <openssl/ssl.h>

namespace mfpsim {

class TlsIdentity {
public:
    // A new P-256 key and a self-signed certificate for "mfpsim" valid from
    // now for a day. Null with *problem when OpenSSL fails.
    static std::unique_ptr<TlsIdentity> SelfSigned(std::string *problem);
    // The certificate and its key from PEM files. Null with *problem when a
    // file does not read or the key does not match the certificate.
    static std::unique_ptr<TlsIdentity> FromFiles(const std::string &certFile,
                                                  const std::string &keyFile, std::string *problem);
    ~TlsIdentity();
    TlsIdentity(const TlsIdentity &) = delete;
    TlsIdentity &operator=(const TlsIdentity &) = delete;

    // A server context (TLS 1.2 and later) holding the identity; owned here.
    SSL_CTX *context() const { return ctx_; }
    // SHA-256 over the public key in SubjectPublicKeyInfo DER, 64 lowercase
    // hex digits: what a client pins.
    const std::string &keyFingerprint() const { return fingerprint_; }
    // The certificate in PEM, for a client that trusts it as its CA.
    const std::string &certificatePem() const { return certificatePem_; }

private:
    TlsIdentity() = default;
    // Builds the context from the certificate and key it takes over.
    bool Adopt(X509 *cert, EVP_PKEY *key, std::string *problem);

    SSL_CTX *ctx_ = nullptr;
    std::string fingerprint_;
    std::string certificatePem_;
};

}  // namespace mfpsim

#endif
