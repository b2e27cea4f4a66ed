// The HTTP side: routes, bodies and statuses; the work is the service's.
#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <iostream>

#include <microhttpd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A request's upload, gathered across libmicrohttpd's calls.
struct Request {
    // One Request belongs to one HTTP request and is touched only by that connection's thread, so
    // it needs no lock.
    std::string body;
    bool tooLarge = false;
    // Taken when OnRequest first sees the request, so the upload limit counts from the headers and
    // not from the first body bytes.
    Clock::time_point start = Clock::now();
};

// A whole upload must arrive within this, however slowly it trickles.
constexpr auto kLongestUpload = std::chrono::seconds(30);
// StatusDocument spells out the same path when it writes a job's URI, so the two must change
// together.
constexpr char kJobsPath[] = "/eSCL/ScanJobs";
constexpr char kNextDocument[] = "/NextDocument";

// Every answer with a text or XML body passes through here. The body is copied because callers
// pass temporaries that are gone before libmicrohttpd sends them.
MHD_Result Send(MHD_Connection *connection, unsigned status, const std::string &body,
                const char *type, const char *allow = nullptr)
{
    MHD_Response *response = MHD_create_response_from_buffer(
        body.size(), const_cast<char *>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    if (allow != nullptr)
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    // Setting Retry-After here gives it to each 503, whether the device, a busy service or a
    // waiting page caused it.
    if (status == MHD_HTTP_SERVICE_UNAVAILABLE)
        MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, "5");
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // This drops only the caller's reference; a queued response keeps its own until it has been
    // sent.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result SendText(MHD_Connection *connection, unsigned status, const std::string &text)
{
    return Send(connection, status, text + "\n", "text/plain; charset=utf-8");
}

MHD_Result SendXml(MHD_Connection *connection, unsigned status, const std::string &document)
{
    return Send(connection, status, document, "text/xml");
}

MHD_Result NotAllowed(MHD_Connection *connection, const char *allow)
{
    return Send(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "method not allowed\n",
                "text/plain; charset=utf-8", allow);
}

// HEAD can share the GET handlers because libmicrohttpd sends the headers and leaves out the body
// by itself.
bool IsGet(const char *method)
{
    return std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 ||
           std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
}

// A job's identifier as the service makes them: hex digits and dashes.
bool LooksLikeJobId(const std::string &id)
{
    // The length and the character set are checked, not the places of the dashes. Slashes, dots
    // and upper-case letters fail, so no path fragment reaches the service as an id.
    if (id.size() != 36)
        return false;
    for (char c : id)
        if (!(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The job's address for Location: absolute with the host the client named
// when that is a plain host (and port), else the path alone.
std::string JobLocation(MHD_Connection *connection, const std::string &id, bool tls)
{
    std::string path = std::string(kJobsPath) + "/" + id;
    const char *host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Host");
    if (host == nullptr || *host == '\0' || std::strlen(host) > 255)
        return path;
    for (const char *c = host; *c != '\0'; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && std::strchr(".-:[]", *c) == nullptr)
            return path;
    return std::string(tls ? "https://" : "http://") + host + path;
}

// Turns the service's verdict into a status: 400 for a document that cannot be read, 409 for
// settings that cannot be honoured, 503 when trying later may help.
MHD_Result PostJob(ScanService &service, MHD_Connection *connection, const Request &request,
                   bool tls)
{
    if (request.body.empty())
        return SendText(connection, MHD_HTTP_BAD_REQUEST, "a ScanSettings document is needed");
    std::string id, problem;
    switch (service.CreateJob(request.body.data(), request.body.size(), &id, &problem)) {
    case CreateResult::Created: {
        // A created job answers with an empty body and a Location header, so the response is built
        // here and not by Send.
        MHD_Response *response =
            MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (response == nullptr)
            return MHD_NO;
        MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION,
                                JobLocation(connection, id, tls).c_str());
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_CREATED, response);
        MHD_destroy_response(response);
        return queued;
    }
    case CreateResult::Malformed:
        return SendText(connection, MHD_HTTP_BAD_REQUEST, problem);
    case CreateResult::Unsupported:
        return SendText(connection, MHD_HTTP_CONFLICT, problem);
    case CreateResult::Busy:
    case CreateResult::DeviceFailed:
        return SendText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, problem);
    }
    // Only a value outside the enum gets here; MHD_NO makes libmicrohttpd close the connection
    // without an answer.
    return MHD_NO;
}

MHD_Result GetNextDocument(ScanService &service, MHD_Connection *connection, const std::string &id)
{
    ScanDocument document;
    std::string problem;
    // This call may wait for a page still being scanned, which holds up only this connection's own
    // thread.
    switch (service.NextDocument(id, &document, &problem)) {
    case DocumentResult::Ready: {
        // libmicrohttpd owns the descriptor from here and streams from it.
        MHD_Response *response = MHD_create_response_from_fd(document.size, document.fd);
        if (response == nullptr) {
            // Without a response nobody has taken over the descriptor, so it must be closed here.
            // Once the response exists, destroying it closes the descriptor, even when queueing
            // failed, and a second close would be wrong.
            close(document.fd);
            return MHD_NO;
        }
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, document.mime.c_str());
        const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
        MHD_destroy_response(response);
        return queued;
    }
    // The 404 is how a client learns that the last page has been fetched; an unknown job gets the
    // same answer.
    case DocumentResult::NoMore:
    case DocumentResult::UnknownJob:
        return SendText(connection, MHD_HTTP_NOT_FOUND, "no more documents");
    case DocumentResult::Busy:
        return SendText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, problem);
    case DocumentResult::Failed:
        return SendText(connection, MHD_HTTP_INTERNAL_SERVER_ERROR, problem);
    }
    return MHD_NO;
}

