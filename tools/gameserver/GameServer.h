#pragma once

// The game server core: HTTP on 127.0.0.1, on a free port (or one asked for),
// in a thread of its own. It answers the request paths of the client from a
// route table, records every request, can be scripted to fail, and tells a
// request log about each request it served. The tests start one per test;
// the local game server program (tavo_gameserver) serves the game with it.
//
// Adding routes
// -------------
// Routes are matched on the exact request path (without the query), for GET
// and POST alike. A route file (tools/gameserver/routes/ for the program,
// tests/support/gameserver/ for test fixtures) defines one function that adds
// its routes:
//
//     namespace TavoServer {
//     void AddSomethingRoutes(GameServer& server)
//     {
//         server.AddRoute("kruspV2/doSomething.php", [](const ServerRequest& request, GameServer& server) {
//             if (!server.CheckCommonParams(request)) return ServerReply::Error(101, "the request's common values are malformed");
//             return ServerReply::Json(R"({"result":"success","value":3})");
//         });
//     }
//     }
//
// declares it in a header next to it (RoutesSomething.h), and the tests that
// need those routes call it after constructing the server (before or after
// Start). A path given without a leading '/' is taken relative to the game
// server folder, "/vtr/mobile/"; a path starting with '/' is taken as it is.
// The routes of the network layer itself are added by AddCoreRoutes.
//
// Scripted failures (ScriptFailure) apply to the next `count` requests of a
// path before its route runs: an HTTP status, a delay longer than the client's
// time-out, an error reply header (error codes 100..104), or a body cut off
// after some bytes. Download routes may also be told to ignore "Range".
//
// The server never trusts the client's checksums; CheckCommonParams only
// tells a test whether the client computed what it should have.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TavoServer {

class GameServer;

struct ServerRequest {
    std::string method;
    std::string path;  // as requested, without the query
    std::multimap<std::string, std::string> query;
    std::string rawQuery;  // the query as sent, without '?'
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;  // empty for multipart forms, whose fields are in `form`
    std::map<std::string, std::string> form;
    // The top-level text, number and true/false members of a JSON body: the
    // client sends secrets and ids there, never in the address.
    std::map<std::string, std::string> bodyParams;

    // The first value of a query parameter, else the JSON body's member of
    // that name, else `fallback`.
    std::string Param(const std::string& name, const std::string& fallback = std::string()) const;
    // The JSON body's member only: the client sends every player, device and profile id there
    // and never in the address, so a route reads such a value with this.
    std::string BodyParam(const std::string& name, const std::string& fallback = std::string()) const;
    bool HasParam(const std::string& name) const { return InQuery(name) || bodyParams.count(name) > 0; }
    // Whether the address itself carries the parameter.
    bool InQuery(const std::string& name) const { return query.count(name) > 0; }
    // Fills bodyParams from `body` when it is a JSON object; anything else is left alone.
    void ReadBodyParams();
    std::string Header(const std::string& lowerName) const;
    // The parameter names in the order they were sent.
    std::vector<std::string> QueryKeys() const;
};

struct ServerReply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sends only this many bytes of the body, then drops the connection
    // (-1: the whole body).
    long cutAfter = -1;

    static ServerReply Json(const std::string& json, int status = 200);
    // {"result":"error","reason":reason,"error_code":code}: the reason says what the request
    // lacked, for the client's log and whoever reads it (never a secret the request carried).
    static ServerReply Error(int code, const std::string& reason);
    static ServerReply Status(int status);
    static ServerReply Bytes(const std::string& bytes, const std::string& contentType);
};

using RouteHandler = std::function<ServerReply(const ServerRequest& request, GameServer& server)>;

// When a request arrived and when its reply was ready, on the server's steady clock, and the
// client's port of the connection it came on.
struct ServedSpan {
    std::string path;
    std::chrono::steady_clock::time_point arrived;
    std::chrono::steady_clock::time_point answered;
    int peerPort = 0;
};

