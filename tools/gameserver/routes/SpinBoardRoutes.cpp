// Spin-board routes: the catalogue generated from "spinboards.json", cell claims with every
// status the client knows, the frenzy upgrades that claims earn, and the purchases of spin
// packs and premium boards (through the currency purchase route). Board times in the data file
// are offsets from the start of the current week; each board's 25 cells cycle through its
// "cells" list, the upgraded set worth twice the default. The player's spins, free-spin time,
// ad spins and board progress are kept in the player's file ("spins", "spinBoard").

#include <ctime>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr int kCells = 25;

Json::Int64 Now()
{
    return ServerClockNow();
}

Json::Value RewardOf(const Json::Value& cell, Json::Int64 factor)
{
    Json::Value reward(Json::objectValue);
    reward["type"] = cell.get("type", "coins").asString();
    reward["value"] = cell.get("value", 0).asInt64() * factor;
    reward["name"] = cell.get("name", "").asString();
    reward["displayName"] = std::to_string(reward["value"].asInt64()) + " " + reward["type"].asString();
    return reward;
}

// One board of the data file as the client reads it.
Json::Value GenerateBoard(const Json::Value& data, Json::Int64 weekStart)
{
    Json::Value board = data;
    for (const char* name : {"startOffset", "endOffset", "cells", "frenzyThresholds"}) board.removeMember(name);
    board["startTime"] = weekStart + data.get("startOffset", 0).asInt64();
    board["endTime"] = weekStart + data.get("endOffset", kWeekLength).asInt64();
    board["frenzyUpgrades"] = Json::arrayValue;
    for (const Json::Value& threshold : data["frenzyThresholds"]) {
        Json::Value level(Json::objectValue);
        level["nextUpgradeSpinThreshold"] = threshold.asInt();
        board["frenzyUpgrades"].append(level);
    }
    board["boardEntries"] = Json::arrayValue;
    const Json::Value& cells = data["cells"];
    for (int i = 0; i < kCells; ++i) {
        const Json::Value cell = cells.isArray() && cells.size() > 0 ? cells[i % cells.size()] : Json::Value();
        Json::Value entry(Json::objectValue);
        entry["upgradeWeight"] = cell.get("upgradeWeight", 1).asInt();
        for (const char* set : {"default", "upgraded"}) {
            const Json::Int64 factor = std::string(set) == "upgraded" ? 2 : 1;
            entry[set]["weight"] = cell.get("weight", 10).asInt() * static_cast<int>(factor);
            entry[set]["exclusive"] = cell.get("exclusive", false).asBool();
            entry[set]["rewards"].append(RewardOf(cell, factor));
        }
        board["boardEntries"].append(entry);
    }
    return board;
}

Json::Value Catalogue(const LocalGame& game)
{
    const Json::Value data = game.ReadData("spinboards.json");
    Json::Value reply(Json::objectValue);
    reply["tileHighlightMSec"] = data.get("tileHighlightMSec", 300);
    reply["ftueSpinReward"] = data.get("ftueSpinReward", 10);
    reply["boards"] = Json::arrayValue;
    const Json::Int64 weekStart = WeekStart(Now());
    for (const Json::Value& board : data["boards"])
        if (board.isObject() && board["spinBoardId"].isString()) reply["boards"].append(GenerateBoard(board, weekStart));
    return reply;
}

const Json::Value* FindBoard(const Json::Value& catalogue, const std::string& id)
{
    for (const Json::Value& board : catalogue["boards"])
        if (board["spinBoardId"].asString() == id) return &board;
    return nullptr;
}

int CountBits(Json::Int64 bits)
{
    int count = 0;
    for (int i = 0; i < kCells; ++i) count += (bits >> i) & 1;
    return count;
}

// The player's spin data as the client reads it at "$.dailySpin".
Json::Value DailySpin(const Json::Value& player)
{
    const Json::Value& spin = player["spinBoard"];
    Json::Value daily(Json::objectValue);
    const Json::Int64 nextFree = spin.get("nextFree", 0).asInt64();
    daily["paidBalance"] = player.get("spins", 0).asInt();
    daily["freeBalance"] = Now() >= nextFree ? 1 : 0;
    daily["nextFree"] = nextFree;
    daily["freeAdSpin"] = spin.get("freeAdSpin", 0).asInt();
    daily["progress"] = spin.get("progress", Json::objectValue);
    return daily;
}

