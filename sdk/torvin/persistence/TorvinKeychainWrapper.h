#pragma once

#include <optional>
#include <string>

namespace QZ::Torvin {

// One block of bytes per identifier, optionally within an access group. This platform has no
// system keychain: the items live in the shell's private keychain folder (a store file of mode
// 0600 in a folder of mode 0700, replaced atomically), one store per access group.
class TorvinKeychainWrapper {
public:
    // The folder the items live in (the shell's keychain folder); none until set.
    static void setFolder(const std::string& folder);
    static std::string folder();

    static bool writeData(const std::string& data, const std::string& identifier, const std::string& accessGroup);
    static std::optional<std::string> readData(const std::string& identifier, const std::string& accessGroup);
    // False when there was nothing to delete.
    static bool clean(const std::string& identifier, const std::string& accessGroup);
    static bool exists(const std::string& identifier, const std::string& accessGroup);
};

} // namespace QZ::Torvin
