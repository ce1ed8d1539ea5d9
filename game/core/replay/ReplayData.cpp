/*
 * Reads the text fields of a replay entry back as integers, giving an empty text, 0 or false where
 * there is nothing to read. GetInt goes through TryGetInt, which checks the index and leaves the
 * digits to one shared parser.
 */
#include "game/core/replay/ReplayData.h"

#include <cctype>
#include <climits>

namespace KruspCore {

namespace {
// GetField returns a reference, so its fallback has to outlive the call.
const std::string kEmpty;

// Leading optional sign then decimal digits; the rest of the text is ignored.
bool ParseLeadingInt(const std::string& text, int& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // INT_MAX + 1 is let through so that "-2147483648" can still be read. Stopping here also
        // keeps a long run of digits from overflowing the 64-bit sum.
        if (value > static_cast<int64_t>(INT_MAX) + 1) return false;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}
} // namespace

const std::string& ReplayData::GetField(size_t index) const {
    return index < fields.size() ? fields[index] : kEmpty;
}

int ReplayData::GetInt(size_t index) const {
    int value = 0;
    return TryGetInt(index, value) ? value : 0;
}

bool ReplayData::TryGetInt(size_t index, int& out) const {
    if (index >= fields.size()) return false;
    return ParseLeadingInt(fields[index], out);
}

} // namespace KruspCore
