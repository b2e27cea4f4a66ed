/*
 * Runs a TLS client over another ByteStream by letting OpenSSL read and write two memory buffers
 * instead of a socket. Fill carries encrypted bytes from the plain stream into input_, and Flush
 * carries what OpenSSL left in output_ back out. Handshake, Send and Receive each make an OpenSSL
 * call, flush, and, where OpenSSL wants more input, fill and try again. StartTlsStream builds the
 * objects, sets up the certificate check before the handshake, and hands out the stream only once
 * the handshake is done and the device's key has a fingerprint.
 */
#include "tls_stream.h"

#include <climits>
#include <memory>
#include <new>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "key_fingerprint.h"
#include "wirelink.h"

namespace {

// Size of the stack buffers in Flush and Fill; longer data simply takes more rounds.
const size_t kFillChunk = 16 * 1024;

// The first queued OpenSSL error as text, for the log.
std::string OpenSslError()
{
    // Peeking gives the oldest queued error. It belongs to the call being reported only because
    // ERR_clear_error runs before the OpenSSL calls; without that, a leftover from earlier work
    // could be logged instead.
    unsigned long code = ERR_peek_error();
    if (code == 0)
        return "no OpenSSL error queued";
    char text[256];
    ERR_error_string_n(code, text, sizeof(text));
    return text;
}

// Owns the plain stream, the context and the connection. input_ and output_ belong to ssl_ and
// must not be freed separately, and log_ is a reference, so the log has to outlive the stream.
class TlsStream : public ByteStream {
public:
    TlsStream(std::unique_ptr<ByteStream> plain, SSL_CTX *context, SSL *ssl, BIO *input,
              BIO *output, LinkLog &log)
        : plain_(std::move(plain)),
          context_(context),
          ssl_(ssl),
          input_(input),
          output_(output),
          log_(log)
    {
    }
    ~TlsStream() override
    {
        SSL_free(ssl_);  // frees both memory buffers too
        SSL_CTX_free(context_);
    }
    TlsStream(const TlsStream &) = delete;
    TlsStream &operator=(const TlsStream &) = delete;

    // The handshake, as StartTlsStream describes it.
    int32_t Handshake(Deadline until, bool verifyingCa);

    int32_t Send(const uint8_t *data, size_t length, Deadline until) override;
    int32_t Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline until,
                    bool cancellable) override;
    void Shutdown(Deadline until) override;

    SSL *ssl() const { return ssl_; }

private:
    // Sends whatever OpenSSL has queued for the network.
    int32_t Flush(Deadline until);
    // Moves the next bytes from the network to OpenSSL (plain stream results).
    int32_t Fill(Deadline until, bool cancellable);

    std::unique_ptr<ByteStream> plain_;
    SSL_CTX *context_;
    SSL *ssl_;
    BIO *input_;   // network to OpenSSL
    BIO *output_;  // OpenSSL to network
    LinkLog &log_;
};

int32_t TlsStream::Flush(Deadline until)
{
    uint8_t chunk[kFillChunk];
    while (BIO_ctrl_pending(output_) > 0) {
        int n = BIO_read(output_, chunk, sizeof(chunk));
        if (n <= 0)
            break;
        // The chunk has already left output_, so after a failed send those bytes are lost to the
        // TLS session and the connection cannot be carried on.
        int32_t sent = plain_->Send(chunk, static_cast<size_t>(n), until);
        if (sent != WL_OK)
            return sent;
    }
    return WL_OK;
}

int32_t TlsStream::Fill(Deadline until, bool cancellable)
{
    uint8_t chunk[kFillChunk];
    size_t got = 0;
    int32_t result = plain_->Receive(chunk, sizeof(chunk), &got, until, cancellable);
    if (result != WL_OK)
        return result;
    // A memory buffer grows as needed, so a short write means that memory ran out, not that the
    // rest should be retried.
    if (BIO_write(input_, chunk, static_cast<int>(got)) != static_cast<int>(got))
        return WL_E_IO;
    return WL_OK;
}

