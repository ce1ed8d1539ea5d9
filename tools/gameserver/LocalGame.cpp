#include "tools/gameserver/LocalGame.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>


#include "tools/gameserver/GameServer.h"

namespace TavoServer {

namespace fs = std::filesystem;

namespace {
std::atomic<Json::Int64> gServerClockOffset{0};
} // namespace

Json::Int64 ServerClockNow()
{
    return static_cast<Json::Int64>(std::time(nullptr)) + gServerClockOffset.load();
}

void SetServerClockOffset(Json::Int64 seconds)
{
    gServerClockOffset = seconds;
}

Json::Int64 GetServerClockOffset() { return gServerClockOffset.load(); }

Json::Int64 WeekStart(Json::Int64 now)
{
    if (now < kWeekEpoch)
        return kWeekEpoch;
    return kWeekEpoch + (now - kWeekEpoch) / kWeekLength * kWeekLength;
}

bool ParseJson(const std::string& text, Json::Value& value)
{
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    // Nesting beyond the stack limit is reported by an exception, not by the result: a request
    // of any shape is refused, never the end of the server.
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
            return false;
    } catch (const Json::Exception&) {
        return false;
    }
    value = std::move(parsed);
    return true;
}

std::string WriteJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

bool AmongKeptDigests(const Json::Value& kept, const std::string& digest)
{
    bool found = false;
    if (kept.isObject() || kept.isArray())
        for (const Json::Value& entry : kept)
            found = ServerSameSecret(entry.isString() ? entry.asString() : std::string(), digest) || found;
    return found;
}

bool ReplaceFile(const fs::path& path, const std::string& text)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out || !(out << text))
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

namespace {

enum class FileRead { kRead, kNotOpened, kBroken };

FileRead ReadFileInBlocks(const fs::path& path, std::string& text)
{
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileRead::kNotOpened;
    // In blocks straight into the text: a character at a time through an iterator is slow in the
    // sanitized test build, and a string stream would copy the whole text once more.
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        text.append(block, static_cast<std::size_t>(in.gcount()));
    // A read that failed (a folder in the file's place, an I/O error) leaves only part of it.
    if (in.bad()) {
        text.clear();
        return FileRead::kBroken;
    }
    return FileRead::kRead;
}

}  // namespace

bool ReadWholeFile(const fs::path& path, std::string& text) { return ReadFileInBlocks(path, text) == FileRead::kRead; }

bool ReadServedFile(const fs::path& path, std::string& text)
{
    const FileRead result = ReadFileInBlocks(path, text);
    if (result == FileRead::kBroken)
        throw std::runtime_error("cannot read " + path.string());
    return result == FileRead::kRead;
}

namespace {

// The logic versions the rounds of a rivals' data file name ("rounds" and each rule set's): an
// engine document's own, or a replay tree's header's.
std::set<int> RivalRoundVersions(const Json::Value& data)
{
    std::set<int> versions;
    const auto add = [&versions](const Json::Value& rounds) {
        if (!rounds.isArray())
            return;
        for (const Json::Value& round : rounds) {
            if (!round.isObject())
                continue;
            const Json::Value& header =
                round.isMember("replay_asset_dependency") ? round["replay_asset_dependency"] : round;
            if (header.isObject() && header["logic_version"].isInt())
                versions.insert(header["logic_version"].asInt());
        }
    };
    if (!data.isObject())
        return versions;
    add(data["rounds"]);
    if (data["ruleSetRounds"].isArray())
        for (const Json::Value& entry : data["ruleSetRounds"])
            if (entry.isObject())
                add(entry["rounds"]);
    return versions;
}

// The rivals' rounds are recorded when the server is built, and a round replays only under the
// logic version it was played under: a kept folder's file from an older build would offer rivals'
// rounds the program refuses to watch. Such a file is set aside ("rivalrounds.json.logic-N") and
// the build's written in its place. A file whose rounds all carry the build's version is kept as
// the developer left it, and no other file is touched (the players' records live elsewhere).
bool RenewOutdatedRivalRounds(const fs::path& path, std::string& error)
{
    const std::string builtText = LocalGame::DefaultDataFile("rivalrounds.json");
    Json::Value built;
    Json::Value kept;
    std::string keptText;
    // A damaged file is served as the default already (ReadData) and left for its editor.
    if (!ParseJson(builtText, built) || !ReadWholeFile(path, keptText) || !ParseJson(keptText, kept))
        return true;
    const std::set<int> builtVersions = RivalRoundVersions(built);
    const std::set<int> keptVersions = RivalRoundVersions(kept);
    int outdated = 0;
    for (int version : keptVersions)
        if (!builtVersions.count(version)) {
            outdated = version;
            break;
        }
    if (builtVersions.empty() || outdated == 0)
        return true;
    const fs::path aside = path.string() + ".logic-" + std::to_string(outdated);
    std::error_code code;
    fs::rename(path, aside, code);
    if (code || !ReplaceFile(path, builtText + "\n")) {
        error = "cannot renew " + path.string() + (code ? ": " + code.message() : std::string());
        return false;
    }
    std::fprintf(stderr,
                 "gameserver: %s held rivals' rounds of logic version %d, which this build's program does not "
                 "replay; replaced with the build's rounds of version %d (the old file is kept as %s)\n",
                 path.c_str(), outdated, *builtVersions.rbegin(), aside.c_str());
    return true;
}

bool IsPlainId(const std::string& id)
{
    if (id.empty() || id.size() > 64)
        return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '-' && c != '_')
            return false;
    return true;
}

}  // namespace

