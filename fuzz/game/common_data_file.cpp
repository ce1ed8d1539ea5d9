// fuzz-deps: krusp_data
// Common data files of any bytes: loading must give the file's values or the defaults
// (a damaged file moved aside), never a crash; whatever loads saves and reloads to the
// same values.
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
#include "game/data/CommonDataCache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::DiskFileDriver& driver = FuzzDiskDriver("fuzz-common-data-");
    const Tavo::CommonDataCache::AppVersion version{7, "7.0"};
    Tavo::CommonDataCache cache(&driver, version);
    const std::string path = cache.GetStore().GetPath();
    // Each input stands alone: no good copy left by an earlier one to recover from.
    std::filesystem::remove(cache.GetStore().GetGoodCopyPath());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    if (!cache.Load()) {
        if (!cache.IsDefaultsOnly() || cache.mPendingAdReward)
            std::abort();
        const std::string aside = cache.GetStore().GetAsidePath();
        if (aside.empty() || FuzzReadWholeFile(aside) != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
        std::filesystem::remove(aside);
        return 0;
    }
    cache.GetHoursSinceLastVideoAd(0);
    cache.GetDaysSinceInstall(0);
    if (!cache.Save(7))
        std::abort();
    Tavo::CommonDataCache again(&driver, version);
    if (!again.Load() || again.mDownloadedGroups != cache.mDownloadedGroups ||
        again.mProductVersion != cache.mProductVersion || again.mInstallDate != cache.mInstallDate ||
        again.AreAllGroupsInstalled() != cache.AreAllGroupsInstalled())
        std::abort();
    return 0;
}
