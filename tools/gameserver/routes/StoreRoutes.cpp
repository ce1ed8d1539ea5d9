// The store's routes: the catalogue, receipt validation (each transaction
// granted once), currency purchases and the free products (claimed or paid by an
// ad), the offerwall and rewarded-video tracking.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

// The catalogue entry a store product id names: the id is the entry's sku, or
// ends with '.' and the sku (the client puts its store prefix and category first).
Json::Value FindSku(const Json::Value& catalogue, const std::string& productId)
{
    for (const Json::Value& product : catalogue["products"])
        for (const Json::Value& group : product["groups"])
            for (const Json::Value& entry : group["skus"]) {
                const std::string sku = entry.get("sku", "").asString();
                if (!sku.empty() && (productId == sku || (productId.size() > sku.size() &&
                                                          productId.compare(productId.size() - sku.size(), sku.size(), sku) == 0 &&
                                                          productId[productId.size() - sku.size() - 1] == '.')))
                    return entry;
            }
    return Json::Value();
}

// The spin board's products (spinboards.json, where the currency purchase finds them) join the
// catalogue: the spin packs in the group the packs panel shows, the premium boards in their own.
void AddSpinBoardProducts(const LocalGame& game, Json::Value& catalogue)
{
    Json::Value packs(Json::arrayValue);
    Json::Value boards(Json::arrayValue);
    const Json::Value spinBoards = game.ReadData("spinboards.json");
    for (const Json::Value& product : spinBoards["products"]) {
        const std::string type = product.get("type", "").asString();
        Json::Value entry(Json::objectValue);
        entry["sku"] = product.get("sku", "").asString();
        Json::Value cost(Json::objectValue);
        cost["currencyType"] = product.get("currency", "currency1").asString();
        cost["price"] = std::to_string(product.get("price", 0).asInt64());
        entry["cost"].append(cost);
        if (type == "spins") {
            const Json::Int64 amount = product.get("amount", 0).asInt64();
            entry["type"] = "spin";
            entry["amount"] = amount;
            entry["title"] = std::to_string(amount) + " Spins";
            packs.append(entry);
        } else if (type == "premiumboard") {
            entry["type"] = "premiumboard";
            entry["title"] = product.get("boardId", "").asString();
            boards.append(entry);
        }
    }
    const auto addGroup = [&catalogue](const char* type, const char* name, const Json::Value& skus) {
        if (skus.empty()) return;
        Json::Value group(Json::objectValue);
        group["name"] = name;
        group["skus"] = skus;
        Json::Value entry(Json::objectValue);
        entry["type"] = type;
        entry["groups"].append(group);
        catalogue["products"].append(entry);
    };
    addGroup("spins", "IPHONE_SPINS2_0", packs);
    addGroup("premiumboard", "PREMIUM_BOARDS", boards);
}

// Whether a catalogue entry costs nothing (its last cost is 0): claimed once per activation
// period, or paid by a watched rewarded ad.
bool IsFreeSku(const Json::Value& entry)
{
    const Json::Value& cost = entry["cost"];
    if (!cost.isArray() || cost.empty() || !cost[cost.size() - 1].isObject())
        return false;
    return cost[cost.size() - 1].get("price", "1").asString() == "0";
}

// The catalogue's free entries tell when this player last claimed them.
void AddFreeClaimTimes(const Json::Value& player, Json::Value& catalogue)
{
    const Json::Value& claims = player["freeClaims"];
    if (!claims.isObject())
        return;
    for (Json::Value& product : catalogue["products"])
        for (Json::Value& group : product["groups"])
            for (Json::Value& entry : group["skus"])
                if (entry.isObject() && IsFreeSku(entry) && claims[entry.get("sku", "").asString()].isInt64())
                    entry["lastClaimedTime"] = claims[entry.get("sku", "").asString()];
}