// Paths are matched exactly, then by the jobs prefix. The path is checked before the method, so a
// known path with the wrong method gets 405 with an Allow header and an unknown one gets 404.
MHD_Result Route(ScanService &service, MHD_Connection *connection, const std::string &path,
                 const char *method, const Request &request, bool tls)
{
    if (path == "/eSCL/ScannerCapabilities") {
        if (!IsGet(method))
            return NotAllowed(connection, "GET, HEAD");
        DeviceCapabilities capabilities;
        std::string problem;
        if (!service.Capabilities(&capabilities, &problem))
            return SendText(connection, MHD_HTTP_SERVICE_UNAVAILABLE, problem);
        return SendXml(connection, MHD_HTTP_OK, CapabilitiesDocument(capabilities));
    }
    if (path == "/eSCL/ScannerStatus") {
        if (!IsGet(method))
            return NotAllowed(connection, "GET, HEAD");
        return SendXml(connection, MHD_HTTP_OK, service.Status());
    }
    if (path == kJobsPath) {
        if (std::strcmp(method, MHD_HTTP_METHOD_POST) != 0)
            return NotAllowed(connection, "POST");
        return PostJob(service, connection, request, tls);
    }
    const std::string prefix = std::string(kJobsPath) + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) {
        std::string id = path.substr(prefix.size());
        // The suffix is 13 characters, so a 36-character id followed by /NextDocument is 49 long
        // and is cut back to 36. The strict comparison means the suffix with no id before it is
        // not taken as a fetch; it then fails the id check.
        const bool next = id.size() > std::strlen(kNextDocument) &&
                          id.compare(id.size() - std::strlen(kNextDocument), std::string::npos,
                                     kNextDocument) == 0;
        if (next)
            id.erase(id.size() - std::strlen(kNextDocument));
        // Checked before the method, so a malformed id gets 404 whatever the method is.
        if (!LooksLikeJobId(id))
            return SendText(connection, MHD_HTTP_NOT_FOUND, "no such job");
        if (next) {
            // GET alone: a HEAD would take the page without anybody receiving it.
            if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0)
                return NotAllowed(connection, "GET");
            return GetNextDocument(service, connection, id);
        }
        if (std::strcmp(method, MHD_HTTP_METHOD_DELETE) != 0)
            return NotAllowed(connection, "DELETE");
        if (!service.CancelJob(id))
            return SendText(connection, MHD_HTTP_NOT_FOUND, "no such job");
        return SendText(connection, MHD_HTTP_OK, "cancelled");
    }
    return SendText(connection, MHD_HTTP_NOT_FOUND, "not found");
}

// libmicrohttpd calls this several times for one request: first with *state null, then once per
// piece of upload, and last with *uploadSize 0, when the request is routed. Calls for different
// connections run at the same time on their own threads, so the ScanService behind them is entered
// concurrently.
MHD_Result OnRequest(void *context, MHD_Connection *connection, const char *url, const char *method,
                     const char *, const char *uploadData, size_t *uploadSize, void **state)
{
    auto *server = static_cast<HttpServer *>(context);
    const size_t limit = server->options().maxBodyBytes;
    auto *request = static_cast<Request *>(*state);
    if (request == nullptr) {
        request = new Request;
        *state = request;
        // A body announced too large is refused before it is read.
        const char *length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        // A chunked upload has no Content-Length and passes this check; the running total below
        // bounds it instead.
        if (length != nullptr && std::strtoull(length, nullptr, 10) > limit)
            return SendText(connection, MHD_HTTP_CONTENT_TOO_LARGE, "the body is too large");
        // Going on without a response asks libmicrohttpd for the body, or for the final call when
        // there is none.
        return MHD_YES;
    }
    // Tested only when a call arrives. A client that sends nothing at all is ended by the
    // connection's idle time-out instead.
    if (Clock::now() - request->start > kLongestUpload)
        return MHD_NO;  // a trickling upload: the connection is dropped
    if (*uploadSize > 0) {
        // Tested before appending, so the body never grows past the limit. With the default of
        // 65536 bytes, a body of exactly that size is accepted and one byte more is dropped.
        if (request->body.size() + *uploadSize > limit) {
            request->tooLarge = true;
            request->body.clear();
            request->body.shrink_to_fit();
            return MHD_NO;  // a chunked body past the limit: dropped
        }
        // The piece is copied because uploadData is valid only during this call. Setting
        // *uploadSize to 0 afterwards says that all of it was taken; otherwise the rest would be
        // offered again.
        request->body.append(uploadData, *uploadSize);
        *uploadSize = 0;
        return MHD_YES;
    }
    return Route(server->service(), connection, url, method, *request,
                 !server->options().tlsCertificate.empty());
}