ServerReply SpinBoards(LocalRequest& r)
{
    Json::Value reply = Catalogue(r.game);
    reply["result"] = "success";
    return r.Reply(reply);
}

// "<cell>,<iteration>", both decimal.
bool ParseCellId(const std::string& text, int& cell, Json::Int64& iteration)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 >= text.size()) return false;
    try {
        size_t used = 0;
        cell = std::stoi(text.substr(0, comma), &used);
        if (used != comma) return false;
        iteration = std::stoll(text.substr(comma + 1), &used);
        if (used != text.size() - comma - 1) return false;
    } catch (...) {
        return false;
    }
    return cell >= 0 && cell < kCells;
}

void GrantReward(Json::Value& player, const Json::Value& reward)
{
    const std::string type = reward["type"].asString();
    const Json::Int64 value = reward["value"].asInt64();
    if (type == "spins")
        player["spins"] = player.get("spins", 0).asInt64() + value;
    else if (type == "gem")
        player["uberGemGrants"][reward["name"].asString()] = player["uberGemGrants"].get(reward["name"].asString(), 0).asInt64() + value;
    else if (type == "coins" || type == "currency1" || type == "currency2" || type == "currency3")
        player[type] = player.get(type, 0).asInt64() + value;
}

// How many granted claims a player's record remembers by id.
constexpr Json::ArrayIndex kKeptClaims = 16;

