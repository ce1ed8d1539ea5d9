// Tournament routes: the catalogue generated from "tournaments.json", the player's progress,
// leaderboards of generated rivals with the player's own best score, the rivals' profile
// pictures and the contests' own pictures (drawn here), the rivals' replay data and pokes.
// Tournament times in the data file are offsets from the start of the current weekly period, so
// the generated tournaments stay put for the week and move on with it. Each generated rival has
// played one of the rounds the data records under its tournament's rule set ("rivalrounds.json"),
// and its score is that round's.
// Scores arrive with the user report (its tournament game reports); the first report of a
// tournament, dummy or not, joins the player to it.

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <ctime>

#include "tools/gameserver/LocalRoutes.h"

namespace TavoServer {

namespace {

Json::Int64 ServerNow()
{
    return ServerClockNow();
}

// The catalogue's tournaments with their times made absolute, for the week `now` falls in. A reply
// that also tells the time or judges the tournaments by it takes both from one reading: two
// readings on either side of the week's turn would give the tournaments of one week and the time
// (or the standing) of the other.
Json::Value GeneratedTours(const LocalGame& game, Json::Int64 now)
{
    const Json::Value data = game.ReadData("tournaments.json");
    const Json::Int64 start = WeekStart(now);
    Json::Value tours(Json::arrayValue);
    for (const Json::Value& tour : data["tournaments"]) {
        if (!tour.isObject() || !tour["tournamentId"].isString()) continue;
        Json::Value out = tour;
        out.removeMember("startOffset");
        out.removeMember("endOffset");
        out["startTime"] = start + tour.get("startOffset", 0).asInt64();
        out["endTime"] = start + tour.get("endOffset", kWeekLength).asInt64();
        tours.append(out);
    }
    return tours;
}

Json::Value GeneratedTours(const LocalGame& game) { return GeneratedTours(game, ServerNow()); }

const Json::Value* FindTour(const Json::Value& tours, const std::string& id)
{
    for (const Json::Value& tour : tours)
        if (tour["tournamentId"].asString() == id) return &tour;
    return nullptr;
}

// A small deterministic number from a text (the rivals of a tournament differ by tournament).
unsigned TextHash(const std::string& text)
{
    unsigned hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

struct Standing {
    std::string userId;
    std::string name;
    Json::Int64 score = 0;
    // A rival's round (a replay tree with its moves); null for the player and for a rival that
    // has played none.
    Json::Value round;
};

// The most generated rivals of a tournament, and so the most recorded rounds it reads.
constexpr int kMostGeneratedRivals = 100;

}  // namespace

std::vector<Json::Value> TournamentRivalRounds(const LocalGame& game, const std::string& tourId, int rivals)
{
    const Json::Value* tour = nullptr;
    const Json::Value data = game.ReadData("tournaments.json");
    for (const Json::Value& entry : data["tournaments"])
        if (entry.isObject() && entry["tournamentId"].asString() == tourId)
            tour = &entry;
    std::vector<Json::Value> rounds;
    if (tour == nullptr)
        return rounds;
    const std::vector<Json::Value> recorded = RuleSetRivalReplays(game, (*tour)["ruleSet"], kMostGeneratedRivals);
    if (recorded.empty())
        return rounds;
    const size_t first = TextHash(tourId) % recorded.size();
    for (size_t i = 0; i < std::min(recorded.size(), static_cast<size_t>(rivals)); ++i)
        rounds.push_back(recorded[(first + i) % recorded.size()]);
    std::stable_sort(rounds.begin(), rounds.end(), [](const Json::Value& a, const Json::Value& b) {
        return a["replay_asset_dependency"]["score"].asInt64() > b["replay_asset_dependency"]["score"].asInt64();
    });
    return rounds;
}

namespace {

// The generated rivals "bot-1".."bot-N" and the player when joined, best first; the player
// goes before a rival of the same score. A rival scores the round it played ("bot-1" the best of
// them); one the data records no round for has scored nothing.
std::vector<Standing> Leaderboard(const LocalGame& game, const std::string& tourId, const std::string& playerId,
                                  const Json::Value& player)
{
    const Json::Value data = game.ReadData("tournaments.json");
    const int rivals = std::clamp(data.get("generatedPlayers", 8).asInt(), 0, kMostGeneratedRivals);
    const std::vector<Json::Value> rounds = TournamentRivalRounds(game, tourId, rivals);
    std::vector<Standing> list;
    for (int i = 1; i <= rivals; ++i) {
        Standing rival{"bot-" + std::to_string(i), "Rival " + std::to_string(i), 0, Json::Value()};
        if (static_cast<size_t>(i) <= rounds.size()) {
            rival.round = rounds[static_cast<size_t>(i) - 1];
            rival.score = rival.round["replay_asset_dependency"]["score"].asInt64();
        }
        list.push_back(std::move(rival));
    }
    const Json::Value& entry = player["tournaments"][tourId];
    if (entry.isObject())
        list.push_back(
            {playerId, player.get("userName", "You").asString(), entry.get("score", 0).asInt64(), Json::Value()});
    std::stable_sort(list.begin(), list.end(), [&playerId](const Standing& a, const Standing& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.userId == playerId && b.userId != playerId;
    });
    return list;
}

int RankOf(const std::vector<Standing>& list, const std::string& userId)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].userId == userId) return static_cast<int>(i) + 1;
    return 0;
}

