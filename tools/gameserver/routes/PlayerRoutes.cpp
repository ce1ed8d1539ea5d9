// The player's own routes: wallet, user report, nickname, legal trackers,
// Sign in with Apple, account deletion and the high-score reset. Each reads
// and writes the asking player's file only.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

constexpr long long kMostChange = 1000000000;

// A whole number from a report value; false when the text is not one.
bool ReportNumber(const std::string& text, Json::Int64& number)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || value < 0)
        return false;
    number = value;
    return true;
}

// The medal counts of a "id:count,id:count" text; pieces that are not two whole numbers, or
// whose id is not one of the 19 medals, name no medal; a count is at most `cap`.
std::map<int, Json::Int64> MedalCounts(const std::string& text, Json::Int64 cap)
{
    std::map<int, Json::Int64> counts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        start = comma + 1;
        const size_t colon = piece.find(':');
        Json::Int64 id = 0, count = 0;
        if (colon == std::string::npos || !ReportNumber(piece.substr(0, colon), id) ||
            !ReportNumber(piece.substr(colon + 1), count) || id < 1 || id > 19)
            continue;
        counts[static_cast<int>(id)] = std::min(count, cap);
    }
    return counts;
}

// A signed whole number of a report value within +-1e9; false otherwise.
bool ReportChange(const std::string& text, Json::Int64& change)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || value < -kMostChange || value > kMostChange)
        return false;
    change = value;
    return true;
}

// A report carries the rounds played since the last accepted one. A round runs a minute on its
// clock, and the menus and the end-of-round screens between two take longer still, so a device
// plays at most one round in this many seconds since its last accepted report, and one more: the
// round the report was sent for (a resend under the same transaction brings none twice). Time
// alone cannot be forged, so made-up rounds with good digests pay no more than playing does.
// A device's first report is bounded the same way by the time since the server first kept its
// player ("servedSince"): the rounds the device could have played while the server served it, and
// the round the report was sent for (the only one, for a record the server has never kept). A
// round played before the server knew the player backs nothing more.
constexpr Json::Int64 kShortestRoundSeconds = 60;
// However long the device was offline, a report counts at most this many rounds: the rounds of a
// device offline for days, which still reports at most this.
constexpr Json::Int64 kMostReportedRounds = 40;
// The most coin tokens (and shards) one round collects. A coin token drops only on a yellow gem
// past a threshold of points and is worth 25 to 1,250 coins, so a minute of play collects a few
// thousand; this bound keeps room for the best player with every boost. A rare gem's prize joins
// its round's coins (the gems that pay coins on the board) and is bounded on its own: the top
// of the catalogue's payout tables, at least the built-in table's.
constexpr Json::Int64 kMostRoundCoins = 25000;
// The top tile of the scratch-off prize the client pays at the end of a round with a configured
// rare gem whose catalogue entry has no payout table of its own (its built-in table).
constexpr Json::Int64 kBuiltInTopPrize = 65000;
// What a device books itself outside its rounds and reports, a day at most: the free-coin
// videos, a round's coins doubled by a video, the daily challenge's reward, the tutorial's
// shards (coins and shards each), and the tutorial's and the daily challenge's rare-gem uses.
// Purchases, claims and every other grant the server makes are applied here and not reported.
constexpr Json::Int64 kMostGainOutsideRoundsPerDay = 25000;
constexpr Json::Int64 kMostGemUsesOutsideRoundsPerDay = 5;
constexpr Json::Int64 kSecondsPerDay = 86400;
// Below this best score the client writes none ("new_score" 0) and its checksum holds the
// device's own best, one of 0 up to it.
constexpr Json::Int64 kSmallestReportedScore = 10;

// The most one round's rare-gem prize pays: the top of the catalogue's payout tables, and at
// least the client's built-in table's top.
Json::Int64 MostRoundPrize(const LocalGame& game)
{
    Json::Int64 most = kBuiltInTopPrize;
    for (const Json::Value& menu : game.ReadData("config.json")["rare_gem_menu"])
        for (const Json::Value& gem : menu["rare_dudu"])
            for (const Json::Value& row : gem["payoutTable"])
                for (const char* currency : {"payout", "currency3"})
                    if (row[currency].isInt64())
                        most = std::max(most, std::min<Json::Int64>(row[currency].asInt64(), kMostChange));
    return most;
}

