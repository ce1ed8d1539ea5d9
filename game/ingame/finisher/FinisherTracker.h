#pragma once

// The round's finishers: the two configurations (channel 0 finishers, channel 1 gem characters),
// one entry per finisher of each channel (the offered finishers, the round's gem character) with
// the run it starts in the rules engine, the choice of the finishers to offer when the clock
// reaches the trigger time, and the round's offer record that the reports read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/ingame/base/BoardFinisherHooks.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"
#include "game/ingame/finisher/FinisherConfig.h"

namespace KruspCore {
class ICharacterManager;
class KruspLogic;
}

namespace QZ::Messaging {
class Dispatcher;
}

namespace Tavo {

class FinisherEvent;
class FinisherUIInterface;
class GemBoard;

// The one record of the round's finisher offer (the board resets it at every new round).
struct FinisherSessionRecord {
    int32_t kind = 3;
    std::string currencyKey;
    int32_t price = 0;
    int64_t score = 0;
    std::string assetId;
    bool taken = false;
    static FinisherSessionRecord& Get();
    static void Reset() { Get() = FinisherSessionRecord(); }
};

class FinisherTracker : public IBoardFinishers {
public:
    FinisherTracker(KruspCore::KruspLogic& engine, QZ::Messaging::Dispatcher* dispatcher);
    ~FinisherTracker() override;

    FinisherConfig& GetConfig(int32_t channel) { return channel == FinisherConfig::kCharacterChannel ? mCharacters : mFinishers; }
    // Configurations are read between runs only, so that a round follows one configuration (a run
    // and its interface share their descriptor and would survive a read in any case).
    bool LoadConfig(const std::string& json, int32_t channel);

    void SetBoard(GemBoard* board) override { mBoard = board; }
    // Where the finishers draw and with what art (a finisher without art from the source plays
    // unseen); none set: the finishers are not drawn.
    void SetArtSource(std::function<std::shared_ptr<const FinisherAnimArt>(const FinisherDescriptor&)> source,
                      const FinisherAnimStage& stage) {
        mArtSource = std::move(source);
        mStage = stage;
    }
    void DrawFinishers(Graphics* g) override;
    void Update() override;
    // Whether a finisher's art is present, and the evaluation of a ".decision" object.
    void SetContentCheck(std::function<bool(const std::string&)> downloaded) { mDownloaded = std::move(downloaded); }
    void SetDecisionEvaluator(std::function<bool(const std::string&)> decide) { mDecide = std::move(decide); }
    void SetPopupPresenter(std::function<void(FinisherUIInterface&)> presenter) { mPresenter = std::move(presenter); }
    void SetClock(std::function<int64_t()> nowSeconds) { mNow = std::move(nowSeconds); }
    // The live-ops switch "finisher"; with none set (a missing switch) it is off and no finisher is
    // offered, except in a replay.
    void SetThrottle(std::function<bool()> finisherSwitch) { mThrottle = std::move(finisherSwitch); }
    bool GetFinisherThrottle() const { return mThrottle && mThrottle(); }

    // The player's answer to an offer: taking it marks its entry and uses up one grant of it;
    // passing on it clears the mark and the round's finisher business is done. Nothing in a replay
    // or without entries.
    void SetFinisherSelected(int32_t channel, bool selected, const std::string& id);
    // The id of the last entry marked selected, "" when none.
    std::string GetSelectedId(int32_t channel) const;
    // The selected id, or the first entry's when none is selected.
    std::string GetCurrentId(int32_t channel) const;
    // An entry for the configured finisher `id` of the channel (its art named by its descriptor);
    // nothing for an empty id, an id without a descriptor or a descriptor without art. The gem
    // character's channel holds one character at a time: a new one replaces the one there (an id
    // it does not know leaves none).
    void AddFinisher(int32_t channel, const std::string& id);
    // The gem character's entry goes (its act, if one runs, is stopped).
    void ClearCharacter() { RetireEntries(FinisherConfig::kCharacterChannel); }

    // ---- The board's hooks ---------------------------------------------------------------------
    int32_t GetTriggerTime() const override { return mFinishers.GetTriggerTime(); }
    // Offers the round's finishers: the recorded one in a replay; otherwise, with the switch on,
    // every finisher whose art is present when the tournament shows them all (showAll), else those
    // that pass their weight and decision. Each gets an entry with its own run and interface.
    void StartFinishers(int32_t introValue, bool showAll, bool replay, const std::string& replayInfo) override;
    void ClearFinishers(bool unloadContent) override;
    // Lets go of the finishers' downloaded content groups the round loaded; the round's end
    // (ClearFinishers with unloadContent) calls it.
    void SetContentUnloader(std::function<void()> unload) { mUnloadContent = std::move(unload); }
    void OnNewRound() override;
    bool HasFinisherForRound() const override { return !Offers().empty(); }
    // Every offered finisher's run has finished and the round's finisher business is marked done.
    bool IsDone() const override;
    void MarkDone() override { mMarkedDone = true; }
    int32_t GetSelectedExtraTime() const override;

