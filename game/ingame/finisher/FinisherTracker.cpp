/*
 * Turns the round's configured finishers into entries, each with an interface and a run in the
 * rules engine, and keeps the round's answer. StartFinishers picks the ids, AddFinisher makes the
 * entries and CreateRuns builds their interfaces and runs; an answer comes back through
 * SetFinisherSelected. The gem character goes through the same entries and CreateRuns on its own
 * channel, but starts at its play state without an offer. The engine is handed raw pointers to
 * runs, so stopped runs and their interfaces move to retired lists and are freed in OnNewRound,
 * after the engine has dropped them.
 */
#include "game/ingame/finisher/FinisherTracker.h"

#include <chrono>

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/ICharacterManager.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/finisher/FinisherEvent.h"
#include "game/ingame/finisher/FinisherUIInterface.h"

namespace Tavo {

// One static record serves the whole process, built at the first call. AddFinisher writes the
// asset, CreateRuns the cost and score, and the interface's AnswerPopup the taken mark.
FinisherSessionRecord& FinisherSessionRecord::Get() {
    static FinisherSessionRecord record;
    return record;
}

FinisherTracker::FinisherTracker(KruspCore::KruspLogic& engine, QZ::Messaging::Dispatcher* dispatcher)
    : mEngine(engine), mDispatcher(dispatcher) {}

// Stops the runs while their interfaces still live; the retired lists then go as members, runs
// before interfaces. Passing false keeps the content unloader out of destruction.
FinisherTracker::~FinisherTracker() { ClearFinishers(false); }

bool FinisherTracker::LoadConfig(const std::string& json, int32_t channel) {
    // A running finisher keeps its own descriptor; the channel is still read only between its
    // runs, so the round's offer and act follow one configuration.
    if (IsFinisherRunning() || IsCharacterRunActive())
        return false;
    return GetConfig(channel).ParseText(json, channel);
}

void FinisherTracker::AddFinisher(int32_t channel, const std::string& id)
{
    // This test stands before the retirement below, so an empty id leaves a present character in
    // place, while an unknown id removes it.
    if (id.empty()) return;
    if (channel == FinisherConfig::kCharacterChannel)
        RetireEntries(channel);
    const FinisherDescriptor* descriptor = GetConfig(channel).FindDescriptor(id);
    if (descriptor == nullptr || descriptor->assetId.empty()) return;
    Entry entry;
    entry.assetId = descriptor->assetId;
    entry.id = id;
    Entries(channel).push_back(std::move(entry));
    // The record describes the round's offer, which the round's reports name as a finisher
    // offered: the gem character is neither offered nor paid for, so it leaves the record alone.
    if (channel == FinisherConfig::kFinisherChannel)
        FinisherSessionRecord::Get().assetId = descriptor->assetId;
}

// Each run is moved out before the list is cleared. Clearing first would destroy runs whose raw
// pointers the engine may still hold.
void FinisherTracker::RetireEntries(int32_t channel)
{
    for (Entry& entry : Entries(channel))
        RetireRun(entry);
    Entries(channel).clear();
}

void FinisherTracker::RetireRun(Entry& entry)
{
    // CreateRuns makes run and interface together, so an entry without a run has no interface to
    // keep either.
    if (entry.run == nullptr)
        return;
    if (entry.run->IsRunning())
        entry.run->Stop();
    // The moves leave both of the entry's pointers null, ready for a new pair from CreateRuns.
    mRetiredRuns.push_back(std::move(entry.run));
    mRetiredUIs.push_back(std::move(entry.ui));
}

// The pointer leads into the channel's vector, so it is good only until AddFinisher or
// RetireEntries changes that list.
const FinisherTracker::Entry* FinisherTracker::Character() const
{
    const std::vector<Entry>& characters = Entries(FinisherConfig::kCharacterChannel);
    return characters.empty() ? nullptr : &characters.front();
}

FinisherEvent* FinisherTracker::GetCharacterRun() const
{
    const Entry* character = Character();
    return character != nullptr ? character->run.get() : nullptr;
}

void FinisherTracker::StartFinishers(int32_t introValue, bool showAll, bool replay, const std::string& replayInfo) {
    // The entries themselves are the guard, so ClearFinishers opens it again for the next round.
    if (!Offers().empty())
        return;  // once per round
    mReplay = replay;
    std::vector<std::string> ids;
    if (replay) {
        // A replay shows the finisher the round recorded, by its asset name.
        for (const auto& d : mFinishers.GetDescriptors()) {
            // Assignment, not appending: if two descriptors share the asset name, the later one
            // alone is shown.
            if (d->assetId == replayInfo) ids = {d->id};
        }
    } else if (GetFinisherThrottle()) {
        // The clock set by SetClock wins; otherwise the system clock gives whole seconds since the
        // epoch.
        const int64_t now = mNow ? mNow() : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    std::chrono::system_clock::now().time_since_epoch()).count());
        // Every finisher that passes is offered, each with its own offer; taking one closes the
        // others' offers declined.
        ids = showAll ? mFinishers.GetDownloadedFinisherIds(mDownloaded)
                      : mFinishers.GetAvailableFinisherIds(now, mEngine.IsDailyChallengeConfig(), mDownloaded, mDecide);
    }
    // With the mark set and no runs to wait for, IsDone is true at once and the round can go on.
    if (ids.empty()) {
        mMarkedDone = true;
        return;
    }
    for (const std::string& id : ids)
        AddFinisher(FinisherConfig::kFinisherChannel, id);
    // Ids can still yield no entry, since AddFinisher drops those without a descriptor or an asset
    // id. The round is then done as above.
    if (Offers().empty()) {
        mMarkedDone = true;
        return;
    }
    CreateRuns(introValue, FinisherConfig::kFinisherChannel, FinisherEvent::kIntro);
}