// The inventory change's part of the client's report checksum: each gem and count of the grants,
// then of the gifts, then of the shares, the gems of each in byte order as the client keeps them.
std::string InventoryChecksumText(const std::string& inventoryJson)
{
    Json::Value inventory;
    if (inventoryJson.empty() || !ParseJson(inventoryJson, inventory) || !inventory.isObject())
        return std::string();
    std::string text;
    for (const char* kind : {"uberGemGrants", "uberGemGifts", "dadeVevIrezes"}) {
        const Json::Value& counts = inventory[kind];
        if (!counts.isObject())
            continue;
        for (const std::string& gem : counts.getMemberNames())
            if (counts[gem].isInt64())
                text += gem + std::to_string(counts[gem].asInt64());
    }
    return text;
}

// The identity a report's checksum names: a player logged in with the social network (the
// report's logged-in form, "iosStandAlone/updateUser.php") is named by its social user id
// ("user_id"), any other by the id the server confirmed ("secondary_id"), else the device's
// synthetic one ("old_secondary_id").
std::string ReportChecksumIdentity(const LocalRequest& r)
{
    if (r.request.path.ends_with("iosStandAlone/updateUser.php"))
        return r.request.BodyParam("user_id");
    const std::string secondary = r.request.BodyParam("secondary_id");
    return secondary.empty() ? r.request.BodyParam("old_secondary_id") : secondary;
}

// Whether the report's checksum is the one the client makes of what it reports: the inventory
// change, the identity it names, its best score, its four currency changes, its tournament
// rounds (when it has any), its experience, medals, rare-gem payouts and call number, and the
// build's request salt. A report without one is not the client's.
bool ReportChecksumMatches(const LocalRequest& r)
{
    const std::string sent = r.Value("checksum");
    if (sent.size() != 32)
        return false;
    const std::string identity = ReportChecksumIdentity(r);
    const std::string head = InventoryChecksumText(r.Value("inventory")) + identity;
    std::string tail;
    for (const char* name : {"coins", "currency1", "currency2", "currency3"})
        tail += r.Value(name);
    tail += r.Value("GameSessionTournamentReports") + r.Value("xp") + r.Value("medals") + r.Value("rare_gem_payouts") +
            r.Value("call_id") + ReportSalt();
    Json::Int64 score = 0;
    if (ReportNumber(r.Value("new_score"), score) && score > 0)
        return ServerMd5Hex(head + std::to_string(score) + tail) == sent;
    for (Json::Int64 low = 0; low <= kSmallestReportedScore; ++low)
        if (ServerMd5Hex(head + std::to_string(low) + tail) == sent)
            return true;
    return false;
}

// Whether a round's record carries the coin digest the client's round makes of what it collected
// (the compact JSON of its coins and shards collected, and the request salt), and those counts.
bool RoundDigestMatches(const Json::Value& round, Json::Int64& coins, Json::Int64& shards)
{
    const Json::Value& earned = round["currenciesEarned"];
    if (!earned.isObject() || !earned["coins_collected"].isInt() || !earned["shards_collected"].isInt() ||
        !round["currency_csm"].isString())
        return false;
    coins = earned["coins_collected"].asInt64();
    shards = earned["shards_collected"].asInt64();
    if (coins < 0 || shards < 0)
        return false;
    const std::string text =
        "{\"coins_collected\":" + std::to_string(coins) + ",\"shards_collected\":" + std::to_string(shards) + "}";
    return ServerMd5Hex(text + ReportSalt()) == round["currency_csm"].asString();
}

}  // namespace

// Adds the rounds of a report's list (JSON text; empty when it has none) to `proven`. A
// tournament's list also holds the stand-ins of rounds started and not played to their end
// ("isDummy"), which paid nothing and prove nothing.
void AddProvenRounds(const std::string& text, bool tournament, ProvenRounds& proven)
{
    if (text.empty())
        return;
    Json::Value rounds;
    if (!ParseJson(text, rounds) || !rounds.isArray()) {
        proven.forged = true;
        return;
    }
    for (const Json::Value& round : rounds) {
        const Json::Value dummy = round.isObject() ? round["isDummy"] : Json::Value();
        const bool standIn = dummy.isBool() && dummy.asBool();
        if (tournament && standIn)
            continue;
        Json::Int64 coins = 0, shards = 0;
        if (!round.isObject() || standIn || !RoundDigestMatches(round, coins, shards)) {
            proven.forged = true;
            return;
        }
        // A rare gem's prize joins the coins its round collected.
        const bool withRareGem = round["rareGemUsed"].isString() && !round["rareGemUsed"].asString().empty();
        if (coins > proven.mostCoins + (withRareGem ? proven.rareGemPrize : 0) || shards > proven.mostCoins) {
            proven.forged = true;
            return;
        }
        if (proven.played >= proven.mostRounds)
            continue;
        ++proven.played;
        proven.coins += coins;
        proven.shards += shards;
        proven.withRareGem += withRareGem;
        if (round["score"].isInt64())
            proven.best = std::max(proven.best, std::min(round["score"].asInt64(), kMostRoundScore));
    }
}