LocalGame::LocalGame(std::string folder) : mFolder(std::move(folder)) {}

bool LocalGame::Prepare(std::string& error)
{
    std::error_code code;
    fs::create_directories(fs::path(mFolder) / "data", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players-good", code);
    if (!code)
        fs::create_directories(fs::path(mFolder) / "players-held", code);
    if (code) {
        error = "cannot make " + mFolder + ": " + code.message();
        return false;
    }
    for (const std::string& name : DataFileNames()) {
        const fs::path path = fs::path(mFolder) / "data" / name;
        if (!fs::exists(path) && !ReplaceFile(path, DefaultDataFile(name) + "\n")) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return RenewOutdatedRivalRounds(fs::path(mFolder) / "data" / "rivalrounds.json", error);
}

namespace {

// A data file's default as JSON, parsed once: the defaults never change while the program runs.
std::shared_ptr<const Json::Value> DefaultDataValue(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Json::Value>> parsed;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<const Json::Value>& value = parsed[name];
    if (!value) {
        auto fresh = std::make_shared<Json::Value>();
        ParseJson(LocalGame::DefaultDataFile(name), *fresh);
        value = std::move(fresh);
    }
    return value;
}

}  // namespace

Json::Value LocalGame::ReadData(const std::string& name) const { return *SharedData(name); }

// The file is read whole at every call and its text weighed against the text last read, so a
// change is never missed, whatever the file system's clock or how soon after the last read it
// was written; only the parse of an unchanged text is saved (the rivals' rounds and the catalogue
// are read several times a request).
std::shared_ptr<const Json::Value> LocalGame::SharedData(const std::string& name) const
{
    std::string text;
    const bool read = ReadWholeFile(fs::path(mFolder) / "data" / name, text);
    {
        std::lock_guard<std::mutex> lock(mDataMutex);
        const auto kept = mData.find(name);
        if (kept != mData.end() && kept->second.read == read && kept->second.text == text)
            return kept->second.value;
    }
    std::shared_ptr<const Json::Value> value;
    if (read) {
        auto parsed = std::make_shared<Json::Value>();
        if (ParseJson(text, *parsed) && parsed->isObject())
            value = std::move(parsed);
    }
    if (!value)
        value = DefaultDataValue(name);
    std::lock_guard<std::mutex> lock(mDataMutex);
    mData[name] = DataSnapshot{read, std::move(text), value};
    return value;
}

std::string LocalGame::PlayerFileName(const std::string& playerId)
{
    return IsPlainId(playerId) ? playerId : "h-" + ServerMd5Hex(playerId);
}

std::string LocalGame::IdForDevice(const std::string& deviceId)
{
    return "cv-" + ServerMd5Hex(deviceId).substr(0, 16);
}

std::string LocalGame::PlayerIdOf(const ServerRequest& request)
{
    const std::string secondary = request.BodyParam("secondary_id");
    if (!secondary.empty())
        return secondary;
    const std::string device = request.BodyParam("device_id");
    if (!device.empty())
        return IdForDevice(device);
    const std::string social = request.BodyParam("user_id");
    return social.empty() || social == "1" ? std::string("anonymous") : social;
}

std::string LocalGame::PlayerPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players" / (PlayerFileName(playerId) + ".json")).string();
}

std::string LocalGame::HoldersPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players-held" / (PlayerFileName(playerId) + ".json")).string();
}

