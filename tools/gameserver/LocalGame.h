#pragma once

// The local game server's state: a folder of its own holding the data files it
// serves ("data/": configuration, catalogue, tournaments, quests, spin boards,
// daily challenge, messages, throttles, finishers, characters, notifications)
// and one file per player ("players/<id>.json"), and when each timed store window was first
// served ("windows.json"). The data files are written with their defaults when missing, so a
// developer may edit them between runs; each request reads the current file (its text is read
// every time and parsed again only when it differs from the text last read, so an edit is seen at
// the next request however soon it came). The one exception is the rivals' rounds
// ("rivalrounds.json"), which the build records: a kept file of another logic version
// than the build's is replaced at the start, as the program would refuse its rounds.
//
// Player ids come from the client and never steer a path: an id made only of
// letters, digits, '-' and '_' (at most 64) names its file as it is; any other
// id is replaced by a digest of it.
//
// A player's file is written whole beside it and renamed over it, and then kept
// again as its good copy ("players-good/<id>.json"). A file that does not read
// as a player (cut short, garbled, edited by hand, a known member of another
// type than the routes read) is set aside as "<id>.json.damaged" and the good
// copy is loaded and put back, so a damaged file never turns a player into a
// new one. With both damaged the player is refused and both are left as they are.
//
// A player's record is held by the device that made it ("players-held/<id>.json"
// keeps a digest of each device bound to it, never the id), and a request naming
// that id from any other device is not that player's (see DeviceHoldsPlayer). The holder file
// also keeps, for each bound device, a digest of the secret the server gave it to prove the
// player to the central services ("proofs"), never the secret itself.

#include <json/json.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace TavoServer {

struct ServerRequest;

// The generated rivals of the weekly leaderboard ("weekly-1".."weekly-12"), who are also the
// friends of every social account ("social.json").
constexpr int kLocalWeeklyRivals = 12;

class LocalGame {
public:
    // The data file names the server generates and serves.
    static const std::vector<std::string>& DataFileNames();
    // The default contents of a data file (empty for an unknown name).
    static std::string DefaultDataFile(const std::string& name);

    explicit LocalGame(std::string folder);

    // Makes the folders and writes each missing data file, and replaces a kept rivals' rounds
    // file whose rounds name another logic version than the build's (logged); false (with
    // `error`) when the folder cannot be used.
    bool Prepare(std::string& error);
    const std::string& GetFolder() const { return mFolder; }

    // A data file as JSON; its default when the file is missing or damaged
    // (a damaged file is left as it is and logged once by the caller).
    Json::Value ReadData(const std::string& name) const;
    // The same, shared with every other reader of the same text: for a reader that only looks.
    std::shared_ptr<const Json::Value> SharedData(const std::string& name) const;

    // The file name a player id maps to (without folder or extension).
    static std::string PlayerFileName(const std::string& playerId);
    // The id the server hands a device at its identity upgrade.
    static std::string IdForDevice(const std::string& deviceId);
    // Who asks: the server-assigned id ("secondary_id"), else the id of the
    // device ("device_id"), else the social id ("user_id"), else "anonymous".
    static std::string PlayerIdOf(const ServerRequest& request);

