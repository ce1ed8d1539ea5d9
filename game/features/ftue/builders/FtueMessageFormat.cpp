/*
 * Builds the text in one pass over the message, so digits put in are not scanned again, and cuts
 * it to the capacity only at the end.
 */
#include "game/features/ftue/builders/FtueMessageFormat.h"

namespace Tavo {

std::string FormatFtueCount(const std::string& message, int64_t value, size_t capacity)
{
    std::string out;
    bool used = false;
    for (size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '%' && i + 1 < message.size()) {
            const char next = message[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (!used && (next == 'd' || next == 'i')) {
                out += std::to_string(value);
                used = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    // Capacity 0 is tested first because capacity - 1 would wrap; capacity 4 cuts "12345" to
    // "123".
    if (capacity > 0 && out.size() > capacity - 1) out.resize(capacity - 1);
    return out;
}

} // namespace Tavo