std::string LocalGame::GoodCopyPath(const std::string& playerId) const
{
    return (fs::path(mFolder) / "players-good" / (PlayerFileName(playerId) + ".json")).string();
}

namespace {

enum class PlayerFile { Sound, Missing, Damaged };

bool IsWholeNumber(const Json::Value& value)
{
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt64();
}

enum class MemberKind { Number, Text, Flag, Object, List };

bool HasKind(const Json::Value& value, MemberKind kind)
{
    switch (kind) {
    case MemberKind::Number: return IsWholeNumber(value);
    case MemberKind::Text: return value.isString();
    case MemberKind::Flag: return value.isBool();
    case MemberKind::Object: return value.isObject();
    case MemberKind::List: return value.isArray();
    }
    return false;
}

// A member inside the record's objects that the routes read, by its path from the record ("*" is
// every member of an object or every entry of a list), and the kind they read it as. `orNull`: a
// null there is as good as none (a route that only looked for the member left it so, and every
// reader takes a null as the member's default).
struct NestedMember {
    std::vector<const char*> path;
    MemberKind kind;
    bool orNull = false;
};
const std::vector<NestedMember> kNestedMembers = {
    {{"uberGemGrants", "*"}, MemberKind::Number},
    {{"boosts", "*"}, MemberKind::Number},
    {{"freeClaims", "*"}, MemberKind::Number},
    {{"notificationGrants", "*"}, MemberKind::Number},
    {{"transactions"}, MemberKind::List},
    {{"transactions", "*"}, MemberKind::Text},
    {{"legalTrackers", "*"}, MemberKind::Number},
    {{"tournaments", "*"}, MemberKind::Object},
    {{"tournaments", "*", "score"}, MemberKind::Number},
    {{"tournaments", "*", "claimed"}, MemberKind::Flag},
    {{"dailyChallenges", "*"}, MemberKind::Object},
    {{"dailyChallenges", "*", "starCats"}, MemberKind::Number},
    {{"dailyChallenges", "*", "attempts"}, MemberKind::Number},
    {{"questProgress", "pages"}, MemberKind::List},
    {{"questProgress", "pages", "*"}, MemberKind::Object},
    {{"questProgress", "pages", "*", "claimed"}, MemberKind::Flag},
    {{"questProgress", "pages", "*", "tasks"}, MemberKind::List},
    {{"reportBacking", "day"}, MemberKind::Number},
    {{"reportBacking", "spent"}, MemberKind::Object},
    {{"reportBacking", "spent", "*"}, MemberKind::Number},
    {{"reportBacking", "spentGems"}, MemberKind::Object},
    {{"reportBacking", "spentGems", "*"}, MemberKind::Number},
    {{"reportBacking", "outside"}, MemberKind::Object},
    {{"reportBacking", "outside", "*"}, MemberKind::Number},
    {{"lastReportCarried", "medals"}, MemberKind::Text},
    {{"lastReportCarried", "inventory"}, MemberKind::Text},
    {{"lastReportCarried", "rounds"}, MemberKind::Number},
    {{"pokes", "day"}, MemberKind::Text},
    {{"pokes", "sent"}, MemberKind::Object},
    {{"pokes", "sent", "*"}, MemberKind::Number},
    {{"socialAccount", "sessions"}, MemberKind::Number},
    {{"socialAccount", "signOuts"}, MemberKind::Number},
    {{"socialAccount", "permissionRequests"}, MemberKind::Number},
    {{"socialAccount", "name"}, MemberKind::Text},
    {{"socialAccount", "player"}, MemberKind::Text},
    {{"socialAccount", "tokenDigest"}, MemberKind::Text},
    {{"socialAccount", "permissions"}, MemberKind::List},
    {{"socialAccount", "gameRequests"}, MemberKind::List},
    // The configuration's, the spin board's, the grants' and the leaderboard's members.
    {{"easterEggClaimed"}, MemberKind::Flag, true},
    {{"easterEggTransaction"}, MemberKind::Text, true},
    {{"liveOpsGrants"}, MemberKind::List, true},
    {{"rareGemGrants"}, MemberKind::List, true},
    {{"confirmedPaymentReports"}, MemberKind::Object, true},
    {{"profileValues"}, MemberKind::Object, true},
    {{"rivals"}, MemberKind::Object, true},
    {{"rivals", "*"}, MemberKind::Flag, true},
    {{"adUsage"}, MemberKind::Object, true},
    {{"adUsage", "*"}, MemberKind::Object, true},
    {{"questProgress", "pages", "*", "tasks", "*"}, MemberKind::Object, true},
    {{"questProgress", "pages", "*", "tasks", "*", "progress"}, MemberKind::Number, true},
    // The day's ad spins count as text, as the client reads it.
    {{"spinBoard"}, MemberKind::Object, true},
    {{"spinBoard", "nextFree"}, MemberKind::Number, true},
    {{"spinBoard", "freeAdSpin"}, MemberKind::Number, true},
    {{"spinBoard", "tutorialStarted"}, MemberKind::Flag, true},
    {{"spinBoard", "adUsage"}, MemberKind::Object, true},
    {{"spinBoard", "adUsage", "day"}, MemberKind::Number, true},
    {{"spinBoard", "adUsage", "count"}, MemberKind::Text, true},
    {{"spinBoard", "progress"}, MemberKind::Object, true},
    {{"spinBoard", "progress", "*"}, MemberKind::Object, true},
    {{"spinBoard", "progress", "*", "boardId"}, MemberKind::Text, true},
    {{"spinBoard", "progress", "*", "boardResetTime"}, MemberKind::Number, true},
    {{"spinBoard", "progress", "*", "claimBits"}, MemberKind::Number, true},
    {{"spinBoard", "progress", "*", "upgradeBits"}, MemberKind::Number, true},
    {{"spinBoard", "progress", "*", "boardIteration"}, MemberKind::Number, true},
    {{"spinBoard", "grantedClaims"}, MemberKind::List, true},
    {{"spinBoard", "grantedClaims", "*"}, MemberKind::Object, true},
    {{"spinBoard", "grantedClaims", "*", "id"}, MemberKind::Text, true},
    {{"spinBoard", "grantedClaims", "*", "upgradedCell"}, MemberKind::Number, true},
    {{"spinBoard", "adUsage", "boardId"}, MemberKind::Text, true},
    {{"spinBoard", "adRewardAnswers"}, MemberKind::List, true},
    {{"spinBoard", "adRewardAnswers", "*"}, MemberKind::Object, true},
    {{"spinBoard", "adRewardAnswers", "*", "txn"}, MemberKind::Text, true},
    {{"spinBoard", "adRewardAnswers", "*", "granted"}, MemberKind::Flag, true},
    // What a retried purchase, a message's grant and the treasure's retry hand back.
    {{"freeChestGrants"}, MemberKind::Object, true},
    {{"freeChestGrants", "*"}, MemberKind::Object, true},
    {{"liveOpsGrantMessages"}, MemberKind::List, true},
    {{"liveOpsGrantMessages", "*"}, MemberKind::Text, true},
    {{"easterEggGranted"}, MemberKind::Object, true},
    // What keeps a grant, a gift or an ad's coins from being paid twice: a wrong type there would
    // be taken as none, and the same grant paid again.
    {{"notificationGrantIds"}, MemberKind::List, true},
    {{"notificationGrantIds", "*"}, MemberKind::Text, true},
    {{"redeemedGifts"}, MemberKind::List, true},
    {{"freeAds"}, MemberKind::Object, true},
    {{"freeAds", "*"}, MemberKind::Object, true},
    {{"freeAds", "*", "day"}, MemberKind::Number, true},
    {{"freeAds", "*", "count"}, MemberKind::Number, true},
    {{"freeCoinAdAnswers"}, MemberKind::List, true},
    {{"clearedMessages"}, MemberKind::List, true},
    {{"rareGemShares"}, MemberKind::List, true},
};

// Whether the members at `path` (from its element `at` on) below `value` are of the kind; a
// member not there, or below a container of another kind (which a rule of its own names), is none
// of this rule's.
bool NestedMembersHaveTheirType(const Json::Value& value, const std::vector<const char*>& path, std::size_t at,
                                MemberKind kind, bool orNull)
{
    if (at == path.size())
        return (orNull && value.isNull()) || HasKind(value, kind);
    if (std::string(path[at]) == "*") {
        if (!value.isObject() && !value.isArray())
            return true;
        for (const Json::Value& member : value)
            if (!NestedMembersHaveTheirType(member, path, at + 1, kind, orNull))
                return false;
        return true;
    }
    if (!value.isObject() || !value.isMember(path[at]))
        return true;
    return NestedMembersHaveTheirType(value[path[at]], path, at + 1, kind, orNull);
}

// Whether every member the routes know has the type they read it as, at the record's top and
// inside its objects: a count that is text, a fraction or an object would read as 0 (or stop the
// route), so it is damage, not a value.
bool MembersHaveTheirTypes(const Json::Value& player)
{
    static const char* const kNumbers[] = {"coins",      "currency1",   "currency2", "currency3",   "xp",
                                           "high_score", "gamesPlayed", "spins",     "lastReportAt", "servedSince"};
    static const char* const kTexts[] = {"id",          "userName", "medals",       "lastReport",
                                         "ftueV2Flags", "appleId",  "accountStatus"};
    static const char* const kFlags[] = {"ftueV2NewUser", "configured", "tournamentBan"};
    static const char* const kObjects[] = {"boosts",
                                           "questProgress",
                                           "tournaments",
                                           "legalTrackers",
                                           "uberGemGrants",
                                           "dailyChallenges",
                                           "toastersSent",
                                           "lastReportChanges",
                                           "lastReportCarried",
                                           "reportBacking",
                                           "currencyPurchases",
                                           "freeClaims",
                                           "receiptGrants",
                                           "pokes",
                                           "notificationGrants",
                                           "centralServices",
                                           "socialAccount"};
    const auto has = [&player](const char* name) { return player.isMember(name); };
    for (const char* name : kNumbers)
        if (has(name) && !IsWholeNumber(player[name]))
            return false;
    for (const char* name : kTexts)
        if (has(name) && !player[name].isString())
            return false;
    for (const char* name : kFlags)
        if (has(name) && !player[name].isBool())
            return false;
    for (const char* name : kObjects)
        if (has(name) && !player[name].isObject())
            return false;
    for (const NestedMember& member : kNestedMembers)
        if (!NestedMembersHaveTheirType(player, member.path, 0, member.kind, member.orNull))
            return false;
    return true;
}

// A kept record read whole: missing (no file, or a link to none), or damaged when it does not
// read as a player of this server (cut short, garbled, a member of the wrong type).
PlayerFile ReadPlayerFile(const std::string& path, Json::Value& player, bool typed = true)
{
    std::error_code error;
    if (!fs::exists(path, error) && !fs::is_symlink(path, error))
        return PlayerFile::Missing;
    std::string text;
    Json::Value parsed;
    if (!ReadWholeFile(path, text) || !ParseJson(text, parsed) || !parsed.isObject() ||
        (typed && !MembersHaveTheirTypes(parsed)))
        return PlayerFile::Damaged;
    player = std::move(parsed);
    return PlayerFile::Sound;
}

std::string PlayerText(const Json::Value& player)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, player) + "\n";
}

} // namespace