void FinisherTracker::CreateRuns(int32_t introValue, int32_t channel, int32_t startIndex)
{
    const bool offers = channel == FinisherConfig::kFinisherChannel;
    std::vector<Entry>& entries = Entries(channel);
    for (Entry& entry : entries) {
        // The interface keeps the descriptor: a configuration read again during the run (or
        // while its offer is up) leaves the run's own descriptor alive.
        const std::shared_ptr<FinisherDescriptor> shared = GetConfig(channel).ShareDescriptor(entry.id);
        FinisherDescriptor* descriptor = shared.get();
        // The entry stays in the list without a run; the loops over entries test for null and pass
        // over it.
        if (descriptor == nullptr) continue;
        if (offers && &entry == &entries.front()) {
            FinisherSessionRecord& record = FinisherSessionRecord::Get();
            // 0 is a currency cost and 1 any other cost; the record's default of 3 remains until
            // an offer is written here.
            record.kind = descriptor->cost.IsCurrency() ? 0 : 1;
            record.currencyKey = descriptor->cost.type;
            record.price = descriptor->cost.value;
            record.score = mEngine.GetScoreKeeper()->GetTotal();
        }
        // Must come before the assignments below: overwriting the pointers directly would destroy
        // a run and interface the engine may still be stepping.
        RetireRun(entry);
        entry.ui = std::make_unique<FinisherUIInterface>(shared, mDispatcher, mBoard);
        PrepareUI(*entry.ui, *descriptor);
        if (offers) {
            if (mPresenter)
                entry.ui->SetPopupPresenter(mPresenter);
            // The callback holds its own copy of the id because the interface outlives the entry
            // once retired. An answer that arrives after the entries are cleared then finds none
            // and does nothing.
            const std::string id = entry.id;
            entry.ui->SetAnswerCallback(
                [this, id](bool taken) { SetFinisherSelected(FinisherConfig::kFinisherChannel, taken, id); });
            entry.ui->SetFinishedCallback([this] { MarkDone(); });
            entry.ui->SetCharacterHooks([this] { return IsCharacterRunActive(); },
                                        [this] {
                                            if (mCharacterManager != nullptr)
                                                mCharacterManager->ClearPlaysLeft();
                                        });
        } else {
            // The callback is copied here, so StartCharacterRun has to store it before it calls
            // CreateRuns.
            entry.ui->SetFinishedCallback(mCharacterFinished);
        }
        // A gem character grants no time: it is never offered.
        entry.run =
            std::make_unique<FinisherEvent>(entry.ui.get(), &mEngine, descriptor, descriptor->assetId,
                                            offers ? descriptor->extraTime : 0, introValue >= 1 ? 1 : 0, startIndex);
        ++mRunsStarted;
        // The engine gets a plain pointer and the entry keeps ownership, which is why a run is
        // retired rather than deleted.
        mEngine.AddEvent(entry.run.get());
    }
}

// Runs from the interface's answer callback. A replay returns early, so watching one uses up no
// inventory.
void FinisherTracker::SetFinisherSelected(int32_t channel, bool selected, const std::string& id) {
    if (mReplay || Entries(channel).empty())
        return;
    for (Entry& entry : Entries(channel)) {
        if (entry.id != id) continue;
        if (selected) {
            entry.selected = true;
            GetConfig(channel).ConsumeInventoryFinisher(id);
        } else {
            entry.selected = false;
            // A decline sets the mark even while another offer's act plays. That does not end the
            // round early, because IsDone also waits for each offered run to finish.
            mMarkedDone = true;
        }
    }
}

std::string FinisherTracker::GetSelectedId(int32_t channel) const {
    const std::vector<Entry>& entries = Entries(channel);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->selected) return it->id;
    }
    return std::string();
}

std::string FinisherTracker::GetCurrentId(int32_t channel) const {
    std::string id = GetSelectedId(channel);
    if (id.empty() && !Entries(channel).empty())
        id = Entries(channel).front().id;
    return id;
}

void FinisherTracker::OnNewRound() {
    // The engine's new round has let go of every event of the last one.
    ClearFinishers(false);
    // Runs are freed before interfaces, since each run holds a raw pointer to its interface.
    // ClearFinishers has just added the last round's pairs to these lists.
    mRetiredRuns.clear();
    mRetiredUIs.clear();
}

bool FinisherTracker::IsCharacterRunActive() const
{
    const FinisherEvent* run = GetCharacterRun();
    return run != nullptr && run->IsRunning();
}

