// The game program on Linux: an SDL2 window with an EGL surface where there
// is a display, a headless EGL context where there is none.
//
//   tavo_game [--seed N] [--rare-gem ID] [--frames N] [--screenshot file.png] [--headless] [--data-dir DIR]
//             [--bundle DIR] [--input SCRIPT] [--ask-consent] [--sound-log FILE] [--url-opener PROGRAM]
//             [--open-url LINK] [--open-notification ID] [--no-web-engine] [--draw-every-frame] [--unset-seams]
//             [-version] [-gameparams=NAME:VALUE,...] [-betasite]

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/core/FileStore.h"
#include "TavoAppFramework/core/FileSync.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/SeamRegistry.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "platform/linux/AppIdentifierPrefix.h"
#include "platform/linux/AttributionDriver.h"
#include "platform/linux/CurlHttpDriver.h"
#include "platform/linux/DataFolderLock.h"
#include "platform/linux/ExceptionReportPost.h"
#include "services/linux/StandInStore.h"
#include "platform/linux/EngineBrowser.h"
#include "platform/linux/EngineWebPage.h"
#include "platform/linux/GameView.h"
#include "platform/linux/LinuxAppDelegate.h"
#include "platform/linux/LinuxDiagDriver.h"
#include "platform/linux/LinuxNetworkProbe.h"
#include "platform/linux/LinuxPrivateFileDriver.h"
#include "platform/linux/LinuxShell.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxUserFolders.h"
#include "platform/linux/MailComposer.h"
#include "services/linux/SocialDriver.h"
#include "services/linux/NotificationManagerImpl.h"
#include "services/linux/SharedKeychainItem.h"
#include "platform/linux/PrivateValueStore.h"
#include "platform/linux/SdlRunLoop.h"
#include "app/application/AppLiveOps.h"
#include "app/application/WinJXApp.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "app/application/DesignResolution.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/FinisherContentRecords.h"
#include "game/features/content/RareGemConfigRecords.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/net/MetricsManager.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/net/URLManager.h"
#include "game/net/UsageConsent.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/LinuxAppResources.h"
#include "app/program/LinuxAppServices.h"
#include "app/program/ProgramFinishers.h"
#include "app/program/ProgramLiveOps.h"
#include "app/program/ProgramRareGemShare.h"
#include "app/program/ProgramAds.h"
#include "app/program/ProgramMarketing.h"
#include "app/program/ProgramRareGemContent.h"
#include "app/program/ProgramRareGems.h"
#include "app/program/ProgramConnectedData.h"
#include "app/program/ProgramCurrencyFlows.h"
#include "app/program/ProgramPush.h"
#include "app/program/ProgramQuitFlush.h"
#include "app/program/ProgramRoundReports.h"
#include "app/program/ProgramSettingsHooks.h"
#include "app/program/ProgramDailyChallenge.h"
#include "app/program/ProgramDamagedSaves.h"
#include "app/program/ProgramSaveFailures.h"
#include "app/program/ProgramSound.h"
#include "app/program/ProgramTracking.h"
#include "app/program/ProgramWebPictures.h"
#include "platform/linux/sound/EventSoundBank.h"
#include "platform/linux/sound/SoundDrivers.h"
#include "app/program/ShellScreens.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"
#include "sdk/torvin/shell/TorvinShellHost.h"
#include "sdk/torvin/shell/TorvinShellNotificationCenter.h"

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

struct ProgramOptions {
    Tavo::RunOptions run;
    bool headless = false;
    std::string dataDir;
    std::string bundleDir = kDefaultBundleDir;
    bool haveSeed = false;
    int32_t seed = 0;
    std::string rareGem;
    bool askConsent = false;  // put the consent questions in a run that counts frames or plays a script
    // Record the sound (even with a display) and write the events posted, one a line, at the end.
    std::string soundLog;
    // The program that opens web links in the desktop's browser (empty: the shell's own).
    std::string urlOpener;
    // A link the program was opened with (a gift link): kept until the main menu redeems it.
    std::string openUrl;
    // The id of the notification the program was started from (what a desktop notification's
    // launcher passes): its scheduled record says what it carries.
    std::string openNotification;
    // Once the program is assembled and started, print the seams left unset and end the run.
    bool listUnsetSeams = false;
    // The framework's own command-line parameters, as given: the only arguments its command
    // line reads.
    std::vector<std::string> frameworkArguments;
};

constexpr const char* kUsage =
    "usage: tavo_game [--seed N] [--rare-gem ID] [--frames N] [--screenshot file.png] [--headless]"
    " [--data-dir DIR] [--bundle DIR] [--input SCRIPT] [--ask-consent] [--sound-log FILE]"
    " [--url-opener PROGRAM] [--open-url LINK] [--open-notification ID] [--no-web-engine]"
    " [--draw-every-frame] [--unset-seams] [--help] [-version] [-gameparams=NAME:VALUE,...] [-betasite]\n";

// One of the parameters the framework's command line reads: "-version", "-gameparams=..." and
// "-betasite" (the name before any "=").
bool IsFrameworkArgument(const std::string& arg)
{
    const std::string name = arg.substr(0, arg.find('='));
    const bool withValue = name.size() < arg.size();
    return (name == "-version" && !withValue) || (name == "-gameparams" && withValue) || name == "-betasite";
}

// The longest link the program takes on its command line.
constexpr std::size_t kMaxOpenUrlLength = 4096;

// A whole decimal number from `text` within [low, high].
bool ParseProgramNumber(const char* text, long low, long high, long& number)
{
    char* end = nullptr;
    if (!text || *text == '\0')
        return false;
    number = std::strtol(text, &end, 10);
    return *end == '\0' && number >= low && number <= high;
}

// The text of an input script file (at most 1 MiB).
bool ReadInputScript(const char* path, std::string& text, std::string& error)
{
    constexpr std::uintmax_t kMaxScriptBytes = 1u << 20;
    std::error_code code;
    const std::uintmax_t size = std::filesystem::file_size(path, code);
    if (code || size > kMaxScriptBytes) {
        error = code ? "cannot read " + std::string(path) : "the script is larger than 1 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot read " + std::string(path);
        return false;
    }
    return true;
}