namespace {

Json::Int64 LedgerCount(const Json::Value& ledger, const char* name)
{
    const Json::Value& count = ledger.isObject() ? ledger[name] : Json::Value::nullSingleton();
    return count.isInt64() ? std::max<Json::Int64>(count.asInt64(), 0) : 0;
}

// The player's ledger of what may back a report's gains ("reportBacking"): what the reports spent
// that a later one may get back ("spent": each currency, "spentGems": each gem's uses; a boost or
// a round given up hands its price back), and what today's reports took of the day's gains
// outside rounds ("outside", for "day").
class ReportBacking {
public:
    ReportBacking(const Json::Value& player, const ProvenRounds& rounds, Json::Int64 prize)
        : mLedger(player["reportBacking"].isObject() ? player["reportBacking"] : Json::Value(Json::objectValue)),
          mPlayer(player), mRounds(rounds), mPrize(prize)
    {
        const Json::Int64 today = ServerClockNow() / kSecondsPerDay;
        if (!mLedger["day"].isInt64() || mLedger["day"].asInt64() != today) {
            mLedger["day"] = today;
            mLedger["outside"] = Json::objectValue;
        }
        for (const char* part : {"spent", "spentGems", "outside"})
            if (!mLedger[part].isObject())
                mLedger[part] = Json::objectValue;
    }

    // Takes what backs a currency's change (a spend is kept as refundable); false with the
    // reason when nothing backs all of a gain.
    bool TakeCurrency(const std::string& name, Json::Int64 step, std::string& why)
    {
        const bool earnedInRounds = name == "coins" || name == "currency3";
        Json::Int64 left = step;
        if (earnedInRounds && left > 0)
            left -= std::min(left, (name == "coins" ? mRounds.coins : mRounds.shards) + mRounds.withRareGem * mPrize);
        left -= TakeGivenBack("spent", name, left, HeldCount(mPlayer, name));
        if (earnedInRounds)
            left -= TakeOutside(name, left, kMostGainOutsideRoundsPerDay);
        if (left > 0)
            why = "the report adds " + std::to_string(step) + " " + name + ", " + std::to_string(left) +
                  " more than its rounds, the spends given back and the day's rewards outside rounds hold";
        return left <= 0;
    }

    // The same for a rare gem's granted uses.
    bool TakeGem(const std::string& gem, Json::Int64 step, std::string& why)
    {
        const Json::Value& grants = mPlayer["uberGemGrants"];
        Json::Int64 left = step - TakeGivenBack("spentGems", gem, step, grants.isObject() ? HeldCount(grants, gem) : 0);
        left -= TakeOutside("gemUses", left, kMostGemUsesOutsideRoundsPerDay);
        if (left > 0)
            why = "the report grants " + std::to_string(step) + " uses of " + gem + ", " + std::to_string(left) +
                  " more than the uses given back and the day's rewards hold";
        return left <= 0;
    }

    const Json::Value& Ledger() const { return mLedger; }

private:
    static constexpr Json::Int64 kMostHeld = 1000000000000;

    static Json::Int64 HeldCount(const Json::Value& holder, const std::string& name)
    {
        const Json::Value& count = holder[name];
        return count.isInt64() ? std::max<Json::Int64>(count.asInt64(), 0) : 0;
    }

    // A spend (a change below 0) is kept as what a later report may get back, but only what the
    // wallet `held` really paid of it: the wallet stops at 0, and a spend beyond it paid nothing
    // that a refund could return. Of a gain, what earlier spends give back is taken, and that
    // much is answered.
    Json::Int64 TakeGivenBack(const char* part, const std::string& name, Json::Int64 change, Json::Int64 held)
    {
        Json::Value& spent = mLedger[part][name];
        const Json::Int64 refundable = LedgerCount(mLedger[part], name.c_str());
        if (change <= 0) {
            spent = std::min<Json::Int64>(refundable + std::min(-change, held), kMostHeld);
            return change;
        }
        const Json::Int64 back = std::min(change, refundable);
        spent = refundable - back;
        return back;
    }

