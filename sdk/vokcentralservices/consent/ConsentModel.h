#pragma once
// The records every consent step shares: the recorded answers and their document versions, the
// description of the current consent document, and the consent log kept in the key-value
// storage ("pim"/"log"). The log is outside input (storage can be edited or damaged): it is read
// leniently, item by item, and an unreadable log counts as no answer at all.
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <cstdint>
#include <string>

namespace vokcentralservices {

enum class ConsentStatus : std::int32_t { None = 0, Deny = 1, Accept = 2 };

struct VersionedStatus {
    ConsentStatus status = ConsentStatus::None;
    std::int32_t version = 0;
    bool operator==(const VersionedStatus&) const = default;
};

// The player's recorded answers. Held by shared pointer and never changed in place: an update
// builds a new record and swaps the pointer.
struct ConsentStatuses {
    VersionedStatus notice;
    VersionedStatus ageGate;
    VersionedStatus behavioralAds;
};

// The versions of the current consent document.
struct DocumentDescription {
    std::int32_t noticeVersion = 0;
    std::int32_t ageGateVersion = 0;
    std::int32_t behavioralAdsConsentVersion = 0;
    std::int32_t appTrackingTransparencySettingsVersion = 0;
};

inline constexpr const char* kNoticeType = "NOTICE";
inline constexpr const char* kAgeGateType = "AGE_GATE";
inline constexpr const char* kBehavioralAdsType = "BEHAVIORAL_ADS_CONSENT";

// A stored flag is true when its text begins with "true".
bool storedFlag(const std::string& text);
inline const char* flagText(bool value) { return value ? "true" : "false"; }

// Reads the answers from a parsed log; anything but an array gives all (None, 0).
void readStatuses(const Json& log, ConsentStatuses* out);
// Parses the log text; `error` says why a text was refused (it then reads as no answer).
bool parseConsentLog(const std::string& text, ConsentStatuses* out, std::string* error);
void mergeVersionedStatuses(const VersionedStatus& current, const VersionedStatus& update, VersionedStatus* out);
void mergeStatuses(const ConsentStatuses& current, const ConsentStatuses& update, ConsentStatuses* out);
bool serializeLogItem(std::int64_t timeSeconds, const std::string& type, const VersionedStatus& pair, Json* out);
bool hasAnyStatus(const ConsentStatuses& statuses);
// The log text with the update's answers appended: notice and age-gate answers accumulate, a new
// behavioural-ads answer replaces the earlier ones. An unreadable old log is started afresh.
std::string appendToConsentLog(const std::string& oldText, std::int64_t timeSeconds, const ConsentStatuses& update);
// Rewrites "pim"/"log" with the update appended and keeps "gdpr"/"consent" in step.
void writeConsentLog(IPlatform& platform, std::int64_t timeSeconds, const ConsentStatuses& update);
// Fills `out` from a description object; false (and `out` unchanged) when the input is no object.
bool parseDocumentDescription(const Json& value, DocumentDescription* out);
bool parseDocumentDescription(const std::string& text, DocumentDescription* out);

} // namespace vokcentralservices