bool ParseProgramOptions(int argc, char** argv, ProgramOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        // The option's text value; missing (or empty where `nonEmpty`), it says what it needs.
        auto textValue = [&](const char* need, bool nonEmpty) -> const char* {
            const char* text = value();
            if (!text || (nonEmpty && *text == '\0')) {
                std::fprintf(stderr, "%s needs %s\n", arg.c_str(), need);
                return nullptr;
            }
            return text;
        };
        if (arg == "--frames") {
            long frames = 0;
            if (!ParseProgramNumber(value(), 1, 1000000, frames)) {
                std::fprintf(stderr, "--frames needs a number from 1 to 1000000\n");
                return false;
            }
            options.run.frames = static_cast<int>(frames);
        } else if (arg == "--seed") {
            long seed = 0;
            if (!ParseProgramNumber(value(), 0, 2147483647L, seed)) {
                std::fprintf(stderr, "--seed needs a number from 0 to 2147483647\n");
                return false;
            }
            options.haveSeed = true;
            options.seed = static_cast<int32_t>(seed);
        } else if (arg == "--rare-gem") {
            // A gem id: letters and digits only, as the built-in and catalogue ids are.
            const char* text = value();
            const std::string id = text ? text : "";
            const bool plain = !id.empty() && id.size() <= 64 &&
                               std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
            if (!plain) {
                std::fprintf(stderr, "--rare-gem needs a rare-gem id (letters and digits)\n");
                return false;
            }
            options.rareGem = id;
        } else if (arg == "--bundle") {
            const char* text = textValue("a folder", false);
            if (!text)
                return false;
            options.bundleDir = text;
        } else if (arg == "--screenshot") {
            const char* text = textValue("a file name", false);
            if (!text)
                return false;
            options.run.screenshot = text;
        } else if (arg == "--input") {
            const char* text = value();
            std::string script, error;
            if (!text || !ReadInputScript(text, script, error) || !options.run.script.Parse(script, &error)) {
                std::fprintf(stderr, "--input needs an input script: %s\n", text ? error.c_str() : "no file named");
                return false;
            }
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--draw-every-frame") {
            // A scripted run draws only the frames it takes pictures of; this one shows them all.
            options.run.drawEveryFrame = true;
        } else if (arg == "--ask-consent") {
            options.askConsent = true;
        } else if (arg == "--no-web-engine") {
            // As where the browser engine cannot start: web pages open in the desktop's browser,
            // and the consent questions are put in the game.
            Tavo::EngineWebPage::switchOff();
        } else if (arg == "--sound-log") {
            const char* text = textValue("a file name", true);
            if (!text)
                return false;
            options.soundLog = text;
        } else if (arg == "--data-dir") {
            const char* text = textValue("a folder", false);
            if (!text)
                return false;
            // Kept absolute: some of the program's files are read through drivers rooted elsewhere
            // (a relative folder made the boost configuration unreadable at start-up).
            std::error_code error;
            const std::filesystem::path absolute = std::filesystem::absolute(text, error);
            options.dataDir = error ? std::string(text) : absolute.lexically_normal().string();
        } else if (arg == "--url-opener") {
            const char* text = textValue("a program", true);
            if (!text)
                return false;
            options.urlOpener = text;
        } else if (arg == "--open-url") {
            const char* text = textValue("a link", true);
            if (!text)
                return false;
            if (std::strlen(text) > kMaxOpenUrlLength) {
                std::fprintf(stderr, "--open-url needs a link of at most %zu characters\n", kMaxOpenUrlLength);
                return false;
            }
            options.openUrl = text;
        } else if (arg == "--open-notification") {
            const char* text = textValue("a notification id", true);
            if (!text)
                return false;
            const std::string id = text;
            if (id.size() > 64 || id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") !=
                                      std::string::npos) {
                std::fprintf(stderr, "--open-notification needs an id of at most 64 letters, digits, '-', '_' or '.'\n");
                return false;
            }
            options.openNotification = id;
        } else if (arg == "--unset-seams") {
            options.listUnsetSeams = true;
        } else if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (IsFrameworkArgument(arg)) {
            options.frameworkArguments.push_back(arg);
        } else {
            // A mistyped option would otherwise leave the run without what it asked for (a
            // headless run without its frame count never ends).
            std::fprintf(stderr, "tavo_game: unknown option %s\n%s", arg.c_str(), kUsage);
            return false;
        }
    }
    if (!options.run.screenshot.empty() && options.run.frames < 1) {
        std::fprintf(stderr, "--screenshot needs --frames\n");
        return false;
    }
    return true;
}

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

