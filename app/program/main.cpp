// The game program on Linux: an SDL2 window with an EGL surface where there
// is a display, a headless EGL context where there is none.
//
// main() puts the program together in named phases, each a member of GameProgram below: the
// command line (base/ProgramOptions.h; `tavo_game --help` lists every option), the OS layer's drivers,
// the services the features stand on, the features and the application object with every seam
// they need, the frame loop, and the quit, which unmakes it all in the reverse order.
// The parts it puts together lie in the topic folders beside this file (CMakeLists.txt here names
// them, lowest first, and what each holds).

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/BackgroundThread.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/SeamRegistry.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "platform/linux/files/AppIdentifierPrefix.h"
#include "platform/linux/net/AttributionDriver.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "app/program/base/ProgramMeshShow.h"
#include "app/program/base/ProgramRenderEffects.h"
#include "app/program/base/ProgramHttpDriver.h"
#include "platform/linux/files/DataFolderLock.h"
#include "platform/linux/net/ExceptionReportPost.h"
#include "services/linux/StandInStore.h"
#include "platform/linux/web/EngineBrowser.h"
#include "platform/linux/web/EngineWebPage.h"
#include "platform/linux/web/LinuxAuthWebView.h"
#include "sdk/torvin/base/TorvinWebView.h"
#include "platform/linux/video/GameView.h"
#include "platform/linux/shell/LinuxAppDelegate.h"
#include "platform/linux/shell/LinuxDiagDriver.h"
#include "platform/linux/shell/LinuxMachineDriver.h"
#include "platform/linux/shell/ThreadPriority.h"
#include "platform/linux/net/LinuxNetworkProbe.h"
#include "platform/linux/net/LinuxSocketDriver.h"
#include "platform/linux/files/LinuxPrivateFileDriver.h"
#include "platform/linux/shell/LinuxShell.h"
#include "platform/linux/shell/LinuxSystem.h"
#include "platform/linux/files/LinuxUserFolders.h"
#include "platform/linux/shell/MailComposer.h"
#include "services/linux/SocialDriver.h"
#include "services/linux/NotificationManagerImpl.h"
#include "services/linux/SharedKeychainItem.h"
#include "platform/linux/files/PrivateValueStore.h"
#include "platform/linux/run/SdlRunLoop.h"
#include "app/application/AppLiveOps.h"
#include "app/application/WinJXApp.h"
#include "app/application/parts/CrashReport.h"
#include "game/features/liveops/inhouseads/AdTargetingProviders.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/data/CommonDataCache.h"
#include "game/net/RequestParams.h"
#include "game/core/actions/EquippedRareGem.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/RareGemInventory.h"
#include "app/application/parts/DesignResolution.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/FinisherContentRecords.h"
#include "game/features/content/RareGemConfigRecords.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/TaskSequence.h"
#include "game/screens/common/Loaders.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/net/URLManager.h"
#include "game/net/UsageConsent.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/base/LinuxAppResources.h"
#include "app/program/base/LinuxAppServices.h"
#include "app/program/base/ProgramOptions.h"
#include "app/program/assembly/ProgramFeatureSources.h"
#include "app/program/assembly/ProgramFinisherDecisions.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/screens/ProgramLiveOps.h"
#include "app/program/raregems/ProgramRareGemShare.h"
#include "app/program/ads/ProgramAds.h"
#include "app/program/ads/SdkPlayerIdentity.h"
#include "app/program/assembly/ProgramAppFeatures.h"
#include "app/program/assembly/ProgramApplication.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "app/program/analytics/ProgramMarketing.h"
#include "app/program/content/ProgramRareGemContent.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/store/ProgramCurrencyFlows.h"
#include "app/program/analytics/ProgramPlayerServices.h"
#include "app/program/analytics/ProgramPush.h"
#include "app/program/analytics/ProgramQuitFlush.h"
#include "app/program/round/ProgramRoundReports.h"
#include "app/program/base/ProgramSettingsHooks.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/accounts/ProgramDamagedSaves.h"
#include "app/program/accounts/ProgramSaveFailures.h"
#include "app/program/sound/ProgramSound.h"
#include "app/program/analytics/ProgramTracking.h"
#include "app/program/content/ProgramWebPictures.h"
#include "platform/linux/sound/EventSoundBank.h"
#include "platform/linux/sound/SoundDrivers.h"
#include "app/program/screens/ShellScreens.h"
#include "platform/linux/shell/LinuxWidgetServices.h"
#include "sdk/torvin/corvane/TorvinCorvaneIdManager.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"
#include "sdk/torvin/shell/TorvinShellHost.h"
#include "sdk/torvin/shell/TorvinShellNotificationCenter.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/screens/debug/CSServerSelect.h"
#endif

namespace {

// In the Application Support folder: held by the copy of the program that runs on the data folder.
constexpr const char* kDataFolderLockName = "tavo_game.lock";

// Moves aside a folder standing where one of the program's own files of fixed name belongs, and
// removes the fixed-name temporaries their writers leave behind. Such a folder (left by a damaged
// copy, a restore or another program) makes the writers that open the file in place fail at every
// save; the saves with a recovery of their own (the common and the player's data, the settings)
// set theirs aside as they read it, with its own notice, and are not named here.
void ClearDamagedFilePlaces(Tavo::LinuxUserFolders& folders)
{
    Tavo::ClearDamagedFilePlaces(folders.GetDocumentsFolder(),
                                 {"FeaturePromoSurfaceHistory.json", "last_game_replay.json",
                                  "WebImageAccessHistory.json", "MetricsCache"});
    std::vector<std::string> cached = {"download/SHA1", "notifications.json"};
    for (const char* log : Tavo::ConnectionLog::kFileNames)
        cached.push_back(log);
    Tavo::ClearDamagedFilePlaces(folders.GetCachesFolder(), cached);
    Tavo::ClearDamagedFilePlaces(folders.GetAppSupportFolder(),
                                 {"standin-store.txt", "No_Backup/.nobackup",
                                  "No_Backup/content/zzversion", "No_Backup/content/.install_journal",
                                  "vok-analytics/records/records.dat"});
}

// The layouts' own design size: the in-game display and the board take their pixels as they are.
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 960;

#ifdef TAVO_DEFAULT_BUNDLE_DIR
constexpr const char* kDefaultBundleDir = TAVO_DEFAULT_BUNDLE_DIR;
#else
constexpr const char* kDefaultBundleDir = "resources/bundle";
#endif
#ifdef TAVO_SCREEN_LAYOUTS_DIR
constexpr const char* kLayoutsDir = TAVO_SCREEN_LAYOUTS_DIR;
#else
constexpr const char* kLayoutsDir = "resources/layouts";
#endif

// The per-install id of the diagnostics: made once, kept with the settings.
std::string InstallId(Tavo::LinuxUserFolders& folders)
{
    Tavo::PrivateValueStore store(folders.GetPreferencesFolder());
    if (!store.Open("install"))
        return std::string();
    std::string id = Tavo::GetUserDefaultString(store, "InstallId");
    if (id.empty()) {
        char buffer[37];
        std::FILE* random = std::fopen("/dev/urandom", "rb");
        unsigned char bytes[16] = {};
        if (random) {
            if (std::fread(bytes, 1, sizeof bytes, random) != sizeof bytes)
                std::memset(bytes, 0, sizeof bytes);
            std::fclose(random);
        }
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                      bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                      bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
        id = buffer;
        Tavo::SetUserDefaultString(store, "InstallId", id);
    }
    return id;
}

} // namespace

