#pragma once

// The request layer's rule checked on what a server received: a game request (one of the game
// server's ".php" routes; the SDKs' services have addresses of their own) carries in its address
// only the keys RequestSpec::IsQueryKey lets through; every id and secret went with the body. Fixtures check every request of a test with
// it, so each request a test makes the client build is checked.

#include <string>
#include <vector>

#include "game/net/RequestSpec.h"
#include "tools/gameserver/GameServer.h"

namespace TavoTest {

// "<path> <key>" for each query key of a game request that is not a query key.
inline std::vector<std::string> QueryKeysOutsideTheAllowList(const std::vector<TavoServer::ServerRequest>& requests)
{
    std::vector<std::string> outside;
    for (const TavoServer::ServerRequest& request : requests) {
        if (request.path.size() < 4 || request.path.compare(request.path.size() - 4, 4, ".php") != 0)
            continue;
        for (const std::string& key : request.QueryKeys()) {
            if (!Tavo::RequestSpec::IsQueryKey(key))
                outside.push_back(request.path + " " + key);
        }
    }
    return outside;
}

} // namespace TavoTest
