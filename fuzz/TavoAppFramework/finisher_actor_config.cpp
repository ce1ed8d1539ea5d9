// fuzz-deps: tavo_resources
// A finisher character's configuration document from any bytes: text that is not JSON is refused by
// the reader; whatever parses is read with its frame counts bounded by the document, and every
// state it yields answers its queries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/resources/FinisherActorConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), tree, nullptr))
        return 0;
    for (int32_t sizeClass = 1; sizeClass <= 3; ++sizeClass) {
        Tavo::FinisherActorConfig config;
        config.Parse(tree, "fuzz", sizeClass);
        for (int32_t key = -1; key <= static_cast<int32_t>(config.GetStateCount()); ++key) {
            config.SetState(key, key < 0);
            if (const Tavo::FinisherActorState* state = config.GetCurrentState()) {
                if (!config.HasState(config.GetCurrentStateKey()))
                    __builtin_trap();
                (void)state->mActionFrames.size();
            }
            (void)config.GetSoundEventName("Play_Rozazi_enter");
        }
    }
    return 0;
}