namespace {

// The desktop's locale as the locale provider asks for it: the environment's locale, no carrier.
class ShellDeviceLocale final : public Tavo::IDeviceLocale {
public:
    explicit ShellDeviceLocale(Tavo::LinuxShell& shell) : mShell(shell) {}
    std::string GetCountryCode() const override { return mShell.GetLocaleCountryCode(); }
    std::string GetLanguageCode() const override { return mShell.GetLanguageCode(); }
    std::string GetLocaleIdentifier() const override { return mShell.GetLocaleIdentifier(); }
    std::string GetPreferredLanguage() const override { return mShell.GetPreferredLanguage(); }
    std::string GetCarrierCountryCode() const override { return mShell.GetCarrierCountryCode(); }

private:
    Tavo::LinuxShell& mShell;
};

// Runs its function when it goes: a process-wide hook is withdrawn where its scope ends, in the
// reverse order of the program's making.
struct AtEnd {
    std::function<void()> run;
    AtEnd() = default;
    AtEnd(const AtEnd&) = delete;
    AtEnd& operator=(const AtEnd&) = delete;
    ~AtEnd()
    {
        if (run)
            run();
    }
};

// What the program is made of above its drivers, in the order it is made: it goes, backwards,
// before the drivers, the view and the saves' writer do. A hook withdrawn at the end (an AtEnd)
// stands where its scope ended.
struct Session {
    std::optional<Tavo::LinuxAppServices> services;
    std::optional<Tavo::LinuxMailComposer> mail;
    AtEnd mailScope;
    std::optional<Tavo::EngineBrowser> browser;
    // The social login page, in that browser.
    std::optional<Tavo::LinuxAuthWebView> signInView;
    std::optional<QZ::Torvin::TorvinWebView> signInPage;
    std::optional<Tavo::NotificationManagerImpl> notifications;
    AtEnd notificationScope;
    AtEnd trackerScope;
    std::optional<Tavo::SharedKeychainItem> metricsKeychain;
    std::optional<Tavo::DiskFileDriver> fileDriver;
    AtEnd fileDriverScope;
    std::optional<Tavo::LinuxAppResources> resources;
    // An input script's mesh, drawn over the frames (after the resources, before the view and its
    // graphics driver go); the view lets go of it first.
    std::optional<Tavo::ProgramMeshShow> meshShow;
    AtEnd meshShowScope;
    AtEnd soundBankHostScope;
    std::optional<Tavo::ProgramSound> sound;
    std::optional<Tavo::ProgramMusic> music;
    // The widget toolkit's view of the shell (the dialogs' text fields and their keyboard).
    std::optional<Tavo::LinuxWidgetServices> widgetServices;
    std::optional<Tavo::ShellScreens> screens;
    std::optional<Tavo::ProgramWebPictures> webPictures;
    std::optional<Tavo::StandInStore> store;
    // A run that counts frames or plays a script goes without the SDKs unless told to ask.
    bool withSdks = false;
    Tavo::ProgramConnectedData* sdkPlayer = nullptr;
    // What the SDKs' hooks know of the player (they hold it as long as they hold the hooks).
    std::shared_ptr<Tavo::SdkPlayerIdentity> sdkIdentity;
    std::unique_ptr<Tavo::ProgramAds> ads;
    std::optional<Tavo::ProgramMarketing> marketing;
    AtEnd trackingStatusScope;
    std::unique_ptr<QZ::Torvin::TorvinShellHost> torvin;
    std::optional<Tavo::ProgramPush> push;
    std::function<bool(const std::string& path, std::string& text)> readPackFile;
    Tavo::WinJXApp* application = nullptr;
    std::optional<Tavo::ProgramConnectedData> connected;
    // The SDKs' hooks reach the player's connected data through sdkPlayer and the identity, and
    // the SDKs' objects go after it (they are made before it). Before the data goes, in this order:
    // the SDKs end (ads->StopSdks: their components' workers and the platform's service thread are
    // joined and the shared bus's worker has delivered what it had for them, so no thread of
    // theirs runs a hook from here on), sdkPlayer is let go of, and the identity reads the player
    // a last time and keeps that copy for whatever asks later. (The player services' SDK ended in
    // Quit, before the session goes; its threads call none of these hooks.)
    AtEnd sdkPlayerScope;
    std::optional<Tavo::ProgramDamagedSaves> damagedSaves;
    std::optional<Tavo::ProgramSaveFailures> saveFailures;
    std::unique_ptr<Tavo::RareGemConfigRecords> rareGemRecords;
    std::unique_ptr<Tavo::FinisherContentRecords> finisherContent;
    AtEnd finisherContentScope;
    std::optional<Tavo::ProgramRareGems> rareGems;
    std::optional<Tavo::ProgramRareGemShare> rareGemShare;
    std::optional<Tavo::ProgramDailyChallenge> dailyChallenge;
    std::optional<Tavo::ProgramRoundReports> roundReports;
    std::optional<Tavo::ProgramCurrencyFlows> currencyFlows;
    AtEnd finisherSwitchScope;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    AtEnd serverSwitchScope;
#endif
    std::optional<Tavo::WinJXApp> app;
    AtEnd pictureContentScope;
    std::optional<Tavo::ProgramLiveOps> liveOps;
    Tavo::AppDriver* driver = nullptr;
    QZ::Torvin::TorvinCoreSettings torvinSettings;
    std::optional<Tavo::LinuxAppDelegate> delegate;
    std::optional<Tavo::ProgramQuitFlush> quitFlush;
    std::optional<Tavo::SdlRunLoop> loop;
    bool ran = false;
};

// The program, assembled in the phases main() calls in order. A phase that fails says why,
// sets the exit status and answers false; the program then ends with what was made going in the
// reverse order.
class GameProgram {
public:
    // The command line; false when the program ends here (--help, or a refused option).
    bool ReadOptions(int argc, char** argv);
    // The OS layer's drivers: the player's folders and their lock, the saves' writer, the SDKs'
    // private files and network probe, the window (or the headless view), the shell, HTTP, sound
    // and diagnostics.
    bool StartDrivers();
    // The services the features stand on: the platform's services, mail, the browser,
    // notifications, attribution, the file driver and resources, sound and music, the screens,
    // the store, the SDKs and ads, and the player's connected data.
    bool StartServices();
    // The features and the application object, with every seam they need set, and the
    // player-services SDK on the application's driver.
    bool StartFeatures();
    // The run's hooks into the screens (what an input script waits for) and the quit's flush of
    // what is still to send; then the frame loop, until the window closes, the frames or the
    // script are done, or SIGTERM.
    void Run();
    // Ends the run's SDKs, reports how it went, unmakes the session, then the view and the video,
    // and writes the saves still pending; the exit status.
    int Quit();

    int Status() const { return mStatus; }

private:
    std::string mProgramName;
    Tavo::ProgramOptions mOptions;
    std::unique_ptr<Tavo::LinuxUserFolders> mFolders;
    std::string mPreferences;
    std::string mDocuments;
    std::string mKeychain;
    std::string mCaches;
    std::string mAppSupport;
    bool mFoldersMade = false;
    Tavo::DataFolderLock mFolderLock;
    std::optional<Tavo::BackgroundFileWriter> mSaves;
    Tavo::LinuxPrivateFileDriver mPrivateFiles;
    Tavo::LinuxNetworkProbe mNetworkProbe;
    Tavo::LinuxSocketDriver mSocketDriver;
    Tavo::LinuxMachineDriver mMachineDriver;
    AtEnd mSdkDriverScope;
    bool mHaveDisplay = false;
    std::unique_ptr<Tavo::GameView> mView;
    std::vector<char*> mFrameworkArgv;
    std::optional<Tavo::LinuxShell> mShell;
    std::optional<ShellDeviceLocale> mDeviceLocale;
    std::string mInstallId;
    Tavo::AppPlatform mPlatform;
    Tavo::IHttpDriver* mHttp = nullptr;
    Tavo::EventAudioDriver* mAudio = nullptr;
    Tavo::RecordingAudioDriver* mRecording = nullptr;
    Tavo::LinuxDiagDriver* mDiagDriver = nullptr;
    int mStatus = 0;
    std::unique_ptr<Session> mSession;
};

}  // namespace

bool GameProgram::ReadOptions(int argc, char** argv)
{
    mProgramName = argc > 0 ? argv[0] : "tavo_game";
    mOptions.bundleDir = kDefaultBundleDir;
    std::string error;
    switch (Tavo::ReadProgramOptions(argc, argv, mOptions, error)) {
    case Tavo::ProgramOptionsRead::Run:
        break;
    case Tavo::ProgramOptionsRead::Help:
        std::fputs(Tavo::ProgramHelp().c_str(), stdout);
        mStatus = 0;
        return false;
    case Tavo::ProgramOptionsRead::Refused:
        std::fprintf(stderr, "%s\n%s", error.c_str(), Tavo::ProgramUsage().c_str());
        mStatus = 2;
        return false;
    }
    // As where the browser engine cannot start: web pages open in the desktop's browser, and the
    // consent questions are put in the game.
    if (mOptions.noWebEngine)
        Tavo::EngineWebPage::switchOff();
    return true;
}

