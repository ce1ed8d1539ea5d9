/*
 * Runs a finisher as a sequence of state objects, chosen once in the constructor and then driven
 * by Update, one current state at a time. A tick updates the current state, asks whether to jump
 * to the last one, then whether it is complete; Exit of the old state and Enter of the next follow
 * within the same tick. The clock and the UI call back into the states, setting flags that
 * IsComplete reads on a later check. The confirmation and wait states share the run's blocking
 * event and blazing hold by plain pointer; the run owns both.
 */
#include "game/ingame/finisher/FinisherEvent.h"

#include <cmath>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/finisher/FinisherActor.h"
#include "game/core/finisher/FinisherStateController.h"
#include "game/core/finisher/FinisherIndicatorLogic.h"
#include "game/core/finisher/IFinisherConfig.h"

namespace Tavo {

namespace {

// Intro, play and end wait for this on top of their own conditions, so no state follows them while
// dudu still move.
bool BoardAtRest(KruspCore::KruspLogic* logic) { return logic->GetBoard()->AreAllDuduIdle(); }

// A state that is deleted while it still listens to the clock (its run was stopped) stops
// listening first.
void StopListening(KruspCore::KruspLogic* logic, KruspCore::ITimerLogicTimeChangeHandler* change,
                   KruspCore::ITimerLogicTimePhaseEndHandler* phase) {
    // Runs after Exit, and also for states that were never entered, so both removals must accept a
    // handler that is not registered.
    logic->GetTimerLogic()->RemoveTimeChangeHandler(change);
    logic->GetTimerLogic()->RemovePhaseEndHandler(phase);
}

// Two things end separately here: the intro's display, hidden at its own finish or at the clock's
// zero, whichever comes first, and the state, which only the clock can end. An intro that finishes
// early leaves the state running.
class FinisherIntroState : public IFinisherState,
                           public KruspCore::ITimerLogicTimeChangeHandler,
                           public KruspCore::ITimerLogicTimePhaseEndHandler,
                           public IFinisherIntroHandler {
public:
    FinisherIntroState(IFinisherEventUI* ui, KruspCore::KruspLogic* logic) : mLogic(logic), mUI(ui) {}
    ~FinisherIntroState() override { StopListening(mLogic, this, this); }
    void Enter() override {
        mLogic->GetTimerLogic()->AddTimeChangeHandler(this);
        mLogic->GetTimerLogic()->AddPhaseEndHandler(this);
        mUI->ShowIntro();
        mUI->AddIntroHandler(this);
    }
    void OnTimeChange(int remaining) override {
        if (remaining == 0) EndIntro();
    }
    void OnTimePhaseEnd() override {
        mTimerTicked = true;
        // The phase end reads the clock itself, so the intro also ends when the clock stands at
        // zero without this handler having been told of a change.
        if (mLogic->GetTimerLogic()->GetRemaining() == 0) EndIntro();
    }
    void OnIntroFinished() override {
        if (mHidden) return;
        mHidden = true;
        mUI->HideIntro();
    }
    // The flags stay set once raised, so after the zero and one phase end only the board can still
    // delay completion.
    bool IsComplete() override { return mEnded && mTimerTicked && BoardAtRest(mLogic); }
    void Exit() override {
        mLogic->GetTimerLogic()->RemoveTimeChangeHandler(this);
        mLogic->GetTimerLogic()->RemovePhaseEndHandler(this);
        mUI->RemoveIntroHandler(this);
    }
    void Update(float step) override { mUI->UpdateIntro(step); }
    bool ShouldSkipToEnd() override { return false; }
    std::string GetName() const override { return "FinisherIntroState"; }

private:
    void EndIntro() {
        // Goes through the mHidden guard, so the UI is told to hide once although both clock
        // callbacks can arrive here with a zero.
        OnIntroFinished();
        mEnded = true;
    }
    KruspCore::KruspLogic* mLogic;
    bool mEnded = false;
    bool mTimerTicked = false;
    IFinisherEventUI* mUI;
    bool mHidden = false;
};

// Waits for the answer and then for the popup to close. Accepted and closed completes the state
// and leads on to the wait; declined and closed jumps to the last state instead.
class FinisherConfirmationState : public IFinisherState, public IFinisherPopupHandler {
public:
    FinisherConfirmationState(IFinisherEventUI* ui, KruspCore::KruspLogic* logic, FinisherBlockingEvent* blocking,
                              FinisherBlazingHold* blazing, std::string choiceName)
        : mLogic(logic), mBlocking(blocking), mBlazing(blazing), mUI(ui), mChoiceName(std::move(choiceName))
    {
    }
    void Enter() override {
        // On acceptance this hold outlives the state: FinisherWaitState releases it when its go
        // text is over.
        mBlazing->Take();
        mUI->ShowPopup();
        mUI->AddPopupHandler(this);
        mLogic->AddBlockingEvent(mBlocking);
    }
    void OnPopupAccepted() override {
        // The player's answer goes into the replay; a replay answers the paused entry the same way.
        mLogic->RecordRozazi(mChoiceName, true);
        mAccepted = true;
        KruspCore::FinisherIndicatorLogic* indicator = mLogic->GetFinisherIndicatorLogic();
        // Three times the round's rule-set base (the one the blazing steed opens with): the
        // indicator follows the rule set the round plays by.
        indicator->SetDuration(3.0f * static_cast<float>(mLogic->GetConfig()->rodudezIziruValue1));
        // Started only after its duration is set; a configured value of 10 makes that 30.
        indicator->Start();
    }
    void OnPopupDeclined() override {
        mLogic->RecordRozazi(mChoiceName, false);
        mBlazing->Release();
        mDeclined = true;
    }
    void OnPopupClosed() override {
        // A decline has already released the hold, and a second Release does nothing. After an
        // acceptance it is kept for the wait state.
        if (!mAccepted)
            mBlazing->Release();
        mClosed = true;
    }
    bool IsComplete() override { return mAccepted && mClosed; }
    // Asking has a side effect: a yes also finishes the blocking event, because the wait state
    // that would otherwise do so is skipped.
    bool ShouldSkipToEnd() override {
        if (!(mDeclined && mClosed)) return false;
        mBlocking->Finish();
        return true;
    }
    void Update(float step) override { mUI->UpdatePopup(step); }
    // Stop can lead here before any answer; the popup is then hidden as not accepted, and
    // ReleasePopup stays reserved for a decline.
    void Exit() override {
        mUI->RemovePopupHandler(this);
        mUI->HidePopup(mAccepted);
        if (mDeclined) mUI->ReleasePopup();
    }
    std::string GetName() const override { return "FinisherConfirmationState"; }

private:
    KruspCore::KruspLogic* mLogic;
    bool mAccepted = false;
    bool mDeclined = false;
    FinisherBlockingEvent* mBlocking;
    FinisherBlazingHold* mBlazing;
    bool mClosed = false;
    IFinisherEventUI* mUI;
    std::string mChoiceName;
};

// Counts two announcements in ticks while the extra time already runs, then waits for that time to
// run out. The 1st Update shows and adds the time, the 250th shows the go text, and the 399th lets
// the board and blazing speed go: the last announcement tick is also the first go tick, so the sum
// is one short of 400.
class FinisherWaitState : public IFinisherState,
                          public KruspCore::ITimerLogicTimeChangeHandler,
                          public KruspCore::ITimerLogicTimePhaseEndHandler {
public:
    static constexpr int32_t kAnnounceTicks = 250;
    static constexpr int32_t kGoTicks = 150;

    FinisherWaitState(IFinisherEventUI* ui, KruspCore::KruspLogic* logic, FinisherBlockingEvent* blocking,
                      FinisherBlazingHold* blazing, int32_t extraTime)
        : mExtraTime(extraTime), mLogic(logic), mBlocking(blocking), mBlazing(blazing), mUI(ui)
    {
    }
    ~FinisherWaitState() override { StopListening(mLogic, this, this); }
    // Only arms the countdown. The clock is not listened to before the first Update, so a zero
    // from before the extra time cannot count as its end.
    void Enter() override { mAnnounce = kAnnounceTicks; }
    void Update(float step) override {
        (void)step;
        if (mAnnounce >= 1) {
            if (mAnnounce == kAnnounceTicks) {
                // Hundredths become whole seconds, rounded down: 9050 gives 90, shown as 1 minute
                // 30.
                const auto seconds = static_cast<int32_t>(std::floor(static_cast<double>(mExtraTime) * 0.01));
                mUI->ShowExtraTime(seconds / 60, seconds % 60);
                StartExtraTime();
            }
            if (--mAnnounce <= 0) mGo = kGoTicks;
        }
        if (mGo >= 1) {
            if (mGo == kGoTicks) mUI->ShowGoText();
            if (--mGo == 0) {
                mBlocking->Finish();
                mBlazing->Release();
            }
        }
    }
    void OnTimeChange(int remaining) override {
        if (remaining == 0) mTimeReachedZero = true;
    }
    void OnTimePhaseEnd() override { mTimerTicked = true; }
    bool IsComplete() override { return mTimeReachedZero && mTimerTicked && !mUI->IsCharacterActive(); }
    bool ShouldSkipToEnd() override { return false; }
    void Exit() override {
        // Repeated here because the state can be left before the go text has run its ticks;
        // finishing twice changes nothing.
        mBlocking->Finish();
        mUI->EndWait();
        mLogic->GetTimerLogic()->RemoveTimeChangeHandler(this);
        mLogic->GetTimerLogic()->RemovePhaseEndHandler(this);
    }
    std::string GetName() const override { return "FinisherWaitState"; }

private:
    void StartExtraTime() {
        // Listening starts before the time is added, so what the clock reports from the addition
        // onwards reaches this state.
        mLogic->GetTimerLogic()->AddTimeChangeHandler(this);
        mLogic->GetTimerLogic()->AddPhaseEndHandler(this);
        // Added straight to the clock, which has run out by now (the engine's recorded time bonus
        // only tops up a running clock). A replay runs the same finisher from the recorded answer
        // and adds the same time at the same tick.
        mLogic->AddGameTime(mExtraTime);
        mUI->BeginWait();
    }
    int32_t mExtraTime;
    KruspCore::KruspLogic* mLogic;
    FinisherBlockingEvent* mBlocking;
    FinisherBlazingHold* mBlazing;
    int32_t mAnnounce = 0;
    int32_t mGo = 0;
    bool mTimeReachedZero = false;
    bool mTimerTicked = false;
    IFinisherEventUI* mUI;
};

// Has no clock or board condition: it lasts until the UI reports the entry intro over, and a
// repeated report is ignored.
class FinisherShowState : public IFinisherState, public IFinisherEntryIntroHandler {
public:
    explicit FinisherShowState(IFinisherEventUI* ui) : mUI(ui) {}
    void Enter() override {
        mUI->ShowEntryIntro();
        mUI->AddEntryIntroHandler(this);
    }
    void OnEntryIntroFinished() override {
        if (mDone) return;
        mDone = true;
        mUI->HideEntryIntro();
    }
    bool IsComplete() override { return mDone; }
    bool ShouldSkipToEnd() override { return false; }
    void Update(float step) override { mUI->UpdateEntryIntro(step); }
    void Exit() override { mUI->RemoveEntryIntroHandler(this); }
    std::string GetName() const override { return "FinisherShowState"; }

private:
    IFinisherEventUI* mUI;
    bool mDone = false;
};

class FinisherPlayState : public IFinisherState {
public:
    // Members are built in declared order, so mSteps exists when the actor takes its address,
    // while mLogic is not yet set; hence the actor gets the argument.
    FinisherPlayState(IFinisherEventUI* ui, KruspCore::KruspLogic* logic, KruspCore::IFinisherConfig* descriptor)
        : mActor(std::make_unique<KruspCore::FinisherActor>(ui->GetActorUI(), logic, descriptor, &mSteps)),
          mLogic(logic) {}
    ~FinisherPlayState() override { mActor->PrepareForDeletion(); }
    void Enter() override { mActor->Begin(); }
    void Update(float step) override { mActor->Update(step); }
    // The act is over once the actor has stopped: after its closing has played, or when the
    // host stopped it early (no step to play).
    bool IsComplete() override { return mActor->IsStopRequested() && BoardAtRest(mLogic); }
    bool ShouldSkipToEnd() override { return false; }
    void Exit() override {
        // The confirmation state starts the indicator on acceptance. A run that begins at the play
        // state stops it here without having started it.
        mLogic->GetFinisherIndicatorLogic()->Stop();
        mActor->End();
    }
    std::string GetName() const override { return "FinisherPlayState"; }

private:
    // Each step of the act is an animation step controller: its props change the board through
    // the rules core. Declared before the actor, which holds it.
    KruspCore::FinisherStateControllerFactory mSteps;
    std::unique_ptr<KruspCore::FinisherActor> mActor;
    KruspCore::KruspLogic* mLogic;
};

// The last state of accepted and declined runs alike. It keeps the run busy until one more phase
// end has passed and the board is still, so the round's end is not let go before that.
class FinisherEndState : public IFinisherState, public KruspCore::ITimerLogicTimePhaseEndHandler {
public:
    explicit FinisherEndState(KruspCore::KruspLogic* logic) : mLogic(logic) {}
    ~FinisherEndState() override { mLogic->GetTimerLogic()->RemovePhaseEndHandler(this); }
    void Enter() override { mLogic->GetTimerLogic()->AddPhaseEndHandler(this); }
    void OnTimePhaseEnd() override { mTimerTicked = true; }
    bool IsComplete() override { return mTimerTicked && BoardAtRest(mLogic); }
    bool ShouldSkipToEnd() override { return false; }
    void Update(float step) override { (void)step; }
    void Exit() override { mLogic->GetTimerLogic()->RemovePhaseEndHandler(this); }
    std::string GetName() const override { return "FinisherEndState"; }

private:
    bool mTimerTicked = false;
    KruspCore::KruspLogic* mLogic;
};

}  // namespace

// mHeld pairs each Suspend with one Resume however often Take and Release are called, which lets
// the states and Stop release without checking first.
void FinisherBlazingHold::Take()
{
    if (mHeld)
        return;
    mHeld = true;
    mLogic->GetBlazingSpeedLogic()->Suspend();
}

void FinisherBlazingHold::Release()
{
    if (!mHeld)
        return;
    mHeld = false;
    mLogic->GetBlazingSpeedLogic()->Resume();
}

// Each step compares with startIndex, so the list is the tail of the full order: 4 gives play and
// end, while 0 with withIntro 0 gives all but the intro. mIndex counts within this list and is not
// a StateIndex: with startIndex 4, index 0 is the play state.
FinisherEvent::FinisherEvent(IFinisherEventUI* ui, KruspCore::KruspLogic* engine,
                             KruspCore::IFinisherConfig* descriptor, const std::string& choiceName, int32_t extraTime,
                             int32_t withIntro, int32_t startIndex)
    : mLogic(engine), mBlazingHold(engine), mBlocking(std::make_unique<FinisherBlockingEvent>()), mUI(ui)
{
    if (withIntro >= 1 && startIndex <= kIntro) mStates.push_back(std::make_unique<FinisherIntroState>(ui, engine));
    if (startIndex <= kConfirmation)
        mStates.push_back(
            std::make_unique<FinisherConfirmationState>(ui, engine, mBlocking.get(), &mBlazingHold, choiceName));
    if (startIndex <= kWait)
        mStates.push_back(std::make_unique<FinisherWaitState>(ui, engine, mBlocking.get(), &mBlazingHold, extraTime));
    if (startIndex <= kShow) mStates.push_back(std::make_unique<FinisherShowState>(ui));
    if (startIndex <= kPlay) mStates.push_back(std::make_unique<FinisherPlayState>(ui, engine, descriptor));
    if (startIndex <= kEnd) mStates.push_back(std::make_unique<FinisherEndState>(engine));
    // From here on the run answers the engine as a delegate and reports itself busy, even before
    // Start, until mFinished is set.
    mLogic->AddDelegate(this);
    mRegistered = true;
}

FinisherEvent::~FinisherEvent() {
    // Stop has already unregistered a stopped run; one that ended by itself is still registered at
    // this point.
    if (mRegistered) mLogic->RemoveDelegate(this);
}

IFinisherState* FinisherEvent::GetCurrentState() const {
    return mIndex < mStates.size() ? mStates[mIndex].get() : nullptr;
}

std::vector<std::string> FinisherEvent::GetStateNames() const {
    std::vector<std::string> names;
    for (const auto& s : mStates) names.push_back(s->GetName());
    return names;
}

void FinisherEvent::ExitCurrentState() {
    if (IFinisherState* s = GetCurrentState()) s->Exit();
}

// Entering past the last state is what ends a run, and an empty list ends it at once. Stop ends a
// run without this notice to the UI.
void FinisherEvent::EnterCurrentState() {
    if (IFinisherState* s = GetCurrentState()) {
        s->Enter();
        return;
    }
    mFinished = true;
    mUI->NotifyFinished();
}

void FinisherEvent::Begin() {
    mUI->AddIndicator();
    EnterCurrentState();
}

void FinisherEvent::Restart() {
    mIndex = 0;
    Begin();
}

void FinisherEvent::Stop() {
    ExitCurrentState();
    // A stopped run holds nothing back any more.
    mBlazingHold.Release();
    if (mRegistered) {
        mLogic->RemoveDelegate(this);
        mRegistered = false;
    }
    mUI->RemoveIndicator();
    mFinished = true;
}

void FinisherEvent::Update(float step) {
    IFinisherState* state = GetCurrentState();
    if (state == nullptr) {
        mFinished = true;
        return;
    }
    state->Update(step);
    if (state->ShouldSkipToEnd()) {
        ExitCurrentState();
        // This is the end state: a startIndex that admits the confirmation admits the end as well,
        // and the list cannot be empty while a current state exists.
        mIndex = mStates.size() - 1;
        EnterCurrentState();
    }
    // After a skip, state still points at the state just left. A declined confirmation does not
    // count as complete, so the end state entered a moment ago is not stepped over in the same
    // tick.
    if (state->IsComplete()) {
        ExitCurrentState();
        ++mIndex;
        EnterCurrentState();
    }
}

}  // namespace Tavo
