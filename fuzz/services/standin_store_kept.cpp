// fuzz-deps: tavo_services_linux
// The stand-in store's kept transactions: any text is refused or read into a state that writes
// back to the same state, with plain ids and a counter in its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/linux/StandInStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Tavo::StandInStore::KeptState state;
    if (!Tavo::StandInStore::ParseKept(std::string(reinterpret_cast<const char*>(data), size), state))
        return 0;
    if (state.tag.empty() || state.next < 1)
        std::abort();
    for (const auto& transaction : state.unfinished) {
        if (transaction.id.find_first_of(": \n") != std::string::npos || transaction.productId.empty())
            std::abort();
    }
    Tavo::StandInStore::KeptState again;
    if (!Tavo::StandInStore::ParseKept(Tavo::StandInStore::FormatKept(state), again) || again.tag != state.tag ||
        again.next != state.next || again.unfinished.size() != state.unfinished.size())
        std::abort();
    return 0;
}