// Runs when a request ends in any way, also after MHD_NO or a lost client, which makes it the one
// place that frees the Request.
void OnCompleted(void *, MHD_Connection *, void **state, MHD_RequestTerminationCode)
{
    delete static_cast<Request *>(*state);
    *state = nullptr;
}

}  // namespace

// The daemon's threads hold a pointer to this object and read options_ through it, so they must
// have ended before the members are destroyed.
HttpServer::~HttpServer()
{
    Stop();
}

bool HttpServer::Start(const HttpServerOptions &options, std::string *problem)
{
    // Stored before the daemon starts, because its threads may read options_ as soon as it listens
    // and the TLS options point into these strings.
    options_ = options;
    sockaddr_storage address{};
    // MHD_USE_ITC: Quiesce needs it in this mode.
    unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD |
                     MHD_USE_ERROR_LOG | MHD_USE_ITC;
    auto *v4 = reinterpret_cast<sockaddr_in *>(&address);
    auto *v6 = reinterpret_cast<sockaddr_in6 *>(&address);
    // IPv4 is tried first, then IPv6; inet_pton gives 1 only for a valid numeric address, so host
    // names such as "localhost" are refused.
    if (inet_pton(AF_INET, options.address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(options.port);
    } else if (inet_pton(AF_INET6, options.address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(options.port);
        flags |= MHD_USE_IPv6;
    } else {
        *problem = "\"" + options.address + "\" is not an IP address";
        return false;
    }
    // The certificate and key stay in options_ for the daemon's life.
    const bool tls = !options_.tlsCertificate.empty() && !options_.tlsKey.empty();
    // Without both certificate and key the first entry is already MHD_OPTION_END, so libmicrohttpd
    // reads an empty list and the call below has the same form for HTTP and HTTPS.
    MHD_OptionItem tlsOptions[] = {
        {tls ? MHD_OPTION_HTTPS_MEM_CERT : MHD_OPTION_END, 0,
         const_cast<char *>(options_.tlsCertificate.c_str())},
        {tls ? MHD_OPTION_HTTPS_MEM_KEY : MHD_OPTION_END, 0,
         const_cast<char *>(options_.tlsKey.c_str())},
        {MHD_OPTION_END, 0, nullptr},
    };
    if (tls)
        flags |= MHD_USE_TLS;
    // The options are variadic, so each value must have exactly the type libmicrohttpd reads:
    // unsigned int for the connection limit and time-out, hence the casts, and size_t for the
    // memory limit. MHD_OPTION_SOCK_ADDR takes precedence over the port argument, so the port that
    // counts is the one put into address above.
    daemon_ = MHD_start_daemon(
        flags, options.port, nullptr, nullptr, &OnRequest, this, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr *>(&address), MHD_OPTION_CONNECTION_LIMIT,
        static_cast<unsigned>(options.maxConnections), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(options.idleTimeoutSeconds), MHD_OPTION_CONNECTION_MEMORY_LIMIT,
        kConnectionMemoryBytes, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted, nullptr,
        MHD_OPTION_ARRAY, tlsOptions, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        *problem = "cannot listen on " + options.address + " port " + std::to_string(options.port) +
                   (tls ? " (or the certificate and key are not a pair of PEM text)" : "");
        return false;
    }
    // With port 0 the system picks the port, so the bound one is asked for; the configured port is
    // used only if libmicrohttpd cannot tell.
    const MHD_DaemonInfo *info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : options.port;
    return true;
}

void HttpServer::Quiesce()
{
    // The socket test makes a second call do nothing, so the descriptor already taken over is not
    // overwritten and lost.
    if (daemon_ != nullptr && quiescedSocket_ < 0)
        quiescedSocket_ = MHD_quiesce_daemon(daemon_);
}

void HttpServer::Stop()
{
    // Waits for the connection threads, so a fetch still waiting for its page holds this call up
    // until it returns.
    if (daemon_ != nullptr)
        MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
    // The listening socket is the caller's once quiesced, closed only now
    // that no thread of the daemon can use it.
    if (quiescedSocket_ >= 0)
        close(quiescedSocket_);
    // With both members reset, a second Stop does nothing, as when the destructor follows an
    // explicit call, and the descriptor is not closed twice.
    quiescedSocket_ = -1;
}
