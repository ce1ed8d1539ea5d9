#include "tools/gameserver/GameServer.h"

#include <httplib.h>
#include <json/json.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace TavoServer {

namespace {

std::string DigestHex(const std::string& bytes, const EVP_MD* kind)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, kind, nullptr);
    return ServerHex(std::string(reinterpret_cast<const char*>(digest), length));
}

} // namespace

std::string ServerHex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        hex += kDigits[value >> 4];
        hex += kDigits[value & 15];
    }
    return hex;
}

std::string ServerMd5Hex(const std::string& bytes)
{
    return DigestHex(bytes, EVP_md5());
}

std::string ServerSha256Hex(const std::string& bytes)
{
    return DigestHex(bytes, EVP_sha256());
}

std::string ServerBase64(const std::string& bytes)
{
    std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    encoded.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return encoded;
}

std::string ServerRequest::Param(const std::string& name, const std::string& fallback) const
{
    if (auto it = query.find(name); it != query.end())
        return it->second;
    auto member = bodyParams.find(name);
    return member == bodyParams.end() ? fallback : member->second;
}

std::string ServerRequest::BodyParam(const std::string& name, const std::string& fallback) const
{
    auto member = bodyParams.find(name);
    return member == bodyParams.end() ? fallback : member->second;
}

void ServerRequest::ReadBodyParams()
{
    bodyParams.clear();
    if (body.empty() || body.front() != '{')
        return;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors) || !root.isObject())
        return;
    for (const std::string& name : root.getMemberNames()) {
        const Json::Value& value = root[name];
        if (value.isString())
            bodyParams[name] = value.asString();
        else if (value.isBool())
            bodyParams[name] = value.asBool() ? "true" : "false";
        else if (value.isIntegral())
            bodyParams[name] = value.isInt64() ? std::to_string(value.asInt64()) : std::to_string(value.asUInt64());
        else if (value.isNumeric())
            bodyParams[name] = value.asString();
    }
}

std::string ServerRequest::Header(const std::string& lowerName) const
{
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::vector<std::string> ServerRequest::QueryKeys() const
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < rawQuery.size()) {
        size_t end = rawQuery.find('&', start);
        if (end == std::string::npos) {
            end = rawQuery.size();
        }
        std::string pair = rawQuery.substr(start, end - start);
        keys.push_back(httplib::detail::decode_url(pair.substr(0, pair.find('=')), true));
        start = end + 1;
    }
    return keys;
}

ServerReply ServerReply::Json(const std::string& json, int status)
{
    ServerReply reply;
    reply.status = status;
    reply.body = json;
    return reply;
}

ServerReply ServerReply::Error(int code)
{
    return Json("{\"result\":\"error\",\"reason\":\"scripted\",\"error_code\":" + std::to_string(code) + "}");
}

ServerReply ServerReply::Status(int status)
{
    ServerReply reply;
    reply.status = status;
    reply.contentType = "text/plain";
    reply.body = "status " + std::to_string(status);
    return reply;
}

ServerReply ServerReply::Bytes(const std::string& bytes, const std::string& contentType)
{
    ServerReply reply;
    reply.contentType = contentType;
    reply.body = bytes;
    return reply;
}

namespace {

using Clock = std::chrono::steady_clock;

// The connections served at once: a slow one takes a worker only until its deadline.
constexpr std::size_t kWorkers = 48;
// The connections waiting to be accepted. The client opens eight to eleven at once at launch; with
// the library's 5 the queue overflowed whenever the accept thread waited for a processor, and the
// rest waited a second for their SYN to be sent again.
constexpr int kListenBacklog = 128;

Clock::duration SecondsAndMicros(time_t seconds, time_t micros)
{
    return std::chrono::seconds(seconds) + std::chrono::microseconds(micros);
}

// How a wait for a connection's socket ended.
enum class Waited { Ready, TimedOut, Stopped, Failed };

// Waits until the socket is ready for `events`, `timeout` has passed, or (when `stop` is not -1)
// the stop signal is raised; the socket's readiness wins over the stop.
Waited WaitFor(int socket, short events, Clock::duration timeout, int stop)
{
    const Clock::time_point until = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0)
            return Waited::TimedOut;
        pollfd watch[2] = {{socket, events, 0}, {stop, POLLIN, 0}};
        const int ready = ::poll(watch, stop >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (ready < 0 && errno != EINTR)
            return Waited::Failed;
        if (ready <= 0)
            continue;
        if (watch[0].revents != 0)
            return (watch[0].revents & POLLNVAL) != 0 ? Waited::Failed : Waited::Ready;
        if (stop >= 0 && watch[1].revents != 0)
            return Waited::Stopped;
    }
}