    // Starts the act (its play and end only) of the round's gem character, the entry of the
    // character channel; `finished` is told when it has ended. False without a character, without
    // a board or while its act runs.
    bool StartCharacterRun(bool prePrestige, std::function<void()> finished);
    // The round's gem character's rules (the character configuration). Without a character or a
    // board the character shows (nothing stops it) and plays no pre-prestige act.
    bool ShouldShowCharacterFinisher() const;
    // Its configuration has pre-prestige animation sets and its art holds a pre-prestige animation.
    bool CanRunPreprestigeCharacter() const;
    // Whether a character's downloaded art holds a pre-prestige animation (by asset id); none set:
    // it holds none.
    void SetPreprestigeArtCheck(std::function<bool(const std::string&)> check) { mPreprestigeArt = std::move(check); }
    // A character's downloaded content, as its act's choice of animation set reads it: whether the
    // content lists the animation of an index (by asset id), and where the content records the set
    // the act plays (index, pre-prestige). Left unset they report themselves; the choice then stands
    // unchecked and unrecorded.
    struct ContentAnimations {
        Seam<bool(const std::string& asset, int32_t index)> has{"FinisherTracker::ContentAnimations::has"};
        Seam<void(const std::string& asset, int32_t index, bool prePrestige)> select{
            "FinisherTracker::ContentAnimations::select"};
    };
    void SetContentAnimations(ContentAnimations animations) { mContentAnimations = std::move(animations); }
    bool IsCharacterRunActive() const;
    // A character act the rules started goes into the round's replay as a marker; the replay
    // starts the act again when it reaches the marker (the board's replay handler).
    void RecordCharacterStart();
    bool IsReplaying() const;
    // The round's character manager (not owned): an offered finisher's show ends the character's
    // plays for the round. Without one a finisher's show leaves the character as it is.
    void SetCharacterManager(KruspCore::ICharacterManager* characters) { mCharacterManager = characters; }
    // The round's gem character: the board asks whether it is shown and whether it has its
    // pre-prestige act.
    bool IsGemCharacterShown() const override { return ShouldShowCharacterFinisher(); }
    bool HasPrePrestigeAnimations() const override { return CanRunPreprestigeCharacter(); }

    // The first offered finisher's run and interface (null when none was offered).
    FinisherEvent* GetRun() const { return Offers().empty() ? nullptr : Offers().front().run.get(); }
    FinisherUIInterface* GetUI() const { return Offers().empty() ? nullptr : Offers().front().ui.get(); }
    // The gem character's act (null before its first start this round).
    FinisherEvent* GetCharacterRun() const;
    size_t GetEntryCount() const { return Offers().size(); }
    FinisherUIInterface* GetEntryUI(size_t index) const {
        return index < Offers().size() ? Offers()[index].ui.get() : nullptr;
    }
    int32_t GetRunsStarted() const { return mRunsStarted; }
    // Where an offered finisher's interface stands among the round's offers: the first one's offer
    // is the primary one (the modal popup that dims the round), and the number of offers chooses
    // their panels (the shared one for a single offer, each finisher's own for several). An
    // interface the tracker does not hold stands nowhere (count 0).
    struct OfferPlace {
        bool primary = false;
        size_t count = 0;
    };
    OfferPlace GetOfferPlace(const FinisherUIInterface& ui) const;
    // Whether any offered finisher's run is running (its offer up or its act on the board).
    bool IsFinisherRunning() const;

private:
    // One finisher of a channel: an offered finisher, or the round's gem character.
    struct Entry {
        std::string assetId;
        std::string id;
        bool selected = false;
        std::unique_ptr<FinisherUIInterface> ui;
        std::unique_ptr<FinisherEvent> run;
    };
    void PrepareUI(FinisherUIInterface& ui, const FinisherDescriptor& descriptor);
    // The set the configuration chose, checked against the character's downloaded content.
    void MatchSelectionToContent(FinisherDescriptor& descriptor) const;
    std::vector<Entry>& Entries(int32_t channel)
    {
        return mEntries[channel == FinisherConfig::kCharacterChannel ? 1 : 0];
    }
    const std::vector<Entry>& Entries(int32_t channel) const
    {
        return mEntries[channel == FinisherConfig::kCharacterChannel ? 1 : 0];
    }
    const std::vector<Entry>& Offers() const { return Entries(FinisherConfig::kFinisherChannel); }
    const Entry* Character() const;
    // A new run and interface for every entry of the channel, from the state startIndex on; runs
    // they replace are stopped and kept until the rules engine lets go of them.
    void CreateRuns(int32_t introValue, int32_t channel, int32_t startIndex);
    void RetireEntries(int32_t channel);
    // Stops the entry's run and keeps it and its interface until the rules engine lets go of them.
    void RetireRun(Entry& entry);

    KruspCore::KruspLogic& mEngine;
    QZ::Messaging::Dispatcher* mDispatcher;
    FinisherConfig mFinishers;
    FinisherConfig mCharacters;
    GemBoard* mBoard = nullptr;
    std::function<bool(const std::string&)> mDownloaded;
    std::function<bool(const std::string&)> mPreprestigeArt;
    ContentAnimations mContentAnimations;
    Seam<void()> mUnloadContent{"FinisherTracker::unloadContent"};
    std::function<bool(const std::string&)> mDecide;
    std::function<void(FinisherUIInterface&)> mPresenter;
    std::function<int64_t()> mNow;
    std::function<bool()> mThrottle;
    std::function<std::shared_ptr<const FinisherAnimArt>(const FinisherDescriptor&)> mArtSource;
    FinisherAnimStage mStage;
    int32_t mWidgetTicks = 0;
    // One list per channel, the finishers' first. The interface of an entry goes after its run
    // (declared first, destroyed last).
    std::vector<Entry> mEntries[2];
    // Who hears of the end of the gem character's act (its start names it).
    std::function<void()> mCharacterFinished;
    // Runs of earlier rounds stay alive until the rules engine has let go of them (its next round).
    // A run's steps still talk to its interface while they go, so the interfaces go after them.
    std::vector<std::unique_ptr<FinisherUIInterface>> mRetiredUIs;
    std::vector<std::unique_ptr<FinisherEvent>> mRetiredRuns;
    KruspCore::ICharacterManager* mCharacterManager = nullptr;
    bool mReplay = false;
    bool mMarkedDone = false;
    int32_t mRunsStarted = 0;
};

}  // namespace Tavo
