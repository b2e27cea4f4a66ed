// tolvex discover's listener: TCP port 11003 on the first IPv4 address of the
// machine's own host name, where the discovery library sends its notices.
// Each connection's text is handed to a callback; then the listener answers
// "OK" and closes, which releases the library's sender.
#ifndef TOLVEX_CLI_DISCOVER_LISTENER_H
#define TOLVEX_CLI_DISCOVER_LISTENER_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

constexpr uint16_t kNoticePort = 11003;

class NoticeListener {
public:
    // Null with *problem (a sentence for the user) when the host name has no
    // IPv4 address or the port cannot be had.
    static std::unique_ptr<NoticeListener>
    Start(const std::function<void(const std::string &)> &onNotice, std::string *problem);
    ~NoticeListener();
    NoticeListener(const NoticeListener &) = delete;
    NoticeListener &operator=(const NoticeListener &) = delete;

    const std::string &address() const { return address_; }

private:
    NoticeListener() = default;
    void Serve();

    std::intptr_t socket_ = -1;
    std::string address_;
    std::function<void(const std::string &)> onNotice_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

#endif
