/*
 * Stores two values per account, a server address and a byte key, in one private value store named
 * after the access group. The constructor opens the store once, and only for a non-empty team
 * prefix; Read and Write return false while it is not open.
 */
#include "services/linux/SharedKeychainItem.h"

namespace Tavo {

SharedKeychainItem::SharedKeychainItem(const std::string& folder, const std::string& teamPrefix) : mStore(folder)
{
    if (teamPrefix.empty()) {
        return;
    }
    mAccessGroup = teamPrefix + kGroupSuffix;
    mOpen = mStore.Open(mAccessGroup);
}

std::string SharedKeychainItem::ValueName(const std::string& account, const char* field)
{
    // Value names are stored encoded, so any account text is safe here.
    return std::string(kService) + '\n' + account + '\n' + field;
}

bool SharedKeychainItem::Read(const std::string& account, std::string& serverUrl, std::vector<unsigned char>& data)
{
    serverUrl.clear();
    data.clear();
    if (!mOpen) {
        return false;
    }
    RegistryValue server;
    RegistryValue key;
    // Each value counts on its own: one of another kind is treated as absent, and a single one
    // still makes the result true, so a caller checks which output is empty.
    bool haveServer = mStore.Get(ValueName(account, "server"), server) && server.kind == RegistryValue::Kind::Data;
    bool haveKey = mStore.Get(ValueName(account, "key"), key) && key.kind == RegistryValue::Kind::Data;
    if (haveServer) {
        serverUrl.assign(server.data.begin(), server.data.end());
    }
    if (haveKey) {
        data.assign(key.data.begin(), key.data.end());
    }
    return haveServer || haveKey;
}

bool SharedKeychainItem::Write(const std::string& account, const std::string& serverUrl,
                               const std::vector<unsigned char>& data)
{
    if (!mOpen) {
        return false;
    }
    RegistryValue server;
    server.kind = RegistryValue::Kind::Data;
    server.data.assign(serverUrl.begin(), serverUrl.end());
    RegistryValue key;
    key.kind = RegistryValue::Kind::Data;
    key.data.assign(data.begin(), data.end());
    bool ok = mStore.Set(ValueName(account, "server"), &server);
    // The key is set even when the server address failed, so false can mean that one of the two
    // was stored.
    return mStore.Set(ValueName(account, "key"), &key) && ok;
}

} // namespace Tavo
