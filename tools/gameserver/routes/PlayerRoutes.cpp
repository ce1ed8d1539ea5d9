// The player's own routes: wallet, user report, nickname, legal trackers,
// Sign in with Apple, account deletion and the high-score reset. Each reads
// and writes the asking player's file only.

#include <algorithm>
#include <cerrno>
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

// The most a report may add to a currency: the coins and currencies a device books itself and
// reports (its rounds' coin tokens and rare-gem prizes, the free-coins videos, spin prizes,
// message and quest grants it collected) since its last accepted report. No reward of the
// game's data pays more than a few thousand, and a round's coin tokens are fewer still, so a
// report adds at most this much for each round it carries and once more for what it collected
// outside rounds, and for each round the most a rare gem's prize at its end pays besides. Every
// purchase and claim the server grants itself is not reported, so never counts here.
constexpr Json::Int64 kMostReportedGainPerRound = 25000;
// A report carries the rounds played since the last accepted one; more than this many would
// be a device offline for days, which still reports at most this.
constexpr Json::Int64 kMostReportedRounds = 40;
// The top tile of the scratch-off prize the client pays at the end of a round with a configured
// rare gem whose catalogue entry has no payout table of its own (its built-in table).
constexpr Json::Int64 kBuiltInTopPrize = 65000;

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

// The rounds a report's list holds (a JSON array as text), at most kMostReportedRounds. A
// tournament's list also holds the stand-ins of rounds started and not played to their end
// ("isDummy"), which paid nothing.
Json::Int64 ReportedRounds(const std::string& text, bool tournament)
{
    Json::Value rounds;
    if (!ParseJson(text, rounds) || !rounds.isArray())
        return 0;
    Json::Int64 played = 0;
    for (const Json::Value& round : rounds) {
        const Json::Value dummy = round.isObject() ? round["isDummy"] : Json::Value();
        played += !tournament || (dummy.isBool() && !dummy.asBool());
    }
    return std::min(played, kMostReportedRounds);
}

// Whether every currency the report adds is within what the rounds it carries and the grants
// collected beside them can pay.
bool ReportGainsAreBacked(const LocalRequest& r)
{
    // A tournament's rounds come in a list of their own, and pay as any other round does.
    const Json::Int64 played = std::min(ReportedRounds(r.Value("GameSessionReports"), false) +
                                            ReportedRounds(r.Value("GameSessionTournamentReports"), true),
                                        kMostReportedRounds);
    const Json::Int64 most =
        kMostReportedGainPerRound * (played + 1) + (played > 0 ? MostRoundPrize(r.game) * played : 0);
    for (const char* name : {"coins", "currency1", "currency2", "currency3"}) {
        Json::Int64 change = 0;
        if (ReportChange(r.Value(name), change) && change > most)
            return false;
    }
    return true;
}

// The report's currency changes ("coins", "currency1".."currency3", made on the device since the
// last accepted report) applied to the player's wallet, which never falls below 0, and the
// experience it earned since then ("xp", which the device adds up round by round) added to
// the player's experience the same way. A report sent
// again under the same transaction (its answer was lost) carries what it carried before and what
// was changed since: only the part not applied yet is.
void ApplyCurrencyChanges(const LocalRequest& r, Json::Value& player)
{
    constexpr Json::Int64 kMostHeld = 1000000000000;
    const std::string txn = r.Value("txn");
    const bool again = player.get("lastReport", "").asString() == txn;
    Json::Value applied(Json::objectValue);
    for (const char* name : {"coins", "currency1", "currency2", "currency3", "xp"}) {
        Json::Int64 change = 0;
        if (!ReportChange(r.Value(name), change))
            continue;
        applied[name] = change;
        const Json::Value earlier = player["lastReportChanges"].get(name, 0);
        const Json::Int64 step = change - (again && earlier.isInt64() ? earlier.asInt64() : 0);
        if (step == 0)
            continue;
        const Json::Value before = player.get(name, 0);
        const Json::Int64 held = before.isInt64() ? before.asInt64() : 0;
        player[name] = std::clamp<Json::Int64>(held + step, 0, kMostHeld);
    }
    player["lastReportChanges"] = applied;
}

}  // namespace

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
        return ServerReply::Error(101);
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
    if (r.request.method != "POST" || r.Value("txn").empty() || !ReportGainsAreBacked(r))
        return ServerReply::Error(101);
    Json::Value questProgress;
    const Json::Value player = r.game.WithPlayer(r.playerId, [&r, &questProgress](Json::Value& p) {
        Json::Int64 number = 0;
        // The player's best as the client reports it (0 when it has nothing new).
        if (ReportNumber(r.Value("new_score"), number) && number > p.get("high_score", 0).asInt64())
            p["high_score"] = number;
        const ReportCounts fresh =
            NewPartOfReport(r.Value("txn"), {r.Value("medals"), r.Value("inventory"), r.Value("GameSessionReports")}, p);
        // The games played are the client's total: each round a report brings (once, whatever
        // its resends) counts one, and a first connect's report tells the games the player played
        // before the server knew it (those rounds among them). The configuration answers this
        // count, which the client takes as its own.
        const Json::Value held = p.get("gamesPlayed", 0);
        Json::Int64 games = std::min<Json::Int64>((held.isInt64() ? held.asInt64() : 0) + RoundCount(fresh.rounds),
                                                  kMostChange);
        if (ReportNumber(r.Value("gamesPlayed"), number) && number > games)
            games = std::min<Json::Int64>(number, kMostChange);
        // The developers' cheats set the count outright (a report carries it until answered; a
        // resend sets the same count again).
        if (ReportNumber(r.Value("gamesPlayedSet"), number) && number >= 0)
            games = std::min<Json::Int64>(number, kMostChange);
        p["gamesPlayed"] = games;
        ApplyCurrencyChanges(r, p);
        p["lastReport"] = r.Value("txn");
        RecordTournamentReports(r.game, r.Value("GameSessionTournamentReports"), p);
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
    });
    // A logged-in player's report names the social account and the player it plays: the
    // account's statistics are that player's (one player, not the account's empty record beside it).
    if (const std::string social = VerifiedSocialUser(r); !social.empty() && !r.playerId.empty() && r.playerId != social)
        r.game.WithPlayer(social, [&r](Json::Value& p) { p["socialAccount"]["player"] = r.playerId; });
    Json::Value reply = r.Success();
    CopyWallet(player, reply);
    reply["xp"] = std::to_string(player.get("xp", 0).asInt64());
    reply["high_score"] = player.get("high_score", 0);
    CopyInventory(player, reply);
    reply["tour_leaderboards"] = TournamentScoreVerdicts(r, r.Value("GameSessionTournamentReports"), player);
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
            return ServerReply::Error(101);
        reported[name] = value == "1" ? 1 : 0;
    }
    if (reported.empty())
        return ServerReply::Error(101);
    r.game.WithPlayer(r.playerId, [&reported](Json::Value& p) {
        for (const auto& [name, value] : reported)
            p["legalTrackers"][name] = value;
    });
    return r.Reply(r.Success());
}

ServerReply AppleSignIn(LocalRequest& r)
{
    if (r.request.bodyParams.count("apple_id") == 0)
        return ServerReply::Error(101);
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
        return ServerReply::Error(101);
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