// One connection's socket as its worker alone reads, writes and closes it. A request must arrive
// whole by the deadline (counted from the connection's opening or from the end of its previous
// reply): the library's time-out holds each read only, so a client trickling a byte now and then
// would keep a worker for as long as it liked. A read that runs out of time, or waits when the
// server stops, cuts the connection: nothing more is read or written on it. A request that has
// arrived is answered in full, however long its route takes; its reply's writes wait as the
// library's do.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(socket_t socket, int stop, Clock::duration readTimeout, Clock::duration writeTimeout)
        : mSocket(socket), mStop(stop), mReadTimeout(readTimeout), mWriteTimeout(writeTimeout)
    {
    }

    // The next request must have arrived by `deadline`.
    void SetDeadline(Clock::time_point deadline) { mDeadline = deadline; }
    bool IsCut() const { return mCut; }
    // Waits until the next request begins (its first bytes are here) until `until`; false when it
    // does not, or the server stops.
    bool AwaitRequest(Clock::time_point until) const
    {
        return mNext < mEnd || WaitFor(mSocket, POLLIN, until - Clock::now(), mStop) == Waited::Ready;
    }

    bool is_readable() const override { return !mCut && (mNext < mEnd || WaitToRead() == Waited::Ready); }
    bool is_writable() const override { return !mCut && WaitFor(mSocket, POLLOUT, mWriteTimeout, -1) == Waited::Ready; }

    ssize_t read(char* bytes, size_t size) override
    {
        while (mNext == mEnd) {
            if (mCut)
                return -1;
            const Waited waited = WaitToRead();
            if (waited != Waited::Ready) {
                mCut = waited != Waited::Failed;
                return -1;
            }
            const ssize_t got = ::recv(mSocket, mBuffer, sizeof mBuffer, MSG_DONTWAIT);
            if (got == 0)
                return 0;  // the client closed its end
            if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return -1;
            mNext = 0;
            mEnd = got > 0 ? static_cast<size_t>(got) : 0;
        }
        const size_t count = std::min(size, mEnd - mNext);
        std::memcpy(bytes, mBuffer + mNext, count);
        mNext += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override
    {
        while (!mCut) {
            const ssize_t sent = ::send(mSocket, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent >= 0)
                return sent;
            if (errno == EINTR)
                continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) ||
                WaitFor(mSocket, POLLOUT, mWriteTimeout, -1) != Waited::Ready)
                return -1;
        }
        return -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(::getsockname, ip, port); }
    socket_t socket() const override { return mSocket; }

private:
    // Waits for the request's next bytes: up to the read time-out, and never past the deadline.
    Waited WaitToRead() const
    {
        return WaitFor(mSocket, POLLIN, std::min(mReadTimeout, mDeadline - Clock::now()), mStop);
    }

    void AddressOf(int (*name)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const
    {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        if (name(mSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = "";
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
            port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
            port = ntohs(v6.sin6_port);
        }
        ip = text;
    }

    const socket_t mSocket;
    const int mStop;
    const Clock::duration mReadTimeout;
    const Clock::duration mWriteTimeout;
    Clock::time_point mDeadline = Clock::time_point::max();
    bool mCut = false;
    char mBuffer[4096];
    size_t mNext = 0;
    size_t mEnd = 0;
};

}  // namespace

// The HTTP library's server, with each connection served by its worker alone: the worker reads its
// requests through a ConnectionStream, which holds each to its deadline, and closes the socket
// when it is done, so nothing else ever touches a connection's socket (or a later one that was
// given the same number).
class ConnectionServer final : public httplib::Server {
public:
    ConnectionServer() : mStop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~ConnectionServer() override
    {
        if (mStop >= 0)
            ::close(mStop);
    }

