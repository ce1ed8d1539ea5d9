#include "tools/gameserver/GameServer.h"

#include <httplib.h>
#include <json/json.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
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
#include <deque>
#include <memory>
#include <string_view>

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

std::string ServerRandomHex(std::size_t count)
{
    std::string bytes(count, '\0');
    if (count == 0 || RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return std::string();
    return ServerHex(bytes);
}

bool ServerSameSecret(const std::string& kept, const std::string& given)
{
    return !kept.empty() && kept.size() == given.size() && CRYPTO_memcmp(kept.data(), given.data(), kept.size()) == 0;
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

ServerReply ServerReply::Error(int code, const std::string& reason)
{
    std::string quoted;
    for (const unsigned char c : reason) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c >= 0x20 && c != 0x7F) {
            quoted += static_cast<char>(c);
        }
    }
    return Json("{\"result\":\"error\",\"reason\":\"" + quoted + "\",\"error_code\":" + std::to_string(code) + "}");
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

// The workers that answer whole requests. A connection takes one only once its request has arrived
// whole, and gives it back when its reply is ready: the reception reads requests and writes
// replies, so a slow client costs a buffer, never a worker.
constexpr std::size_t kWorkers = 48;
// The connections waiting to be accepted. The client opens eight to eleven at once at launch; with
// the library's 5 the queue overflowed whenever the accept thread waited for a processor, and the
// rest waited a second for their SYN to be sent again.
constexpr int kListenBacklog = 128;
// The most a request's line and header fields may take, with the blank line that ends them; the
// client's are well under a kilobyte.
constexpr std::size_t kMostHeaderBytes = 64u << 10;
// Read from a connection at a time.
constexpr std::size_t kReadBytes = 64u << 10;
// A chunk's size line, with any extension.
constexpr std::size_t kMostChunkLineBytes = 1024;

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* StatusText(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 400:
        return "Bad Request";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 417:
        return "Expectation Failed";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

// A reply the reception writes itself, for a request it will not hand on; the connection ends
// after it.
std::string RefusalReply(int status)
{
    const std::string body = std::to_string(status) + " " + StatusText(status) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string AddressOf(int socket, int (*name)(int, sockaddr*, socklen_t*), int* port)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (name(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return std::string();
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        if (port != nullptr)
            *port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        if (port != nullptr)
            *port = ntohs(v6.sin6_port);
    }
    return text;
}

// One client connection, owned by the reception while it reads a request or writes a reply, and
// by one worker while the worker answers its request: it passes between them under the
// reception's lock, so only one thread ever touches it or its socket.
struct Connection {
    enum class State { Reading, Writing, Draining };

    int socket = -1;
    std::string address;
    State state = State::Reading;
    // Reading: the request must be whole by then (its opening, or the end of its previous reply,
    // and the request deadline); writing: the client must take some of the reply by then;
    // draining: the client's bytes are thrown away until then.
    Clock::time_point deadline;
    std::string in;   // the bytes received and not yet answered
    std::string out;  // the reply, with how much of it was sent
    size_t sent = 0;
    bool closeAfterReply = false;
    bool refused = false;  // `out` is the reception's own refusal
    bool interim = false;  // `out` is the go-on a client waits for before it sends a body
    size_t room = 0;       // what it took of the room for large requests (0: none yet)
    size_t served = 0;     // the requests answered on it
    bool overCap = false;  // taken past its client's cap: one of the client's idle ones goes for it

    // What is known of the request at the front of `in`; forgotten once it is answered.
    struct Request {
        size_t scanned = 0;    // how far its header has been searched for its end
        size_t headerEnd = 0;  // past its blank line, once it is here
        bool chunked = false;
        uint64_t bodyLength = 0;  // its body's length, when not chunked
        size_t chunkAt = 0;       // chunked: where the next chunk's size line starts
        uint64_t chunkBytes = 0;  // chunked: the body's bytes so far
        size_t whole = 0;         // the request's bytes, once all of them are here
    } request;
};

// What the reception makes of a connection's bytes so far.
struct Framing {
    enum class Kind { Partial, Whole, Refused };
    Kind kind = Kind::Partial;
    int status = 0;  // Refused: the reply's status
    bool sendContinue = false;

    static Framing Partial() { return {}; }
    static Framing Whole() { return {Kind::Whole, 0, false}; }
    static Framing Refuse(int status) { return {Kind::Refused, status, false}; }
};

// A header field as the library reads it: lines ending in CR LF, the name up to the first colon,
// the value without the spaces around it and with its %-escapes decoded.
struct HeaderField {
    std::string_view name;
    std::string value;
    size_t lineStart = 0;
    size_t lineEnd = 0;  // past its line end
};

std::vector<HeaderField> HeaderFields(const std::string& in, size_t headerEnd)
{
    std::vector<HeaderField> fields;
    size_t start = in.find('\n') + 1;  // past the request line
    while (start < headerEnd) {
        const size_t end = in.find('\n', start) + 1;
        if (end - start >= 2 && in[end - 2] == '\r') {
            size_t last = end - 2;
            while (last > start && (in[last - 1] == ' ' || in[last - 1] == '\t'))
                --last;
            const size_t colon = start + std::string_view(in).substr(start, last - start).find(':');
            if (colon < last) {
                size_t value = colon + 1;
                while (value < last && (in[value] == ' ' || in[value] == '\t'))
                    ++value;
                if (value < last)
                    fields.push_back({std::string_view(in).substr(start, colon - start),
                                      httplib::detail::decode_url(in.substr(value, last - value), false), start, end});
            }
        }
        start = end;
    }
    return fields;
}

// Works out how long the request at the front of the connection's bytes is: its header fields as
// the library reads them, then a body of the length they give, or of chunks; only the framing the
// library reads the same way is taken, anything else is refused before the library sees it. A
// body longer than `bodyLimit` is refused as soon as its length or its bytes show it.
Framing FrameRequest(Connection& connection, uint64_t bodyLimit)
{
    std::string& in = connection.in;
    Connection::Request& request = connection.request;
    if (request.whole > 0)
        return Framing::Whole();
    Framing framing;
    if (request.headerEnd == 0) {
        // The blank line after the request line: the first line end followed by an empty line
        // (the request line ends at the first line end, which no match can come before).
        const size_t blank = in.find("\n\r\n", request.scanned > 2 ? request.scanned - 2 : 0);
        if (blank == std::string::npos || blank + 3 > kMostHeaderBytes) {
            request.scanned = in.size();
            return in.size() >= kMostHeaderBytes ? Framing::Refuse(431) : Framing::Partial();
        }
        request.headerEnd = blank + 3;
        std::vector<HeaderField> fields = HeaderFields(in, request.headerEnd);
        int lengths = 0;
        int encodings = 0;
        std::string length;
        for (const HeaderField& field : fields) {
            if (SameLetters(field.name, "Content-Length")) {
                if (lengths++ > 0 && field.value != length)
                    return Framing::Refuse(400);
                length = field.value;
            } else if (SameLetters(field.name, "Transfer-Encoding")) {
                if (encodings++ > 0 || !SameLetters(field.value, "chunked"))
                    return Framing::Refuse(501);
                request.chunked = true;
            } else if (SameLetters(field.name, "Content-Encoding")) {
                // A compressed body would be unpacked past any limit on what was sent.
                if (!SameLetters(field.value, "identity"))
                    return Framing::Refuse(415);
            } else if (SameLetters(field.name, "Expect")) {
                if (!SameLetters(field.value, "100-continue"))
                    return Framing::Refuse(417);
                framing.sendContinue = true;
            }
        }
        if (lengths > 0 && encodings > 0)
            return Framing::Refuse(400);
        if (lengths > 0) {
            if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos)
                return Framing::Refuse(400);
            if (length.size() > 18 || std::stoull(length) > bodyLimit)
                return Framing::Refuse(413);
            request.bodyLength = std::stoull(length);
        }
        if (framing.sendContinue) {
            // The reception says "go on" itself, as the client waits for it before it sends the
            // body; the library, which would say it again, does not see the field.
            for (auto field = fields.rbegin(); field != fields.rend(); ++field)
                if (SameLetters(field->name, "Expect")) {
                    in.erase(field->lineStart, field->lineEnd - field->lineStart);
                    request.headerEnd -= field->lineEnd - field->lineStart;
                }
            framing.sendContinue = request.chunked || request.bodyLength > 0;
        }
        request.chunkAt = request.headerEnd;
    }
    if (!request.chunked) {
        if (in.size() - request.headerEnd < request.bodyLength)
            return framing;
        request.whole = request.headerEnd + static_cast<size_t>(request.bodyLength);
        return Framing::Whole();
    }
    // Chunks: a size line of hex digits (and any extension), the bytes, CR LF; the last chunk's
    // size is 0, and a blank line follows it (no trailer fields).
    for (;;) {
        if (in.size() - request.headerEnd > kMostHeaderBytes + bodyLimit)
            return Framing::Refuse(413);
        const size_t lineEnd = in.find("\r\n", request.chunkAt);
        if (lineEnd == std::string::npos)
            return in.size() - request.chunkAt > kMostChunkLineBytes ? Framing::Refuse(400) : framing;
        const std::string_view line = std::string_view(in).substr(request.chunkAt, lineEnd - request.chunkAt);
        const size_t digits = std::min(line.find(';'), line.size());
        if (lineEnd - request.chunkAt > kMostChunkLineBytes || digits == 0 || digits > 15 ||
            line.substr(0, digits).find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            return Framing::Refuse(400);
        const uint64_t size = std::stoull(std::string(line.substr(0, digits)), nullptr, 16);
        if (request.chunkBytes + size > bodyLimit)
            return Framing::Refuse(413);
        const size_t dataAt = lineEnd + 2;
        if (in.size() < dataAt + size + 2)
            return framing;
        if (in.compare(dataAt + size, 2, "\r\n") != 0)
            return Framing::Refuse(400);
        request.chunkBytes += size;
        request.chunkAt = dataAt + size + 2;
        if (size == 0) {
            // "0\r\n" then the blank line: the blank line was the two bytes just checked.
            request.whole = request.chunkAt;
            return Framing::Whole();
        }
    }
}

// The request a worker answers, read from the bytes the reception gathered, and its reply, kept
// for the reception to write: the worker never waits for the client.
class RequestStream final : public httplib::Stream {
public:
    RequestStream(const Connection& connection, std::string& reply)
        : mSocket(connection.socket), mBytes(connection.in.data()), mLength(connection.request.whole), mReply(reply)
    {
    }

    bool is_readable() const override { return mNext < mLength; }
    bool is_writable() const override { return true; }

    ssize_t read(char* bytes, size_t size) override
    {
        const size_t count = std::min(size, mLength - mNext);
        std::memcpy(bytes, mBytes + mNext, count);
        mNext += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* bytes, size_t size) override
    {
        mReply.append(bytes, size);
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = AddressOf(mSocket, ::getpeername, &port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = AddressOf(mSocket, ::getsockname, &port);
    }
    socket_t socket() const override { return mSocket; }

private:
    const socket_t mSocket;
    const char* const mBytes;
    const size_t mLength;
    size_t mNext = 0;
    std::string& mReply;
};

}  // namespace

class Reception;

// The HTTP library's server, with its connections read and written by a reception of their own:
// the library's accept loop hands each accepted socket to the reception, which reads requests
// without blocking and hands each whole one to a worker, which answers it with the library's
// request handling into a buffer the reception then writes out. A connection that has not
// delivered a whole request by its deadline is closed unanswered, having never held a worker, so
// whole requests are answered ahead of unfinished ones however many of those there are.
class ConnectionServer final : public httplib::Server {
public:
    ConnectionServer();

    void SetBodyLimit(size_t bytes) { mBodyLimit = bytes; }
    size_t GetBodyLimit() const { return mBodyLimit; }
    void SetConnectionsPerClient(int count) { mPerClient = std::max(1, count); }
    GameServer::ConnectionCounts Counts() const;
    int CountOpen(const std::string& address) const;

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
    friend class Reception;

    // On the accept thread: the socket goes to the reception, unless the server already has as
    // many connections open as it may.
    bool process_and_close_socket(socket_t socket) override;
    // On a worker: answers the connection's whole request into its reply buffer.
    void Answer(Connection& connection);
    // Counts a connection of the address in; false when the server has no room. `overCap` when
    // its client already had as many open as it may.
    bool Open(const std::string& address, bool& overCap);
    void Closed(const std::string& address);

    std::atomic<size_t> mBodyLimit{GameServer::kDefaultBodyLimit};
    std::atomic<int> mPerClient{GameServer::kDefaultConnectionsPerClient};
    Reception* mReception = nullptr;  // the accept thread's, made with its task queue

    mutable std::mutex mOpenMutex;
    std::map<std::string, int> mOpenByAddress;
    int mOpen = 0;
    int mMostOpen = 0;  // all clients together: below the process's file limit
    std::atomic<uint64_t> mAccepted{0};
    std::atomic<uint64_t> mRefusedBusy{0};
    std::atomic<uint64_t> mRefusedTooLarge{0};
    std::atomic<uint64_t> mRefusedMalformed{0};
    std::atomic<uint64_t> mCutUnfinished{0};
    std::atomic<uint64_t> mCutIdle{0};
    std::atomic<uint64_t> mToWorkers{0};
    std::atomic<size_t> mHeldBytes{0};
    // The room the large requests being read or answered have taken: twice the largest body.
    std::atomic<size_t> mLargeRoom{0};
    std::atomic<size_t> mMostHeldBytes{0};
};

// The library's task queue for a server, replaced: it runs the library's hand-over of an accepted
// socket at once, on the accept thread, and keeps the reception's thread and the workers.
class Reception final : public httplib::TaskQueue {
public:
    explicit Reception(ConnectionServer& server) : mServer(server), mWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        mThread = std::thread([this] { Run(); });
        for (size_t n = 0; n < kWorkers; ++n)
            mWorkers.emplace_back([this] { Work(); });
    }
    ~Reception() override
    {
        shutdown();
        if (mWake >= 0)
            ::close(mWake);
    }

    void enqueue(std::function<void()> handOver) override { handOver(); }

    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mStopping)
                return;
            mStopping = true;
        }
        mReady.notify_all();
        Wake();
        mThread.join();
        for (std::thread& worker : mWorkers)
            worker.join();
        for (auto& connection : mArrived)
            Close(std::move(connection));
        mArrived.clear();
    }

    // A new connection (from the accept thread) or one whose reply is ready (from a worker).
    void Take(std::unique_ptr<Connection> connection)
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (!mStopping) {
                mArrived.push_back(std::move(connection));
                connection = nullptr;
            }
        }
        if (connection)
            Close(std::move(connection));
        else
            Wake();
    }

