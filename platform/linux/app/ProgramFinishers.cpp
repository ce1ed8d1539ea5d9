/*
 * Connects one shared finisher tracker to the rules engine and answers its offers without showing
 * the player a popup. The constructor gives the tracker its callbacks, LoadFinisherConfig fills
 * its two channels, and OnBoardCreated tells it where to draw. An offer raises a flag in the popup
 * callback, and the next Update reads that flag and answers.
 */
#include "platform/linux/app/ProgramFinishers.h"

#include <memory>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/core/api/KruspLogic.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/finisher/FinisherDecision.h"
#include "game/ingame/finisher/FinisherDefaultArt.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/ingame/finisher/FinisherUIInterface.h"

namespace Tavo {

namespace {

// Built on the first call. The constructor below makes that call, so the tracker finishes
// construction first and is destroyed after the ProgramFinishers object.
FinisherTracker& ProgramFinisherTracker() {
    static FinisherTracker tracker(KruspCore::KruspLogic::GetInstance(), QZ::Messaging::GetDispatcher());
    return tracker;
}

}  // namespace

ProgramFinishers& ProgramFinishers::Get() {
    static ProgramFinishers finishers;
    return finishers;
}

ProgramFinishers::ProgramFinishers() {
    FinisherTracker& tracker = ProgramFinisherTracker();
    // The program's own shapes stand for every finisher's art.
    tracker.SetContentCheck([](const std::string&) { return true; });
    // The server's "finisher" switch decides whether the configuration is fetched at all.
    tracker.SetThrottle([] { return true; });
    // Decisions read the round through the process-wide engine.
    Finisher::DecisionHelper::GetInstance().SetEngine(&KruspCore::KruspLogic::GetInstance());
    tracker.SetDecisionEvaluator([](const std::string& decision) { return Finisher::DecisionManager::Evaluate(decision); });
    // The callback just notes the offer, so the popup is not answered from inside the tracker's
    // own call.
    tracker.SetPopupPresenter([this](FinisherUIInterface&) { mOfferPending = true; });
}

// Reaching this needs the instance from Get, so the constructor's callbacks are already in place.
FinisherTracker& ProgramFinishers::GetTracker() { return ProgramFinisherTracker(); }

CharacterManager& ProgramFinishers::GetCharacters() {
    static CharacterManager characters(&ProgramFinisherTracker());
    return characters;
}

void ProgramFinishers::LoadFinisherConfig(const StructuredData& document, int kind) {
    FinisherTracker& tracker = GetTracker();
    if (tracker.GetRun() != nullptr && tracker.GetRun()->IsRunning()) {
        ConnectionLog::LogInfo(__LINE__, "Round", "finisher configuration kept: a finisher is running");
        return;
    }
    // Any kind other than kGemCharacters goes to the finisher channel.
    const int32_t channel = kind == kGemCharacters ? FinisherConfig::kCharacterChannel : FinisherConfig::kFinisherChannel;
    tracker.GetConfig(channel).Parse(document, channel);
    ConnectionLog::LogInfo(__LINE__, "Round",
                           "finisher configuration " + std::to_string(channel) + ": " +
                               std::to_string(tracker.GetConfig(channel).GetDescriptors().size()) + " finishers");
}

// The stage takes the board's position and cell size as they are now, so the board must be laid
// out before this call.
void ProgramFinishers::OnBoardCreated(GameBoard& board) {
    FinisherAnimStage stage;
    stage.boardX = static_cast<float>(board.mX);
    stage.boardY = static_cast<float>(board.mY);
    stage.boardWidth = static_cast<float>(board.mWidth);
    stage.cellWidth = board.GetCellWidth();
    stage.cellHeight = board.GetCellHeight();
    GetTracker().SetArtSource(
        [](const FinisherDescriptor& descriptor) { return MakeFinisherDefaultArt(descriptor.GetStateCount()); }, stage);
}

void ProgramFinishers::Update() {
    if (!mOfferPending) return;
    // Lowered before the checks: an offer whose popup has already gone is dropped, not retried.
    mOfferPending = false;
    FinisherUIInterface* ui = GetTracker().GetUI();
    if (ui == nullptr || !ui->IsPopupUp()) return;
    const FinisherDescriptor* descriptor = ui->GetDescriptor();
    // A currency cost of 0 is taken. A currency cost of 5, a cost of another type or a missing
    // descriptor is passed on.
    const bool free = descriptor != nullptr && descriptor->cost.IsCurrency() && descriptor->cost.value == 0;
    ConnectionLog::LogInfo(__LINE__, "Round",
                           std::string("finisher offered: ") + (descriptor != nullptr ? descriptor->id : "?") +
                               (free ? ", taken" : ", passed on"));
    ui->AnswerPopup(free);
}

}  // namespace Tavo
