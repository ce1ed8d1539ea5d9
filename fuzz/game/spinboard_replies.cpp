// fuzz-deps: krusp_spinboard
// Spin-board catalogue documents and claim replies of any bytes (JSON text), through the
// catalogue, the board records, the claim handler (accepted header or not), the spin balance
// with its board progress and ad-spin usage, and then the selection, highlight and frenzy
// progress that read what they left. The input's first byte picks the order and the header
// outcome; the rest is the document, read twice (as catalogue and as claim reply).
// No reader may fail, read outside the tree, or leave a progress record whose claimed and
// unclaimed cells do not add up to the 25 cells of the board.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "fuzz/support/SpinBoardFuzzChecks.h"

namespace {

void CheckProgress(const Tavo::SpinBoardProgress* record)
{
    if (record == nullptr) __builtin_trap();
    CheckSpinBoardProgress(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const bool dispatcher = QZ::Messaging::CreateDispatcher();
    (void)dispatcher;
    const std::uint8_t control = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    Tavo::StructuredData reply;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), reply, nullptr) || !reply.IsFinished() || reply.IsEmpty())
        return 0;

    Tavo::SpinBoardServices services;
    services.balance.clock = [] { return 1700000000.0; };
    services.isThrottleEnabled = [control](const std::string&) { return (control & 4) != 0; };
    services.applyWallet = [](const Tavo::StructuredData::Node&) {};
    Tavo::SpinBoardController controller(services);

    if ((control & 1) != 0) controller.GetCatalogue().Parse(&reply);
    controller.GetSpinBalance().LoadBalance(reply.GetObject("$.dailySpin"));
    controller.GetSpinBalance().LoadAdSpinCount(reply.GetObject("$.adCapData.dailySpin"));
    controller.GetCatalogue().Parse(&reply);
    controller.SelectActiveBoard();
    int32_t cell = static_cast<int32_t>(control >> 3) - 4;
    Tavo::SpinBoardMessages::Send(Tavo::SpinBoardMessages::kCellPicked, &cell);
    Tavo::SpinBoardMessages::Send(Tavo::SpinBoardMessages::kClaimCell);
    controller.GetRewardClaimHandler().OnClaimReply(&reply, (control & 2) != 0);
    const int32_t state = controller.GetRewardClaimHandler().GetClaim().state;
    if (state < Tavo::kClaimIdle || state > Tavo::kClaimFailed) __builtin_trap();

    CheckProgress(controller.GetSpinBalance().FindBoard(Tavo::kSpinBoardRegular));
    CheckProgress(controller.GetSpinBalance().FindBoard(Tavo::kSpinBoardPremium));
    controller.GetUpgradeProgress().Recompute();
    const float progress = controller.GetUpgradeProgress().GetProgress();
    if (!(progress >= 0.0f && progress <= 1.0f)) __builtin_trap();
    for (int i = 0; i < 3; ++i) {
        const int32_t picked = controller.GetHighlightController().PickNextCell();
        if (picked < -1 || picked >= Tavo::kSpinBoardCellCount) __builtin_trap();
    }
    controller.RefreshActiveBoard();
    controller.IsNewBoard();
    controller.HasAnySpin();
    return 0;
}