// Each round lets OpenSSL go as far as it can, sends what it produced, and reads from the device
// only when OpenSSL asks for input. The same until bounds all the rounds together.
int32_t TlsStream::Handshake(Deadline until, bool verifyingCa)
{
    for (;;) {
        ERR_clear_error();
        int done = SSL_connect(ssl_);
        // Asked before Flush, because SSL_get_error also looks at the thread's error queue and
        // must directly follow the call it judges.
        int error = SSL_get_error(ssl_, done);
        // Flushed on failure too, so the device learns why (an alert).
        int32_t flushed = Flush(until);
        // SSL_connect can report success while the client's last message is still in output_, so
        // the handshake counts as done only when that was sent as well.
        if (done == 1 && flushed == WL_OK)
            return WL_OK;
        if (flushed == WL_E_TIMEOUT) {
            log_.Line("ND_Open()", "SSL_connect()", "TLS handshake: sending timed out");
            return WL_E_TIMEOUT;
        }
        // The handshake is not cancellable: Fill gets false, so a cancel is left untouched here.
        if (done != 1 && error == SSL_ERROR_WANT_READ && flushed == WL_OK) {
            int32_t filled = Fill(until, false);
            if (filled == WL_OK)
                continue;
            // The plain stream reports a receive that ran out of time as WL_PENDING. A half-done
            // handshake cannot be handed back as pending, so it becomes a time-out.
            if (filled == WL_PENDING) {
                log_.Line("ND_Open()", "SSL_connect()",
                          "TLS handshake: no answer from the device within the connect time-out");
                return WL_E_TIMEOUT;
            }
            log_.Line("ND_Open()", "SSL_connect()", "TLS handshake: the device %s the connection",
                      filled == WL_E_RESET ? "reset" : "closed");
            return filled == WL_E_IO ? WL_E_IO : WL_E_TLS_HANDSHAKE;
        }
        if (flushed != WL_OK) {
            log_.Line("ND_Open()", "SSL_connect()", "TLS handshake: sending failed (%d)", flushed);
            return flushed == WL_E_IO ? WL_E_IO : WL_E_TLS_HANDSHAKE;
        }
        // Looked at only in "ca" mode. In the other modes no CA is loaded, so the verify result
        // would not explain why the handshake failed.
        long verified = SSL_get_verify_result(ssl_);
        if (verifyingCa && verified != X509_V_OK) {
            log_.Line("ND_Open()", "SSL_connect()",
                      "the device's certificate does not verify against TlsCAPath: %s",
                      X509_verify_cert_error_string(verified));
            return WL_E_CERT_UNTRUSTED;
        }
        log_.Line("ND_Open()", "SSL_connect()", "TLS handshake failed: %s", OpenSslError().c_str());
        return WL_E_TLS_HANDSHAKE;
    }
}

int32_t TlsStream::Send(const uint8_t *data, size_t length, Deadline until)
{
    size_t done = 0;
    while (done < length) {
        // SSL_write takes an int length, so larger data is split.
        size_t chunk = length - done < size_t(INT_MAX) ? length - done : size_t(INT_MAX);
        ERR_clear_error();
        // Written into the memory buffer, which grows: never "want write".
        int n = SSL_write(ssl_, data + done, static_cast<int>(chunk));
        if (n <= 0) {
            log_.Line("ND_Write()", "SSL_write()", "TLS write failed: %s", OpenSslError().c_str());
            return WL_E_IO;
        }
        done += static_cast<size_t>(n);
        // Flushed after every chunk, so WL_OK means that the plain stream accepted all the
        // encrypted bytes, not just that OpenSSL did.
        int32_t flushed = Flush(until);
        if (flushed != WL_OK)
            return flushed;
    }
    return WL_OK;
}

int32_t TlsStream::Receive(uint8_t *buffer, size_t capacity, size_t *received, Deadline until,
                           bool cancellable)
{
    *received = 0;
    int want = capacity < size_t(INT_MAX) ? static_cast<int>(capacity) : INT_MAX;
    for (;;) {
        ERR_clear_error();
        // OpenSSL is asked before the network. One Fill may bring several records, and the rest of
        // them waits in memory where polling the socket would not show it; waiting first could
        // stall on data that has already arrived.
        int n = SSL_read(ssl_, buffer, want);
        int error = SSL_get_error(ssl_, n);
        // Post-handshake messages (key updates) may need an answer.
        int32_t flushed = Flush(until);
        if (n > 0) {
            *received = static_cast<size_t>(n);
            return flushed;
        }
        if (flushed != WL_OK)
            return flushed;
        // One Fill need not complete a record. A full one holds 16384 bytes of data plus its
        // header and tag, more than kFillChunk, so it takes at least two rounds.
        if (error == SSL_ERROR_WANT_READ) {
            int32_t filled = Fill(until, cancellable);
            // WL_PENDING and WL_CANCELLED leave through here too. A partly received record stays
            // with OpenSSL, and the next Receive goes on from there.
            if (filled != WL_OK)
                return filled;
            continue;
        }
        // The device ended the session with a TLS close message. A connection closed without one
        // shows up as the result of Fill instead.
        if (error == SSL_ERROR_ZERO_RETURN)
            return WL_E_PEER_CLOSED;
        log_.Line("ND_Read()", "SSL_read()", "TLS read failed: %s", OpenSslError().c_str());
        return WL_E_IO;
    }
}

void TlsStream::Shutdown(Deadline until)
{
    ERR_clear_error();
    // Queues the close message, which Flush then sends. The device's own close message is not
    // waited for, and a failed Flush changes nothing, as the plain stream is shut down next in
    // either case.
    SSL_shutdown(ssl_);
    Flush(until);
    plain_->Shutdown(until);
}

