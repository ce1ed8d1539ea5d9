#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <json/value.h>

namespace QZ::Torvin {

// The SDK's small shared tools.
class TorvinUtility {
public:
    static bool validString(const std::optional<std::string>& value) { return value && !value->empty(); }
    static std::string safeString(const std::optional<std::string>& value) { return value.value_or(std::string()); }
    // False for an empty text; else whether every character is of the class (ASCII classes).
    static bool isOnlyDecimalCharacters(const std::string& text);
    static bool isOnlyAlphanumericCharacters(const std::string& text);
    static bool isOnlyLetterCharacters(const std::string& text);
    static std::string convertDataToHexStr(const std::string& bytes);
    static std::optional<Json::Value> convertJSONStringToObject(const std::string& text);
    // Text for a string, a list or a map; none for anything else.
    static std::optional<std::string> convertObjectToJSONString(const Json::Value& value);
    // "yyyyMMdd_HHmmss" in UTC.
    static std::string getUTCDateStringFormat(std::chrono::system_clock::time_point when);
    static std::string SHA256HashString(const std::string& text);
    static std::string SHA256Hash(const std::string& text);
    // Lenient standard Base64: other characters are skipped, "=" ends the text, a short last
    // group adds nothing.
    static std::string base64DataFromString(const std::string& text);
    // A file directly in the documents (or caches) folder; none for a name that is empty, names
    // a folder or leaves the folder, or a file that can't be read.
    static std::optional<std::string> loadDataWithKey(const std::string& name, const std::string& documentsFolder,
                                                      const std::string& cachesFolder, bool fromCacheDir);
};

// A text kept in a keychain item.
class TorvinKeychainUtility {
public:
    static bool write(const std::string& text, const std::string& identifier, const std::string& accessGroup);
};

// Registers a component class (entered with TorvinComponentManager::registerClass) under its id
// with the current core's registry when constructed.
class TorvinComponentRegistrar {
public:
    TorvinComponentRegistrar(const std::string& componentId, const std::string& className);
};

// The QA hook: the next use of the SDK makes a new core.
class QaBase {
public:
};

} // namespace QZ::Torvin
