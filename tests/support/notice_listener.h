// A presence notice listener for tests: a real TCP listener on 127.0.0.1 that
// records every connection's text and then answers, closes, or holds the
// connection without a word, as the test asks.
#ifndef QUARTO_TEST_NOTICE_LISTENER_H
#define QUARTO_TEST_NOTICE_LISTENER_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NoticeListener {
public:
    enum class Release { Answer, Close, Silent };

    // Listens on port (0: a free one) until destroyed. Ok() tells whether the
    // port could be taken.
    explicit NoticeListener(uint16_t port = 0, Release release = Release::Answer);
    ~NoticeListener();
    NoticeListener(const NoticeListener &) = delete;
    NoticeListener &operator=(const NoticeListener &) = delete;

    bool Ok() const { return listening_; }
    uint16_t Port() const { return port_; }

    // Waits up to timeout until count notices have come; all that came.
    std::vector<std::string> WaitFor(size_t count,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::vector<std::string> Notices();

private:
    void Serve();

    std::intptr_t socket_ = -1;
    uint16_t port_ = 0;
    bool listening_ = false;
    Release release_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable arrived_;
    std::vector<std::string> notices_;
    std::vector<std::intptr_t> held_;
    std::thread thread_;
};

#endif