// A rival's replay header (its moves come with the replay-data request): a round of the rules'
// logic version (12 unless given) that played no boost, rare gem or finisher.
Json::Value ReplayHeader(Json::Int64 score, int logicVersion = 12)
{
    Json::Value header(Json::objectValue);
    for (const char* key : {"name", "checksum", "character_config_name", "character_config_checksum",
                            "character_asset_name", "character_asset_checksum"})
        header["raregem_data"][key] = "";
    for (const char* key : {"config_name", "config_checksum", "asset_name", "asset_checksum"})
        header["rozazi_data"][key] = "";
    header["boosts_data"] = Json::arrayValue;
    header["tour_data"]["tour_ruleset_checksum"] = "";
    header["logic_version"] = logicVersion;
    header["score"] = score;
    Json::Value tree(Json::objectValue);
    tree["replay_asset_dependency"] = header;
    return tree;
}

// --- the contests' own pictures -----------------------------------------------------------------

// A contest's data names its card's pictures ("bgPicture", "iconPicture"); the catalogue gives
// their addresses on this server ("bgUrl", "iconUrl"). A name the server draws no picture for is
// not found there.
constexpr const char* kTourPictureRoute = "kruspV2/tournamentPicture/*";
constexpr const char* kTourPicturePath = "kruspV2/tournamentPicture/";

// The pictures the server draws, by name: a card backdrop (the card's size, 540 x 110) and an icon.
std::string TourPicturePng(const std::string& name)
{
    if (name == "blitz-backdrop") {
        // A teal band darkening to the right, pale stripes slanting over its right half.
        const int width = 540, height = 110;
        std::string pixels;
        pixels.reserve(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool stripe = x > width / 2 && (x + y) % 48 < 10;
                const int r = 24 - 12 * x / width, g = 170 - 90 * x / width, b = 160 - 70 * x / width;
                const int lift = stripe ? 50 : 0;
                for (int c : {r + lift, g + lift, b + lift})
                    pixels.push_back(static_cast<char>(std::min(c, 255)));
            }
        return RgbPng(width, height, pixels);
    }
    if (name == "blitz-icon")
        return DiscPicturePng(70, 0xF08C1E);
    return std::string();
}

ServerReply TourPicture(LocalRequest& r)
{
    const std::string& path = r.request.path;
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".png") != 0)
        return ServerReply::Status(404);
    const std::string png = TourPicturePng(name.substr(0, name.size() - 4));
    return png.empty() ? ServerReply::Status(404) : ServerReply::Bytes(png, "image/png");
}

ServerReply Tournaments(LocalRequest& r)
{
    const Json::Value data = r.game.ReadData("tournaments.json");
    Json::Value reply = r.Success();
    for (const char* key : {"tournamentExpiry", "tournamentEndGracePeriod", "tournamentProgressCallFrequency"})
        if (data.isMember(key)) reply[key] = data[key];
    reply["tournaments"] = GeneratedTours(r.game, reply["currentServerTime"].asInt64());
    for (Json::Value& tour : reply["tournaments"])
        for (const auto& [named, url] :
             {std::pair<const char*, const char*>{"bgPicture", "bgUrl"}, {"iconPicture", "iconUrl"}}) {
            if (tour[named].isString() && !tour[named].asString().empty())
                tour[url] = LocalServerAddress(r) + kTourPicturePath + tour[named].asString() + ".png";
            tour.removeMember(named);
        }
    return r.Reply(reply);
}

