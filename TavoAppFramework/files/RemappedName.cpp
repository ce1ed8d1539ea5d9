#include "TavoAppFramework/files/RemappedName.h"

#include <algorithm>

namespace Tavo {

const std::string& BuildRemappedName(const std::string& source, int start, int end, const std::string& toPattern)
{
    thread_local std::string result;
    const size_t length = source.size();
    const size_t from = static_cast<size_t>(std::clamp<long long>(start, 0, static_cast<long long>(length)));
    const size_t to = std::max(from, static_cast<size_t>(std::clamp<long long>(end, 0, static_cast<long long>(length))));
    const std::string prefix = source.substr(0, from), suffix = source.substr(to);
    const bool leading = !toPattern.empty() && toPattern.front() == '*';
    const bool trailing = !toPattern.empty() && toPattern.back() == '*';
    if (toPattern.empty())
        result.clear();
    else if (toPattern.size() == 1 && leading)
        result = prefix + suffix;
    else if (leading && trailing)
        result = prefix + toPattern.substr(1, toPattern.size() - 2) + suffix;
    else if (leading)
        result = prefix + toPattern.substr(1);
    else if (trailing)
        result = toPattern.substr(0, toPattern.size() - 1) + suffix;
    else
        result = toPattern;
    return result;
}

}  // namespace Tavo
