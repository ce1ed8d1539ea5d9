#include "game/ingame/finisher/FinisherUIInterface.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/finisher/IFinisherAnimHandler.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherTracker.h"

namespace Tavo {

void FinisherUIInterface::Send(int32_t message) {
    if (mDispatcher != nullptr) mDispatcher->Send(message);
}

void FinisherUIInterface::ShowPopup() {
    mLog.emplace_back("ShowPopup");
    Send(kMsgPopupShown);
    mPopupUp = true;
    mPopupTicks = 0;
    if (mPresenter) mPresenter(*this);
}

void FinisherUIInterface::AnswerPopup(bool accepted) {
    if (!mPopupUp || mPopup == nullptr) return;
    mPopupUp = false;
    IFinisherPopupHandler* handler = mPopup;
    FinisherSessionRecord::Get().taken = accepted;
    if (accepted) {
        if (mAccepted) mAccepted();
        handler->OnPopupAccepted();
    } else {
        handler->OnPopupDeclined();
    }
    handler->OnPopupClosed();
}

void FinisherUIInterface::UpdatePopup(float step) {
    (void)step;
    if (!mPopupUp) return;
    // An offer left unanswered for its lifetime closes as declined.
    const int32_t lifetime = mDescriptor != nullptr ? mDescriptor->popupLifetime : 0;
    if (lifetime > 0 && ++mPopupTicks >= lifetime) AnswerPopup(false);
}

void FinisherUIInterface::HidePopup(bool accepted) {
    mLog.emplace_back(accepted ? "HidePopup:accepted" : "HidePopup:declined");
    mPopupUp = false;
    Send(kMsgPopupHidden);
}

void FinisherUIInterface::ShowExtraTime(int32_t minutes, int32_t seconds) {
    mLog.push_back("ExtraTime:" + std::to_string(minutes) + ":" + std::to_string(seconds));
    if (mBoard != nullptr) mBoard->ShowExtraTime(minutes, seconds);
}

void FinisherUIInterface::ShowGoText() {
    mLog.emplace_back("Go");
    if (mBoard != nullptr) mBoard->ShowGoText();
}

void FinisherUIInterface::ShowEntryIntro() {
    mLog.emplace_back("ShowEntryIntro");
    mEntryTicks = 0;
}

void FinisherUIInterface::UpdateEntryIntro(float step) {
    (void)step;
    if (++mEntryTicks >= kEntryIntroTicks && mEntry != nullptr) mEntry->OnEntryIntroFinished();
}

void FinisherUIInterface::OnFinisherBegin() {
    mLog.emplace_back("ActBegin");
    mActTicks = 0;
    mActSteps = 0;
}

void FinisherUIInterface::Tick() {
    if (mActTicks < 0 || mAnim == nullptr) return;
    if (++mActTicks < kActTicks) return;
    mActTicks = 0;
    const int32_t steps = mDescriptor != nullptr ? mDescriptor->GetStateCount() : 0;
    if (mActSteps < steps) {
        ++mActSteps;
        mAnim->SetAnimState(KruspCore::IFinisherAnimHandler::kAnimNextStep);
    } else {
        mActTicks = -1;
        mAnim->SetAnimState(KruspCore::IFinisherAnimHandler::kAnimStop);
    }
}

}  // namespace Tavo
