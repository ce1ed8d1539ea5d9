// Live-operations routes: the server side of the grants that interstitial actions ask for.
// A grant is honoured only when the server itself put it on the player's record (a message or
// an ad reward the server issued), once; the reply carries the wallet the client applies.
// A message whose link is a currency grant issues that grant the first time the player's
// message list carries it.

#include <string>

#include "tools/gameserver/LocalRoutes.h"
#include "tools/gameserver/PromoPicture.h"

namespace TavoServer {

namespace {

const char* WalletKeyOfCurrency(int type)
{
    static const char* const kKeys[] = {"coins", "currency1", "currency2", "currency3"};
    return type >= 0 && type < 4 ? kKeys[type] : nullptr;
}

// Takes the first of the player's pending "liveOpsGrants" that `matches` off the record and runs
// `pay` on the player; false when the server issued no such grant.
template <typename Match, typename Pay>
bool ConsumeGrant(LocalRequest& r, Match matches, Pay pay, Json::Value& player)
{
    bool granted = false;
    player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& pending = p["liveOpsGrants"];
        if (!pending.isArray())
            return;
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& grant : pending) {
            if (!granted && grant.isObject() && matches(grant)) {
                granted = true;
                continue;
            }
            kept.append(grant);
        }
        if (!granted)
            return;
        pending = kept;
        pay(p);
    });
    return granted;
}

// A rare gem: "rareGem" (a name of at most 64 characters) matches a pending {"rareGem": name}.
ServerReply ClaimRareGemGrant(LocalRequest& r, const std::string& gem)
{
    if (gem.size() > 64)
        return ServerReply::Error(101, "no rare gem has that name");
    Json::Value player;
    if (!ConsumeGrant(
            r, [&](const Json::Value& grant) { return grant["rareGem"].isString() && grant["rareGem"].asString() == gem; },
            [&](Json::Value& p) { p["rareGemGrants"].append(gem); }, player))
        return ServerReply::Error(100, "no grant of that rare gem waits for the player");
    Json::Value reply = r.Success();
    reply["rareGem"] = gem;
    return r.Reply(reply);
}

// The most transaction ids of notification rewards kept per player: a repeat comes soon after
// its first sending (the client's next start), so the latest few are enough.
constexpr Json::ArrayIndex kKeptNotificationTransactions = 16;

bool IsTransactionText(const std::string& text)
{
    return text.size() <= 64 && text.find_first_not_of("0123456789ABCDEFabcdef-") == std::string::npos;
}

// A local notification's reward: coins, as much as the server's own notification configuration
// gives that notification ("hasGrant", "grantAmount"), at most its "maxGrant" times for the player
// (counted in the player's "notificationGrants"); otherwise error 100. With "transaction" the
// grant is paid once for that id: a repeat is answered with the balance and pays nothing more.
ServerReply ClaimNotificationGrant(LocalRequest& r, const std::string& notification, int currency, Json::Int64 amount)
{
    const std::string transaction = r.Value("transaction");
    if (notification.size() > 64 || currency != 0 || !IsTransactionText(transaction))
        return ServerReply::Error(101, "the claim's notification, currency or transaction is malformed");
    const Json::Value config = r.game.ReadData("notifications.json");
    const Json::Value* configured = nullptr;
    for (const Json::Value& entry : config["LocalNotifications"])
        if (entry.isObject() && entry["id"].isConvertibleTo(Json::stringValue) && entry["id"].asString() == notification &&
            entry["hasGrant"].isBool() && entry["hasGrant"].asBool())
            configured = &entry;
    if (!configured || !(*configured)["grantAmount"].isIntegral() || (*configured)["grantAmount"].asInt64() != amount)
        return ServerReply::Error(100, "no notification grants that amount");
    const Json::Int64 most = (*configured)["maxGrant"].isIntegral() ? (*configured)["maxGrant"].asInt64() : 0;
    bool granted = false;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& paidIds = p["notificationGrantIds"];
        if (!transaction.empty()) {
            for (const Json::Value& id : paidIds)
                if (id.isString() && id.asString() == transaction) {
                    granted = true;  // paid when it first came
                    return;
                }
        }
        Json::Value& count = p["notificationGrants"][notification];
        if (count.asInt64() >= most)
            return;
        count = count.asInt64() + 1;
        p["coins"] = p.get("coins", 0).asInt64() + amount;
        granted = true;
        if (transaction.empty())
            return;
        if (!paidIds.isArray())
            paidIds = Json::Value(Json::arrayValue);
        paidIds.append(transaction);
        while (paidIds.size() > kKeptNotificationTransactions) {
            Json::Value removed;
            paidIds.removeIndex(0, &removed);
        }
    });
    if (!granted)
        return ServerReply::Error(100, "the notification was granted as often as it may be");
    Json::Value reply = r.Success();
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["currency2"] = player.get("currency2", 0);
    return r.Reply(reply);
}

