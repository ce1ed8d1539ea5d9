/*
 * Searches a lowercased copy of the text for each name and masks the value that follows in the
 * output. Both strings get the same replacements, so an offset found in one is valid in the other.
 * The names are applied in turn, each to the result of the ones before it.
 */
#include "TavoAppFramework/core/LogScrub.h"

#include <algorithm>
#include <cctype>

namespace Tavo {

std::string BlankNamedValues(const std::string& text, const ScrubbedName* names, std::size_t count)
{
    static const std::string kMask = "<redacted>";
    std::string lower(text.size(), '\0');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    std::string out = text;
    for (std::size_t n = 0; n < count; ++n) {
        const std::string name = names[n].name;
        std::size_t from = 0;
        while ((from = lower.find(name, from)) != std::string::npos) {
            std::size_t i = from + name.size();
            const bool inWord = from > 0 && std::isalnum(static_cast<unsigned char>(out[from - 1]));
            // Moved past the name before any continue, so a rejected match is not found again.
            from = i;
            if (names[n].wordStart && inWord)
                continue;
            // Skip a closing quote, then the separators between the name and its value.
            while (i < out.size() && (out[i] == '"' || out[i] == '\''))
                ++i;
            const std::size_t separatorsStart = i;
            while (i < out.size() && (out[i] == ' ' || out[i] == ':' || out[i] == '=' || out[i] == '\t'))
                ++i;
            if (i == separatorsStart)
                continue;  // the word alone, not a name with a value
            while (i < out.size() && (out[i] == '"' || out[i] == '\''))
                ++i;
            std::size_t end = i;
            // For "token=abc" the value starts at 6 and ends at 9, giving "token=<redacted>". A
            // value containing spaces needs toLineEnd, since the other branch stops at white
            // space.
            if (names[n].toLineEnd) {
                while (end < out.size() && out[end] != '\n' && out[end] != '\r' && out[end] != '"')
                    ++end;
            } else {
                while (end < out.size() && !std::isspace(static_cast<unsigned char>(out[end])) && out[end] != '"' &&
                       out[end] != '\'' && out[end] != ',' && out[end] != '&' && out[end] != '}' && out[end] != ';' &&
                       out[end] != ')')
                    ++end;
            }
            if (end > i) {
                out.replace(i, end - i, kMask);
                lower.replace(i, end - i, kMask);
                // Resumes after the mask, so the current name is not looked for inside it.
                from = i + kMask.size();
            }
        }
    }
    return out;
}

} // namespace Tavo