bool GameProgram::StartDrivers()
{

    Tavo::ProgramOptions& options = mOptions;
    // A mistyped port must not send the game to the live servers instead of the local one.
    if (!Tavo::IsLoopbackServerPortSettingValid()) {
        std::fprintf(stderr, "tavo_game: TAVO_LOOPBACK_SERVER_PORT must be a port number (1 to 65535), not \"%s\"\n",
                     std::getenv("TAVO_LOOPBACK_SERVER_PORT"));
        mStatus = 2;
        return false;
    }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // A build with the debug tools prints the developers' trace lines; the player's build has none.
    Tavo::SetDebugTraceSink([](const std::string& line) { std::fprintf(stderr, "trace: %s\n", line.c_str()); });
#endif

    mFolders = std::make_unique<Tavo::LinuxUserFolders>("vantrelle-krusp", options.dataDir);
    auto& folders = mFolders;
    mPreferences = folders->GetPreferencesFolder();
    mDocuments = folders->GetDocumentsFolder();
    mKeychain = folders->GetKeychainFolder();
    mCaches = folders->GetCachesFolder();
    mFoldersMade = folders->Init();
    const bool foldersMade = mFoldersMade;
    const std::string& documents = mDocuments;
    const std::string& caches = mCaches;
    // One copy at a time on the data folder: a second would save over the first's files.
    Tavo::DataFolderLock& folderLock = mFolderLock;
    switch (folderLock.Acquire(folders->GetAppSupportFolder() + kDataFolderLockName)) {
    case Tavo::DataFolderLock::Result::Locked:
        break;
    case Tavo::DataFolderLock::Result::HeldElsewhere:
        std::fprintf(stderr, "tavo_game: another copy of the game is running on this data folder (%s); quit it first\n",
                     std::filesystem::path(folders->GetAppSupportFolder()).parent_path().string().c_str());
        mStatus = 1;
        return false;
    case Tavo::DataFolderLock::Result::Unavailable:
        if (foldersMade)
            std::fprintf(stderr, "tavo_game: the data folder cannot be locked; another copy could share it\n");
        break;
    }
    // A run killed between a save's temporary file and its rename left that file behind, and a
    // folder standing where one of the program's files belongs would stop that file being read
    // or saved; nothing is being saved yet, so every one found now is such a leftover.
    for (const std::string& folder : {documents, caches, folders->GetAppSupportFolder()})
        Tavo::RemoveStaleWriteTemporaries(folder);
    ClearDamagedFilePlaces(*folders);
    // The background workers (the saver below first) take their turns below the frames' threads.
    Tavo::GetBackgroundThreadServices().runCurrentThreadBelowFrames = [] {
        return Tavo::LowerCurrentThreadBelowFrames();
    };
    // The player's saves are written and flushed to the device off the frames; every one still
    // pending is finished before the program ends.
    mSaves.emplace(
        [](const std::string& path) { std::fprintf(stderr, "tavo_game: could not save %s\n", path.c_str()); });
    Tavo::BackgroundFileWriter& saves = *mSaves;
    Tavo::BackgroundFileWriter::Install(&saves);
    // The start-up is the first frame: what it saves is written once it has ended, in one batch.
    saves.BeginFrame();
    // The SDKs keep their private files, read the network, open their long-lived connections
    // and ask about the machine through these, as the game and the services do.
    Tavo::SetPrivateFileDriver(&mPrivateFiles);
    Tavo::SetNetworkProbe(&mNetworkProbe);
    Tavo::SetSocketDriver(&mSocketDriver);
    Tavo::SetMachineDriver(&mMachineDriver);
    mSdkDriverScope.run = [] {
        Tavo::SetPrivateFileDriver(nullptr);
        Tavo::SetNetworkProbe(nullptr);
        Tavo::SetSocketDriver(nullptr);
        Tavo::SetMachineDriver(nullptr);
    };

    mHaveDisplay = Tavo::StartLinuxVideo(options.headless);
    const bool haveDisplay = mHaveDisplay;

    std::string error;
    std::unique_ptr<Tavo::GameView>& view = mView;
    if (haveDisplay)
        view = Tavo::GameView::CreateWindowed("Vantrelle Krusp", kViewWidth, kViewHeight, &error);
    if (!view) {
        if (haveDisplay)
            std::fprintf(stderr, "tavo_game: no window (%s); running headless\n", error.c_str());
        view = Tavo::GameView::CreateHeadless(kViewWidth, kViewHeight, &error);
    }
    if (!view) {
        std::fprintf(stderr, "tavo_game: no GL context: %s\n", error.c_str());
        Tavo::StopLinuxVideo();
        mStatus = 1;
        return false;
    }
    // A headless run that neither counts frames nor plays a script draws where nobody sees it and
    // never ends by itself: say so, and how to end it.
    if (view->IsHeadless() && options.run.frames < 0 && options.run.script.Empty() && !options.listUnsetSeams &&
        !options.showVersion)
        std::fprintf(stderr, "tavo_game: no display: running headless, drawing nowhere, until stopped with Ctrl-C (or "
                             "SIGTERM); --frames N ends a run after N frames\n");

    // The framework's command line reads its own parameters only: the values of the program's
    // options (a link, a folder) are never taken for them.
    std::vector<char*>& frameworkArgv = mFrameworkArgv;
    frameworkArgv = {mProgramName.data()};
    for (std::string& argument : options.frameworkArguments)
        frameworkArgv.push_back(argument.data());
    mShell.emplace(static_cast<int>(frameworkArgv.size()), frameworkArgv.data());
    Tavo::LinuxShell& shell = *mShell;
    shell.SetView(view.get());
    shell.SetBundleVersion("1", "1.0");
    if (!options.urlOpener.empty())
        shell.SetUrlOpener(options.urlOpener);
    shell.SetOrientations(Tavo::kOrientationPortrait, {Tavo::kOrientationPortrait, Tavo::kOrientationPortraitUpsideDown});

    mInstallId = foldersMade ? InstallId(*folders) : std::string();

    Tavo::AppPlatform& platform = mPlatform;
    platform.shell = &shell;
    platform.folders = std::move(folders);
    platform.files = std::make_unique<Tavo::DiskFileStore>(documents);
    platform.registry = std::make_unique<Tavo::PrivateValueStore>(mPreferences);
    // Against the game server on this machine, loopback is the network the game needs.
    platform.http =
        Tavo::CreateProgramHttpDriver(Tavo::GetLoopbackServerPortSetting() != 0, Tavo::GetLoopbackServerPortSetting());
    mHttp = platform.http.get();
    mAppSupport = platform.folders->GetAppSupportFolder();
    // Sound: the SDL audio device where there is a display; headless runs (or no device) record
    // the events they are asked to play instead.
    std::unique_ptr<Tavo::EventAudioDriver> soundDriver;
    if (haveDisplay && options.soundLog.empty()) {
        auto device = std::make_unique<Tavo::SdlAudioDriver>();
        if (device->Init())
            soundDriver = std::move(device);
        else
            std::fprintf(stderr, "tavo_game: no audio device (%s); sound is recorded only\n",
                         Tavo::GetLastSdlError().c_str());
    }
    if (!soundDriver)
        soundDriver = std::make_unique<Tavo::RecordingAudioDriver>();
    mAudio = soundDriver.get();
    mRecording = dynamic_cast<Tavo::RecordingAudioDriver*>(mAudio);
    Tavo::RecordingAudioDriver* recording = mRecording;
    // Without a device the sounds still take their time, a frame's worth each frame: the end of a
    // round waits for its end tune as it would with one.
    if (recording) {
        recording->SetSecondsPerUpdate(1.0 / 60.0);
        // Only a sound log reads what was played; kept without one, a long session's every
        // sound would stay in memory.
        recording->SetKeepsLog(!options.soundLog.empty());
    }
    platform.sound = std::move(soundDriver);
    auto diag = std::make_unique<Tavo::LinuxDiagDriver>(mInstallId);
    mDiagDriver = diag.get();
    platform.diag = std::move(diag);
    return true;
}