    // Reads, changes and writes one player's state under the store's lock.
    // A new player starts with the defaults of "player_defaults.json". The first write of a
    // record stamps the moment ("servedSince"): the rounds a device's first report brings are
    // bounded by the time the server has served its player since.
    // A player whose file and good copy are both damaged is neither changed nor started again:
    // `change` is not called and the answer is null.
    template <typename Change>
    Json::Value WithPlayer(const std::string& playerId, Change change)
    {
        std::lock_guard<std::mutex> lock(mPlayersMutex);
        bool damaged = false;
        Json::Value player = LoadPlayer(playerId, damaged);
        if (damaged)
            return player;
        const Json::Value before = player;
        change(player);
        if (player != before) {
            StampFirstKept(player);
            SavePlayer(playerId, player);
        }
        return player;
    }
    Json::Value GetPlayer(const std::string& playerId);
    // Whether the player's file and its good copy are both damaged (see above).
    bool PlayerIsDamaged(const std::string& playerId);
    // Whether the device (the "device_id" a request carries) holds the player's record; a
    // request without a device id holds nothing. A record no device holds yet is bound to the
    // device whose claim proves it its own: a new player's to the device that names it first
    // (the id is one the device made, or the server made from its device id); a kept record
    // (a file from an older server, or one whose holder file was lost or set aside as damaged)
    // only to the device whose report holds its coins (`heldCoins`: the device's balance before
    // the report's change), which no other device can learn.
    bool DeviceHoldsPlayer(const std::string& playerId, const std::string& deviceId,
                           std::optional<Json::Int64> heldCoins = std::nullopt);
    // A new secret for the device to prove the player with on the central-services routes, when
    // the game's routes have bound the player to the device (DeviceHoldsPlayer) and no device has
    // shown one yet: at its first bind (or a holder file of an older server, which kept no
    // secrets), and again, while none given was shown, to the install whose random key
    // (`deviceKey`, which it made and keeps) the first was asked with: a reply lost on its way
    // costs the device nothing. Only digests are kept. Empty when the device does not hold the
    // player, when a secret was shown, or when the key is not the asking one: nothing else a
    // request shows tells the device from anyone who knows the player's id.
    std::string IssueServicesProof(const std::string& playerId, const std::string& deviceId,
                                   const std::string& deviceKey);
    // Whether `proof` is the secret given to a device bound to the player. The first secret shown
    // of those given becomes the player's one: the others, and the asking key, are void from then.
    bool ServicesProofHolds(const std::string& playerId, const std::string& proof);
    // Whether a device has shown the player's services secret: from then on the requests that
    // change the player's record prove it with that secret, not with the device's id alone.
    bool ServicesProofWasShown(const std::string& playerId);
    // Removes the player's file and its good copy, and the devices bound to it; false when there
    // was none. The digest of the player's services secret stays with the id (IssueServicesProof).
    bool DeletePlayer(const std::string& playerId);

    // Appends one line to a log file in the folder ("metrics.log", ...).
    void AppendLog(const std::string& name, const std::string& line);

    // When the server first served the timed window of that name ("windows.json" in the folder
    // keeps it): `now` the first time, the same moment ever after, for every player and login.
    Json::Int64 WindowFirstServed(const std::string& name, Json::Int64 now);

private:
    static void StampFirstKept(Json::Value& player);
    Json::Value LoadPlayer(const std::string& playerId, bool& damaged) const;
    bool ClaimProvesHold(const std::string& playerId, const std::string& deviceId,
                         std::optional<Json::Int64> heldCoins) const;
    void SavePlayer(const std::string& playerId, const Json::Value& player) const;
    std::string PlayerPath(const std::string& playerId) const;
    std::string GoodCopyPath(const std::string& playerId) const;
    std::string HoldersPath(const std::string& playerId) const;

    // A data file's text as last read (none when it could not be read) and what it read as.
    struct DataSnapshot {
        bool read = false;
        std::string text;
        std::shared_ptr<const Json::Value> value;
    };

    std::string mFolder;
    mutable std::mutex mDataMutex;
    mutable std::map<std::string, DataSnapshot> mData;
    std::mutex mPlayersMutex;
    std::mutex mLogMutex;
    std::mutex mWindowsMutex;
};

// The server's clock, seconds since 1970: the machine's, moved by an offset (0 until set), so that
// a client can be played against a server whose time is not the device's. Every time the routes
// put in a reply or compare with comes from it.
Json::Int64 ServerClockNow();
void SetServerClockOffset(Json::Int64 seconds);
Json::Int64 GetServerClockOffset();

// The game's week, the one clock of every weekly feature (quests, tournaments, spin boards, the
// device's weekly reset): whole weeks counted from the epoch the client's weekly clock starts at,
// a Tuesday 18:00 UTC.
constexpr Json::Int64 kWeekEpoch = 1233079200;
constexpr Json::Int64 kWeekLength = 604800;
// The start of the week `now` falls in (the epoch itself before it).
Json::Int64 WeekStart(Json::Int64 now);

// Parses JSON text; false (value untouched) when it is not JSON.
bool ParseJson(const std::string& text, Json::Value& value);
// Compact JSON text of a value.
std::string WriteJson(const Json::Value& value);
// Writes the file's text beside it and renames it over the file, so a reader never sees half a
// file and a write cut short leaves the last whole one.
bool ReplaceFile(const std::filesystem::path& path, const std::string& text);
// The whole of a file; false (and empty) when it cannot be opened or read through.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);
// The same for a file a route serves or keeps: one that opens but cannot be read through (a folder
// in its place, an I/O error) throws, so that its request ends with a 500 instead of answering
// with part of the file or writing a state back over it.
bool ReadServedFile(const std::filesystem::path& path, std::string& text);

// Whether `digest` is one of the texts a kept list (an array or an object) holds. Every entry is
// weighed whole (ServerSameSecret), so the time taken tells nothing of how near a guess came.
bool AmongKeptDigests(const Json::Value& kept, const std::string& digest);

} // namespace TavoServer