// A group's window given as seconds from a moment ("startsIn", "endsIn": a happy hour running for a
// while yet) goes out as the times the client reads ("nextStart", "nextEnd"). The moment is when
// the server first served that group, so a countdown runs on across the client's restarts and
// logins as a real offer's does; an ended window comes round again at once, as long as before.
void PlaceRelativeWindows(LocalGame& game, Json::Value& catalogue)
{
    const Json::Int64 now = ServerClockNow();
    for (Json::Value& product : catalogue["products"])
        for (Json::Value& group : product["groups"]) {
            if (!group.isObject() || !group.isMember("endsIn"))
                continue;
            const Json::Int64 anchor = game.WindowFirstServed(group.get("name", "").asString(), now);
            Json::Int64 start = anchor + group.get("startsIn", 0).asInt64();
            Json::Int64 end = anchor + group["endsIn"].asInt64();
            const Json::Int64 length = end - start;
            if (length > 0 && now >= end) {
                const Json::Int64 rounds = (now - start) / length;
                start += rounds * length;
                end = start + length;
            }
            group["nextStart"] = start;
            group["nextEnd"] = end;
            group.removeMember("startsIn");
            group.removeMember("endsIn");
        }
}

// A catalogue entry or a group marked "picture" gets the address of the picture this server
// draws for it.
void AddProductPictures(const LocalRequest& r, Json::Value& catalogue)
{
    for (Json::Value& product : catalogue["products"])
        for (Json::Value& group : product["groups"]) {
            if (group.isObject() && group.get("picture", false).asBool()) {
                group.removeMember("picture");
                group["imageUrl"] = LocalServerAddress(r) + kProductPictureRoute + "?sku=" + group.get("name", "").asString();
            }
            for (Json::Value& entry : group["skus"]) {
                if (!entry.isObject() || !entry.get("picture", false).asBool())
                    continue;
                entry.removeMember("picture");
                entry["image"] = LocalServerAddress(r) + kProductPictureRoute + "?sku=" + entry.get("sku", "").asString();
            }
        }
}

// The group of that name marked "picture" (null for none).
Json::Value FindPictureGroup(const Json::Value& catalogue, const std::string& name)
{
    for (const Json::Value& product : catalogue["products"])
        for (const Json::Value& group : product["groups"])
            if (group.isObject() && !name.empty() && group.get("name", "").asString() == name &&
                group.get("picture", false).asBool())
                return group;
    return Json::Value();
}

// The picture of a catalogue entry or group marked "picture"; error 101 for any other name.
ServerReply ProductPicture(LocalRequest& r)
{
    const Json::Value catalogue = r.game.ReadData("products.json");
    if (FindPictureGroup(catalogue, r.Value("sku")).isObject())
        return ServerReply::Bytes(DiscPicturePng(64, kSalePictureColour), "image/png");
    const Json::Value entry = FindSku(catalogue, r.Value("sku"));
    if (!entry.isObject() || !entry.get("picture", false).asBool()) {
        // A quest page's chest is no catalogue entry: its picture is the quest's own.
        const Json::Value quests = r.game.ReadData("quests.json");
        for (const Json::Value& quest : quests["quests"])
            for (const Json::Value& page : quest["pages"])
                if (page["reward"]["sku"].isString() && page["reward"]["sku"].asString() == r.Value("sku"))
                    return ServerReply::Bytes(ChestPicturePng(64, kQuestChestPictureColour), "image/png");
        return ServerReply::Error(101, "no product of that name has a picture");
    }
    // A chest is drawn as one; any other product as a disc.
    return ServerReply::Bytes(entry.get("type", "").asString() == "chest" ? ChestPicturePng(64, kProductPictureColour)
                                                                          : DiscPicturePng(64, kProductPictureColour),
                              "image/png");
}

ServerReply Products(LocalRequest& r)
{
    if (!r.request.HasParam("countryCode"))
        return ServerReply::Error(101, "the products are asked for a country");
    Json::Value reply = r.game.ReadData("products.json");
    PlaceRelativeWindows(r.game, reply);
    AddFreeClaimTimes(r.game.GetPlayer(r.playerId), reply);
    AddSpinBoardProducts(r.game, reply);
    AddProductPictures(r, reply);
    reply["result"] = "success";
    return r.Reply(reply);
}