ServerReply TournamentProgress(LocalRequest& r)
{
    const Json::Value player = r.game.GetPlayer(r.playerId);
    Json::Value reply = r.Success();
    const Json::Int64 now = reply["currentServerTime"].asInt64();
    const Json::Value tours = GeneratedTours(r.game, now);
    // The player's tournament identity is the server's id of the player.
    reply["user_id"] = r.playerId;
    reply["tournaments"] = Json::arrayValue;
    for (const std::string& id : player["tournaments"].getMemberNames()) {
        const Json::Value* tour = FindTour(tours, id);
        const Json::Value& entry = player["tournaments"][id];
        if (tour == nullptr || !entry.isObject()) continue;
        const std::vector<Standing> board = Leaderboard(r.game, id, r.playerId, player);
        Json::Value out(Json::objectValue);
        out["id"] = id;
        out["score"] = entry.get("score", 0).asInt64();
        out["standing"] = RankOf(board, r.playerId);
        out["claimed"] = entry.get("claimed", false).asBool();
        out["status"] = (*tour)["endTime"].asInt64() > now ? "active" : "inactive";
        reply["tournaments"].append(out);
    }
    reply["toasters"] = Json::arrayValue;
    return r.Reply(reply);
}

// --- profile pictures --------------------------------------------------------------------------

// A rival's picture lies under an opaque key, the hash of the rival's id, so that no player id
// travels in an address; the picture is drawn from the key alone.
constexpr const char* kProfilePictureRoute = "kruspV2/profilePicture/*";
constexpr const char* kProfilePicturePath = "kruspV2/profilePicture/";
constexpr int kProfilePictureSize = 32;

std::string ProfilePictureKey(const std::string& userId)
{
    char key[9];
    std::snprintf(key, sizeof key, "%08x", TextHash(userId) & 0xFFFFFFFFu);
    return key;
}

// A 32 x 32 picture of a key: a disc in a colour of the key on a pale ground.
std::string ProfilePicturePng(unsigned hash)
{
    const uint32_t colour = (64 + hash % 160) << 16 | (64 + (hash >> 8) % 160) << 8 | (64 + (hash >> 16) % 160);
    return DiscPicturePng(kProfilePictureSize, colour);
}

