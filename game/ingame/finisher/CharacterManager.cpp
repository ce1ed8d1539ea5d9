#include "game/ingame/finisher/CharacterManager.h"

#include "game/ingame/finisher/FinisherDecision.h"
#include "game/ingame/finisher/FinisherTracker.h"

namespace Tavo {

void CharacterManager::SetActiveRareGem(std::string character, OwnedCharacterRecord* owned) {
    mRareGemCharacter = std::move(character);
    mOwned = owned;
    EnterCharacter();
}

void CharacterManager::EnterCharacter()
{
    if (mTracker == nullptr)
        return;
    // The tracker holds one gem character; a gem without one leaves it none.
    if (mRareGemCharacter.empty())
        mTracker->ClearCharacter();
    else
        mTracker->AddFinisher(FinisherConfig::kCharacterChannel, mRareGemCharacter);
}

void CharacterManager::RefreshFromActiveRareGem() {
    const ActiveRareGem active = mRareGemSource();
    SetActiveRareGem(active.character, active.owned);
}

void CharacterManager::RefreshContentGroups() { mUnloadContent(); }

std::string CharacterManager::GetMeterDebugText() const {
    if (mOwned == nullptr || mOwned->meter == nullptr) return std::string();
    return mOwned->meter->Describe();
}

void CharacterManager::Reset() {
    mRareGemCharacter.clear();
    mCurrentCharacter.clear();
    mFinisherActive = false;
    mPlaysLeftFlag = false;
    mPrePrestige = false;
    mMeterShown = false;
    mPlaysLeft = 0;
    mOwned = nullptr;
}

void CharacterManager::PrepareForGame() {
    mCurrentCharacter.clear();
    // The round's character is the tracker's (it takes only one its configuration knows).
    if (mTracker != nullptr)
        mCurrentCharacter = mTracker->GetCurrentId(FinisherConfig::kCharacterChannel);
    if (mCurrentCharacter.empty() || mOwned == nullptr) return;
    if (mOwned->meter != nullptr) mOwned->meter->Reset();
    mPlaysLeft = mOwned->plays;
    mFinisherActive = false;
    mMeterShown = false;
    mPlaysLeftFlag = mPlaysLeft > 0;
}

bool CharacterManager::IsReplaying() const { return mReplaying || (mTracker != nullptr && mTracker->IsReplaying()); }

bool CharacterManager::CanPlayCharacter() {
    // A replay starts the act where the recorded round did, from its marker (Refresh).
    if (mCurrentCharacter.empty() || IsReplaying() || mOwned == nullptr) return false;
    if (mTracker != nullptr && !mTracker->ShouldShowCharacterFinisher())
        return false;
    return mPlaysLeftFlag && !mFinisherActive && mMeterShown && mOwned->meter != nullptr && mOwned->meter->IsReached();
}

bool CharacterManager::StartCharacterFinisher() { return StartAct(!IsReplaying()); }

void CharacterManager::Refresh() {
    if (IsReplaying() && !mFinisherActive) StartAct(false);
}

bool CharacterManager::StartAct(bool record) {
    if (mTracker == nullptr || mCurrentCharacter.empty()) return false;
    // The pre-prestige act plays only when the character has one, in its configuration and its art.
    const bool prePrestige = mPrePrestige && mTracker->CanRunPreprestigeCharacter();
    // Recorded before the act starts, so that the replay reaches the marker before the act's
    // first step, as the recorded round did.
    if (record) mTracker->RecordCharacterStart();
    mFinisherActive = mTracker->StartCharacterRun(prePrestige, [this] { OnCharacterFinisherDone(); });
    return mFinisherActive;
}

void CharacterManager::OnCharacterFinisherDone() {
    if (mFinisherActive) {
        const int32_t before = mPlaysLeft--;
        if (before < 2) {
            mPlaysLeftFlag = false;
        } else if (mOwned != nullptr && mOwned->meter != nullptr) {
            mOwned->meter->Start();
        }
        mFinisherActive = false;
        mPrePrestige = false;
        mMeterShown = false;
    }
    for (const auto& listener : mFinishedListeners) listener();
}

int32_t CharacterManager::GetMeterPercent() {
    if (mOwned == nullptr || mOwned->meter == nullptr) return 0;
    return static_cast<int32_t>(mOwned->meter->GetProgressPercent());
}

}  // namespace Tavo