Json::Value LocalGame::LoadPlayer(const std::string& playerId, bool& damaged) const
{
    damaged = false;
    const std::string path = PlayerPath(playerId);
    Json::Value player;
    const PlayerFile file = ReadPlayerFile(path, player);
    if (file == PlayerFile::Sound)
        return player;
    Json::Value good;
    const PlayerFile goodFile = ReadPlayerFile(GoodCopyPath(playerId), good);
    if (goodFile == PlayerFile::Sound) {
        std::error_code error;
        if (file == PlayerFile::Damaged) {
            // Kept for a look by hand; the next write must not replace the only trace of it.
            fs::rename(path, path + ".damaged", error);
            std::fprintf(stderr, "gameserver: player file %s is damaged; set aside as %s.damaged\n", path.c_str(),
                         path.c_str());
        }
        ReplaceFile(path, PlayerText(good));
        return good;
    }
    if (file == PlayerFile::Damaged || goodFile == PlayerFile::Damaged) {
        // Neither copy reads: the player is not started again over them, and nothing is written
        // until a developer mends one.
        damaged = true;
        std::fprintf(stderr,
                     "gameserver: player file %s and its good copy are damaged; the player's changes are refused\n",
                     path.c_str());
        return Json::Value();
    }
    player = ReadData("player_defaults.json");
    player["id"] = playerId;
    return player;
}