// The claim of one cell: the outcome is decided here, never on the client.
ServerReply ClaimSpin(LocalRequest& r)
{
    const std::string boardId = r.Value("boardId");
    const std::string type = r.Value("type");
    const std::string csm = r.Value("csm");
    int cell = 0;
    Json::Int64 iteration = 0;
    if (boardId.empty() || r.Value("validator") != "2" || (type != "paid" && type != "free" && type != "ad") ||
        !ParseCellId(r.Value("cellId"), cell, iteration))
        return ServerReply::Error(101, "the spin's board, cell, kind or validator is malformed");
    // The client's checksum of the board, the cell and the spin's kind, made with the request salt;
    // a claim without one is refused as lacking it.
    if (csm.size() != 32 || csm != ServerMd5Hex(boardId + r.Value("cellId") + type + ReportSalt()))
        return ServerReply::Error(101,
                                  "the spin's checksum is not the one the client makes of its board, cell and kind");

    const Json::Value catalogue = Catalogue(r.game);
    const Json::Value* board = FindBoard(catalogue, boardId);
    const Json::Int64 now = Now();
    std::string status;
    int upgradedCell = -1;
    // A claim is a transaction: its id comes with every try of one spin's claim, and a try whose
    // claim was already granted (its answer lost on the way) gets that outcome again, granting
    // nothing twice.
    const std::string claimId = r.Value("claimId");
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        const Json::Value granted =
            p.isMember("spinBoard") ? p["spinBoard"].get("grantedClaims", Json::Value()) : Json::Value();
        if (!claimId.empty() && granted.isArray()) {
            for (const Json::Value& earlier : granted) {
                if (earlier["id"].asString() != claimId)
                    continue;
                status = "CLAIMED_SUCCESSFULLY";
                upgradedCell = earlier.get("upgradedCell", -1).asInt();
                return;
            }
        }
        if (board == nullptr) {
            status = "INVALID_BOARD";
            return;
        }
        const bool premium = (*board)["type"].asString() == "premium";
        Json::Value& record = p["spinBoard"]["progress"][premium ? "premium" : "regular"];
        if (now < (*board)["startTime"].asInt64() || now >= (*board)["endTime"].asInt64()) {
            status = "IN_ACTIVE_BOARD";
            return;
        }
        if (premium) {
            if (record.get("boardId", "").asString() != boardId || record.get("boardResetTime", 0).asInt64() <= now) {
                status = "BOARD_SUBSCRIPTION_ENDED";
                return;
            }
        } else if (record.get("boardId", "").asString() != boardId || record.get("boardResetTime", 0).asInt64() <= now) {
            record = Json::Value(Json::objectValue);
            record["boardId"] = boardId;
            record["boardResetTime"] = (*board)["endTime"].asInt64();
            record["claimBits"] = 0;
            record["upgradeBits"] = 0;
            record["boardIteration"] = 1;
        }
        // A cleared board stays cleared until the player claims again, so that the client sees the
        // whole board claimed and celebrates it; the client then plays the board again under the
        // pass number it last had, and this claim opens the next pass.
        if (CountBits(record.get("claimBits", 0).asInt64()) == kCells &&
            iteration == record.get("boardIteration", 1).asInt64()) {
            record["claimBits"] = 0;
            record["upgradeBits"] = 0;
            iteration = record.get("boardIteration", 1).asInt64() + 1;
            record["boardIteration"] = iteration;
        }
        // A claim for an earlier pass over the board was made at an earlier time.
        if (iteration != record.get("boardIteration", 1).asInt64()) {
            status = "INVALID_CLAIM_TIMESTAMP";
            return;
        }
        const Json::Int64 claimBits = record.get("claimBits", 0).asInt64();
        if ((claimBits >> cell) & 1) {
            status = "CLAIM_ALREADY_USED";
            return;
        }
        Json::Value& spin = p["spinBoard"];
        if (type == "paid") {
            if (p.get("spins", 0).asInt64() < 1) {
                status = "PAID_SPIN_INSUFFICIENT_BALANCE";
                return;
            }
            p["spins"] = p.get("spins", 0).asInt64() - 1;
        } else if (type == "free") {
            if (now < spin.get("nextFree", 0).asInt64()) {
                status = "FREE_SPIN_ALREADY_REDEEMED";
                return;
            }
            spin["nextFree"] = now + r.game.ReadData("spinboards.json").get("freeSpinIntervalSeconds", 86400).asInt64();
        } else {
            if (spin.get("freeAdSpin", 0).asInt() < 1) {
                status = "FREE_SPIN_ALREADY_REDEEMED";
                return;
            }
            spin["freeAdSpin"] = spin.get("freeAdSpin", 0).asInt() - 1;
        }
        const Json::Int64 upgradeBits = record.get("upgradeBits", 0).asInt64();
        const Json::Value& entry = (*board)["boardEntries"][cell];
        for (const Json::Value& reward : entry[((upgradeBits >> cell) & 1) ? "upgraded" : "default"]["rewards"])
            GrantReward(p, reward);
        const Json::Int64 claimed = claimBits | (Json::Int64(1) << cell);
        record["claimBits"] = claimed;
        // A frenzy level reached upgrades the unclaimed cell of the greatest upgrade weight.
        const int count = CountBits(claimed);
        for (const Json::Value& level : (*board)["frenzyUpgrades"]) {
            if (level["nextUpgradeSpinThreshold"].asInt() != count)
                continue;
            int bestWeight = -1;
            for (int c = 0; c < kCells; ++c) {
                if (((claimed | upgradeBits) >> c) & 1)
                    continue;
                const int weight = (*board)["boardEntries"][c]["upgradeWeight"].asInt();
                if (weight > bestWeight) {
                    bestWeight = weight;
                    upgradedCell = c;
                }
            }
            if (upgradedCell >= 0)
                record["upgradeBits"] = upgradeBits | (Json::Int64(1) << upgradedCell);
        }
        status = "CLAIMED_SUCCESSFULLY";
        if (claimId.empty())
            return;
        Json::Value kept(Json::arrayValue);
        // The latest few: a try comes again within moments of the first, never after many spins.
        for (Json::ArrayIndex i = granted.isArray() && granted.size() >= kKeptClaims ? granted.size() - kKeptClaims + 1
                                                                                     : 0;
             granted.isArray() && i < granted.size(); ++i)
            kept.append(granted[i]);
        Json::Value grant;
        grant["id"] = claimId;
        grant["upgradedCell"] = upgradedCell;
        kept.append(grant);
        p["spinBoard"]["grantedClaims"] = kept;
    });

    Json::Value reply = r.Success();
    reply["status"] = status;
    reply["dailySpin"] = DailySpin(player);
    if (upgradedCell >= 0) reply["lastUpgradedBit"] = upgradedCell;
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["spins"] = player.get("spins", 0);
    CopyInventory(player, reply);
    return r.Reply(reply);
}

