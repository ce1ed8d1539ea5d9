/*
 * Keeps an item's values as byte data in a private value store, opened once in the constructor;
 * when that open fails, reads give an empty string and writes and resets give false.
 */
#include "platform/linux/files/KeychainItem.h"

namespace Tavo {

KeychainItem::KeychainItem(const std::string& folder, const std::string& identifier) : mStore(folder)
{
    mValid = mStore.Open(identifier);
}

std::string KeychainItem::GetValue(const std::string& key)
{
    RegistryValue value;
    if (!mValid || !mStore.Get(key, value) || value.kind != RegistryValue::Kind::Data)
        return std::string();
    return std::string(value.data.begin(), value.data.end());
}

bool KeychainItem::SetValue(const std::string& key, const std::string& value)
{
    if (!mValid)
        return false;
    RegistryValue v;
    v.kind = RegistryValue::Kind::Data;
    v.data.assign(value.begin(), value.end());
    return mStore.Set(key, &v);
}

bool KeychainItem::Reset()
{
    if (!mValid)
        return false;
    bool ok = true;
    // The call stands left of && so that the remaining names are still tried after one fails.
    for (const std::string& name : mStore.GetNames())
        ok = mStore.Set(name, nullptr) && ok;
    return ok;
}

} // namespace Tavo