ServerReply ProfilePicture(LocalRequest& r)
{
    // The last segment is the key: eight lower-case hex digits and ".png".
    const std::string& path = r.request.path;
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const bool key = name.size() == 12 && name.compare(8, 4, ".png") == 0 &&
                     std::all_of(name.begin(), name.begin() + 8,
                                 [](unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (!key)
        return ServerReply::Error(101, "no profile picture has that name");
    return ServerReply::Bytes(ProfilePicturePng(static_cast<unsigned>(std::stoul(name.substr(0, 8), nullptr, 16))),
                              "image/png");
}

// A tournament's list as the leaderboard reply and the score verdicts carry it.
Json::Value LeaderboardEntries(LocalRequest& r, const std::string& tourId, const Json::Value& player)
{
    Json::Value list(Json::arrayValue);
    for (const Standing& standing : Leaderboard(r.game, tourId, r.playerId, player)) {
        Json::Value entry(Json::objectValue);
        entry["user_id"] = standing.userId;
        entry["name"] = standing.name;
        entry["player_score"] = standing.score;
        if (standing.userId != r.playerId) {
            // The row carries its round's header to watch it by; its moves come with the replay
            // request.
            if (standing.round.isObject()) {
                const Json::Value& header = standing.round["replay_asset_dependency"];
                entry["replay_data"]["replay_asset_dependency"] = header;
                // What the round was played with, for the row's slider: its boosts (the slots
                // that held one) and its rare gem. A header is a player's own report, so only
                // members of the expected kinds are read.
                entry["boostsUsedV2"] = Json::arrayValue;
                const Json::Value none;
                const Json::Value& boosts = header.isObject() ? header["boosts_data"] : none;
                for (Json::ArrayIndex i = 0; boosts.isArray() && i < boosts.size() && i < 3; ++i) {
                    const Json::Value& boost = boosts[i];
                    if (!boost.isObject() || !boost["name"].isString() || boost["name"].asString().empty())
                        continue;
                    Json::Value used(Json::objectValue);
                    used["name"] = boost["name"].asString();
                    used["level"] = boost["level"].isInt() ? boost["level"].asInt() : 0;
                    entry["boostsUsedV2"].append(used);
                }
                const Json::Value& gem = header.isObject() ? header["raregem_data"] : none;
                if (gem.isObject() && gem["name"].isString() && !gem["name"].asString().empty())
                    entry["rareGemUsed"] = gem["name"].asString();
            }
            entry["pic"] = RivalPictureUrl(r, standing.userId);
        }
        list.append(entry);
    }
    return list;
}

// Why a reported score of the tournament is not taken (empty: it is): only a running
// tournament takes scores, and a round still being played at its end may report within the
// catalogue's grace period; a player barred from tournaments scores nothing, and a contest may
// cap the scores it believes ("scoreLimit").
std::string ScoreRefusal(const LocalGame& game, const Json::Value& tours, const Json::Value& report,
                         const Json::Value& player)
{
    // The device writes the stand-in mark as a flag; anything else is a report made by hand, and
    // whether it scores cannot be told.
    if (report.isMember("isDummy") && !report["isDummy"].isBool())
        return "the report's stand-in mark is not a flag";
    const Json::Value* tour = FindTour(tours, report["tourId"].asString());
    if (tour == nullptr) return "unknown contest";
    const Json::Int64 grace = game.ReadData("tournaments.json").get("tournamentEndGracePeriod", 0).asInt64();
    const Json::Int64 now = ServerNow();
    if ((*tour)["startTime"].asInt64() > now) return "the contest has not started";
    if ((*tour)["endTime"].asInt64() + std::max<Json::Int64>(grace, 0) <= now) return "the contest has ended";
    if (player.get("tournamentBan", false).asBool()) return "the player is barred from contests";
    const Json::Int64 score = report.get("score", 0).isInt64() ? report.get("score", 0).asInt64() : 0;
    if ((*tour)["scoreLimit"].isInt64() && score > (*tour)["scoreLimit"].asInt64()) return "the score is above the contest's limit";
    return std::string();
}

// Whether an entry of the list is a round the report's proof counts, in the list's order (see
// AddProvenRounds): any but a stand-in of a round not played to its end.
bool CountedAsRound(const Json::Value& report)
{
    const Json::Value dummy = report.isObject() ? report["isDummy"] : Json::Value();
    return !(dummy.isBool() && dummy.asBool());
}

// The reports of the user report as the server reads them (a damaged list: none).
Json::Value ReadReports(const std::string& reportsJson)
{
    Json::Value reports;
    if (reportsJson.empty() || !ParseJson(reportsJson, reports) || !reports.isArray()) return Json::arrayValue;
    return reports;
}

ServerReply TournamentLeaderboard(LocalRequest& r)
{
    const std::string tourId = r.Value("tour_id");
    if (FindTour(GeneratedTours(r.game), tourId) == nullptr)
        return ServerReply::Error(101, "no tournament has that id");
    Json::Value reply = r.Success();
    reply["leaderboard"] = LeaderboardEntries(r, tourId, r.game.GetPlayer(r.playerId));
    return r.Reply(reply);
}

ServerReply ReplayData(LocalRequest& r)
{
    const std::string tourId = r.Value("tour_id");
    const std::string asked = r.request.BodyParam("replay_user_id");
    const Json::Value player = r.game.GetPlayer(r.playerId);
    // No tournament: the weekly leaderboard's round of the player asked for, a rival's recorded
    // round or the player's own best (the own row, under the device's id or the social account's).
    if (tourId.empty()) {
        Json::Value round;
        if (const int place = WeeklyRivalPlace(asked); place > 0) {
            const std::vector<Json::Value> rounds = WeeklyRivalReplays(r.game);
            if (static_cast<size_t>(place) <= rounds.size())
                round = rounds[static_cast<size_t>(place) - 1];
        } else if (!asked.empty() && (asked == r.playerId || asked == VerifiedSocialUser(r))) {
            round = player["weeklyReplay"];
        }
        if (!round.isObject())
            return ServerReply::Error(101, "that player has no round to watch");
        Json::Value reply = r.Success();
        reply["replay_data"] = round;
        return r.Reply(reply);
    }
    // A tournament's rival: the round that rival played, whose score its standing shows; a rival
    // that played none has nothing to watch.
    for (const Standing& standing : Leaderboard(r.game, tourId, r.playerId, player)) {
        if (standing.userId != asked || asked == r.playerId)
            continue;
        if (!standing.round.isObject())
            return ServerReply::Error(101, "that rival played no round");
        Json::Value reply = r.Success();
        reply["replay_data"] = standing.round;
        return r.Reply(reply);
    }
    return ServerReply::Error(101, "nobody of that name stands in the tournament");
}

ServerReply RegisterPoke(LocalRequest& r)
{
    const std::string recipient = r.request.BodyParam("poke_recipient");
    // A logged-in player pokes from the social account, once its token checks out: the day's
    // count is the account's on every device, as its rival flags are; a guest's stays with the
    // device's player.
    const std::string social = VerifiedSocialUser(r);
    const std::string poker = social.empty() ? r.playerId : social;
    Json::Value reply = r.Success();
    if (recipient.empty() || recipient == poker || recipient == r.playerId) {
        reply["result"] = "fail";
        return r.Reply(reply);
    }
    const std::string day = std::to_string(ServerNow() / 86400);
    const Json::Value player = r.game.WithPlayer(poker, [&](Json::Value& p) {
        if (p["pokes"]["day"].asString() != day) {
            p["pokes"] = Json::objectValue;
            p["pokes"]["day"] = day;
        }
        p["pokes"]["sent"][recipient] = p["pokes"]["sent"].get(recipient, 0).asInt() + 1;
    });
    reply["PokeCount"] = player["pokes"]["sent"][recipient];
    return r.Reply(reply);
}

}  // namespace

std::string RivalPictureUrl(const LocalRequest& request, const std::string& userId)
{
    return LocalServerAddress(request) + kProfilePicturePath + ProfilePictureKey(userId) + ".png";
}

void RecordTournamentReports(const LocalGame& game, const std::string& reportsJson, Json::Value& player,
                             Json::Int64 provenRounds)
{
    const Json::Value tours = GeneratedTours(game);
    Json::Int64 played = 0;
    for (const Json::Value& report : ReadReports(reportsJson)) {
        const bool proven = CountedAsRound(report) && played++ < provenRounds;
        if (!report.isObject() || !report["tourId"].isString() || report["tourId"].asString().empty()) continue;
        if (!ScoreRefusal(game, tours, report, player).empty()) continue;
        const bool scores = !report.get("isDummy", true).asBool() && proven;
        Json::Value& entry = player["tournaments"][report["tourId"].asString()];
        if (!entry.isObject()) {
            entry = Json::objectValue;
            entry["score"] = 0;
            entry["claimed"] = false;
        }
        const Json::Int64 score =
            std::min(report.get("score", 0).isInt64() ? report.get("score", 0).asInt64() : 0, kMostRoundScore);
        if (scores && score > entry["score"].asInt64()) entry["score"] = score;
    }
}

Json::Value TournamentScoreVerdicts(LocalRequest& r, const std::string& reportsJson, const Json::Value& player,
                                    Json::Int64 provenRounds)
{
    const Json::Value tours = GeneratedTours(r.game);
    Json::Value verdicts(Json::arrayValue);
    Json::Int64 played = 0;
    for (const Json::Value& report : ReadReports(reportsJson)) {
        const bool proven = CountedAsRound(report) && played++ < provenRounds;
        if (!report.isObject() || !report["tourId"].isString() || report["tourId"].asString().empty()) continue;
        const Json::Value dummy = report.get("isDummy", true);
        if (dummy.isBool() && dummy.asBool())
            continue;
        const std::string tourId = report["tourId"].asString();
        std::string refusal = ScoreRefusal(r.game, tours, report, player);
        if (refusal.empty() && !proven)
            refusal = "no round the report's proof counted played it (more rounds than the device could have played)";
        Json::Value verdict(Json::objectValue);
        verdict["tourId"] = tourId;
        verdict["status"] = refusal.empty() ? "ACCEPTED" : "REJECTED";
        if (!refusal.empty()) verdict["reason"] = refusal;
        // A score above the most a round may claim is kept cut to it: the round still counts, and
        // the client, which keeps an accepted verdict's reason, is told what was kept.
        const Json::Value& score = report["score"];
        if (refusal.empty() && score.isInt64() && score.asInt64() > kMostRoundScore)
            verdict["reason"] =
                "the score was cut to " + std::to_string(kMostRoundScore) + ", the most a round may claim";
        if (FindTour(tours, tourId) != nullptr) verdict["leaderboard"] = LeaderboardEntries(r, tourId, player);
        verdicts.append(verdict);
    }
    return verdicts;
}

ServerReply ClaimTournamentReward(LocalRequest& r)
{
    const std::string tourId = r.Value("featureId");
    const std::string sku = r.Value("sku");
    const std::string transaction = r.Value("transactionId");
    if (tourId.empty() || sku.empty() || transaction.empty())
        return ServerReply::Error(101, "a tournament purchase names its tournament, product and transaction");
    const Json::Value tours = GeneratedTours(r.game);
    const Json::Value* tour = FindTour(tours, tourId);
    std::string refusal;
    Json::Int64 paid = 0;
    const Json::Value before = r.game.GetPlayer(r.playerId);
    const std::vector<Standing> board = Leaderboard(r.game, tourId, r.playerId, before);
    const int rank = RankOf(board, r.playerId);
    const Json::Value player = r.game.WithPlayer(r.playerId, [&](Json::Value& p) {
        Json::Value& entry = p["tournaments"][tourId];
        if (tour == nullptr || !entry.isObject() || rank < 1) {
            refusal = "not joined";
            return;
        }
        if ((*tour)["endTime"].asInt64() > ServerNow()) {
            refusal = "not ended";
            return;
        }
        // The claim that paid the entry, sent again (its answer was lost): answered with what it
        // paid, and nothing more paid.
        if (entry.get("claimed", false).asBool() && entry.get("claimTransaction", "").asString() == transaction) {
            paid = entry.get("claimPaid", 0).asInt64();
            return;
        }
        if (entry.get("claimed", false).asBool()) {
            refusal = "already claimed";
            return;
        }
        // The reward of the tier the player's rank falls in, and only that one.
        const Json::Value* reward = nullptr;
        for (const Json::Value& tier : (*tour)["rewardTiers"])
            if (rank >= tier.get("minRank", 0).asInt() && rank <= tier.get("maxRank", 0).asInt())
                reward = &tier["reward"];
        if (reward == nullptr || (*reward)["sku"].asString() != sku) {
            refusal = "no reward";
            return;
        }
        entry["claimed"] = true;
        if ((*reward)["type"].asString() == "coins") paid = (*reward).get("amount", 0).asInt64();
        p["coins"] = p.get("coins", 0).asInt64() + paid;
        entry["claimTransaction"] = transaction;
        entry["claimPaid"] = paid;
    });
    Json::Value reply = r.Success();
    if (!refusal.empty()) {
        reply["status"] = "failed";
        reply["reason"] = refusal;
        return r.Reply(reply);
    }
    reply["status"] = "successfull";
    CopyWallet(player, reply["wallet"]);
    reply["rewards"] = Json::objectValue;
    reply["rewards"]["coins_bought"] = paid;
    return r.Reply(reply);
}

namespace {

// The client's own bounds on a replay: its text, its entries and their fields.
constexpr size_t kMostReplayBytes = 8u << 20;

bool IsReplay(const Json::Value& tree)
{
    constexpr Json::ArrayIndex kMostEntries = 200000;
    constexpr Json::ArrayIndex kMostFields = 16;
    constexpr size_t kMostFieldBytes = 256;
    if (!tree.isObject() || !tree["replay_asset_dependency"].isObject()) return false;
    const Json::Value& moves = tree["replay_moves"];
    if (!moves.isArray() || moves.empty() || moves.size() > kMostEntries) return false;
    return std::all_of(moves.begin(), moves.end(), [&](const Json::Value& entry) {
        return entry.isArray() && !entry.empty() && entry.size() <= kMostFields &&
               std::all_of(entry.begin(), entry.end(), [&](const Json::Value& field) {
                   return field.isString() && field.asString().size() <= kMostFieldBytes;
               });
    });
}

} // namespace

void RecordBestRoundReplay(const std::string& replayJson, Json::Value& player)
{
    Json::Value replay;
    if (replayJson.empty() || replayJson.size() > kMostReplayBytes || !ParseJson(replayJson, replay) || !IsReplay(replay))
        return;
    player["weeklyReplay"] = replay;
}

namespace {

// A recorded round's replay tree: a document of the rules engine ({"logic_version", "score",
// "replay_moves"}), which played no boost, rare gem or finisher, or a replay tree as the client
// writes one, whose header names what its round played and is kept whole. Null when it is
// neither, or its header carries no score or logic version.
Json::Value RecordedRound(const Json::Value& document)
{
    if (!document.isObject())
        return Json::Value();
    Json::Value round;
    if (document.isMember("replay_asset_dependency")) {
        const Json::Value& header = document["replay_asset_dependency"];
        if (!header.isObject() || !header["score"].isInt64() || !header["logic_version"].isInt())
            return Json::Value();
        round["replay_asset_dependency"] = header;
    } else {
        if (!document["score"].isInt64() || !document["logic_version"].isInt())
            return Json::Value();
        round = ReplayHeader(document["score"].asInt64(), document["logic_version"].asInt());
    }
    round["replay_moves"] = document["replay_moves"];
    return IsReplay(round) ? round : Json::Value();
}

}  // namespace

namespace {

// The replay trees of a list of recorded rounds, at most `most`, up to the first that is none.
std::vector<Json::Value> RecordedRounds(const Json::Value& documents, int most)
{
    std::vector<Json::Value> rounds;
    for (const Json::Value& document : documents) {
        if (rounds.size() >= static_cast<size_t>(std::max(most, 0)))
            break;
        Json::Value round = RecordedRound(document);
        if (round.isNull())
            break;
        rounds.push_back(std::move(round));
    }
    return rounds;
}

}  // namespace

std::vector<Json::Value> RecordedRivalReplays(const LocalGame& game, int most)
{
    const std::shared_ptr<const Json::Value> data = game.SharedData("rivalrounds.json");
    return RecordedRounds((*data)["rounds"], most);
}

std::vector<Json::Value> RuleSetRivalReplays(const LocalGame& game, const Json::Value& ruleSet, int most)
{
    const std::shared_ptr<const Json::Value> data = game.SharedData("rivalrounds.json");
    for (const Json::Value& entry : (*data)["ruleSetRounds"])
        if (entry.isObject() && entry["ruleSet"].isObject() && entry["ruleSet"] == ruleSet)
            return RecordedRounds(entry["rounds"], most);
    return {};
}

std::vector<Json::Value> WeeklyRivalReplays(const LocalGame& game)
{
    return RecordedRivalReplays(game, kLocalWeeklyRivals);
}

int WeeklyRivalPlace(const std::string& userId)
{
    const std::string prefix = "weekly-";
    if (userId.rfind(prefix, 0) != 0) return 0;
    const std::string digits = userId.substr(prefix.size());
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos ||
        digits[0] == '0')
        return 0;
    const int place = std::stoi(digits);
    return place <= kLocalWeeklyRivals ? place : 0;
}

