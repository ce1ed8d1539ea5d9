// fuzz-deps: tavo_gles2
// The kept draw states are read back from a file in the caches folder at start: any text must
// neither crash nor hang, every state read must be one of known values, and its text read again
// must give the same states.
#include "TavoAppFramework/gles2/states/DrawStateList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Tavo::DrawState> states = Tavo::ParseDrawStates(text);
    if (states.size() > Tavo::kMostDrawStates)
        __builtin_trap();
    for (const Tavo::DrawState& state : states)
        if (state.words[Tavo::DrawState::VertexStride] <= 0 || state.words[Tavo::DrawState::Program] >= 6)
            __builtin_trap();
    if (Tavo::ParseDrawStates(Tavo::DrawStatesText(states)) != states)
        __builtin_trap();
    return 0;
}