    Json::Int64 TakeOutside(const std::string& name, Json::Int64 wanted, Json::Int64 perDay)
    {
        if (wanted <= 0)
            return 0;
        const Json::Int64 used = LedgerCount(mLedger["outside"], name.c_str());
        const Json::Int64 taken = std::clamp<Json::Int64>(perDay - used, 0, wanted);
        mLedger["outside"][name] = used + taken;
        return taken;
    }

    Json::Value mLedger;
    const Json::Value& mPlayer;
    const ProvenRounds& mRounds;
    Json::Int64 mPrize;
};

// The part of each of the report's changes ("coins", "currency1".."currency3", made on the device
// since the last accepted report, and the experience it earned since then, "xp") not applied
// yet: all of it, but for a report sent again under the same transaction (its answer was lost),
// which carries what it carried before and what was changed since. `changes` gets each whole.
std::map<std::string, Json::Int64> ChangeSteps(const LocalRequest& r, const Json::Value& player, Json::Value& changes)
{
    const Json::Value& last = player["lastReport"];
    const bool again = last.isString() && last.asString() == r.Value("txn");
    changes = Json::Value(Json::objectValue);
    std::map<std::string, Json::Int64> steps;
    for (const char* name : {"coins", "currency1", "currency2", "currency3", "xp"}) {
        Json::Int64 change = 0;
        if (!ReportChange(r.Value(name), change))
            continue;
        changes[name] = change;
        const Json::Value& carried = player["lastReportChanges"];
        const Json::Value earlier = carried.isObject() ? carried.get(name, 0) : Json::Value(0);
        steps[name] = change - (again && earlier.isInt64() ? earlier.asInt64() : 0);
    }
    return steps;
}

// The steps applied to the player's wallet and experience, which never fall below 0.
void ApplyChangeSteps(const std::map<std::string, Json::Int64>& steps, const Json::Value& changes, Json::Value& player)
{
    constexpr Json::Int64 kMostHeld = 1000000000000;
    for (const auto& [name, step] : steps) {
        if (step == 0)
            continue;
        const Json::Value before = player.get(name, 0);
        const Json::Int64 held = before.isInt64() ? before.asInt64() : 0;
        player[name] = std::clamp<Json::Int64>(held + step, 0, kMostHeld);
    }
    player["lastReportChanges"] = changes;
}

}  // namespace

// Whether the report's gains are backed, each currency by its proven rounds, the spends given back
// and the day's rewards outside rounds, each rare gem's granted uses by the uses given back and
// the day's rewards; what backed them is taken from the player's ledger. False with the reason
// (the ledger untouched) otherwise.
bool TakeReportBacking(const std::map<std::string, Json::Int64>& steps, const std::string& inventory,
                       const ProvenRounds& rounds, Json::Int64 prize, Json::Value& player, std::string& why)
{
    ReportBacking backing(player, rounds, prize);
    for (const auto& [name, step] : steps)
        if (name != "xp" && !backing.TakeCurrency(name, step, why))
            return false;
    Json::Value delta;
    if (!inventory.empty() && ParseJson(inventory, delta) && delta.isObject() && delta["uberGemGrants"].isObject())
        for (const std::string& gem : delta["uberGemGrants"].getMemberNames()) {
            const Json::Value& change = delta["uberGemGrants"][gem];
            if (change.isInt64() &&
                !backing.TakeGem(gem, std::clamp<Json::Int64>(change.asInt64(), -1000000, 1000000), why))
                return false;
        }
    player["reportBacking"] = backing.Ledger();
    return true;
}

