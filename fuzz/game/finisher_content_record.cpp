// fuzz-deps: krusp_content
// Arbitrary text as a finisher's or gem character's downloaded animation content (its character
// configuration) as the content trackers read it for each screen-size class: reading never fails
// hard, an item is ready exactly when its record holds at least one state, its checksum is the
// text's, and selecting any state stays within what it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/resources/FinisherActorConfig.h"
#include "game/features/content/ResourceGroupTrackers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const int32_t scale : {1, 2, 3}) {
        // Every group of the item in place; its configuration is the text.
        Tavo::ContentGroupServices services;
        services.groupFileExists = [](const std::string&) { return true; };
        services.isGroupKnown = [](const std::string&) { return true; };
        services.readConfiguration = [&text](const std::string&) { return text; };
        services.screenSizeClass = [scale] { return scale; };
        Tavo::ContentResourceGroups groups(services);
        const bool ready = groups.LoadConfigGroup("fuzz");
        Tavo::FinisherActorConfig* record = groups.FindRecord("fuzz");
        if (ready != (record != nullptr))
            std::abort();
        if (record == nullptr)
            continue;
        if (record->GetStateCount() == 0)
            std::abort();
        if (groups.GetRecordChecksum("fuzz") != Tavo::MD5ToHexString(text))
            std::abort();
        for (const int32_t key : {-1, 0, 1, 63, 64}) {
            record->SetState(key, false);
            if (record->HasState(record->GetCurrentStateKey()) != (record->GetCurrentState() != nullptr))
                std::abort();
        }
        record->SetState(0, true);
        if (record->HasPrePrestigeState() != (record->GetCurrentState() != nullptr))
            std::abort();
        (void)record->GetSoundEventName("Play_Rozazi_enter");
    }
    return 0;
}