struct ScriptedFailure {
    enum class Kind { Status, Delay, ErrorCode, CutBody };
    Kind kind = Kind::Status;
    int value = 500;        // status, error code, delay in milliseconds, or bytes kept
    int count = 1;          // how many requests of the path it applies to
};

class GameServer {
public:
    // How long a connection may take to send a whole request (its headers and body), counted from
    // its opening or from the end of its previous reply; a real client sends one at once. A
    // connection that takes longer is closed unanswered; a request that has arrived is answered
    // however long its route takes.
    static constexpr std::chrono::seconds kRequestDeadline{5};
    // The largest request body taken by default. The largest the client sends is a report with
    // the best round's replay and its tournament rounds' replays, each member at most 8 MiB of
    // text (the client's and this server's bound on a replay) and up to twice that once written
    // as a JSON string: 32 MiB and the report's other members, with room to spare.
    static constexpr size_t kDefaultBodyLimit = 48u << 20;
    // The connections one client address may hold open at once by default: the client opens eight
    // to eleven at launch. A connection past it is still taken; the client's oldest connection
    // that has not delivered a whole request is closed for it, so a client that sends its
    // requests promptly is served however many idle connections share its address (every
    // client of this server is 127.0.0.1, the game among them).
    static constexpr int kDefaultConnectionsPerClient = 64;

    // What the server did with the connections made to it since it was made.
    struct ConnectionCounts {
        uint64_t accepted = 0;           // taken on
        uint64_t refusedBusy = 0;        // closed at once: the server had as many open as it may
        uint64_t cutIdle = 0;            // closed unfinished to make room for a newer one of their client
        uint64_t refusedTooLarge = 0;    // a request refused for a body over the limit
        uint64_t refusedMalformed = 0;   // a request refused for framing the server does not take
        uint64_t cutUnfinished = 0;      // closed at their deadline with part of a request
        uint64_t requestsToWorkers = 0;  // whole requests handed to a worker to answer
        size_t mostHeldBytes = 0;        // the most bytes of requests the server held at once
    };

    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds 127.0.0.1 on a free port (or on `port` when it is not 0) and
    // serves in a thread; false when it cannot.
    bool Start(int port = 0);
    // Stops serving and wakes every scripted delay; safe to call twice.
    void Stop();
    int GetPort() const { return mPort; }
    // "http://127.0.0.1:<port>/"
    std::string GetRootUrl() const;
    // "http://127.0.0.1:<port>/vtr/mobile/"
    std::string GetServerUrl() const;

    // `path` may hold "*" segments (PathMatches).
    void AddRoute(const std::string& path, RouteHandler handler);
    // The handler added for exactly this path (none when there is none), e.g. for a test to wrap.
    RouteHandler GetRoute(const std::string& path) const;
    void ScriptFailure(const std::string& path, ScriptedFailure failure);
    void ClearScripts();
    // Requests of the path wait, unanswered, until the path is released or the server stops.
    void HoldReplies(const std::string& path);
    void ReleaseReplies(const std::string& path);
    // How many requests of the path are waiting in a hold now.
    int CountHeld(const std::string& path) const;

    // Told each request once it has been answered, with the reply's status
    // (on the server's threads, one request at a time). None: nothing is logged.
    using RequestLog = std::function<void(const ServerRequest& request, int status)>;
    void SetRequestLog(RequestLog log);
    // Keeps no list of requests (a long-running server); CountRequests still counts.
    void SetKeepRequests(bool keep);

    // Every request so far, in arrival order; for one path (as given to AddRoute).
    std::vector<ServerRequest> GetRequests() const;
    std::vector<ServerRequest> GetRequests(const std::string& path) const;
    size_t CountRequests(const std::string& path) const;
    void ClearRequests();
    // Requests being handled right now, and the most seen at once, per path.
    int GetMaxConcurrent(const std::string& path) const;
    // Every request answered so far (since ClearRequests), in the order they were answered.
    std::vector<ServedSpan> GetServedSpans() const;
    // The requests being answered now, in arrival order (`answered` not set).
    std::vector<ServedSpan> GetUnansweredSpans() const;
    // What the server saw, for a test whose client waited in vain: the requests it is answering
    // and the last `recent` it answered, each with its path, its connection's client port and how
    // many seconds ago it arrived and was answered.
    std::string DescribeRecent(size_t recent) const;
    // Every request waits this long before its route runs, as behind a slow network (0: none).
    void SetReplyDelay(int milliseconds);

