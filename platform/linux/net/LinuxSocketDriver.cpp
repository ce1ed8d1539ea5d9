/*
 * Opens TCP or TLS client connections and wraps each in a stream that one thread can read while
 * another sends or shuts it down. Connect gets a descriptor from ConnectTcp, sets keep-alive, runs
 * the TLS handshake if asked, and passes the non-blocking descriptor to a LinuxSocketStream, which
 * owns it from then on. A reader alternates WaitReadable and ReadSome, since ReadSome answers
 * Again instead of waiting. The stream's threads share an atomic shut flag and a mutex that covers
 * single reads and writes, not the waits between them.
 */
#include "platform/linux/net/LinuxSocketDriver.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace Tavo {

namespace {

// How long a send waits a turn while the peer's window is full.
constexpr int kSendWaitMs = 5000;

// Reads the flags first and changes only O_NONBLOCK, so the other status flags stay as they were;
// false when either call fails.
bool SetNonBlocking(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// A connected socket (and its TLS session): the reader waits on the socket and a wake-up pipe, so
// that Shutdown from another thread ends a wait at once. The descriptors close with the stream,
// once nobody holds it, never under a waiting reader.
class LinuxSocketStream : public ISocketStream {
public:
    LinuxSocketStream(int fd, SSL_CTX* context, SSL* tls) : mSocket(fd), mTlsContext(context), mTls(tls)
    {
        // A non-blocking pipe keeps the wake-up write from stalling Shutdown. Without a pipe both
        // ends stay -1 and WaitReadable polls the socket alone, which the shutdown of the socket
        // still wakes.
        if (::pipe2(mPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            mPipe[0] = mPipe[1] = -1;
    }

    ~LinuxSocketStream() override
    {
        // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it and the
        // loop below closes it exactly once.
        if (mTls)
            SSL_free(mTls);
        if (mTlsContext)
            SSL_CTX_free(mTlsContext);
        for (int fd : {mSocket, mPipe[0], mPipe[1]})
            if (fd >= 0)
                ::close(fd);
    }

    Wait WaitReadable(int milliseconds) override
    {
        if (mShut)
            return Wait::Woken;
        {
            // Bytes TLS has decrypted already are not seen by the socket.
            std::lock_guard<std::mutex> lock(mTlsMutex);
            if (mTls && SSL_pending(mTls) > 0)
                return Wait::Readable;
        }
        pollfd waits[2] = {{mSocket, POLLIN, 0}, {mPipe[0], POLLIN, 0}};
        const int ready = ::poll(waits, mPipe[0] >= 0 ? 2 : 1, milliseconds);
        // Shutting the socket down makes it readable as well, so the flag is looked at before the
        // poll results; otherwise a local Shutdown would come back as Readable.
        if (mShut)
            return Wait::Woken;
        // A signal that interrupts the wait counts as a time-out, even when little of the time has
        // passed.
        if (ready < 0)
            return errno == EINTR ? Wait::TimedOut : Wait::Failed;
        if (ready == 0)
            return Wait::TimedOut;
        // Readable wins over an error reported in the same poll, so bytes that arrived before the
        // error are still read; the read that follows them meets the error.
        if (waits[0].revents & POLLIN)
            return Wait::Readable;
        if (waits[0].revents & (POLLERR | POLLNVAL))
            return Wait::Failed;
        // A hang-up with nothing left to read is read as the peer's end.
        if (waits[0].revents & POLLHUP)
            return Wait::Readable;
        return Wait::Woken;
    }

    Read ReadSome(void* buffer, std::size_t size, std::size_t& count, std::string& error) override
    {
        count = 0;
        if (mShut)
            return Read::Closed;
        std::lock_guard<std::mutex> lock(mTlsMutex);
        // SSL_read takes an int length, so a larger buffer is filled over several calls.
        const int limit = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
        const long got = mTls ? SSL_read(mTls, buffer, limit) : ::recv(mSocket, buffer, size, 0);
        if (got > 0) {
            count = static_cast<std::size_t>(got);
            return Read::Data;
        }
        // Again means TLS needs more socket traffic before it can hand out plain bytes.
        // SSL_ERROR_ZERO_RETURN is the peer's orderly TLS close; a connection that ends without
        // one, seen as a system-call error with a result of 0, counts as Closed too.
        if (mTls) {
            const int reason = SSL_get_error(mTls, static_cast<int>(got));
            if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE)
                return Read::Again;
            if (reason == SSL_ERROR_ZERO_RETURN)
                return Read::Closed;
            if (reason == SSL_ERROR_SYSCALL && got == 0)
                return Read::Closed;
            error = "TLS read failed";
            return Read::Failed;
        }
        if (got == 0)
            return Read::Closed;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return Read::Again;
        error = std::strerror(errno);
        return Read::Failed;
    }

    std::size_t Send(const void* bytes, std::size_t size) override
    {
        const auto* data = static_cast<const char*>(bytes);
        std::size_t sent = 0;
        // Stops early on Shutdown, on an error or when the socket stays full for a whole wait, so
        // the caller must compare the result with size. If 6000 of 10000 bytes go out and the peer
        // then takes nothing for 5000 ms, the result is 6000. Each wait starts afresh, so a slow
        // but moving peer can hold the call longer than that.
        while (sent < size && !mShut) {
            long count = 0;
            int tlsReason = SSL_ERROR_NONE;
            {
                // Held for one write only: keeping it through the poll below would lock the reader
                // out while the peer's window is full.
                std::lock_guard<std::mutex> lock(mTlsMutex);
                if (mTls) {
                    count = SSL_write(mTls, data + sent, static_cast<int>(std::min<std::size_t>(size - sent, INT_MAX)));
                    if (count <= 0)
                        tlsReason = SSL_get_error(mTls, static_cast<int>(count));
                } else {
                    count = ::send(mSocket, data + sent, size - sent, MSG_NOSIGNAL);
                }
            }
            if (count > 0) {
                sent += static_cast<std::size_t>(count);
                continue;
            }
            const bool full = mTls ? (tlsReason == SSL_ERROR_WANT_WRITE || tlsReason == SSL_ERROR_WANT_READ)
                                   : (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
            if (!full)
                break;
            // A TLS write may first need bytes from the peer; waiting for POLLOUT would then
            // return at once and spin.
            pollfd wait{mSocket, static_cast<short>(tlsReason == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
            if (::poll(&wait, 1, kSendWaitMs) <= 0)
                break;
        }
        return sent;
    }

    void Shutdown() override
    {
        // Only the first call acts. The flag is set before the socket and the pipe wake the
        // reader, so the reader finds it set.
        if (mShut.exchange(true))
            return;
        ::shutdown(mSocket, SHUT_RDWR);
        if (mPipe[1] >= 0) {
            const char wake = 'x';
            [[maybe_unused]] const ssize_t written = ::write(mPipe[1], &wake, 1);
        }
    }

private:
    const int mSocket;
    SSL_CTX* const mTlsContext;
    SSL* const mTls;
    int mPipe[2] = {-1, -1};
    std::atomic<bool> mShut{false};
    // One TLS session is not used by two threads at once (the reader and a sender).
    std::mutex mTlsMutex;
};

// A connected descriptor, or -1 with the error.
int ConnectTcp(const SocketStreamOptions& options, int timeoutMs, SocketStreamError& error)
{
    // The zeroed family admits both IPv4 and IPv6 addresses.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(options.host.c_str(), options.port.c_str(), &hints, &found) != 0 || !found) {
        error = {SocketStreamError::Unresolved, "Could not resolve host: " + options.host};
        return -1;
    }
    // The answer if no address connects. A time-out on one of them replaces it, and success clears
    // it at the end.
    error = {SocketStreamError::Refused, "Failed to connect to " + options.host + " port " + options.port};
    int socket = -1;
    for (addrinfo* address = found; address && socket < 0; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        SetNonBlocking(fd, true);
        int connected = ::connect(fd, address->ai_addr, address->ai_addrlen);
        // A non-blocking connect goes on in the background. The socket turns writable on success
        // and on failure alike, so SO_ERROR tells which it was. The limit applies to each address
        // in turn: with 10000 ms, two silent addresses take about 20 seconds.
        if (connected != 0 && errno == EINPROGRESS) {
            pollfd wait{fd, POLLOUT, 0};
            const int ready = ::poll(&wait, 1, timeoutMs);
            int socketError = 0;
            socklen_t length = sizeof socketError;
            if (ready == 0) {
                error = {SocketStreamError::TimedOut,
                         "Connection timed out after " + std::to_string(timeoutMs) + " milliseconds"};
            } else if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length) == 0 &&
                       socketError == 0) {
                connected = 0;
            }
        }
        if (connected == 0)
            socket = fd;
        else
            ::close(fd);
    }
    ::freeaddrinfo(found);
    if (socket >= 0)
        error = {};
    return socket;
}

}  // namespace

std::shared_ptr<ISocketStream> LinuxSocketDriver::Connect(const SocketStreamOptions& options, SocketStreamError& error)
{
    // A setting of 0 becomes 1000 ms and one of 5000 becomes 600000 ms, which keeps the product
    // well within an int.
    const int timeoutMs = std::clamp(options.connectTimeoutSeconds, 1, 600) * 1000;
    const int socket = ConnectTcp(options, timeoutMs, error);
    if (socket < 0)
        return nullptr;
    // The one setting serves as both the idle time before the first probe and the gap between
    // probes: 30 means a probe after 30 quiet seconds, then every 30 while unanswered.
    if (options.keepAliveSeconds > 0) {
        const int on = 1;
        const int interval = std::min(options.keepAliveSeconds, 86400);
        ::setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
        ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPIDLE, &interval, sizeof interval);
        ::setsockopt(socket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    }
    if (!options.tls)
        return std::make_shared<LinuxSocketStream>(socket, nullptr, nullptr);
    // TLS: the handshake blocks (within the connect limit); the peer's chain and name are checked.
    SetNonBlocking(socket, false);
    timeval limit{timeoutMs / 1000, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL* tls = nullptr;
    if (context) {
        SSL_CTX_set_default_verify_paths(context);
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
        tls = SSL_new(context);
    }
    // The order matters: the server name to send and the host name to check must be set before
    // SSL_connect. Without SSL_set1_host a valid certificate for some other host would pass. A
    // failure of any of these steps ends in the same Unverified error.
    if (!tls || SSL_set_fd(tls, socket) != 1 || SSL_set_tlsext_host_name(tls, options.host.c_str()) != 1 ||
        SSL_set1_host(tls, options.host.c_str()) != 1 || SSL_connect(tls) != 1) {
        // No stream owns the session, the context or the descriptor yet, so all three are released
        // here.
        if (tls)
            SSL_free(tls);
        if (context)
            SSL_CTX_free(context);
        ::close(socket);
        error = {SocketStreamError::Unverified,
                 "TLS handshake with " + options.host + " failed: the peer could not be verified"};
        return nullptr;
    }
    // The stream's reads and sends count on a socket that never blocks, since they hold the TLS
    // mutex during the call; the time-outs set above have no effect from here on.
    SetNonBlocking(socket, true);
    return std::make_shared<LinuxSocketStream>(socket, context, tls);
}

}  // namespace Tavo
