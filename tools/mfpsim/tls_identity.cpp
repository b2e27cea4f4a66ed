/*
 * Produces the certificate and key that the TLS port presents, either generated in memory or read
 * from PEM files. Both ways end in Adopt, which loads the pair into a server context, derives the
 * fingerprint and PEM text from the certificate, and releases the caller's references whether it
 * succeeds or not. The helpers turn OpenSSL's results and error queue into strings.
 */
#include "tls_identity.h"

#include <cstdio>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace mfpsim {
namespace {

std::string OpenSslProblem(const char *what)
{
    char reason[256] = "no detail";
    // Takes the earliest queued error, usually nearest the cause. The rest are cleared below so
    // that they don't turn up in a later, unrelated message.
    const unsigned long code = ERR_get_error();
    if (code != 0)
        ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    return std::string(what) + ": " + reason;
}

std::string Hex(const unsigned char *bytes, unsigned length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// Hashes the public key alone, not the certificate, so a new certificate for the same key keeps
// its fingerprint. Returns an empty string on failure.
std::string PublicKeySha256(X509 *cert)
{
    EVP_PKEY *key = X509_get0_pubkey(cert);
    unsigned char *der = nullptr;
    // With der null, i2d_PUBKEY allocates the buffer itself, which is why it is released with
    // OPENSSL_free. The key is only borrowed from the certificate.
    const int length = key == nullptr ? -1 : i2d_PUBKEY(key, &der);
    if (length <= 0)
        return std::string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned digestLength = 0;
    const bool ok = EVP_Digest(der, static_cast<size_t>(length), digest, &digestLength,
                               EVP_sha256(), nullptr) == 1;
    OPENSSL_free(der);
    return ok ? Hex(digest, digestLength) : std::string();
}

std::string ToPem(X509 *cert)
{
    BIO *bio = BIO_new(BIO_s_mem());
    std::string pem;
    if (bio != nullptr && PEM_write_bio_X509(bio, cert) == 1) {
        char *data = nullptr;
        // data points into the BIO's own buffer, so the text is copied out before BIO_free.
        const long length = BIO_get_mem_data(bio, &data);
        pem.assign(data, static_cast<size_t>(length));
    }
    BIO_free(bio);
    return pem;
}

}  // namespace

std::unique_ptr<TlsIdentity> TlsIdentity::SelfSigned(std::string *problem)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    if (key == nullptr) {
        *problem = OpenSslProblem("key generation");
        return nullptr;
    }
    X509 *cert = X509_new();
    X509_NAME *name = cert == nullptr ? nullptr : X509_get_subject_name(cert);
    // The order matters: the subject is filled in before it is copied as the issuer, which makes
    // the certificate self-issued, and signing comes last because the signature covers all the
    // other fields. Version 2 means X.509 v3, as the field counts from zero. The start lies 60
    // seconds back, so a clock slightly behind still accepts it. A null cert stops the chain
    // before name is used.
    const bool built = cert != nullptr && X509_set_version(cert, 2) == 1 &&
                       ASN1_INTEGER_set(X509_get_serialNumber(cert), 1) == 1 &&
                       X509_gmtime_adj(X509_getm_notBefore(cert), -60) != nullptr &&
                       X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 60 * 60) != nullptr &&
                       X509_set_pubkey(cert, key) == 1 &&
                       X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                                  reinterpret_cast<const unsigned char *>("mfpsim"),
                                                  -1, -1, 0) == 1 &&
                       X509_set_issuer_name(cert, name) == 1 &&
                       X509_sign(cert, key, EVP_sha256()) > 0;
    if (!built) {
        *problem = OpenSslProblem("self-signed certificate");
        X509_free(cert);
        EVP_PKEY_free(key);
        return nullptr;
    }
    std::unique_ptr<TlsIdentity> identity(new TlsIdentity());
    // Adopt has released cert and key even when it fails, so freeing them here would be a double
    // free.
    if (!identity->Adopt(cert, key, problem))
        return nullptr;
    return identity;
}

std::unique_ptr<TlsIdentity> TlsIdentity::FromFiles(const std::string &certFile,
                                                    const std::string &keyFile,
                                                    std::string *problem)
{
    FILE *file = std::fopen(certFile.c_str(), "rb");
    X509 *cert = file == nullptr ? nullptr : PEM_read_X509(file, nullptr, nullptr, nullptr);
    if (file != nullptr)
        std::fclose(file);
    if (cert == nullptr) {
        *problem = certFile + ": no PEM certificate";
        // The message above doesn't use OpenSSL's queue, so it is emptied here to keep stale
        // errors out of later reports.
        ERR_clear_error();
        return nullptr;
    }
    file = std::fopen(keyFile.c_str(), "rb");
    EVP_PKEY *key =
        file == nullptr ? nullptr : PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
    if (file != nullptr)
        std::fclose(file);
    if (key == nullptr) {
        *problem = keyFile + ": no PEM private key (or it is protected by a pass phrase)";
        ERR_clear_error();
        X509_free(cert);
        return nullptr;
    }
    std::unique_ptr<TlsIdentity> identity(new TlsIdentity());
    if (!identity->Adopt(cert, key, problem))
        return nullptr;
    return identity;
}

// Takes over one reference to each of cert and key. A key that doesn't belong to the certificate
// makes the chain below fail. On failure ctx_ may already be set; the destructor frees it.
bool TlsIdentity::Adopt(X509 *cert, EVP_PKEY *key, std::string *problem)
{
    ctx_ = SSL_CTX_new(TLS_server_method());
    const bool ok = ctx_ != nullptr && SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION) == 1 &&
                    SSL_CTX_use_certificate(ctx_, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(ctx_, key) == 1 && SSL_CTX_check_private_key(ctx_) == 1;
    if (ok) {
        // Both strings are read from cert, so this must come before the X509_free below.
        fingerprint_ = PublicKeySha256(cert);
        certificatePem_ = ToPem(cert);
    } else {
        *problem = OpenSslProblem("TLS server context");
    }
    // The context keeps its own references.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

TlsIdentity::~TlsIdentity()
{
    // Does nothing for null, as when the context could not be created.
    SSL_CTX_free(ctx_);
}

}  // namespace mfpsim