bool GameProgram::StartServices()
{
    // The process-wide message dispatcher, before anything that subscribes to it: the services,
    // the screens, the features and the application object.
    QZ::Messaging::CreateDispatcher();
    mSession = std::make_unique<Session>();
    Session& s = *mSession;
    Tavo::ProgramOptions& options = mOptions;
    const std::string& preferences = mPreferences;
    const std::string& documents = mDocuments;
    const std::string& keychain = mKeychain;
    const std::string& caches = mCaches;
    const std::string& appSupport = mAppSupport;
    const std::string& installId = mInstallId;
    Tavo::BackgroundFileWriter& saves = *mSaves;
    std::unique_ptr<Tavo::GameView>& view = mView;
    Tavo::LinuxShell& shell = *mShell;
    Tavo::IHttpDriver* http = mHttp;
    Tavo::EventAudioDriver* audio = mAudio;
    // The game's application object on this shell, with the screen library's menus around
    // the drawn game screen.
    s.services.emplace(keychain, &shell);
    auto& services = *s.services;
    // Linux sends no mail: the support mail is written to the outbox folder, where the player
    // finds it to attach to the support form.
    s.mail.emplace((std::filesystem::path(appSupport) / "Outbox").string());
    auto& mail = *s.mail;
    Tavo::ConnectionLog::SetMessagingDriver(&mail);
    Tavo::ConnectionLog::SetSupportRecipient(Tavo::kProgramSupportMailbox);
    s.mailScope.run = [] { Tavo::ConnectionLog::SetMessagingDriver(nullptr); };
    services.SetIdentifierForVendor(installId);
    // Web pages the game opens (the events pages) show over its window, drawn by the
    // browser engine; their "action://" links come back to the game.
    s.browser.emplace(kViewWidth, kViewHeight);
    auto& browser = *s.browser;
    services.SetInAppBrowser(&browser);
    // The social login's page is shown by the same browser, as the sign-in's own web view.
    s.signInView.emplace(browser);
    s.signInPage.emplace(*s.signInView);
    // Notifications are kept in a file (nothing pops up); the player's choice is a user default.
    s.notifications.emplace((std::filesystem::path(caches) / "notifications.json").string(), [&preferences] {
        Tavo::PrivateValueStore defaults(preferences);
        return defaults.Open("install") ? Tavo::GetUserDefaultString(defaults, "enabled_notification") : std::string();
    });
    auto& notifications = *s.notifications;
    Tavo::NotificationManager::SetInstance(&notifications);
    // Started from a notification: its record, as the last run scheduled it, before anything
    // of this run is scheduled over it.
    if (!options.openNotification.empty() && !notifications.LaunchFromRecordedNotification(options.openNotification))
        std::fprintf(stderr, "tavo_game: no scheduled notification \"%s\": started as usual\n",
                     options.openNotification.c_str());
    s.notificationScope.run = [] { Tavo::NotificationManager::SetInstance(nullptr); };
    // Attribution: only with the build's key and endpoint, an advertising id (there is none
    // on this platform) and the player's permission.
    Tavo::AttributionSettings attribution = Tavo::AttributionSettingsFromBuild();
    attribution.trackingAllowed = [&services] { return services.GetTrackingAuthorizationStatus() == 3; };
    attribution.advertisingId = [&services] { return services.GetAdvertisingIdentifier(); };
    attribution.send = [](const std::string& url) { Tavo::GetAndForget(url, 60); };
    Tavo::NanigansDriver::SharedDriver().Configure(std::move(attribution));
    Tavo::MetricsManager::SetTrackerFactory(Tavo::CreateNanigansTracker);
    s.trackerScope.run = [] { Tavo::MetricsManager::SetTrackerFactory(nullptr); };
    s.metricsKeychain.emplace(keychain, Tavo::GetAppIdentifierPrefix());
    // The process's one file driver: the player's folders, with the bundle folder as its resource
    // folder. Everything that reads or writes files goes through it (the pak layer's readers,
    // the resources' bundle streams, the player data); it outlives them all.
    Tavo::AppFolderLayout fileLayout = Tavo::AppFolderLayout::UnderRoot(documents);
    fileLayout.mDocumentsPath = documents;
    fileLayout.mCachesPath = caches;
    fileLayout.mApplicationSupportPath = appSupport;
    {
        std::error_code absoluteError;
        fileLayout.mBundlePath = std::filesystem::absolute(options.bundleDir, absoluteError).string();
    }
    s.fileDriver.emplace(fileLayout);
    auto& fileDriver = *s.fileDriver;
    if (!fileDriver.Init())
        std::fprintf(stderr, "tavo_game: the app folders could not be made under %s\n", documents.c_str());
    Tavo::SetFileDriver(&fileDriver);
    s.fileDriverScope.run = [] { Tavo::SetFileDriver(nullptr); };
    // Parsed font descriptors are kept under the documents folder ("cached/"), so that the next
    // start reads them back instead of parsing while a descriptor is unchanged.
    Tavo::ImageFont::SetWriteFontCache(true);
    // The resources outlive the screens, whose engine reads files packed in the bundle.
    s.resources.emplace(options.bundleDir, fileDriver);
    auto& resources = *s.resources;
    // The manifest's sound banks load into the sound layer, read from the bundle, else from a loose
    // file in the program's own folders. The host is withdrawn after the application (and its
    // sound driver) and before the resources go.
    Tavo::EventSoundBank::StaticRtClass();
    Tavo::SetSoundBankHost(&audio->GetEngine(), [&resources](const std::string& path, std::vector<uint8_t>& bytes) {
        return resources.ReadSoundFile(path, bytes);
    });
    s.soundBankHostScope.run = [] { Tavo::SetSoundBankHost(nullptr, {}); };
    s.sound.emplace(
        *audio,
        [&resources](const std::string& group) {
            resources.LoadGroups({group});
            return resources.IsGroupLoaded(group);
        },
        [&resources](const std::string& group) { resources.UnloadGroups({group}); });
    auto& sound = *s.sound;
    // The menus' and the board's music plays through this sound, paused while the window has
    // no focus; it outlives the application, whose driver calls it.
    s.music.emplace(sound);
    s.screens.emplace(view.get(), kLayoutsDir);
    auto& screens = *s.screens;
    s.widgetServices.emplace(shell);
    screens.SetWidgetServices(&*s.widgetServices);
    s.webPictures.emplace(http, caches, documents);
    if (options.haveSeed)
        screens.SetFirstSeed(options.seed);
    if (!options.rareGem.empty())
        screens.SetRareGem(options.rareGem);
    // A scripted run counts in frames: its engine steps the run loop's script frame, as the
    // application's updates do, so a script gives the same screens however fast the machine draws.
    if (!options.run.script.Empty())
        screens.UseFixedEngineStep(static_cast<float>(Tavo::SdlRunLoop::kScriptFrameSeconds));
    screens.SetBundleFileReader(
        [&resources](const std::string& path, Tavo::Buffer& buffer) { return resources.ReadBundleFile(path, buffer); });
    // The synthetic id names this install to the game server; made on the first launch.
    if (services.LoadSyntheticId().empty())
        services.StoreSyntheticId(Tavo::NewProgramInstallId());
    // The platform store: nothing is charged; purchases are validated by the game server. Its
    // transactions stay in the data folder until the game finishes them, and those a quit
    // left unfinished are offered again now (delivered once the store's monitor is set).
    s.store.emplace(Tavo::ProgramStoreCatalogue(), (std::filesystem::path(appSupport) / "standin-store.txt").string());
    auto& store = *s.store;
    store.RestoreUnfinished();
    // The sister studio's SDKs and ads, with the consent questions put to the player. A run
    // that counts frames or plays a script has nobody to ask: unless told to ask, it goes
    // without the SDKs, so nothing is given and no ad is requested, as without a server.
    const int loopbackPort = Tavo::GetLoopbackServerPortSetting();
    s.withSdks = loopbackPort != 0 && !options.showVersion &&
                 (options.askConsent || (options.run.frames < 0 && options.run.script.Empty()));
    Tavo::ProgramAds::Settings adsSettings;
    adsSettings.cachesFolder = caches;
    adsSettings.appSupportFolder = appSupport;
    adsSettings.keychainFolder = keychain;
    adsSettings.serverRoot = "http://127.0.0.1:" + std::to_string(loopbackPort) + "/";
    adsSettings.bundleId = "com.vexlin.vantrellekrusp";
    adsSettings.appVersion = shell.GetBundleVersion();
    {
        // Read here, on the thread that holds the view's graphics context.
        int32_t width = 0;
        int32_t height = 0;
        shell.GetScreenPixelSize(width, height);
        if (width > 0 && height > 0)
            adsSettings.deviceFacts["deviceScreenSize"] = std::to_string(width) + "x" + std::to_string(height);
        adsSettings.deviceFacts["deviceGPU"] = services.GetRendererName();
    }
    adsSettings.postMessage = [](int message) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(message);
    };
    adsSettings.canShowPopups = [&screens] { return screens.IsEngineStarted(); };
    adsSettings.genericPopupShown = [&screens] {
        return screens.GetFrontViewName() == "GenericPopup" || screens.IsPopupQueued("GenericPopup");
    };
    // The SDKs know the player by the id the player-attribute reporter sends with every
    // configuration; the connected data is made below, before the SDKs start.
    auto& sdkPlayer = s.sdkPlayer;
    // The SDKs ask for these on their own threads too: the hooks read the copy the main thread
    // keeps, never the connected data. The copy is read again (when the main thread asks, and each
    // frame) only once the stamp moved: the identity's files and the keychain are not read each frame.
    // The stamp follows the synthetic id's writes and the connected data's own stamp (which that
    // keeps, made again only when what it follows moves): both are read from memory.
    auto stamp = [&sdkPlayer, &services] {
        std::string text = std::to_string(services.SyntheticIdWrites());
        if (sdkPlayer)
            text += '\n' + sdkPlayer->GetSdkIdentityStamp();
        return text;
    };
    s.sdkIdentity = std::make_shared<Tavo::SdkPlayerIdentity>(
        [&sdkPlayer, &services] {
            if (!sdkPlayer) {
                Tavo::SdkPlayerIdentity::Values values;
                values.userId = services.LoadSyntheticId();
                return values;
            }
            return sdkPlayer->ReadSdkIdentity();
        },
        stamp);
    adsSettings.userId = [identity = s.sdkIdentity] { return identity->Get().userId; };
    adsSettings.accountSession = [identity = s.sdkIdentity] { return identity->Get().session; };
    adsSettings.identityProof = [identity = s.sdkIdentity] { return identity->Get().proof; };
    // The three hooks below read the bare sdkPlayer, which is the main thread's alone: each runs
    // only on it, inside the wrapper's SetConsent, which the main thread's own calls make (the
    // settings' switches, the configuration's reply, the revenue SDK's start) and the consent
    // service's reports reach only through the ads' queue that Pump runs (ProgramAds::RunOnMain).
    adsSettings.usageSharingAnswered = [&sdkPlayer](bool enabled) {
        if (sdkPlayer)
            sdkPlayer->ApplyUsageSharing(enabled);
    };
    // The age the player gives goes to the player-services SDK's age compliance too, which
    // keeps it in its encrypted store. It is the date of birth the consent's end hands over
    // (and the configuration request sends), in place of one guessed from the age group: the
    // application keeps it where it keeps that date (its last day of the month only), sealed.
    adsSettings.birthdateGiven = [](std::time_t birthdate) {
        if (auto compliance = QZ::Torvin::Base::TorvinCppAgeComplianceService::getService())
            compliance->setBirthdate(birthdate);
        if (Tavo::WinJXApp* app = Tavo::WinJXApp::GetInstance())
            app->WriteDateOfBirth(static_cast<int64_t>(birthdate));
    };
    adsSettings.consentChanged = [&sdkPlayer](int kind) {
        if (sdkPlayer)
            sdkPlayer->StartUpdateLegalTrackers(kind);
    };
    adsSettings.openLink = [&shell](const std::string& url) { shell.OpenUrl(url); };
    adsSettings.targetedAdsChanged = [&sdkPlayer](int kind, bool enabled) {
        if (!sdkPlayer)
            return;
        if (kind == Tavo::kConsentQZTargetedAds)
            sdkPlayer->SetOptedOutFromTargeting(!enabled);
        else
            sdkPlayer->RefreshAdSettings();
    };
    auto& ads = s.ads;
    if (s.withSdks) {
        ads = std::make_unique<Tavo::ProgramAds>(std::move(adsSettings), screens);
    } else {
        // Without the SDKs the wrapper still answers the game's calls, each "not initialized":
        // what it says of them goes where it would with the SDKs.
        Tavo::ZubSDKHost sdkHost;
        sdkHost.postMessage = adsSettings.postMessage;
        sdkHost.trace = [](const std::string& line) { Tavo::DebugTrace("%s", line.c_str()); };
        sdkHost.warning = [](const std::string& category, const std::string& line) {
            Tavo::ConnectionLog::LogWarning(__LINE__, category.c_str(), line);
        };
        // The player's usage-sharing answer is the game's own record (the settings' switch keeps
        // it); the SDKs' analytics it would be handed to are not in this run.
        sdkHost.usageSharingChanged = [](bool enabled) {
            Tavo::DebugTrace("usage sharing %s: no analytics in a run without the SDKs", enabled ? "on" : "off");
        };
        Tavo::ZubSDKWrapper::GetInstance().SetHost(std::move(sdkHost));
    }
    s.marketing.emplace();
    auto& marketing = *s.marketing;
    // The tracking authorization is the consent's answer (none without the SDKs).
    if (ads)
        services.SetTrackingStatusSource([consent = ads.get()] { return consent->TrackingAuthorizationStatus(); });
    s.trackingStatusScope.run = [&services] { services.SetTrackingStatusSource(nullptr); };
    // The player-services SDK, made once the app driver exists and run in every update step.
    auto& torvin = s.torvin;
    Tavo::ProgramConnectedData::Settings dataSettings;
    dataSettings.documentsFolder = documents;
    dataSettings.cachesFolder = caches;
    dataSettings.appSupportFolder = appSupport;
    dataSettings.keychainFolder = keychain;
    // The version the start's update check compares the stored one with.
    dataSettings.productVersion = shell.GetDisplayVersion();
    dataSettings.http = http;
    dataSettings.files = &fileDriver;
    dataSettings.deviceLocale = &mDeviceLocale.emplace(shell);
    dataSettings.syntheticId = [&services] { return services.LoadSyntheticId(); };
    // The URL manager keeps its environment's name in the application's registry; the one it
    // starts with, before the application exists, is written once the app driver is made.
    dataSettings.registryWrite = [](const std::string& key, const std::string& value) {
        if (Tavo::WinJXApp* app = Tavo::WinJXApp::GetInstance())
            app->RegistryWriteString(key, value);
    };
    // Push is enabled only when the player lets the game notify and nothing holds it back (the
    // notification setting, applied at the consent step and at every change, says so), and
    // registered only for a player whose birth month is known. The device is registered under the
    // player services' own id of the player (the anonymous one the user service gave this device,
    // until a login names another), which the push service aims its messages by: the game's id of
    // every guest is the same default one.
    const auto pushAlias = [] {
        const auto ids = QZ::Torvin::TorvinCorvaneIdManagerImpl::getComponent();
        return ids ? ids->getCorvaneId().value_or(std::string()) : std::string();
    };
    s.push.emplace(
        pushAlias, [&ads] { return ads && ads->IsConsentFlowOver(); },
        [&notifications]() -> std::optional<bool> {
            if (!notifications.IsPushSettingKnown())
                return std::nullopt;
            return notifications.AreNotificationsEnabled() && !notifications.IsPushDisabled();
        },
        // The date of birth the application keeps (the age given, or one estimated
        // from the age group).
        []() -> std::optional<int64_t> {
            Tavo::WinJXApp* app = Tavo::WinJXApp::GetInstance();
            int64_t seconds = 0;
            if (!app || !app->ReadDateOfBirth(seconds))
                return std::nullopt;
            return seconds;
        });
    auto& push = *s.push;
    dataSettings.pump = [&store, &torvin, &ads, &marketing, &push, identity = s.sdkIdentity] {
        store.Update();
        identity->Refresh();
        // The push registration looks the SDK's push component up: only once it is launched.
        if (torvin) {
            torvin->frame();
            if (torvin->isLaunched())
                push.Pump();
        }
        if (ads) {
            ads->Pump();
            marketing.Pump(ads->IsConsentFlowOver());
        }
    };
    s.readPackFile = [&resources](const std::string& path, std::string& text) {
        Tavo::Buffer buffer;
        if (!resources.ReadBundleFile(path, buffer))
            return false;
        text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
        return true;
    };
    dataSettings.readPackFile = s.readPackFile;
    auto& application = s.application;
    dataSettings.fetchProductList = [&application] {
        if (application)
            application->FetchProductList();
    };
    // The player-services SDK names the device to its services as soon as it launches: it
    // launches once the player's usage sharing is given (at start-up for an answer kept from
    // an earlier run), before its tracking hears the answer, and not at all in a run without it.
    // A run opened by a link launches it as opened by that link.
    dataSettings.usageConsentGiven = [&torvin, &ads, openedByUrl = options.openUrl] {
        if (ads)
            ads->OnUsageSharingGiven();
        if (!torvin || torvin->isLaunched())
            return;
        torvin->launch(openedByUrl);
        Tavo::SetTrackingEnabled(true);
    };
    dataSettings.consentFlowOver = [&ads] { return !ads || ads->IsConsentFlowOver(); };
    // The social login page in the in-app browser: false where the engine cannot show it (then
    // the sign-in goes to the server directly). An answer given while it was not yet shown is
    // that failure's own, not the page's.
    dataSettings.socialSignInPage = [&s](const std::string& url, const std::string& redirect,
                                         std::function<void(const std::optional<std::string>&)> done) {
        auto shown = std::make_shared<bool>(false);
        s.signInPage->showAuthView(url, redirect,
                                   [done = std::move(done), shown](const std::optional<std::string>& address) {
                                       if (*shown)
                                           done(address);
                                   });
        if (!s.signInView->IsShown()) {
            s.signInPage->onCancel();
            return false;
        }
        *shown = true;
        return true;
    };
    dataSettings.keepActiveSocialUser = [&preferences = mPreferences](const std::string& meJson) {
        Tavo::PrivateValueStore defaults(preferences);
        if (!defaults.Open("install"))
            return;
        if (meJson.empty())
            defaults.Set(Tavo::LinuxSocialDriver::kActiveUserKey, nullptr);
        else
            Tavo::SetUserDefaultString(defaults, Tavo::LinuxSocialDriver::kActiveUserKey, meJson);
    };
    dataSettings.renewIdentity = [&services] { services.StoreSyntheticId(Tavo::NewProgramInstallId()); };
    s.connected.emplace(std::move(dataSettings));
    auto& connected = *s.connected;
    sdkPlayer = &connected;
    s.sdkPlayerScope.run = [&ads, &sdkPlayer, identity = s.sdkIdentity] {
        if (ads)
            ads->StopSdks();
        sdkPlayer = nullptr;
        // What asks for the player from here on gets what the player was left as (no player), and
        // nothing reads the connected data for it.
        identity->Stop();
    };
    // The copy's first read, with the connected data there: nothing asks for it before (the SDKs
    // start with the application, after this).
    s.sdkIdentity->Refresh();
    // A modal sequence (a login, a boost's upgrade, the wallet's sync) holds the game under the
    // network loader until it ends, counted with the loader's other callers.
    Tavo::ConnectedDataTaskSequence::SetBusyLoaderHooks(
        [](const std::string&) { FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr); },
        [] { FullScreenNetworkLoader::GetInstance()->Hide(); });
    // A saved file found damaged with nothing to recover it from is told to the player.
    s.damagedSaves.emplace();
    // Saves that do not reach the device are told to the player (their writer tries them again).
    s.saveFailures.emplace(saves);
    // The player's saved volumes are the sound's levels.
    sound.SetProfile(connected.GetProfile());
    // The profile settings the screens and the tutorial change travel with the player data.
    screens.SetProfile(connected.GetProfile(), [&connected] {
        if (!connected.GetPlayerData()->Save())
            Tavo::ConnectionLog::LogInfo(__LINE__, "Profile", "the player data could not be saved");
    });
    return true;
}