// Receipts of the Linux stand-in store read "standin-receipt:<transaction>:<product>";
// any other receipt is refused (error 100), as a real server refuses one it cannot verify.
// A receipt for a product the catalogue does not list grants nothing and is not kept: its
// transaction comes back refused ("Invalid Product"). A transaction granted before (its answer
// was lost, the device sends it again) is answered with what it was granted then, and nothing
// more is credited.
ServerReply ValidateReceipt(LocalRequest& r)
{
    if (r.request.InQuery("receipt"))
        return ServerReply::Error(101, "a receipt never travels in the address");
    const std::string receipt = r.Value("receipt");
    const std::string prefix = "standin-receipt:";
    const size_t split = receipt.find(':', prefix.size());
    if (receipt.rfind(prefix, 0) != 0 || split == std::string::npos)
        return ServerReply::Error(100, "the receipt is not one the store made");
    const std::string transaction = receipt.substr(prefix.size(), split - prefix.size());
    const Json::Value sku = FindSku(r.game.ReadData("products.json"), receipt.substr(split + 1));
    // Coin packs grant coins, gold-bar packs gold bars; anything else is granted by its own road.
    const std::string type = sku.get("type", "").asString();
    const std::string currency = type == "coin" ? "coins" : type == "currency1" ? "currency1" : "";
    const Json::Int64 amount = currency.empty() ? 0 : sku.get("amount", 0).asInt64();
    Json::Value entry(Json::objectValue);
    entry["order_id"] = transaction;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& done = p["transactions"];
        for (const Json::Value& id : done)
            if (id.asString() == transaction) {
                const Json::Value& earlier = p["receiptGrants"][transaction];
                if (earlier.isObject())
                    entry = earlier;
                else
                    entry[currency.empty() ? "coins" : currency] = amount;  // kept before grants were
                return;
            }
        if (!sku.isObject()) {
            entry["status"] = "failed";
            entry["reason"] = "Invalid Product";
            return;
        }
        done.append(transaction);
        if (!currency.empty())
            p[currency] = p.get(currency, 0).asInt64() + amount;
        entry[currency.empty() ? "coins" : currency] = amount;
        if (!p["receiptGrants"].isObject())
            p["receiptGrants"] = Json::objectValue;
        p["receiptGrants"][transaction] = entry;
    });
    Json::Value reply = r.Success();
    reply["corvaneId"] = r.playerId;
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["spins"] = player.get("spins", 0);
    CopyInventory(player, reply);
    reply["transactions"] = Json::arrayValue;
    reply["transactions"].append(entry);
    return r.Reply(reply);
}

ServerReply GrantReply(LocalRequest& r, const Json::Value& player, const Json::Value& granted, const char* refusal);

// A free entry claimed (once per activation period) or paid by a watched rewarded ad (at most
// its "adLimit" a day): its coins, or a chest's rewards, are credited once per transaction. The
// tutorial's free chest (the sku the configuration's "ftue" names) is claimed once per player.
ServerReply PurchaseFreeProduct(LocalRequest& r, const Json::Value& entry)
{
    const std::string kind = r.Value("requestType");
    const std::string transaction = r.Value("transactionId");
    if ((kind != "claim" && kind != "adSource") || transaction.empty())
        return ServerReply::Error(101, "a store request is a claim or an ad source's, with a transaction");
    const std::string sku = entry.get("sku", "").asString();
    const Json::Int64 amount = entry.get("amount", 0).asInt64();
    const Json::Int64 now = ServerClockNow();
    const Json::Int64 day = now / 86400;
    const Json::Int64 period = entry.get("activationPeriod", 0).asInt64();
    const Json::Int64 adLimit = entry.get("adLimit", 0).asInt64();
    const bool chest = entry["rewards"].isObject();
    const Json::Value config = r.game.ReadData("config.json");
    const Json::Value& ftue = config["ftue"];
    const bool tutorialChest = ftue.isObject() && ftue["ftuefreechestsku"].isString() && !sku.empty() &&
                               ftue["ftuefreechestsku"].asString() == sku;
    std::string refusal;
    Json::Int64 lastClaim = 0;
    bool granted = false;
    Json::Value chestGrants(Json::objectValue);
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& done = p["transactions"];
        for (const Json::Value& id : done)
            if (id.asString() == transaction) {
                // Granted before: the retry gets the wallet and what the first one granted.
                if (p["freeChestGrants"][transaction].isObject())
                    chestGrants = p["freeChestGrants"][transaction];
                granted = chest;
                return;
            }
        if (!p["freeClaims"].isObject())
            p["freeClaims"] = Json::Value(Json::objectValue);
        if (kind == "claim" && tutorialChest) {
            if (p["freeClaims"].isMember(sku)) {
                lastClaim = p["freeClaims"][sku].asInt64();
                refusal = "already claimed";
                return;
            }
            p["freeClaims"][sku] = now;
        } else if (kind == "claim") {
            // Without a claim of its own the player counts as claimed when the catalogue says.
            const Json::Value& last = p["freeClaims"][sku];
            lastClaim = last.isInt64() ? last.asInt64() : entry.get("lastClaimedTime", 0).asInt64();
            if (lastClaim + period > now) {
                refusal = "already claimed";
                return;
            }
            p["freeClaims"][sku] = now;
        } else {
            Json::Value& ads = p["freeAds"];
            if (!ads.isObject())
                ads = Json::Value(Json::objectValue);
            Json::Value& usage = ads[sku];
            if (!usage.isObject() || !usage["day"].isInt64() || usage["day"].asInt64() != day)
                usage = Json::Value(Json::objectValue);
            usage["day"] = day;
            const Json::Int64 count = usage["count"].isInt64() ? usage["count"].asInt64() : 0;
            if (count >= adLimit) {
                refusal = "ad limit reached";
                return;
            }
            usage["count"] = count + 1;
        }
        done.append(transaction);
        if (chest) {
            GrantProductRewards(p, entry, transaction, chestGrants);
            p["freeChestGrants"][transaction] = chestGrants;
        } else {
            p["coins"] = p.get("coins", 0).asInt64() + amount;
        }
        granted = true;
    });
    Json::Value reply = r.Success();
    if (!refusal.empty()) {
        reply["status"] = "failed";
        reply["reason"] = refusal;
        if (kind == "claim")
            reply["freeChestLastSetTime"] = lastClaim;
        return r.Reply(reply);
    }
    if (chest)
        return GrantReply(r, player, chestGrants, nullptr);
    reply["status"] = "successfull";
    CopyWallet(player, reply["wallet"]);
    reply["rewards"] = Json::Value(Json::objectValue);
    if (granted)
        reply["rewards"]["coins_bought"] = amount;
    return r.Reply(reply);
}

