// TLS (1.2 or later) wrapped around the plain stream. OpenSSL works on memory
// buffers; every byte moves through the plain stream, so its waits, cancel
// and failure causes (a time-out stays a time-out) carry through unchanged.
#ifndef WIRELINK_TLS_STREAM_H
#define WIRELINK_TLS_STREAM_H

#include <memory>
#include <string>

#include "byte_stream.h"
#include "link_log.h"
#include "link_settings.h"
#include "port_text.h"

// Runs the client handshake over plain within until. In "ca" mode the chain
// is verified against settings.caPath and the address or name against the
// certificate; the other modes leave the key check to CheckPeerKey. No
// application byte is sent here.
// WL_OK with *stream (owning plain) and *fingerprint (the device key's
// KeyFingerprint) set. Otherwise: WL_E_TIMEOUT (the handshake stalled),
// WL_E_CERT_UNTRUSTED (ca mode: the certificate does not verify, or no CA is
// configured), WL_E_TLS_HANDSHAKE (the device does not speak TLS 1.2+,
// closed or reset the connection during the handshake, or sent no
// certificate), WL_E_IO; each with a log line. plain is closed on failure.
int32_t StartTlsStream(std::unique_ptr<ByteStream> plain, const PortText &target,
                       const LinkSettings &settings, Deadline until, LinkLog &log,
                       std::unique_ptr<ByteStream> *stream, std::string *fingerprint);

#endif
