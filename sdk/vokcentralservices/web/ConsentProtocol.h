#pragma once
// The "consent://" protocol of the consent page: the page asks the native side for something by
// navigating to "consent://" + anything + "?" + parameters, the parameter "action" naming what.
#include <map>
#include <string>

namespace vokcentralservices {

struct ConsentRequest {
    std::string action; // "load_complete", "event", "dismiss", "browser", or anything else
    std::map<std::string, std::string> params;
    const std::string* param(const std::string& name) const
    {
        auto found = params.find(name);
        return found == params.end() ? nullptr : &found->second;
    }
};

// True when the URL is a "consent://" request (scheme in any letter case).
bool isConsentURL(const std::string& url);
// The parameters of a "consent://" URL: its query, or the text after its first "?", split on
// "&", each piece used only when "=" splits it into exactly two parts that both percent-decode
// (a malformed escape drops the pair); a later duplicate replaces an earlier one.
ConsentRequest parseConsentURL(const std::string& url);
// Strict percent-decoding: false for "%" not followed by two hexadecimal digits.
bool percentDecode(const std::string& text, std::string& out);

// The origin a page's address belongs to: "scheme://host[:port]" in lower case for network
// addresses, the whole address without query and fragment for "file:" pages (each file is its
// own origin); empty when the address has neither.
std::string pageOrigin(const std::string& url);

// The load_complete verdict: empty when the page is ready, else the failure text ("No
// information." for an empty status, the status itself when it begins with "error").
std::string loadCompleteFailure(const std::string* status);

} // namespace vokcentralservices