// The tutorial board: started once per player, with its spins granted. The tutorial starts a
// regular board (a premium one is bought); once one was started, a start of another tutorial board,
// or of the same one after the player's board moved on, grants nothing and leaves the board as it is.
ServerReply StartSpinFtue(LocalRequest& r)
{
    const std::string boardId = r.Value("boardId");
    const Json::Value catalogue = Catalogue(r.game);
    const Json::Value* board = FindBoard(catalogue, boardId);
    Json::Value reply = r.Success();
    if (board == nullptr || (*board)["ftue"].asString() != "true" || (*board)["type"].asString() == "premium") {
        reply["status"] = "INVALID_BOARD";
        return r.Reply(reply);
    }
    const Json::Int64 spins = catalogue.get("ftueSpinReward", 10).asInt64();
    bool started = false;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& record = p["spinBoard"]["progress"]["regular"];
        const Json::Value once = p["spinBoard"].get("tutorialStarted", false);
        if (record.get("boardId", "").asString() == boardId || (once.isBool() && once.asBool()))
            return;
        p["spinBoard"]["tutorialStarted"] = true;
        record = Json::Value(Json::objectValue);
        record["boardId"] = boardId;
        record["boardResetTime"] = (*board)["endTime"].asInt64();
        record["claimBits"] = 0;
        record["upgradeBits"] = 0;
        record["boardIteration"] = 1;
        p["spins"] = p.get("spins", 0).asInt64() + spins;
        started = true;
    });
    reply["status"] = started ? "FTUE_BOARD_STARTED" : "FTUE_BOARD_ALREADY_EXISTS";
    reply["dailySpin"] = DailySpin(player);
    reply["spins"] = player.get("spins", 0);
    return r.Reply(reply);
}

} // namespace

void AddSpinBalance(const Json::Value& player, Json::Value& reply)
{
    reply["dailySpin"] = DailySpin(player);
    // The ad spins trackAd counted today on the player's regular board (none on another day).
    const Json::Value& usage = player["spinBoard"]["adUsage"];
    if (usage.isObject() && usage.get("day", 0).asInt64() == ServerClockNow() / 86400) {
        reply["adCapData"]["dailySpin"]["boardId"] = usage.get("boardId", "");
        reply["adCapData"]["dailySpin"]["count"] = usage.get("count", "0");
    }
}

const Json::Value* FindSpinBoardProduct(const LocalGame& game, const std::string& sku, Json::Value& storage)
{
    storage = game.ReadData("spinboards.json")["products"];
    for (const Json::Value& product : storage)
        if (!sku.empty() && product.get("sku", "").asString() == sku) return &product;
    return nullptr;
}

ServerReply PurchaseSpinBoardProduct(LocalRequest& r, const Json::Value& product)
{
    const std::string currency = product.get("currency", "currency1").asString();
    const Json::Int64 price = product.get("price", 0).asInt64();
    const bool premium = product.get("type", "").asString() == "premiumboard";
    const Json::Int64 now = Now();
    bool paid = false;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (p.get(currency, 0).asInt64() < price) return;
        p[currency] = p.get(currency, 0).asInt64() - price;
        paid = true;
        if (!premium) {
            p["spins"] = p.get("spins", 0).asInt64() + product.get("amount", 0).asInt64();
            return;
        }
        Json::Value& record = p["spinBoard"]["progress"]["premium"];
        record = Json::Value(Json::objectValue);
        record["boardId"] = product.get("boardId", "").asString();
        record["boardResetTime"] = now + product.get("durationMinutes", 60).asInt64() * 60;
        record["claimBits"] = 0;
        record["upgradeBits"] = 0;
        record["boardIteration"] = 1;
    });
    if (!paid)
        return ServerReply::Error(100, "the wallet does not pay for the spins");
    Json::Value reply = r.Success();
    CopyWallet(player, reply);
    reply["spins"] = player.get("spins", 0);
    if (premium) reply["spinBoard"] = player["spinBoard"]["progress"];
    // The store's purchase reads the outcome, the new balances and what was granted.
    reply["status"] = "successfull";
    CopyWallet(player, reply["wallet"]);
    reply["wallet"]["spins"] = player.get("spins", 0);
    reply["rewards"] = Json::Value(Json::objectValue);
    if (!premium) reply["rewards"]["spins_bought"] = product.get("amount", 0).asInt64();
    return r.Reply(reply);
}

const std::vector<LocalRoute>& SpinBoardRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/getSpinBoards.php", SpinBoards},
        {"kruspV2/claimSpin.php", ClaimSpin},
        {"kruspV2/startSpinFtue.php", StartSpinFtue},
    };
    return routes;
}

} // namespace TavoServer
