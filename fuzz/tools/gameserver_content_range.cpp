// fuzz-deps: tavo_gameserver_core
// A download's range header of any bytes as the local game server's content route reads it: only
// "bytes=" followed by digits and a closing "-" is a start, and the start read is the number those
// digits write.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/gameserver/LocalRoutes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string range(reinterpret_cast<const char*>(data), size);
    uint64_t from = 0;
    if (!TavoServer::ContentRangeStart(range, from))
        return 0;
    if (range.compare(0, 6, "bytes=") != 0 || range.back() != '-' || range.size() < 8)
        __builtin_trap();
    const std::string digits = range.substr(6, range.size() - 7);
    if (digits.find_first_not_of("0123456789") != std::string::npos || std::to_string(from) != digits.substr(std::min(digits.find_first_not_of('0'), digits.size() - 1)))
        __builtin_trap();
    return 0;
}