void LocalGame::StampFirstKept(Json::Value& player)
{
    if (!IsWholeNumber(player.get("servedSince", Json::Value())))
        player["servedSince"] = ServerClockNow();
}

bool LocalGame::PlayerIsDamaged(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    bool damaged = false;
    LoadPlayer(playerId, damaged);
    return damaged;
}

void LocalGame::SavePlayer(const std::string& playerId, const Json::Value& player) const
{
    // Each file is written whole and renamed into place; the good copy follows only once the
    // player's file holds the new state, so at every moment one of the two does.
    const std::string text = PlayerText(player);
    if (ReplaceFile(PlayerPath(playerId), text))
        ReplaceFile(GoodCopyPath(playerId), text);
}

Json::Value LocalGame::GetPlayer(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    bool damaged = false;
    return LoadPlayer(playerId, damaged);
}

namespace {

// What a holder file keeps of the player's services secrets for whoever holds the id next: the
// digest of the one shown ("proofs"), or of those given while none was ("pending"). An empty
// object when it keeps neither.
Json::Value SecretsOfHolders(const Json::Value& holders)
{
    Json::Value kept(Json::objectValue);
    if (holders["proofs"].isObject() && !holders["proofs"].empty())
        kept["proofs"] = holders["proofs"];
    if (holders["pending"].isObject())
        kept["pending"] = holders["pending"];
    return kept;
}

// The digests of the secrets given while none was shown: the first texts of the kept list (an
// array; anything else keeps none), as many as leave room for `added`, then `added`, at most
// `most` in all.
Json::Value PendingDigests(const Json::Value& kept, Json::ArrayIndex most, const std::string& added)
{
    Json::Value given(Json::arrayValue);
    if (kept.isArray())
        for (const Json::Value& entry : kept)
            if (entry.isString() && given.size() + 1 < most)
                given.append(entry);
    given.append(added);
    return given;
}

// Whether a device has shown the player's secret: then no request is given another.
bool ServicesProofShown(const Json::Value& holders)
{
    bool shown = false;
    if (holders["proofs"].isObject())
        for (const Json::Value& kept : holders["proofs"])
            shown = shown || kept.isString();
    return shown;
}

}  // namespace