private:
    void Wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(mWake, &one, sizeof one);
    }

    void Close(std::unique_ptr<Connection> connection)
    {
        mServer.mHeldBytes -= connection->in.size();
        mServer.mLargeRoom -= connection->room;
        ::shutdown(connection->socket, SHUT_RDWR);
        ::close(connection->socket);
        mServer.Closed(connection->address);
    }

    // The reception's thread: waits on every connection it holds for what that connection waits
    // for, and on each deadline.
    void Run()
    {
        std::vector<std::unique_ptr<Connection>> held;
        std::vector<pollfd> watch;
        // The connections taken past their client's cap: the client and the connection's socket.
        std::vector<std::pair<std::string, int>> overCap;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (mStopping)
                    break;
                for (auto& connection : mArrived) {
                    if (connection->overCap)
                        overCap.emplace_back(connection->address, connection->socket);
                    connection->overCap = false;
                    held.push_back(std::move(connection));
                }
                mArrived.clear();
            }
            const Clock::time_point now = Clock::now();
            Clock::time_point next = now + std::chrono::seconds(60);
            watch.assign(1, pollfd{mWake, POLLIN, 0});
            const size_t bodyLimit = mServer.mBodyLimit.load();
            for (auto& connection : held) {
                if (connection->deadline <= now) {
                    if (connection->state == Connection::State::Reading && !connection->in.empty())
                        ++mServer.mCutUnfinished;
                    Close(std::move(connection));
                    continue;
                }
                short events = connection->state == Connection::State::Writing ? POLLOUT : POLLIN;
                if (connection->state == Connection::State::Reading && !TakeRoom(*connection, bodyLimit))
                    events = 0;
                watch.push_back({connection->socket, events, 0});
                next = std::min(next, connection->deadline);
            }
            held.erase(std::remove(held.begin(), held.end(), nullptr), held.end());
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
            if (::poll(watch.data(), watch.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0 &&
                errno != EINTR)
                break;
            if (watch[0].revents != 0) {
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(mWake, &count, sizeof count);
            }
            for (size_t n = 0; n < held.size(); ++n)
                if (watch[n + 1].revents != 0)
                    Serve(held[n]);
            held.erase(std::remove(held.begin(), held.end(), nullptr), held.end());
            // After what the connections sent was read, so that a request already here is on its
            // way to a worker rather than cut.
            for (const auto& [address, socket] : overCap)
                CloseOldestIdle(held, address, socket);
            overCap.clear();
            held.erase(std::remove(held.begin(), held.end(), nullptr), held.end());
        }
        for (auto& connection : held)
            Close(std::move(connection));
    }

    // Makes room for a connection its client opened past its cap: closes the client's oldest
    // connection that has not delivered a whole request (reading or draining, not at a worker nor
    // taking a reply), one that never delivered any first, never the new one (`socket`). None
    // when all of them are busy: those are answered soon, and the server's own limit still bounds
    // them.
    void CloseOldestIdle(std::vector<std::unique_ptr<Connection>>& held, const std::string& address, int socket)
    {
        std::unique_ptr<Connection>* oldest = nullptr;
        const auto rank = [](const Connection& c) { return std::make_pair(c.served > 0, c.deadline); };
        for (auto& connection : held)
            if (connection && connection->address == address && connection->socket != socket &&
                connection->state != Connection::State::Writing &&
                (oldest == nullptr || rank(*connection) < rank(**oldest)))
                oldest = &connection;
        if (oldest == nullptr)
            return;
        ++mServer.mCutIdle;
        Close(std::move(*oldest));
    }

    // Does what the connection is ready for; leaves `connection` empty when it went to a worker
    // or was closed.
    void Serve(std::unique_ptr<Connection>& connection)
    {
        Connection& c = *connection;
        if (c.state == Connection::State::Writing) {
            while (c.sent < c.out.size()) {
                const ssize_t sent =
                    ::send(c.socket, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent < 0 && errno == EINTR)
                    continue;
                if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    return;
                if (sent <= 0)
                    return Close(std::move(connection));
                c.sent += static_cast<size_t>(sent);
                if (!c.interim)
                    c.deadline = Clock::now() + GameServer::kRequestDeadline;
            }
            std::string().swap(c.out);  // a large reply's room goes with it
            c.sent = 0;
            if (c.interim) {
                // Still the same request, and still its deadline.
                c.interim = false;
                c.state = Connection::State::Reading;
                return Frame(connection);
            }
            if (c.refused) {
                // The client may still be sending: what it sends is read and thrown away until it
                // stops or its time is up, so that closing does not reset the connection before
                // the client has read why.
                ::shutdown(c.socket, SHUT_WR);
                c.state = Connection::State::Draining;
                return;
            }
            if (c.closeAfterReply)
                return Close(std::move(connection));
            c.state = Connection::State::Reading;
            c.deadline = Clock::now() + GameServer::kRequestDeadline;
            return Frame(connection);  // a request sent behind the last may be here already
        }
        char bytes[kReadBytes];
        const ssize_t got = ::recv(c.socket, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0)
            return Close(std::move(connection));  // the client closed its end, or the connection failed
        if (c.state == Connection::State::Draining)
            return;
        c.in.append(bytes, static_cast<size_t>(got));
        const size_t heldNow = mServer.mHeldBytes += static_cast<size_t>(got);
        size_t most = mServer.mMostHeldBytes.load();
        while (heldNow > most && !mServer.mMostHeldBytes.compare_exchange_weak(most, heldNow)) {
        }
        Frame(connection);
    }

    // A request past a header's worth is read on only with room for all of it: the large ones
    // being read and answered take at most twice the largest body, and each of them has all the
    // room it needs to finish, so that one always does. Another waits (and its client with it)
    // until one has been answered; small ones still come in.
    bool TakeRoom(Connection& c, size_t bodyLimit)
    {
        if (c.room > 0 || c.in.size() < kMostHeaderBytes || c.request.headerEnd == 0)
            return true;
        const size_t need = c.request.headerEnd + (c.request.chunked ? kMostHeaderBytes + bodyLimit
                                                                     : static_cast<size_t>(c.request.bodyLength));
        size_t taken = mServer.mLargeRoom.load();
        do {
            if (taken > 0 && taken + need > 2 * bodyLimit)
                return false;
        } while (!mServer.mLargeRoom.compare_exchange_weak(taken, taken + need));
        c.room = need;
        return true;
    }

    void Frame(std::unique_ptr<Connection>& connection)
    {
        Connection& c = *connection;
        const size_t before = c.in.size();
        const Framing framing = FrameRequest(c, mServer.mBodyLimit.load());
        mServer.mHeldBytes -= before - c.in.size();  // a field taken out
        if (framing.kind == Framing::Kind::Refused) {
            ++(framing.status == 413 ? mServer.mRefusedTooLarge : mServer.mRefusedMalformed);
            mServer.mHeldBytes -= c.in.size();
            mServer.mLargeRoom -= c.room;
            c.room = 0;
            c.in.clear();
            c.in.shrink_to_fit();
            c.out = RefusalReply(framing.status);
            c.refused = true;
            c.state = Connection::State::Writing;
            c.deadline = Clock::now() + GameServer::kRequestDeadline;
            return;
        }
        if (framing.sendContinue) {
            c.out = "HTTP/1.1 100 Continue\r\n\r\n";
            c.interim = true;
            c.state = Connection::State::Writing;
            return;
        }
        if (framing.kind == Framing::Kind::Whole) {
            ++mServer.mToWorkers;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                mQueue.push_back(std::move(connection));
            }
            mReady.notify_one();
        }
    }

    void Work()
    {
        for (;;) {
            std::unique_ptr<Connection> connection;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mReady.wait(lock, [this] { return mStopping || !mQueue.empty(); });
                if (mStopping) {
                    for (auto& waiting : mQueue)
                        Close(std::move(waiting));
                    mQueue.clear();
                    return;
                }
                connection = std::move(mQueue.front());
                mQueue.pop_front();
            }
            mServer.Answer(*connection);
            Take(std::move(connection));
        }
    }

    ConnectionServer& mServer;
    const int mWake;
    std::mutex mMutex;
    std::condition_variable mReady;
    bool mStopping = false;
    std::vector<std::unique_ptr<Connection>> mArrived;  // for the reception's thread to take
    std::deque<std::unique_ptr<Connection>> mQueue;     // whole requests, for the workers
    std::thread mThread;
    std::vector<std::thread> mWorkers;
};

