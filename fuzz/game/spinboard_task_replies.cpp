// fuzz-deps: krusp_spinboard krusp_net tavo_reflection
// The spin board's replies of any bytes, each through its request task's reply code (straight,
// or from the network layer as an HTTP reply when the first byte's top bit is set)
// into the spin-board feature the program runs: the catalogue reply, a claim's reply and the
// tutorial board's start, in an order and with a claim type the first input byte picks. Aborts
// when a task ends other than done or failed, a board's progress does not add up to its 25
// cells, the claim is in no state, or the board's upgrade progress leaves 0 to 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/SpinBoardFuzzChecks.h"
#include "game/net/URLManager.h"
#include "game/net/requests/SpinBoardTasks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool dispatcher = QZ::Messaging::CreateDispatcher();
    (void)dispatcher;
    FuzzReplyInput input;
    if (!input.Read(data, size))
        return 0;
    const std::uint8_t control = input.control;
    Tavo::StructuredData& reply = input.reply;

    const auto& urls = input.urls;
    Tavo::SpinBoardFeatureServices services;
    services.urls = urls;
    services.spinBoard.balance.clock = [] { return 1700000000.0; };
    services.spinBoard.isThrottleEnabled = [control](const std::string&) { return (control & 4) != 0; };
    services.spinBoard.applyWallet = [](const Tavo::StructuredData::Node&) {};
    // The feature's own requests are not sent: the replies come from the input.
    services.addTaskSequence = [](const std::string&, std::unique_ptr<Tavo::IDataTask>&) { return true; };
    services.sharedClaimReplyParts = [](const Tavo::StructuredData&) {};
    Tavo::SpinBoardFeature feature(std::move(services));
    feature.LoadClientConfig(reply);

    Tavo::SpinClaimArgs claim;
    claim.boardId = "board-1";
    claim.cellIndex = static_cast<int32_t>(control >> 4) - 2;
    claim.claimType = (control >> 2) % 3;
    Tavo::VXGetSpinBoardsTask boards(input.Manager(), urls, feature);
    Tavo::VXClaimSpinBoardRewardTask claimTask(input.Manager(), urls, feature, claim);
    Tavo::VXStartSpinBoardFTUETask tutorial(input.Manager(), urls, feature, "tutorial");
    if (control & 1) {
        input.Deliver(tutorial);
        input.Deliver(boards);
    } else {
        input.Deliver(boards);
        input.Deliver(tutorial);
    }
    if (control & 2)
        input.Deliver(claimTask);
    if (!TaskEnded(boards) || !TaskEnded(tutorial) || ((control & 2) && !TaskEnded(claimTask)))
        __builtin_trap();

    Tavo::SpinBoardController& controller = feature.GetController();
    const int32_t state = controller.GetRewardClaimHandler().GetClaim().state;
    if (state < Tavo::kClaimIdle || state > Tavo::kClaimFailed)
        __builtin_trap();
    CheckSpinBoardProgress(controller.GetSpinBalance().FindBoard(Tavo::kSpinBoardRegular));
    CheckSpinBoardProgress(controller.GetSpinBalance().FindBoard(Tavo::kSpinBoardPremium));
    controller.GetUpgradeProgress().Recompute();
    const float progress = controller.GetUpgradeProgress().GetProgress();
    if (!(progress >= 0.0f && progress <= 1.0f))
        __builtin_trap();
    controller.RefreshActiveBoard();
    return 0;
}
