#include "sdk/torvin/core/TorvinCppSocketClient.h"

#include <algorithm>

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin::Base {

namespace {

constexpr const char* kSocketTitle = "SocketClient";
constexpr int kWaitSeconds = 5;
constexpr std::size_t kReadSize = 8192;

int CodeOf(const Tavo::SocketStreamError& error)
{
    switch (error.kind) {
    case Tavo::SocketStreamError::TimedOut:
        return TorvinCppError::Timeout;
    case Tavo::SocketStreamError::Unverified:
        return TorvinCppError::UnsupportedConnection;
    case Tavo::SocketStreamError::None:
    case Tavo::SocketStreamError::Unresolved:
    case Tavo::SocketStreamError::Refused:
        break;
    }
    return TorvinCppError::Connection;
}

} // namespace

TorvinCppSocketClientImpl::TorvinCppSocketClientImpl(TorvinCppSocketRequest request, Tavo::ISocketDriver* driver)
    : mRequest(std::move(request)), mDriver(driver)
{
}

TorvinCppSocketClientImpl::~TorvinCppSocketClientImpl() { close(); }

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
    std::weak_ptr<TorvinCppNetworkClientImpl> weak = weak_from_this();
    TorvinCppThreadPool::getInstance().execute(
        [weak] {
            if (std::shared_ptr<TorvinCppNetworkClientImpl> self = weak.lock())
                static_cast<TorvinCppSocketClientImpl*>(self.get())->loopWorkThread();
        },
        "TorvinCppSocketClientImpl::loopWorkThread");
    return true;
}

std::shared_ptr<Tavo::ISocketStream> TorvinCppSocketClientImpl::connectStream(int& code, std::string& reason)
{
    Tavo::SocketStreamOptions options;
    if (!splitAddress(mRequest.url, mRequest.useTls, options.host, options.port)) {
        code = TorvinCppError::UnsupportedConnection;
        reason = "Malformed socket address " + mRequest.url;
        return nullptr;
    }
    if (!mDriver) {
        code = TorvinCppError::UnsupportedConnection;
        reason = "No socket driver was given";
        return nullptr;
    }
    options.connectTimeoutSeconds = static_cast<int>(std::clamp<int64_t>(mRequest.connectTimeout, 1, 600));
    options.keepAliveSeconds = static_cast<int>(std::clamp<int64_t>(mRequest.keepAliveInterval, 0, 86400));
    options.tls = mRequest.useTls;
    Tavo::SocketStreamError error;
    std::shared_ptr<Tavo::ISocketStream> stream = mDriver->Connect(options, error);
    if (!stream) {
        code = CodeOf(error);
        reason = error.reason;
    }
    return stream;
}

void TorvinCppSocketClientImpl::loopWorkThread()
{
    std::shared_ptr<TorvinCppNetworkClientImpl> keep = shared_from_this();
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Work thread for connection " + mRequest.url + " started");
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mState == Disconnected) {
            TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connection " + mRequest.url + " found to be closed. Dropping work thread.");
            return;
        }
        mRunning = true;
        mState = Connecting;
    }
    // Connecting blocks (up to the request's limit) without the lock: close() meanwhile ends the
    // connection, and the stream then opened is shut at once.
    TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connecting to " + mRequest.url);
    int code = 0;
    std::string reason;
    std::shared_ptr<Tavo::ISocketStream> stream = connectStream(code, reason);
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!stream) {
            onError(code, reason);
            return;
        }
        if (mState != Connecting) {  // closed while connecting
            stream->Shutdown();
            return;
        }
        mStream = stream;
        mState = Connected;
        TorvinWrite(kTorvinLogVerbose, kSocketTitle, "Connected to " + mRequest.url);
        if (mRequest.connectedCallback)
            mRequest.connectedCallback(*this);
    }
    char buffer[kReadSize];
    while (mRunning) {
        const Tavo::ISocketStream::Wait wait = stream->WaitReadable(kWaitSeconds * 1000);
        if (wait == Tavo::ISocketStream::Wait::Failed) {
            onError(TorvinCppError::Connection, "Socket Exception");
            break;
        }
        if (wait != Tavo::ISocketStream::Wait::Readable)
            continue;
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (!mRunning || mStream != stream)
            break;
        std::size_t count = 0;
        std::string failure;
        const Tavo::ISocketStream::Read read = stream->ReadSome(buffer, sizeof buffer, count, failure);
        if (read == Tavo::ISocketStream::Read::Data) {
            TorvinWrite(kTorvinLogVerbose, kSocketTitle, std::to_string(count) + " bytes received on connection " + mRequest.url);
            mReceiveBuffer.append(buffer, count);
            if (mRequest.dataCallback) {
                const TorvinCppData view{reinterpret_cast<const uint8_t*>(mReceiveBuffer.data()), mReceiveBuffer.size()};
                const std::size_t consumed = std::min(mRequest.dataCallback(*this, view), mReceiveBuffer.size());
                if (consumed > 0)
                    mReceiveBuffer.erase(0, consumed);
            }
            continue;
        }
        if (read == Tavo::ISocketStream::Read::Again)
            continue;
        // The peer closed the stream, or it broke: the connection ends with a disconnect.
        if (read == Tavo::ISocketStream::Read::Failed)
            onError(TorvinCppError::Connection, failure);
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
    if (!mStream || mState != Connected) {
        if (mRequest.errorCallback)
            mRequest.errorCallback(*this, TorvinCppError(TorvinCppError::Cancelled, "Socket disconnected"));
        return 0;
    }
    const std::size_t sent = mStream->Send(data.bytes, data.size);
    if (sent < data.size && mRequest.errorCallback)
        mRequest.errorCallback(*this, TorvinCppError(TorvinCppError::Connection, "Send failure"));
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
    // Shut here (which wakes the waiting work thread); the stream itself goes with its last holder.
    if (mStream) {
        mStream->Shutdown();
        mStream.reset();
    }
    mState = Disconnected;
    if (reportDisconnect && was == Connected && mRequest.disconnectedCallback)
        mRequest.disconnectedCallback(*this);
}

} // namespace QZ::Torvin::Base