    // Wakes every connection waiting for a request, to end it; until Rearm.
    void RaiseStop()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(mStop, &one, sizeof one);
    }
    void Rearm()
    {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(mStop, &count, sizeof count);
    }

    // The library builds some tables the first time it reads a request (the request methods it
    // knows, its "Range" patterns) behind once-flags whose check a race checker cannot see, the
    // library not being built for one; a request answered in memory builds them on this thread
    // before any worker starts, and the workers find them built.
    static void BuildLibraryTables()
    {
        static const bool built = [] {
            ConnectionServer server;
            server.Get(".*",
                       [](const httplib::Request&, httplib::Response& out) { out.set_content("", "text/plain"); });
            httplib::detail::BufferStream stream;
            const std::string request = "GET /ready HTTP/1.1\r\nRange: bytes=0-0\r\nConnection: close\r\n\r\n";
            stream.write(request.data(), request.size());
            bool closed = false;
            return server.process_request(stream, true, closed, nullptr);
        }();
        (void)built;
    }

private:
    // Serves the connection's requests, as many as the keep-alive limits allow, then closes it.
    bool process_and_close_socket(socket_t socket) override
    {
        ConnectionStream stream(socket, mStop, SecondsAndMicros(read_timeout_sec_, read_timeout_usec_),
                                SecondsAndMicros(write_timeout_sec_, write_timeout_usec_));
        bool served = false;
        Clock::time_point since = Clock::now();  // the opening, then the end of each reply
        for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET; --left) {
            if (!stream.AwaitRequest(since + std::chrono::seconds(keep_alive_timeout_sec_)))
                break;
            stream.SetDeadline(since + GameServer::kRequestDeadline);
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            since = Clock::now();
            if (!served || closed || stream.IsCut())
                break;
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    const int mStop;
};

struct GameServer::Impl {
    ConnectionServer http;
};

GameServer::GameServer() : mImpl(std::make_unique<Impl>()) {}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::PathMatches(const std::string& pattern, const std::string& path)
{
    size_t p = 0;
    size_t q = 0;
    while (p < pattern.size() && q < path.size()) {
        if (pattern[p] == '*' && (p == 0 || pattern[p - 1] == '/') &&
            (p + 1 == pattern.size() || pattern[p + 1] == '/')) {
            const size_t end = path.find('/', q);
            const size_t segmentEnd = end == std::string::npos ? path.size() : end;
            if (segmentEnd == q)
                return false;  // a wildcard stands for one non-empty segment
            q = segmentEnd;
            ++p;
        } else if (pattern[p++] != path[q++]) {
            return false;
        }
    }
    return p == pattern.size() && q == path.size();
}

std::string GameServer::FullPath(const std::string& path)
{
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return "/vtr/mobile/" + path;
}

std::string GameServer::GetRootUrl() const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + "/";
}

std::string GameServer::GetServerUrl() const
{
    return GetRootUrl() + "vtr/mobile/";
}

void GameServer::AddRoute(const std::string& path, RouteHandler handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRoutes[FullPath(path)] = std::move(handler);
}

RouteHandler GameServer::GetRoute(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mRoutes.find(FullPath(path));
    return found == mRoutes.end() ? RouteHandler() : found->second;
}

void GameServer::ScriptFailure(const std::string& path, ScriptedFailure failure)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mScripts[FullPath(path)].push_back(failure);
}

void GameServer::ClearScripts()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mScripts.clear();
}

void GameServer::HoldReplies(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mHeld.emplace(FullPath(path), 0);
}

void GameServer::ReleaseReplies(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld.erase(FullPath(path));
    }
    mStopCondition.notify_all();
}

int GameServer::CountHeld(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    const auto held = mHeld.find(FullPath(path));
    return held == mHeld.end() ? 0 : held->second;
}

std::vector<ServerRequest> GameServer::GetRequests() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mRequests;
}

std::vector<ServerRequest> GameServer::GetRequests(const std::string& path) const
{
    std::string full = FullPath(path);
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<ServerRequest> found;
    for (const auto& request : mRequests) {
        if (request.path == full) {
            found.push_back(request);
        }
    }
    return found;
}

size_t GameServer::CountRequests(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mCounts.find(FullPath(path));
    return it == mCounts.end() ? 0 : it->second;
}

void GameServer::SetRequestLog(RequestLog log)
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    mRequestLog = std::move(log);
}

void GameServer::SetKeepRequests(bool keep)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mKeepRequests = keep;
    if (!keep) {
        mRequests.clear();
        mSpans.clear();
    }
}

