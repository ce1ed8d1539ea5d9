#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace Tavo {

// Remembers when each picture address was last used and deletes the cached files of pictures
// unused for ten days. The history ("WebImageAccessHistory.json" in the Documents folder) is
// read once, when the manager is made; it is rewritten at most every ten seconds when it
// changed, handed to the process's background file writer (see BackgroundFileWriter), and
// expired files are deleted one per second, so neither stalls a frame.
//
// The frame loop drives it with Tick (the engine scheduler or the application's update); the
// clock is the application clock (seconds since 1970).
class WebImageManager {
public:
    static constexpr int64_t kExpirySeconds = 864000;
    static constexpr float kSaveInterval = 10.0f;
    static constexpr float kDeleteInterval = 1.0f;
    static constexpr const char* kHistoryFileName = "WebImageAccessHistory.json";
    // A longer history is not read (it would be far beyond what ten days of pictures leave).
    static constexpr std::size_t kMaxHistoryBytes = 32u << 20;

    // Where the history lives and what time it is; set before the first GetInstance.
    static void Configure(const std::string& documentsFolder, std::function<double()> clock);
    static WebImageManager& GetInstance();
    // Forgets the instance (tests start again from the file).
    static void ResetInstance();

    WebImageManager(const std::string& historyPath, std::function<double()> clock);

    void RecordAccess(const std::string& url);
    void Tick(float dt);

    void LoadFromCache();
    void SaveToCache();
    // One step of the clean-up: deletes the file of the first expired address (unless it was
    // used in this run) and forgets the address.
    void DeleteNextExpired();

    bool IsDirty() const { return mDirty; }
    bool IsDeleteCycleScheduled() const { return mDeleteScheduled; }
    const std::unordered_map<std::string, int64_t>& Recent() const { return mRecent; }
    const std::unordered_map<std::string, int64_t>& Expired() const { return mExpired; }

private:
    int64_t Now() const;

    std::string mHistoryPath;
    std::function<double()> mClock;
    std::unordered_map<std::string, int64_t> mRecent;
    std::unordered_map<std::string, int64_t> mExpired;
    bool mDirty = false;
    bool mDeleteScheduled = false;
    float mSaveElapsed = 0.0f;
    float mDeleteElapsed = 0.0f;
};

} // namespace Tavo