    // ---- what a client may take ---------------------------------------------------------
    // A request whose body is longer is answered 413 (as soon as its length or its bytes show
    // it) and its connection closed; its bytes are never held.
    void SetBodyLimit(size_t bytes);
    size_t GetBodyLimit() const;
    // A connection from an address that already holds this many is closed at once (after a 503).
    void SetConnectionsPerClient(int count);
    ConnectionCounts GetConnectionCounts() const;
    // The connections open now from a client address ("127.0.0.1").
    int CountOpenConnections(const std::string& address) const;

    // ---- the server's view of the client's common parameters -----------------
    // The salt the server expects the request checksum to use.
    void SetChecksumSalt(const std::string& salt18) { mChecksumSalt = salt18; }
    const std::string& GetChecksumSalt() const { return mChecksumSalt; }
    // "checksum" = MD5(salt + the body's "secondary_id") when both are present.
    bool ChecksumMatches(const ServerRequest& request) const;
    // "platform" is "1" and every value of "client_version" is a number.
    bool CheckCommonParams(const ServerRequest& request) const;

    // Waits up to `milliseconds` or until Stop; false when stopped.
    bool WaitOrStop(int milliseconds);

    // Normalises a route path: relative paths live under "/vtr/mobile/".
    static std::string FullPath(const std::string& path);
    // True when the path matches the route path, in which a "*" segment stands for any one
    // non-empty segment (paths that carry an id, such as the tag service's app id). A route of
    // the exact path is preferred.
    static bool PathMatches(const std::string& pattern, const std::string& path);

private:
    struct Impl;
    ServerReply Dispatch(ServerRequest& request, int peerPort);

    std::unique_ptr<Impl> mImpl;
    int mPort = 0;
    std::thread mThread;
    mutable std::mutex mMutex;
    std::condition_variable mStopCondition;
    bool mStopping = false;
    std::map<std::string, RouteHandler> mRoutes;
    std::map<std::string, std::vector<ScriptedFailure>> mScripts;
    std::map<std::string, int> mHeld;  // the held paths, with how many of their requests wait
    std::vector<ServerRequest> mRequests;
    std::map<std::string, size_t> mCounts;
    std::map<std::string, int> mActive;
    std::map<std::string, int> mMaxActive;
    std::vector<ServedSpan> mSpans;
    // The requests being answered, by arrival number.
    std::map<uint64_t, ServedSpan> mUnanswered;
    uint64_t mArrivals = 0;
    int mReplyDelay = 0;
    std::string mChecksumSalt;
    std::mutex mLogMutex;
    RequestLog mRequestLog;
    bool mKeepRequests = true;
};

// MD5 of the bytes as 32 lowercase hex digits (the server's own, so that it
// does not reuse the client's code to check the client).
std::string ServerMd5Hex(const std::string& bytes);
// SHA-256 of the bytes as 64 lowercase hex digits.
std::string ServerSha256Hex(const std::string& bytes);
// The bytes as lowercase hex digits, two a byte.
std::string ServerHex(const std::string& bytes);
// `count` bytes from OpenSSL's random source as lowercase hex digits; empty when it gives none.
std::string ServerRandomHex(std::size_t count);
// Whether a kept digest and a given one are the same text, weighed whole so that the time taken
// tells nothing of how near a guess came; an empty kept text matches nothing.
bool ServerSameSecret(const std::string& kept, const std::string& given);
// Standard Base64 without line breaks (for checking Basic authorisation).
std::string ServerBase64(const std::string& bytes);

} // namespace TavoServer
