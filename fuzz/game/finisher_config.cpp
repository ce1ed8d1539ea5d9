// fuzz-deps: krusp_ingame
// The end-of-round finisher document from any bytes: the reader must refuse text that is not JSON or read what it can,
// and every value it hands out (descriptors, animation sets, steps, frames, costs, inventory) must
// stay inside what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherConfigProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavo::FinisherConfig config;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (config.ParseText(text, 0)) {
        Tavo::ProbeFinisherConfig(config);
        // A second document appends its grants and replaces the descriptors.
        config.ParseText(text, 0);
        Tavo::ProbeFinisherConfig(config);
        // The same bytes as a stored form: as many default descriptors as its "finishers" has
        // elements, and its own serialised form reads back to the same count.
        Tavo::StructuredData stored;
        std::string copy(text);
        if (Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), stored, nullptr)) {
            config.Deserialize(stored.Find("$"));
            Tavo::ProbeFinisherConfig(config);
            Tavo::StructuredData written;
            written.BeginObject();
            config.Serialize(written);
            written.EndObject();
            Tavo::FinisherConfig read;
            read.Deserialize(written.Find("$"));
            if (read.GetDescriptors().size() != config.GetDescriptors().size()) __builtin_trap();
        }
    }
    return 0;
}
