#include "game/ingame/finisher/FinisherTracker.h"

#include <chrono>

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/ICharacterManager.h"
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
    // A running finisher keeps its own descriptor; the channel is still read only between its
    // runs, so the round's offer and act follow one configuration.
    if (IsFinisherRunning() || IsCharacterRunActive())
        return false;
    return GetConfig(channel).ParseText(json, channel);
}

void FinisherTracker::AddFinisher(const std::string& id) {
    if (id.empty()) return;
    const FinisherDescriptor* descriptor = mFinishers.FindDescriptor(id);
    if (descriptor == nullptr || descriptor->assetId.empty()) return;
    Entry entry;
    entry.assetId = descriptor->assetId;
    entry.id = id;
    mEntries.push_back(std::move(entry));
    FinisherSessionRecord::Get().assetId = descriptor->assetId;
}

void FinisherTracker::StartFinishers(int32_t introValue, bool showAll, bool replay, const std::string& replayInfo) {
    if (!mEntries.empty()) return;  // once per round
    mReplay = replay;
    std::vector<std::string> ids;
    if (replay) {
        // A replay shows the finisher the round recorded, by its asset name.
        for (const auto& d : mFinishers.GetDescriptors()) {
            if (d->assetId == replayInfo) ids = {d->id};
        }
    } else if (GetFinisherThrottle()) {
        const int64_t now = mNow ? mNow() : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch()).count());
        // Every finisher that passes is offered, each with its own offer; taking one closes the
        // others' offers declined.
        ids = showAll ? mFinishers.GetDownloadedFinisherIds(mDownloaded)
                      : mFinishers.GetAvailableFinisherIds(now, mEngine.IsDailyChallengeConfig(), mDownloaded, mDecide);
    }
    if (ids.empty()) {
        mMarkedDone = true;
        return;
    }
    for (const std::string& id : ids) AddFinisher(id);
    if (mEntries.empty()) {
        mMarkedDone = true;
        return;
    }
    CreateRuns(introValue, replay);
}

void FinisherTracker::CreateRuns(int32_t introValue, bool replay) {
    (void)replay;
    for (Entry& entry : mEntries) {
        // The interface keeps the descriptor: a configuration read again during the run (or
        // while its offer is up) leaves the run's own descriptor alive.
        const std::shared_ptr<FinisherDescriptor> shared = mFinishers.ShareDescriptor(entry.id);
        FinisherDescriptor* descriptor = shared.get();
        if (descriptor == nullptr) continue;
        if (&entry == &mEntries.front()) {
            FinisherSessionRecord& record = FinisherSessionRecord::Get();
            record.kind = descriptor->cost.IsCurrency() ? 0 : 1;
            record.currencyKey = descriptor->cost.type;
            record.price = descriptor->cost.value;
            record.score = mEngine.GetScoreKeeper()->GetTotal();
        }
        if (entry.run != nullptr) {
            if (entry.run->IsRunning()) entry.run->Stop();
            mRetiredRuns.push_back(std::move(entry.run));
            mRetiredUIs.push_back(std::move(entry.ui));
        }
        entry.ui = std::make_unique<FinisherUIInterface>(shared, mDispatcher, mBoard);
        PrepareUI(*entry.ui, *descriptor);
        if (mPresenter) entry.ui->SetPopupPresenter(mPresenter);
        const std::string id = entry.id;
        entry.ui->SetAnswerCallback([this, id](bool taken) { SetFinisherSelected(FinisherConfig::kFinisherChannel, taken, id); });
        entry.ui->SetFinishedCallback([this] { MarkDone(); });
        entry.ui->SetCharacterHooks([this] { return IsCharacterRunActive(); },
                                    [this] {
                                        if (mCharacterManager != nullptr)
                                            mCharacterManager->ClearPlaysLeft();
                                    });
        entry.run = std::make_unique<FinisherEvent>(entry.ui.get(), &mEngine, descriptor, descriptor->assetId,
                                                    descriptor->extraTime, introValue >= 1 ? 1 : 0, 0);
        ++mRunsStarted;
        mEngine.AddEvent(entry.run.get());
    }
}

void FinisherTracker::SetFinisherSelected(int32_t channel, bool selected, const std::string& id) {
    if (mReplay || channel != FinisherConfig::kFinisherChannel || mEntries.empty()) return;
    for (Entry& entry : mEntries) {
        if (entry.id != id) continue;
        if (selected) {
            entry.selected = true;
            mFinishers.ConsumeInventoryFinisher(id);
        } else {
            entry.selected = false;
            mMarkedDone = true;
        }
    }
}

std::string FinisherTracker::GetSelectedId(int32_t channel) const {
    if (channel != FinisherConfig::kFinisherChannel) return std::string();
    for (auto it = mEntries.rbegin(); it != mEntries.rend(); ++it) {
        if (it->selected) return it->id;
    }
    return std::string();
}

std::string FinisherTracker::GetCurrentId(int32_t channel) const {
    std::string id = GetSelectedId(channel);
    if (id.empty() && channel == FinisherConfig::kFinisherChannel && !mEntries.empty()) id = mEntries.front().id;
    return id;
}

void FinisherTracker::OnNewRound() {
    // The engine's new round has let go of every event of the last one.
    ClearFinishers(false);
    mRetiredRuns.clear();
    mRetiredUIs.clear();
}

bool FinisherTracker::IsCharacterRunActive() const { return mCharacterRun != nullptr && mCharacterRun->IsRunning(); }

