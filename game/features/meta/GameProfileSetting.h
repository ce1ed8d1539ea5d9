#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// The player's settings and first-time flags that travel with the saved player data, as the
// member object "profile". Every change that the screens follow (the brightness above all) is
// announced with message 16.
class GameProfileSetting {
public:
    static constexpr int32_t kMsgProfileChanged = 16;

    // The defaults; announces them.
    GameProfileSetting();
    virtual ~GameProfileSetting() = default;

    // Adds the member object "profile" to the object the writer has open.
    virtual void Serialize(StructuredData& writer) const;
    // Reads ".profile..." below the node, each value keeping the current one when it is absent or
    // of another kind; announces the result. A null node reads nothing but still announces.
    virtual void Deserialize(const StructuredData::Node* node);

    void SetOpacity(float value);
    // The defaults again, except the opacity and the three current boosts; announces nothing.
    void ResetToDefaults();
    // The boost loadout's current boosts and their game mode emptied, its first filling forgotten.
    void ClearBoosts();

    // A flag or number by its saved key, for the screens' profile hooks: the bool fields by key,
    // the numbers "musicvolume", "sfxvolume", "opacity", "fbseen", "nextDCTooltipTime" and
    // "gamesPlayedFTUE". False or the fallback for another key; Set... ignores another key.
    bool GetFlag(const std::string& key) const;
    bool SetFlag(const std::string& key, bool value);
    double GetNumber(const std::string& key, double fallback) const;
    bool SetNumber(const std::string& key, double value);

    float mMusicVolume = 0.75f;
    float mSfxVolume = 0.75f;
    float mOpacity = 0.75f;
    bool mAutoHint = true;
    bool mEnableToasters = true;
    bool mBoostRenew = true;
    bool mRareGemsUnlocked = false;
    // The player's usage-sharing answer: none until the player gives one, then yes or no.
    bool mUsageSharingAnswered = false;
    bool mSendStats = false;
    bool mFirstSpinSpun = false;
    bool mFirstUseComplete = false;
    bool mDismissedSocial = false;
    bool mPlayedDailyChallengeMode = false;
    int32_t mSocialSeen = -1;
    int32_t mNextDailyChallengeTooltipTime = 0;
    bool mUnsavedFlag = false;  // kept in memory only
    bool mFirstTime = true;
    // The boost loadout (kept while boost renewal is on): the three slots' boosts, the game mode
    // they were chosen for, and whether the player's first loadout was filled.
    std::array<std::string, 3> mCurrentBoosts;
    std::string mCurrentBoostsGameModeId;
    bool mBoostLoadoutSeeded = false;
    bool mHarvestAndInventoryUnlocked = false;
    std::string mTutorialFlags;
    bool mNewTutorialUser = true;
    bool mDailySpinUnlocked = false;
    bool mDailyChallengeUnlocked = false;
    bool mEventsUnlocked = false;
    bool mTournamentsUnlocked = false;
    bool mRegularBoardTutorialCompleted = false;
    bool mQuestBoardUnlocked = false;
    int32_t mGamesPlayedInTutorial = 0;
    bool mTutorialRewardPaid = false;  // the tutorial's boost-upgrade shards were paid

private:
    static void Announce();
    bool* FlagField(const std::string& key);
};

}  // namespace Tavo