void GameServer::ClearRequests()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mRequests.clear();
    mCounts.clear();
    mMaxActive.clear();
    mSpans.clear();
}

std::vector<ServedSpan> GameServer::GetServedSpans() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mSpans;
}

std::vector<ServedSpan> GameServer::GetUnansweredSpans() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<ServedSpan> spans;
    for (const auto& [arrival, span] : mUnanswered)
        spans.push_back(span);
    return spans;
}

std::string GameServer::DescribeRecent(size_t recent) const
{
    const auto now = std::chrono::steady_clock::now();
    const auto ago = [now](std::chrono::steady_clock::time_point then) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(now - then).count());
        return std::string(text);
    };
    const auto named = [](const ServedSpan& span) {
        return span.path + " (port " + std::to_string(span.peerPort) + ", arrived ";
    };
    std::string unanswered, answered;
    for (const ServedSpan& span : GetUnansweredSpans())
        unanswered += (unanswered.empty() ? "" : ", ") + named(span) + ago(span.arrived) + " s ago)";
    const std::vector<ServedSpan> spans = GetServedSpans();
    for (size_t i = spans.size() > recent ? spans.size() - recent : 0; i < spans.size(); ++i)
        answered += (answered.empty() ? "" : ", ") + named(spans[i]) + ago(spans[i].arrived) + " s ago, answered " +
                    ago(spans[i].answered) + " s ago)";
    return "being answered: " + (unanswered.empty() ? std::string("none") : unanswered) +
           "; the last answered: " + (answered.empty() ? std::string("none") : answered);
}

void GameServer::SetReplyDelay(int milliseconds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mReplyDelay = std::max(0, milliseconds);
}

int GameServer::GetMaxConcurrent(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mMaxActive.find(FullPath(path));
    return it == mMaxActive.end() ? 0 : it->second;
}

bool GameServer::ChecksumMatches(const ServerRequest& request) const
{
    if (!request.HasParam("checksum") || !request.HasParam("secondary_id")) {
        return false;
    }
    return request.Param("checksum") == ServerMd5Hex(mChecksumSalt + request.Param("secondary_id"));
}

bool GameServer::CheckCommonParams(const ServerRequest& request) const
{
    if (request.HasParam("platform") && request.Param("platform") != "1") {
        return false;
    }
    if (request.HasParam("client_version")) {
        std::string version = request.Param("client_version");
        if (version.empty()) {
            return false;
        }
        size_t start = version[0] == '-' ? 1 : 0;
        if (start == version.size() ||
            !std::all_of(version.begin() + static_cast<long>(start), version.end(),
                         [](unsigned char c) { return std::isdigit(c) != 0; })) {
            return false;
        }
    }
    return true;
}

bool GameServer::WaitOrStop(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mMutex);
    return !mStopCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mStopping; });
}