void AddReportedMedals(const std::string& reported, Json::Value& player)
{
    constexpr Json::Int64 kMostHeld = 1000000000;
    const std::map<int, Json::Int64> earned = MedalCounts(reported, 1000000);
    if (earned.empty())
        return;
    const Json::Value& before = player["medals"];
    std::map<int, Json::Int64> held = MedalCounts(before.isString() ? before.asString() : std::string(), kMostHeld);
    for (const auto& [id, count] : earned)
        held[id] = std::min(held[id] + count, kMostHeld);
    std::string text;
    for (const auto& [id, count] : held)
        text += (text.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(count);
    player["medals"] = text;
}

namespace {

// A challenge id as the configuration makes them: letters, digits and dashes.
bool IsDailyChallengeId(const std::string& id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace

// The best stars and the attempts the report gives for the challenge it names (once the player
// attempted it): the server keeps the most of each, the stars at most the three tiers, so a report
// sent again changes nothing.
void RecordDailyChallengeProgress(const std::string& challenge, const std::string& stars, const std::string& attempts,
                                  Json::Value& player)
{
    if (!IsDailyChallengeId(challenge))
        return;
    Json::Int64 reportedStars = 0, reportedAttempts = 0;
    const bool hasStars = ReportNumber(stars, reportedStars);
    const bool hasAttempts = ReportNumber(attempts, reportedAttempts);
    if (!hasStars && !hasAttempts)
        return;
    if (!player["dailyChallenges"].isObject())
        player["dailyChallenges"] = Json::objectValue;
    Json::Value& progress = player["dailyChallenges"][challenge];
    if (!progress.isObject())
        progress = Json::objectValue;
    const auto keepMost = [&progress](const char* name, bool reported, Json::Int64 value, Json::Int64 most) {
        const Json::Value held = progress.get(name, 0);
        const Json::Int64 before = held.isInt64() ? std::clamp<Json::Int64>(held.asInt64(), 0, most) : 0;
        progress[name] = reported ? std::max(before, std::min(value, most)) : before;
    };
    keepMost("starCats", hasStars, reportedStars, 3);
    keepMost("attempts", hasAttempts, reportedAttempts, kMostChange);
}

Json::Value TakeToasters(LocalRequest& r, const std::string& reply)
{
    Json::Value taken(Json::arrayValue);
    const Json::Value data = r.game.ReadData("toasters.json");
    const Json::Value& toasters = data["toasters"];
    if (!toasters.isArray())
        return taken;
    Json::Value rounds;
    const bool withRound = ParseJson(r.Value("GameSessionReports"), rounds) && rounds.isArray() && !rounds.empty();
    r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        if (!p["toastersSent"].isObject())
            p["toastersSent"] = Json::objectValue;
        for (const Json::Value& toaster : toasters) {
            if (!toaster.isObject() || !toaster["id"].isString() || !toaster["replies"].isArray())
                continue;
            const std::string id = toaster["id"].asString();
            bool rides = false;
            for (const Json::Value& name : toaster["replies"])
                rides = rides || (name.isString() && name.asString() == reply);
            const bool afterRound = toaster["afterRound"].isBool() && toaster["afterRound"].asBool();
            if (!rides || p["toastersSent"].isMember(id) || (afterRound && !withRound))
                continue;
            p["toastersSent"][id] = true;
            Json::Value sent = toaster;
            sent.removeMember("replies");
            taken.append(sent);
        }
    });
    return taken;
}

namespace {

ServerReply Wallet(LocalRequest& r)
{
    if (!r.request.HasParam("updateQuestProgress"))
        return ServerReply::Error(101, "a wallet request says whether it updates the quest's progress");
    Json::Value player = r.game.GetPlayer(r.playerId);
    Json::Value reply = r.Success();
    CopyWallet(player, reply);
    CopyInventory(player, reply);
    reply["questProgress"] = QuestProgressForReply(r.game, player);
    return r.Reply(reply);
}

std::string MedalsBeyond(const std::string& now, const std::string& before)
{
    const std::map<int, Json::Int64> earlier = MedalCounts(before, 1000000);
    std::string text;
    for (const auto& [id, count] : MedalCounts(now, 1000000)) {
        const auto found = earlier.find(id);
        const Json::Int64 more = count - (found == earlier.end() ? 0 : found->second);
        if (more > 0)
            text += (text.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(more);
    }
    return text;
}

std::string InventoryBeyond(const std::string& now, const std::string& before)
{
    Json::Value delta, earlier;
    if (now.empty() || !ParseJson(now, delta) || !delta.isObject() || !delta["uberGemGrants"].isObject())
        return now;
    if (before.empty() || !ParseJson(before, earlier) || !earlier.isObject() || !earlier["uberGemGrants"].isObject())
        return now;
    Json::Value& grants = delta["uberGemGrants"];
    for (const std::string& gem : grants.getMemberNames()) {
        const Json::Value& had = earlier["uberGemGrants"][gem];
        if (grants[gem].isInt64() && had.isInt64())
            grants[gem] = std::clamp<Json::Int64>(grants[gem].asInt64(), -1000000, 1000000) -
                          std::clamp<Json::Int64>(had.asInt64(), -1000000, 1000000);
    }
    return WriteJson(delta);
}

std::string RoundsBeyond(const std::string& now, Json::ArrayIndex carried)
{
    Json::Value rounds;
    if (carried == 0 || now.empty() || !ParseJson(now, rounds) || !rounds.isArray())
        return now;
    Json::Value later(Json::arrayValue);
    for (Json::ArrayIndex i = carried; i < rounds.size(); ++i)
        later.append(rounds[i]);
    return WriteJson(later);
}

Json::ArrayIndex RoundCount(const std::string& text)
{
    Json::Value rounds;
    return !text.empty() && ParseJson(text, rounds) && rounds.isArray() ? rounds.size() : 0;
}

}  // namespace

ReportCounts NewPartOfReport(const std::string& txn, const ReportCounts& sent, Json::Value& player)
{
    ReportCounts counts = sent;
    const Json::Value carried = player["lastReportCarried"];
    if (!txn.empty() && player.get("lastReport", "").asString() == txn && carried.isObject()) {
        counts.medals = MedalsBeyond(counts.medals, carried.get("medals", "").asString());
        counts.inventory = InventoryBeyond(counts.inventory, carried.get("inventory", "").asString());
        const Json::Value rounds = carried.get("rounds", 0);
        counts.rounds = RoundsBeyond(counts.rounds, rounds.isUInt() ? rounds.asUInt() : 0);
    }
    Json::Value kept(Json::objectValue);
    kept["medals"] = sent.medals;
    kept["inventory"] = sent.inventory;
    kept["rounds"] = RoundCount(sent.rounds);
    player["lastReportCarried"] = kept;
    return counts;
}

namespace {

ServerReply UserReport(LocalRequest& r)
{
    if (r.request.method != "POST" || r.Value("txn").empty())
        return ServerReply::Error(101, "a report is a POST with a transaction");
    if (!ReportChecksumMatches(r))
        return ServerReply::Error(101, "the report's checksum is not the one the client makes of what it reports");
    const Json::Int64 prize = MostRoundPrize(r.game);
    Json::Value questProgress;
    std::string why;
    // The tournament rounds of the report that its proof counted: only they score.
    Json::Int64 tournamentRounds = 0;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& held) {
        // Worked on a copy: a report refused changes nothing of the record.
        Json::Value p = held;
        Json::Int64 number = 0;
        const ReportCounts fresh =
            NewPartOfReport(r.Value("txn"), {r.Value("medals"), r.Value("inventory"), r.Value("GameSessionReports")}, p);
        ProvenRounds rounds;
        rounds.mostCoins = kMostRoundCoins;
        rounds.rareGemPrize = prize;
        const Json::Int64 now = ServerClockNow();
        const Json::Value lastAt = p["lastReportAt"];
        const Json::Value servedSince = p.get("servedSince", Json::Value());
        if (lastAt.isInt64() && lastAt.asInt64() <= now)
            rounds.mostRounds = std::min(kMostReportedRounds, 1 + (now - lastAt.asInt64()) / kShortestRoundSeconds);
        else if (!lastAt.isInt64())
            rounds.mostRounds = std::min(
                kMostReportedRounds,
                1 + std::max<Json::Int64>(now - (servedSince.isInt64() ? servedSince.asInt64() : now), 0) /
                        kShortestRoundSeconds);
        AddProvenRounds(fresh.rounds, false, rounds);
        const Json::Int64 roundsBeforeTournaments = rounds.played;
        AddProvenRounds(r.Value("GameSessionTournamentReports"), true, rounds);
        tournamentRounds = rounds.played - roundsBeforeTournaments;
        if (rounds.forged) {
            why = "a round of the report is not one the client's round recorded (its coin digest does not match, "
                  "or it collected more coins than a round pays)";
            return;
        }
        Json::Value changes;
        const std::map<std::string, Json::Int64> steps = ChangeSteps(r, p, changes);
        if (!TakeReportBacking(steps, fresh.inventory, rounds, prize, p, why))
            return;
        // The player's best as the client reports it (0 when it has nothing new), as far as a round
        // the report brings scored it.
        const Json::Value best = p.get("high_score", 0);
        if (ReportNumber(r.Value("new_score"), number) && std::min(number, rounds.best) > best.asInt64())
            p["high_score"] = std::min(number, rounds.best);
        // The games played are the client's total: each round a report brings (once, whatever
        // its resends) counts one, and a first connect's report tells the games the player played
        // before the server knew it (those rounds among them). The configuration answers this
        // count, which the client takes as its own.
        const Json::Value games0 = p.get("gamesPlayed", 0);
        Json::Int64 games =
            std::min<Json::Int64>((games0.isInt64() ? games0.asInt64() : 0) + RoundCount(fresh.rounds), kMostChange);
        if (ReportNumber(r.Value("gamesPlayed"), number) && number > games)
            games = std::min<Json::Int64>(number, kMostChange);
        // The developers' cheats set the count outright (a report carries it until answered; a
        // resend sets the same count again).
        if (ReportNumber(r.Value("gamesPlayedSet"), number) && number >= 0)
            games = std::min<Json::Int64>(number, kMostChange);
        p["gamesPlayed"] = games;
        ApplyChangeSteps(steps, changes, p);
        p["lastReport"] = r.Value("txn");
        p["lastReportAt"] = now;
        RecordTournamentReports(r.game, r.Value("GameSessionTournamentReports"), p, tournamentRounds);
        RecordTournamentReplays(r.Value("tournament_replay_data"), p);
        RecordBestRoundReplay(r.Value("replay_data"), p);
        ApplyInventoryDelta(fresh.inventory, p);
        CountQuestRounds(r.game, fresh.rounds, p);
        questProgress = QuestProgressForReply(r.game, p);
        AddReportedMedals(fresh.medals, p);
        RecordDailyChallengeProgress(r.Value("challengeID"), r.Value("starCats"), r.Value("challengeAttempts"), p);
        // The tutorial's completion flags: kept when they are a plain string of '0' and '1'.
        const std::string flags = r.Value("ftueV2Flags");
        if (!flags.empty() && flags.size() <= 256 && flags.find_first_not_of("01") == std::string::npos) {
            p["ftueV2Flags"] = flags;
            p["ftueV2NewUser"] = r.Value("ftueV2NewUser") != "false" && r.Value("ftueV2NewUser") != "0";
        }
        held = std::move(p);
    });
    if (!why.empty()) {
        std::fprintf(stderr, "gameserver: a report for %s is refused: %s\n", r.playerId.c_str(), why.c_str());
        return ServerReply::Error(101, why);
    }
    // A logged-in player's report names the social account and the player it plays: the
    // account's statistics are that player's (one player, not the account's empty record beside it).
    if (const std::string social = VerifiedSocialUser(r); !social.empty() && !r.playerId.empty() && r.playerId != social)
        r.game.WithPlayer(social, [&r](Json::Value& p) { p["socialAccount"]["player"] = r.playerId; });
    Json::Value reply = r.Success();
    CopyWallet(player, reply);
    reply["xp"] = std::to_string(player.get("xp", 0).asInt64());
    reply["high_score"] = player.get("high_score", 0);
    CopyInventory(player, reply);
    reply["tour_leaderboards"] =
        TournamentScoreVerdicts(r, r.Value("GameSessionTournamentReports"), player, tournamentRounds);
    // The stars the player holds on the reported daily challenge, from any of its devices.
    const std::string challenge = r.Value("challengeID");
    if (IsDailyChallengeId(challenge) && player["dailyChallenges"][challenge].isObject())
        reply["starCats"] = player["dailyChallenges"][challenge].get("starCats", 0);
    reply["toasters"] = TakeToasters(r, "updateUser");
    reply["questProgress"] = questProgress;
    return r.Reply(reply);
}

}  // namespace