// With the client's request checksum, body or query: "currency" (0 to 3), "amount" (> 0), or
// "rareGem"; with "notification", a local
// notification's reward (above). The first pending grant of the
// player's "liveOpsGrants" with that currency and amount (or that gem) is consumed and credited;
// none: error 100.
ServerReply ClaimLiveOpsGrant(LocalRequest& r)
{
    // A grant credits the record the request names: it is taken only with the checksum the client
    // makes for that player.
    if (!r.checksumMatches)
        return ServerReply::Error(101, "the grant's checksum is not the one the client makes for the player it names");
    if (const std::string gem = r.Value("rareGem"); !gem.empty())
        return ClaimRareGemGrant(r, gem);
    const std::string currencyText = r.Value("currency");
    const std::string amountText = r.Value("amount");
    if (currencyText.size() != 1 || amountText.empty() || amountText.size() > 12 ||
        amountText.find_first_not_of("0123456789") != std::string::npos)
        return ServerReply::Error(101, "the claim's currency or amount is malformed");
    const char* key = WalletKeyOfCurrency(currencyText[0] - '0');
    const Json::Int64 amount = std::stoll(amountText);
    if (key == nullptr || amount < 1)
        return ServerReply::Error(101, "no currency has that number, or the amount is under one");
    if (const std::string notification = r.Value("notification"); !notification.empty())
        return ClaimNotificationGrant(r, notification, currencyText[0] - '0', amount);
    Json::Value player;
    const auto matches = [&](const Json::Value& grant) {
        return grant["currency"].isString() && grant["currency"].asString() == key &&
               grant["amount"].isInt64() && grant["amount"].asInt64() == amount;
    };
    if (!ConsumeGrant(r, matches, [&](Json::Value& p) { p[key] = p.get(key, 0).asInt64() + amount; }, player))
        return ServerReply::Error(100, "no grant of that currency and amount waits for the player");
    Json::Value reply = r.Success();
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["currency2"] = player.get("currency2", 0);
    return r.Reply(reply);
}

// "coins", "goldbars", "diamonds", "shards" as the action words name them; null for another.
const char* WalletKeyOfActionWord(const std::string& word)
{
    static const char* const kWords[] = {"coins", "goldbars", "diamonds", "shards"};
    for (int type = 0; type < 4; ++type)
        if (word == kWords[type])
            return WalletKeyOfCurrency(type);
    return nullptr;
}

} // namespace

void IssueMessageGrants(LocalRequest& r, const Json::Value& messages)
{
    if (!messages.isObject())
        return;
    r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& issued = p["liveOpsGrantMessages"];
        for (const std::string& tab : messages.getMemberNames()) {
            if (!messages[tab].isArray())
                continue;
            for (const Json::Value& message : messages[tab]) {
                if (!message.isObject() || !message["messageId"].isString() || !message["deepLinkUrl"].isString())
                    continue;
                const std::string id = message["messageId"].asString();
                const std::string link = message["deepLinkUrl"].asString();
                const std::string prefix = "currencygrant=";
                const std::size_t comma = link.find(',');
                if (link.rfind(prefix, 0) != 0 || comma == std::string::npos)
                    continue;
                const char* key = WalletKeyOfActionWord(link.substr(prefix.size(), comma - prefix.size()));
                const std::string amount = link.substr(comma + 1);
                if (!key || amount.empty() || amount.size() > 12 ||
                    amount.find_first_not_of("0123456789") != std::string::npos || std::stoll(amount) < 1)
                    continue;
                bool already = false;
                for (const Json::Value& seen : issued)
                    already = already || (seen.isString() && seen.asString() == id);
                if (already)
                    continue;
                issued.append(id);
                Json::Value grant;
                grant["currency"] = key;
                grant["amount"] = static_cast<Json::Int64>(std::stoll(amount));
                p["liveOpsGrants"].append(grant);
            }
        }
    });
}

namespace {

// The configured promotion of that id (null for none).
Json::Value FindPromotion(const Json::Value& config, const std::string& id)
{
    for (const Json::Value& promo : config["featurePromo"])
        if (promo.isObject() && !id.empty() && promo.get("id", "").asString() == id)
            return promo;
    return Json::Value();
}

// A promotion's picture ({"title", "lines", "colour"}) drawn from its texts; error 101 when there
// is none.
ServerReply DrawnPromoPicture(const Json::Value& picture)
{
    if (!picture.isObject() || !picture["title"].isString())
        return ServerReply::Error(101, "the promotion has no picture");
    PromoPictureText text;
    text.title = picture["title"].asString();
    for (const Json::Value& line : picture["lines"])
        if (line.isString())
            text.lines.push_back(line.asString());
    const std::string colour = picture.get("colour", "").asString();
    if (colour.size() == 6 && colour.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
        text.colour = static_cast<uint32_t>(std::stoul(colour, nullptr, 16));
    const std::string png = PromoPicturePng(text);
    return png.empty() ? ServerReply::Status(500) : ServerReply::Bytes(png, "image/png");
}

// The picture of a configured promotion that has a "picture", drawn from its texts; error 101 for
// another id.
ServerReply FeaturePromoPicture(LocalRequest& r)
{
    return DrawnPromoPicture(FindPromotion(r.game.ReadData("config.json"), r.Value("featureId"))["picture"]);
}

// The picture of a promoted game of gamepromos.json; error 101 for an id it does not hold.
ServerReply GamePromoPicture(LocalRequest& r)
{
    const Json::Value games = r.game.ReadData("gamepromos.json");
    const std::string id = r.Value("featureId");
    if (!games.isObject() || id.empty() || !games.isMember(id))
        return ServerReply::Error(101, "no game promotion has that id");
    return DrawnPromoPicture(games[id]);
}

}  // namespace

void AddFeaturePromoPictures(const LocalRequest& r, Json::Value& config)
{
    for (Json::Value& promo : config["featurePromo"]) {
        if (!promo.isObject() || !promo.isMember("picture"))
            continue;
        promo["featurePromoImgUrl"] =
            LocalServerAddress(r) + kFeaturePromoPictureRoute + "?featureId=" + promo.get("id", "").asString();
        promo.removeMember("picture");
    }
}

const std::vector<LocalRoute>& LiveOpsRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/claimLiveOpsGrant.php", ClaimLiveOpsGrant},
        {kFeaturePromoPictureRoute, FeaturePromoPicture},
        {kGamePromoPictureRoute, GamePromoPicture},
    };
    return routes;
}

} // namespace TavoServer