bool LocalGame::DeletePlayer(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    std::error_code error;
    const bool removed = fs::remove(PlayerPath(playerId), error);
    // A deleted player never comes back from its good copy, and its id is free again: no device
    // holds it. The digest of its services secret stays, though: whoever names the id next makes
    // the same device id as the deleted player's device did, so that device's secret still proves
    // the id to the central services and nobody is given another.
    const std::string holdersPath = HoldersPath(playerId);
    Json::Value holders;
    Json::Value kept = ReadPlayerFile(holdersPath, holders, false) == PlayerFile::Sound
                           ? SecretsOfHolders(holders)
                           : Json::Value(Json::objectValue);
    if (!kept.empty()) {
        kept["devices"] = Json::Value(Json::arrayValue);
        ReplaceFile(holdersPath, PlayerText(kept));
    } else {
        fs::remove(holdersPath, error);
    }
    fs::remove(holdersPath + ".claims", error);
    return fs::remove(GoodCopyPath(playerId), error) || removed;
}

bool LocalGame::DeviceHoldsPlayer(const std::string& playerId, const std::string& deviceId,
                                  std::optional<Json::Int64> heldCoins)
{
    if (deviceId.empty())
        return false;
    const std::string digest = ServerSha256Hex("device:" + deviceId);
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    Json::Value holders;
    const std::string path = HoldersPath(playerId);
    const PlayerFile file = ReadPlayerFile(path, holders, false);
    if (file == PlayerFile::Damaged || (file == PlayerFile::Sound && !holders["devices"].isArray())) {
        // Which device holds the player is unknown: set aside, and the record is claimed again
        // as an unheld one is.
        std::error_code error;
        fs::rename(path, path + ".damaged", error);
        std::fprintf(stderr, "gameserver: %s does not read; set aside, the record is held by no device\n",
                     path.c_str());
        holders = Json::Value(Json::objectValue);
    }
    if (holders["devices"].isArray() && !holders["devices"].empty()) {
        for (const Json::Value& held : holders["devices"])
            if (held.isString() && held.asString() == digest)
                return true;
        return false;
    }
    if (!ClaimProvesHold(playerId, deviceId, heldCoins))
        return false;
    // A deleted player's services secret stays with the id (DeletePlayer).
    Json::Value bound = SecretsOfHolders(holders);
    bound["devices"].append(digest);
    return ReplaceFile(path, PlayerText(bound));
}