// The price of a catalogue entry sold for a currency: its last cost with a currency the wallet
// holds and a whole, positive price. False for a real-money entry (no cost), whose pay road is the
// platform store and its receipt.
bool CurrencyPrice(const Json::Value& entry, std::string& currency, Json::Int64& price)
{
    const Json::Value& cost = entry["cost"];
    if (!cost.isArray() || cost.empty() || !cost[cost.size() - 1].isObject())
        return false;
    const Json::Value& last = cost[cost.size() - 1];
    currency = last["currencyType"].isString() ? last["currencyType"].asString() : std::string();
    const std::string text = last.get("price", "").isString() ? last["price"].asString() : std::string();
    if ((currency != "coins" && currency != "currency1" && currency != "currency3") || text.empty() ||
        text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    price = std::stoll(text);
    return price > 0;
}

// A reward entry's whole amount ("amount", else "value"; a number or its text, at most twelve
// digits so that no sum of grants can overflow); 0 when it is none.
Json::Int64 RewardAmount(const Json::Value& reward)
{
    const Json::Value& amount = reward.isMember("amount") ? reward["amount"] : reward["value"];
    if (amount.isInt64())
        return amount.asInt64() > 0 && amount.asInt64() < 1000000000000 ? amount.asInt64() : 0;
    if (amount.isString()) {
        const std::string text = amount.asString();
        if (!text.empty() && text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos)
            return std::stoll(text);
    }
    return 0;
}

// The kinds of reward a chest or pack grants, each to the player's record and under its
// "<type>_bought" name in the reply (the client lists what was granted from those names).
bool GrantRewardEntry(Json::Value& player, const Json::Value& reward, Json::Value& granted)
{
    if (!reward.isObject() || !reward["type"].isString())
        return false;
    std::string type = reward["type"].asString();
    if (type == "coin" || type == "spin")
        type += 's';
    const Json::Int64 amount = RewardAmount(reward);
    if (amount <= 0)
        return false;
    if (type == "gem") {
        const std::string name = reward["name"].isString() ? reward["name"].asString() : std::string();
        if (name.empty())
            return false;
        if (!player["uberGemGrants"].isObject())
            player["uberGemGrants"] = Json::objectValue;
        player["uberGemGrants"][name] = player["uberGemGrants"].get(name, 0).asInt64() + amount;
        Json::Value gem(Json::objectValue);
        gem["name"] = name;
        gem["amount"] = amount;
        granted["gem_bought"].append(gem);
        return true;
    }
    if (type != "coins" && type != "currency1" && type != "currency3" && type != "spins")
        return false;  // nothing of that kind can be held, so nothing of it is said to be granted
    player[type] = player.get(type, 0).asInt64() + amount;
    granted[type + "_bought"] = granted.get(type + "_bought", 0).asInt64() + amount;
    return true;
}

// One weighted choice of a variable bucket, drawn from the transaction's own sequence so a
// chest's content is decided here and the same transaction always draws the same.
const Json::Value* DrawChoice(const Json::Value& choices, uint64_t& state)
{
    double total = 0;
    for (const Json::Value& choice : choices)
        if (choice.isObject() && choice.get("weight", 0).isNumeric())
            total += std::max(0.0, choice.get("weight", 0).asDouble());
    if (!(total > 0))
        return nullptr;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    double pick = static_cast<double>(state >> 11) / 9007199254740992.0 * total;
    for (const Json::Value& choice : choices) {
        if (!choice.isObject() || !choice.get("weight", 0).isNumeric())
            continue;
        pick -= std::max(0.0, choice.get("weight", 0).asDouble());
        if (pick < 0)
            return &choice;
    }
    return nullptr;
}

// The answer to a purchase or claim: refused for `refusal` (nothing granted), or the player's
// wallet, spins and inventory with what was granted.
ServerReply GrantReply(LocalRequest& r, const Json::Value& player, const Json::Value& granted, const char* refusal)
{
    Json::Value reply = r.Success();
    if (refusal) {
        reply["status"] = "failed";
        reply["reason"] = refusal;
        return r.Reply(reply);
    }
    reply["status"] = "successfull";
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["spins"] = player.get("spins", 0);
    CopyInventory(player, reply);
    reply["rewards"] = granted;
    return r.Reply(reply);
}

// A catalogue entry bought with a currency: the price is taken and the rewards granted together,
// once per transaction (a retried request is answered what the first one granted).
ServerReply PurchaseCatalogueProduct(LocalRequest& r, const Json::Value& entry)
{
    const std::string transaction = r.Value("transactionId");
    if (transaction.empty() || transaction.size() > 128)
        return ServerReply::Error(101, "the purchase's transaction is missing or too long");
    std::string currency;
    Json::Int64 price = 0;
    if (!CurrencyPrice(entry, currency, price))
        return GrantReply(r, Json::Value(), Json::Value(), "Invalid Currency");
    // The price the device showed, when it names one: another price is never charged in its place.
    const std::string shown = r.Value("shownPrice");
    bool poor = false;
    bool changed = false;
    Json::Value granted(Json::objectValue);
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (!p["currencyPurchases"].isObject())
            p["currencyPurchases"] = Json::objectValue;
        if (p["currencyPurchases"].isMember(transaction)) {
            granted = p["currencyPurchases"][transaction];
            return;
        }
        if (!shown.empty() && shown != std::to_string(price)) {
            changed = true;
            return;
        }
        if (p.get(currency, 0).asInt64() < price) {
            poor = true;
            return;
        }
        p[currency] = p.get(currency, 0).asInt64() - price;
        GrantProductRewards(p, entry, transaction, granted);
        p["currencyPurchases"][transaction] = granted;
    });
    if (!poor && !changed)
        return GrantReply(r, player, granted, nullptr);
    // The refusal names the price asked for: a device that showed another (the catalogue changed
    // since it read it) tells the player the new price, not that the player is short of coins.
    Json::Value reply = r.Success();
    reply["status"] = "failed";
    reply["reason"] = changed ? "Price changed" : "Insufficient balance";
    reply["currencyType"] = currency;
    reply["price"] = std::to_string(price);
    return r.Reply(reply);
}

