#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/support/GemColors.h"
#include "game/features/dailychallenge/DailyChallengeReward.h"

namespace KruspCore {
class Config;
}

namespace Tavo {

// A boost equipped in one of the three slots of a challenge's round.
struct DailyChallengeBoost {
    std::string type;
    int32_t level = 0;
};

// What a reader found wrong in an entry object: one line per key that was not of an accepted
// type (the key keeps its default) and per element that was skipped. Reading never fails; the
// lines say what was ignored, so that a bad challenge can be told apart from a missing one.
using DailyChallengeReadProblems = std::vector<std::string>;

// The rules values an entry starts from: the rules core's active rule set (round length and coin
// drop rate) and its built-in standard one (everything else).
struct DailyChallengeRulesDefaults {
    int32_t gameDurationSeconds = 60;
    float coinDropRate = 0.5f;
    int32_t blazingSpeedLengthSeconds = 8;
    float blazingSpeedGrowthPercent = 0.075f;
    float blazingSpeedGrowthCap = 0.1f;
    int32_t multiplierGemPointValue = 1000;
    int32_t multiplierGemStartThreshold = 12;
    int32_t multiplierGemMinThreshold = 5;
    int32_t multiplierGemMaxThreshold = 20;
    int32_t multiplierGemMaxMultipliers = 7;
    int32_t multiplierGemThresholdDelta = 5;
    int32_t multiplierGemDeltaRate = 400;
    int32_t multiplierGemThresholdReset = 8;

    static DailyChallengeRulesDefaults From(const KruspCore::Config& active, const KruspCore::Config& standard);
    // From the process-wide rules core.
    static DailyChallengeRulesDefaults FromLogic();
};

// One challenge the server announced: its time window, the rules of its round, its three star
// goals with a prize each and the price of a retry.
//
// The window is kept in 64-bit seconds of the app clock: a 32-bit time would wrap in 2038.
class DailyChallengeEntry {
public:
    static constexpr int32_t kDefaultRetryCost = 10000;
    static constexpr int kStarTiers = 3;
    static constexpr size_t kMaxBoosts = 3;

    DailyChallengeEntry();
    explicit DailyChallengeEntry(const DailyChallengeRulesDefaults& defaults);
    DailyChallengeEntry(DailyChallengeEntry&&) = default;
    DailyChallengeEntry& operator=(DailyChallengeEntry&&) = default;

    void Reset();
    void Reset(const DailyChallengeRulesDefaults& defaults);
    // Fills the entry from one entry object. It does not reset first: keys that are absent keep
    // the values described with each key; a missing "config" keeps everything but id and window.
    void Read(const StructuredData::Node& node, DailyChallengeReadProblems* problems = nullptr);
    void Read(const StructuredData::Node& node, const DailyChallengeRulesDefaults& defaults,
              DailyChallengeReadProblems* problems);
    // Appends the entry as a nameless object to the writer's open array, unless it has ended
    // at `now` (an open-ended or reset entry counts as ended: it is not worth keeping).
    void Write(StructuredData& writer, int64_t now) const;
    // ".id", "0" when missing or not a string.
    static std::string ReadId(const StructuredData::Node& node);

    void ResetColorMultipliers();
    void FillDefaultColors(bool withIndices);
    // Running at `now`: started, and not ended (0 never ends; both bounds inclusive).
    bool IsRunning(int64_t now) const;

    int64_t nextStart = -1;
    int64_t nextEnd = -1;
    std::vector<DailyChallengeBoost> boosts;
    std::string rareGem;
    std::array<int64_t, kStarTiers> starCatGoals{};
    std::string starCatType;
    std::array<std::unique_ptr<DailyChallengeReward>, kStarTiers> rewards;
    int32_t retryCost = kDefaultRetryCost;
    int32_t gameDurationSeconds = 0;
    std::vector<std::string> colors;
    int32_t blazingSpeedLengthSeconds = 0;
    float blazingSpeedGrowthPercent = 0.0f;
    float blazingSpeedGrowthCap = 0.0f;
    std::vector<float> colorMultipliers;
    int32_t multiplierGemPointValue = 0;
    int32_t multiplierGemStartThreshold = 0;
    int32_t multiplierGemMinThreshold = 0;
    int32_t multiplierGemMaxThreshold = 0;
    int32_t multiplierGemMaxMultipliers = 0;
    int32_t multiplierGemThresholdDelta = 0;
    int32_t multiplierGemDeltaRate = 0;
    int32_t multiplierGemThresholdReset = 0;
    std::vector<int32_t> matchPoints;
    std::vector<int32_t> colorIndices;
    float coinDropRate = 0.0f;
    std::string boardSeed;
    std::string challengeTitle;
    std::string challengeBody;
    std::string id;
    // False once the server entry failed a check that nothing repairs (a round length or a
    // blazing-speed value out of range): such an entry is never chosen or applied.
    bool playable = true;
    KruspCore::GemColors gemColors;
};

// The configured challenges of the device, by id in byte-wise order, with the server's word on
// whether this version of the game may play them. One store lives per process (the application's);
// its entries are kept in the common data file as the array "dailyChallengeConfigs".
class DailyChallengeStore {
public:
    std::map<std::string, DailyChallengeEntry> entries;
    std::string prohibitedReason = "allowed";

    // Reads a saved array: for each element, the entry of its id (inserted when new) reads it,
    // neither reset nor checked. A node that is not an array changes nothing.
    void LoadSaved(const StructuredData::Node* array, DailyChallengeReadProblems* problems = nullptr);
    // Replaces `out` by the array of every entry that has not ended at `now`.
    void Save(StructuredData& out, int64_t now) const;
};

// A short-lived view over the store: entries by id, the selection of the caller.
class DailyChallengeConfig {
public:
    explicit DailyChallengeConfig(DailyChallengeStore& store) : mStore(&store) {}
    virtual ~DailyChallengeConfig() = default;

    // The entry of that id; a missing id is inserted as a new default entry.
    DailyChallengeEntry& GetEntry(const std::string& id);
    const DailyChallengeEntry* FindEntry(const std::string& id) const;
    void ClearEntries() { mStore->entries.clear(); }
    void SetSelection(const std::string& name) { mSelection = name; }
    const std::string& GetSelection() const { return mSelection; }
    // "none" and unknown ids give ""; "" gives the first id; the last id gives "none".
    std::string GetNextId(const std::string& id) const;
    const std::string& GetProhibitedReason() const { return mStore->prohibitedReason; }
    std::map<std::string, DailyChallengeEntry>& Entries() { return mStore->entries; }

private:
    std::string mSelection;
    DailyChallengeStore* mStore;
};

} // namespace Tavo
