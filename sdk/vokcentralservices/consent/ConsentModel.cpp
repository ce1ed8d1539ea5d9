/*
 * Converts consent answers between the stored log text and ConsentStatuses, and reads the versions
 * of the consent document. Reading goes from parseConsentLog to readStatuses, which keeps one
 * answer per type. Writing goes from writeConsentLog through appendToConsentLog, which rebuilds
 * the whole array, and then updates the separate "gdpr" flag. The platform's settings are the only
 * lasting state, and writeConsentLog reads the log, changes it and writes it back without a lock
 * of its own.
 */
#include "sdk/vokcentralservices/consent/ConsentModel.h"

#include "sdk/vokcentralservices/core/Utilities.h"

#include <cassert>
#include <limits>
#include <map>
#include <set>

namespace vokcentralservices {

namespace {

// Versions are 32-bit: a larger number in the log or the description clamps rather than wraps.
std::int32_t versionOf(const Json& value)
{
    // 3000000000 becomes 2147483647, for example, so a huge version still compares as the newest.
    if (value.is_number_integer()) {
        const std::int64_t v = value.get<std::int64_t>();
        if (v > std::numeric_limits<std::int32_t>::max())
            return std::numeric_limits<std::int32_t>::max();
        if (v < std::numeric_limits<std::int32_t>::min())
            return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(v);
    }
    if (value.is_number_unsigned())
        return std::numeric_limits<std::int32_t>::max();
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // Written as a negated range test so that NaN, for which every comparison is false, also
        // gives 0. The cast below is undefined for a value outside the range; inside it the
        // fraction is dropped, so 2.7 gives 2.
        if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()))
            return 0;
        return static_cast<std::int32_t>(v);
    }
    return 0;
}

std::string readPimLog(IPlatform& platform)
{
    std::map<std::string, std::string> values;
    platform.readSettings("pim", {"log"}, values);
    // The map's operator[] yields an empty text when the storage supplied no "log" entry, and the
    // readers of the log take that as no answers.
    return values["log"];
}

} // namespace

bool storedFlag(const std::string& text) { return startsWith(text, "true"); }

void readStatuses(const Json& log, ConsentStatuses* out)
{
    assert(out != nullptr && "readStatuses: pim: out != nullptr");
    *out = ConsentStatuses{};
    if (!log.is_array())
        return;
    for (const Json& item : log) {
        if (!item.is_object())
            continue;
        const std::string type = jsonString(item, "type");
        const std::int32_t version = versionOf(jsonMember(item, "version"));
        const std::string statusText = jsonString(item, "status");
        // This also drops items whose version is not a number, since versionOf gives 0 for them.
        if (version < 1)
            continue;
        ConsentStatus status;
        if (statusText == "ACCEPT")
            status = ConsentStatus::Accept;
        else if (statusText == "DENY")
            status = ConsentStatus::Deny;
        else
            continue;
        VersionedStatus* pair = nullptr;
        if (type == kNoticeType)
            pair = &out->notice;
        else if (type == kBehavioralAdsType)
            pair = &out->behavioralAds;
        else if (type == kAgeGateType)
            pair = &out->ageGate;
        else
            continue;
        // The highest version wins, and on a tie the later item does: DENY 3 after ACCEPT 3 gives
        // Deny, while DENY 2 after ACCEPT 3 leaves Accept. The array order therefore matters. A
        // pair starts at version 0, so the first valid item is always taken.
        if (version >= pair->version)
            *pair = VersionedStatus{status, version};
    }
}

bool parseConsentLog(const std::string& text, ConsentStatuses* out, std::string* error)
{
    *out = ConsentStatuses{};
    // An empty text is a log not written yet, not an error; the caller gets true and no answers.
    if (text.empty())
        return true;
    Json log;
    std::string parseError;
    if (!parseJson(text, log, parseError)) {
        if (error)
            *error = "consent log is not JSON: " + parseError;
        return false;
    }
    if (!log.is_array()) {
        if (error)
            *error = "consent log is not an array";
        return false;
    }
    readStatuses(log, out);
    return true;
}

// An update with an answer wins whatever its version: Accept 5 merged with Deny 3 gives Deny 3.
// Versions are compared only when a log is read. `out` may be the same object as `current` or
// `update`.
void mergeVersionedStatuses(const VersionedStatus& current, const VersionedStatus& update, VersionedStatus* out)
{
    assert(out != nullptr && "mergeVersionedStatuses: pim: out != nullptr");
    *out = update.status != ConsentStatus::None ? update : current;
}

void mergeStatuses(const ConsentStatuses& current, const ConsentStatuses& update, ConsentStatuses* out)
{
    assert(out != nullptr && "mergeStatuses: pim: out != nullptr");
    mergeVersionedStatuses(current.notice, update.notice, &out->notice);
    mergeVersionedStatuses(current.ageGate, update.ageGate, &out->ageGate);
    mergeVersionedStatuses(current.behavioralAds, update.behavioralAds, &out->behavioralAds);
}