// The quest's secret treasure: the product the configuration's "easterEgg" names, given free
// once to each player (a retried transaction is answered what it granted); the configuration
// then tells the player it was claimed.
ServerReply ClaimEasterEgg(LocalRequest& r)
{
    const std::string transaction = r.Value("transactionId");
    if (transaction.empty() || transaction.size() > 128)
        return ServerReply::Error(101, "the claim's transaction is missing or too long");
    const Json::Value catalogue = r.game.ReadData("products.json");
    const std::string treasure = r.game.ReadData("config.json")["easterEgg"].get("easterSku", "").asString();
    const Json::Value entry = FindSku(catalogue, r.Value("sku"));
    if (treasure.empty() || !entry.isObject() || entry != FindSku(catalogue, treasure))
        return GrantReply(r, Json::Value(), Json::Value(), "Invalid product");
    bool claimedBefore = false;
    Json::Value granted(Json::objectValue);
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (p.get("easterEggTransaction", "").asString() == transaction) {
            granted = p["easterEggGranted"];
            return;
        }
        if (p.get("easterEggClaimed", false).asBool()) {
            claimedBefore = true;
            return;
        }
        GrantProductRewards(p, entry, transaction, granted);
        p["easterEggClaimed"] = true;
        p["easterEggTransaction"] = transaction;
        p["easterEggGranted"] = granted;
    });
    return GrantReply(r, player, granted, claimedBefore ? "already claimed" : nullptr);
}