bool GameProgram::StartFeatures()
{
    Session& s = *mSession;
    auto& services = *s.services;
    auto& notifications = *s.notifications;
    auto& resources = *s.resources;
    auto& sound = *s.sound;
    auto& music = *s.music;
    auto& screens = *s.screens;
    auto& webPictures = *s.webPictures;
    auto& store = *s.store;
    auto& ads = s.ads;
    auto& marketing = *s.marketing;
    auto& torvin = s.torvin;
    auto& application = s.application;
    auto& connected = *s.connected;
    const std::string& documents = mDocuments;
    const std::string& keychain = mKeychain;
    const std::string& caches = mCaches;
    Tavo::LinuxShell& shell = *mShell;
    Tavo::IHttpDriver* http = mHttp;
    // The configured rare gems' records, read from their groups in the resources.
    s.rareGemRecords = Tavo::MakeProgramRareGemConfigRecords(
        resources, Tavo::GetScreenSizeClass(Tavo::GetDesignResolution(kViewWidth).width));
    // The finishers' animation content, read from its groups in the resources.
    s.finisherContent = Tavo::MakeProgramFinisherContentRecords(
        resources, Tavo::GetScreenSizeClass(Tavo::GetDesignResolution(kViewWidth).width));
    Tavo::ProgramFinishers::Get().SetContentRecords(s.finisherContent.get());
    s.finisherContentScope.run = [] { Tavo::ProgramFinishers::Get().SetContentRecords(nullptr); };
    // The player's rare gems: offers before a round, the payment at its start.
    s.rareGems.emplace(connected.GetPlayerData());
    auto& rareGems = *s.rareGems;
    rareGems.SetConfigRecords(s.rareGemRecords.get());
    rareGems.SetResources(&resources);
    rareGems.SetProfile(connected.GetProfile());
    Tavo::ConnectRareGemCharacters(rareGems, screens);
    // The boosts that turn dudu into the equipped gem's special take its colour and bonus points
    // from its configuration; the item box offers the catalogue's featured gems first.
    KruspCore::SetRareGemCatalogueLookup([&rareGems](const std::string& gem, int& color, int& bonus) {
        const Tavo::RareGemConfig* config = rareGems.GetRareGemConfig(gem);
        if (config == nullptr)
            return false;
        color = config->color;
        bonus = config->bonusPoints;
        return true;
    });
    Tavo::RareGemInventory::SetOfferableGems([&rareGems] { return rareGems.Tracker().GetFeaturedRareDudu(); });
    // The share popup after a round with a rare gem; its share goes to the game server.
    s.rareGemShare.emplace(connected.GetPlayerData(), &rareGems,
                           [&connected](const std::string& gem, const std::vector<std::string>& friendIds) {
                               connected.StartRareGemShare(gem, friendIds);
                           });
    auto& rareGemShare = *s.rareGemShare;
    CSRareGemSharePopup::SetHost(&rareGemShare);
    s.dailyChallenge.emplace(*connected.GetPlayerData(), *connected.GetCommonData(), screens);
    auto& dailyChallenge = *s.dailyChallenge;
    screens.SetTutorialReporter(
        [&connected](int32_t type, int32_t parameter) { connected.ReportTutorialEvent(type, parameter); });
    dailyChallenge.SetResultReporter([&connected](bool withRareGem, bool rareGemBanked) {
        connected.ReportDailyChallengeResult(withRareGem, rareGemBanked);
    });
    // Every finished round goes into the player's records and the user report, which is sent.
    Tavo::ProgramRoundReports::Hooks roundHooks = Tavo::MakeRoundReportHooks(connected);
    roundHooks.finishRareGemRound = [&rareGems](const std::string& gem, bool completed) {
        rareGems.FinishRound(gem, completed);
    };
    s.roundReports.emplace(*connected.GetPlayerData(), connected.GetCommonData(), std::move(roundHooks));
    auto& roundReports = *s.roundReports;
    screens.SetRoundReports(&roundReports);
    // The currency accounts' inflows and outflows go to the tracking.
    s.currencyFlows.emplace(Tavo::MakeCurrencyFlowSources(connected, application));
    auto& currencyFlows = *s.currencyFlows;
    // The results screen's score post goes out with the social session.
    screens.SetScorePost([&connected](const std::string& title, const std::string& message) {
        return connected.PostScore(title, message);
    });
    // The finishers follow the server's switch "finisher".
    Tavo::ProgramFinishers::Get().SetFinisherSwitch(
        [serverSwitchOn = Tavo::ServerSwitches(connected.GetPlayerData())] { return serverSwitchOn("finisher"); });
    s.finisherSwitchScope.run = [] { Tavo::ProgramFinishers::Get().SetFinisherSwitch(nullptr); };
    Tavo::ApplicationParts appParts;
    appParts.connected = &connected;
    appParts.rareGems = &rareGems;
    appParts.currencyFlows = &currencyFlows;
    appParts.screens = &screens;
    appParts.store = &store;
    appParts.http = http;
    appParts.metricsKeychain = &*s.metricsKeychain;
    appParts.shell = &shell;
    appParts.sound = &sound;
    appParts.ads = ads.get();
    appParts.platform = &services;
    appParts.resources = &resources;
    Tavo::WinJXAppServices game = Tavo::MakeApplicationServices(appParts);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    game.chooseServerFirst = mOptions.chooseServer;
    // The server-select rows switch the connected data's addresses. Its "Local Server" is the
    // game server this run talks to when it has one on this machine; without one, the
    // developers' local deployment.
    SetServerEnvironmentSwitch([urls = connected.GetUrls()](const ServerEnvironmentChoice& choice) {
        if (!urls)
            return;
        if (choice.environment == "LOCAL") {
            if (const int port = Tavo::GetLoopbackServerPortSetting(); port != 0)
                urls->SetLoopbackEnvironment(port);
            else
                urls->SetLocalEnvironment();
            return;
        }
        // The other names start with their deployment's; the alternate test one before the test one.
        using Setter = void (Tavo::URLManager::*)(bool unsecured);
        static const std::pair<const char*, Setter> kDeployments[] = {
            {"TESTAlternate", &Tavo::URLManager::SetTestAlternateEnvironment},
            {"TEST", &Tavo::URLManager::SetTestEnvironment},
            {"Integration", &Tavo::URLManager::SetIntegrationEnvironment},
            {"ALMOST", &Tavo::URLManager::SetAlmostEnvironment},
            {"BETA", &Tavo::URLManager::SetBetaEnvironment},
            {"LIVE", &Tavo::URLManager::SetLiveEnvironment},
        };
        for (const auto& [prefix, set] : kDeployments) {
            if (choice.environment.rfind(prefix, 0) == 0) {
                ((*urls).*set)(choice.unsecured);
                return;
            }
        }
    });
    s.serverSwitchScope.run = [] { SetServerEnvironmentSwitch(nullptr); };
#endif
    Tavo::SetApplicationFeatures(game);
    s.app.emplace(std::move(mPlatform), std::move(game));
    auto& app = *s.app;
    application = &app;
    // The downloadable item pictures fetch their sheets from the game's content server.
    Tavo::ProgramWebPictures::ContentHooks pictureContent;
    pictureContent.isNetworkAvailable = [&app] { return app.IsNetworkReachable(); };
    pictureContent.assetsUrl = [urls = connected.GetUrls()] { return urls ? urls->GetAssetsUrl() : std::string(); };
    pictureContent.clientVersionCode = [&connected] { return connected.GetClientVersionCode(); };
    pictureContent.unloadResourceGroup = [&resources](const std::string& group) { resources.UnloadGroups({group}); };
    pictureContent.addPictureTask = [&connected](std::unique_ptr<Tavo::IDataTask>& task) {
        return connected.AddRequestTask("StartImageFetchTask", task);
    };
    webPictures.ConnectContent(std::move(pictureContent));
    s.pictureContentScope.run = [&webPictures] { webPictures.DisconnectNetwork(); };
    dailyChallenge.SetApp(&app);
    screens.SetApp(&app);
    if (ads) {
        Tavo::ProgramAds::FreeCoinsOffer offer;
        offer.commonData = connected.GetCommonData();
        offer.saveCommonData = [&connected] {
            if (!connected.GetCommonData()->Save(connected.GetClientVersionCode()))
                Tavo::ConnectionLog::LogInfo(__LINE__, "Ads", "the common data could not be saved");
        };
        offer.userId = [&connected] { return connected.GetUserId(); };
        offer.reportAdWatched = [&connected] { connected.TrackFreeCoinsAdReward(); };
        offer.flushUserReports = [&connected] { connected.StartSequence("FLUSH_USER_REPORTS"); };
        ads->InstallFreeCoinsOffer(std::move(offer));
    }
    // The live operations' hooks, over the menus' (made with the application above).
    Tavo::ProgramLiveOps::Parts liveOpsParts;
    liveOpsParts.app = &app;
    liveOpsParts.connected = &connected;
    liveOpsParts.rareGems = &rareGems;
    liveOpsParts.withAds = ads != nullptr;
    if (ads)
        liveOpsParts.attachBillboard = [&ads](cocos2d::Node* menu) { ads->AttachBillboard(menu); };
    s.liveOps.emplace(liveOpsParts);
    rareGems.SetApp(&app);
    rareGems.SetDailyChallenge([&dailyChallenge] { return dailyChallenge.IsRunning(); },
                               [&dailyChallenge] { return dailyChallenge.GetChallengeRareGem(); });
    dailyChallenge.SetInventory(nullptr, &rareGems);
    screens.SetRareGems(&rareGems);
    // The finisher decisions read the player's figures: the best score, the games played and
    // the wallet.
    Tavo::Finisher::DecisionSources decisionSources =
        Tavo::MakeFinisherDecisionSources(screens, connected.GetPlayerData());
    Tavo::ProgramFinishers::Get().SetDecisionSources(std::move(decisionSources));
    s.driver = app.GetAppDriver();
    Tavo::AppDriver* driver = s.driver;
    if (!driver) {
        std::fprintf(stderr, "tavo_game: the app folders could not be made\n");
        Tavo::StopLinuxVideo();
        mStatus = 1;
        return false;
    }
    if (const auto urls = connected.GetUrls())
        app.RegistryWriteString(Tavo::URLManager::kRegistryKey, urls->GetEnvironmentName());
    mDiagDriver->SetAppDriver(driver);
    driver->mBecomeActiveListeners.Add(Tavo::Delegate0(&music, &Tavo::ProgramMusic::OnBecameActive));
    driver->mResignActiveListeners.Add(Tavo::Delegate0(&music, &Tavo::ProgramMusic::OnResignedActive));
    if (ads) {
        // The application (and its driver) goes before the ads: nothing to remove.
        driver->mBackgroundListeners.Add(Tavo::Delegate0(ads.get(), &Tavo::ProgramAds::OnDidEnterBackground));
        driver->mForegroundListeners.Add(Tavo::Delegate0(ads.get(), &Tavo::ProgramAds::OnWillEnterForeground));
        driver->mMemoryWarningListeners.Add(Tavo::Delegate0(ads.get(), &Tavo::ProgramAds::OnMemoryWarning));
        driver->mForegroundListeners.Add(Tavo::Delegate0(&marketing, &Tavo::ProgramMarketing::OnWillEnterForeground));
    }
    // No push service to wait for: the notification services are up.
    notifications.ServicesStarted();
    // The player-services SDK's core, made only in a run with the SDKs (and, in one without
    // them, only for the wipe after an account's deletion).
    s.torvinSettings = Tavo::MakePlayerServicesSettings(
        {shell.GetBundleVersion(), documents, caches, keychain, kViewWidth, kViewHeight});
    // A run without the SDKs tracks nothing.
    if (s.withSdks)
        torvin = Tavo::StartPlayerServices(s.torvinSettings, driver);
    s.delegate.emplace(app, *driver, shell);
    return true;
}

