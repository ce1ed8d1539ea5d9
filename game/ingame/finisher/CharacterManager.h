#pragma once

// The gem character of the round: which character belongs to the active rare gem, how many plays
// it has left, whether its meter has filled and been shown, and whether its act runs now. The rare
// gem's rules see it as the engine's character manager; the board sees it through its hooks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/core/finisher/ICharacterManager.h"
#include "game/ingame/base/BoardFinisherHooks.h"

namespace Tavo {

class CharacterDecisionLogic;
class FinisherTracker;

// The player's owned record of the active rare gem, as far as its character needs it.
struct OwnedCharacterRecord {
    int32_t plays = 0;
    CharacterDecisionLogic* meter = nullptr;  // not owned
};

class CharacterManager : public KruspCore::ICharacterManager, public IBoardCharacter {
public:
    explicit CharacterManager(FinisherTracker* tracker) : mTracker(tracker) {}

    // The character linked with the active rare gem and the player's record of that gem (null
    // when not owned).
    void SetActiveRareGem(std::string character, OwnedCharacterRecord* owned);
    // Where the active rare gem's linked character and the player's record of it come from (the
    // rare-gem tracker); RefreshFromActiveRareGem reads them when a rare gem is granted.
    struct ActiveRareGem {
        std::string character;
        OwnedCharacterRecord* owned = nullptr;
    };
    void SetRareGemSource(std::function<ActiveRareGem()> source) { mRareGemSource = std::move(source); }
    void RefreshFromActiveRareGem();
    // A new round's setup has cleared the tracker: the active gem's character enters it again for
    // the round.
    void OnRoundSetUp() override { EnterCharacter(); }
    // When a rare gem is unequipped: the finishers' downloaded content is let go (told to the
    // content seam).
    void SetContentUnloader(std::function<void()> unload) { mUnloadContent = std::move(unload); }
    void RefreshContentGroups();
    // The meter's current value and target ("120 --> 170"); "" without an owned record.
    std::string GetMeterDebugText() const;
    void SetReplaying(bool replaying) { mReplaying = replaying; }
    void Reset() override;
    bool HasCharacterChanged() const override { return !mCurrentCharacter.empty(); }
    void SetPreprestige(bool on) { mPrePrestige = on; }
    bool IsPreprestige() const { return mPrePrestige; }
    void SetMeterShown(bool shown) override { mMeterShown = shown; }
    bool IsMeterShown() const override { return mMeterShown; }
    bool IsCharacterFinisherActive() const { return mFinisherActive; }
    bool HasNoPlaysLeft() const { return !mPlaysLeftFlag; }
    int32_t GetPlaysLeft() const { return mPlaysLeft; }
    void OnCharacterFinisherDone();
    // Subscribers told after every character act has ended.
    void AddFinishedListener(std::function<void()> listener) { mFinishedListeners.push_back(std::move(listener)); }

    // The engine's view.
    bool CanPlayCharacter() override;
    bool StartCharacterFinisher() override;
    void PrepareForGame() override;
    void ClearPlaysLeft() override { mPlaysLeftFlag = false; }
    int32_t GetMeterPercent() override;

    // The board's view.
    bool IsIdle() const override { return !mFinisherActive; }
    bool IsMeterSuppressed() const override { return mPrePrestige || HasNoPlaysLeft(); }
    int32_t GetMeterFill() override { return GetMeterPercent(); }
    bool GetLastStartResult() const override { return mFinisherActive; }
    // The board's own starts (the act when the clock runs out, the pre-prestige show) are not
    // recorded: a replay makes them again by itself.
    void Start() override { StartAct(false); }
    // The replay has reached a character act the rules started in the recorded round.
    void Refresh() override;

private:
    // The active gem's character becomes the tracker's gem character.
    void EnterCharacter();
    bool StartAct(bool record);
    bool IsReplaying() const;

    FinisherTracker* mTracker;
    std::string mRareGemCharacter;
    std::string mCurrentCharacter;
    bool mFinisherActive = false;
    bool mPlaysLeftFlag = false;
    int32_t mPlaysLeft = 0;
    OwnedCharacterRecord* mOwned = nullptr;
    std::vector<std::function<void()>> mFinishedListeners;
    // The program's rare gems give the active gem's character and let the finishers' content go.
    Seam<ActiveRareGem()> mRareGemSource{"CharacterManager::rareGemSource"};
    Seam<void()> mUnloadContent{"CharacterManager::unloadContent"};
    bool mPrePrestige = false;
    bool mMeterShown = false;
    bool mReplaying = false;
};

}  // namespace Tavo
