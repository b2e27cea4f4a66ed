/*
 * Makes a fresh P-256 key and an X.509 certificate for it with OpenSSL, and hands both out as raw
 * pointers or as PEM text. The constructor fills in the certificate step by step and signs it
 * last, because the signature covers all that was set before. An issuer is read only during
 * construction, for its name and key. Failures to make the key, add an extension or sign are
 * thrown as std::runtime_error.
 */
#include "test_identity.h"

#include <stdexcept>

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

EVP_PKEY *NewKey()
{
    EVP_PKEY *key = nullptr;
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_EC, nullptr);
    if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 ||
        EVP_PKEY_CTX_set_ec_paramgen_curve_nid(context, NID_X9_62_prime256v1) != 1 ||
        EVP_PKEY_keygen(context, &key) != 1)
        key = nullptr;
    // Freeing a null context does nothing, so success and failure share this one cleanup.
    EVP_PKEY_CTX_free(context);
    if (key == nullptr)
        throw std::runtime_error("cannot make a test key");
    return key;
}

void AddExtension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (extension == nullptr || X509_add_ext(cert, extension, -1) != 1)
        throw std::runtime_error("cannot add a certificate extension");
    // X509_add_ext stores a copy, so this extension is still ours to free.
    X509_EXTENSION_free(extension);
}

std::string BioText(BIO *bio)
{
    char *data = nullptr;
    // The pointer leads into the BIO's own buffer, which has no terminating zero: the text is
    // copied by length before the BIO is freed.
    long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(bio);
    return text;
}

}  // namespace

TestIdentity::TestIdentity(const std::string &commonName, const std::string &altNames,
                           const TestIdentity *issuer, bool isCa)
    : key_(NewKey()),
      cert_(X509_new())
{
    static long serial = 1;
    // The field holds the version less one: 2 means X.509 v3, which extensions need.
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600L * 24 * 30);
    X509_set_pubkey(cert_, key_);
    X509_NAME *name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName.c_str()), -1, -1,
                               0);
    // Without an issuer the certificate names itself, so its subject must be set before this
    // point.
    X509 *issuerCert = issuer ? issuer->certificate() : cert_;
    X509_set_issuer_name(cert_, X509_get_subject_name(issuerCert));
    AddExtension(cert_, issuerCert, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "CA:FALSE");
    if (isCa)
        AddExtension(cert_, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (!altNames.empty())
        AddExtension(cert_, issuerCert, NID_subject_alt_name, altNames);
    // X509_sign returns the signature's size, so success is any value above 0, not just 1.
    if (X509_sign(cert_, issuer ? issuer->key() : key_, EVP_sha256()) <= 0)
        throw std::runtime_error("cannot sign a test certificate");
}

TestIdentity::~TestIdentity()
{
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

std::string TestIdentity::certificatePem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert_);
    return BioText(bio);
}

std::string TestIdentity::keyPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key_, nullptr, nullptr, 0, nullptr, nullptr);
    return BioText(bio);
}
