/*
 * Keeps the process's shared key-to-text map behind one reader/writer lock and gives two reserved
 * keys a side effect instead of a value. A write takes the lock exclusively and then stores,
 * erases, or passes a plugin name on to be registered or unregistered. The private helpers take no
 * lock themselves, so they must be entered from set with the lock held.
 */
#include "sdk/vokcentralservices/core/StringStore.h"

#include <cstdio>
#include <iterator>
#include <mutex>

namespace vokcentralservices {

namespace {

const std::set<std::string> kPluginNames = {"vokads",       "vokanalytics",       "vokapptracking",
                                            "vokcentralservices", "vokiap",       "vokmarketing",
                                            "vokcustomersupport", "quenmarchsecurity"};

// The position is the key number, so the order must match StringStoreKey: 4 gives "UserID".
const char* const kKeyNames[] = {"*init", "*destroy",  "AnalyticsID", "RevID", "UserID",
                                 "IdentityPin", "PreloadConfig", "UnderAge", "Teen", "PreExistingUnderAge",
                                 "LocationISOCode"};

} // namespace

const char* stringStoreKeyName(int key)
{
    if (key < 0 || key >= static_cast<int>(std::size(kKeyNames)))
        return "";
    return kKeyNames[key];
}

VCSStringStore::VCSStringStore()
    : mLog([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); })
{
}

VCSStringStore& VCSStringStore::Instance()
{
    static VCSStringStore instance;
    return instance;
}

void VCSStringStore::setLog(LogFunction log)
{
    std::unique_lock lock(mMutex);
    mLog = std::move(log);
}

std::optional<std::string> VCSStringStore::get(const std::string& key) const
{
    // Shared, so readers overlap; the text is copied out before the lock is released.
    std::shared_lock lock(mMutex);
    auto it = mStore.find(key);
    if (it == mStore.end())
        return std::nullopt;
    return it->second;
}

void VCSStringStore::set(const std::string& key, const std::optional<std::string>& value)
{
    // Held while the log function runs too, so that function must not call back into the store:
    // its thread would lock a mutex it already holds.
    std::unique_lock lock(mMutex);
    if (key == "*init") {
        registerPlugin(value.value_or(""));
    } else if (key == "*destroy") {
        unregisterPlugin(value.value_or(""));
    } else if (value) {
        mStore[key] = *value;
    } else {
        mStore.erase(key);
    }
}

void VCSStringStore::registerPlugin(const std::string& name)
{
    if (!kPluginNames.count(name)) {
        log("SS: Unsupported plugin: " + name);
        return;
    }
    if (!mInitializedPlugins.insert(name).second)
        log("SS: " + name + " is already initialized");
}

void VCSStringStore::unregisterPlugin(const std::string& name)
{
    if (!kPluginNames.count(name)) {
        log("SS: Unsupported plugin: " + name);
        return;
    }
    if (!mInitializedPlugins.erase(name))
        log("SS: " + name + " has not been initialized");
    // Tested after an unknown registration as well, so a supported name that was not registered
    // still clears the store when no plugin is left.
    if (mInitializedPlugins.empty()) {
        log("SS: clear");
        mStore.clear();
    }
}

void VCSStringStore::log(const std::string& line) const
{
    if (mLog)
        mLog(line);
}

} // namespace vokcentralservices
