#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

#include <mutex>

#include "platform/linux/PrivateValueStore.h"
#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

namespace {

std::mutex& KeychainMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& KeychainFolder()
{
    static std::string* folder = new std::string();
    return *folder;
}

// The store of an access group: "TorvinKeychain", or "TorvinKeychain.<group>" for a group
// whose name is safe as a file name (others are refused).
bool OpenStore(Tavo::PrivateValueStore& store, const std::string& accessGroup)
{
    const std::string name = accessGroup.empty() ? "TorvinKeychain" : "TorvinKeychain." + accessGroup;
    return !KeychainFolder().empty() && Tavo::PrivateValueStore::IsSafeStoreName(name) && store.Open(name);
}

void LogFailure(const char* what, const std::string& identifier, const std::string& accessGroup)
{
    TorvinWrite(kTorvinLogError, "TorvinKeychainWrapper",
                std::string(what) + " failed. [Access group:" + accessGroup + " | Identifier:" + identifier + "]");
}

} // namespace

void TorvinKeychainWrapper::setFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    KeychainFolder() = folder;
}

std::string TorvinKeychainWrapper::folder()
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    return KeychainFolder();
}

bool TorvinKeychainWrapper::writeData(const std::string& data, const std::string& identifier,
                                      const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::PrivateValueStore store(KeychainFolder());
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Data;
    value.data.assign(data.begin(), data.end());
    if (identifier.empty() || !OpenStore(store, accessGroup) || !store.Set(identifier, &value)) {
        LogFailure("Keychain write", identifier, accessGroup);
        return false;
    }
    return true;
}

std::optional<std::string> TorvinKeychainWrapper::readData(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::PrivateValueStore store(KeychainFolder());
    Tavo::RegistryValue value;
    if (identifier.empty() || !OpenStore(store, accessGroup) || !store.Get(identifier, value) ||
        value.kind != Tavo::RegistryValue::Kind::Data) {
        LogFailure("Keychain read", identifier, accessGroup);
        return std::nullopt;
    }
    return std::string(value.data.begin(), value.data.end());
}

bool TorvinKeychainWrapper::clean(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::PrivateValueStore store(KeychainFolder());
    Tavo::RegistryValue value;
    if (identifier.empty() || !OpenStore(store, accessGroup) || !store.Get(identifier, value))
        return false;
    return store.Set(identifier, nullptr);
}

bool TorvinKeychainWrapper::exists(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::PrivateValueStore store(KeychainFolder());
    Tavo::RegistryValue value;
    return !identifier.empty() && OpenStore(store, accessGroup) && store.Get(identifier, value);
}

} // namespace QZ::Torvin
