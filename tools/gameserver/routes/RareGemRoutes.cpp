// Rare-gem routes: sharing the gem of a round with friends. The shares are kept in the sender's
// file (gem and receivers, the latest last), where a later gift to the receivers can find them.

#include <string>
#include <utility>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

// At most this many receivers in one share, and this many shares kept per player.
constexpr Json::ArrayIndex kMaxReceivers = 20;
constexpr Json::ArrayIndex kMaxKeptShares = 100;

bool IsPlainName(const std::string& text, size_t maxLength)
{
    if (text.empty() || text.size() > maxLength)
        return false;
    for (unsigned char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

// A share of the gem of a round: "gemId" and "messageParamSets", a JSON array of
// {"receiverId": ...}. Anything else is refused with error 101 and nothing is kept.
ServerReply ShareRareGem(LocalRequest& r)
{
    const std::string gem = r.Value("gemId");
    Json::Value sets;
    if (!IsPlainName(gem, 64) || !ParseJson(r.Value("messageParamSets"), sets) || !sets.isArray() || sets.empty() ||
        sets.size() > kMaxReceivers)
        return ServerReply::Error(101, "the rare gem's name or its message sets are malformed");
    Json::Value receivers = Json::arrayValue;
    for (const Json::Value& set : sets) {
        if (!set.isObject() || !set["receiverId"].isString() || !IsPlainName(set["receiverId"].asString(), 128))
            return ServerReply::Error(101, "a message set's receiver is malformed");
        receivers.append(set["receiverId"].asString());
    }
    r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value share;
        share["gemId"] = gem;
        share["receivers"] = receivers;
        AppendKept(p["rareGemShares"], std::move(share), kMaxKeptShares);
    });
    Json::Value reply = r.Success();
    reply["shared"] = static_cast<Json::UInt>(receivers.size());
    return r.Reply(reply);
}

}  // namespace

const std::vector<LocalRoute>& RareGemRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"iosStandAlone/dadeVevIrezeCreate.php", ShareRareGem},
    };
    return routes;
}

}  // namespace TavoServer
