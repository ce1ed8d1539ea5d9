/*
 * Registers canned replies on a test game server, so that client code can be run against known
 * answers. Each Add function adds its own group of routes, and a test calls the ones it needs.
 * Most handlers work on one shared NetRouteState: the test puts values there, the handlers read
 * them under its mutex when a request comes, and posted metrics are stored there for the test to
 * look at. Since those handlers hold the state by reference, it must outlive every request the
 * server may still answer.
 */
#include "gameserver/NetRoutes.h"

namespace TavoTest {

namespace {

const char* const kNetRoutesServerTime = "kruspV2/getCurrentServerTime.php";
const char* const kNetRoutesDeleteAccount = "kruspV2/appleAccountDelete.php";

} // namespace

void AddNetRoutes(GameServer& server, NetRouteState& state)
{
    server.AddRoute(kNetRoutesServerTime, [&state](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request)) {
            return UnexpectedRequest();
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        // The time goes in as a bare JSON number, without quotes: 1700000000 gives
        // {"result":"success","currentServerTime":1700000000}.
        return ServerReply::Json(R"({"result":"success","currentServerTime":)" + std::to_string(state.serverTime) +
                                 "}");
    });
    server.AddRoute(kNetRoutesDeleteAccount, [](const ServerRequest& request, GameServer& s) {
        // The checksum proves nothing (it is a per-player constant); a real
        // server would verify an identity token. Here it only has to be there.
        if (!s.CheckCommonParams(request) || !request.HasParam("checksum")) {
            return UnexpectedRequest();
        }
        return ServerReply::Json(R"({"result":"success","deletionTimestamp":1700000000})");
    });
}

void AddIdentityRoutes(GameServer& server, NetRouteState& state)
{
    server.AddRoute("iosUniversal/upgradeCorvane.php", [&state](const ServerRequest& request, GameServer&) {
        if (request.Param("secondary_id").empty()) {
            return UnexpectedRequest();
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        // With no id set the reply still reports success but leaves the corvaneId key out, rather
        // than sending it empty.
        if (state.corvaneId.empty()) {
            return ServerReply::Json(R"({"result":"success"})");
        }
        return ServerReply::Json(R"({"result":"success","corvaneId":")" + state.corvaneId + "\"}");
    });
}

void AddMetricsRoutes(GameServer& server, NetRouteState& state)
{
    server.AddRoute("iosUniversal/vantrellekruspWelk.php", [&state](const ServerRequest& request, GameServer&) {
        if (!request.HasParam("client_version")) {
            return ServerReply::Status(400);
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        // The override replaces the whole body, so a test can send a reply of any shape;
        // throttlesJson is only the value under "Throttles" and must be a complete JSON value
        // itself.
        if (!state.throttleReplyOverride.empty()) {
            return ServerReply::Json(state.throttleReplyOverride);
        }
        return ServerReply::Json(R"({"Throttles":)" + state.throttlesJson + "}");
    });
    server.AddRoute("/metrics/batch", [&state](const ServerRequest& request, GameServer&) {
        if (request.method != "POST") {
            return ServerReply::Status(405);
        }
        std::lock_guard<std::mutex> lock(state.mutex);
        state.metricsBatches.push_back(request.body);
        return ServerReply::Json(R"({"ok":true})");
    });
}

void AddFileRoute(GameServer& server, NetRouteState& state, const std::string& name)
{
    // The name is copied because the caller's string may be gone when a request comes. The file is
    // looked up per request, so changes to state.files show in the next reply.
    server.AddRoute("/files/" + name, [&state, name](const ServerRequest& request, GameServer&) {
        std::lock_guard<std::mutex> lock(state.mutex);
        auto file = state.files.find(name);
        if (file == state.files.end()) {
            return ServerReply::Status(404);
        }
        const std::string& bytes = file->second;
        ServerReply reply = ServerReply::Bytes(bytes, "application/octet-stream");
        reply.headers.emplace_back("Last-Modified", state.lastModified);
        std::string range = request.Header("range");
        std::string ifRange = request.Header("if-range");
        const std::string prefix = "bytes=";
        // A part is sent only if the If-Range date, when given, equals lastModified; otherwise the
        // client gets the whole file, and does not join a new tail to an old beginning.
        bool rangeApplies = !state.ignoreRanges && range.compare(0, prefix.size(), prefix) == 0 &&
                            (ifRange.empty() || ifRange == state.lastModified);
        if (rangeApplies) {
            size_t first = std::stoul(range.substr(prefix.size()));
            // For a 10-byte file, "bytes=4-" gives the last 6 bytes with "bytes 4-9/10", while
            // "bytes=10-" has nothing left to send and gets 416.
            if (first >= bytes.size()) {
                return ServerReply::Status(416);
            }
            reply.status = 206;
            reply.body = bytes.substr(first);
            reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                            std::to_string(bytes.size() - 1) + "/" +
                                                            std::to_string(bytes.size()));
        }
        return reply;
    });
}

} // namespace TavoTest