ServerReply PurchaseCurrency(LocalRequest& r)
{
    if (!InternalPurchaseSigned(r))
        return ServerReply::Error(
            101, "the purchase's checksum is not the one the client makes of its transaction and product");
    if (r.Value("requestType") == "tournamentClaim")
        return ClaimTournamentReward(r);
    if (r.Value("requestType") == "easterEggClaim")
        return ClaimEasterEgg(r);
    Json::Value spinProducts;
    if (const Json::Value* product = FindSpinBoardProduct(r.game, r.Value("sku"), spinProducts))
        return PurchaseSpinBoardProduct(r, *product);
    const Json::Value entry = FindSku(r.game.ReadData("products.json"), r.Value("sku"));
    if (entry.isObject() && IsFreeSku(entry))
        return PurchaseFreeProduct(r, entry);
    if (entry.isObject())
        return PurchaseCatalogueProduct(r, entry);
    // No product of the catalogue has that sku: nothing is charged and nothing granted.
    Json::Value reply = r.Success();
    reply["status"] = "failed";
    reply["reason"] = "Invalid product";
    return r.Reply(reply);
}

// The shards of the offers the player completed on the offerwall since the last visit, paid now.
ServerReply OfferwallReward(LocalRequest& r)
{
    // The shards are paid to the player the request's checksum names.
    if (!r.checksumMatches)
        return ServerReply::Error(101, "the request's checksum is not the client's for the player it names");
    Json::Value reply = r.Success();
    const int64_t shards = TakeOfferwallShards(r.game);
    if (shards > 0)
        r.game.WithPlayer(r.playerId, [shards](Json::Value& p) {
            p["currency3"] = p.get("currency3", 0).asInt64() + shards;
        });
    reply["currency3"] = std::to_string(shards);
    return r.Reply(reply);
}

// The most ad spins a player may earn on a board in a day: the larger of the two daily limits of
// the configuration's "adFrequency.dailySpin" (2 each when it gives none), since the server does
// not keep what the player spent; the client picks its own by the player's spend.
int DailySpinAdCap(const LocalGame& game)
{
    const Json::Value limits = game.ReadData("config.json")["adFrequency"]["dailySpin"];
    int cap = 0;
    for (const char* name : {"spender", "nonSpender"}) {
        const Json::Value& value = limits[name];
        const int limit = value.isIntegral() ? value.asInt() : value.isString() ? std::atoi(value.asCString()) : 2;
        cap = std::max(cap, limit);
    }
    return cap;
}

// A watched video for a daily spin earns one ad spin on the spin board, up to the day's cap. A
// report comes under its transaction ("txn"): one answered before is answered as it was then and
// grants nothing again, so a report sent again after its answer was lost earns its spin once.
void TrackDailySpinAd(LocalRequest& r, Json::Value& reply)
{
    constexpr Json::ArrayIndex kAnswersKept = 64;
    const std::string boardId = r.request.Param("boardId");
    const std::string txn = r.Value("txn");
    const Json::Int64 day = ServerClockNow() / 86400;
    const int cap = DailySpinAdCap(r.game);
    bool granted = true;
    Json::Value usage;
    r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& spin = p["spinBoard"];
        Json::Value& today = spin["adUsage"];
        if (!today.isObject() || today.get("day", 0).asInt64() != day ||
            today.get("boardId", "").asString() != boardId) {
            today = Json::Value(Json::objectValue);
            today["boardId"] = boardId;
            today["count"] = "0";
            today["day"] = day;
        }
        Json::Value& answers = spin["adRewardAnswers"];
        if (!answers.isArray())
            answers = Json::Value(Json::arrayValue);
        for (const Json::Value& answer : answers) {
            if (!txn.empty() && answer.get("txn", "").asString() == txn) {
                granted = answer.get("granted", false).asBool();
                usage = today;
                return;
            }
        }
        // A null count (a route that only looked for it) is none.
        const Json::Value& counted = today["count"];
        const int count = counted.isString() ? std::atoi(counted.asCString()) : 0;
        granted = count < cap;
        if (granted) {
            spin["freeAdSpin"] = spin.get("freeAdSpin", 0).asInt() + 1;
            today["count"] = std::to_string(count + 1);
        }
        if (!txn.empty()) {
            Json::Value answer(Json::objectValue);
            answer["txn"] = txn;
            answer["granted"] = granted;
            answers.append(answer);
            while (answers.size() > kAnswersKept) {
                Json::Value dropped;
                answers.removeIndex(0, &dropped);
            }
        }
        usage = today;
    });
    if (!granted) {
        // The day's cap is reached: the reply's header says so, and still carries the count.
        reply = Json::Value(Json::objectValue);
        reply["result"] = "error";
        reply["error_code"] = 103;
    }
    reply["usage"]["dailySpin"]["boardId"] = usage.get("boardId", boardId);
    reply["usage"]["dailySpin"]["count"] = usage.get("count", "0");
}

