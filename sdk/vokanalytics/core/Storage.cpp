#include "sdk/vokanalytics/core/Storage.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokcentralservices/core/StringStore.h"

namespace vokanalytics {

VokAnalyticsDefaults::VokAnalyticsDefaults(const std::string& folder) : mStore(folder)
{
    mStore.Open("com.vok.vokanalytics.defaults");
}

std::optional<std::string> VokAnalyticsDefaults::getString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    if (!mStore.Get(key, value) || value.kind != Tavo::RegistryValue::Kind::String)
        return std::nullopt;
    return Tavo::GetUserDefaultString(mStore, key);
}

void VokAnalyticsDefaults::setString(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::SetUserDefaultString(mStore, key, value);
}

std::optional<std::int64_t> VokAnalyticsDefaults::getNumber(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    if (!mStore.Get(key, value) || value.kind != Tavo::RegistryValue::Kind::Number)
        return std::nullopt;
    return value.number;
}

void VokAnalyticsDefaults::setNumber(const std::string& key, std::int64_t number)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Number;
    value.number = number;
    mStore.Set(key, &value);
}

bool VokAnalyticsDefaults::has(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    return mStore.Get(key, value);
}

void VokAnalyticsDefaults::remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mStore.Set(key, nullptr);
}

VokAnalyticsKeychainStorage::VokAnalyticsKeychainStorage(const std::string& folder, const std::string& service)
    : mItem(folder, service)
{
}

void VokAnalyticsKeychainStorage::putString(const std::string& value, const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mItem.SetValue(key, value);
}

std::optional<std::string> VokAnalyticsKeychainStorage::stringForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string value = mItem.GetValue(key);
    if (value.empty())
        return std::nullopt;
    return value;
}

void VokAnalyticsKeychainStorage::resetEntries()
{
    std::lock_guard<std::mutex> lock(mMutex);
    mItem.Reset();
}

namespace {

constexpr const char* kStringStoreKeys[] = {"AnalyticsID", "AnalyticsAppName", "AnalyticsEnvironment", "RevID",
                                            "SessionID",   "LocationIPAddress", "LocationISOCode"};

} // namespace

const char* VokAnalyticsStringStore::keyName(int key)
{
    if (key < 0 || key >= static_cast<int>(std::size(kStringStoreKeys)))
        return nullptr;
    return kStringStoreKeys[key];
}

void VokAnalyticsStringStore::init()
{
    vokcentralservices::VCSStringStore::Instance().set("*init", std::string("vokanalytics"));
}

void VokAnalyticsStringStore::destroy()
{
    vokcentralservices::VCSStringStore::Instance().set("*destroy", std::string("vokanalytics"));
}

std::optional<std::string> VokAnalyticsStringStore::get(int key)
{
    const char* name = keyName(key);
    if (!name) {
        logLine("StringStore: Invalid Key: " + std::to_string(key));
        return std::nullopt;
    }
    return vokcentralservices::VCSStringStore::Instance().get(name);
}

std::string VokAnalyticsStringStore::get(int key, const std::string& def)
{
    std::optional<std::string> value = get(key);
    return value && !value->empty() ? *value : def;
}

void VokAnalyticsStringStore::set(int key, const std::string& value)
{
    const char* name = keyName(key);
    if (!name) {
        logLine("StringStore: Invalid Key: " + std::to_string(key));
        return;
    }
    vokcentralservices::VCSStringStore::Instance().set(name, value);
}

} // namespace vokanalytics