void FinisherTracker::RecordCharacterStart() { mEngine.RecordReplayMarker(KruspCore::KruspLogic::kModeLogOnly); }

bool FinisherTracker::IsReplaying() const { return mEngine.IsReplaying(); }

bool FinisherTracker::StartCharacterRun(const std::string& characterId, bool prePrestige, std::function<void()> finished) {
    const std::shared_ptr<FinisherDescriptor> shared = mCharacters.ShareDescriptor(characterId);
    FinisherDescriptor* descriptor = shared.get();
    if (descriptor == nullptr || IsCharacterRunActive()) return false;
    if (mCharacterRun != nullptr) {
        mRetiredRuns.push_back(std::move(mCharacterRun));
        mRetiredUIs.push_back(std::move(mCharacterUI));
    }
    descriptor->prePrestige = prePrestige;
    descriptor->SelectNextAnimation(&mEngine);
    MatchSelectionToContent(*descriptor);
    mCharacterUI = std::make_unique<FinisherUIInterface>(shared, mDispatcher, mBoard);
    PrepareUI(*mCharacterUI, *descriptor);
    mCharacterUI->SetFinishedCallback(std::move(finished));
    mCharacterRun = std::make_unique<FinisherEvent>(mCharacterUI.get(), &mEngine, descriptor, descriptor->assetId, 0, 0,
                                                    FinisherEvent::kPlay);
    mEngine.AddEvent(mCharacterRun.get());
    return true;
}

void FinisherTracker::MatchSelectionToContent(FinisherDescriptor& descriptor) const
{
    const std::string& asset = descriptor.ArtAsset();
    if (!mDownloaded || !mDownloaded(asset))
        return;
    // A set the content has no animations for would play unseen: the first set plays instead,
    // when the content has that one.
    const auto has = [this, &asset](int32_t index) { return mContentAnimations.has(asset, index); };
    if (!has(descriptor.selectedAnimation) && !descriptor.GetActiveAnimStates().empty() && has(0))
        descriptor.selectedAnimation = 0;
    mContentAnimations.select(asset, descriptor.selectedAnimation, descriptor.prePrestige);
}

bool FinisherTracker::ShouldShowCharacterFinisher(const std::string& characterId) const {
    if (characterId.empty() || mBoard == nullptr) return true;
    return mCharacters.ShouldShowFinisher(characterId);
}

bool FinisherTracker::CanRunPreprestigeCharacter(const std::string& characterId) const {
    if (characterId.empty() || mBoard == nullptr || !mCharacters.HasPreprestigeAnimStates(characterId)) return false;
    const FinisherDescriptor* descriptor = mCharacters.FindDescriptor(characterId);
    return descriptor != nullptr && mPreprestigeArt && mPreprestigeArt(descriptor->assetId);
}

void FinisherTracker::ClearFinishers(bool unloadContent) {
    for (Entry& entry : mEntries) {
        if (entry.run == nullptr) continue;
        if (entry.run->IsRunning()) entry.run->Stop();
        mRetiredRuns.push_back(std::move(entry.run));
        mRetiredUIs.push_back(std::move(entry.ui));
    }
    mEntries.clear();
    if (mCharacterRun != nullptr) {
        if (mCharacterRun->IsRunning()) mCharacterRun->Stop();
        mRetiredRuns.push_back(std::move(mCharacterRun));
        mRetiredUIs.push_back(std::move(mCharacterUI));
    }
    mMarkedDone = false;
    mReplay = false;
    if (unloadContent)
        mUnloadContent();
}

FinisherTracker::OfferPlace FinisherTracker::GetOfferPlace(const FinisherUIInterface& ui) const
{
    OfferPlace place;
    for (size_t index = 0; index < mEntries.size(); ++index) {
        if (mEntries[index].ui.get() != &ui)
            continue;
        place.primary = index == 0;
        place.count = mEntries.size();
    }
    return place;
}

bool FinisherTracker::IsFinisherRunning() const
{
    for (const Entry& entry : mEntries) {
        if (entry.run != nullptr && entry.run->IsRunning())
            return true;
    }
    return false;
}

bool FinisherTracker::IsDone() const {
    for (const Entry& entry : mEntries) {
        if (entry.run != nullptr && !entry.run->IsFinished()) return false;
    }
    return mMarkedDone;
}

int32_t FinisherTracker::GetSelectedExtraTime() const {
    const std::string id = GetSelectedId(FinisherConfig::kFinisherChannel);
    const FinisherDescriptor* d = id.empty() ? nullptr : mFinishers.FindDescriptor(id);
    return d != nullptr ? d->extraTime : 0;
}

void FinisherTracker::PrepareUI(FinisherUIInterface& ui, const FinisherDescriptor& descriptor) {
    ui.SetEngine(&mEngine);
    if (mArtSource) ui.SetArt(mArtSource(descriptor), mStage);
}

void FinisherTracker::Update() {
    // The pictures move at about 30 frames a second of board steps (100 a second).
    if (++mWidgetTicks < 3) return;
    mWidgetTicks = 0;
    for (const Entry& entry : mEntries) {
        if (entry.ui != nullptr) entry.ui->UpdateWidgets();
    }
    if (mCharacterUI != nullptr) mCharacterUI->UpdateWidgets();
}

void FinisherTracker::DrawFinishers(Graphics* g) {
    for (const Entry& entry : mEntries) {
        if (entry.ui != nullptr) entry.ui->Draw(g);
    }
    if (mCharacterUI != nullptr) mCharacterUI->Draw(g);
}

}  // namespace Tavo