void ApplyInventoryDelta(const std::string& deltaJson, Json::Value& player)
{
    Json::Value delta;
    if (deltaJson.empty() || !ParseJson(deltaJson, delta) || !delta.isObject() || !delta["uberGemGrants"].isObject())
        return;
    if (!player["uberGemGrants"].isObject())
        player["uberGemGrants"] = Json::objectValue;
    Json::Value& grants = player["uberGemGrants"];
    for (const std::string& gem : delta["uberGemGrants"].getMemberNames()) {
        const Json::Value& change = delta["uberGemGrants"][gem];
        // Gem ids are letters and digits; anything else names no gem.
        const bool plain = !gem.empty() && gem.size() <= 64 && std::all_of(gem.begin(), gem.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
        if (!plain || !change.isInt64())
            continue;
        const Json::Value before = grants.get(gem, Json::Value());
        const Json::Int64 had = before.isInt64() ? before.asInt64() : 0;
        // Both are bounded: a report cannot overflow the count.
        const Json::Int64 step = std::clamp<Json::Int64>(change.asInt64(), -1000000, 1000000);
        const Json::Int64 now = std::clamp<Json::Int64>(had + step, 0, 1000000000);
        if (now > 0)
            grants[gem] = now;
        else if (grants.isMember(gem))
            grants.removeMember(gem);
    }
}

namespace {

// The nickname rules of a registered name, as the client's popup words their codes: 1 or 4 a
// length outside 4 to 15, 2 not a letter first, 5 not letters and digits only.
int NicknameCode(const std::string& name)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty())
        return 1;
    if (name.size() < 4 || name.size() > 15)
        return 4;
    if (!letter(name[0]))
        return 2;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9'))
            return 5;
    return 0;
}

