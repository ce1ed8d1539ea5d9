// fuzz-deps: krusp_net
// Metrics state files of any bytes: the reader must refuse them or load a state (with at most
// the queue limit of reports) without fault, and whatever loads must write back and read again
// to the same number of reports.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "game/net/MetricsStateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::Buffer in;
    in.SetData(std::vector<uint8_t>(data, data + size));
    Tavo::MetricsState state;
    if (state.Read(in) == 0) {
        return 0;
    }
    if (state.reports.size() > Tavo::MetricsState::kQueueLimit) {
        __builtin_trap();
    }
    Tavo::Buffer out;
    state.Write(out);
    Tavo::MetricsState again;
    if (again.Read(out) == 0 || again.reports.size() != state.reports.size()) {
        __builtin_trap();
    }
    return 0;
}
