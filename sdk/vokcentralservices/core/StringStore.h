#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>

namespace vokcentralservices {

// The process-wide in-memory map from key to text through which the studio's SDKs share ids and
// flags without knowing each other. Two reserved keys store nothing: writing a plugin name under
// "*init" registers that plugin, under "*destroy" unregisters it, and when the last registered
// plugin goes the whole store is emptied. Nothing is written to disk. Reads may overlap; writes
// run alone, in the order they were made, and are seen by every later read.
class VCSStringStore {
public:
    using LogFunction = std::function<void(const std::string& line)>;

    VCSStringStore();
    static VCSStringStore& Instance();

    std::optional<std::string> get(const std::string& key) const;
    // A missing value removes the key.
    void set(const std::string& key, const std::optional<std::string>& value);
    // Where the store's own lines ("SS: ...") go; by default standard error.
    void setLog(LogFunction log);

private:
    void registerPlugin(const std::string& name);
    void unregisterPlugin(const std::string& name);
    void log(const std::string& line) const;

    mutable std::shared_mutex mMutex;
    std::map<std::string, std::string> mStore;
    std::set<std::string> mInitializedPlugins;
    LogFunction mLog;
};

// Keys the central services use, by the number their platform object knows them under.
enum class StringStoreKey {
    Init = 0,
    Destroy,
    AnalyticsID,
    RevID,
    UserID,
    IdentityPin,
    PreloadConfig,
    UnderAge,
    Teen,
    PreExistingUnderAge,
    LocationISOCode,
};
// The key's name, or empty for a number outside the list.
const char* stringStoreKeyName(int key);

} // namespace vokcentralservices
