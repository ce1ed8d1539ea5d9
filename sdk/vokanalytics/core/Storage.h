#pragma once
#include "TavoAppFramework/app/IRegistryStore.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vokanalytics {

// The SDK's user defaults: texts and numbers in a store file private to the user (through the
// program's private file driver; without one nothing is kept), changed from any thread. The
// analytics object keeps its choices, revenue id and session counters here.
class VokAnalyticsDefaults {
public:
    // `folder` holds the store file "com.vok.vokanalytics.defaults".
    explicit VokAnalyticsDefaults(const std::string& folder);

    std::optional<std::string> getString(const std::string& key);
    void setString(const std::string& key, const std::string& value);
    std::optional<std::int64_t> getNumber(const std::string& key);
    void setNumber(const std::string& key, std::int64_t value);
    bool has(const std::string& key);
    void remove(const std::string& key);

private:
    std::mutex mMutex;
    // Null when there is no private file driver or the store does not open.
    std::unique_ptr<Tavo::IRegistryStore> mStore;
};

// Texts kept in the keychain stand-in under one service ("com.vok.vokanalytics"), apart from the
// application's own files: a store private to the user, through the program's private file
// driver. Texts are kept as data; an empty text counts as absent.
class VokAnalyticsKeychainStorage {
public:
    VokAnalyticsKeychainStorage(const std::string& folder, const std::string& service);
    void putString(const std::string& value, const std::string& key);
    std::optional<std::string> stringForKey(const std::string& key);
    void resetEntries();

private:
    std::mutex mMutex;
    // Null when there is no private file driver or the store does not open.
    std::unique_ptr<Tavo::IRegistryStore> mItem;
};

// The SDK's identifiers shared with the other SDK modules through the central-services string
// store, by number: 0 "AnalyticsID", 1 "AnalyticsAppName", 2 "AnalyticsEnvironment", 3 "RevID",
// 4 "SessionID", 5 "LocationIPAddress", 6 "LocationISOCode". Only in memory.
class VokAnalyticsStringStore {
public:
    static void init();
    static void destroy();
    // None for an absent value and for a number outside 0-6 (logged).
    static std::optional<std::string> get(int key);
    static std::string get(int key, const std::string& def);
    static void set(int key, const std::string& value);
    static const char* keyName(int key);
};

} // namespace vokanalytics