void GameProgram::Run()
{
    Session& s = *mSession;
    auto& screens = *s.screens;
    auto& ads = s.ads;
    auto& torvin = s.torvin;
    auto& connected = *s.connected;
    auto& app = *s.app;
    Tavo::ProgramOptions& options = mOptions;
    Tavo::LinuxShell& shell = *mShell;
    // A web page in front of the screens counts as the view "WebPage" once it has loaded and
    // the engine has painted it loaded (its pictures in place); before, while the in-app
    // browser's loading screen hides it, as "BrowserLoading". The app driver's loading screen
    // is "LoadingScreen".
    options.run.frontView = [&screens, &shell] {
        // The app driver's loading screen covers everything while it is up.
        if (shell.IsLoadingScreenShown())
            return std::string("LoadingScreen");
        const std::shared_ptr<Tavo::EngineWebPage> page = Tavo::EngineWebPage::front();
        if (page && page->isCovered())
            return std::string("BrowserLoading");
        return page && page->isPainted() ? std::string("WebPage") : screens.GetFrontViewName();
    };
    options.run.frontPage = [] {
        const std::shared_ptr<Tavo::EngineWebPage> page = Tavo::EngineWebPage::front();
        return page && !page->isCovered() && page->isPainted() ? page->document() : std::string();
    };
    options.run.logHas = [](const std::string& text) {
        // Looking at the log is no update step: its lines keep the tick of the step they came from.
        Tavo::ConnectionLog::WriteOut();
        return Tavo::ConnectionLog::ReadWholeFile(Tavo::ConnectionLog::GetPath(0)).find(text) != std::string::npos;
    };
    // A content check that is fetching its lists or files (the menu's download arrow shows) is on
    // its way as much as an install: a script's `idle` waits for both. So is a request whose
    // transfer has ended but whose file is still being written, moved or told on the main thread,
    // and the content's file work on the background queue (presence checks, list reading): the
    // check's next request follows from them, and a loaded machine's worker can take many back to
    // back frames to get to them.
    options.run.busy = [&app] {
        constexpr int32_t kFetchingLists = 3, kFetchingFiles = 4;
        const Tavo::Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
        const int32_t state = app.GetContentState();
        return (content != nullptr && content->IsInstallRunning()) || state == kFetchingLists ||
               state == kFetchingFiles ||
               (Tavo::NetworkServiceManager::HasInstance() &&
                Tavo::NetworkServiceManager::GetInstance().HasWorkUnderway());
    };
    options.run.describeBusy = [&app] {
        const Tavo::Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
        // What the network service holds: a check waiting on a request that never went out (queued,
        // deferred, or waiting to be sent again) or on file work shows there.
        return std::string(content != nullptr && content->IsInstallRunning() ? "a content install " : "") +
               "the content check in state " + std::to_string(app.GetContentState()) + "; the requests: " +
               (Tavo::NetworkServiceManager::HasInstance() ? Tavo::NetworkServiceManager::GetInstance().DescribeWork()
                                                           : std::string("no network service"));
    };
    // A page in front that has not been drawn yet says so: a wait for it that fails tells why.
    options.run.describeScreen = [&screens] {
        const std::shared_ptr<Tavo::EngineWebPage> page = Tavo::EngineWebPage::front();
        const std::string unpainted = page ? page->paintState() : std::string();
        return screens.DescribeScreen() + (unpainted.empty() ? std::string() : "; " + unpainted);
    };
    options.run.writeTexts = [&screens](const std::string& file) { return screens.WriteScreenTexts(file); };
    // The keys the crash reporter's stand-in holds, as a crash's report would carry them.
    options.run.writeCrashKeys = [&s](const std::string& file) {
        std::ofstream out(file);
        for (const auto& [key, value] : s.services->GetCrashKeys())
            out << key << ' ' << value << '\n';
        return static_cast<bool>(out.flush());
    };
    options.run.writeEffect = [&s](const std::string& id, const std::string& file, std::string& error) {
        return Tavo::WriteRenderEffect(*s.resources, id, file, error);
    };
    options.run.showMesh = [&s, this](const std::string& file, const std::string& out, std::string& error) {
        auto* driver = dynamic_cast<Tavo::iPhoneOSGraphicsDriver*>(Tavo::ImageHost::GetInstance());
        if (driver == nullptr || !s.resources->IsStarted()) {
            error = "no render device or no resources";
            return false;
        }
        if (!s.meshShow) {
            s.meshShow.emplace(*s.resources, *driver);
            mView->SetDrawnOver([&s] { s.meshShow->DrawOver(); });
            s.meshShowScope.run = [this] { mView->SetDrawnOver(nullptr); };
        }
        return s.meshShow->Show(file, out, error);
    };
    options.run.meshRecorded = [&s](std::string& error) { return s.meshShow && s.meshShow->IsRecorded(error); };
    options.run.drawCounts = [&screens] {
        Tavo::RunOptions::DrawCounts counts;
        screens.GetDrawCounts(counts.leftOut, counts.largeBlended, counts.largeOpaque, counts.draws);
        return counts;
    };
    // Escape is the back key: the front popup or the top screen goes back a step.
    options.run.backKey = [&app] { return app.OnBackButton(); };
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // F9 opens the cheat screen, where the registered providers' cheats are read and changed.
    options.run.developerKey = [&screens] { screens.OpenCheatScreen(); };
#endif
    options.run.cutInstall = [&app](const std::string& step) { app.StopAfterInstallStep(step); };
    // At quit, whatever the program queued to send gets one bounded chance to go out first.
    s.quitFlush.emplace();
    auto& quitFlush = *s.quitFlush;
    quitFlush.Add("tracking", true, [&torvin]() -> std::function<bool()> {
        if (!torvin)
            return [] { return true; };
        torvin->postTrackingNow();
        return [&torvin] { return torvin->isTrackingSettled(); };
    });
    quitFlush.Add("metrics", false, []() -> std::function<bool()> {
        if (Tavo::MetricsManager::HasInstance())
            Tavo::MetricsManager::GetInstance().SendQueuedReports();
        return [] {
            return !Tavo::MetricsManager::HasInstance() ||
                   Tavo::MetricsManager::GetInstance().GetBatchInFlightCount() == 0;
        };
    });
    quitFlush.Add("analytics", true, [&ads]() -> std::function<bool()> {
        if (!ads)
            return [] { return true; };
        return ads->SubmitKeptRecords();
    });
    quitFlush.Add("user report", false, [&connected]() -> std::function<bool()> {
        return [&connected] { return !connected.HasPendingUserReport(); };
    });
    // A content install running on its worker is taken in by a frame once it is done, so that
    // what it installed counts at the next start; should the quit not wait that long, the
    // content system still lets the worker finish (and the next check fetches the digests).
    static constexpr const char* kContentInstall = "content install";
    quitFlush.Add(kContentInstall, false, [&app]() -> std::function<bool()> {
        return [&app] {
            const Tavo::Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
            return content == nullptr || !content->IsInstallRunning();
        };
    });
    options.run.quitFlush.begin = [&quitFlush] { quitFlush.BeginAll(); };
    options.run.quitFlush.settled = [&quitFlush, &torvin](bool inBackground) {
        // Without frames the player-services SDK's replies still need its main run loop.
        if (inBackground && torvin)
            torvin->frame();
        return quitFlush.IsSettled(inBackground);
    };
    options.run.quitFlush.end = [&quitFlush] {
        for (const std::string& channel : quitFlush.Unsettled(false)) {
            if (channel == kContentInstall)
                std::fprintf(stderr, "tavo_game: the content install was still running at quit; it finishes "
                                     "before the program ends\n");
            else
                std::fprintf(stderr, "tavo_game: the %s was still being sent at quit; it is kept for the next launch\n",
                             channel.c_str());
        }
    };
    // Asked for the unset seams: once the application has started, the seams of every record
    // alive then that nobody set, one a line, and the run ends there.
    if (options.listUnsetSeams)
        options.run.launched = [] {
            for (const std::string& seam : Tavo::UnsetSeams())
                std::printf("%s\n", seam.c_str());
            std::fflush(stdout);
            return true;
        };
    options.run.openUrl = options.openUrl;
    s.loop.emplace(*s.delegate, *s.driver, *mView, *mShell, options.run);
    auto& loop = *s.loop;
    // A classic dialog waited on runs the loop's passes: its answer comes by a tap, as input.
    s.screens->GetClassicDialogs().runLoopPass = [&loop] { return loop.RunNestedPass(); };
    auto& ran = s.ran;
    shell.SetRunLoop([&](Tavo::AppDriver&) {
        ran = loop.Run();
        return ran;
    });
    app.Run();
}

