/*
 * Decides whether an ad may load or show by running a set of named yes/no checks over two JSON
 * texts, the rules and the state. Both entry points go through evaluate, which parses the texts,
 * completes them with defaults, collects the check results in a JSON object and allows the ad when
 * none of them is false. A rule that is switched off is erased before the checks run, so its check
 * adds no entry at all. Conversions follow the script language's number and truth rules, since
 * rule values may arrive as texts, booleans or null. Bad input travels as a thrown RulesError and
 * ends as the raised flag and its message.
 */
#include "sdk/vokads/suppression/SuppressionRules.h"

#include "sdk/vokads/core/Helpers.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace vokads {

namespace {

// Comparisons with NaN are false, so a missing time never throws: without currentTimeInMs,
// newUserCheck becomes false and holds the ad back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Thrown by the parsing and adjusting steps and caught in evaluate, which copies the message into
// the answer.
struct RulesError {
    std::string message;
};

std::string trimJsWhitespace(const std::string& text)
{
    const char* spaces = " \t\n\r\v\f";
    const std::size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// The script language's conversion of a text to a number.
double textToNumber(const std::string& raw)
{
    const std::string text = trimJsWhitespace(raw);
    // Empty or blank text is 0, not NaN, so a rule sent as "" ends up switched off in looselyOff.
    if (text.empty())
        return 0;
    if (text == "Infinity" || text == "+Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    // Hex has to be handled before the character filter below, which refuses 'x'. "0x1F" gives 31;
    // a bare "0x" is too short for this branch and becomes NaN in the filter.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        char* end = nullptr;
        const unsigned long long v = std::strtoull(text.c_str() + 2, &end, 16);
        return *end == '\0' ? static_cast<double>(v) : kNaN;
    }
    // strtod would also take "inf", "nan" and hex floats, which the script language does not read
    // as numbers, so other characters are refused first. "1e3" passes and gives 1000, while "1e"
    // passes the filter but leaves the 'e' unread and gives NaN.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return kNaN;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    return *end == '\0' ? v : kNaN;
}

std::string toText(const Json& value);

// The primitive text of a value (arrays join their members; objects name their kind).
std::string toText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    if (value.is_number())
        return jsonStringFromObject(value);
    if (value.is_array()) {
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i)
                out += ',';
            // A null member adds no text but keeps its comma: [1,null,3] gives "1,,3". Through
            // toNumber, [] is therefore 0, [5] is 5 and [1,2] is NaN.
            if (!value[i].is_null())
                out += toText(value[i]);
        }
        return out;
    }
    return "[object Object]";
}

// The script language's conversion to a number; an absent value gives NaN.
double toNumber(const Json* value)
{
    if (value == nullptr)
        return kNaN;
    if (value->is_number())
        return value->get<double>();
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_null())
        return 0;
    return textToNumber(toText(*value));
}

// Arrays and objects are true even when empty, and so is the text "0"; NaN is false like 0.
bool truthy(const Json* value)
{
    if (value == nullptr || value->is_null())
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number()) {
        const double d = value->get<double>();
        return d != 0 && !std::isnan(d);
    }
    if (value->is_string())
        return !value->get<std::string>().empty();
    return true;
}

// Loose equality with -1 or with false (false compares as 0); null equals neither.
bool looselyOff(const Json& value)
{
    // This has to come before toNumber, which turns null into 0 and would make it count as off.
    // The values -1, 0, false, "0" and [] do count as off.
    if (value.is_null())
        return false;
    if (value.is_boolean())
        return !value.get<bool>();
    const double d = toNumber(&value);
    return d == -1 || d == 0;
}

