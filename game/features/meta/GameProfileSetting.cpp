/*
 * Holds the player's settings, moves them to and from the saved "profile" object and serves single
 * values by key. In a load, GameProfileSection first resets the settings, then Deserialize lays
 * the saved values over them, so a key missing from the save ends as its default, or for the
 * opacity as the current value. Serialize, Deserialize and the flag table use the same key texts,
 * which have to change together. Listeners are told of construction, of a Deserialize and of an
 * opacity change through SetOpacity; resets and the other setters stay silent.
 */
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/meta/GameProfileSection.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

namespace {

// The saved keys of the bool fields that the screens read and set by name.
struct ProfileFlag {
    const char* key;
    // A pointer to member names the field without an object, so one constant table serves every
    // profile; FlagField binds it to an instance.
    bool GameProfileSetting::*field;
};
// A bool left out of this table can still be saved and loaded but not reached by name:
// "boostLoadoutSeeded" is such a key, so GetFlag answers false for it whatever the field holds.
constexpr ProfileFlag kProfileFlags[] = {
    {"autohint", &GameProfileSetting::mAutoHint},
    {"enableToasters", &GameProfileSetting::mEnableToasters},
    {"boostrenew", &GameProfileSetting::mBoostRenew},
    {"sendstats", &GameProfileSetting::mSendStats},
    {"usageSharingAnswered", &GameProfileSetting::mUsageSharingAnswered},
    {"rgunlocked", &GameProfileSetting::mRareGemsUnlocked},
    {"firsttime", &GameProfileSetting::mFirstTime},
    {"firstspinspun", &GameProfileSetting::mFirstSpinSpun},
    {"fucomplete", &GameProfileSetting::mFirstUseComplete},
    {"dismissedfb", &GameProfileSetting::mDismissedSocial},
    {"playedDCMode", &GameProfileSetting::mPlayedDailyChallengeMode},
    {"harvestAndInventoryUnlocked", &GameProfileSetting::mHarvestAndInventoryUnlocked},
    {"isftuenewuser", &GameProfileSetting::mNewTutorialUser},
    {"dailyspinunlocked", &GameProfileSetting::mDailySpinUnlocked},
    {"dailychallengeunlocked", &GameProfileSetting::mDailyChallengeUnlocked},
    {"eventsunlocked", &GameProfileSetting::mEventsUnlocked},
    {"tournamentsunlocked", &GameProfileSetting::mTournamentsUnlocked},
    {"regularBoardFTUECompleted", &GameProfileSetting::mRegularBoardTutorialCompleted},
    {"vkqUnlocked", &GameProfileSetting::mQuestBoardUnlocked},
    {"ftueBoostUpgradeRewardPaid", &GameProfileSetting::mTutorialRewardPaid},
};

bool ReadBool(const StructuredData::Node* node, const char* path, bool current)
{
    return node->GetBool(path, current);
}

float ReadFloat(const StructuredData::Node* node, const char* path, float current)
{
    // A float survives the trip to double and back exactly, so falling back to the current value
    // does not alter it.
    return static_cast<float>(node->GetDouble(path, current));
}

int32_t ReadInt32(const StructuredData::Node* node, const char* path, int32_t current)
{
    // Stored in the 32-bit field as the saved form's low bits.
    return static_cast<int32_t>(node->GetInt64(path, current));
}

void ReadText(const StructuredData::Node* node, const char* path, std::string& field)
{
    // The kind is checked first, so a number under the key leaves the text alone, while a saved
    // empty string does replace it.
    const StructuredData::Node* value = node->FindPath(path);
    if (value != nullptr && value->IsString()) field = value->GetStringValue();
}

// A number given by a screen, kept within the 32-bit field (a fraction is cut off).
int32_t ClampedInt32(double value)
{
    // The negated test also catches NaN, since every ordered comparison with it is false; value !=
    // value then picks 0. The limits come before the cast because converting an out-of-range
    // double is undefined: 3e9 gives INT32_MAX, and -2.9 reaches the cast and gives -2.
    if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

GameProfileSetting::GameProfileSetting()
{
    // The member initialisers have already run, so the fields hold their defaults when the message
    // goes out.
    Announce();
}

void GameProfileSetting::Announce()
{
    // Without a dispatcher the announcement is skipped, so a profile can be built before messaging
    // exists. Only the message id is passed, so a listener has to read the values from the profile
    // itself.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(kMsgProfileChanged);
}

void GameProfileSetting::Serialize(StructuredData& writer) const
{
    writer.BeginObject("profile");
    writer.AddDouble("musicvolume", mMusicVolume);
    writer.AddDouble("sfxvolume", mSfxVolume);
    writer.AddBool("autohint", mAutoHint);
    writer.AddBool("enableToasters", mEnableToasters);
    writer.AddBool("boostrenew", mBoostRenew);
    writer.AddBool("sendstats", mSendStats);
    writer.AddBool("rgunlocked", mRareGemsUnlocked);
    writer.AddBool("firsttime", mFirstTime);
    writer.AddBool("firstspinspun", mFirstSpinSpun);
    writer.AddBool("fucomplete", mFirstUseComplete);
    writer.AddBool("dismissedfb", mDismissedSocial);
    writer.AddBool("playedDCMode", mPlayedDailyChallengeMode);
    writer.AddInt64("fbseen", mSocialSeen);
    writer.AddInt64("nextDCTooltipTime", mNextDailyChallengeTooltipTime);
    writer.AddDouble("opacity", mOpacity);
    // With renewal off, neither the slots nor the seeded flag is written. The game mode id below
    // is written either way.
    if (mBoostRenew) {
        writer.BeginArray("currentBoosts");
        // Every slot is written, empty ones included, because Deserialize assigns by position: a
        // boost in the second slot alone has to come back in the second slot.
        for (const std::string& boost : mCurrentBoosts) writer.AddString(nullptr, boost.c_str());
        writer.EndArray();
    }
    writer.AddString("curBoostsGameModeId", mCurrentBoostsGameModeId.c_str());
    if (mBoostRenew)
        writer.AddBool("boostLoadoutSeeded", mBoostLoadoutSeeded);
    writer.AddBool("harvestAndInventoryUnlocked", mHarvestAndInventoryUnlocked);
    writer.AddString("ftueflags", mTutorialFlags.c_str());
    writer.AddBool("isftuenewuser", mNewTutorialUser);
    writer.AddBool("dailyspinunlocked", mDailySpinUnlocked);
    writer.AddBool("dailychallengeunlocked", mDailyChallengeUnlocked);
    writer.AddBool("eventsunlocked", mEventsUnlocked);
    writer.AddBool("tournamentsunlocked", mTournamentsUnlocked);
    writer.AddBool("regularBoardFTUECompleted", mRegularBoardTutorialCompleted);
    writer.AddBool("vkqUnlocked", mQuestBoardUnlocked);
    writer.AddInt64("gamesPlayedFTUE", mGamesPlayedInTutorial);
    writer.AddBool("ftueBoostUpgradeRewardPaid", mTutorialRewardPaid);
    writer.AddBool("usageSharingAnswered", mUsageSharingAnswered);
    writer.EndObject();
}

void GameProfileSetting::Deserialize(const StructuredData::Node* node)
{
    if (node == nullptr) {
        Announce();
        return;
    }
    mMusicVolume = ReadFloat(node, ".profile.musicvolume", mMusicVolume);
    mSfxVolume = ReadFloat(node, ".profile.sfxvolume", mSfxVolume);
    mAutoHint = ReadBool(node, ".profile.autohint", mAutoHint);
    mEnableToasters = ReadBool(node, ".profile.enableToasters", mEnableToasters);
    // Has to be read before the boost block below, which tests the value just loaded and not the
    // one from before the load.
    mBoostRenew = ReadBool(node, ".profile.boostrenew", mBoostRenew);
    mSendStats = ReadBool(node, ".profile.sendstats", mSendStats);
    mUsageSharingAnswered = ReadBool(node, ".profile.usageSharingAnswered", mUsageSharingAnswered);
    mRareGemsUnlocked = ReadBool(node, ".profile.rgunlocked", mRareGemsUnlocked);
    mFirstTime = ReadBool(node, ".profile.firsttime", mFirstTime);
    mFirstSpinSpun = ReadBool(node, ".profile.firstspinspun", mFirstSpinSpun);
    mFirstUseComplete = ReadBool(node, ".profile.fucomplete", mFirstUseComplete);
    mDismissedSocial = ReadBool(node, ".profile.dismissedfb", mDismissedSocial);
    mPlayedDailyChallengeMode = ReadBool(node, ".profile.playedDCMode", mPlayedDailyChallengeMode);
    mSocialSeen = ReadInt32(node, ".profile.fbseen", mSocialSeen);
    mNextDailyChallengeTooltipTime = ReadInt32(node, ".profile.nextDCTooltipTime", mNextDailyChallengeTooltipTime);
    if (mBoostRenew) {
        if (const StructuredData::Node* boosts = node->FindPath(".profile.currentBoosts");
            boosts != nullptr && boosts->IsArray()) {
            // Stops at the third slot even if the array is longer. A shorter array leaves the
            // remaining slots as they were: one saved boost changes slot 0 only, and the other two
            // are empty just because the section's reset cleared them beforehand.
            size_t slot = 0;
            for (const StructuredData::Node* boost = boosts->ChildrenBegin();
                 boost != boosts->ChildrenEnd() && slot < mCurrentBoosts.size(); boost = boost->Next())
                mCurrentBoosts[slot++] = boost->ValueToString();
        }
        mBoostLoadoutSeeded = ReadBool(node, ".profile.boostLoadoutSeeded", mBoostLoadoutSeeded);
    }
    ReadText(node, ".profile.curBoostsGameModeId", mCurrentBoostsGameModeId);
    mHarvestAndInventoryUnlocked = ReadBool(node, ".profile.harvestAndInventoryUnlocked", mHarvestAndInventoryUnlocked);
    ReadText(node, ".profile.ftueflags", mTutorialFlags);
    mNewTutorialUser = ReadBool(node, ".profile.isftuenewuser", mNewTutorialUser);
    // Once unlocked, the daily spin stays unlocked whatever an older save says.
    if (!mDailySpinUnlocked) mDailySpinUnlocked = ReadBool(node, ".profile.dailyspinunlocked", false);
    mDailyChallengeUnlocked = ReadBool(node, ".profile.dailychallengeunlocked", mDailyChallengeUnlocked);
    mEventsUnlocked = ReadBool(node, ".profile.eventsunlocked", mEventsUnlocked);
    mTournamentsUnlocked = ReadBool(node, ".profile.tournamentsunlocked", mTournamentsUnlocked);
    mRegularBoardTutorialCompleted =
        ReadBool(node, ".profile.regularBoardFTUECompleted", mRegularBoardTutorialCompleted);
    mQuestBoardUnlocked = ReadBool(node, ".profile.vkqUnlocked", mQuestBoardUnlocked);
    mGamesPlayedInTutorial = ReadInt32(node, ".profile.gamesPlayedFTUE", mGamesPlayedInTutorial);
    // Once paid, the tutorial's shards stay paid whatever an older save says.
    if (!mTutorialRewardPaid) mTutorialRewardPaid = ReadBool(node, ".profile.ftueBoostUpgradeRewardPaid", false);
    mOpacity = ReadFloat(node, ".profile.opacity", mOpacity);
    // Sent after the last field, so listeners see the whole loaded profile and not a mix of old
    // and new values.
    Announce();
}

void GameProfileSetting::SetOpacity(float value)
{
    mOpacity = value;
    // Goes out even when the value is unchanged. Code that writes mOpacity directly has to do
    // without the message.
    Announce();
}

void GameProfileSetting::ResetToDefaults()
{
    const float opacity = mOpacity;
    std::array<std::string, 3> boosts = std::move(mCurrentBoosts);
    // A fresh object's defaults, without its announcement.
    mMusicVolume = mSfxVolume = 0.75f;
    // These assignments repeat the header's initialisers by hand. A new field or a changed default
    // has to be entered in both places, or a reset profile will differ from a fresh one.
    mAutoHint = mEnableToasters = mBoostRenew = mFirstTime = mNewTutorialUser = true;
    mSendStats = mUsageSharingAnswered = false;
    mRareGemsUnlocked = mHarvestAndInventoryUnlocked = mUnsavedFlag = false;
    mFirstSpinSpun = mFirstUseComplete = mDismissedSocial = mPlayedDailyChallengeMode = false;
    mSocialSeen = -1;
    mNextDailyChallengeTooltipTime = 0;
    mTutorialFlags.clear();
    mGamesPlayedInTutorial = 0;
    // Deserialize never turns the daily spin or the paid tutorial reward back off, so without
    // clearing them here and on the next line, one player's true values would carry over into the
    // next player's data.
    mDailySpinUnlocked = mDailyChallengeUnlocked = mEventsUnlocked = mTournamentsUnlocked = false;
    mRegularBoardTutorialCompleted = mQuestBoardUnlocked = mTutorialRewardPaid = false;
    mCurrentBoostsGameModeId.clear();
    mOpacity = opacity;
    mCurrentBoosts = std::move(boosts);
}

void GameProfileSection::ResetSection()
{
    mProfile.ResetToDefaults();
    // Needed as well, because ResetToDefaults keeps the three boost slots and does not touch
    // mBoostLoadoutSeeded. Neither call announces anything; in a load, the Deserialize that
    // follows does.
    mProfile.ClearBoosts();
}

void GameProfileSetting::ClearBoosts()
{
    // The array has a fixed size, so emptying the loadout means emptying each string; the three
    // slots themselves remain.
    for (std::string& boost : mCurrentBoosts) boost.clear();
    mCurrentBoostsGameModeId.clear();
    mBoostLoadoutSeeded = false;
}

bool* GameProfileSetting::FlagField(const std::string& key)
{
    // The comparison is exact and case-sensitive. The returned pointer leads into this object, so
    // it must not outlive the profile.
    for (const ProfileFlag& flag : kProfileFlags)
        if (key == flag.key) return &(this->*flag.field);
    return nullptr;
}

bool GameProfileSetting::GetFlag(const std::string& key) const
{
    // FlagField is not const because SetFlag writes through its pointer. Here the pointer is only
    // read, so the cast does not let a const profile change.
    bool* field = const_cast<GameProfileSetting*>(this)->FlagField(key);
    return field != nullptr && *field;
}

bool GameProfileSetting::SetFlag(const std::string& key, bool value)
{
    bool* field = FlagField(key);
    if (field == nullptr) return false;
    *field = value;
    // No message is sent and no save is started; the new value reaches the player's file when
    // Serialize next runs.
    return true;
}

double GameProfileSetting::GetNumber(const std::string& key, double fallback) const
{
    if (key == "musicvolume") return mMusicVolume;
    if (key == "sfxvolume") return mSfxVolume;
    if (key == "opacity") return mOpacity;
    // A double holds every 32-bit integer exactly, so this and the two counters below come back
    // without rounding.
    if (key == "fbseen") return mSocialSeen;
    if (key == "nextDCTooltipTime") return mNextDailyChallengeTooltipTime;
    if (key == "gamesPlayedFTUE") return mGamesPlayedInTutorial;
    return fallback;
}

bool GameProfileSetting::SetNumber(const std::string& key, double value)
{
    // Only the opacity goes through its setter and is announced; the volumes and counters change
    // silently. The counters are cut and clamped, so 2.9 stores 2 and 5e9 stores 2147483647, while
    // the volumes and the opacity are only narrowed to float.
    if (key == "musicvolume") mMusicVolume = static_cast<float>(value);
    else if (key == "sfxvolume") mSfxVolume = static_cast<float>(value);
    else if (key == "opacity") SetOpacity(static_cast<float>(value));
    else if (key == "fbseen") mSocialSeen = ClampedInt32(value);
    else if (key == "nextDCTooltipTime") mNextDailyChallengeTooltipTime = ClampedInt32(value);
    else if (key == "gamesPlayedFTUE") mGamesPlayedInTutorial = ClampedInt32(value);
    else return false;
    return true;
}

}  // namespace Tavo