ServerReply StoreName(LocalRequest& r)
{
    const std::string name = r.request.BodyParam("userName");
    Json::Value reply = r.Success();
    if (const int code = NicknameCode(name); code != 0) {
        reply["status"] = "error";
        reply["code"] = std::to_string(code);
        return r.Reply(reply);
    }
    r.game.WithPlayer(r.playerId, [&name](Json::Value& p) { p["userName"] = name; });
    reply["status"] = "success";
    return r.Reply(reply);
}

// The player's consents as the client reports them: usage sharing, and the opt-outs of the
// game's own and of other companies' targeted ads, each "0" or "1". A report names one of them or
// all three; a value that is neither is refused and nothing is kept.
ServerReply LegalTrackers(LocalRequest& r)
{
    std::map<std::string, int> reported;
    for (const char* name : {"usageShare", "gdprOptedOut", "thirdPartyOptedOut"}) {
        if (!r.request.HasParam(name) && r.Value(name).empty())
            continue;
        const std::string value = r.Value(name);
        if (value != "0" && value != "1")
            return ServerReply::Error(101, "a consent is reported as 0 or 1");
        reported[name] = value == "1" ? 1 : 0;
    }
    if (reported.empty())
        return ServerReply::Error(101, "the report names no consent");
    r.game.WithPlayer(r.playerId, [&reported](Json::Value& p) {
        for (const auto& [name, value] : reported)
            p["legalTrackers"][name] = value;
    });
    return r.Reply(r.Success());
}

