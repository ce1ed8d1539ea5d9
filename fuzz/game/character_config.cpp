// fuzz-deps: krusp_ingame
// The gem-character document from any bytes: the reader must refuse text that is not JSON or read what it can,
// and every value it hands out (descriptors, animation sets, steps, frames, costs, inventory) must
// stay inside what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherConfigProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tavo::FinisherConfig config;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (config.ParseText(text, 1)) {
        Tavo::ProbeFinisherConfig(config);
        // A second document appends its grants and replaces the descriptors.
        config.ParseText(text, 1);
        Tavo::ProbeFinisherConfig(config);
    }
    return 0;
}
