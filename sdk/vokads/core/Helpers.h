#pragma once
// Helpers every part of the ads SDK shares: the log, ids, JSON texts, time, rewards from the
// configuration, placement resolution, test placements, the threads the SDK hops to, and the
// persisted store that keeps caps and the install time across launches.
#include "sdk/vokads/core/AdRecords.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vokads {

// A process-wide value behind its own lock: read as a copy, replaced whole or changed in place.
template <typename T>
class ProcessWide {
public:
    T get() const
    {
        std::lock_guard lock(mMutex);
        return mValue;
    }
    void set(T value)
    {
        std::lock_guard lock(mMutex);
        mValue = std::move(value);
    }
    template <typename F>
    auto with(F&& change)
    {
        std::lock_guard lock(mMutex);
        return change(mValue);
    }

private:
    mutable std::mutex mMutex;
    T mValue{};
};

// One line "[VokAds] <text>" when enabled. The sink defaults to standard error; tests and the
// host may replace it (an empty function restores the default).
void adsLog(bool enabled, const std::string& text);
void setLogSink(std::function<void(const std::string& line)> sink);

// A fresh random UUID, upper-case and hyphenated.
std::string newUUIDString();

// JSON text to value; none when the text does not parse (the parse error is dropped).
std::optional<Json> jsonFromString(const std::string& text);
// Compact JSON text, no added whitespace.
std::string jsonStringFromObject(const Json& value);
// The text without whitespace outside strings and without comments.
std::string stripJson(const std::string& text);

// Seconds since 1970 with fractions.
double nowInSeconds();

// Each value of the map to its key; of keys sharing a value the last enumerated wins.
Json invertDictionary(const Json& map);

// A reward made from a reward entry of the configuration ({"reward", "amount"}).
VokAdsReward rewardFromConfig(const std::string& placement, const Json& entry);

// Resolves a placement through the placement mapping and the reward configuration (`extra`).
// `mappingLock` guards each read of the mapping when given.
PlacementInfo resolvePlacement(const PlacementInfo& info, const Json& mapping, const Json& rewardConfig,
                               const std::string& separator, std::mutex* mappingLock = nullptr);

// The eleven network names that make a placement a test placement, in order.
const std::vector<std::string>& testPlacementNames();
bool isTestPlacementName(const std::string& name);
std::string testModeNetworkName(const std::string& name);

// Standard Base64 (with padding, no line breaks).
std::string base64Encode(const std::string& bytes);

// Where the SDK runs work that must be on the main thread, and work that must be off it. The
// host installs its own; until then both run the task at once on the calling thread.
struct AdsDispatch {
    std::function<void(std::function<void()>)> main;
    std::function<void(std::function<void()>)> background;
};
void setAdsDispatch(AdsDispatch dispatch);
void runOnMain(std::function<void()> task);
void runInBackground(std::function<void()> task);

// The loading indicator that covers the screen while an ad the player asked for is fetched. The
// host draws it (and calls the close action when the player closes it); the SDK keeps whether it
// is shown. A second show before a hide does nothing.
struct LoadingIndicatorHost {
    std::function<void(std::function<void()> onClose)> show;
    std::function<void()> hide;
};
void setLoadingIndicatorHost(LoadingIndicatorHost host);
void showLoadingIndicator(std::function<void()> onClose);
void hideLoadingIndicator();
bool isLoadingIndicatorShown();

// The persistent key-value store that stands for the platform's user defaults: whole JSON
// values under string keys. Readers of outside bytes: a key whose stored text does not parse
// reads as absent.
class IAdsStore {
public:
    virtual ~IAdsStore() = default;
    virtual std::optional<Json> read(const std::string& key) = 0;
    virtual void write(const std::string& key, const Json& value) = 0;
};
// An in-memory store (the default until the host installs a persistent one).
std::shared_ptr<IAdsStore> makeMemoryAdsStore();
void setAdsStore(std::shared_ptr<IAdsStore> store);
std::shared_ptr<IAdsStore> adsStore();
// The object stored under the key, or a new empty object when the key holds none.
Json loadArchivedDictionary(const std::string& key);
void saveArchivedObject(const std::string& key, const Json& value);

} // namespace vokads