ServerReply TrackAd(LocalRequest& r)
{
    Json::Value reply = r.Success();
    if (r.request.Param("placement") == "DAILYSPIN") {
        TrackDailySpinAd(r, reply);
    } else {
        // A free-coins video, counted per day on the player's record. A report comes under its
        // transaction ("txn"): one counted before is answered with the day's count and not
        // counted again, so a report sent again after its answer was lost counts once.
        constexpr Json::ArrayIndex kAnswersKept = 64;
        const std::string txn = r.Value("txn");
        const Json::Int64 day = ServerClockNow() / 86400;
        Json::Int64 count = 0;
        r.game.WithPlayer(r.playerId, [day, &txn, &count](Json::Value& p) {
            Json::Value& usage = p["adUsage"]["FREECOINS"];
            if (!usage.isObject() || !usage["day"].isInt64() || usage["day"].asInt64() != day)
                usage = Json::Value(Json::objectValue);
            usage["day"] = day;
            count = usage["count"].isInt64() ? usage["count"].asInt64() : 0;
            Json::Value& answered = p["freeCoinAdAnswers"];
            if (!answered.isArray())
                answered = Json::Value(Json::arrayValue);
            if (!txn.empty())
                for (const Json::Value& seen : answered)
                    if (seen.isString() && seen.asString() == txn)
                        return;
            usage["count"] = ++count;
            if (!txn.empty()) {
                answered.append(txn);
                while (answered.size() > kAnswersKept) {
                    Json::Value dropped;
                    answered.removeIndex(0, &dropped);
                }
            }
        });
        reply["usage"]["freeCoins"]["count"] = std::to_string(count);
    }
    return r.Reply(reply);
}

} // namespace

void GrantProductRewards(Json::Value& player, const Json::Value& entry, const std::string& transaction,
                         Json::Value& granted)
{
    if (!entry.isObject())
        return;
    const Json::Value& rewards = entry["rewards"];
    if (!rewards.isObject()) {
        GrantRewardEntry(player, entry, granted);
        return;
    }
    for (const Json::Value& reward : rewards["guaranteed"])
        GrantRewardEntry(player, reward, granted);
    uint64_t state = 1469598103934665603ULL;
    for (const char c : transaction)
        state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    for (const Json::Value& bucket : rewards["variable"]) {
        if (!bucket.isObject())
            continue;
        const Json::Value& count = bucket.get("drawCount", 1);
        const Json::Int64 draws = count.isInt64() ? std::clamp<Json::Int64>(count.asInt64(), 0, 16) : 0;
        for (Json::Int64 i = 0; i < draws; ++i)
            if (const Json::Value* choice = DrawChoice(bucket["choices"], state))
                GrantRewardEntry(player, *choice, granted);
    }
}

const std::vector<LocalRoute>& StoreRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/getProducts.php", Products},
        {kProductPictureRoute, ProductPicture},
        {"iosUniversal/validateReciptV2.php", ValidateReceipt},
        {"iosStandAlone/validateRecipt.php", ValidateReceipt},
        {"kruspV2/purchaseCurrency.php", PurchaseCurrency},
        {"kruspV2/getOfferwallReward.php", OfferwallReward},
        {"kruspV2/trackAd.php", TrackAd},
    };
    return routes;
}

} // namespace TavoServer