namespace {

// What the holder file keeps of a services secret: never the secret, and never a digest that
// a device id's own ("device:") could be.
std::string ServicesProofDigest(const std::string& proof) { return ServerSha256Hex("services-proof:" + proof); }
// What it keeps of the key an install asked for a secret with.
std::string ServicesKeyDigest(const std::string& key) { return ServerSha256Hex("services-key:" + key); }
// The secrets given while none was shown yet, at most this many (each for the same asking key).
constexpr Json::ArrayIndex kMostPendingProofs = 4;

}  // namespace

std::string LocalGame::IssueServicesProof(const std::string& playerId, const std::string& deviceId,
                                          const std::string& deviceKey)
{
    if (deviceId.empty())
        return std::string();
    const std::string digest = ServerSha256Hex("device:" + deviceId);
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    Json::Value holders;
    const std::string path = HoldersPath(playerId);
    if (ReadPlayerFile(path, holders, false) != PlayerFile::Sound || !holders["devices"].isArray())
        return std::string();
    bool held = false;
    for (const Json::Value& device : holders["devices"])
        held = held || (device.isString() && device.asString() == digest);
    if (!held)
        return std::string();
    // Once a device has shown its secret no request gets another: the device's id, which is all a
    // request shows, is made from the player's id, so a device saying it lost its secret is no
    // different from anyone else saying so, and a new one would shut the real device out.
    if (ServicesProofShown(holders))
        return std::string();
    // A secret given but never shown may have been lost on its way: the install that asked for it
    // (with the random key it made and keeps, which nothing else knows) is given another, anyone
    // else none. The first to be shown is the player's (ServicesProofHolds).
    const Json::Value& pending = holders["pending"];
    if (pending.isObject()) {
        const Json::Value& key = pending["key"];
        if (deviceKey.empty() || !key.isString() || !ServerSameSecret(key.asString(), ServicesKeyDigest(deviceKey)))
            return std::string();
    }
    const std::string secret = ServerRandomHex(32);
    if (secret.empty())
        return std::string();
    Json::Value next(Json::objectValue);
    next["device"] = digest;
    next["key"] = deviceKey.empty() ? std::string() : ServicesKeyDigest(deviceKey);
    next["proofs"] = PendingDigests(pending.isObject() ? pending["proofs"] : Json::Value(), kMostPendingProofs,
                                    ServicesProofDigest(secret));
    holders["pending"] = next;
    return ReplaceFile(path, PlayerText(holders)) ? secret : std::string();
}

bool LocalGame::ServicesProofHolds(const std::string& playerId, const std::string& proof)
{
    if (proof.empty())
        return false;
    const std::string given = ServicesProofDigest(proof);
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    Json::Value holders;
    const std::string path = HoldersPath(playerId);
    if (ReadPlayerFile(path, holders, false) != PlayerFile::Sound)
        return false;
    if (ServicesProofShown(holders))
        return AmongKeptDigests(holders["proofs"], given);
    const Json::Value& pending = holders["pending"];
    if (!pending.isObject() || !AmongKeptDigests(pending["proofs"], given) || !pending["device"].isString())
        return false;
    // The device has its secret: it is the player's from now on, the others given are void, and
    // the asking key gets no other.
    Json::Value proofs(Json::objectValue);
    proofs[pending["device"].asString()] = given;
    holders["proofs"] = proofs;
    holders.removeMember("pending");
    return ReplaceFile(path, PlayerText(holders));
}

