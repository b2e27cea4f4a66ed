#include "byte_link.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>

namespace mfpsim {
namespace {

void MakeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

std::unique_ptr<ByteLink> ByteLink::Plain(int fd, int stopFd)
{
    MakeNonBlocking(fd);
    return std::unique_ptr<ByteLink>(new ByteLink(fd, stopFd, nullptr));
}

std::unique_ptr<ByteLink> ByteLink::AcceptTls(int fd, int stopFd, SSL_CTX *ctx,
                                              std::string *problem)
{
    MakeNonBlocking(fd);
    SSL *ssl = SSL_new(ctx);
    if (ssl == nullptr) {
        close(fd);
        *problem = "SSL_new failed";
        return nullptr;
    }
    SSL_set_fd(ssl, fd);
    // From here the link owns fd and ssl, so each return below releases them through it.
    std::unique_ptr<ByteLink> link(new ByteLink(fd, stopFd, ssl));
    for (;;) {
        // SSL_get_error also looks at this thread's error queue; an old entry left there would
        // make a plain "try again" look like a failure.
        ERR_clear_error();
        const int result = SSL_accept(ssl);
        if (result == 1)
            return link;
        const Status status = link->AfterTlsCall(result);
        if (status != Status::Ok) {
            char reason[256] = "the peer closed during the handshake";
            // An empty queue keeps the default text.
            const unsigned long code = ERR_peek_error();
            if (code != 0)
                ERR_error_string_n(code, reason, sizeof reason);
            *problem = status == Status::Stopped ? "stopped" : reason;
            ERR_clear_error();
            // No close_notify after a failed handshake: just drop the socket.
            SSL_free(link->ssl_);
            // Keeps the destructor from shutting down and freeing the SSL object again; it still
            // closes the socket.
            link->ssl_ = nullptr;
            return nullptr;
        }
    }
}

ByteLink::~ByteLink()
{
    if (ssl_ != nullptr) {
        SSL_shutdown(ssl_);  // one attempt: a close_notify if the socket takes it
        SSL_free(ssl_);
        ERR_clear_error();
    }
    // SSL_set_fd leaves the descriptor with the caller, so SSL_free has not closed it. It must
    // stay open until here because SSL_shutdown writes to it.
    close(fd_);
}

ByteLink::Status ByteLink::Wait(short events) const
{
    pollfd fds[2] = {{fd_, events, 0}, {stopFd_, POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Status::Failed;
        // Checked before the socket, so a stop wins when both are ready.
        if (fds[1].revents != 0)
            return Status::Stopped;
        // Errors and hang-ups show in the next read or write.
        return Status::Ok;
    }
}

bool ByteLink::Readable() const
{
    if (ssl_ != nullptr && SSL_pending(ssl_) > 0)
        return true;
    pollfd fd = {fd_, POLLIN, 0};
    int ready;
    do {
        ready = poll(&fd, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready == 1;
}

bool ByteLink::Pause(uint32_t ms) const
{
    pollfd stop = {stopFd_, POLLIN, 0};
    int ready;
    do {
        ready = poll(&stop, 1, static_cast<int>(ms));
    } while (ready < 0 && errno == EINTR);
    // poll gives 0 only when the time ran out; a stop signal or a poll error both give false.
    return ready == 0;
}

ByteLink::Status ByteLink::AfterTlsCall(int result)
{
    switch (SSL_get_error(ssl_, result)) {
    // The direction comes from OpenSSL, not from the caller: a TLS write may first have to read,
    // and a read may have to write.
    case SSL_ERROR_WANT_READ:
        return Wait(POLLIN);
    case SSL_ERROR_WANT_WRITE:
        return Wait(POLLOUT);
    case SSL_ERROR_ZERO_RETURN:
        return Status::Closed;
    case SSL_ERROR_SYSCALL:
        // The peer went away without a close_notify.
        return Status::Closed;
    default:
        return Status::Failed;
    }
}

ByteLink::Status ByteLink::ReadExact(uint8_t *out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (ssl_ != nullptr) {
            ERR_clear_error();
            // May give fewer bytes than asked: for a count of 30, after a first 12 the next call
            // asks for 18 at out + 12.
            const int got = SSL_read(ssl_, out + done, static_cast<int>(count - done));
            if (got > 0) {
                done += static_cast<size_t>(got);
                continue;
            }
            const Status status = AfterTlsCall(got);
            if (status != Status::Ok)
                return status;
            continue;
        }
        const ssize_t got = recv(fd_, out + done, count - done, 0);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0) {
            return Status::Closed;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const Status status = Wait(POLLIN);
            if (status != Status::Ok)
                return status;
        } else if (errno == ECONNRESET) {
            return Status::Closed;
        } else if (errno != EINTR) {
            // EINTR matches no branch, so the loop simply repeats the call.
            return Status::Failed;
        }
    }
    return Status::Ok;
}

ByteLink::Status ByteLink::WriteAll(const uint8_t *data, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (ssl_ != nullptr) {
            ERR_clear_error();
            // OpenSSL wants an unfinished write repeated with the same data and length; that holds
            // because done moves only after a success.
            const int sent = SSL_write(ssl_, data + done, static_cast<int>(count - done));
            if (sent > 0) {
                done += static_cast<size_t>(sent);
                continue;
            }
            const Status status = AfterTlsCall(sent);
            if (status != Status::Ok)
                return status;
            continue;
        }
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and by default end
        // the process; this way it comes back as EPIPE.
        const ssize_t sent = send(fd_, data + done, count - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Status status = Wait(POLLOUT);
            if (status != Status::Ok)
                return status;
        } else if (sent < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            return Status::Closed;
        } else if (sent < 0 && errno != EINTR) {
            return Status::Failed;
        }
    }
    return Status::Ok;
}

}  // namespace mfpsim
