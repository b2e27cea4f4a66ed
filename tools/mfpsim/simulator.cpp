/*
 * Runs the simulated device as two threads, one for the plain port and one for the TLS port, each
 * taking a connection, wrapping it in a link and serving it to its end before accepting the next.
 * Start builds the identity, the stop eventfd and the listeners, and only then the threads, which
 * share one SimState. The destructor reverses this: signal, join, close. Calls that touch the
 * faults or the model take the state's mutex, because both threads may be using them; the
 * transcript and the connection counter synchronize themselves.
 */
#include "simulator.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "byte_link.h"
#include "loopback_listener.h"
#include "session.h"
#include "tls_identity.h"

namespace mfpsim {

// Owns the descriptors as plain ints and has no destructor of its own, so Start's failure paths
// and ~Simulator close them by hand.
struct Simulator::Impl {
    explicit Impl(Scenario scenario) : state(std::move(scenario)) {}

    SimState state;
    ListeningPair listeners;
    std::unique_ptr<TlsIdentity> identity;
    int stopFd = -1;  // an eventfd: readable once the simulator stops
    // Shared by both threads, hence atomic; connection numbers are unique across the two ports.
    std::atomic<uint64_t> connections{0};
    std::thread plainThread;
    std::thread tlsThread;

    // Accepts one connection at a time on listenFd and serves it, until stop.
    void Serve(int listenFd, bool tls);
    // Waits for the next connection; -1 once stopping.
    int AcceptNext(int listenFd) const;
    void Log(const std::string &message) const
    {
        // An empty std::function throws when called, so it is tested first. Start sets it before
        // the threads exist, which lets them read it without a lock.
        if (state.log)
            state.log(message);
    }
};

int Simulator::Impl::AcceptNext(int listenFd) const
{
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // The stop descriptor is looked at before accepting, so a connection already waiting in
        // the queue does not delay a stop.
        if (ready < 0 || fds[1].revents != 0)
            return -1;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // A reply goes out as header and payload in two writes: without
            // this, Nagle holds the payload until the host's delayed ACK.
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        // With these errors no connection was taken this time, for instance because the peer gave
        // up between poll and accept4, so it polls again. Any other error ends this port's thread,
        // just as a stop does.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != ECONNABORTED)
            return -1;
    }
}

void Simulator::Impl::Serve(int listenFd, bool tls)
{
    // OpenSSL writes to the socket with write(), which raises SIGPIPE when
    // the client has gone; blocked on this thread, the write fails with
    // EPIPE instead and the host process's signal handling stays untouched.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        const int fd = AcceptNext(listenFd);
        if (fd < 0)
            return;
        std::unique_ptr<ByteLink> link;
        if (tls) {
            std::string problem;
            link = ByteLink::AcceptTls(fd, stopFd, identity->context(), &problem);
            if (!link) {
                Log("TLS handshake failed: " + problem);
                // A failed handshake takes no connection number and leaves the port ready for the
                // next client.
                continue;
            }
        } else {
            link = ByteLink::Plain(fd, stopFd);
        }
        ConnectionInfo connection;
        // Incrementing first gives the first connection number 1.
        connection.number = ++connections;
        connection.tls = tls;
        ServeConnection(*link, connection, state);
    }
}

std::unique_ptr<Simulator> Simulator::Start(Scenario scenario, const SimulatorOptions &options,
                                            std::string *problem)
{
    auto impl = std::make_unique<Impl>(std::move(scenario));
    impl->state.log = options.log;
    impl->state.transcript.SetByteLimit(options.transcriptLimit);
    if (options.certFile.empty() != options.keyFile.empty()) {
        *problem = "give both the certificate and the key file, or neither";
        return nullptr;
    }
    // Made before any descriptor is opened, so a failure up to here has nothing to close.
    impl->identity = options.certFile.empty()
                         ? TlsIdentity::SelfSigned(problem)
                         : TlsIdentity::FromFiles(options.certFile, options.keyFile, problem);
    if (!impl->identity)
        return nullptr;
    impl->stopFd = eventfd(0, EFD_CLOEXEC);
    if (impl->stopFd < 0) {
        *problem = "eventfd failed";
        return nullptr;
    }
    if (!OpenListeners(options.address, &impl->listeners, problem)) {
        close(impl->stopFd);
        return nullptr;
    }
    // The threads keep a plain pointer to the Impl. Moving the unique_ptr into the Simulator below
    // leaves the Impl where it is, so the pointer holds until the destructor has joined them.
    Impl *raw = impl.get();
    impl->plainThread = std::thread([raw] { raw->Serve(raw->listeners.plainFd, false); });
    impl->tlsThread = std::thread([raw] { raw->Serve(raw->listeners.tlsFd, true); });
    return std::unique_ptr<Simulator>(new Simulator(std::move(impl)));
}

Simulator::Simulator(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Simulator::~Simulator()
{
    const uint64_t one = 1;
    // Never read, so it stays readable and wakes every wait at once.
    while (write(impl_->stopFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
    // Both threads must have ended before the closes below: they still poll these descriptors, and
    // a closed number could be reused for something else.
    impl_->plainThread.join();
    impl_->tlsThread.join();
    close(impl_->listeners.plainFd);
    close(impl_->listeners.tlsFd);
    close(impl_->stopFd);
}

const std::string &Simulator::address() const
{
    return impl_->listeners.address;
}

std::string Simulator::plainPortName() const
{
    return address() + ":" + std::to_string(kPlainPort);
}

std::string Simulator::tlsPortName() const
{
    return address() + ":" + std::to_string(kTlsPort);
}

const std::string &Simulator::keyFingerprint() const
{
    return impl_->identity->keyFingerprint();
}

const std::string &Simulator::certificatePem() const
{
    return impl_->identity->certificatePem();
}

void Simulator::AddFault(const Fault &fault)
{
    std::lock_guard<std::mutex> lock(impl_->state.mutex);
    impl_->state.faults.push_back(fault);
}

void Simulator::ClearFaults()
{
    std::lock_guard<std::mutex> lock(impl_->state.mutex);
    impl_->state.faults.clear();
}

std::vector<int32_t> Simulator::ErrorStack() const
{
    // The lock is held until the result has been copied, so the caller gets a snapshot that later
    // exchanges don't alter.
    std::lock_guard<std::mutex> lock(impl_->state.mutex);
    return impl_->state.model.errorStack();
}

void Simulator::WithModel(const std::function<void(DeviceModel &)> &change)
{
    std::lock_guard<std::mutex> lock(impl_->state.mutex);
    // The mutex is not recursive: change must use the model it is handed and not call AddFault,
    // ClearFaults, ErrorStack or WithModel, which would deadlock. Exchanges that need the model
    // wait until it returns.
    change(impl_->state.model);
}

Transcript &Simulator::transcript()
{
    return impl_->state.transcript;
}

uint64_t Simulator::connectionsAccepted() const
{
    return impl_->connections.load();
}

}  // namespace mfpsim
