#pragma once

// The routes of the local game server. Each route file under routes/ holds a
// table of {path, handler}; AddLocalRoutes adds every table to the server.
// Adding a route is one line in a table and one function:
//
//     ServerReply GetSomething(LocalRequest& r)
//     {
//         Json::Value reply = r.Success();
//         reply["something"] = r.game.ReadData("something.json");
//         return r.Reply(reply);
//     }
//     ... {"kruspV2/getSomething.php", GetSomething}, ...
//
// (a new data file also gets its default in LocalGameData.cpp). Every route
// refuses a request whose common values are malformed with error 101 before
// its handler runs, and one naming a player its device does not hold (see
// LocalGame), or a social account with a token that is not its open session,
// with error 102, so a handler acts for `playerId` only.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"

namespace TavoServer {

struct LocalRequest {
    const ServerRequest& request;
    LocalGame& game;
    std::string playerId;
    // Whether the request's checksum is the one the client makes for the player it names.
    bool checksumMatches = false;

    // {"result":"success","currentServerTime":<now>}
    Json::Value Success() const;
    static ServerReply Reply(const Json::Value& json) { return ServerReply::Json(WriteJson(json)); }
    // A data file as the reply, with "result":"success" added.
    ServerReply DataReply(const std::string& name) const;
    // The request's body as JSON (null when it is not JSON).
    Json::Value BodyJson() const;
    // A parameter of the query, else of the form, else of a JSON body.
    std::string Value(const std::string& name) const;
};

using LocalHandler = ServerReply (*)(LocalRequest& request);

struct LocalRoute {
    const char* path;
    LocalHandler handler;
};

// The route tables of the files under routes/.
const std::vector<LocalRoute>& CoreRoutes();
const std::vector<LocalRoute>& PlayerRoutes();
const std::vector<LocalRoute>& StoreRoutes();
const std::vector<LocalRoute>& FeatureRoutes();
const std::vector<LocalRoute>& TournamentRoutes();
const std::vector<LocalRoute>& PlayerServicesRoutes();
const std::vector<LocalRoute>& TagRoutes();
const std::vector<LocalRoute>& AnalyticsRoutes();
const std::vector<LocalRoute>& ContentRoutes();
const std::vector<LocalRoute>& RareGemRoutes();
const std::vector<LocalRoute>& AdsRoutes();
const std::vector<LocalRoute>& SpinBoardRoutes();
const std::vector<LocalRoute>& QuestRoutes();
const std::vector<LocalRoute>& LiveOpsRoutes();
const std::vector<LocalRoute>& TrackingRoutes();
const std::vector<LocalRoute>& CentralServicesRoutes();
const std::vector<LocalRoute>& ConsentRoutes();
const std::vector<LocalRoute>& WebPageRoutes();
const std::vector<LocalRoute>& SocialRoutes();

// The message ids a message-center clear names: "removeAll" is the JSON text {"msgIds": [...]}
// the client writes. Ids that are not texts, are empty or longer than kLongestMessageId are
// passed over, each id is taken once, and at most kMostClearedMessages are taken.
constexpr std::size_t kLongestMessageId = 128;
constexpr std::size_t kMostClearedMessages = 256;
std::vector<std::string> ClearedMessageIds(const std::string& removeAll);

// The shards of the offerwall's completed offers not yet paid (the stand-in's pages closed since
// the last call), taken: the next call answers 0 until another offer is completed.
int64_t TakeOfferwallShards(const LocalGame& game);
// A native in-game ad's impression as the stand-in native client reports it (JSON text
// {"adUnit", "creativeId"}), counted per ad unit in the server's state; false (nothing counted)
// for a report of another form.
bool RecordNativeImpression(const LocalGame& game, const std::string& reportJson);
// The native-ad impressions counted for the ad unit so far.
int64_t NativeImpressions(const LocalGame& game, const std::string& adUnit);

// Everything a catalogue entry grants, added to the player's record and listed in `granted` under
// "<type>_bought" (gems as "gem_bought" entries): a flat entry its own amount, an entry with
// "rewards" its guaranteed rewards and a weighted draw per "drawCount" of each variable bucket,
// drawn from the transaction id. Kinds a player cannot hold, and amounts that are not whole and
// positive, grant nothing.
void GrantProductRewards(Json::Value& player, const Json::Value& entry, const std::string& transaction,
                         Json::Value& granted);
// The most points a round's record may claim. Its score is outside the round's digest, and its
// coins and special-gem counts do not bound it (a round can score high and collect no coin), so it
// is bounded by a sane maximum: a minute's matches, cascades and specials, times the highest
// multiplier, with every boost and a rare gem's points, score a few million at the very best;
// ten million leaves the best player room and keeps a made-up score from topping every table.
constexpr Json::Int64 kMostRoundScore = 10000000;
// The user report's tournament game reports (JSON text) joined into the player's tournaments:
// each joins its tournament, and a played round's score, at most kMostRoundScore, becomes the
// best when it is higher. Only the first `provenRounds` played rounds score (the rounds of the
// list the report's proof counted, see ProvenRounds); the rest join and score nothing.
void RecordTournamentReports(const LocalGame& game, const std::string& reportsJson, Json::Value& player,
                             Json::Int64 provenRounds);
// The user report's answer on the reported tournament scores ("tour_leaderboards"): each played
// round's tournament, its verdict (a tournament not running refuses it, and so does a round past
// the first `provenRounds`) and its list.
Json::Value TournamentScoreVerdicts(LocalRequest& request, const std::string& reportsJson, const Json::Value& player,
                                    Json::Int64 provenRounds);
// The purchase route's "tournamentClaim": the reward of the player's standing in an ended
// tournament ("featureId"), paid once.
ServerReply ClaimTournamentReward(LocalRequest& request);
// The user report's tournament replays (JSON text: "tourId" and "replay_data" each) kept with the
// tournaments the player joined: the player's last recorded round of each (the rivals play
// rounds of their own). A tree that is not a replay (header object and move arrays of texts) or
// is beyond the replay bounds is ignored.
void RecordTournamentReplays(const std::string& replaysJson, Json::Value& player);
// The user report's replay of the player's new best round (JSON text, "replay_data"), kept as the
// player's own weekly replay. A tree that is not a replay, or beyond the replay bounds, is ignored.
void RecordBestRoundReplay(const std::string& replayJson, Json::Value& player);
// The rivals' recorded rounds, at most `most` of them, from the data file "rivalrounds.json"
// ({"rounds": [document, ...]}, best first): each a replay tree whose header carries the round's
// score, which is the score of the rival that played it. A document is the rules engine's replay
// document (no boost, rare gem or finisher) or a replay tree as the client writes one, whose
// header (boosts, rare gem, finisher) is kept whole. The list ends at the first document that is
// not a replay within the replay bounds; a rival past its end has played no round.
std::vector<Json::Value> RecordedRivalReplays(const LocalGame& game, int most);
// The same of the rounds the data recorded under a tournament's rule set ("ruleSetRounds":
// [{"ruleSet": {...}, "rounds": [document, ...]}, ...], the entry whose rule set is the same as
// `ruleSet`): a round plays again only under the rules it was played under, so a tournament's
// rivals play these. None where the data holds no rounds of that rule set.
std::vector<Json::Value> RuleSetRivalReplays(const LocalGame& game, const Json::Value& ruleSet, int most);
// The recorded rounds a tournament's rivals played: the data's rounds recorded under the
// tournament's rule set, as many as there are rivals, taken in turn from a place the
// tournament's id gives (so each tournament has a field of its own, the same every time it is
// asked), best first. The first is "bot-1"'s, and each round's header score is its rival's score.
std::vector<Json::Value> TournamentRivalRounds(const LocalGame& game, const std::string& tourId, int rivals);
// The weekly rivals' recorded rounds by place (the first is "weekly-1"'s): the first
// kLocalWeeklyRivals of RecordedRivalReplays.
std::vector<Json::Value> WeeklyRivalReplays(const LocalGame& game);
// The weekly rival's place (1..kLocalWeeklyRivals) of an id "weekly-N"; 0 for anyone else.
int WeeklyRivalPlace(const std::string& userId);
// The user report's inventory change (JSON text: the granted gems' signed count changes under
// "uberGemGrants") applied to the player's granted gems; a count never falls below 0 and a gem
// at 0 is dropped. Anything not a whole-number change is ignored.
void ApplyInventoryDelta(const std::string& deltaJson, Json::Value& player);
// Adds a user report's medals ("id:count,..." earned since the last report) to the player's
// "medals" text, which then lists each of the 19 medals held once, by id.
void AddReportedMedals(const std::string& reported, Json::Value& player);
// The counted parts of a user report: its medals, its inventory's changes and its round reports.
struct ReportCounts {
    std::string medals;
    std::string inventory;
    std::string rounds;
};
// A report sent again under the transaction of the report before (its answer was lost) carries
// all that one carried and what the device added since: what of `sent` is to be counted, the
// medals and inventory changes beyond the earlier counts and the round reports past the earlier
// ones (all of it under a new transaction). What `sent` carried is kept in `player` for the next.
// Bests and stars keep the highest, and the currencies are handled on their own.
ReportCounts NewPartOfReport(const std::string& txn, const ReportCounts& sent, Json::Value& player);
// What the new rounds of a report prove: how many were played, the coins and shards they
// collected, how many used a rare gem (whose prize at the end pays besides) and the best score.
// `forged` when a round's record is not one the client's round made, or claims more coins than
// one round pays (`mostCoins`, and the rare gem's prize `rareGemPrize` besides for a round played
// with one). Rounds past `mostRounds` count nothing.
struct ProvenRounds {
    Json::Int64 mostRounds = 40;
    Json::Int64 mostCoins = 25000;
    Json::Int64 rareGemPrize = 0;
    Json::Int64 played = 0;
    Json::Int64 coins = 0;
    Json::Int64 shards = 0;
    Json::Int64 withRareGem = 0;
    Json::Int64 best = 0;
    bool forged = false;
};
// Adds the rounds of a report's list (JSON text; empty when it has none) to `proven`: each must
// carry the coin digest the client's round makes of what it collected. A tournament's list also
// holds the stand-ins of rounds started and not played to their end ("isDummy"), which paid
// nothing and prove nothing.
void AddProvenRounds(const std::string& text, bool tournament, ProvenRounds& proven);
// Whether a report's gains (`steps`: each currency's change not applied yet, "xp" aside, and the
// inventory change's JSON text) are backed, each currency by its proven rounds (with `prize` the
// most a rare gem's end-of-round prize pays), the spends reports gave before and the day's rewards
// outside rounds, each rare gem's granted uses by the uses given back and the day's rewards; what
// backed them is taken from the player's ledger ("reportBacking"). False with the reason (the
// ledger untouched) otherwise.
bool TakeReportBacking(const std::map<std::string, Json::Int64>& steps, const std::string& inventory,
                       const ProvenRounds& rounds, Json::Int64 prize, Json::Value& player, std::string& why);
// The best daily-challenge stars and the attempts a report gives for the challenge it names
// ("challengeID", "starCats", "challengeAttempts"): kept per challenge under "dailyChallenges", the
// most of each, at most 3 stars.
void RecordDailyChallengeProgress(const std::string& challenge, const std::string& stars, const std::string& attempts,
                                  Json::Value& player);
// The currency grants that the messages of a message list ("currencygrant=<currency>,<amount>"
// links) carry, put once per message on the player's pending live-ops grants.
void IssueMessageGrants(LocalRequest& request, const Json::Value& messages);
// The daily challenges of the day of `now` (the time the reply tells), with the player's progress
// on them, into a client-configuration reply.
void AddDailyChallenges(LocalRequest& request, Json::Value& reply, Json::Int64 now);
// The value with each number in it (at any depth) written as its decimal text, as some server
// deployments send their replies.
Json::Value NumbersAsText(const Json::Value& value);
// The members of `members` (an object; anything else changes nothing) written over the same
// members of `target`: how a data file gives a reply values of the types a deployment got wrong.
void ReplaceMembers(Json::Value& target, const Json::Value& members);
// The player's spins ("dailySpin") and today's ad spins ("adCapData.dailySpin") into a
// client-configuration reply.
void AddSpinBalance(const Json::Value& player, Json::Value& reply);

// A digest list of the content server as published from `root` (the server's "content/"):
// "SHA1", "SHA1S_LIST" or "<group>/SHA1".
std::string ContentListText(const std::filesystem::path& root, const std::string& list);
// The first byte of a "bytes=<from>-" range header (a download asking for the rest of a file);
// false for anything else.
bool ContentRangeStart(const std::string& range, uint64_t& from);
// A spin pack or premium board of "spinboards.json" (null when the sku is none; `storage` holds
// the list the result points into), and its purchase with game currency.
const Json::Value* FindSpinBoardProduct(const LocalGame& game, const std::string& sku, Json::Value& storage);
ServerReply PurchaseSpinBoardProduct(LocalRequest& request, const Json::Value& product);
// Each round of a user report's game reports (JSON text) counts once towards every "play" task of
// the running quest's first open page.
void CountQuestRounds(const LocalGame& game, const std::string& gameReportsJson, Json::Value& player);
// The "questProgress" of a reply: the player's progress in the running quest (made fresh when it
// belongs to another), or null when no quest runs. The client reads an object without a quest id
// as the end of every quest, so a new player's empty record must never go out as one.
Json::Value QuestProgressForReply(const LocalGame& game, Json::Value& player);

// The toasters of "toasters.json" that ride on the reply named (each lists its "replies":
// "updateUser", "manageBoost"), in the client's form (without that list): each goes to a player
// once, which the player's "toastersSent" records; one with "afterRound" true only on a request
// that reports a round played.
Json::Value TakeToasters(LocalRequest& request, const std::string& reply);
// Appends the entry to the player's list (made a list first if it is not one), dropping the
// oldest entries beyond `keep`.
void AppendKept(Json::Value& list, Json::Value entry, Json::ArrayIndex keep);
// The social account a request names ("user_id") when its access token ("oauth_token") is the
// one the account was last given; empty otherwise.
std::string VerifiedSocialUser(LocalRequest& request);
// Whether a sign-in shows its social account (the player file's "socialAccount", any shape): an
// account of an install's key only with that key (`key`, and no `secret`); one an older server
// made for a device only with the secret it gave (`secret`), the one shown or, while none was, one
// of those given, which is the account's from then on. An account with neither (made before
// secrets) opens with no sign-in. False: refused, and the account is left as it was.
bool SocialSignInShowsAccount(Json::Value& account, const std::string& secret, const std::string& key);
// Whether `token` is the access token the social account `socialId` was last given.
bool IsSocialSession(LocalRequest& request, const std::string& socialId, const std::string& token);
// The social network ends the account's open session, as a changed password or an app removed
// from the account does: the token it was last given is forgotten and the end counted
// ("socialAccount"."sessionsEnded"). Opening the kept session again is then refused (401), and a
// game request made with the token is answered error 102 (the session does not hold the player),
// until the player signs in again. False when the account had no session open.
bool EndSocialSession(LocalGame& game, const std::string& socialId);
// The build's request salt, which the client makes a user report's checksum and each of its
// rounds' coin digest with.
const std::string& ReportSalt();
// Whether a store request (a purchase with game currency or a claim, as the client's store task
// builds it) carries the client's checksum of its transaction and its product ("featureId",
// else "sku"), made with the request salt.
bool InternalPurchaseSigned(const LocalRequest& request);
// The record the central services keep for their player `playerId` (the id their requests name):
// one of their own, never a player's record of the game, whichever id a request names.
std::string CentralServicesRecord(const std::string& playerId);
// Whether a central-services request proves it speaks for the id it names (`playerId`): its
// bearer token ("Authorization: Bearer <proof>", which the client's services send with every
// request) is the open session of the social account a "FB_<social id>" names, or else the secret
// the server gave a device bound to the player of that id at its login (AddServicesProof): the
// player's game id alone, or after the program's prefix of a player not signed in yet ("S_") or
// signed in with the platform's account ("A_"). Nothing else proves an id, and proving one claims
// nothing, so the services' records are those of players the server holds, one for each name the
// program gives one.
bool CentralServicesIdHeld(LocalRequest& request, const std::string& playerId);
// Puts in a login's reply (the identity upgrade's, the configuration's) the secret that proves the
// player to the central services ("servicesProof"), for a device the player is bound to
// (LocalGame::DeviceHoldsPlayer) while no device has shown one yet: at the first bind, and again
// (a reply lost on its way) to the install whose key ("servicesProofKey", a random text it made
// and keeps) asked for the first. A device that says it lost a secret it had shown
// ("servicesProofHeld" "false") gets none: its request shows nothing that anyone who knows the
// player's id could not send.
void AddServicesProof(LocalRequest& request, const std::string& playerId, Json::Value& reply);
// The refusal of a central-services request that does not prove its id, in the services' envelope.
ServerReply CentralServicesIdRefused(const LocalRequest& request);
// Adds every route of every table; `game` must outlive the server.
void AddLocalRoutes(GameServer& server, LocalGame& game);
// Every path the local server answers, as given in the tables.
std::vector<std::string> LocalRoutePaths();

// The local game server whole: its folder's state and the server with every
// local route, started on 127.0.0.1 (a free port when `port` is 0).
class LocalGameServer {
public:
    explicit LocalGameServer(const std::string& folder) : mGame(folder) {}
    // Prepares the folder and starts serving; false (with `error`) when either fails.
    bool Start(std::string& error, int port = 0);
    void Stop() { mServer.Stop(); }
    GameServer& Server() { return mServer; }
    LocalGame& Game() { return mGame; }

private:
    LocalGame mGame;
    GameServer mServer;
};

// The PNG file of width x height RGB pixels (three bytes a pixel, rows top down); empty when the
// encoder fails.
std::string RgbPng(int width, int height, const std::string& pixels);
// A size x size RGB PNG: a disc of `colour` (0xRRGGBB) on a pale ground.
std::string DiscPicturePng(int size, uint32_t colour);
// A size x size RGB PNG: a chest whose box is `colour` (0xRRGGBB), its lid darker, with a gold
// band and lock, on a pale ground.
std::string ChestPicturePng(int size, uint32_t colour);
// The lid's colour of such a chest: the box's at 70 %.
constexpr uint32_t ChestLidColour(uint32_t colour)
{
    return ((colour >> 16 & 0xFF) * 70 / 100) << 16 | ((colour >> 8 & 0xFF) * 70 / 100) << 8 | (colour & 0xFF) * 70 / 100;
}
// The address of this server's routes as the client reached it ("http://<host>/vtr/mobile/").
std::string LocalServerAddress(const LocalRequest& request);
// The address of another player's profile picture on this server (a disc drawn from an opaque
// key of the player's id), as the client reached it.
std::string RivalPictureUrl(const LocalRequest& request, const std::string& userId);
// The colour of the store products' pictures this server draws (a catalogue entry with
// "picture": true gets one as its "image"): one no picture of the program has.
constexpr uint32_t kProductPictureColour = 0x1FB8E8;
constexpr const char* kProductPictureRoute = "kruspV2/productPicture.php";
// The colour of a sale's banner picture (a product group with "picture": true gets one as its
// "imageUrl", from the same route by the group's name).
constexpr uint32_t kSalePictureColour = 0xE8A01F;
// The colour of a quest page's chest picture (each page's reward gets one as its "image", from the
// same route by the reward's sku).
constexpr uint32_t kQuestChestPictureColour = 0x9A4FE0;
// The quest tasks' icons this server draws: a task of quests.json names one as its "iconPicture"
// and the catalogue gives the task its address here ("<path><name>.png") as the "iconurl" the
// client fetches. Each is a disc of the colour of the feature the task sends the player to; 0 for
// a name the server draws none for.
constexpr const char* kQuestTaskIconPath = "kruspV2/questTaskIcon/";
constexpr int kQuestTaskIconSize = 64;
uint32_t QuestTaskIconColour(const std::string& name);
// The icon a request's path names ("<anything>/<name>.png"); empty for a name drawn none for.
std::string QuestTaskIconPng(const std::string& path);
// Gives every task of the quests that names an icon this server draws its address (`address` is
// this server's, as LocalServerAddress gives it), and takes the name off every task.
void AddQuestTaskIcons(const std::string& address, Json::Value& quests);

// The colour of a server-defined rare gem's inventory picture, which the assets address serves
// ("iphone/<version>/inventory/<gem>_2x.png") for a gem the configuration's rare-gem menu marks
// "is_dynamic_gem".
constexpr uint32_t kServedGemPictureColour = 0xE040B0;
// The colour of a configured boost's downloadable picture, which the assets address serves
// ("iphone/<version>/boost_inventory/<boost>_2x.png") for every boost of the boost configuration.
constexpr uint32_t kServedBoostPictureColour = 0x20C0E0;

// A promotion of the client configuration with a "picture" (its title, lines and ground colour, for
// this server only) gets the address of the picture this server draws from it as its
// "featurePromoImgUrl"; the texts stay here.
constexpr const char* kFeaturePromoPictureRoute = "kruspV2/featurePromoPicture.php";
void AddFeaturePromoPictures(const LocalRequest& request, Json::Value& config);

// The picture of a game the message center promotes, drawn from its entry in gamepromos.json
// ("?featureId=" names it); a message's link holds "{server}" for this server's address.
constexpr const char* kGamePromoPictureRoute = "kruspV2/gamePromoPicture.php";

// The player's wallet members ("coins", "currency1", "currency3") copied into a reply.
void CopyWallet(const Json::Value& player, Json::Value& reply);
// The player's rare-gem inventory as the replies carry it ("inventory": the granted gems' counts).
void CopyInventory(const Json::Value& player, Json::Value& reply);

} // namespace TavoServer
