/*
 * Rebuilds the SDK's raw typed values as polymorphic ones, reads privacy flags from such a map,
 * and separately estimates a birth date from an age group.
 */
#include "app/application/parts/RevenueSdkValues.h"

#include <ctime>

namespace zubsdk {

// Holds an Undefined object rather than null, because Get dereferences the pointer.
Value::Value() : mType(std::make_shared<Undefined>()) {}

} // namespace zubsdk

namespace Tavo {

std::map<std::string, zubsdk::Value> ConvertZubSdkValues(const std::map<std::string, ZubSdkRawValue>& raw)
{
    std::map<std::string, zubsdk::Value> out;
    for (const auto& [key, value] : raw) {
        switch (value.type) {
        case 0: out.emplace(key, zubsdk::Value(std::make_shared<zubsdk::Value::Double>(value.number))); break;
        case 1: out.emplace(key, zubsdk::Value(std::make_shared<zubsdk::Value::LongLong>(value.integer))); break;
        case 2: out.emplace(key, zubsdk::Value(std::make_shared<zubsdk::Value::Boolean>(value.boolean))); break;
        case 3: out.emplace(key, zubsdk::Value(std::make_shared<zubsdk::Value::String>(value.text))); break;
        default: break;
        }
    }
    return out;
}

bool GetPrivacyFlagFromValues(int32_t kind, const std::map<std::string, zubsdk::Value>& values)
{
    const char* key = kind == 1 ? "usageSharing" : kind == 0 ? "internalTargetedAds" : nullptr;
    if (!key)
        return false;
    const auto it = values.find(key);
    return it != values.end() && it->second.Get().AsBoolean();
}

int64_t EstimateDateOfBirth(int64_t nowSeconds, bool ageKnown, bool underAge, bool teen)
{
    if (!ageKnown)
        return 0;
    const std::time_t now = static_cast<std::time_t>(nowSeconds);
    std::tm parts {};
    if (!gmtime_r(&now, &parts))
        return 0;
    // Under-age is tested first, so it wins over teen: from 2024 the year becomes 2012, 2008 or
    // 1999.
    parts.tm_year -= underAge ? 12 : teen ? 16 : 25;
    parts.tm_isdst = 0;
    // timegm normalises a day the target year lacks: 29 February 2024 less 25 years becomes 1
    // March 1999.
    return static_cast<int64_t>(timegm(&parts));
}

} // namespace Tavo