// The pointer refers into the given object, so it is valid only while that object lives and is not
// changed. For a missing key the null result becomes NaN in toNumber and false in truthy.
const Json* member(const Json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

Json parseOrRaise(const std::string& text)
{
    std::optional<Json> parsed = jsonFromString(text);
    if (!parsed)
        throw RulesError{"SyntaxError: JSON.parse: unexpected data"};
    // The text "null" is valid JSON but raises an error of its own. Other kinds, such as a number
    // or an array, pass here and are dealt with by adjustRules and adjustParams.
    if (parsed->is_null())
        throw RulesError{"TypeError: cannot read property of null"};
    return *parsed;
}

Json adjustRules(Json rules, bool debug)
{
    // Rules that are no object come back empty, without the defaults, so no check runs.
    if (!rules.is_object())
        return Json::object();
    static const std::vector<std::pair<const char*, Json>> defaults = {
        {"minUserLtvInUsd", 0.99},
        {"elapsedTimeSinceCurrentLaunchInSecs", 60},
        {"elapsedTimeSinceAppInstallInSecs", 600},
        {"elapsedTimeSinceAppInstallInDays", 30},
        {"elapsedTimeSinceLastAdShownInSecs", 300},
        {"elapsedTimeSinceLastPurchaseInSecs", 2592000},
        {"tutorialCheckEnabled", true}};
    // Defaults go in before the search for switched-off rules. A missing or null rule thus gets
    // its default, and turning one off takes an explicit value such as -1, 0 or false.
    for (const auto& [key, value] : defaults)
        if (!rules.contains(key) || rules[key].is_null())
            rules[key] = value;
    // The keys are gathered first because erasing inside the loop would invalidate its iterator.
    std::vector<std::string> off;
    for (auto it = rules.begin(); it != rules.end(); ++it)
        if (looselyOff(it.value()))
            off.push_back(it.key());
    for (const std::string& key : off) {
        rules.erase(key);
        adsLog(debug, "JS log for Suppression rules " + key + " check is disabled");
    }
    return rules;
}

Json adjustParams(Json params)
{
    if (!params.is_object())
        throw RulesError{kInvalidParameterType};
    // Filling comes before the kind check, so a missing or null member is accepted while a wrong
    // kind raises: "5" for userLtvInUsd is refused, not converted. The other times, such as
    // currentTimeInMs, are neither filled nor checked.
    auto fill = [&](const char* key, const Json& value) {
        if (!params.contains(key) || params[key].is_null())
            params[key] = value;
    };
    fill("tutorialComplete", true);
    fill("appInstallTimeInMs", 0);
    fill("userLtvInUsd", 0);
    fill("lastPurchaseTimeInMs", 0);
    if (!params["tutorialComplete"].is_boolean() || !params["appInstallTimeInMs"].is_number() ||
        !params["userLtvInUsd"].is_number() || !params["lastPurchaseTimeInMs"].is_number())
        throw RulesError{kInvalidParameterType};
    return params;
}

double num(const Json& object, const char* key)
{
    return toNumber(member(object, key));
}

Json loadResults(const std::string& adType, const Json& rules, const Json& params)
{
    Json results = Json::object();
    if (adType == "banner")
        return results;
    const double now = num(params, "currentTimeInMs");
    if (truthy(member(rules, "tutorialCheckEnabled")))
        results["tutorialCheck"] = truthy(member(params, "tutorialComplete"));
    // The limit itself does not pass: with 600 seconds, an install 600 seconds ago gives false and
    // one 601 seconds ago gives true.
    if (truthy(member(rules, "elapsedTimeSinceAppInstallInSecs")))
        results["newUserCheck"] =
            (now - num(params, "appInstallTimeInMs")) / 1000 > num(rules, "elapsedTimeSinceAppInstallInSecs");
    if (truthy(member(rules, "minUserLtvInUsd"))) {
        bool payer = num(params, "userLtvInUsd") * 100 >= num(rules, "minUserLtvInUsd") * 100;
        // With this rule off, reaching the minimum value once makes a payer for good. With 2592000
        // seconds (30 days), a purchase 10 days ago is 864000 seconds old and holds the ad back;
        // one 40 days ago no longer does.
        if (truthy(member(rules, "elapsedTimeSinceLastPurchaseInSecs")))
            payer = payer && (now - num(params, "lastPurchaseTimeInMs")) / 1000 <
                                 num(rules, "elapsedTimeSinceLastPurchaseInSecs");
        results["recentPayerCheck"] = !payer;
    }
    return results;
}

Json showResults(const std::string& adType, const Json& rules, const Json& params)
{
    Json results = loadResults(adType, rules, params);
    const double now = num(params, "currentTimeInMs");
    if (adType == "banner") {
        // Only whole days count: 30.9 days are floored to 30, which is not above a limit of 30, so
        // the check first passes at 31 full days.
        if (truthy(member(rules, "elapsedTimeSinceAppInstallInDays")))
            results["installedDaysAgoCheck"] = std::floor((now - num(params, "appInstallTimeInMs")) / 86400000) >
                                               num(rules, "elapsedTimeSinceAppInstallInDays");
        if (truthy(member(rules, "minUserLtvInUsd")))
            results["spenderCheck"] = num(params, "userLtvInUsd") < num(rules, "minUserLtvInUsd");
    } else {
        if (truthy(member(rules, "elapsedTimeSinceCurrentLaunchInSecs")))
            results["currentSessionDurationCheck"] = (now - num(params, "currentLaunchTimeInMs")) / 1000 >
                                                     num(rules, "elapsedTimeSinceCurrentLaunchInSecs");
        if (truthy(member(rules, "elapsedTimeSinceLastAdShownInSecs")))
            results["nextAdShowCheck"] = (now - num(params, "lastAdDismissedTimeInMs")) / 1000 >
                                         num(rules, "elapsedTimeSinceLastAdShownInSecs");
    }
    return results;
}

// An empty object gives true, which is how a banner may load without any check. The members must
// be booleans, because get<bool> throws on other kinds.
bool allTrue(const Json& results)
{
    for (const Json& value : results)
        if (!value.get<bool>())
            return false;
    return true;
}

SuppressionAnswer evaluate(bool forShow, const std::string& adType, const std::string& rulesJson,
                           const std::string& paramsJson, bool debug)
{
    SuppressionAnswer answer;
    try {
        // The rules are read before the state, so when both texts are bad the answer carries the
        // rules' message.
        const Json rules = adjustRules(parseOrRaise(rulesJson), debug);
        const Json params = adjustParams(parseOrRaise(paramsJson));
        adsLog(debug, "JS log for Suppression rules " + rules.dump(4));
        adsLog(debug, "JS log for Suppression rules " + params.dump(4));
        const Json load = loadResults(adType, rules, params);
        // A show first has to pass the load checks; if one fails, the show checks are not run and
        // only the load results are logged.
        if (!forShow || !allTrue(load)) {
            adsLog(debug, "JS log for Suppression rules " + load.dump(4));
            answer.allowed = allTrue(load);
            return answer;
        }
        const Json show = showResults(adType, rules, params);
        adsLog(debug, "JS log for Suppression rules " + show.dump(4));
        answer.allowed = allTrue(show);
    } catch (const RulesError& error) {
        answer.raised = true;
        answer.exception = error.message;
    }
    return answer;
}

} // namespace

SuppressionAnswer canLoadAd(const std::string& adType, const std::string& rulesJson, const std::string& paramsJson,
                            bool debug)
{
    return evaluate(false, adType, rulesJson, paramsJson, debug);
}

SuppressionAnswer canShowAd(const std::string& adType, const std::string& rulesJson, const std::string& paramsJson,
                            bool debug)
{
    return evaluate(true, adType, rulesJson, paramsJson, debug);
}

} // namespace vokads
