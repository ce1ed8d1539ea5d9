#pragma once
// The addresses of the central services' requests. Servers, proxies and their logs keep an
// address, so it carries plain values only: the keys of one fixed list (the application, its
// environment and marketplace, a tag's name, an operation). Every player and device id, e-mail
// address, PIN, receipt and revenue id travels in the body; where a service is asked with a GET,
// the player's ids travel in the request headers below.
#include "sdk/vokcentralservices/core/Platform.h"

#include <string>
#include <utility>
#include <vector>

namespace vokcentralservices {

// The headers that carry the player's ids on a GET.
inline constexpr const char* kPlayerIdHeader = "X-Player-Id";
inline constexpr const char* kAnalyticsIdHeader = "X-Analytics-Id";

// Whether a key may stand in an address's query.
bool isAddressQueryKey(const std::string& key);
// Every such key, sorted.
const std::vector<std::string>& addressQueryKeys();

// `base` and the query of the pairs whose value is not empty, in their order, each value
// percent-encoded. A key off the list is never put in the address.
std::string addressWithQuery(const std::string& base, const std::vector<std::pair<std::string, std::string>>& params);

// The player's ids into the headers of a GET; an empty id, or one with a control character, is
// left out.
void addIdHeaders(HeaderMap& headers, const std::string& playerId, const std::string& analyticsId);

} // namespace vokcentralservices
