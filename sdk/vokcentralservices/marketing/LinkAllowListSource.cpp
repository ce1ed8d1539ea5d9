/*
 * Builds the link allow-list from JSON configuration. readConfiguredLinkAllowList walks down to
 * the list object, readLinkAllowList reads its two members, and readEntries passes each text
 * through a check function that returns the normalised form, or an empty string and a reason.
 * Problem lines are appended to the caller's vector, which is not cleared first.
 */
#include "sdk/vokcentralservices/marketing/LinkAllowListSource.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <algorithm>

namespace vokcentralservices {

namespace {

// Schemes that run script in the page or reach the device's own data: never opened from a
// downloaded action, whatever the configuration says.
constexpr const char* kRefusedSchemes[] = {"javascript", "vbscript", "data", "file", "blob", "about", "content",
                                           "filesystem"};

constexpr std::size_t kMaxSchemeLength = 32;
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;
// Counts the accepted entries of one list, so schemes and hosts each have their own limit.
constexpr std::size_t kMaxEntries = 256;

// Takes lower-case ASCII only, whatever the locale. Callers lower the text first, otherwise a
// capital letter would get the entry refused.
bool isLowerAlpha(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void note(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
}

// A host name: labels of letters, digits and inner hyphens, joined by dots.
bool isHostName(const std::string& host, std::size_t* labels)
{
    if (host.empty() || host.size() > kMaxHostLength)
        return false;
    std::size_t count = 0;
    std::size_t start = 0;
    // "<=" gives a trailing dot its empty last label: for "a." the second round starts at 2, finds
    // length 0 and refuses the name. With "<" it would pass.
    while (start <= host.size()) {
        std::size_t end = host.find('.', start);
        if (end == std::string::npos)
            end = host.size();
        const std::size_t length = end - start;
        // The length test must stay first, because an empty label has no character at end - 1 to
        // look at.
        if (length == 0 || length > kMaxLabelLength || host[start] == '-' || host[end - 1] == '-')
            return false;
        for (std::size_t i = start; i < end; ++i) {
            if (!isLowerAlpha(host[i]) && !isDigit(host[i]) && host[i] != '-')
                return false;
        }
        ++count;
        start = end + 1;
    }
    if (labels)
        *labels = count;
    return true;
}

void readEntries(const Json& value, const char* key, std::vector<std::string>& out,
                 std::string (*check)(const std::string&, std::string*), std::vector<std::string>* problems)
{
    const Json& list = jsonMember(value, key);
    if (list.is_null())
        return;
    if (!list.is_array()) {
        if (problems)
            problems->push_back(std::string(key) + ": not a list");
        return;
    }
    std::size_t index = 0;
    for (const Json& entry : list) {
        // The index also counts refused and duplicate entries, so "hosts[3]" in a problem line is
        // the position in the configuration.
        const std::string where = std::string(key) + "[" + std::to_string(index++) + "]";
        if (out.size() >= kMaxEntries) {
            if (problems)
                problems->push_back(where + ": more than " + std::to_string(kMaxEntries) + " entries");
            // One line is enough for a list that is too long; the remaining entries are not read.
            break;
        }
        if (!entry.is_string()) {
            if (problems)
                problems->push_back(where + ": not a text");
            continue;
        }
        std::string reason;
        const std::string checked = check(entry.get<std::string>(), &reason);
        // Empty can stand for "refused" because both check functions turn down an empty name
        // themselves.
        if (checked.empty()) {
            if (problems)
                problems->push_back(where + ": " + reason);
        } else if (std::find(out.begin(), out.end(), checked) == out.end()) {
            // Duplicates are compared after normalising, so "HTTP" after "http" is dropped,
            // without a problem line.
            out.push_back(checked);
        }
    }
}

} // namespace

std::string checkAllowedScheme(const std::string& entry, std::string* reason)
{
    // Lowering comes before the comparison with the refused names, so "JavaScript" is caught too.
    // The empty test below must precede scheme[0].
    const std::string scheme = toLowerCopy(entry);
    if (scheme.empty() || scheme.size() > kMaxSchemeLength || !isLowerAlpha(scheme[0])) {
        note(reason, "not a scheme name");
        return "";
    }
    for (char c : scheme) {
        if (!isLowerAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
            note(reason, "not a scheme name");
            return "";
        }
    }
    for (const char* refused : kRefusedSchemes) {
        if (scheme == refused) {
            note(reason, "scheme \"" + scheme + "\" is never opened");
            return "";
        }
    }
    return scheme;
}

std::string checkAllowedHost(const std::string& entry, std::string* reason)
{
    const std::string host = toLowerCopy(entry);
    const bool wildcard = startsWith(host, "*.");
    std::size_t labels = 0;
    if (!isHostName(wildcard ? host.substr(2) : host, &labels)) {
        note(reason, "not a host name");
        return "";
    }
    // "*.com" has one label after the prefix and would admit every host under "com". A plain
    // one-label name such as "localhost" is accepted.
    if (wildcard && labels < 2) {
        note(reason, "a wildcard needs a domain of two labels or more");
        return "";
    }
    // The "*." prefix stays in the result, as LinkAllowList::allows recognises a wildcard by it.
    return host;
}

LinkAllowList readLinkAllowList(const Json& value, std::vector<std::string>* problems)
{
    LinkAllowList out;
    if (value.is_null())
        return out;
    if (!value.is_object()) {
        if (problems)
            problems->push_back("allowed links: not an object");
        return out;
    }
    readEntries(value, "schemes", out.schemes, &checkAllowedScheme, problems);
    readEntries(value, "hosts", out.hosts, &checkAllowedHost, problems);
    return out;
}

LinkAllowList readConfiguredLinkAllowList(const Json& config, std::vector<std::string>* problems)
{
    // A missing step of the path is a missing list; a step of another kind is a mistake.
    const Json* current = &config;
    // Each round checks the current value before stepping into it. If "csdk" holds a number, the
    // second round reports that "vokCentralServices" is not inside an object. The value reached
    // last is left to readLinkAllowList to check.
    for (const char* step : {"csdk", "vokCentralServices", "actions", "allowedLinks"}) {
        if (current->is_null())
            return {};
        if (!current->is_object()) {
            if (problems)
                problems->push_back(std::string("allowed links: \"") + step + "\" is not inside an object");
            return {};
        }
        current = &jsonMember(*current, step);
    }
    return readLinkAllowList(*current, problems);
}

} // namespace vokcentralservices
