#pragma once

// A replay as it is stored in "last_game_replay.json", sent in the user report and received from
// the server: a header naming everything the round depended on (rare gem and its character, the
// rozazi finisher, the boosts, the tournament rule set, the logic version, the score) and the
// rules core's move log.
//
// Replays from the server are outside input: the tree is read within the rules core's replay
// bounds, every move entry is checked as the core's replay reader checks its own documents, and
// the header is compared with what this device has before anything reaches the rules core. A
// replay that fails a check is refused with its state and never played.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/replay/ReplayDocument.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

struct ReplayBoostEntry {
    std::string name;
    int level = 0;
    std::string checksum;
};

struct ReplayHeader {
    std::vector<ReplayBoostEntry> boosts;
    std::string rareGemName;
    std::string rareGemChecksum;
    std::string characterConfigName;
    std::string characterConfigChecksum;
    std::string characterAssetName;
    std::string characterAssetChecksum;
    std::string rozaziConfigName;
    std::string rozaziConfigChecksum;
    std::string rozaziAssetName;
    std::string rozaziAssetChecksum;
    std::string tourRulesetChecksum;
    int moveCount = 0;
    int logicVersion = 0;
    int64_t score = 0;
    bool parsed = false;

    void Clear() { *this = ReplayHeader(); }
};

// What a replay's header is checked against: the configurations on this device.
class IReplayAssets {
public:
    struct Checksums {
        std::string config;
        std::string asset;
    };
    virtual ~IReplayAssets() = default;
    virtual bool IsRareGemAvailable(const std::string& name) const = 0;
    virtual bool IsRareGemConsumable(const std::string& name) const = 0;
    // The owned gem's checksum; none when the player owns none.
    virtual std::optional<std::string> OwnedRareGemChecksum(const std::string& name) const = 0;
    virtual std::optional<Checksums> CharacterConfig(const std::string& name) const = 0;
    virtual std::optional<Checksums> RozaziConfig(const std::string& name) const = 0;
    // The boost's configuration checksum; none when the boost or its in-game art is missing.
    virtual std::optional<std::string> BoostConfigChecksum(const std::string& name) const = 0;
    // The current tournament's rule-set checksum; none when no tournament is current.
    virtual std::optional<std::string> CurrentTourRulesetChecksum() const = 0;
    virtual int LogicVersion() const = 0;
};

class TourReplay {
public:
    using Node = StructuredData::Node;
    enum State : int {
        kRareGemDiffers = 0,
        kFinisherDiffers = 1,
        kBoostDiffers = 2,
        kRulesetDiffers = 3,
        kPlayable = 4,
        kLogicVersionDiffers = 5,
        kNoMoves = 6,
        kNoHeader = 7,
    };

    ReplayHeader header;
    std::vector<std::vector<std::string>> moves;

    // Reads the JSON text form. False, with the replay cleared and the reason in error, when
    // the text or a move entry breaks the bounds; a tree without a header reads with parsed
    // false.
    static bool Read(std::string_view text, TourReplay& out, std::string& error);
    // The same for a tree already read (a leaderboard entry's ".replay_data").
    static bool ReadTree(const Node* root, TourReplay& out, std::string& error);
    // The header alone, as the player records keep it.
    static void ParseHeader(const Node* root, ReplayHeader& header);

    static int GetReplayState(const ReplayHeader& header, const IReplayAssets& assets);

    // Builds the tree: the header under "replay_asset_dependency", then "replay_moves".
    void Write(StructuredData& out) const;
    std::string ToJson() const;
    // The rules core's form of the moves.
    KruspCore::ReplayDocument ToDocument() const;

    // The replay of the round the engine just played, with the given header's assets.
    static TourReplay FromRound(const KruspCore::KruspLogic& engine, const ReplayHeader& assets);
};

// Starts replays: a replay is loaded into the rules core only when its state is playable.
class ReplayDataManager {
public:
    // Switches the application to the replay round (game state 9) once the log is loaded.
    using StartRound = std::function<void()>;

    explicit ReplayDataManager(const IReplayAssets& assets) : m_assets(assets) {}
    void SetStartRound(StartRound start) { m_startRound = std::move(start); }

    // Returns the replay's state; only a playable replay changes the engine's log and starts
    // the round. error tells why a playable replay could still not be loaded.
    int PlayReplay(const TourReplay& replay, KruspCore::KruspLogic& engine, std::string& error);
    const ReplayHeader& GetReplayHeader() const { return m_header; }

private:
    const IReplayAssets& m_assets;
    StartRound m_startRound;
    ReplayHeader m_header;
};

}  // namespace Tavo
