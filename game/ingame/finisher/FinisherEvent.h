#pragma once

// One finisher run: an event of the round's rules engine that walks its states once per logic tick
// (intro, confirmation, wait, show, play, end). The states never touch widgets or sounds; all they
// show goes through IFinisherEventUI. A run holds the end of the round while it runs, and its
// blocking event holds the board (no refill, no player) while the player decides and while the
// extra time is announced.
//
// The actor's play ends when the actor reports itself finished (or was asked to stop) and every
// dudu is at rest: the rules engine's FinisherActor and Board name these IsFinished/IsStopRequested
// and AreAllDuduIdle, and those names are used here.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/IKruspLogicDelegate.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/events/IKruspEvent.h"

namespace KruspCore {
class FinisherActor;
class IFinisherConfig;
class IFinisherUI;
class KruspLogic;
}

namespace Tavo {

class IFinisherIntroHandler {
public:
    virtual ~IFinisherIntroHandler() = default;
    virtual void OnIntroFinished() = 0;
};

class IFinisherPopupHandler {
public:
    virtual ~IFinisherPopupHandler() = default;
    virtual void OnPopupAccepted() = 0;
    virtual void OnPopupDeclined() = 0;
    virtual void OnPopupClosed() = 0;
};

class IFinisherEntryIntroHandler {
public:
    virtual ~IFinisherEntryIntroHandler() = default;
    virtual void OnEntryIntroFinished() = 0;
};

// What the states show, and the handlers through which the screen answers.
class IFinisherEventUI {
public:
    virtual ~IFinisherEventUI() = default;
    virtual void ShowIntro() {}
    virtual void UpdateIntro(float step) { (void)step; }
    virtual void HideIntro() {}
    virtual void AddIntroHandler(IFinisherIntroHandler* handler) = 0;
    virtual void RemoveIntroHandler(IFinisherIntroHandler* handler) = 0;
    virtual void ShowPopup() {}
    virtual void UpdatePopup(float step) { (void)step; }
    virtual void HidePopup(bool accepted) { (void)accepted; }
    virtual void ReleasePopup() {}
    virtual void AddPopupHandler(IFinisherPopupHandler* handler) = 0;
    virtual void RemovePopupHandler(IFinisherPopupHandler* handler) = 0;
    virtual void ShowExtraTime(int32_t minutes, int32_t seconds) {
        (void)minutes;
        (void)seconds;
    }
    virtual void ShowGoText() {}
    virtual void BeginWait() {}
    virtual void EndWait() {}
    virtual bool IsCharacterActive() const { return false; }
    virtual void ShowEntryIntro() {}
    virtual void UpdateEntryIntro(float step) { (void)step; }
    virtual void HideEntryIntro() {}
    virtual void AddEntryIntroHandler(IFinisherEntryIntroHandler* handler) = 0;
    virtual void RemoveEntryIntroHandler(IFinisherEntryIntroHandler* handler) = 0;
    virtual void AddIndicator() {}
    virtual void RemoveIndicator() {}
    virtual void NotifyFinished() {}
    // The rules engine's view of the same screen side, for the actor of the play state.
    virtual KruspCore::IFinisherUI* GetActorUI() = 0;
};

// Answered by the blocking event while it holds the board.
class FinisherBlockingEvent : public KruspCore::IKruspEvent, public KruspCore::IKruspLogicDelegate {
public:
    void Finish() { mFinished = true; }
    void Reset() override {}
    void Start() override {}
    void Update(float step) override { (void)step; }
    bool IsFinished() const override { return mFinished; }
    bool IsBusy() override { return !mFinished; }

private:
    bool mFinished = false;
};

class IFinisherState {
public:
    virtual ~IFinisherState() = default;
    virtual void Enter() = 0;
    virtual bool IsComplete() = 0;
    virtual void Exit() = 0;
    virtual void Update(float step) = 0;
    virtual bool ShouldSkipToEnd() = 0;
    virtual std::string GetName() const = 0;
};

// A run's own hold on blazing speed: its offer stands blazing speed still until the offer is
// declined, or, taken, until the extra time's announcement has gone. Several runs hold it at once
// (each offer of the round), so a run gives back only the hold it took, once.
class FinisherBlazingHold {
public:
    explicit FinisherBlazingHold(KruspCore::KruspLogic* logic) : mLogic(logic) {}
    void Take();
    void Release();
    bool IsHeld() const { return mHeld; }

private:
    KruspCore::KruspLogic* mLogic;
    bool mHeld = false;
};

class FinisherEvent : public KruspCore::IKruspEvent, public KruspCore::IKruspLogicDelegate {
public:
    // choiceName is what the replay records for the player's answer (the finisher's asset name);
    // extraTime (1/100 s) is what an accepted finisher adds to the clock.
    // Indexes of the states; startIndex drops those before it (4 runs a gem character's Play and
    // End only; above 5 the run has no state and finishes as soon as it starts).
    enum StateIndex : int32_t { kIntro = 0, kConfirmation, kWait, kShow, kPlay, kEnd };

    FinisherEvent(IFinisherEventUI* ui, KruspCore::KruspLogic* engine, KruspCore::IFinisherConfig* descriptor,
                  const std::string& choiceName, int32_t extraTime, int32_t withIntro, int32_t startIndex);
    ~FinisherEvent() override;
    FinisherEvent(const FinisherEvent&) = delete;
    FinisherEvent& operator=(const FinisherEvent&) = delete;

    // The engine starts the run (from the first state) when it takes it from its start queue.
    void Reset() override {}
    void Start() override { Restart(); }
    void Restart();
    void Stop();
    void Update(float step) override;
    bool IsFinished() const override { return mFinished; }
    bool IsRunning() const { return !mFinished; }
    // A running finisher holds the end of the round.
    bool IsBusy() override { return IsRunning(); }

    IFinisherState* GetCurrentState() const;
    std::vector<std::string> GetStateNames() const;
    FinisherBlockingEvent& GetBlockingEvent() { return *mBlocking; }

private:
    void Begin();
    void ExitCurrentState();
    void EnterCurrentState();

    KruspCore::KruspLogic* mLogic;
    // Before the states, which hold it.
    FinisherBlazingHold mBlazingHold;
    std::vector<std::unique_ptr<IFinisherState>> mStates;
    size_t mIndex = 0;
    std::unique_ptr<FinisherBlockingEvent> mBlocking;
    IFinisherEventUI* mUI;
    bool mFinished = false;
    bool mRegistered = false;
};

}  // namespace Tavo