bool LocalGame::ServicesProofWasShown(const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(mPlayersMutex);
    Json::Value holders;
    return ReadPlayerFile(HoldersPath(playerId), holders, false) == PlayerFile::Sound && ServicesProofShown(holders);
}

bool LocalGame::ClaimProvesHold(const std::string& playerId, const std::string& deviceId,
                                std::optional<Json::Int64> heldCoins) const
{
    // The id the server made from the device's own id is that device's.
    if (IdForDevice(deviceId) == playerId)
        return true;
    // A record not made yet holds nothing to take: the device that names it first (its identity
    // upgrade, with the id it made itself) makes it and holds it.
    std::error_code error;
    if (!fs::exists(PlayerPath(playerId), error) && !fs::exists(GoodCopyPath(playerId), error))
        return true;
    // A record kept without its holder: naming its id is no claim (every request of the player
    // carries it, and anyone who saw one has it). The device that holds the player's data sends
    // the coins it holds with its report ("coinsTotal", less the report's own change), which no
    // other device can learn: every route refuses it the record.
    // The coins are a count, and counting up would find them: a record weighs at most this many
    // wrong counts an hour (kept beside its holder file), and none more until the hour is out.
    constexpr Json::Int64 kMostFailedClaimsPerHour = 5;
    const std::string claimsPath = HoldersPath(playerId) + ".claims";
    const Json::Int64 hour = ServerClockNow() / 3600;
    std::string text;
    Json::Value claims;
    if (!ReadWholeFile(claimsPath, text) || !ParseJson(text, claims) || !claims.isObject() ||
        !claims["hour"].isInt64() || claims["hour"].asInt64() != hour || !claims["failed"].isInt64()) {
        claims = Json::Value(Json::objectValue);
        claims["hour"] = hour;
        claims["failed"] = 0;
    }
    const Json::Int64 failed = claims["failed"].asInt64();
    if (heldCoins && failed >= kMostFailedClaimsPerHour) {
        std::fprintf(stderr, "gameserver: %s was claimed with wrong coins %lld times this hour; no more are weighed\n",
                     PlayerFileName(playerId).c_str(), static_cast<long long>(failed));
        return false;
    }
    bool damaged = false;
    const Json::Value record = LoadPlayer(playerId, damaged);
    const Json::Value& coins = record["coins"];
    const bool proven = !damaged && heldCoins && coins.isInt64() && coins.asInt64() == *heldCoins;
    if (!proven)
        std::fprintf(stderr, "gameserver: a device named %s, a record no device holds, without its data\n",
                     PlayerFileName(playerId).c_str());
    // A request that sends no coins makes no guess.
    if (!proven && heldCoins) {
        claims["failed"] = failed + 1;
        ReplaceFile(claimsPath, WriteJson(claims) + "\n");
    }
    return proven;
}

void LocalGame::AppendLog(const std::string& name, const std::string& line)
{
    std::lock_guard<std::mutex> lock(mLogMutex);
    std::ofstream out(fs::path(mFolder) / name, std::ios::app);
    out << line << '\n';
}

Json::Int64 LocalGame::WindowFirstServed(const std::string& name, Json::Int64 now)
{
    std::lock_guard<std::mutex> lock(mWindowsMutex);
    const fs::path path = fs::path(mFolder) / "windows.json";
    std::string text;
    Json::Value windows;
    if (!ReadWholeFile(path, text) || !ParseJson(text, windows) || !windows.isObject())
        windows = Json::Value(Json::objectValue);
    const Json::Value& served = windows[name];
    if (served.isInt64())
        return served.asInt64();
    // A window never served (or a damaged record of it) starts now; kept so that the next start
    // and every other player see the same countdown.
    windows[name] = now;
    ReplaceFile(path, WriteJson(windows) + "\n");
    return now;
}

} // namespace TavoServer
