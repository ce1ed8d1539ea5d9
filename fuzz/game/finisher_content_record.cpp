// fuzz-deps: krusp_content
// Arbitrary text as a finisher's or gem character's downloaded animation content (its character
// configuration record): reading never fails hard, a record read has at least one animation
// state, selecting any state stays within what it holds, and the content trackers count an item
// ready exactly when the reader accepts its configuration.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "game/features/content/ContentRecord.h"
#include "game/features/content/ResourceGroupTrackers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<Tavo::ContentRecord> record = Tavo::ContentRecord::Read("fuzz", text);

    // Every group of the item in place; its configuration is the text.
    Tavo::ContentGroupServices services;
    services.groupFileExists = [](const std::string&) { return true; };
    services.isGroupKnown = [](const std::string&) { return true; };
    services.readConfiguration = [&text](const std::string&) { return std::string(text); };
    Tavo::ContentResourceGroups groups(services);
    const bool ready = groups.LoadConfigGroup("fuzz");
    if (ready != (record != nullptr && !text.empty())) std::abort();
    if (ready && groups.FindRecord("fuzz") == nullptr) std::abort();

    if (record == nullptr) return 0;
    if (record->GetAnimationCount() == 0) std::abort();
    for (const int32_t index : {-1, 0, 1, 63, 64}) {
        record->SetSelectedAnimation(index, false);
        if (record->GetSelectedAnimation() < -1) std::abort();
        (void)record->GetSelectedEntry();
    }
    record->SetSelectedAnimation(0, true);
    if (record->HasPreprestigeAnimation() != (record->GetSelectedEntry() != nullptr)) std::abort();
    (void)record->GetEventName("Play_Rozazi_enter");
    return 0;
}
