#pragma once

// The screen side of a finisher run. It answers the states and the rules engine's actor, paces the
// character's animations in logic ticks (headless, the shows last fixed numbers of ticks), keeps
// the offer popup's own countdown and tells the board what to announce. Whoever presents the offer
// (the popup, a test script, the debug monkey) answers through AnswerPopup.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/finisher/IFinisherUI.h"
#include "game/ingame/finisher/FinisherEvent.h"

namespace QZ::Messaging {
class Dispatcher;
}

namespace Tavo {

class FinisherDescriptor;
class GameBoard;

class FinisherUIInterface : public IFinisherEventUI, public KruspCore::IFinisherUI {
public:
    static constexpr int32_t kMsgPopupShown = 103;
    static constexpr int32_t kMsgPopupHidden = 104;
    // How long the character's entry show and each of its act's steps last, in logic ticks.
    static constexpr int32_t kEntryIntroTicks = 90;
    static constexpr int32_t kActTicks = 120;

    FinisherUIInterface(const FinisherDescriptor* descriptor, QZ::Messaging::Dispatcher* dispatcher, GameBoard* board)
        : mDescriptor(descriptor), mDispatcher(dispatcher), mBoard(board) {}

    // Told when the offer is shown; the presenter answers with AnswerPopup, now or later.
    void SetPopupPresenter(std::function<void(FinisherUIInterface&)> presenter) { mPresenter = std::move(presenter); }
    // The player's answer; nothing when no offer is up (the popup has gone).
    void AnswerPopup(bool accepted);
    // Told when the player takes the offered finisher.
    void SetAcceptedCallback(std::function<void()> accepted) { mAccepted = std::move(accepted); }
    bool IsPopupUp() const { return mPopupUp; }
    const FinisherDescriptor* GetDescriptor() const { return mDescriptor; }
    const std::vector<std::string>& GetLog() const { return mLog; }

    // ---- The states' side ----------------------------------------------------------------------
    void ShowIntro() override { mLog.emplace_back("ShowIntro"); }
    void HideIntro() override { mLog.emplace_back("HideIntro"); }
    void AddIntroHandler(IFinisherIntroHandler* h) override { mIntro = h; }
    void RemoveIntroHandler(IFinisherIntroHandler* h) override {
        if (mIntro == h) mIntro = nullptr;
    }
    void ShowPopup() override;
    void UpdatePopup(float step) override;
    void HidePopup(bool accepted) override;
    void ReleasePopup() override { mLog.emplace_back("ReleasePopup"); }
    void AddPopupHandler(IFinisherPopupHandler* h) override { mPopup = h; }
    void RemovePopupHandler(IFinisherPopupHandler* h) override {
        if (mPopup == h) mPopup = nullptr;
    }
    void ShowExtraTime(int32_t minutes, int32_t seconds) override;
    void ShowGoText() override;
    void BeginWait() override { mLog.emplace_back("BeginWait"); }
    void EndWait() override { mLog.emplace_back("EndWait"); }
    void ShowEntryIntro() override;
    void UpdateEntryIntro(float step) override;
    void HideEntryIntro() override { mLog.emplace_back("HideEntryIntro"); }
    void AddEntryIntroHandler(IFinisherEntryIntroHandler* h) override { mEntry = h; }
    void RemoveEntryIntroHandler(IFinisherEntryIntroHandler* h) override {
        if (mEntry == h) mEntry = nullptr;
    }
    void NotifyFinished() override {
        mLog.emplace_back("Finished");
        if (mFinished) mFinished();
    }
    // Told when the run has gone through its last state.
    void SetFinishedCallback(std::function<void()> finished) { mFinished = std::move(finished); }
    KruspCore::IFinisherUI* GetActorUI() override { return this; }

    // ---- The actor's side ----------------------------------------------------------------------
    void OnStepStarted(int stepIndex) override { (void)stepIndex; }
    void OnFinisherBegin() override;
    void OnFinisherEnd() override { mLog.emplace_back("ActEnd"); }
    void AddAnimHandler(KruspCore::IFinisherAnimHandler* handler) override { mAnim = handler; }
    void RemoveAnimHandler(KruspCore::IFinisherAnimHandler* handler) override {
        if (mAnim == handler) mAnim = nullptr;
    }
    void ShowFrame(int startFrame, int endFrame, bool atEnd) override {
        (void)startFrame;
        (void)endFrame;
        (void)atEnd;
    }
    // The act moves on in logic ticks: a step per kActTicks, then the stop.
    void Tick() override;
    // Props are art; the headless interface throws none.
    KruspCore::FinisherProp* MakeProp(KruspCore::FinisherActor*, KruspCore::Gem*, bool, float) override { return nullptr; }
    void MoveProp(KruspCore::FinisherProp*, KruspCore::Gem*, float, float, float, float) override {}
    void RemoveProp(KruspCore::FinisherProp*) override {}

private:
    void Send(int32_t message);

    const FinisherDescriptor* mDescriptor;
    QZ::Messaging::Dispatcher* mDispatcher;
    GameBoard* mBoard;
    std::function<void(FinisherUIInterface&)> mPresenter;
    std::function<void()> mFinished;
    std::function<void()> mAccepted;
    IFinisherIntroHandler* mIntro = nullptr;
    IFinisherPopupHandler* mPopup = nullptr;
    IFinisherEntryIntroHandler* mEntry = nullptr;
    KruspCore::IFinisherAnimHandler* mAnim = nullptr;
    bool mPopupUp = false;
    // The popup's own countdown (one per popup: a later popup never inherits an earlier one's).
    int32_t mPopupTicks = 0;
    int32_t mEntryTicks = 0;
    int32_t mActTicks = -1;
    int32_t mActSteps = 0;
    std::vector<std::string> mLog;
};

}  // namespace Tavo