ConnectionServer::ConnectionServer()
{
    // All clients together stay 256 descriptors below the process's limit: those are for the
    // files the routes open.
    rlimit files{};
    const rlim_t limit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    mMostOpen = static_cast<int>(std::clamp<rlim_t>(limit > 256 ? limit - 256 : 64, 64, 4096));
    new_task_queue = [this] {
        mReception = new Reception(*this);
        return mReception;
    };
}

bool ConnectionServer::process_and_close_socket(socket_t socket)
{
    const std::string address = AddressOf(socket, ::getpeername, nullptr);
    if (address.empty()) {
        ::close(socket);  // the client has gone already
        return false;
    }
    bool overCap = false;
    if (!Open(address, overCap)) {
        ++mRefusedBusy;
        const std::string busy = RefusalReply(503);
        [[maybe_unused]] const ssize_t sent = ::send(socket, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return false;
    }
    ++mAccepted;
    auto connection = std::make_unique<Connection>();
    connection->socket = socket;
    connection->address = address;
    connection->overCap = overCap;
    connection->deadline = Clock::now() + GameServer::kRequestDeadline;
    mReception->Take(std::move(connection));
    return true;
}

void ConnectionServer::Answer(Connection& connection)
{
    const bool last = connection.served + 1 >= keep_alive_max_count_;
    bool closed = false;
    RequestStream stream(connection, connection.out);
    const bool answered = process_request(stream, last, closed, nullptr);
    ++connection.served;
    connection.closeAfterReply = !answered || closed || last;
    mHeldBytes -= connection.request.whole;
    mLargeRoom -= connection.room;
    connection.room = 0;
    connection.in.erase(0, connection.request.whole);
    if (connection.in.empty())
        std::string().swap(connection.in);  // a large request's room goes once it is answered
    connection.request = {};
    connection.sent = 0;
    connection.state = Connection::State::Writing;
    connection.deadline = Clock::now() + GameServer::kRequestDeadline;
}

bool ConnectionServer::Open(const std::string& address, bool& overCap)
{
    std::lock_guard<std::mutex> lock(mOpenMutex);
    if (mOpen >= mMostOpen)
        return false;
    int& open = mOpenByAddress[address];
    overCap = open >= mPerClient.load();
    ++open;
    ++mOpen;
    return true;
}

void ConnectionServer::Closed(const std::string& address)
{
    std::lock_guard<std::mutex> lock(mOpenMutex);
    const auto open = mOpenByAddress.find(address);
    if (open != mOpenByAddress.end() && --open->second <= 0)
        mOpenByAddress.erase(open);
    --mOpen;
}

int ConnectionServer::CountOpen(const std::string& address) const
{
    std::lock_guard<std::mutex> lock(mOpenMutex);
    const auto open = mOpenByAddress.find(address);
    return open == mOpenByAddress.end() ? 0 : open->second;
}

GameServer::ConnectionCounts ConnectionServer::Counts() const
{
    GameServer::ConnectionCounts counts;
    counts.accepted = mAccepted.load();
    counts.refusedBusy = mRefusedBusy.load();
    counts.refusedTooLarge = mRefusedTooLarge.load();
    counts.refusedMalformed = mRefusedMalformed.load();
    counts.cutUnfinished = mCutUnfinished.load();
    counts.cutIdle = mCutIdle.load();
    counts.requestsToWorkers = mToWorkers.load();
    counts.mostHeldBytes = mMostHeldBytes.load();
    return counts;
}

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

void GameServer::SetBodyLimit(size_t bytes) { mImpl->http.SetBodyLimit(bytes); }

size_t GameServer::GetBodyLimit() const { return mImpl->http.GetBodyLimit(); }

void GameServer::SetConnectionsPerClient(int count) { mImpl->http.SetConnectionsPerClient(count); }

GameServer::ConnectionCounts GameServer::GetConnectionCounts() const { return mImpl->http.Counts(); }

int GameServer::CountOpenConnections(const std::string& address) const { return mImpl->http.CountOpen(address); }

int GameServer::GetMaxConcurrent(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mMaxActive.find(FullPath(path));
    return it == mMaxActive.end() ? 0 : it->second;
}

bool GameServer::ChecksumMatches(const ServerRequest& request) const
{
    // The id is the body's, where the client sends it and the routes read the player from: one in
    // the address would let a checksum made for one player pass for the record of another.
    const auto player = request.bodyParams.find("secondary_id");
    if (!request.HasParam("checksum") || player == request.bodyParams.end())
        return false;
    return request.Param("checksum") == ServerMd5Hex(mChecksumSalt + player->second);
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
        reply = ServerReply::Error(failure.value, "the reply scripted for this path");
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
        mImpl->http.stop();
        mThread.join();
    }
}

} // namespace TavoServer
