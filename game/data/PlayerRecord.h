#pragma once

// One player as the device knows it: the own player and every friend or rival
// met on a leaderboard. The player data keeps them in its "users" list.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// Where the replay of the game that just ended comes from.
class ILastGameReplay {
public:
    virtual ~ILastGameReplay() = default;
    // Fills `replay` from the last game's replay file; false (and `replay`
    // left empty) when there is none.
    virtual bool LoadLastGameReplay(StructuredData& replay) = 0;
};

class PlayerRecord {
public:
    struct BoostEntry {
        std::string mId;
        int32_t mLevel = 0;
        bool operator==(const BoostEntry&) const = default;
    };
    struct MedalEntry {
        int32_t mId = 0;
        int32_t mCount = 0;
        bool operator==(const MedalEntry&) const = default;
    };
    struct ScoreEntry {
        int64_t mScore = 0;
        int32_t mTourneyId = -1;
        bool operator==(const ScoreEntry&) const = default;
    };

    static constexpr int kMedalCount = 19;
    // Medal names in id order (id 1 first).
    static const char* const kMedalNames[kMedalCount];

    PlayerRecord() = default;
    explicit PlayerRecord(std::string id) : mId(std::move(id)) {}

    // Back to the constructed values; the score and medal lists, the poke
    // count and the rival flag stay.
    void Reset();
    // Appends the members to the writer's open object.
    void Save(StructuredData& writer) const;
    // Reads a stored record; members that are missing or of another type keep
    // their values. A null node changes nothing.
    void Load(const StructuredData::Node* node);
    // Fills the record from one leaderboard entry of a server reply (after a
    // Reset). Malformed values fall back to 0, empty or false.
    void ReadLeaderboardEntry(const StructuredData::Node* entry);
    // The player's own row of a leaderboard: the week's standing as ReadLeaderboardEntry reads it,
    // with the player's own progress the row does not carry kept (experience, and so the rank,
    // the unlock score, last week's best, the last score, the time spent, the targeting choice).
    void ReadOwnLeaderboardEntry(const StructuredData::Node* entry);
    // Applies the player's scrapbook reply ("$.scrapbook"): XP, the score
    // history and the medal counts. Without a valid XP nothing changes;
    // malformed scores and medals are skipped (and logged).
    void SetScrapbook(const StructuredData& reply);

    // Replaces the replay with a copy of the node (nothing for a null node or
    // an empty container).
    void SetReplayData(const StructuredData::Node* node);
    const StructuredData& GetReplayData() const { return mReplayData; }

    // The score of the latest game; a new best also takes the game's replay
    // (unless it was a tutorial game).
    void SetLastScore(int64_t score, ILastGameReplay* replay, bool tutorialGame);
    int64_t GetLastScore() const { return mLastScore; }

    // Adds one to the medal's count, appending the medal when it is new.
    void AddMedal(int32_t medalId);
    // The entry of a medal named in the medal table; null for an unknown name
    // or a record that holds no entry at the medal's position.
    const MedalEntry* FindMedal(const std::string& medalName) const;

    // A copy for a leaderboard: last week's best, the last score, the poke
    // count and the rival flag start fresh.
    PlayerRecord Clone() const;

    void AddLifeTimeSpent(double amount) { mLifeTimeSpent += amount; }

    std::string mId;
    std::string mName;
    std::string mProfilePicPath;
    int64_t mHighScore = 0;
    int64_t mSecondaryScore = 0;
    int64_t mHighScoreLastWeek = 0;
    int64_t mXP = 0;
    std::string mRareGemUsed;
    std::vector<BoostEntry> mBoosts;
    std::vector<MedalEntry> mMedals;
    std::vector<ScoreEntry> mScores;
    int64_t mUnlockScore = 0;
    double mLifeTimeSpent = 0;
    bool mOptedOutFromTargeting = true;
    int32_t mPokeCount = 0;
    bool mRival = false;
    // How many of the player's social friends play the game, as the last weekly leaderboard
    // counted them ("appFriends"); not saved, so 0 until this run's leaderboard has come.
    int32_t mAppFriendCount = 0;

private:
    void FillMedalList();

    int64_t mLastScore = 0;
    StructuredData mReplayData;
};

// Ordering of leaderboards, best first.
bool HigherHighScore(const PlayerRecord& a, const PlayerRecord& b);

// A player's name as it may be drawn or logged: control characters, markup brackets and anything
// that is not valid UTF-8 become '?', so a name cannot start a new line or a tag in a label or a
// log line.
std::string PrintablePlayerName(const std::string& name);

// The rank reached with an amount of experience: the largest r with
// 250000 * r * (r + 1) / 2 <= xp.
int32_t GetPlayerRankFromXP(uint64_t xp);

}  // namespace Tavo