int GameProgram::Quit()
{
    Session& s = *mSession;
    auto& screens = *s.screens;
    auto& torvin = s.torvin;
    auto& connected = *s.connected;
    QZ::Torvin::TorvinCoreSettings& torvinSettings = s.torvinSettings;
    auto& loop = *s.loop;
    auto& ran = s.ran;
    Tavo::ProgramOptions& options = mOptions;
    std::unique_ptr<Tavo::GameView>& view = mView;
    // The views let go of their pictures while the picture services are there to take them.
    screens.ReleaseViews();
    if (mRecording && !options.soundLog.empty()) {
        std::ofstream soundLog(options.soundLog);
        for (const std::string& event : mRecording->GetLog())
            soundLog << event << '\n';
        if (!soundLog.good()) {
            std::fprintf(stderr, "tavo_game: cannot write the sound log %s\n", options.soundLog.c_str());
            mStatus = 1;
        }
    }
    CSRareGemSharePopup::SetHost(nullptr);
    Tavo::SetTrackingBridge(nullptr);
    // After an account's deletion the player services keep nothing of it either: their
    // folders are wiped as the SDK ends. The program then ends its own way, its saves written.
    // A run without the SDKs makes their core for that wipe alone: files an earlier run with
    // them kept go as well.
    if (connected.AccountDeletedThisRun() && !torvin)
        torvin = std::make_unique<QZ::Torvin::TorvinShellHost>(std::move(torvinSettings), nullptr);
    if (torvin && (!connected.AccountDeletedThisRun() || !torvin->wipeAllDataAndForceTerminate([](int) {})))
        torvin->terminate();
    if (!view->GetRenderDeviceError().empty())
        std::fprintf(stderr, "tavo_game: drawing without the render device: %s\n",
                     view->GetRenderDeviceError().c_str());
    // The application may ask for the exit itself: "-version" does during the start, before the
    // run loop begins, and the program then ends with the code asked for and no run to report.
    const std::optional<int> requestedExit = mShell->GetRequestedExit();
    const bool endedAtStart = requestedExit && !ran;
    if (!loop.GetScriptError().empty()) {
        std::fprintf(stderr, "tavo_game: %s\n", loop.GetScriptError().c_str());
        mStatus = 1;
    } else if (endedAtStart) {
        if (mStatus == 0)
            mStatus = *requestedExit;
    } else if (!ran) {
        std::fprintf(stderr, "tavo_game: %s\n",
                     view->GetScreenshotError().empty() ? "the run failed" : view->GetScreenshotError().c_str());
        mStatus = 1;
    } else {
        if (requestedExit && mStatus == 0)
            mStatus = *requestedExit;
        if (!options.listUnsetSeams)
            std::printf("tavo_game: %d frames (%s), %" PRIu64 " drawn\n", loop.GetFramesRun(),
                        view->IsHeadless() ? "headless" : "window", view->GetFramesDrawn());
    }
    mSession.reset();
    // The shared system font keeps pictures of the graphics driver: it goes before the view.
    Tavo::SysFont::ReleaseSharedFont();
    mView.reset();
    Tavo::StopLinuxVideo();
    Tavo::BackgroundFileWriter::Install(nullptr);
    if (!mSaves->Flush()) {
        std::fprintf(stderr, "tavo_game: some of the player's saves could not be written\n");
        mStatus = 1;
    }
    // The listing of the unset seams, or the version text, is all a run asked for it prints.
    if (!options.listUnsetSeams && !endedAtStart)
        std::printf("tavo_game: %" PRIu64 " file syncs on the main thread\n", Tavo::GetFileSyncCounts().mainThread);
    return mStatus;
}

int main(int argc, char** argv)
{
    GameProgram program;
    if (!program.ReadOptions(argc, argv) || !program.StartDrivers() || !program.StartServices() ||
        !program.StartFeatures())
        return program.Status();
    program.Run();
    return program.Quit();
}