void RecordTournamentReplays(const std::string& replaysJson, Json::Value& player)
{
    Json::Value replays;
    if (replaysJson.empty() || replaysJson.size() > kMostReplayBytes || !ParseJson(replaysJson, replays) ||
        !replays.isArray())
        return;
    for (const Json::Value& posted : replays) {
        if (!posted.isObject() || !posted["tourId"].isString()) continue;
        // Only a tournament the player joined keeps a round (its report came first).
        const std::string tourId = posted["tourId"].asString();
        const Json::Value& joined = player;
        if (!joined["tournaments"][tourId].isObject()) continue;
        if (IsReplay(posted["replay_data"])) player["tournaments"][tourId]["replay"] = posted["replay_data"];
    }
}

const std::vector<LocalRoute>& TournamentRoutes()
{
    static const std::vector<LocalRoute> routes = {
        {"kruspV2/getAllTournaments.php", Tournaments},
        {"kruspV2/getTournamentProgress.php", TournamentProgress},
        {"kruspV2/getTournamentLeaderboard.php", TournamentLeaderboard},
        {"kruspV2/getReplayData.php", ReplayData},
        {kProfilePictureRoute, ProfilePicture},
        {kTourPictureRoute, TourPicture},
        {"iosStandAlone/registerPoke.php", RegisterPoke},
    };
    return routes;
}

} // namespace TavoServer
