#pragma once

// Blanks the values that follow given names in a log text, so that a secret or a personal value
// that slips into a message never reaches a log. A name counts where a value follows it: after
// an optional closing quote, one or more of ' ', ':', '=' or a tab, then an optional opening
// quote. Names are matched in any case, anywhere in a word ("oauth_token" holds "token").

#include <cstddef>
#include <string>

namespace Tavo {

struct ScrubbedName {
    const char* name;  // lower case
    bool toLineEnd;    // the value runs to the end of the line (or a quote), not to the next separator
    bool wordStart = false;  // counts only where no letter or digit stands before it ("userid", not "setuserid")
};

// The text with each named value replaced by "<redacted>".
std::string BlankNamedValues(const std::string& text, const ScrubbedName* names, std::size_t count);

template <std::size_t N>
std::string BlankNamedValues(const std::string& text, const ScrubbedName (&names)[N])
{
    return BlankNamedValues(text, names, N);
}

} // namespace Tavo
