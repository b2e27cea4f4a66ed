/*
 * Fetches a device's XML description over plain HTTP and takes three of its elements. The fetch
 * splits the URL, connects a nonblocking socket, sends one GET and reads until the host closes.
 * Connecting, sending and receiving wait through one helper against one deadline, so a slow host
 * gets no fresh time at each step. Parsing is a separate call that works on the returned body and
 * needs no network.
 */
#include "host/sockets.h"

#include "discover_description.h"

#include <chrono>
#include <cstring>

namespace {

// Counts the whole answer, header included; a longer one is refused.
constexpr size_t kAnswerLimit = 64 * 1024;
// Bytes kept of one element after decoding; longer text is cut, not refused.
constexpr size_t kFieldLimit = 1024;

using Clock = std::chrono::steady_clock;

// The text between <name> and </name> (the first such element), with the
// five predefined entities decoded; "" when there is none.
std::string Element(const std::string &document, const std::string &name)
{
    // The opening tag must stand exactly like this, so an element written with attributes is not
    // found.
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    const size_t start = document.find(open);
    if (start == std::string::npos)
        return "";
    const size_t begin = start + open.size();
    const size_t end = document.find(close, begin);
    if (end == std::string::npos)
        return "";
    const std::string raw = document.substr(begin, end - begin);
    static const struct {
        const char *entity;
        char c;
    } entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string text;
    // One pass, with i moved behind each decoded entity, so nothing is decoded twice: "&amp;lt;"
    // gives "&lt;", not "<". An entity outside the table is copied as it stands.
    for (size_t i = 0; i < raw.size() && text.size() < kFieldLimit;) {
        bool decoded = false;
        if (raw[i] == '&') {
            for (const auto &e : entities) {
                if (raw.compare(i, std::strlen(e.entity), e.entity) == 0) {
                    text += e.c;
                    i += std::strlen(e.entity);
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            text += raw[i++];
    }
    return text;
}

int MillisecondsLeft(Clock::time_point until)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    // Never negative: WSAPoll takes a negative timeout as a wait without end.
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(SOCKET s, short events, Clock::time_point until)
{
    WSAPOLLFD poll;
    std::memset(&poll, 0, sizeof poll);
    poll.fd = s;
    poll.events = events;
    const int left = MillisecondsLeft(until);
    // Once the time is up this fails without polling, even if the socket is ready. A result of 1
    // may also mean an error or a hangup; the socket call that follows finds that out.
    return left > 0 && WSAPoll(&poll, 1, left) == 1;
}

// "http://HOST[:PORT]/PATH" into its parts; an IPv6 host is not taken.
bool SplitUrl(const std::string &url, std::string *host, std::string *port, std::string *path)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        return false;
    const size_t start = scheme.size();
    const size_t slash = url.find('/', start);
    const std::string authority =
        url.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    *path = slash == std::string::npos ? "/" : url.substr(slash);
    // "host:8080/d.xml" behind the scheme gives host, 8080 and /d.xml; a bare "host" gives port 80
    // and path "/". An IPv6 address in brackets is split at its first colon, which leaves the '['
    // in host for the test below to catch.
    const size_t colon = authority.find(':');
    *host = authority.substr(0, colon);
    *port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
    if (host->empty() || port->empty() || port->size() > 5 || host->find('[') != std::string::npos)
        return false;
    for (char c : *port)
        if (c < '0' || c > '9')
            return false;
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control characters and be refused.
    for (char c : *host + *path)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;  // nothing that would break the request line
    return true;
}

// Owns one socket handle and closes it on every way out of the fetch. Copying is deleted because
// two owners would close the same handle twice.
class Socket {
public:
    Socket() = default;
    ~Socket()
    {
        if (s_ != INVALID_SOCKET)
            closesocket(s_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    SOCKET s_ = INVALID_SOCKET;
};

// Connects s to the address within the time left; nonblocking.
bool Connect(SOCKET s, const addrinfo *address, Clock::time_point until)
{
    // With a blocking socket, connect could outlast the deadline. The mode stays on afterwards, so
    // send and recv must be paired with WaitFor as well.
    u_long nonblocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonblocking) != 0)
        return false;
    if (connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0)
        return true;
    // These two codes mean that the connect is still under way; any other is a failure.
    const int code = WSAGetLastError();
    if (code != WSAEWOULDBLOCK && code != WSAEINPROGRESS)
        return false;
    if (!WaitFor(s, POLLOUT, until))
        return false;
    // A writable socket only shows that the attempt has ended; SO_ERROR tells whether it
    // succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error), &length) == 0 &&
           error == 0;
}

}  // namespace

// An element that is missing leaves its field empty; there is no failure to report.
DeviceDescription ParseDeviceDescription(const std::string &document)
{
    DeviceDescription description;
    description.friendlyName = Element(document, "friendlyName");
    description.modelName = Element(document, "modelName");
    description.presentationUrl = Element(document, "presentationURL");
    return description;
}

bool FetchDeviceDescription(const std::string &url, int timeoutMs, std::string *body,
                            std::string *problem)
{
    // Cleared first, so *body is empty after every failure; *problem is written only on failure.
    body->clear();
    std::string host, port, path;
    if (!SplitUrl(url, &host, &port, &path)) {
        *problem = "the description URL is no plain http URL with an IPv4 address or a name";
        return false;
    }
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        *problem = "sockets are not available";
        return false;
    }
    // Declared before socket_, so it is destroyed after it: the socket must be closed before
    // WSACleanup ends the use of Winsock. It also comes after the startup check, as a failed
    // WSAStartup needs no cleanup.
    struct Cleanup {
        ~Cleanup() { WSACleanup(); }
    } cleanup;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &addresses) != 0 || addresses == nullptr) {
        *problem = "the description's host does not resolve";
        return false;
    }
    Socket socket_;
    socket_.s_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The first address is the one tried. The result is kept in a variable so that the list can be
    // freed before either outcome is handled.
    const bool connected = socket_.s_ != INVALID_SOCKET && Connect(socket_.s_, addresses, until);
    freeaddrinfo(addresses);
    if (!connected) {
        *problem = "the description's host did not take the connection in time";
        return false;
    }
    const std::string request =
        "GET " + path + " HTTP/1.0\r\nHost: " + host + ":" + port + "\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    // A nonblocking send may take only part of the request, so the rest is sent in further rounds
    // under the same deadline.
    while (sent < request.size()) {
        if (!WaitFor(socket_.s_, POLLOUT, until)) {
            *problem = "the description's host did not take the request in time";
            return false;
        }
        const int n =
            send(socket_.s_, request.data() + sent, static_cast<int>(request.size() - sent), 0);
        if (n <= 0) {
            *problem = "the request for the description failed";
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        if (!WaitFor(socket_.s_, POLLIN, until)) {
            *problem = "the description did not come in time";
            return false;
        }
        const auto n = recv(socket_.s_, buffer, sizeof buffer, 0);
        // Woken with nothing to read: wait again, which still ends at the deadline.
        if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            continue;
        if (n <= 0)
            break;  // the end of the answer (HTTP/1.0 closes)
        answer.append(buffer, static_cast<size_t>(n));
        if (answer.size() > kAnswerLimit) {
            *problem = "the description is larger than 64 KiB";
            return false;
        }
    }
    const size_t headerEnd = answer.find("\r\n\r\n");
    if (answer.compare(0, 9, "HTTP/1.0 ") != 0 && answer.compare(0, 9, "HTTP/1.1 ") != 0) {
        *problem = "the description's host does not answer HTTP";
        return false;
    }
    // The version and its blank fill 9 characters, so the status starts at index 9, as in
    // "HTTP/1.1 200". This test must follow the one above, which proves that the answer is that
    // long; compare throws when its start lies past the end.
    if (answer.compare(9, 3, "200") != 0 || headerEnd == std::string::npos) {
        *problem = "the description's host refused the document";
        return false;
    }
    *body = answer.substr(headerEnd + 4);
    return true;
}