ServerReply GameServer::Dispatch(ServerRequest& request, int peerPort)
{
    RouteHandler handler;
    ScriptedFailure failure;
    bool scripted = false;
    const auto arrived = std::chrono::steady_clock::now();
    int delay = 0;
    uint64_t arrival = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        delay = mReplyDelay;
        arrival = ++mArrivals;
        mUnanswered[arrival] = ServedSpan{request.path, arrived, {}, peerPort};
        if (mKeepRequests)
            mRequests.push_back(request);
        ++mCounts[request.path];
        int& active = mActive[request.path];
        ++active;
        int& most = mMaxActive[request.path];
        most = std::max(most, active);
        auto script = mScripts.find(request.path);
        if (script != mScripts.end() && !script->second.empty()) {
            failure = script->second.front();
            scripted = true;
            if (--script->second.front().count <= 0) {
                script->second.erase(script->second.begin());
            }
        }
        auto route = mRoutes.find(request.path);
        if (route != mRoutes.end()) {
            handler = route->second;
        } else {
            for (const auto& [pattern, patternHandler] : mRoutes) {
                if (PathMatches(pattern, request.path)) {
                    handler = patternHandler;
                    break;
                }
            }
        }
    }
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mHeld.count(request.path) > 0) {
            ++mHeld[request.path];
            mStopCondition.wait(lock, [this, &request] { return mStopping || mHeld.count(request.path) == 0; });
            const auto held = mHeld.find(request.path);
            if (held != mHeld.end())
                --held->second;
        }
    }
    ServerReply reply;
    if (delay > 0)
        WaitOrStop(delay);
    if (scripted && failure.kind == ScriptedFailure::Kind::Delay) {
        WaitOrStop(failure.value);
        scripted = false;
    }
    if (scripted && failure.kind == ScriptedFailure::Kind::Status) {
        reply = ServerReply::Status(failure.value);
    } else if (scripted && failure.kind == ScriptedFailure::Kind::ErrorCode) {
        reply = ServerReply::Error(failure.value);
    } else if (handler) {
        // Data of a shape a route did not expect (an edited data file, a player file from an
        // older server) ends that request with a server error, never the server.
        try {
            reply = handler(request, *this);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "gameserver: %s failed: %s\n", request.path.c_str(), error.what());
            reply = ServerReply::Status(500);
        }
        if (scripted && failure.kind == ScriptedFailure::Kind::CutBody) {
            reply.cutAfter = failure.value;
        }
    } else {
        reply = ServerReply::Status(404);
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        --mActive[request.path];
        mUnanswered.erase(arrival);
        if (mKeepRequests)
            mSpans.push_back({request.path, arrived, std::chrono::steady_clock::now(), peerPort});
    }
    {
        std::lock_guard<std::mutex> lock(mLogMutex);
        if (mRequestLog)
            mRequestLog(request, reply.status);
    }
    return reply;
}

bool GameServer::Start(int port)
{
    if (mThread.joinable()) {
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = false;
    }
    auto serve = [this](const httplib::Request& in, httplib::Response& out) {
        ServerRequest request;
        request.method = in.method;
        request.path = in.path;
        size_t mark = in.target.find('?');
        if (mark != std::string::npos) {
            request.rawQuery = in.target.substr(mark + 1);
        }
        for (const auto& [name, value] : in.params) {
            request.query.emplace(name, value);
        }
        for (const auto& [name, value] : in.headers) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            request.headers.emplace(lower, value);
        }
        request.body = in.body;
        request.ReadBodyParams();
        for (const auto& [name, file] : in.files) {
            request.form[name] = file.content;
        }
        // Ranges are the routes' business: a download route answers them (or
        // ignores them on purpose); the library must not rewrite the reply.
        const_cast<httplib::Request&>(in).ranges.clear();
        ServerReply reply = Dispatch(request, in.remote_port);
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            out.set_header(name, value);
        }
        if (reply.cutAfter >= 0 && static_cast<size_t>(reply.cutAfter) < reply.body.size()) {
            auto body = std::make_shared<std::string>(std::move(reply.body));
            size_t keep = static_cast<size_t>(reply.cutAfter);
            out.set_content_provider(body->size(), reply.contentType,
                                     [body, keep](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset >= keep) {
                                             return false;  // drop the connection mid-body
                                         }
                                         size_t count = std::min(length, keep - offset);
                                         sink.write(body->data() + offset, count);
                                         return true;
                                     });
        } else {
            out.set_content(reply.body, reply.contentType);
        }
    };
    mImpl->http.Get(".*", serve);
    mImpl->http.Post(".*", serve);
    mImpl->http.set_keep_alive_max_count(100);
    mImpl->http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // The library's backlog is built into it: the listening socket is kept as it is made, and
    // listened on again with ours (which Linux takes for a socket already listening).
    int listening = -1;
    mImpl->http.set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    if (port > 0) {
        mPort = mImpl->http.bind_to_port("127.0.0.1", port) ? port : 0;
    } else {
        mPort = mImpl->http.bind_to_any_port("127.0.0.1");
    }
    mImpl->http.set_socket_options(httplib::default_socket_options);
    if (mPort <= 0 || ::listen(listening, kListenBacklog) != 0) {
        mPort = 0;
        return false;
    }
    ConnectionServer::BuildLibraryTables();
    mImpl->http.Rearm();
    mThread = std::thread([this] { mImpl->http.listen_after_bind(); });
    // A stop before the loop runs would be lost, so wait until it does.
    while (!mImpl->http.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void GameServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mStopCondition.notify_all();
    if (mThread.joinable()) {
        mImpl->http.RaiseStop();
        mImpl->http.stop();
        mThread.join();
    }
}

} // namespace TavoServer
