// The description an arrival names: its fields read from the document, and
// the document fetched from a loopback server of the test's own that answers
// well, refuses, stays silent, floods or hangs up.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "discover/discover_description.h"

namespace {

// The embedded device repeats friendlyName and presentationURL with other values, so the expected
// results show that the first occurrence in the text wins. Entities are decoded in the value:
// "&lt;2&gt;" comes back as "<2>".
TEST(DeviceDescription, TheFirstDevicesFieldsWithEntitiesDecoded)
{
    const std::string document =
        "<?xml version=\"1.0\"?><root><device><friendlyName>Desk &amp; Co &lt;2&gt;</friendlyName>"
        "<modelName>Quarto 4250</modelName><presentationURL>tcp://127.5.5.5:59158/"
        "</presentationURL><deviceList><device><friendlyName>Embedded</friendlyName>"
        "<presentationURL>tcp://192.0.2.9/</presentationURL></device></deviceList></device></root>";
    const DeviceDescription description = ParseDeviceDescription(document);
    EXPECT_EQ(description.friendlyName, "Desk & Co <2>");
    EXPECT_EQ(description.modelName, "Quarto 4250");
    EXPECT_EQ(description.presentationUrl, "tcp://127.5.5.5:59158/");
}

TEST(DeviceDescription, MissingUnclosedAndLongFields)
{
    // The element is opened but never closed, so its text "cut" must not come back as a name.
    // Fields that are absent altogether are empty as well.
    const DeviceDescription none = ParseDeviceDescription("<root><friendlyName>cut");
    EXPECT_EQ(none.friendlyName, "");
    EXPECT_EQ(none.modelName, "");
    EXPECT_EQ(none.presentationUrl, "");
    const DeviceDescription longName =
        ParseDeviceDescription("<friendlyName>" + std::string(5000, 'n') + "</friendlyName>");
    // A value of 5000 characters is cut to its first 1024 rather than dropped.
    EXPECT_EQ(longName.friendlyName, std::string(1024, 'n'));
    EXPECT_EQ(ParseDeviceDescription("").friendlyName, "");
}

// A server on 127.0.0.1 that takes one connection and runs serve on it.
class OneShotServer {
public:
    // The zeroed sin_port makes the kernel pick a free port, and getsockname reads it back for
    // url(). The socket listens before the thread starts, so a client may connect as soon as the
    // constructor returns: the connection waits in the queue until accept takes it.
    explicit OneShotServer(std::function<void(int)> serve)
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        listen(listener_, 1);
        thread_ = std::thread([this, serve] {
            // Fails once the destructor shuts the listener down, which lets the thread end when no
            // client ever came.
            const int peer = accept(listener_, nullptr, nullptr);
            if (peer < 0)
                return;
            char request[2048];
            const ssize_t got = recv(peer, request, sizeof request, 0);
            // Stored before serve runs, so a client that has read an answer finds its request
            // here. A failed or empty read leaves an empty string.
            request_.assign(request, got > 0 ? static_cast<size_t>(got) : 0);
            serve(peer);
            // Closing ends the answer: the replies in these tests carry no Content-Length, so the
            // client knows the body is complete only by the end of the connection.
            close(peer);
        });
    }
    // The order matters: shutdown wakes a blocked accept, join waits until serve has returned, and
    // only then is the descriptor closed, so the thread never works on a closed or reused number.
    ~OneShotServer()
    {
        shutdown(listener_, SHUT_RDWR);
        thread_.join();
        close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/d.xml"; }
    const std::string &request() const { return request_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string request_;
};

void Send(int peer, const std::string &text)
{
    // A client may hang up early, as in the Floods case; without MSG_NOSIGNAL the SIGPIPE would
    // end the whole test program.
    send(peer, text.data(), text.size(), MSG_NOSIGNAL);
}

TEST(FetchDeviceDescription, ReadsTheBodyOfAnOkAnswer)
{
    std::string body, problem;
    {
        OneShotServer server([](int peer) {
            Send(peer, "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n<root>x</root>");
        });
        EXPECT_TRUE(FetchDeviceDescription(server.url(), 2000, &body, &problem)) << problem;
        // 31 characters are the request line with its line end (21) and "Host: 127." (10), which
        // stops short of the port that changes with each run.
        EXPECT_EQ(server.request().substr(0, 31), "GET /d.xml HTTP/1.0\r\nHost: 127.");
    }
    EXPECT_EQ(body, "<root>x</root>");
}

struct FaultCase {
    const char *name;
    std::function<void(int)> serve;
    const char *problem;
};

TEST(FetchDeviceDescription, AMisbehavingHostFailsWithinTheBound)
{
    const FaultCase cases[] = {
        {"NotFound", [](int peer) { Send(peer, "HTTP/1.1 404 Not Found\r\n\r\n"); },
         "refused the document"},
        {"NoHttp", [](int peer) { Send(peer, "SSH-2.0-x\r\n"); }, "does not answer HTTP"},
        {"HangsUp", [](int) {}, "does not answer HTTP"},
        {"Silent", [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); },
         "did not come in time"},
        {"Floods",
         [](int peer) {
             Send(peer, "HTTP/1.1 200 OK\r\n\r\n");
             // 8 blocks of 16 KiB make 128 KiB, twice the limit named in the expected message.
             const std::string block(16384, 'x');
             for (int i = 0; i < 8; ++i)
                 Send(peer, block);
         },
         "larger than 64 KiB"},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        OneShotServer server(c.serve);
        // Starts non-empty so that the last check proves a failed fetch clears the body.
        std::string body = "old", problem;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchDeviceDescription(server.url(), 500, &body, &problem));
        // The fetch has 500 ms, and 1200 ms leaves it slack while staying below the 1500 ms of the
        // Silent host, so a fetch that waited for that host to hang up would fail here. The
        // server's destructor, which does wait for it, runs after this measurement.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1200));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(body, "");
    }
}

TEST(FetchDeviceDescription, OnlyPlainHttpUrlsAreFetched)
{
    // No server is started: each URL has to be refused for its form, be it the scheme, a bracketed
    // IPv6 host, an empty host, a port that is no number or a space in the path. The message
    // checked below tells this from a failed connection.
    for (const char *url : {"https://127.0.0.1/d.xml", "http://[::1]:80/d.xml", "http://:80/",
                            "http://127.0.0.1:80x/", "http://127.0.0.1/a b", "ftp://x/"}) {
        SCOPED_TRACE(url);
        std::string body, problem;
        EXPECT_FALSE(FetchDeviceDescription(url, 500, &body, &problem));
        EXPECT_NE(problem.find("no plain http URL"), std::string::npos) << problem;
    }
}

}  // namespace
