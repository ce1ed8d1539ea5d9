// fuzz-deps: tavo_gameserver_core
// The local game server's reading of a message-center clear ("removeAll") of any bytes: at most
// the most ids, each a non-empty text of a sane length, none twice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> ids = TavoServer::ClearedMessageIds(text);
    if (ids.size() > TavoServer::kMostClearedMessages)
        std::abort();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i].empty() || ids[i].size() > TavoServer::kLongestMessageId)
            std::abort();
        if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) !=
            ids.begin() + static_cast<std::ptrdiff_t>(i))
            std::abort();
    }
    return 0;
}
