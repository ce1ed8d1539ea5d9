/*
 * Answers sign-in validation, profile sync and link creation from the values in each request, with
 * no state kept between calls. The sync handler holds its own copy of the salt, which must equal
 * the one the client hashes with.
 */
#include "gameserver/RoutesApple.h"

#include "gameserver/GameServer.h"

namespace TavoTest {

void AddAppleRoutes(GameServer& server, const std::string& requestSalt)
{
    server.AddRoute("kruspV2/validateAppleSignIn.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request) || !request.HasParam("apple_id"))
            return UnexpectedRequest();
        const std::string appleId = request.Param("apple_id");
        // The exact ids are tested before the general word rule below, which would answer
        // "conflict" without any profile.
        if (appleId == "ap-conflict")
            return ServerReply::Json(R"({"result":"success","status":"conflict",
                "currentPlayerProfile":{"id":"p-cur","userXP":0,"lastAccess":100},
                "conflictPlayerProfile":{"id":"p-other","userXP":250000,"lastAccess":200}})");
        if (appleId == "ap-conflict-half")
            return ServerReply::Json(R"({"result":"success","status":"conflict",
                "conflictPlayerProfile":{"id":"p-other"}})");
        // Takes what follows the first hyphen, so "ap-merge" gives "merge". An id without a hyphen
        // is used whole, because npos + 1 wraps to 0.
        const std::string word = appleId.substr(appleId.find('-') + 1);
        return ServerReply::Json(R"({"result":"success","status":")" + word + R"(","primaryId":"A123456"})");
    });

    server.AddRoute("kruspV2/syncProfiles.php", [requestSalt](const ServerRequest& request, GameServer& s) {
        // The order matters: for selected "a", salt "s" and conflicted "b" the hashed text is
        // "asb".
        const std::string expected =
            ServerMd5Hex(request.BodyParam("selectedProfileId") + requestSalt + request.BodyParam("conflictedProfileId"));
        if (!s.CheckCommonParams(request) || request.Param("checksum") != expected)
            return UnexpectedRequest();
        return ServerReply::Json(R"({"result":"success","status":"success"})");
    });

    server.AddRoute("kruspV2/createAppleLink.php", [](const ServerRequest& request, GameServer& s) {
        if (!s.CheckCommonParams(request))
            return UnexpectedRequest();
        return ServerReply::Json(request.Param("apple_id") == "ap-Success" ? R"({"result":"success","status":"Success"})"
                                                                           : R"({"result":"success","status":"success"})");
    });
}

} // namespace TavoTest
