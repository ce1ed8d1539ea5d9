#include "game/ingame/finisher/FinisherTracker.h"

#include <chrono>

#include "game/core/api/KruspLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherUIInterface.h"

namespace Tavo {

FinisherSessionRecord& FinisherSessionRecord::Get() {
    static FinisherSessionRecord record;
    return record;
}

FinisherTracker::FinisherTracker(KruspCore::KruspLogic& engine, QZ::Messaging::Dispatcher* dispatcher)
    : mEngine(engine), mDispatcher(dispatcher) {}

FinisherTracker::~FinisherTracker() { ClearFinishers(false); }

bool FinisherTracker::LoadConfig(const std::string& json, int32_t channel) {
    // Reading a channel again would free the descriptors a running finisher still holds.
    if (mRun != nullptr && mRun->IsRunning()) return false;
    return GetConfig(channel).ParseText(json, channel);
}

void FinisherTracker::StartFinishers(int32_t introValue, bool showInTournament, bool replay,
                                     const std::string& replayInfo) {
    (void)showInTournament;
    if (mRun != nullptr) return;  // one finisher per round
    std::string chosen;
    bool fromInventory = false;
    if (replay) {
        // A replay shows the finisher the round recorded, by its asset name.
        for (const auto& d : mFinishers.GetDescriptors()) {
            if (d->assetId == replayInfo) chosen = d->id;
        }
    } else {
        const int64_t now = mNow ? mNow() : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch()).count());
        const auto ids = mFinishers.GetAvailableFinisherIds(now, mEngine.IsDailyChallengeConfig(), mDownloaded, mDecide);
        if (!ids.empty()) chosen = ids.front();
        fromInventory = !chosen.empty() && chosen == mFinishers.GetInventoryFinisher(now, mEngine.IsDailyChallengeConfig());
    }
    FinisherDescriptor* descriptor = chosen.empty() ? nullptr : mFinishers.FindDescriptor(chosen);
    if (descriptor == nullptr) {
        mMarkedDone = true;
        return;
    }
    mSelectedId = chosen;
    FinisherSessionRecord& record = FinisherSessionRecord::Get();
    record.kind = descriptor->cost.IsCurrency() ? 0 : 1;
    record.currencyKey = descriptor->cost.type;
    record.price = descriptor->cost.value;
    record.score = mEngine.GetScoreKeeper()->GetTotal();
    record.assetId = descriptor->assetId;
    mUI = std::make_unique<FinisherUIInterface>(descriptor, mDispatcher, mBoard);
    PrepareUI(*mUI, *descriptor);
    if (mPresenter) mUI->SetPopupPresenter(mPresenter);
    // A granted finisher is used up by taking it; a replay shows the recorded round and takes nothing.
    if (fromInventory) mUI->SetAcceptedCallback([this, chosen] { mFinishers.ConsumeInventoryFinisher(chosen); });
    mRun = std::make_unique<FinisherEvent>(mUI.get(), &mEngine, descriptor, descriptor->assetId,
                                           descriptor->extraTime, introValue >= 1 ? 1 : 0, 0);
    ++mRunsStarted;
    mEngine.AddEvent(mRun.get());
}

void FinisherTracker::OnNewRound() {
    // The engine's new round has let go of every event of the last one.
    ClearFinishers(false);
    mRetiredRuns.clear();
    mRetiredUIs.clear();
}

bool FinisherTracker::IsCharacterRunActive() const { return mCharacterRun != nullptr && mCharacterRun->IsRunning(); }

bool FinisherTracker::StartCharacterRun(const std::string& characterId, bool prePrestige, std::function<void()> finished) {
    FinisherDescriptor* descriptor = mCharacters.FindDescriptor(characterId);
    if (descriptor == nullptr || IsCharacterRunActive()) return false;
    if (mCharacterRun != nullptr) {
        mRetiredRuns.push_back(std::move(mCharacterRun));
        mRetiredUIs.push_back(std::move(mCharacterUI));
    }
    descriptor->prePrestige = prePrestige;
    descriptor->SelectNextAnimation(&mEngine);
    mCharacterUI = std::make_unique<FinisherUIInterface>(descriptor, mDispatcher, mBoard);
    PrepareUI(*mCharacterUI, *descriptor);
    mCharacterUI->SetFinishedCallback(std::move(finished));
    mCharacterRun = std::make_unique<FinisherEvent>(mCharacterUI.get(), &mEngine, descriptor, descriptor->assetId, 0, 0,
                                                    FinisherEvent::kPlay);
    mEngine.AddEvent(mCharacterRun.get());
    return true;
}

void FinisherTracker::ClearFinishers(bool unloadContent) {
    (void)unloadContent;
    if (mRun != nullptr) {
        if (mRun->IsRunning()) mRun->Stop();
        mRetiredRuns.push_back(std::move(mRun));
        mRetiredUIs.push_back(std::move(mUI));
    }
    if (mCharacterRun != nullptr) {
        if (mCharacterRun->IsRunning()) mCharacterRun->Stop();
        mRetiredRuns.push_back(std::move(mCharacterRun));
        mRetiredUIs.push_back(std::move(mCharacterUI));
    }
    mSelectedId.clear();
    mMarkedDone = false;
}

void FinisherTracker::PrepareUI(FinisherUIInterface& ui, const FinisherDescriptor& descriptor) {
    ui.SetEngine(&mEngine);
    if (mArtSource) ui.SetArt(mArtSource(descriptor), mStage);
}

void FinisherTracker::Update() {
    // The pictures move at about 30 frames a second of board steps (100 a second).
    if (++mWidgetTicks < 3) return;
    mWidgetTicks = 0;
    if (mUI != nullptr) mUI->UpdateWidgets();
    if (mCharacterUI != nullptr) mCharacterUI->UpdateWidgets();
}

void FinisherTracker::DrawFinishers(Graphics* g) {
    if (mUI != nullptr) mUI->Draw(g);
    if (mCharacterUI != nullptr) mCharacterUI->Draw(g);
}

bool FinisherTracker::IsDone() const { return mMarkedDone || (mRun != nullptr && mRun->IsFinished()); }

int32_t FinisherTracker::GetSelectedExtraTime() const {
    const FinisherDescriptor* d = mSelectedId.empty() ? nullptr : mFinishers.FindDescriptor(mSelectedId);
    return d != nullptr ? d->extraTime : 0;
}

}  // namespace Tavo
