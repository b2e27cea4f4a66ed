// The eSCL scan service over HTTP, with libmicrohttpd: one thread per
// connection (a fetch may wait minutes for its page without holding up
// anyone else), a bounded number of connections, an idle time-out per
// connection, a bounded header size and a bounded body.
//
//   GET    /eSCL/ScannerCapabilities
//   GET    /eSCL/ScannerStatus
//   POST   /eSCL/ScanJobs                      201 Created, Location: the job
//   GET    /eSCL/ScanJobs/{id}/NextDocument    the next page; 404 when there is none
//   DELETE /eSCL/ScanJobs/{id}                 cancels the job
#ifndef QUARTO_ESCL_HTTP_SERVER_H
#define QUARTO_ESCL_HTTP_SERVER_H

#include <cstdint>
#include <string>

#include "scan_service.h"

struct HttpServerOptions {
    std::string address = "127.0.0.1";  // IPv4 or IPv6 text
    uint16_t port = 8080;               // 0: any free port (port() says which)
    int maxConnections = 16;
    int idleTimeoutSeconds = 15;  // a connection that sends or takes nothing for this long ends
    size_t maxBodyBytes = 64 * 1024;
    // HTTPS when both are set: the server's certificate chain and its
    // private key, PEM text (libmicrohttpd with GnuTLS).
    std::string tlsCertificate;
    std::string tlsKey;
};

// The largest header block a request may have (libmicrohttpd answers
// larger ones itself).
constexpr size_t kConnectionMemoryBytes = 32 * 1024;

class HttpServer {
public:
    explicit HttpServer(ScanService &service) : service_(service) {}
    ~HttpServer();  // Stop()
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Listens and serves from threads of its own. False with *problem when
    // the address is not one or cannot be bound.
    bool Start(const HttpServerOptions &options, std::string *problem);
    // Stops taking connections; those open are still served.
    void Quiesce();
    // Stops listening and waits for the connections' threads.
    void Stop();

    uint16_t port() const { return port_; }

    // The server's own use, from libmicrohttpd's callbacks.
    ScanService &service() { return service_; }
    const HttpServerOptions &options() const { return options_; }

private:
    ScanService &service_;
    HttpServerOptions options_;
    struct MHD_Daemon *daemon_ = nullptr;
    int quiescedSocket_ = -1;
    uint16_t port_ = 0;
};

#endif