ServerReply AppleSignIn(LocalRequest& r)
{
    if (r.request.bodyParams.count("apple_id") == 0)
        return ServerReply::Error(101, "the sign-in names no platform account");
    r.game.WithPlayer(r.playerId, [&r](Json::Value& p) { p["appleId"] = r.request.BodyParam("apple_id"); });
    Json::Value reply = r.Success();
    reply["status"] = "success";
    reply["primaryId"] = r.playerId;
    return r.Reply(reply);
}

ServerReply StatusSuccess(LocalRequest& r)
{
    Json::Value reply = r.Success();
    reply["status"] = "success";
    return r.Reply(reply);
}

ServerReply DeleteAccount(LocalRequest& r)
{
    // The account is the one the checksum names, and (as on every route) the device holds it.
    if (!r.checksumMatches || r.request.BodyParam("secondary_id") != r.playerId)
        return ServerReply::Error(101,
                                  "the deletion's checksum is not the one the client makes for the account it names");
    r.game.DeletePlayer(r.playerId);
    Json::Value reply = r.Success();
    reply["deletionTimestamp"] = reply["currentServerTime"];
    return r.Reply(reply);
}

ServerReply ResetHighScore(LocalRequest& r)
{
    r.game.WithPlayer(r.playerId, [](Json::Value& p) { p["high_score"] = 0; });
    return r.Reply(r.Success());
}

} // namespace

const std::vector<LocalRoute>& PlayerRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"iosStandAlone/getUserWallet.php", Wallet},
        {"iosUniversal/getUserWallet.php", Wallet},
        {"iosStandAlone/updateUser.php", UserReport},
        {"iosUniversal/updateUserV2.php", UserReport},
        {"/events/storeName.php", StoreName},
        {"kruspV2/updateLegalTrackers.php", LegalTrackers},
        {"kruspV2/validateAppleSignIn.php", AppleSignIn},
        {"kruspV2/syncProfiles.php", StatusSuccess},
        {"kruspV2/createAppleLink.php", StatusSuccess},
        {"kruspV2/appleAccountDelete.php", DeleteAccount},
        {"kruspV2/resetHighScore.php", ResetHighScore},
    };
    return routes;
}

} // namespace TavoServer