void FinisherTracker::RecordCharacterStart() { mEngine.RecordReplayMarker(KruspCore::KruspLogic::kModeLogOnly); }

bool FinisherTracker::IsReplaying() const { return mEngine.IsReplaying(); }

// A finished act may be started again in the same round: CreateRuns then retires the old run and
// builds a new one for the same entry.
bool FinisherTracker::StartCharacterRun(bool prePrestige, std::function<void()> finished)
{
    const Entry* character = Character();
    if (character == nullptr || mBoard == nullptr || IsCharacterRunActive())
        return false;
    FinisherDescriptor* descriptor = mCharacters.FindDescriptor(character->id);
    if (descriptor == nullptr)
        return false;
    // Both the flag and the chosen set must be in place before MatchSelectionToContent, which
    // passes them on to the content.
    descriptor->prePrestige = prePrestige;
    descriptor->SelectNextAnimation(&mEngine);
    MatchSelectionToContent(*descriptor);
    mCharacterFinished = std::move(finished);
    CreateRuns(0, FinisherConfig::kCharacterChannel, FinisherEvent::kPlay);
    return true;
}

// Without a content check, or with the art absent, the configured choice stands. For example, with
// set 2 chosen and only set 0 in the content, set 0 plays; if set 0 is missing too, the choice
// stays 2.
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
    // Comes after the fallback, so the content records the set that will really play.
    mContentAnimations.select(asset, descriptor.selectedAnimation, descriptor.prePrestige);
}

bool FinisherTracker::ShouldShowCharacterFinisher() const
{
    const Entry* character = Character();
    if (character == nullptr || mBoard == nullptr)
        return true;
    return mCharacters.ShouldShowFinisher(character->id);
}

bool FinisherTracker::CanRunPreprestigeCharacter() const
{
    const Entry* character = Character();
    if (character == nullptr || mBoard == nullptr || !mCharacters.HasPreprestigeAnimStates(character->id))
        return false;
    return mPreprestigeArt && mPreprestigeArt(character->assetId);
}

void FinisherTracker::ClearFinishers(bool unloadContent) {
    RetireEntries(FinisherConfig::kFinisherChannel);
    RetireEntries(FinisherConfig::kCharacterChannel);
    mMarkedDone = false;
    mReplay = false;
    // Both channels are stopped and emptied first, so the tracker neither runs nor draws an entry
    // when the content goes.
    if (unloadContent)
        mUnloadContent();
}

// Interfaces are matched by address. The third of three offers gets primary false and count 3; a
// retired interface matches nothing and keeps count 0.
FinisherTracker::OfferPlace FinisherTracker::GetOfferPlace(const FinisherUIInterface& ui) const
{
    OfferPlace place;
    const std::vector<Entry>& offers = Offers();
    for (size_t index = 0; index < offers.size(); ++index) {
        if (offers[index].ui.get() != &ui)
            continue;
        place.primary = index == 0;
        place.count = offers.size();
    }
    return place;
}

bool FinisherTracker::IsFinisherRunning() const
{
    for (const Entry& entry : Offers()) {
        if (entry.run != nullptr && entry.run->IsRunning())
            return true;
    }
    return false;
}

// Needs both conditions. If one of two offers is declined and the other's act is playing, the mark
// is set but the answer stays false until that run finishes.
bool FinisherTracker::IsDone() const {
    for (const Entry& entry : Offers()) {
        if (entry.run != nullptr && !entry.run->IsFinished()) return false;
    }
    return mMarkedDone;
}

// Asks for the selected id, not the current one, so an offer nobody took adds no time.
int32_t FinisherTracker::GetSelectedExtraTime() const {
    const std::string id = GetSelectedId(FinisherConfig::kFinisherChannel);
    const FinisherDescriptor* d = id.empty() ? nullptr : mFinishers.FindDescriptor(id);
    return d != nullptr ? d->extraTime : 0;
}

void FinisherTracker::PrepareUI(FinisherUIInterface& ui, const FinisherDescriptor& descriptor) {
    // The engine has to be set before the run starts, because the interface's AddIndicator does
    // nothing without one.
    ui.SetEngine(&mEngine);
    if (mArtSource) ui.SetArt(mArtSource(descriptor), mStage);
}

// Two calls out of three return early: 100 steps a second give about 33 picture updates.
void FinisherTracker::Update() {
    // The pictures move at about 30 frames a second of board steps (100 a second).
    if (++mWidgetTicks < 3) return;
    mWidgetTicks = 0;
    for (const std::vector<Entry>& entries : mEntries) {
        for (const Entry& entry : entries) {
            if (entry.ui != nullptr)
                entry.ui->UpdateWidgets();
        }
    }
}

// Finishers are drawn first, so the gem character lies over them. Retired interfaces are not in
// these lists and vanish from the board as soon as they are retired.
void FinisherTracker::DrawFinishers(Graphics* g) {
    for (const std::vector<Entry>& entries : mEntries) {
        for (const Entry& entry : entries) {
            if (entry.ui != nullptr)
                entry.ui->Draw(g);
        }
    }
}

}  // namespace Tavo