bool serializeLogItem(std::int64_t timeSeconds, const std::string& type, const VersionedStatus& pair, Json* out)
{
    assert(out != nullptr && "serializeLogItem: pim: out != nullptr");
    const char* text = pair.status == ConsentStatus::Accept ? "ACCEPT"
                       : pair.status == ConsentStatus::Deny  ? "DENY"
                                                             : nullptr;
    // An unanswered status has no text in the log, so nothing is built and `out` keeps its old
    // content; callers must test the result before using it.
    if (!text)
        return false;
    *out = Json{{"ts", timeSeconds}, {"type", type}, {"version", pair.version}, {"status", text}};
    return true;
}

bool hasAnyStatus(const ConsentStatuses& s)
{
    return s.notice.status != ConsentStatus::None || s.ageGate.status != ConsentStatus::None ||
           s.behavioralAds.status != ConsentStatus::None;
}

std::string appendToConsentLog(const std::string& oldText, std::int64_t timeSeconds, const ConsentStatuses& update)
{
    Json old;
    std::string error;
    // Starting from an empty array lets a new answer be recorded even when the stored text is
    // damaged; the old content is then lost on the next write.
    if (!parseJson(oldText, old, error) || !old.is_array())
        old = Json::array();
    Json log = Json::array();
    Json oldAds = Json::array();
    // Earlier advertising answers are set aside until it is known whether the update replaces
    // them. Everything else is carried over in order, even items this code cannot interpret.
    for (const Json& item : old) {
        if (item.is_object() && jsonString(item, "type") == kBehavioralAdsType)
            oldAds.push_back(item);
        else
            log.push_back(item);
    }
    // `item` is reused for all three types, which works because it is pushed only after a call
    // that filled it. New items go behind the old ones so that they win a version tie in
    // readStatuses.
    Json item;
    if (serializeLogItem(timeSeconds, kNoticeType, update.notice, &item))
        log.push_back(item);
    const bool adsWritten = serializeLogItem(timeSeconds, kBehavioralAdsType, update.behavioralAds, &item);
    if (adsWritten)
        log.push_back(item);
    if (serializeLogItem(timeSeconds, kAgeGateType, update.ageGate, &item))
        log.push_back(item);
    // Without a new advertising answer the old ones return at the end, in their own order: [NOTICE
    // 1, ADS 2] with a new NOTICE 2 becomes [NOTICE 1, NOTICE 2, ADS 2].
    if (!adsWritten) {
        for (const Json& ads : oldAds)
            log.push_back(ads);
    }
    // With the replace handler, invalid UTF-8 carried over from the old log becomes a replacement
    // character; the default handler would throw.
    return log.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void writeConsentLog(IPlatform& platform, std::int64_t timeSeconds, const ConsentStatuses& update)
{
    if (!hasAnyStatus(update))
        return;
    platform.writeSettings("pim", {{"log", appendToConsentLog(readPimLog(platform), timeSeconds, update)}});

    std::map<std::string, std::string> gdpr;
    platform.readSettings("gdpr", {"consent"}, gdpr);
    const bool stored = storedFlag(gdpr["consent"]);
    // The flag is written only when the answer changes its meaning. An update without an
    // advertising answer leaves it alone, and a Deny with no stored flag writes nothing, as a
    // missing flag already reads as false.
    if (update.behavioralAds.status == ConsentStatus::Deny && stored)
        platform.writeSettings("gdpr", {{"consent", "false"}});
    else if (update.behavioralAds.status == ConsentStatus::Accept && !stored)
        platform.writeSettings("gdpr", {{"consent", "true"}});
}

bool parseDocumentDescription(const Json& value, DocumentDescription* out)
{
    assert(out != nullptr && "parseDocumentDescription: pim: out != nullptr");
    if (!value.is_object())
        return false;
    auto read = [&value](const char* key) {
        const Json& member = jsonMember(value, key);
        // A null member counts as version 1, while one that is present but not a number gives 0.
        return member.is_null() ? 1 : versionOf(member);
    };
    out->noticeVersion = read("noticeVersion");
    out->ageGateVersion = read("ageGateVersion");
    out->behavioralAdsConsentVersion = read("behavioralAdsConsentVersion");
    out->appTrackingTransparencySettingsVersion = read("appTrackingTransparencySettingsVersion");
    return true;
}

bool parseDocumentDescription(const std::string& text, DocumentDescription* out)
{
    Json value;
    std::string error;
    // A text that does not parse leaves `out` untouched, as a non-object does in the overload
    // above.
    if (!parseJson(text, value, error))
        return false;
    return parseDocumentDescription(value, out);
}

} // namespace vokcentralservices
