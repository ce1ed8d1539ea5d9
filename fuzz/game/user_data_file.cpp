// fuzz-deps: krusp_data
// User data files of any bytes: loading must give the file's values or the defaults
// (a damaged file moved aside), never a crash; whatever loads saves and reloads to
// the same values.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/support/FuzzDiskFiles.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::DiskFileDriver& driver = FuzzDiskDriver("fuzz-user-data-");
    // The player data keeps its files in the documents' "userdata" folder.
    static const bool userFolder = [&driver] {
        std::filesystem::create_directories(driver.GetDocumentsPath() + "userdata");
        return true;
    }();
    (void)userFolder;
    Tavo::PlayerDataCache cache(&driver);
    const std::string path = cache.GetUserDataPath("fuzz");
    // Each input stands alone: no good copy left by an earlier one to recover from.
    std::filesystem::remove(path + Tavo::DataFileStore::kGoodCopySuffix);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    const bool loaded = cache.Load("fuzz");
    if (!loaded) {
        if (cache.mRecords.size() != 0 || cache.mStoredBalances[0] != Tavo::PlayerDataCache::kDefaultCoins)
            std::abort();
        const std::string aside = cache.GetStore().GetAsidePath();
        if (aside.empty() || FuzzReadWholeFile(aside) != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
        std::filesystem::remove(aside);
        return 0;
    }
    if (cache.mRecords.empty())
        std::abort();
    if (!cache.Save())
        std::abort();
    Tavo::PlayerDataCache again(&driver);
    if (!again.Load("fuzz") || again.mRecords.size() != cache.mRecords.size() ||
        again.mStoredBalances != cache.mStoredBalances || again.mAccomplishments != cache.mAccomplishments ||
        again.mMessageTimes != cache.mMessageTimes || again.mBoostLevels != cache.mBoostLevels ||
        again.mMedalsSeen != cache.mMedalsSeen || again.mCounters.mGamesPlayed != cache.mCounters.mGamesPlayed ||
        again.GetUserReport().GetGamesPlayedSet() != cache.GetUserReport().GetGamesPlayedSet())
        std::abort();
    return 0;
}
