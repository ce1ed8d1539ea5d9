#include "sdk/torvin/core/TorvinCppSocketClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kSocketTitle = "SocketClient";
constexpr int kWaitSeconds = 5;
constexpr std::size_t kReadSize = 8192;

bool SetNonBlocking(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

} // namespace

TorvinCppSocketClientImpl::TorvinCppSocketClientImpl(TorvinCppSocketRequest request) : mRequest(std::move(request)) {}

TorvinCppSocketClientImpl::~TorvinCppSocketClientImpl()
{
    close();
    for (int& end : mPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

bool TorvinCppSocketClientImpl::splitAddress(const std::string& url, bool tls, std::string& host, std::string& port)
{
    std::string rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    if (!rest.empty() && rest[0] == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos)
            return false;
        host = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        port = rest.size() > 1 && rest[0] == ':' ? rest.substr(1) : std::string();
    } else {
        const std::size_t colon = rest.rfind(':');
        host = rest.substr(0, colon);
        port = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    if (port.empty())
        port = tls ? "443" : "80";
    return !host.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
}

bool TorvinCppSocketClientImpl::setup()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (::pipe(mPipe) != 0) {
        TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Error creating self-pipe");
        mPipe[0] = mPipe[1] = -1;
    } else {
        SetNonBlocking(mPipe[0], true);
        SetNonBlocking(mPipe[1], true);
    }
    std::weak_ptr<TorvinCppNetworkClientImpl> weak = weak_from_this();
    TorvinCppThreadPool::getInstance().execute(
        [weak] {
            if (std::shared_ptr<TorvinCppNetworkClientImpl> self = weak.lock())
                static_cast<TorvinCppSocketClientImpl*>(self.get())->loopWorkThread();
        },
        "TorvinCppSocketClientImpl::loopWorkThread");
    return true;
}

int TorvinCppSocketClientImpl::connectSocket(std::string& reason)
{
    std::string host;
    std::string port;
    if (!splitAddress(mRequest.url, mRequest.useTls, host, port)) {
        reason = "Malformed socket address " + mRequest.url;
        return TorvinCppError::UnsupportedConnection;
    }
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        reason = "Could not resolve host: " + host;
        return TorvinCppError::Connection;
    }
    const int timeoutMs = static_cast<int>(std::min<int64_t>(std::max<int64_t>(mRequest.connectTimeout, 1), 600) * 1000);
    int result = TorvinCppError::Connection;
    reason = "Failed to connect to " + host + " port " + port;
    for (addrinfo* address = found; address && mSocket < 0; address = address->ai_next) {
        const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0)
            continue;
        SetNonBlocking(fd, true);
        int connected = ::connect(fd, address->ai_addr, address->ai_addrlen);
        if (connected != 0 && errno == EINPROGRESS) {
            pollfd wait {fd, POLLOUT, 0};
            const int ready = ::poll(&wait, 1, timeoutMs);
            int socketError = 0;
            socklen_t length = sizeof socketError;
            if (ready == 0) {
                result = TorvinCppError::Timeout;
                reason = "Connection timed out after " + std::to_string(timeoutMs) + " milliseconds";
            } else if (ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &length) == 0 && socketError == 0) {
                connected = 0;
            }
        }
        if (connected == 0) {
            mSocket = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    if (mSocket < 0)
        return result;
    if (mRequest.keepAliveInterval > 0) {
        const int on = 1;
        const int interval = static_cast<int>(std::min<int64_t>(mRequest.keepAliveInterval, 86400));
        if (::setsockopt(mSocket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
            TorvinWrite(kTorvinLogWarn, kSocketTitle, "Keep-alive probes not supported by OS.");
        ::setsockopt(mSocket, IPPROTO_TCP, TCP_KEEPIDLE, &interval, sizeof interval);
        ::setsockopt(mSocket, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    }
    if (!mRequest.useTls)
        return 0;
    // TLS: the handshake blocks (within the connect limit); the peer's chain and name are checked.
    SetNonBlocking(mSocket, false);
    timeval limit {timeoutMs / 1000, 0};
    ::setsockopt(mSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(mSocket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    mTlsContext = SSL_CTX_new(TLS_client_method());
    if (mTlsContext) {
        SSL_CTX_set_default_verify_paths(mTlsContext);
        SSL_CTX_set_verify(mTlsContext, SSL_VERIFY_PEER, nullptr);
        mTls = SSL_new(mTlsContext);
    }
    if (!mTls || SSL_set_fd(mTls, mSocket) != 1 || SSL_set_tlsext_host_name(mTls, host.c_str()) != 1 ||
        SSL_set1_host(mTls, host.c_str()) != 1 || SSL_connect(mTls) != 1) {
        reason = "TLS handshake with " + host + " failed: the peer could not be verified";
        return TorvinCppError::UnsupportedConnection;
    }
    SetNonBlocking(mSocket, true);
    return 0;
}

void TorvinCppSocketClientImpl::loopWorkThread()
{
    std::shared_ptr<TorvinCppNetworkClientImpl> keep = shared_from_this();
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Work thread for connection " + mRequest.url + " started");
    {
        std::unique_lock<std::recursive_mutex> lock(mMutex);
        if (mState == Disconnected) {
            TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connection " + mRequest.url + " found to be closed. Dropping work thread.");
            return;
        }
        mRunning = true;
        mState = Connecting;
        TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connecting to " + mRequest.url);
        std::string reason;
        if (const int code = connectSocket(reason)) {
            onError(code, reason);
            return;
        }
        if (mState != Connecting)  // closed while connecting
            return;
        mState = Connected;
        TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connected to " + mRequest.url);
        if (mRequest.connectedCallback)
            mRequest.connectedCallback(*this);
    }
    char buffer[kReadSize];
    while (mRunning) {
        bool pending = false;
        {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            pending = mTls && SSL_pending(mTls) > 0;
        }
        if (!pending) {
            fd_set readable;
            fd_set failed;
            FD_ZERO(&readable);
            FD_ZERO(&failed);
            int socket = mSocket;
            if (socket < 0)
                break;
            FD_SET(socket, &readable);
            FD_SET(socket, &failed);
            if (mPipe[0] >= 0)
                FD_SET(mPipe[0], &readable);
            timeval limit {kWaitSeconds, 0};
            const int ready = ::select(std::max(socket, mPipe[0]) + 1, &readable, nullptr, &failed, &limit);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || FD_ISSET(socket, &failed)) {
                onError(TorvinCppError::Connection, "Socket Exception");
                break;
            }
            if (ready == 0 || !FD_ISSET(socket, &readable))
                continue;
        }
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mRunning || mSocket < 0)
            break;
        const long count = mTls ? SSL_read(mTls, buffer, sizeof buffer) : ::recv(mSocket, buffer, sizeof buffer, 0);
        if (count > 0) {
            TorvinWrite(kTorvinLogVerbose, kSocketTitle, std::to_string(count) + " bytes received on connection " + mRequest.url);
            mReceiveBuffer.append(buffer, static_cast<std::size_t>(count));
            if (mRequest.dataCallback) {
                const TorvinCppData view{reinterpret_cast<const uint8_t*>(mReceiveBuffer.data()), mReceiveBuffer.size()};
                const std::size_t consumed = std::min(mRequest.dataCallback(*this, view), mReceiveBuffer.size());
                if (consumed > 0)
                    mReceiveBuffer.erase(0, consumed);
            }
            continue;
        }
        const bool again = mTls ? (SSL_get_error(mTls, static_cast<int>(count)) == SSL_ERROR_WANT_READ)
                                : (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
        if (again)
            continue;
        // The peer closed the stream, or it broke: the connection ends with a disconnect.
        if (count < 0)
            onError(TorvinCppError::Connection, std::strerror(errno));
        else
            closeLocked(true);
        break;
    }
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Work thread for connection " + mRequest.url + " stopped");
}

void TorvinCppSocketClientImpl::onError(int code, const std::string& reason)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mRunning)
        return;
    TorvinWrite(kTorvinLogError, kSocketTitle,
                mRequest.url + " encountered error [Torvin " + std::to_string(code) + "] " + reason);
    if (mRequest.errorCallback)
        mRequest.errorCallback(*this, TorvinCppError(code, reason));
    closeLocked(true);
}

std::size_t TorvinCppSocketClientImpl::sendData(const TorvinCppData& data)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Sending " + std::to_string(data.size) + " bytes to connection " + mRequest.url);
    if (mSocket < 0 || mState != Connected) {
        if (mRequest.errorCallback)
            mRequest.errorCallback(*this, TorvinCppError(TorvinCppError::Cancelled, "Socket disconnected"));
        return 0;
    }
    std::size_t sent = 0;
    while (sent < data.size) {
        const long count = mTls ? SSL_write(mTls, data.bytes + sent, static_cast<int>(std::min<std::size_t>(data.size - sent, INT32_MAX)))
                                : ::send(mSocket, data.bytes + sent, data.size - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (!mTls && count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd wait {mSocket, POLLOUT, 0};
            if (::poll(&wait, 1, kWaitSeconds * 1000) > 0)
                continue;
        }
        if (mRequest.errorCallback)
            mRequest.errorCallback(*this, TorvinCppError(TorvinCppError::Connection, "Send failure"));
        break;
    }
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, std::to_string(sent) + " bytes sent on connection " + mRequest.url);
    return sent;
}

void TorvinCppSocketClientImpl::close()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    closeLocked(true);
}

void TorvinCppSocketClientImpl::closeLocked(bool reportDisconnect)
{
    const State was = mState;
    if (was == Disconnected)
        return;
    if (was == Connected) {
        mState = Disconnecting;
        TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Disconnecting connection " + mRequest.url);
    }
    mRunning = false;
    if (mPipe[1] >= 0) {
        const char wake = 'x';
        [[maybe_unused]] const ssize_t written = ::write(mPipe[1], &wake, 1);
    }
    if (mTls) {
        SSL_free(mTls);
        mTls = nullptr;
    }
    if (mTlsContext) {
        SSL_CTX_free(mTlsContext);
        mTlsContext = nullptr;
    }
    if (mSocket >= 0) {
        ::shutdown(mSocket, SHUT_RDWR);
        ::close(mSocket);
        mSocket = -1;
    }
    mState = Disconnected;
    if (reportDisconnect && was == Connected && mRequest.disconnectedCallback)
        mRequest.disconnectedCallback(*this);
}

} // namespace QZ::Torvin::Base