// Sets up the chain and name check of "ca" mode; false (with a log line)
// when no CA can be loaded.
bool ConfigureCaCheck(SSL_CTX *context, SSL *ssl, const PortText &target,
                      const LinkSettings &settings, LinkLog &log)
{
    if (settings.caPath.empty()) {
        log.Line("ND_Open()", "SSL_CTX_load_verify_locations()",
                 "TlsVerify is ca but TlsCAPath is empty");
        return false;
    }
    const char *path = settings.caPath.c_str();
    // A file of PEM certificates, else a folder of hashed certificate names.
    if (SSL_CTX_load_verify_locations(context, path, nullptr) != 1) {
        // Drops the errors of the attempt as a file, which is expected to fail when the path is a
        // folder.
        ERR_clear_error();
        if (SSL_CTX_load_verify_locations(context, nullptr, path) != 1) {
            log.Line("ND_Open()", "SSL_CTX_load_verify_locations()",
                     "cannot load the CA from TlsCAPath \"%s\"", path);
            return false;
        }
    }
    // Set on the connection, not the context: SSL_new has already copied the context's verify
    // settings, so a change there would no longer reach ssl. With SSL_VERIFY_PEER a bad chain or
    // name ends the handshake itself.
    SSL_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM *check = SSL_get0_param(ssl);
    if (X509_VERIFY_PARAM_set1_ip_asc(check, target.host.c_str()) != 1) {
        ERR_clear_error();
        if (X509_VERIFY_PARAM_set1_host(check, target.host.c_str(), 0) != 1)
            return false;
    }
    return true;
}

}  // namespace

int32_t StartTlsStream(std::unique_ptr<ByteStream> plain, const PortText &target,
                       const LinkSettings &settings, Deadline until, LinkLog &log,
                       std::unique_ptr<ByteStream> *stream, std::string *fingerprint)
{
    ERR_clear_error();
    // OpenSSL's set-up, explicit and checked: one that failed (out of memory)
    // stays failed, and what came after it would work on half-made state.
    if (OPENSSL_init_ssl(0, nullptr) != 1 || OSSL_LIB_CTX_get0_global_default() == nullptr) {
        log.Line("ND_Open()", "OPENSSL_init_ssl()", "OpenSSL's set-up failed");
        return WL_E_IO;
    }
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    if (context == nullptr) {
        log.Line("ND_Open()", "SSL_CTX_new()", "%s", OpenSslError().c_str());
        return WL_E_IO;
    }
    SSL *ssl = nullptr;
    BIO *input = nullptr, *output = nullptr;
    // The pointers start as null and the chain stops at the first failure, so the clean-up may
    // free them all. output is created last and is null whenever this branch runs.
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        (ssl = SSL_new(context)) == nullptr || (input = BIO_new(BIO_s_mem())) == nullptr ||
        (output = BIO_new(BIO_s_mem())) == nullptr) {
        log.Line("ND_Open()", "SSL_new()", "%s", OpenSslError().c_str());
        BIO_free(input);
        SSL_free(ssl);
        SSL_CTX_free(context);
        return WL_E_IO;
    }
    // Passes both buffers to ssl; from here SSL_free releases them.
    SSL_set_bio(ssl, input, output);
    // The stream owns the context and the connection (with its BIOs) from
    // here; one that cannot be made frees them.
    TlsStream *tls =
        new (std::nothrow) TlsStream(std::move(plain), context, ssl, input, output, log);
    if (tls == nullptr) {
        SSL_free(ssl);
        SSL_CTX_free(context);
        return WL_E_IO;
    }
    std::unique_ptr<ByteStream> owner(tls);

    bool verifyingCa = settings.peerCheck == PeerCheckMode::Ca;
    // Has to precede the handshake, which does the verifying. This return and the later ones
    // destroy owner, and with it the plain stream.
    if (verifyingCa && !ConfigureCaCheck(context, ssl, target, settings, log))
        return WL_E_CERT_UNTRUSTED;
    // The name goes to the device only when it is a name, not an address.
    ASN1_OCTET_STRING *address = a2i_IPADDRESS(target.host.c_str());
    if (address != nullptr)
        ASN1_OCTET_STRING_free(address);
    else
        SSL_set_tlsext_host_name(ssl, target.host.c_str());
    ERR_clear_error();
    int32_t result = tls->Handshake(until, verifyingCa);
    if (result != WL_OK)
        return result;

    // Freed however this ends, an exception included.
    const std::unique_ptr<X509, void (*)(X509 *)> cert(SSL_get_peer_certificate(ssl), X509_free);
    *fingerprint = KeyFingerprint(cert.get());
    // Without a fingerprint the later key check would have nothing to record or compare, so the
    // connection is refused although the handshake succeeded.
    if (fingerprint->empty()) {
        log.Line("ND_Open()", "SSL_get_peer_certificate()",
                 "the device sent no usable certificate");
        return WL_E_TLS_HANDSHAKE;
    }
    log.Line("ND_Open()", "SSL_connect()", "TLS established with %s: %s, %s",
             target.deviceName.c_str(), SSL_get_version(ssl), SSL_get_cipher_name(ssl));
    *stream = std::move(owner);
    return WL_OK;
}