int main(int argc, char** argv)
{
    ProgramOptions options;
    if (!ParseProgramOptions(argc, argv, options))
        return 2;
    // A mistyped port must not send the game to the live servers instead of the local one.
    if (!Tavo::IsLoopbackServerPortSettingValid()) {
        std::fprintf(stderr, "tavo_game: TAVO_LOOPBACK_SERVER_PORT must be a port number (1 to 65535), not \"%s\"\n",
                     std::getenv("TAVO_LOOPBACK_SERVER_PORT"));
        return 2;
    }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // A build with the debug tools prints the developers' trace lines; the player's build has none.
    Tavo::SetDebugTraceSink([](const std::string& line) { std::fprintf(stderr, "trace: %s\n", line.c_str()); });
#endif

    auto folders = std::make_unique<Tavo::LinuxUserFolders>("vantrelle-krusp", options.dataDir);
    const std::string preferences = folders->GetPreferencesFolder();
    const std::string documents = folders->GetDocumentsFolder();
    const std::string keychain = folders->GetKeychainFolder();
    const std::string caches = folders->GetCachesFolder();
    const bool foldersMade = folders->Init();
    // One copy at a time on the data folder: a second would save over the first's files.
    Tavo::DataFolderLock folderLock;
    switch (folderLock.Acquire(folders->GetAppSupportFolder() + kDataFolderLockName)) {
    case Tavo::DataFolderLock::Result::Locked:
        break;
    case Tavo::DataFolderLock::Result::HeldElsewhere:
        std::fprintf(stderr, "tavo_game: another copy of the game is running on this data folder (%s); quit it first\n",
                     std::filesystem::path(folders->GetAppSupportFolder()).parent_path().string().c_str());
        return 1;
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
    // The player's saves are written and flushed to the device off the frames; every one still
    // pending is finished before the program ends.
    Tavo::BackgroundFileWriter saves([](const std::string& path) {
        std::fprintf(stderr, "tavo_game: could not save %s\n", path.c_str());
    });
    Tavo::BackgroundFileWriter::Install(&saves);
    // The SDKs keep their private files and read the network through these, as the game does.
    Tavo::LinuxPrivateFileDriver privateFiles;
    Tavo::SetPrivateFileDriver(&privateFiles);
    Tavo::LinuxNetworkProbe networkProbe;
    Tavo::SetNetworkProbe(&networkProbe);
    struct SdkDriverScope {
        ~SdkDriverScope()
        {
            Tavo::SetPrivateFileDriver(nullptr);
            Tavo::SetNetworkProbe(nullptr);
        }
    } sdkDriverScope;

    const bool haveDisplay = Tavo::StartLinuxVideo(options.headless);

    std::string error;
    std::unique_ptr<Tavo::GameView> view;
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
        return 1;
    }

    // The framework's command line reads its own parameters only: the values of the program's
    // options (a link, a folder) are never taken for them.
    std::vector<char*> frameworkArgv = {argv[0]};
    for (std::string& argument : options.frameworkArguments)
        frameworkArgv.push_back(argument.data());
    Tavo::LinuxShell shell(static_cast<int>(frameworkArgv.size()), frameworkArgv.data());
    shell.SetView(view.get());
    shell.SetBundleVersion("1", "1.0");
    if (!options.urlOpener.empty())
        shell.SetUrlOpener(options.urlOpener);
    shell.SetOrientations(Tavo::kOrientationPortrait, {Tavo::kOrientationPortrait, Tavo::kOrientationPortraitUpsideDown});

    const std::string installId = foldersMade ? InstallId(*folders) : std::string();

    Tavo::AppPlatform platform;
    platform.shell = &shell;
    platform.folders = std::move(folders);
    platform.files = std::make_unique<Tavo::DiskFileStore>(documents);
    platform.registry = std::make_unique<Tavo::PrivateValueStore>(preferences);
    // Against the game server on this machine, loopback is the network the game needs.
    platform.http =
        Tavo::CreateCurlHttpDriver(Tavo::GetLoopbackServerPortSetting() != 0, Tavo::GetLoopbackServerPortSetting());
    Tavo::IHttpDriver* http = platform.http.get();
    const std::string appSupport = platform.folders->GetAppSupportFolder();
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
    Tavo::EventAudioDriver* audio = soundDriver.get();
    auto* recording = dynamic_cast<Tavo::RecordingAudioDriver*>(audio);
    // Without a device the sounds still take their time, a frame's worth each frame: the end of a
    // round waits for its end tune as it would with one.
    if (recording) {
        recording->SetSecondsPerUpdate(1.0 / 60.0);
        // Only a sound log reads what was played; kept without one, a long session's every
        // sound would stay in memory.
        recording->SetKeepsLog(!options.soundLog.empty());
    }
    platform.sound = std::move(soundDriver);
    auto diag = std::make_unique<Tavo::LinuxDiagDriver>(installId);
    Tavo::LinuxDiagDriver* diagDriver = diag.get();
    platform.diag = std::move(diag);

    int status = 0;
    {
        // The game's application object on this shell, with the screen library's menus around
        // the drawn game screen.
        Tavo::LinuxAppServices services(keychain, &shell);
        // Linux sends no mail: the support mail is written to the outbox folder, where the player
        // finds it to attach to the support form.
        Tavo::LinuxMailComposer mail((std::filesystem::path(appSupport) / "Outbox").string());
        Tavo::ConnectionLog::SetMessagingDriver(&mail);
        Tavo::ConnectionLog::SetSupportRecipient(Tavo::kProgramSupportMailbox);
        struct MailScope {
            ~MailScope() { Tavo::ConnectionLog::SetMessagingDriver(nullptr); }
        } mailScope;
        services.SetIdentifierForVendor(installId);
        // Web pages the game opens (the events pages) show over its window, drawn by the
        // browser engine; their "action://" links come back to the game.
        Tavo::EngineBrowser browser(kViewWidth, kViewHeight);
        services.SetInAppBrowser(&browser);
        // Notifications are kept in a file (nothing pops up); the player's choice is a user default.
        Tavo::NotificationManagerImpl notifications((std::filesystem::path(caches) / "notifications.json").string(),
                                                    [&preferences] {
                                                        Tavo::PrivateValueStore defaults(preferences);
                                                        return defaults.Open("install")
                                                                   ? Tavo::GetUserDefaultString(defaults, "enabled_notification")
                                                                   : std::string();
                                                    });
        Tavo::NotificationManager::SetInstance(&notifications);
        // Started from a notification: its record, as the last run scheduled it, before anything
        // of this run is scheduled over it.
        if (!options.openNotification.empty() && !notifications.LaunchFromRecordedNotification(options.openNotification))
            std::fprintf(stderr, "tavo_game: no scheduled notification \"%s\": started as usual\n",
                         options.openNotification.c_str());
        struct NotificationScope {
            ~NotificationScope() { Tavo::NotificationManager::SetInstance(nullptr); }
        } notificationScope;
        // Attribution: only with the build's key and endpoint, an advertising id (there is none
        // on this platform) and the player's permission.
        Tavo::AttributionSettings attribution = Tavo::AttributionSettingsFromBuild();
        attribution.trackingAllowed = [&services] { return services.GetTrackingAuthorizationStatus() == 3; };
        attribution.advertisingId = [&services] { return services.GetAdvertisingIdentifier(); };
        attribution.send = [](const std::string& url) { Tavo::GetAndForget(url, 60); };
        Tavo::NanigansDriver::SharedDriver().Configure(std::move(attribution));
        Tavo::MetricsManager::SetTrackerFactory(Tavo::CreateNanigansTracker);
        struct TrackerScope {
            ~TrackerScope() { Tavo::MetricsManager::SetTrackerFactory(nullptr); }
        } trackerScope;
        Tavo::SharedKeychainItem metricsKeychain(keychain, Tavo::GetAppIdentifierPrefix());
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
        Tavo::DiskFileDriver fileDriver(fileLayout);
        if (!fileDriver.Init())
            std::fprintf(stderr, "tavo_game: the app folders could not be made under %s\n", documents.c_str());
        Tavo::SetFileDriver(&fileDriver);
        struct FileDriverScope {
            ~FileDriverScope() { Tavo::SetFileDriver(nullptr); }
        } fileDriverScope;
        // The resources outlive the screens, whose engine reads files packed in the bundle.
        Tavo::LinuxAppResources resources(options.bundleDir, fileDriver);
        // The manifest's sound banks load into the sound layer, read from the bundle. The host is
        // withdrawn after the application (and its sound driver) and before the resources go.
        Tavo::EventSoundBank::StaticRtClass();
        Tavo::SetSoundBankHost(&audio->GetEngine(), [&resources](const std::string& path, std::vector<uint8_t>& bytes) {
            Tavo::Buffer buffer;
            if (!resources.ReadBundleFile(path, buffer))
                return false;
            const uint8_t* data = static_cast<const uint8_t*>(buffer.GetDataPtr());
            bytes.assign(data, data + buffer.GetDataLen());
            return true;
        });
        struct SoundBankHostScope {
            ~SoundBankHostScope() { Tavo::SetSoundBankHost(nullptr, {}); }
        } soundBankHostScope;
        Tavo::ProgramSound sound(
            *audio,
            [&resources](const std::string& group) {
                resources.LoadGroups({group});
                return resources.IsGroupLoaded(group);
            },
            [&resources](const std::string& group) { resources.UnloadGroups({group}); });
        // The menus' and the board's music plays through this sound, paused while the window has
        // no focus; it outlives the application, whose driver calls it.
        Tavo::ProgramMusic music(sound);
        Tavo::ShellScreens screens(view.get(), kLayoutsDir);
        Tavo::ProgramWebPictures webPictures(http, caches, documents);
        if (options.haveSeed)
            screens.SetFirstSeed(options.seed);
        if (!options.rareGem.empty())
            screens.SetRareGem(options.rareGem);
        // A scripted run counts in frames: its engine steps the run loop's script frame, as the
        // application's updates do, so a script gives the same screens however fast the machine draws.
        if (!options.run.script.Empty())
            screens.UseFixedEngineStep(static_cast<float>(Tavo::SdlRunLoop::kScriptFrameSeconds));
        screens.SetBundleFileReader([&resources](const std::string& path, Tavo::Buffer& buffer) {
            return resources.ReadBundleFile(path, buffer);
        });
        // The synthetic id names this install to the game server; made on the first launch.
        if (services.LoadSyntheticId().empty())
            services.StoreSyntheticId(Tavo::NewProgramInstallId());
        // The platform store: nothing is charged; purchases are validated by the game server. Its
        // transactions stay in the data folder until the game finishes them, and those a quit
        // left unfinished are offered again now (delivered once the store's monitor is set).
        Tavo::StandInStore store(Tavo::ProgramStoreCatalogue(),
                                 (std::filesystem::path(appSupport) / "standin-store.txt").string());
        store.RestoreUnfinished();
        // The sister studio's SDKs and ads, with the consent questions put to the player. A run
        // that counts frames or plays a script has nobody to ask: unless told to ask, it goes
        // without the SDKs, so nothing is given and no ad is requested, as without a server.
        const int loopbackPort = Tavo::GetLoopbackServerPortSetting();
        const bool withSdks = loopbackPort != 0 &&
                              (options.askConsent || (options.run.frames < 0 && options.run.script.Empty()));
        Tavo::ProgramAds::Settings adsSettings;
        adsSettings.cachesFolder = caches;
        adsSettings.appSupportFolder = appSupport;
        adsSettings.keychainFolder = keychain;
        adsSettings.serverRoot = "http://127.0.0.1:" + std::to_string(loopbackPort) + "/";
        adsSettings.bundleId = "com.vexlin.vantrellekrusp";
        adsSettings.appVersion = shell.GetBundleVersion();
        adsSettings.postMessage = [](int message) {
            if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
                dispatcher->Post(message);
        };
        adsSettings.canShowPopups = [&screens] { return screens.IsEngineStarted(); };
        // The SDKs know the player by the id the player-attribute reporter sends with every
        // configuration; the connected data is made below, before the SDKs start.
        Tavo::ProgramConnectedData* sdkPlayer = nullptr;
        adsSettings.userId = [&sdkPlayer, &services] {
            return sdkPlayer ? sdkPlayer->GetSdkUserId() : services.LoadSyntheticId();
        };
        // The account service's requests carry the social login's session: the player's central-
        // services id names that login ("FB_" and the social id) while it is open.
        adsSettings.accountSession = [&sdkPlayer] { return sdkPlayer ? sdkPlayer->GetSocialSessionToken() : std::string(); };
        adsSettings.usageSharingAnswered = [&sdkPlayer](bool enabled) {
            if (sdkPlayer)
                sdkPlayer->ApplyUsageSharing(enabled);
        };
        // The age the player gives goes to the player-services SDK's age compliance too, which
        // keeps it in its encrypted store. It is the date of birth the consent's end hands over
        // (and the configuration request sends), in place of one guessed from the age group: the
        // application keeps it where it keeps that date (its last day of the month only).
        adsSettings.birthdateGiven = [](std::time_t birthdate) {
            if (auto compliance = QZ::Torvin::Base::TorvinCppAgeComplianceService::getService())
                compliance->setBirthdate(birthdate);
            if (Tavo::WinJXApp* app = Tavo::WinJXApp::GetInstance())
                app->RegistryWriteInt64("ZubSDK_UserDobInSeconds", static_cast<int64_t>(birthdate));
        };
        adsSettings.consentChanged = [&sdkPlayer](int kind) {
            if (sdkPlayer)
                sdkPlayer->StartUpdateLegalTrackers(kind);
        };
        adsSettings.openLink = [&shell](const std::string& url) { shell.OpenUrl(url); };
        std::unique_ptr<Tavo::ProgramAds> ads;
        if (withSdks)
            ads = std::make_unique<Tavo::ProgramAds>(std::move(adsSettings), screens);
        Tavo::ProgramMarketing marketing;
        // The tracking authorization is the consent's answer (none without the SDKs).
        if (ads)
            services.SetTrackingStatusSource([consent = ads.get()] { return consent->TrackingAuthorizationStatus(); });
        struct TrackingStatusScope {
            Tavo::LinuxAppServices& services;
            ~TrackingStatusScope() { services.SetTrackingStatusSource(nullptr); }
        } trackingStatusScope{services};
        // The player-services SDK, made once the app driver exists and run in every update step.
        std::unique_ptr<QZ::Torvin::TorvinShellHost> torvin;
        Tavo::ProgramConnectedData::Settings dataSettings;
        dataSettings.documentsFolder = documents;
        dataSettings.cachesFolder = caches;
        dataSettings.appSupportFolder = appSupport;
        dataSettings.keychainFolder = keychain;
        dataSettings.http = http;
        dataSettings.files = &fileDriver;
        dataSettings.syntheticId = [&services] { return services.LoadSyntheticId(); };
        Tavo::ProgramPush push([&sdkPlayer] { return sdkPlayer ? sdkPlayer->GetUserId() : std::string(); },
                               [&ads] { return ads && ads->IsConsentFlowOver(); });
        dataSettings.pump = [&store, &torvin, &ads, &marketing, &push] {
            store.Update();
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
        const auto readPackFile = [&resources](const std::string& path, std::string& text) {
            Tavo::Buffer buffer;
            if (!resources.ReadBundleFile(path, buffer))
                return false;
            text.assign(reinterpret_cast<const char*>(buffer.GetDataPtr()), buffer.GetDataLen());
            return true;
        };
        dataSettings.readPackFile = readPackFile;
        Tavo::WinJXApp* application = nullptr;
        dataSettings.fetchProductList = [&application] {
            if (application)
                application->FetchProductList();
        };
        // The player-services SDK names the device to its services as soon as it launches: it
        // launches once the player's usage sharing is given (at start-up for an answer kept from
        // an earlier run), before its tracking hears the answer, and not at all in a run without it.
        dataSettings.usageConsentGiven = [&torvin, &ads] {
            if (ads)
                ads->OnUsageSharingGiven();
            if (!torvin || torvin->isLaunched())
                return;
            torvin->launch();
            Tavo::SetTrackingEnabled(true);
        };
        dataSettings.consentFlowOver = [&ads] { return !ads || ads->IsConsentFlowOver(); };
        dataSettings.renewIdentity = [&services] { services.StoreSyntheticId(Tavo::NewProgramInstallId()); };
        Tavo::ProgramConnectedData connected(std::move(dataSettings));
        sdkPlayer = &connected;
        // A saved file found damaged with nothing to recover it from is told to the player.
        Tavo::ProgramDamagedSaves damagedSaves;
        // Saves that do not reach the device are told to the player (their writer tries them again).
        Tavo::ProgramSaveFailures saveFailures(saves);
        // The player's saved volumes are the sound's levels.
        sound.SetProfile(connected.GetProfile());
        // The profile settings the screens and the tutorial change travel with the player data.
        screens.SetProfile(connected.GetProfile(), [&connected] {
            if (!connected.GetPlayerData()->Save())
                Tavo::ConnectionLog::LogInfo(__LINE__, "Profile", "the player data could not be saved");
        });
        // The configured rare gems' records, read from their groups in the resources.
        const std::unique_ptr<Tavo::RareGemConfigRecords> rareGemRecords = Tavo::MakeProgramRareGemConfigRecords(
            resources, Tavo::GetScreenSizeClass(Tavo::GetDesignResolution(kViewWidth).width));
        // The finishers' animation content, read from its groups in the resources.
        const std::unique_ptr<Tavo::FinisherContentRecords> finisherContent = Tavo::MakeProgramFinisherContentRecords(
            resources, Tavo::GetScreenSizeClass(Tavo::GetDesignResolution(kViewWidth).width));
        Tavo::ProgramFinishers::Get().SetContentRecords(finisherContent.get());
        struct FinisherContentScope {
            ~FinisherContentScope() { Tavo::ProgramFinishers::Get().SetContentRecords(nullptr); }
        } finisherContentScope;
        // The player's rare gems: offers before a round, the payment at its start.
        Tavo::ProgramRareGems rareGems(connected.GetPlayerData());
        rareGems.SetConfigRecords(rareGemRecords.get());
        rareGems.SetResources(&resources);
        rareGems.SetProfile(connected.GetProfile());
        // A configured gem brings its gem character: the finishers must know it, and the character
        // manager follows the active gem.
        Tavo::CharacterManager& characters = Tavo::ProgramFinishers::Get().GetCharacters();
        characters.SetRareGemSource([&rareGems, &screens] {
            const std::string gem = screens.GetRareGem();
            return Tavo::CharacterManager::ActiveRareGem{rareGems.GetLinkedCharacter(gem), rareGems.FindOwnedRareGem(gem)};
        });
        rareGems.SetCharacterHooks(
            [](const std::string& character) {
                return Tavo::ProgramFinishers::Get()
                           .GetTracker()
                           .GetConfig(Tavo::FinisherConfig::kCharacterChannel)
                           .FindDescriptor(character) != nullptr;
            },
            [&characters] { characters.RefreshFromActiveRareGem(); },
            [&characters] { characters.SetActiveRareGem(std::string(), nullptr); });
        // The share popup after a round with a rare gem; its share goes to the game server.
        Tavo::ProgramRareGemShare rareGemShare(
            connected.GetPlayerData(), &rareGems,
            [&connected](const std::string& gem, const std::vector<std::string>& friendIds) {
                connected.StartRareGemShare(gem, friendIds);
            });
        CSRareGemSharePopup::SetHost(&rareGemShare);
        Tavo::ProgramDailyChallenge dailyChallenge(*connected.GetPlayerData(), *connected.GetCommonData(), screens);
        screens.SetTutorialReporter(
            [&connected](int32_t type, int32_t parameter) { connected.ReportTutorialEvent(type, parameter); });
        dailyChallenge.SetResultReporter([&connected](bool withRareGem, bool rareGemBanked) {
            connected.ReportDailyChallengeResult(withRareGem, rareGemBanked);
        });
        // Every finished round goes into the player's records and the user report, which is sent.
        Tavo::ProgramRoundReports::Hooks roundHooks;
        roundHooks.flushReport = [&connected] { connected.StartSequence("SEND_ROUND_REPORT"); };
        roundHooks.reportPending = [&connected] { return connected.HasPendingUserReport(); };
        roundHooks.saveCommonData = [&connected] {
            if (!connected.GetCommonData()->Save(connected.GetClientVersionCode()))
                Tavo::ConnectionLog::LogInfo(__LINE__, "Round", "the common data could not be saved");
        };
        roundHooks.eventsUnlocked = [&connected] {
            const Tavo::GameProfileSetting* profile = connected.GetProfile();
            return profile != nullptr && profile->GetFlag(Tavo::FtueKey::kEvents);
        };
        Tavo::ProgramRoundReports roundReports(*connected.GetPlayerData(), connected.GetCommonData(),
                                               std::move(roundHooks));
        screens.SetRoundReports(&roundReports);
        // The currency accounts' inflows and outflows go to the tracking.
        Tavo::ProgramCurrencyFlows::Sources flowSources;
        flowSources.lifetimeSpend = [player = connected.GetPlayerData()] {
            const Tavo::PlayerRecord* record = player ? Tavo::UserTracker(*player).GetCurrentUser() : nullptr;
            return record ? record->mLifeTimeSpent : 0.0;
        };
        flowSources.deviceId = [] { return Tavo::MetricsManager::GetInstance().GetDeviceId(); };
        flowSources.userId = [&connected] { return connected.GetUserId(); };
        flowSources.sessionId = [] { return Tavo::SessionData::GetInstance().GetSessionId(); };
        // Metrics leave only with the player's consent to usage sharing (the manager's own rule).
        flowSources.currencyReport = [&application](Tavo::CurrencyMetricsEvent report) {
            Tavo::MetricsManager* metrics = application ? application->GetMetricsManager() : nullptr;
            if (!metrics) return;
            report.environment = application->GetEnvironmentLabel();
            Tavo::MetricsWrapper(*metrics, Tavo::MetricsWrapperContext()).SendCurrencyEvent(report);
        };
        Tavo::ProgramCurrencyFlows currencyFlows(std::move(flowSources));
        Tavo::WinJXAppServices game;
        game.currencyFlows = &currencyFlows;
        game.rareGems = &rareGems;
        game.isRareGemAvailable = [&rareGems](const std::string& gem) {
            return rareGems.Tracker().IsRareGemAvailable(gem, false);
        };
        // A replay's finisher and gem character: the configurations the server sent and the
        // content on the device.
        game.finisherReplayChecksums = [](int32_t channel, const std::string& id, std::string& config,
                                          std::string& asset) {
            const auto entry = Tavo::ProgramFinishers::Get().DescribeForReplay(channel, id);
            if (!entry || !entry->contentFound) return false;
            config = entry->configChecksum;
            asset = entry->assetChecksum;
            return true;
        };
        game.data = &connected;
        game.maxRivals = [&connected] { return connected.GetRivalLimit(); };
        // The weekly leaderboard's rival flags and invites go through the connected-data manager.
        game.registerRivalStatus = [&connected](Tavo::PlayerRecord& player, bool flag) {
            return connected.RegisterRivalStatus(player, flag);
        };
        game.inviteFriends = [&connected] { return connected.StartInviteFriends(); };
        game.limitedSocialLogin = [&connected] { return connected.IsLimitedSocialLogin(); };
        // The results screen's score post goes out with the social session.
        screens.SetScorePost([&connected](const std::string& title, const std::string& message) {
            return connected.PostScore(title, message);
        });
        // The weekly leaderboard's friends are the social session's.
        game.socialFriendsJson = [&connected] {
            const Tavo::LinuxSocialDriver* social = connected.GetSocialDriver();
            return social != nullptr && social->HasFriendsList() ? social->GetFriendsJson() : std::string("[]");
        };
        game.socialFriendCount = [&connected] {
            const Tavo::LinuxSocialDriver* social = connected.GetSocialDriver();
            return social != nullptr && social->HasFriendsList() ? social->GetFriendCount() : 0;
        };
        game.playerData = connected.GetPlayerData();
        game.commonData = connected.GetCommonData();
        game.downloadableFinishers = [] { return Tavo::ProgramFinishers::Get().GetDownloadableItems(); };
        game.gemFinisherGroup = [&rareGems](const std::string& gem) {
            return Tavo::ProgramFinishers::Get().GetContentGroupOf(rareGems.Tracker().GetLinkedFinisherName(gem));
        };
        // The server's switches, as the last client configuration stored them with the player data.
        game.pageHosts = Tavo::ProgramLinks::Defaults().allowedHosts;
        const auto serverSwitchOn = [data = connected.GetPlayerData()](const std::string& name) {
            const auto found = data->mThrottles.find(name);
            return found != data->mThrottles.end() && found->second;
        };
        game.isThrottleEnabled = serverSwitchOn;
        Tavo::ProgramFinishers::Get().SetFinisherSwitch([serverSwitchOn] { return serverSwitchOn("finisher"); });
        struct FinisherSwitchScope {
            ~FinisherSwitchScope() { Tavo::ProgramFinishers::Get().SetFinisherSwitch(nullptr); }
        } finisherSwitchScope;
        game.isFinisherSwitchOn = [] { return Tavo::ProgramFinishers::Get().IsFinisherSwitchOn(); };
        // The message center's unread messages, every tab together, as its configuration counts
        // them (the leaderboards and the login's report read them; none before it has started).
        game.unreadMessageCount = [] {
            const Tavo::MessageCenterManager* center = Tavo::GetRunningMessageCenter();
            return center && center->GetConfig() ? center->GetConfig()->GetTotalUnreadCount() : 0;
        };
        // The offline leaderboard's bots come with the resource packs.
        game.readOfflineLeaderboard = [readPackFile](std::string& text) {
            return readPackFile(Tavo::OfflineLeaderboard::kFileName, text);
        };
        // A gift link's inner address ("target_url") is followed only onto the game's own hosts.
        game.giftHosts = Tavo::ProgramLinks::Defaults().allowedHosts;
        game.urls = connected.GetUrls();
        game.purchaseDriver = &store;
        // The store, the metrics and the screens ask whether the network is there: the HTTP
        // driver's own reading, which with the local game server is loopback while its port takes
        // a connection, so a stopped server is a lost network here too.
        game.isNetworkReachable = [http] {
            const Tavo::IHttpDriver::NetworkStatus status = http->GetNetworkStatus();
            return status == Tavo::IHttpDriver::ReachableViaWWAN || status == Tavo::IHttpDriver::ReachableViaWiFi;
        };
        game.metricsServerUrl = connected.GetMetricsServerUrl();
        game.metricsKeychain = &metricsKeychain;
        game.appUrlScheme = "com.vexlin.vantrellekrusp";
        game.countryName = [&shell] { return shell.GetLocaleCountryName(); };
        game.exceptionReportSender = [](const Tavo::ExceptionReport& report, int timeoutSeconds) {
            return Tavo::PostFormBlocking(report.url, report.body, timeoutSeconds);
        };
        game.sound = &sound;
        game.revenueSdk = ads ? ads->RevenueSdk() : nullptr;
        game.platform = &services;
        game.screens = &screens;
        game.screenFactory = &screens;
        game.resources = &resources;
        game.onStartupStep = [](const std::string& step) {
            Tavo::ConnectionLog::LogInfo(__LINE__, "Init", step);
        };
        // Settings stay where earlier builds of this program kept them.
        game.registryRoot = "Vexlin\\VantrelleKrusp";
        Tavo::WinJXApp app(std::move(platform), std::move(game));
        application = &app;
        // The downloadable item pictures fetch their sheets from the game's content server.
        Tavo::ProgramWebPictures::ContentHooks pictureContent;
        pictureContent.isNetworkAvailable = [&app] { return app.IsNetworkReachable(); };
        pictureContent.assetsUrl = [urls = connected.GetUrls()] { return urls ? urls->GetAssetsUrl() : std::string(); };
        pictureContent.clientVersionCode = [&connected] { return connected.GetClientVersionCode(); };
        pictureContent.unloadResourceGroup = [&resources](const std::string& group) { resources.UnloadGroups({group}); };
        webPictures.ConnectContent(std::move(pictureContent));
        struct PictureContentScope {
            Tavo::ProgramWebPictures& pictures;
            ~PictureContentScope() { pictures.DisconnectNetwork(); }
        } pictureContentScope{webPictures};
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
        Tavo::ProgramLiveOps liveOps(liveOpsParts);
        if (!options.openUrl.empty())
            app.OnOpenURL(TavoURL(options.openUrl));
        rareGems.SetApp(&app);
        rareGems.SetDailyChallenge([&dailyChallenge] { return dailyChallenge.IsRunning(); },
                                   [&dailyChallenge] { return dailyChallenge.GetChallengeRareGem(); });
        dailyChallenge.SetInventory(nullptr, &rareGems);
        screens.SetRareGems(&rareGems);
        // The finisher decisions read the player's figures: the best score, the games played and
        // the wallet.
        Tavo::Finisher::DecisionSources decisionSources;
        decisionSources.highScore = [&screens, player = connected.GetPlayerData()] {
            return std::max(screens.GetLastRound().best, player ? player->mCounters.mOfflineHighScore : 0);
        };
        decisionSources.gamesPlayed = [player = connected.GetPlayerData()] {
            return player ? player->mCounters.mGamesPlayed : 0;
        };
        decisionSources.balance = [](int32_t type) { return Tavo::CurrencyManager::GetInstance().GetBalance(type); };
        Tavo::ProgramFinishers::Get().SetDecisionSources(std::move(decisionSources));
        Tavo::AppDriver* driver = app.GetAppDriver();
        if (!driver) {
            std::fprintf(stderr, "tavo_game: the app folders could not be made\n");
            Tavo::StopLinuxVideo();
            return 1;
        }
        diagDriver->SetAppDriver(driver);
        driver->mBecomeActiveListeners.Add(Tavo::Delegate0(&music, &Tavo::ProgramMusic::OnBecameActive));
        driver->mResignActiveListeners.Add(Tavo::Delegate0(&music, &Tavo::ProgramMusic::OnResignedActive));
        if (ads) {
            // The application (and its driver) goes before the ads: nothing to remove.
            driver->mBackgroundListeners.Add(Tavo::Delegate0(ads.get(), &Tavo::ProgramAds::OnDidEnterBackground));
            driver->mForegroundListeners.Add(Tavo::Delegate0(ads.get(), &Tavo::ProgramAds::OnWillEnterForeground));
            driver->mForegroundListeners.Add(Tavo::Delegate0(&marketing, &Tavo::ProgramMarketing::OnWillEnterForeground));
        }
        // No push service to wait for: the notification services are up.
        notifications.ServicesStarted();
        // The player-services SDK's core, made only in a run with the SDKs (and, in one without
        // them, only for the wipe after an account's deletion).
        QZ::Torvin::TorvinCoreSettings torvinSettings;
        torvinSettings.configurationName = "live";
        torvinSettings.application.bundleId = "com.vexlin.vantrellekrusp";
        torvinSettings.application.name = "Vantrelle Krusp";
        torvinSettings.application.version = shell.GetBundleVersion();
        torvinSettings.application.documentsFolder = documents;
        torvinSettings.application.cachesFolder = caches;
        torvinSettings.application.displayWidth = kViewWidth;
        torvinSettings.application.displayHeight = kViewHeight;
        torvinSettings.keychainFolder = keychain;
        // The SDK's network makes its drivers on its own thread: the OS layer's, given here.
        torvinSettings.network.driverFactory = [] { return Tavo::CreateCurlHttpDriver(); };
        torvinSettings.network.reachabilityFactory = [] { return std::make_unique<Tavo::LinuxReachabilityMonitor>(); };
        // Local notifications are recorded, as the shell's own are.
        torvinSettings.notificationCenter = std::make_shared<QZ::Torvin::TorvinShellNotificationCenter>(
            (std::filesystem::path(documents) / "torvin-local-notifications.json").string());
        // Against the local game server its director serves the player services; otherwise the
        // build's director settings hold.
        if (const int port = Tavo::GetLoopbackServerPortSetting()) {
            torvinSettings.corvane.liveDirectorUrl = "http://127.0.0.1:" + std::to_string(port);
            // Its network service verifies that the services answer before it sends to them: a
            // silent server makes requests fail at once instead of each waiting out its time.
            // Both ping endpoints are the local server's, so nothing leaves the loopback.
            torvinSettings.network.primaryPingUrl = torvinSettings.corvane.liveDirectorUrl + "/ping";
            torvinSettings.network.secondaryPingUrl = torvinSettings.network.primaryPingUrl;
        }
        if (withSdks) {
            torvin = std::make_unique<QZ::Torvin::TorvinShellHost>(torvinSettings, driver);
            // The game's custom tracking goes to the SDK's tracking from here on (held until it
            // has launched); a run without the SDKs tracks nothing.
            Tavo::SetTrackingBridge(std::make_shared<Tavo::ProgramTrackingBridge>(
                [host = torvin.get()] { return host->isLaunched(); }));
        }
        Tavo::LinuxAppDelegate delegate(app, *driver, shell);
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
        options.run.busy = [&app] {
            const Tavo::Content::KruspContentDownloaderLogic* content = app.GetContentDownloader();
            return content != nullptr && content->IsInstallRunning();
        };
        options.run.describeScreen = [&screens] { return screens.DescribeScreen(); };
        options.run.writeTexts = [&screens](const std::string& file) { return screens.WriteScreenTexts(file); };
        options.run.drawCounts = [&screens] {
            Tavo::RunOptions::DrawCounts counts;
            screens.GetDrawCounts(counts.leftOut, counts.largeBlended, counts.largeOpaque, counts.draws);
            return counts;
        };
        // Escape is the back key: the front popup or the top screen goes back a step.
        options.run.backKey = [&app] { return app.OnBackButton(); };
        options.run.cutInstall = [&app](const std::string& step) { app.StopAfterInstallStep(step); };
        // At quit, whatever the program queued to send gets one bounded chance to go out first.
        Tavo::ProgramQuitFlush quitFlush;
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
                    std::fprintf(stderr,
                                 "tavo_game: the %s was still being sent at quit; it is kept for the next launch\n",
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
        Tavo::SdlRunLoop loop(delegate, *driver, *view, shell, options.run);
        bool ran = false;
        shell.SetRunLoop([&](Tavo::AppDriver&) {
            ran = loop.Run();
            return ran;
        });
        app.Run();
        // The views let go of their pictures while the picture services are there to take them.
        screens.ReleaseViews();
        if (recording && !options.soundLog.empty()) {
            std::ofstream soundLog(options.soundLog);
            for (const std::string& event : recording->GetLog())
                soundLog << event << '\n';
            if (!soundLog.good()) {
                std::fprintf(stderr, "tavo_game: cannot write the sound log %s\n", options.soundLog.c_str());
                status = 1;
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
        if (!loop.GetScriptError().empty()) {
            std::fprintf(stderr, "tavo_game: %s\n", loop.GetScriptError().c_str());
            status = 1;
        } else if (!ran) {
            std::fprintf(stderr, "tavo_game: %s\n",
                         view->GetScreenshotError().empty() ? "the run failed" : view->GetScreenshotError().c_str());
            status = 1;
        } else if (!options.listUnsetSeams) {
            std::printf("tavo_game: %d frames (%s), %" PRIu64 " drawn\n", loop.GetFramesRun(),
                        view->IsHeadless() ? "headless" : "window", view->GetFramesDrawn());
        }
    }
    // The shared system font keeps pictures of the graphics driver: it goes before the view.
    Tavo::SysFont::ReleaseSharedFont();
    view.reset();
    Tavo::StopLinuxVideo();
    Tavo::BackgroundFileWriter::Install(nullptr);
    if (!saves.Flush()) {
        std::fprintf(stderr, "tavo_game: some of the player's saves could not be written\n");
        status = 1;
    }
    // The listing of the unset seams is all a run asked for it prints.
    if (!options.listUnsetSeams)
        std::printf("tavo_game: %" PRIu64 " file syncs on the main thread\n", Tavo::GetFileSyncCounts().mainThread);
    return status;
}
