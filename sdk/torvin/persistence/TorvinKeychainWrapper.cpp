#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

#include <mutex>

#include "TavoAppFramework/app/PrivateFileDriver.h"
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

// The store of an access group, "TorvinKeychain" or "TorvinKeychain.<group>", in the program's
// private files; null when there is no folder or driver, or the store does not open (a group
// whose name is not safe as a file name is refused).
std::unique_ptr<Tavo::IRegistryStore> OpenStore(const std::string& accessGroup)
{
    if (KeychainFolder().empty())
        return nullptr;
    std::unique_ptr<Tavo::IRegistryStore> store = Tavo::CreatePrivateValueStore(KeychainFolder());
    const std::string name = accessGroup.empty() ? "TorvinKeychain" : "TorvinKeychain." + accessGroup;
    if (!store || !store->Open(name))
        return nullptr;
    return store;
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
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Data;
    value.data.assign(data.begin(), data.end());
    const std::unique_ptr<Tavo::IRegistryStore> store = identifier.empty() ? nullptr : OpenStore(accessGroup);
    if (!store || !store->Set(identifier, &value)) {
        LogFailure("Keychain write", identifier, accessGroup);
        return false;
    }
    return true;
}

std::optional<std::string> TorvinKeychainWrapper::readData(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::RegistryValue value;
    const std::unique_ptr<Tavo::IRegistryStore> store = identifier.empty() ? nullptr : OpenStore(accessGroup);
    if (!store || !store->Get(identifier, value) || value.kind != Tavo::RegistryValue::Kind::Data) {
        LogFailure("Keychain read", identifier, accessGroup);
        return std::nullopt;
    }
    return std::string(value.data.begin(), value.data.end());
}

bool TorvinKeychainWrapper::clean(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::RegistryValue value;
    const std::unique_ptr<Tavo::IRegistryStore> store = identifier.empty() ? nullptr : OpenStore(accessGroup);
    if (!store || !store->Get(identifier, value))
        return false;
    return store->Set(identifier, nullptr);
}

bool TorvinKeychainWrapper::exists(const std::string& identifier, const std::string& accessGroup)
{
    std::lock_guard<std::mutex> lock(KeychainMutex());
    Tavo::RegistryValue value;
    const std::unique_ptr<Tavo::IRegistryStore> store = identifier.empty() ? nullptr : OpenStore(accessGroup);
    return store && store->Get(identifier, value);
}

} // namespace QZ::Torvin
