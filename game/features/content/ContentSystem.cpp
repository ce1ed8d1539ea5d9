/*
 * Wires the content system together from the outside in: CreateContentSystem makes the policy, the
 * agent and the installer and gives them to the downloader it returns. CreateContentAgent builds
 * the updaters for the master digest, the digest lists, the group lists and the resources, two of
 * them through the helper functions above it. The parts share one file utility object, one queue
 * and one registry through shared pointers, while each updater is owned by the agent alone. The
 * completion event runs the other way, from the agent's services back to the downloader.
 */
#include "game/features/content/ContentSystem.h"

#include "game/features/content/download/ContentFileUtils.h"
#include "game/net/requests/ContentUpdateRequestQueue.h"

namespace Tavo::Content {

std::unique_ptr<MasterDigestUpdaterLogic> CreateMasterDigestUpdater(std::shared_ptr<FileUtilsTavo> files,
                                                                    std::shared_ptr<RegistryAccess> registry,
                                                                    std::shared_ptr<DownloadAgent> agent,
                                                                    ContentClock now,
                                                                    std::shared_ptr<DownloadAgent> earlyAgent)
{
    // The parser takes over this function's reference to the file utilities, as nothing else here
    // needs them.
    auto parser = std::make_unique<MasterDigestParserLogic>(std::move(files));
    return std::make_unique<MasterDigestUpdaterLogic>(std::move(registry), std::move(agent), std::move(parser),
                                                      std::move(now), std::move(earlyAgent));
}

std::unique_ptr<ContentGroupListUpdater>
CreateListingEvent(std::shared_ptr<BackgroundTaskQueue> queue, std::shared_ptr<DownloadAgent> agent,
                   std::shared_ptr<FileUtilsTavo> files, std::shared_ptr<HashListingParser> parser,
                   std::shared_ptr<DownloadPolicy> policy, std::shared_ptr<BakedInContentDigest> baked,
                   int64_t launchSeconds, std::shared_ptr<DownloadAgent> earlyAgent)
{
    // `files` is copied here and moved only in the next statement, because both the reader and the
    // updater hold it; moving it here would hand the updater a null pointer.
    auto reader =
        std::make_unique<ContentGroupListReader>(std::move(parser), files, std::move(policy), std::move(baked));
    return std::make_unique<ContentGroupListUpdater>(std::move(agent), std::move(queue), std::move(reader),
                                                     launchSeconds, std::move(files), std::move(earlyAgent));
}

std::unique_ptr<ContentAgentLogic> CreateContentAgent(IAppDriver* driver, std::shared_ptr<FileUtilsTavo> files,
                                                      std::shared_ptr<BackgroundTaskQueue> queue,
                                                      std::shared_ptr<DownloadPolicy> policy,
                                                      const ContentSystemSettings& settings)
{
    // Two kinds of agent are in use: the cached one serves the resource updater and the content
    // agent itself, the plain resumable one fetches the master digest, the digest lists and the
    // group lists.
    std::shared_ptr<DownloadAgent> cached = CreateCachedDownloadAgent(queue, files, settings.server);
    std::shared_ptr<DownloadAgent> plain = CreateResumableDownloadAgent(settings.server);
    auto parser = std::make_shared<HashListingParser>();
    // A registry given in the settings wins over the driver's. The same object goes to the master
    // updater, the list filter, the list updater and the request queue, so they all see the same
    // stored digests.
    std::shared_ptr<RegistryAccess> registry =
        settings.registry ? settings.registry : std::make_shared<RegistryAccessTavo>(driver);
    // The built-in list ships beside the bundle; without a bundle folder there is none (never one
    // in whatever folder the process happens to run in).
    const std::string bundle = files->GetBundleFolder();
    auto baked = std::make_shared<BakedInContentDigest>(*parser, files, bundle.empty() ? std::string() : bundle + "SHA1.baked");

    // The start's early asks go through agents of their own, whose failures fail no check.
    std::unique_ptr<MasterDigestUpdaterLogic> master =
        CreateMasterDigestUpdater(files, registry, plain, settings.now, CreateResumableDownloadAgent(settings.server));
    // This filter gets a parser of the global HashListingParser type, not the one shared by the
    // built-in list and the group lists.
    auto differ = std::make_unique<ContentDigestsListFilter>(std::make_shared<::HashListingParser>(), files, registry);
    // The folder has to be set before the filter is moved into the list updater below. It is read
    // once, at construction.
    differ->SetContentFolder(files->GetContentFolder());
    auto list =
        std::make_unique<ContentDigestsListUpdater>(plain, queue, registry, std::move(differ), settings.launchSeconds,
                                                    CreateResumableDownloadAgent(settings.server));
    std::unique_ptr<ContentGroupListUpdater> groups =
        CreateListingEvent(queue, plain, files, parser, std::move(policy), baked, settings.launchSeconds,
                           CreateResumableDownloadAgent(settings.server));
    std::unique_ptr<ResourceUpdater> resources = ResourceUpdaterLogic::Create(queue, cached, files);
    // The lambda holds its own reference to the registry, so the registry lives at least as long
    // as the queue that writes through it.
    auto requests = std::make_unique<ContentUpdateRequestQueue>(
        "SHA1", [registry](const std::string& key, const std::string& value) { registry->SetString(key, value); });
    // `cached` and `files` are passed as copies, so the agent shares them with the resource
    // updater.
    auto agent =
        std::make_unique<ContentAgentLogic>(std::move(master), std::move(list), std::move(groups), std::move(resources),
                                            std::move(requests), files, cached, settings.agent);
    if (!bundle.empty()) {
        // Both folder sets come from the same lines of "SHA1.served". The result of the read is
        // not checked; if no lines come back, both are worked out from an empty list.
        std::vector<std::string> served;
        files->ReadLines(bundle + "SHA1.served", served);
        agent->SetSharedServedFolders(SharedServedFolders(served));
        agent->SetServedRareGemFolders(ServedRareGemFolders(served));
    }
    return agent;
}

std::unique_ptr<KruspContentDownloaderLogic> CreateContentSystem(IAppDriver* driver,
                                                                 std::shared_ptr<FileUtilsTavo> files,
                                                                 std::shared_ptr<BackgroundTaskQueue> queue,
                                                                 int screenSizeClass,
                                                                 const ContentSystemSettings& settings)
{
    std::shared_ptr<DownloadPolicy> policy = std::make_shared<GroupDownloadPolicy>(screenSizeClass);
    // The application's content-download-complete event reaches the downloader too.
    auto complete = std::make_shared<KruspContentDownloaderLogic*>(nullptr);
    // The settings arrive const, so a copy carries the replaced completion event. The lambda keeps
    // the original event by value and calls it first, then the downloader. The pointer cell is
    // needed because the agent must exist before the downloader can be built from it; until the
    // cell is filled on the way out, a completion reaches the application only.
    ContentSystemSettings withEvent = settings;
    withEvent.agent.downloadComplete = [complete, appEvent = settings.agent.downloadComplete] {
        appEvent();
        if (*complete)
            (*complete)->ContentDownloadComplete();
    };
    std::shared_ptr<ContentAgent> agent = CreateContentAgent(driver, files, queue, policy, withEvent);
    std::unique_ptr<UpdateInstallerLogic> logic = UpdateInstallerLogic::Create(files);
    // The observer is set while the pointer still has its concrete type; from the next line on the
    // installer is held as a ContentUpdateInstaller.
    logic->SetStepObserver(settings.installStepDone);
    std::shared_ptr<ContentUpdateInstaller> installer = std::move(logic);
    // The downloader takes its own services from the original settings, as only the agent's part
    // was changed in the copy.
    auto downloader =
        std::make_unique<KruspContentDownloaderLogic>(agent, files, queue, installer, settings.downloader);
    *complete = downloader.get();
    return downloader;
}

} // namespace Tavo::Content
