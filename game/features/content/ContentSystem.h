#pragma once

// Builds the content system: the file utilities, the background task queue,
// the art-scale policy, the content agent with every collaborator, the
// installer and the downloader, its single entry point.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/digests/DigestUpdaters.h"

namespace Tavo {
class IAppDriver;
}

namespace Tavo::Content {

struct ContentSystemSettings {
    // Where the content server is and the running client's version code.
    ContentServerInfo server;
    // Seconds of the Unix clock at start-up (the lists' version folder) and the clock itself.
    int64_t launchSeconds = 0;
    ContentClock now;
    // The committed digests; null: the application driver's registry.
    std::shared_ptr<RegistryAccess> registry;
    ContentAgentServices agent;
    ContentDownloaderServices downloader;
    // Told after each step of an install (UpdateInstallerLogic's step names). Not a seam: empty, as
    // the program leaves it unless told to cut an install short, no one is told.
    std::function<void(const std::string& step)> installStepDone;
};

// The agent's first part: the master digest's updater, fetching with the download agent and
// reading the digest through the file utilities; the start's early ask goes through `earlyAgent`.
std::unique_ptr<MasterDigestUpdaterLogic> CreateMasterDigestUpdater(std::shared_ptr<FileUtilsTavo> files,
                                                                    std::shared_ptr<RegistryAccess> registry,
                                                                    std::shared_ptr<DownloadAgent> agent,
                                                                    ContentClock now,
                                                                    std::shared_ptr<DownloadAgent> earlyAgent);

// The agent's third part: the group lists' updater, fetching with the download agent and reading
// the lists on the background queue into the files to download and those already present.
std::unique_ptr<ContentGroupListUpdater>
CreateListingEvent(std::shared_ptr<BackgroundTaskQueue> queue, std::shared_ptr<DownloadAgent> agent,
                   std::shared_ptr<FileUtilsTavo> files, std::shared_ptr<HashListingParser> parser,
                   std::shared_ptr<DownloadPolicy> policy, std::shared_ptr<BakedInContentDigest> baked,
                   int64_t launchSeconds, std::shared_ptr<DownloadAgent> earlyAgent = nullptr);

// The agent and its collaborators; the built-in digests are read from the bundle's "SHA1.baked".
std::unique_ptr<ContentAgentLogic> CreateContentAgent(IAppDriver* driver, std::shared_ptr<FileUtilsTavo> files,
                                                      std::shared_ptr<BackgroundTaskQueue> queue,
                                                      std::shared_ptr<DownloadPolicy> policy,
                                                      const ContentSystemSettings& settings);

// The whole system over the given folders and queue; the art scale is the screen-size class (1 to 3).
std::unique_ptr<KruspContentDownloaderLogic> CreateContentSystem(IAppDriver* driver,
                                                                 std::shared_ptr<FileUtilsTavo> files,
                                                                 std::shared_ptr<BackgroundTaskQueue> queue,
                                                                 int screenSizeClass,
                                                                 const ContentSystemSettings& settings);

} // namespace Tavo::Content
