// fuzz-deps: krusp_quests
// A quest reply of any bytes ("$.quests" and "$.questProgress"): the catalogue keeps only valid
// quests, the controller lands in a defined state, and the progress, the icon rules and the
// tracking read it without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/quests/board/VKQController.h"
#include "game/features/quests/board/VKQRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData reply;
    Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr);
    if (reply.GetRoot() == nullptr)
        return 0;
    Tavo::VKQServices services;
    services.clock = [] { return 500.0; };
    services.rareGemName = [](const std::string& id) { return id; };
    int events = 0;
    services.tracking.send = [&events](int, const Tavo::VKQEventSlots& slots) {
        if (slots.size() != 10)
            std::abort();
        ++events;
    };
    Tavo::VKQController controller(std::move(services));
    const bool ready = controller.OnVKQDataFetched(&reply);
    if (ready != (controller.GetState() == Tavo::kVKQReady) || (ready && !controller.GetQuestInfo()))
        std::abort();
    for (const auto& entry : controller.GetCatalogue().GetQuests()) {
        Tavo::VKQInfo copy = *entry.second;
        if (!copy.Validate() || copy.questId != entry.first)
            std::abort();
    }
    // The same progress again as an incremental update, then the rules over the result.
    controller.ParseQuestProgress(reply);
    const int32_t badge =
        Tavo::ComputeVKQIconState(controller.GetProgress(), controller.GetQuestInfo());
    if (badge < 0 || badge > 3)
        std::abort();
    Tavo::HasUnfinishedVKQTask(controller.GetProgress(), controller.GetQuestInfo());
    controller.GetProgress()->GetActivePageId();
    controller.GetProgress()->IsActivePageComplete();
    controller.ShowVKQScene();
    return 0;
}
