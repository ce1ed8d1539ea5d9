/*
 * Query strings and id headers are built here under two filters: a fixed list of permitted keys
 * for the address, and a character check for header values. Whatever fails its filter is dropped
 * silently, so callers get no error for it.
 */
#include "sdk/vokcentralservices/core/ServiceAddress.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>

namespace vokcentralservices {

const std::vector<std::string>& addressQueryKeys()
{
    static const std::vector<std::string> keys = [] {
        // Sorted at first use because isAddressQueryKey searches by halves; a new key may be added
        // anywhere.
        std::vector<std::string> list = {"environment", "gameId", "marketplace", "name", "operation"};
        std::sort(list.begin(), list.end());
        return list;
    }();
    return keys;
}

bool isAddressQueryKey(const std::string& key)
{
    const auto& keys = addressQueryKeys();
    return std::binary_search(keys.begin(), keys.end(), key);
}

std::string addressWithQuery(const std::string& base, const std::vector<std::pair<std::string, std::string>>& params)
{
    std::string url = base;
    // The first pair written takes "?", later ones "&": gameId=42, an empty name and operation=x
    // give "?gameId=42&operation=x". The base must therefore bring no query of its own.
    char separator = '?';
    for (const auto& [key, value] : params) {
        if (value.empty() || !isAddressQueryKey(key))
            continue;
        url += separator;
        url += key;
        url += '=';
        url += urlEncode(value);
        separator = '&';
    }
    return url;
}

namespace {

// A value that can stand in a header line: not empty, no control character (no line break that
// would start a header of its own).
bool isHeaderValue(const std::string& value)
{
    return !value.empty() && std::none_of(value.begin(), value.end(), [](char c) {
        // Without the cast, UTF-8 bytes above 0x7f would be negative where char is signed and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

void addIdHeaders(HeaderMap& headers, const std::string& playerId, const std::string& analyticsId)
{
    if (isHeaderValue(playerId))
        headers[kPlayerIdHeader] = playerId;
    if (isHeaderValue(analyticsId))
        headers[kAnalyticsIdHeader] = analyticsId;
}

} // namespace vokcentralservices
