#pragma once
// The links of marketing pages: "vokact" action links, the template filling of a followed link,
// the escaping of a text put into a page script, and the allow-list that every URL the marketing
// actions open must pass (a link comes from a downloaded page or tag and could name anything).
#include "sdk/vokcentralservices/api/CentralServicesListener.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vokcentralservices {

// "vokact:<name>[?query]": the name is the path without leading and trailing "/"; a query that
// begins with "url=http" gives the single entry "url", unsplit; other queries split into pairs,
// a later duplicate replacing an earlier one. Nothing for another scheme or an empty name.
std::optional<ActionRecord> parseActionUrl(const std::string& text);

// Percent-decodes the link, then replaces the first "{key}" of each data entry, in key order.
std::string fillUrlTemplate(const std::string& url, const std::map<std::string, std::string>& data);

// The text as the inside of a single-quoted JavaScript string: quotes, backslashes, line breaks,
// "<" and every control character escaped, so that no text can end the string or the script.
std::string escapeScriptString(const std::string& text);
// The script that writes the product's price into the page.
std::string priceScript(const std::string& price);

// Which URLs a marketing action may open: a scheme on the list, and for web schemes (http,
// https) a host on the list ("*.example.com" also takes every subdomain). Empty lists open
// nothing.
struct LinkAllowList {
    std::vector<std::string> schemes;
    std::vector<std::string> hosts;
    bool allows(const std::string& url) const;
};

} // namespace vokcentralservices
