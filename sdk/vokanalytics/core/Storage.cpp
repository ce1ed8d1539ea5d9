/*
 * Keeps analytics values in named private stores and maps numeric keys onto the shared string
 * store. The defaults and keychain classes each open a store in their constructor and hold mMutex
 * during every later access. If opening fails the store pointer stays null: reads then find
 * nothing and writes do nothing, without an error. The string store class holds no values itself;
 * it turns a key into a name and forwards to the VCSStringStore singleton.
 */
#include "sdk/vokanalytics/core/Storage.h"

#include "TavoAppFramework/app/PrivateFileDriver.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokcentralservices/core/StringStore.h"

namespace vokanalytics {

namespace {

// The caller owns the returned store. Null stands for both a failed creation and a failed opening,
// so a store that is not null has been opened.
std::unique_ptr<Tavo::IRegistryStore> OpenPrivateStore(const std::string& folder, const std::string& name)
{
    std::unique_ptr<Tavo::IRegistryStore> store = Tavo::CreatePrivateValueStore(folder);
    if (!store || !store->Open(name))
        return nullptr;
    return store;
}

}  // namespace

VokAnalyticsDefaults::VokAnalyticsDefaults(const std::string& folder)
    : mStore(OpenPrivateStore(folder, "com.vok.vokanalytics.defaults"))
{
}

std::optional<std::string> VokAnalyticsDefaults::getString(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    // The kind is checked as well, so a number kept under this key reads as none. A stored empty
    // text is returned as "", not as none.
    if (!mStore || key.empty() || !mStore->Get(key, value) || value.kind != Tavo::RegistryValue::Kind::String)
        return std::nullopt;
    // Narrow texts are kept one unit a byte.
    std::string text;
    // Reverses the widening in setString, so multi-byte text comes back with its original bytes.
    for (char16_t unit : value.text)
        text += static_cast<char>(unit & 0xFF);
    return text;
}

void VokAnalyticsDefaults::setString(const std::string& key, const std::string& text)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mStore || key.empty())
        return;
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::String;
    // The loop variable is unsigned so that byte 0xC3 becomes unit 0x00C3; a signed char would be
    // sign-extended to 0xFFC3. Bytes are widened one by one, not decoded, so a two-byte UTF-8
    // character takes two units.
    for (unsigned char c : text)
        value.text += static_cast<char16_t>(c);
    mStore->Set(key, &value);
}

std::optional<std::int64_t> VokAnalyticsDefaults::getNumber(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    // A text under the key is not converted, even if it consists of digits.
    if (!mStore || !mStore->Get(key, value) || value.kind != Tavo::RegistryValue::Kind::Number)
        return std::nullopt;
    return value.number;
}

void VokAnalyticsDefaults::setNumber(const std::string& key, std::int64_t number)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mStore)
        return;
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Number;
    value.number = number;
    mStore->Set(key, &value);
}

bool VokAnalyticsDefaults::has(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    // The kind is not looked at, so this can be true while getString or getNumber gives none for
    // the same key.
    return mStore && mStore->Get(key, value);
}

void VokAnalyticsDefaults::remove(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // A null pointer in place of a value asks the store to delete the entry; resetEntries does the
    // same for each name.
    if (mStore)
        mStore->Set(key, nullptr);
}

VokAnalyticsKeychainStorage::VokAnalyticsKeychainStorage(const std::string& folder, const std::string& service)
    : mItem(OpenPrivateStore(folder, service))
{
}

void VokAnalyticsKeychainStorage::putString(const std::string& text, const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mItem)
        return;
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Data;
    // The text is stored as raw bytes of kind Data, the only kind stringForKey accepts.
    value.data.assign(text.begin(), text.end());
    mItem->Set(key, &value);
}

std::optional<std::string> VokAnalyticsKeychainStorage::stringForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mMutex);
    Tavo::RegistryValue value;
    // Empty data counts as absent, so after putString with "" the key reads as none, unlike an
    // empty text in VokAnalyticsDefaults.
    if (!mItem || !mItem->Get(key, value) || value.kind != Tavo::RegistryValue::Kind::Data || value.data.empty())
        return std::nullopt;
    return std::string(value.data.begin(), value.data.end());
}

void VokAnalyticsKeychainStorage::resetEntries()
{
    // The lock covers the whole loop, so a putString on this object from another thread cannot
    // land halfway through the clearing.
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mItem)
        return;
    for (const std::string& name : mItem->GetNames())
        mItem->Set(name, nullptr);
}

namespace {

// The index is the numeric key: 0 is "AnalyticsID" and 6 is "LocationISOCode". Reordering would
// make existing keys point at other entries.
constexpr const char* kStringStoreKeys[] = {"AnalyticsID", "AnalyticsAppName", "AnalyticsEnvironment", "RevID",
                                            "SessionID",   "LocationIPAddress", "LocationISOCode"};

} // namespace

const char* VokAnalyticsStringStore::keyName(int key)
{
    // Keys outside 0 to 6 give null, which callers must test before using the name.
    if (key < 0 || key >= static_cast<int>(std::size(kStringStoreKeys)))
        return nullptr;
    return kStringStoreKeys[key];
}

void VokAnalyticsStringStore::init()
{
    // Sends a marker and this module's name through the ordinary set call; "*init" is not among
    // the names in the key table.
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
        // The message carries only the key number, keeping stored values out of the log.
        logLine("StringStore: Invalid Key: " + std::to_string(key));
        return std::nullopt;
    }
    return vokcentralservices::VCSStringStore::Instance().get(name);
}

std::string VokAnalyticsStringStore::get(int key, const std::string& def)
{
    std::optional<std::string> value = get(key);
    // An invalid key, an absent entry and an empty one all give the default, so callers cannot
    // tell them apart here.
    return value && !value->empty() ? *value : def;
}

void VokAnalyticsStringStore::set(int key, const std::string& value)
{
    const char* name = keyName(key);
    if (!name) {
        logLine("StringStore: Invalid Key: " + std::to_string(key));
        return;
    }
    // An empty value is forwarded too, and the overload with a default then treats it as absent.
    vokcentralservices::VCSStringStore::Instance().set(name, value);
}

} // namespace vokanalytics
