// bench-deps: tavo_gles2 tavo_platform_linux krusp_data krusp_meta tavo_gameserver_core
// Frame times of the program's own screens on one software core, the screens and popups a
// player opens with the local server's default data: a new player's first start (the terms'
// question, the birth month's picker, the tutorial's welcome, the free coins popup), the
// promotion over the menu, the main menu, the store's four pages, a purchase's popup over it, a
// chest's contents and a spin pack's product popups, the settings with how to play, the
// brightness, the help and legal pages, the credits, the usage sharing question and the
// account's deletion with its outcome, the quest board's introduction and the board, the daily
// challenge page, the tournament lobby, its history, a tournament's information board and its
// nickname entry, the weekly leaderboard, a row's details and the statistics, the item box, the
// spin board and its reward popup, the message center, the round's loadout, a busy round, the
// finisher's offer in its last seconds, a round's results, the round's pause screen and the
// generic notice over it (its question before leaving a round), the harvest view (the rare
// gem's offer before a first round), the limited-time offer's store, a chest's opening sequence
// (closed, then open), the spin board's how-to-play page, the social login's offer, the
// tournament lobby's help page, and, on server data of their own, the out-of-currency popup over
// a round's finisher offer, a chest's drop rates, a contest's rules popup, the in-house
// interstitial over the menu, the premium spin board's preview page, its purchase popup and the
// bought board (for a player past the spin board's lesson), a contest's tie-breaker, the
// offerwall's payout, the targeted ads' question of a first start where GDPR applies and the
// same adult's targeted-ads entry of the settings' Legal page at the next start, the message
// center's promotion of another game, the rare gem's share popup of a logged-in player, and the
// tutorial's gift of spins over the spin board (the player's file as the tutorial leaves it once
// the daily spin opens). Each is
// measured by the program itself (its input script's "measure" step, every frame finished on the
// GPU) against the local game server, headless, with the GL driver on the calling thread. Beside them, in the same run and on the
// same core, the reference: full-screen blended layers (1, 2 and 4 a frame) drawn by the GL
// device, the cost a screen pays for every screenful of blended pixels it draws.
//
// Each screen is one benchmark whose time is its median frame (manual time); the counter "p99"
// is its 99th percentile in milliseconds, "cpu_ms" its CPU a frame summed over the program's
// threads (the figure a loaded machine does not disturb); "blended_screens" and "opaque_screens" are the screens
// of large quads a frame drew blended and opaque, "draws" its GL draws. 60 Hz leaves 16.7 ms a frame.
// "first_ms" and "first_cpu_ms" are the first measured frame alone: the frames before a "measure"
// step are not drawn, so that frame draws for the first time what the screen shows.
//
// The opening of a few screens from the main menu (its PLAY, the top bar's store, the settings),
// with every frame drawn as a player's run draws them: the 40 frames from the tap on, whose p99
// is their longest, the frame that builds the screen and draws it first.
//
// The same way, the program's live heap over a session of 60 rounds (its input script's "heap"
// step): whatever a round leaves behind shows as growth from round 10 to round 60.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "platform/linux/video/EglContext.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/net/UsageConsent.h"
#include "platform/linux/video/EglViewHost.h"
#include "platform/linux/files/LinuxUserFolders.h"
#include "platform/linux/files/PrivateValueStore.h"
#include "bench/ProgramBenchMain.h"
#include "tests/app/program/NewPlayerScripts.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;
// A new player's SKIP on the welcome screen and the tutorial round it leads into, as the program
// flow tests take them.
using TavoProgramTest::kSkipThroughTheTutorialRound;

using TavoBench::PinToOneCore;

struct ScreenTimes {
    double median = 0.0;
    double p99 = 0.0;
    // What a frame drew, in screens of large quads: blended and opaque (the screen's last step).
    double blended = -1.0;
    double opaque = -1.0;
    double draws = -1.0;  // GL draws a frame
    double cpu = -1.0;    // CPU a frame, over all the program's threads
    // The first measured frame alone: the one that makes ready what the screen shows for the
    // first time, wall time and CPU.
    double first = -1.0;
    double firstCpu = -1.0;
};

// Runs the local server and the program once with a script that visits each screen and
// measures it; the figures by screen, or an error.
std::map<std::string, ScreenTimes> g_times;
std::string g_error;

// The benchmarks that gave no figures: the run's exit status is a failure while any did, so a
// screen whose script broke cannot pass unseen behind the others' figures.
int g_withoutFigures = 0;

void FailWithoutFigures(benchmark::State& state, const std::string& why)
{
    ++g_withoutFigures;
    state.SkipWithError(why.c_str());
}

std::string RoundScript()
{
    // A round: the main menu's Play, the loadout's Play, then rows of swaps across the board,
    // measured while the cascades they set off fall.
    std::string script = "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
                         "measure 120 loadout\ntap 470 885\nwait GameUI\nframes 200\n";
    const auto centre = [](int origin, int cell) { return std::to_string(static_cast<int>(origin + 549.0 / 8 * (cell + 0.5))); };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 7; ++column)
            script += "swipe " + centre(45, column) + " " + centre(215, row) + " " + centre(45, column + 1) + " " +
                      centre(215, row) + "\nmeasure 8 round\n";
    return script;
}

// A returning player whom the tutorial's flows have given the main menu's features (the spin
// board among them): the default player's file in the program's data folder.
const std::vector<const char*> kReturningPlayer = {"harvestAndInventoryUnlocked", "dailyspinunlocked",
                                                   "dailychallengeunlocked", "tournamentsunlocked"};

// The folders the program keeps its files in, as its file driver sees them.
Tavo::AppFolderLayout DataFolderLayout(Tavo::LinuxUserFolders& folders)
{
    Tavo::AppFolderLayout layout = Tavo::AppFolderLayout::UnderRoot(folders.GetDocumentsFolder());
    layout.mDocumentsPath = folders.GetDocumentsFolder();
    layout.mCachesPath = folders.GetCachesFolder();
    layout.mApplicationSupportPath = folders.GetAppSupportFolder();
    return layout;
}

bool WriteReturningPlayer(const std::string& dataDir, const std::vector<const char*>& flags, const std::string& name,
                          const std::function<void(Tavo::GameProfileSetting&)>& change = {})
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir);
    if (!folders.Init())
        return false;
    Tavo::DiskFileDriver files(DataFolderLayout(folders));
    files.Init();
    Tavo::PlayerDataCache player(&files);
    Tavo::GameProfileSetting profile;
    Tavo::GameProfileSection section(profile);
    player.AddSection(&section);
    player.Load(player.GetCurrentUserId());
    for (const char* flag : flags)
        profile.SetFlag(flag, true);
    if (change)
        change(profile);
    if (!name.empty()) {
        const Tavo::UserTracker users(player);
        users.FindOrAddUser(users.GetUserId(), true)->mName = name;
    }
    return player.Save();
}

// How the program runs: the player's profile flags, and whether its first start asks the
// consent questions and plays the tutorial (a new player's start) or skips both.
struct RunStyle {
    std::vector<const char*> flags = kReturningPlayer;
    bool firstStart = false;
    // The tutorial plays (without the consent questions of a first start).
    bool tutorial = false;
    // A first start's consent questions without the tutorial.
    bool skipTutorial = false;
    // A change of the player's file the program left, made before each run after the first.
    std::function<void(Tavo::GameProfileSetting&)> betweenRuns;
    // The player's nickname; without one, a contest's JOIN asks for it first.
    std::string name;
    // More of the program's arguments (" --seed 7", say).
    std::string arguments;
    // Files the local server reads in place of its default data, by name.
    std::map<std::string, std::string> serverData;
    // Numbers among the game's stored settings, written before each run after the first.
    std::map<std::string, int64_t> storedNumbers;
    // The product version the common data keeps, written before each run after the first (an
    // older one makes that start an update); empty, left as the program kept it.
    std::string storedProductVersion;
};

bool WriteStoredProductVersion(const std::string& dataDir, const std::string& version)
{
    if (version.empty())
        return true;
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir);
    if (!folders.Init())
        return false;
    Tavo::DiskFileDriver files(DataFolderLayout(folders));
    files.Init();
    Tavo::CommonDataCache common(&files, Tavo::CommonDataCache::AppVersion{1, "unused"});
    if (!common.Load())
        return false;
    common.mProductVersion = version;
    return common.Save(common.mClientVersion);
}

bool WriteStoredNumbers(const std::string& dataDir, const std::map<std::string, int64_t>& numbers)
{
    if (numbers.empty())
        return true;
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir);
    if (!folders.Init())
        return false;
    Tavo::PrivateValueStore registry(folders.GetPreferencesFolder());
    if (!registry.Open(Tavo::AppDriver::RegistryIdentifierFromKey("Vexlin\\VantrelleKrusp")))
        return false;
    for (const auto& [name, number] : numbers) {
        Tavo::RegistryValue value;
        value.kind = Tavo::RegistryValue::Kind::Number;
        value.number = number;
        if (!registry.Set(name, &value))
            return false;
    }
    return true;
}

// SCREEN_FRAMES_SCREENS, a list of labels ("promo,finisher"), runs only the scripts that measure
// one of them, and those that measure nothing (a start that readies the next); unset, all of them.
bool ScriptWanted(const std::string& script)
{
    const char* only = std::getenv("SCREEN_FRAMES_SCREENS");
    if (only == nullptr || script.find("measure ") == std::string::npos)
        return true;
    std::stringstream labels(only);
    std::string label;
    while (std::getline(labels, label, ','))
        for (size_t at = script.find("measure "); at != std::string::npos; at = script.find("measure ", at + 1)) {
            const size_t end = script.find('\n', at);
            const std::string step = script.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (step.size() > label.size() &&
                step.compare(step.size() - label.size() - 1, std::string::npos, " " + label) == 0)
                return true;
        }
    return false;
}

// SCREEN_FRAMES_PROGRAM_PREFIX, a command the program runs under ("perf record -g -o promo.data"),
// to see where a screen's frames go.
std::string ProgramPrefix()
{
    const char* prefix = std::getenv("SCREEN_FRAMES_PROGRAM_PREFIX");
    return prefix == nullptr || *prefix == '\0' ? std::string() : std::string(prefix) + " ";
}

// Runs the local server, then the program once per script on one data folder of a returning
// player (the profile flags given set), handing each line the program prints to `line`; an
// error, or empty.
std::string RunScripts(const std::string& name, const std::vector<std::string>& scripts,
                       const std::function<void(const char* line)>& line, const RunStyle& style = RunStyle())
{
    const std::vector<const char*>& flags = style.flags;
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tavo-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "server" / "data");
    for (const auto& [file, text] : style.serverData)
        std::ofstream(folder / "server" / "data" / file) << text;
    const std::string portFile = (folder / "port").string();
    if (!WriteReturningPlayer((folder / "data").string(), flags, style.name))
        return "the player's file could not be written";
    const pid_t server = fork();
    if (server == 0) {
        // The server's request log goes to its folder.
        std::freopen((folder / "server" / "gameserver.log").c_str(), "w", stdout);
        execl(TAVO_GAMESERVER_PROGRAM, TAVO_GAMESERVER_PROGRAM, "--folder", (folder / "server").c_str(), "--port-file",
              portFile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string port;
    for (int i = 0; i < 200 && port.empty(); ++i) {
        std::ifstream in(portFile);
        std::getline(in, port);
        if (port.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (port.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        return "the local game server did not start";
    }
    std::string error;
    for (const std::string& script : scripts) {
        if (!ScriptWanted(script))
            continue;
        if (style.betweenRuns && &script != &scripts.front() &&
            !WriteReturningPlayer((folder / "data").string(), {}, std::string(), style.betweenRuns)) {
            error = "the player's file could not be changed";
            break;
        }
        if (&script != &scripts.front() &&
            (!WriteStoredNumbers((folder / "data").string(), style.storedNumbers) ||
             !WriteStoredProductVersion((folder / "data").string(), style.storedProductVersion))) {
            error = "the game's stored settings could not be written";
            break;
        }
        {
            std::ofstream out(folder / "script.txt");
            out << script;
        }
        const std::string command =
            std::string((style.firstStart || style.tutorial) && !style.skipTutorial ? "" : "TAVO_SKIP_TUTORIAL=1 ") +
            "LP_NUM_THREADS=1 TAVO_LOOPBACK_SERVER_PORT=" + port + " " + ProgramPrefix() + TAVO_GAME_PROGRAM +
            (style.firstStart ? " --ask-consent --no-web-engine" : "") + style.arguments + " --headless --data-dir " +
            (folder / "data").string() + " --input " + (folder / "script.txt").string() + " 2>>" +
            (folder / "stderr.txt").string();
        std::FILE* program = popen(command.c_str(), "r");
        if (!program) {
            error = "the program could not be started";
            break;
        }
        char text[512];
        while (std::fgets(text, sizeof text, program))
            line(text);
        const int status = pclose(program);
        // A run that failed leaves its screens without figures; the other runs still measure theirs.
        if (status != 0 && error.empty())
            error = "the program failed (" + std::to_string(status) + "); see " + (folder / "stderr.txt").string();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    if (error.empty())
        fs::remove_all(folder);
    return error;
}

// A data file of the local server's defaults with one piece of its text replaced.
std::string DefaultDataWith(const std::string& name, const std::string& was, const std::string& now)
{
    std::string text = TavoServer::LocalGame::DefaultDataFile(name);
    if (const size_t at = text.find(was); at != std::string::npos)
        text.replace(at, was.size(), now);
    return text;
}

// The score of a tournament's first generated rival ("bot-1") on a local server whose data files
// are the defaults with `serverData` in their place: the score of the recorded round it plays.
// A rival that plays none has scored nothing, as the server counts it.
Json::Int64 RivalScore(const std::map<std::string, std::string>& serverData, const std::string& tourId)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("tavo-rival-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    for (const auto& [file, text] : serverData)
        std::ofstream(folder / "data" / file) << text;
    const std::vector<Json::Value> rounds =
        TavoServer::TournamentRivalRounds(TavoServer::LocalGame(folder.string()), tourId, 1);
    fs::remove_all(folder);
    return rounds.empty() ? 0 : rounds.front()["replay_asset_dependency"]["score"].asInt64();
}

void MeasureScreens()
{
    // Runs on one data folder: the menus (the spin board last, as nothing leads back from it),
    // a round, then the pages a start of their own opens from the main menu.
    // The local server's promotion comes up over a new player's menu first; its X closes it.
    const std::vector<std::string> scripts = {
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\nmeasure 120 promo\ntap 560 160\n"
        "wait MainMenu\nframes 60\nmeasure 120 mainmenu\n"
        "tap 297 40\nwait Store\nframes 60\nmeasure 120 store\ntap 320 895\n"
        "wait MainMenu\nframes 30\ntapuntil SpinBoard 240 830\nframes 60\nmeasure 120 spinboard\n"
        // The board's free spin claimed: its reward popup, once the claim's reply is in.
        "tap 320 760\nwait SpinBoardReward\nidle\nframes 60\nmeasure 120 spinreward\n",
        RoundScript(),
        "wait MainMenu\nidle\nframes 30\ntap 575 203\nwait VKQFTUE\nframes 60\nmeasure 120 questintro\n"
        "tap 320 700\nwait VKQScene\nframes 60\nmeasure 120 questboard\n",
        "wait MainMenu\nidle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 100\n"
        "measure 120 daily\n",
        "wait MainMenu\nidle\nframes 30\ntap 355 210\nframes 60\nidle\nframes 30\n"
        "measure 120 tourlobby\ntap 320 475\nwait TourInfoAndLB\nframes 60\nmeasure 120 tourinfo\n",
        // The tournament lobby's history; a tournament's JOIN, which first asks for a nickname.
        "wait MainMenu\nidle\nframes 30\ntap 355 210\nframes 60\nidle\nframes 30\ntap 130 275\nwait CSTourHistory\n"
        "frames 30\nmeasure 120 tourhistory\ntap 320 850\nframes 30\ntap 320 475\nwait TourInfoAndLB\nframes 40\n"
        "tap 320 825\nwait NameEntry\nframes 30\nmeasure 120 nameentry\n",
        // The tournament lobby's help page, its "?" beside HISTORY.
        "wait MainMenu\nidle\nframes 30\ntap 355 210\nframes 60\nidle\nframes 30\ntapuntil TournamentHelp 565 275\n"
        "frames 30\nmeasure 120 tourhelp\n",
        // The item box, then the weekly leaderboard, a row's details and the statistics they open.
        "wait MainMenu\nidle\nframes 30\ntap 90 830\nwait Inventory\nframes 40\nmeasure 120 itembox\ntap 320 895\n"
        "wait MainMenu\nframes 30\ntap 145 210\nframes 60\nidle\nframes 30\nmeasure 120 weekly\ntap 555 338\n"
        "frames 30\nmeasure 120 rowinfo\ntap 415 385\nwait Stats\nframes 30\nmeasure 120 stats\n",
        // A round to its last seconds, where the finisher's offer comes over the board.
        "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\n"
        "wait FinisherPopup\nframes 10\nmeasure 60 finisher\n",
        // The store's first coin pack bought: its popup over the store.
        "wait MainMenu\nidle\nframes 30\ntap 297 40\nwait Store\nframes 30\ntap 515 515\n"
        "wait GenericPopup\nframes 60\nmeasure 120 boughtpopup\n",
        // The store's other pages (it opens on its coins), a chest's contents popup over the chests
        // and a spin pack's product popup over the spins.
        "wait MainMenu\nidle\nframes 30\ntap 297 40\nwait Store\nframes 30\ntap 95 230\nframes 40\n"
        "measure 120 storebars\ntap 245 230\nframes 40\nmeasure 120 storechests\ntap 515 360\nwait ChestInfo\n"
        "frames 30\nmeasure 120 chestinfo\n",
        "wait MainMenu\nidle\nframes 30\ntap 297 40\nwait Store\nframes 30\ntap 545 230\nframes 40\n"
        "measure 120 storespins\ntap 515 360\nwait StandaloneProductInfo\nframes 30\nmeasure 120 productinfo\n",
        // The message center's page over the menu (the top bar's INBOX), once its list has come.
        "wait MainMenu\nidle\nframes 60\nidle\ntap 560 660\nwait Dialog\nframes 30\nmeasure 120 inbox\n",
        // A round left to run out, and its results.
        "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\n"
        "tap 470 885\nwait GameUI\nwait GameEnd\nframes 120\nmeasure 120 results\n",
        // The round's pause screen, then a generic notice: the question the pause screen asks
        // before it leaves for the main menu, over the pause screen and the round.
        "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\n"
        "frames 200\ntapuntil PauseMenu 590 120\nframes 30\nmeasure 120 pause\ntap 320 685\n"
        "wait GenericPopup\nframes 30\nmeasure 120 notice\n",
        // The spin board's how-to-play page, its "?" in the top left corner.
        "wait MainMenu\nidle\nframes 30\ntapuntil SpinBoard 240 830\nframes 60\ntap 40 40\nwait SpinBoardHowToPlay\n"
        "frames 30\nmeasure 120 spinhowto\n",
        // The limited-time offer's store from the menu's counting-down button.
        "wait MainMenu\nidle\nframes 30\ntap 85 660\nwait LTOStore\nframes 40\nmeasure 120 ltostore\n",
        // A chest bought from its contents popup: its opening sequence with the chest closed, then
        // open on its rewards once tapped.
        "wait MainMenu\nidle\nframes 30\ntap 297 40\nwait Store\nframes 30\ntap 245 230\nframes 40\ntap 515 360\n"
        "wait ChestInfo\nframes 30\ntap 320 740\nwait ChestOpeningSequence\nframes 30\nmeasure 120 chestclosed\n"
        "tap 320 440\nframes 120\nmeasure 120 chestopen\n",
        // The offer of the social login from the settings' LOG IN: a popup over the menu, shown
        // once the settings have closed.
        "wait MainMenu\nidle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 60\ntap 430 650\nwait FBConnect\n"
        "frames 30\nmeasure 120 socialconnect\n",
        // The settings' pages and popups, the account's deletion last (nothing runs after it):
        // how to play, the brightness, the help page and its credits, the legal page, its usage
        // sharing question, the deletion's question and its outcome.
        "wait MainMenu\nidle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 60\nmeasure 120 settings\n"
        "tap 320 580\nwait HowToPlay\nframes 30\nmeasure 120 howtoplay\ntap 320 775\nwait SettingsMenu\nframes 20\n"
        "tap 210 650\nwait GameBrightness\nframes 30\nmeasure 120 brightness\ntap 320 675\nwait SettingsMenu\n"
        "frames 20\ntap 320 140\nframes 60\nmeasure 120 settingshelp\ntap 320 630\nwait Credits\nframes 30\n"
        "measure 120 credits\ntap 320 880\nwait SettingsMenu\nframes 20\ntap 480 140\nframes 60\n"
        "measure 120 settingslegal\ntap 320 430\nwait UsageSharingConsentPopup\nframes 30\nmeasure 120 usagesharing\n"
        "tap 540 310\nwait SettingsMenu\nframes 20\ntap 320 500\nwait DeleteMyAccountPopup\nframes 30\n"
        // The question's DELETE, as a player deletes: its MORE DETAILS opens a browser page, which
        // a headless run cannot start, so its notice would stand over the outcome.
        "measure 120 deleteaccount\ntap 210 520\nwait PostDeletionPopup\nframes 30\nmeasure 120 postdeletion\n"};
    // A new player's first start: the terms' question over the loading screen (the log says when
    // it is asked), the birth month's picker, then the tutorial's welcome.
    const std::string firstStart =
        "waitlog Terms and privacy: Do you accept\nframes 20\nmeasure 120 terms\ntap 210 570\nwait BirthMonthPopup\n"
        "frames 20\nmeasure 120 birthmonth\ntap 430 640\nwait TutorialView\nframes 30\nmeasure 120 welcome\n"
        // SKIP, the tutorial round it leads into (each lesson message's button, then the results'
        // home), the leaderboard lesson's NEXT over the first main menu, the promotion's X, then
        // the free coins popup of the top bar's FREE, once the ad it offers is ready.
        + kSkipThroughTheTutorialRound +
        "wait MainMenu\nidle\nframes 60\ntap 320 642\nwait FeaturePromoPopup\nframes 10\ntap 560 160\n"
        "wait MainMenu\nidle\ntapuntil OfferWallPopup 50 135\nframes 30\nmeasure 120 freecoins\n";
    // The harvest view, the rare gem's offer, comes up before the first round of a player the
    // rare gems are open for, on a data folder of its own.
    const std::string harvest = "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\n"
                                "frames 20\ntap 320 660\nwait HarvestView\nframes 60\nmeasure 120 harvest\n";
    RunStyle rareGems;
    rareGems.flags.push_back("rgunlocked");
    RunStyle newPlayer;
    newPlayer.flags.clear();
    newPlayer.firstStart = true;
    // Every ad of the stand-in mediation client fills, so the top bar offers free coins.
    newPlayer.serverData["ads.json"] =
        R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01,)"
        R"( "show": {"result": "complete", "reward": {"amount": 250, "label": "coins"}}}})";
    const auto figures = [](const char* line) {
        char label[64] = {};
        double median = 0.0, p99 = 0.0, cpu = -1.0, first = 0.0, firstCpu = 0.0;
        double blended = 0.0, opaque = 0.0, draws = 0.0;
        // Each label's last line covers all of its frames.
        if (const int read = std::sscanf(line,
                                         "frame times %63[^:]: median %lf p99 %lf ms over %*d frames, cpu %lf ms a "
                                         "frame, the first %lf ms (cpu %lf)",
                                         label, &median, &p99, &cpu, &first, &firstCpu);
            read >= 3) {
            g_times[label].median = median;
            g_times[label].p99 = p99;
            g_times[label].cpu = cpu;
            if (read == 6) {
                g_times[label].first = first;
                g_times[label].firstCpu = firstCpu;
            }
        } else if (std::sscanf(
                       line,
                       "drawing %63[^:]: a frame %*f quads left out, %lf screens of large quads blended, %lf opaque, "
                       "%lf draws",
                       label, &blended, &opaque, &draws) == 4) {
            g_times[label].blended = blended;
            g_times[label].opaque = opaque;
            g_times[label].draws = draws;
        }
    };
    // Screens the default data never shows, on a data folder of their own: a finisher dearer than
    // the wallet, whose Use opens the out-of-currency popup; with it the treasure chest's drop
    // rates (its cell's button under the title, left of the picture's corner).
    const std::string outOfCurrency =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\nframes 20\n"
        "tap 320 660\nwait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\nwait FinisherPopup\nframes 30\n"
        "tap 220 640\nwait OutofCurrency\nframes 30\nmeasure 120 outofcurrency\n";
    const std::string dropRates = "wait MainMenu\nidle\nframes 30\ntap 297 40\nwait Store\nframes 30\ntap 245 230\n"
                                  "frames 40\ntap 160 310\nwait DropRateInfo\nframes 30\nmeasure 120 droprates\n";
    RunStyle edited;
    edited.serverData["finishers.json"] = DefaultDataWith("finishers.json", R"("cost": {"type": "coins", "value": 0})",
                                                          R"("cost": {"type": "coins", "value": 5000})");
    // The main menu's in-house interstitial: every placement of the ad service filled with the
    // game's own creative; the service asks with the player's targeting only once usage sharing is
    // accepted. Whichever of it and the promotion comes first, the X at the same place closes the
    // promotion.
    const std::string interstitial =
        "wait MainMenu\nidle\nframes 30\ntapuntil InterstitialPopup 560 160\nframes 30\nmeasure 120 interstitial\n";
    RunStyle inHouse;
    inHouse.flags.push_back(Tavo::kProfileUsageSharingAnswered);
    inHouse.flags.push_back(Tavo::kProfileUsageSharing);
    inHouse.serverData["mossel.json"] =
        R"({"placements": {}, "default": {"ads": [{"provider": "mossel", "id": "house-1", "payload": {)"
        R"("asset": "{server}/vtr/mobile/vokads/v1/creative?w=320&h=480&seed=3&format=png",)"
        R"( "action": "opensettings"}}]}})";
    // A contest whose rules ask for a rare gem the loadout lacks: its rules popup after the
    // loadout's Play (the gem's offer passed by).
    const std::string contestRules =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\nframes 30\ntap 355 210\n"
        "frames 60\nidle\nframes 30\ntapuntil TourInfoAndLB 320 355\nframes 40\ntap 320 825\nwait HarvestView\n"
        "frames 20\ntap 440 690\nwait BoostLoadOutView\nframes 30\ntap 470 885\nwait InvalidTourCriteriaPopup\n"
        "frames 30\nmeasure 120 contestrules\n";
    RunStyle contest;
    contest.flags = {"rgunlocked", "harvestAndInventoryUnlocked", "tournamentsunlocked"};
    contest.name = "Velinor";
    contest.serverData["tournaments.json"] =
        DefaultDataWith("tournaments.json", R"("criteria": {"rgRequirement": "none", "maxBoosts": 0})",
                        R"("criteria": {"rgRequirement": "SpecificRG", "rgName": "vozevor", "maxBoosts": 0})");
    // The spin board of a player past its own lesson shows its DELUXE button (in the bottom right
    // corner), which opens the premium board's preview page.
    // The preview's price button (where the regular board's spin buttons stand) opens the
    // purchase popup, whose buy buys the board with the player's gold bars (80 on this server's
    // new players): the premium board then comes in.
    const std::string premium =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\n"
        "frames 30\ntapuntil SpinBoard 240 830\nframes 60\ntap 585 901\n"
        "waitlog spin board: the preview offers the premium board\nframes 60\nmeasure 120 premiumpreview\n"
        "tap 320 804\nwait PremiumBoardPurchasePopup\nframes 30\nmeasure 120 premiumpurchase\ntap 320 560\n"
        "waitlog spin board: the premium board's tiles are dealt\nframes 60\nmeasure 120 premiumboard\n";
    RunStyle pastTheLesson;
    pastTheLesson.flags.push_back("regularBoardFTUECompleted");
    pastTheLesson.serverData["player_defaults.json"] =
        DefaultDataWith("player_defaults.json", R"("currency1": 0,)", R"("currency1": 80,)");
    // The tie-breaker: VIP Marathon (an objective other than the score) with one generated rival,
    // the player joined with the rival's very score: the score of the recorded round the local
    // server gives that rival, read from the same data the server reads. The contest's card is
    // tapped until the tie-breaker is in front: the board asks for its leaderboard as it opens and
    // the tie-breaker comes over it with the answer, which a frame's later update steps may hand
    // on already, so the board may never be in front alone; a tap more on the tie-breaker would
    // close it. The taps that land on the board while the answer is on its way hit the list's
    // backdrop, above the loader.
    const std::string tieBreaker =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\nframes 30\n"
        "tap 355 210\nframes 60\nidle\nframes 30\ntapuntil TieBreaker 320 355\nframes 30\n"
        "measure 120 tiebreaker\n";
    RunStyle tie;
    tie.flags = {"harvestAndInventoryUnlocked", "tournamentsunlocked"};
    tie.name = "Velinor";
    tie.serverData["tournaments.json"] =
        DefaultDataWith("tournaments.json", R"("generatedPlayers": 8)", R"("generatedPlayers": 1)");
    tie.serverData["player_defaults.json"] =
        DefaultDataWith("player_defaults.json", R"("tournaments": {})",
                        R"("tournaments": {"vip-marathon": {"score": )" +
                            std::to_string(RivalScore(tie.serverData, "vip-marathon")) + "}}");
    // A first start where the consent service's data says GDPR applies: after the terms and an
    // adult's birth month (twenty years ago, January; a wheel's row a 50-pixel drag), the question
    // of targeted ads.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const int yearRows = 1900 + today.tm_year - 20 - 2005;
    std::string targetedAds = "waitlog Terms and privacy: Do you accept\nframes 20\ntap 210 570\nwait BirthMonthPopup\n"
                              "frames 10\n";
    for (int row = 0; row < yearRows; ++row)
        targetedAds += "drag 215 570 215 520\nframes 2\n";
    targetedAds +=
        "drag 425 570 425 520\nframes 2\ntap 210 640\nwait GenericPopup\nframes 30\nmeasure 120 targetedads\n"
        // Personalised ads accepted, the promotion over the first menu closed.
        "tap 210 570\nwait FeaturePromoPopup\nframes 10\ntap 560 160\nwait MainMenu\nidle\nframes 30\n";
    // The same player's next start: the settings' legal page offers the game's own targeted ads
    // to the adult, and its entry (under usage sharing) opens their question.
    const std::string targetedAdsEntry =
        "wait MainMenu\nidle\nframes 30\ntap 50 45\nwait SettingsMenu\nframes 20\ntap 480 140\nframes 30\n"
        "tap 320 500\nwait QZTargetedAdsConsentPopup\nframes 30\nmeasure 120 targetedadsentry\n";
    RunStyle gdprFirstStart = newPlayer;
    gdprFirstStart.skipTutorial = true;
    gdprFirstStart.serverData["tags.json"] =
        DefaultDataWith("tags.json", R"("SDK_CONFIG_CONSENT": {"set": {"ageGateAge": 16}})",
                        R"("SDK_CONFIG_CONSENT": {"set": {"ageGateAge": 16, "gdprApplies": true}})");
    // The tutorial's gift of spins over the spin board: a new player's first start past the
    // welcome (its SKIP), then the player's file as the tutorial leaves it once the daily spin and
    // the daily challenge are open, and the menu's SPIN.
    const std::vector<std::string> gift = {
        "wait TutorialView\nframes 30\n" + kSkipThroughTheTutorialRound + "wait MainMenu\nframes 60\n",
        "wait FeaturePromoPopup\nframes 10\ntap 560 160\nwait MainMenu\nidle\nframes 30\ntap 240 830\n"
        "wait SpinBoardFTUEReward\nframes 60\nmeasure 120 spingift\n"};
    RunStyle giftOfSpins;
    giftOfSpins.flags.clear();
    giftOfSpins.tutorial = true;
    giftOfSpins.betweenRuns = [](Tavo::GameProfileSetting& profile) {
        if (profile.mTutorialFlags.size() < 23)
            profile.mTutorialFlags.resize(23, '0');
        for (const size_t flow : {1, 14, 16})  // the leaderboard's, the daily spin's, the daily challenge's
            profile.mTutorialFlags[flow] = '1';
        profile.SetFlag("dailyspinunlocked", true);
        profile.SetFlag("dailychallengeunlocked", true);
    };
    // The rare gem's share popup: a new player logged in on the weekly leaderboard (its LOG IN,
    // the server's login page in the browser engine, the account's welcome), then a round with
    // the Ziror Ovor (one match of the seed's board) and the results' SHARE.
    const std::string gemShare =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nframes 30\ntap 510 531\n"
        "waitpage social/login.html\ntap 320 427\nwait GenericPopup\nframes 20\ntap 320 570\nidle\nframes 30\n"
        "tap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\nwait GameUI\nframes 120\n"
        "swipe 148 249 148 318\nframes 90\nwait GameEnd\nframes 300\ntap 520 400\nwait RGShare\nframes 30\n"
        "measure 120 gemshare\n";
    RunStyle sharer;
    sharer.flags.clear();
    sharer.arguments = " --seed 7 --rare-gem zirorOvor";
    // The promotion of another game, the message center's second message, with its picture in.
    const std::string gamePromo =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\nframes 60\nidle\n"
        "tap 560 660\nwait Dialog\nframes 30\ntap 320 350\nwait GamePromoPopup\n"
        "waitlog game promotion: its picture is shown\nframes 30\nmeasure 120 gamepromo\n";
    // The offerwall's payout: offers completed on the offerwall since the last visit (120 shards
    // due on the local server), which the main menu asks for each time it comes up.
    const std::string offerwallReward =
        "wait MainMenu\nidle\nframes 30\ntapuntil OfferwallRewardsReceived 560 160\nframes 30\n"
        "measure 120 offerwallreward\n";
    RunStyle shardsDue;
    shardsDue.serverData["offerwall_state.json"] = R"({"due": 120})";
    // The celebration of a cleared board: every cell of the regular board but the last stands
    // claimed on the server (a board of coins only), so the free spin claims the last one; its
    // reward's CLAIM, tapped until it is there (once the server has granted the cell), leads to
    // the celebration.
    const std::string celebration =
        "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\nwait MainMenu\nidle\nframes 30\n"
        "tapuntil SpinBoard 240 830\nframes 60\ntap 320 760\nwait SpinBoardReward\nframes 90\n"
        "tapuntil SpinBoardCelebration 320 580\nframes 60\nmeasure 120 celebration\n";
    RunStyle lastCell;
    {
        Json::Value player;
        TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), player);
        Json::Value& regular = player["spinBoard"]["progress"]["regular"];
        regular["boardId"] = "regular-weekly";
        regular["boardResetTime"] = Json::Int64(4102444800);
        regular["claimBits"] = (Json::Int64(1) << 24) - 1;
        regular["upgradeBits"] = 0;
        regular["boardIteration"] = 1;
        lastCell.serverData["player_defaults.json"] = TavoServer::WriteJson(player);
        lastCell.serverData["spinboards.json"] =
            R"({"tileHighlightMSec": 300, "freeSpinIntervalSeconds": 86400, "boards": [)"
            R"({"spinBoardId": "regular-weekly", "type": "regular", "ftue": "false", "priority": 10, "startOffset": 0,)"
            R"( "endOffset": 604800, "frenzyThresholds": [5, 12, 20], "cells": [{"type": "coins", "value": 250, "weight": 10}]}]})";
    }
    // What is new in this version: a returning player who has not seen it (its lesson's flag
    // clear; the quest board, which the menu opens by itself once a day, seen today). The page
    // with its lesson's message, then alone once the message's button ended the lesson. Then the
    // page's CLOSE and SPIN: the board's first visit (the board's lesson's flag clear too), whose
    // lesson opens the board's own what's-new page over it.
    const std::vector<std::string> whatsNew = {
        // The first start: SKIP and its tutorial round, the leaderboard lesson's NEXT, the
        // promotion's X.
        "wait TutorialView\nframes 30\n" + kSkipThroughTheTutorialRound +
            "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n"
            "wait FeaturePromoPopup\nframes 10\ntap 560 160\nwait MainMenu\nframes 30\n",
        "waitlog flow WhatsNew_MessageCenter_Existing shows step 1\nframes 40\nmeasure 120 whatsnewlesson\n"
        "tap 320 930\nwaitlog flow WhatsNew_MessageCenter_Existing completed\nframes 30\nmeasure 120 whatsnew\n"
        "tap 320 775\nwait MainMenu\nidle\nframes 30\ntap 240 830\nwait SpinBoardWhatsNew\nframes 60\n"
        "measure 120 spinwhatsnew\n"};
    RunStyle returningUnseen;
    returningUnseen.tutorial = true;
    returningUnseen.storedNumbers["LastSeenVKQTimestamp"] = static_cast<int64_t>(std::time(nullptr));
    // The data was last kept by an older version: the start is an update, which alone shows the
    // page (with the first start's own version kept, the page never came).
    returningUnseen.storedProductVersion = "0.9";
    returningUnseen.betweenRuns = [](Tavo::GameProfileSetting& profile) {
        profile.mNewTutorialUser = false;
        profile.mTutorialFlags = std::string(14, '1');
        profile.mTutorialFlags[0] = '0';   // what is new
        profile.mTutorialFlags[11] = '0';  // the regular board's lesson
        profile.SetFlag("dailyspinunlocked", true);
    };
    // SCREEN_FRAMES_RUNS, a list of run names ("gdpr,edited"; "" the default data's own run),
    // measures only those runs' screens; unset, all of them.
    const char* only = std::getenv("SCREEN_FRAMES_RUNS");
    const auto wanted = [only](const std::string& name) {
        if (only == nullptr)
            return true;
        const std::string list = std::string(",") + only + ",";
        const std::string run = name == "screen-frames" ? "" : name.substr(std::string("screen-frames-").size());
        return list.find("," + run + ",") != std::string::npos;
    };
    std::vector<std::string> errors;
    const auto run = [&](const std::string& name, const std::vector<std::string>& runScripts, const RunStyle& style) {
        if (wanted(name))
            errors.push_back(RunScripts(name, runScripts, figures, style));
    };
    run("screen-frames-whatsnew", whatsNew, returningUnseen);
    run("screen-frames", scripts, RunStyle());
    run("screen-frames-contest", {contestRules}, contest);
    run("screen-frames-edited", {outOfCurrency, dropRates}, edited);
    run("screen-frames-inhouse", {interstitial}, inHouse);
    run("screen-frames-harvest", {harvest}, rareGems);
    run("screen-frames-first", {firstStart}, newPlayer);
    run("screen-frames-premium", {premium}, pastTheLesson);
    run("screen-frames-tie", {tieBreaker}, tie);
    run("screen-frames-offerwall", {offerwallReward}, shardsDue);
    run("screen-frames-celebration", {celebration}, lastCell);
    run("screen-frames-gdpr", {targetedAds, targetedAdsEntry}, gdprFirstStart);
    run("screen-frames-gift", gift, giftOfSpins);
    run("screen-frames-gamepromo", {gamePromo}, RunStyle());
    run("screen-frames-gemshare", {gemShare}, sharer);
    // Screens opened with every frame drawn: the frame of the tap builds the screen and the next
    // draws it, as a player's run does (a scripted run's frames nobody looks at are not drawn).
    const std::string menu = "wait MainMenu\nidle\nframes 30\n";
    RunStyle everyFrame;
    everyFrame.arguments = " --draw-every-frame";
    run("screen-frames-opening",
        {"wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\n" + menu +
             "tap 320 660\nmeasure 40 openloadout\n",
         menu + "tap 297 40\nmeasure 40 openstore\n", menu + "tap 50 45\nmeasure 40 opensettings\n"},
        everyFrame);
    for (const std::string& error : errors)
        if (g_error.empty())
            g_error = error;
}

void BM_Screen(benchmark::State& state, const char* label)
{
    if (g_times.empty() && g_error.empty())
        MeasureScreens();
    const auto found = g_times.find(label);
    if (found == g_times.end() || found->second.cpu < 0.0) {
        FailWithoutFigures(state, std::string("no figures for ") + label + (g_error.empty() ? "" : ": " + g_error));
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(found->second.median / 1000.0);
    state.counters["p99_ms"] = found->second.p99;
    state.counters["cpu_ms"] = found->second.cpu;
    state.counters["first_ms"] = found->second.first;
    state.counters["first_cpu_ms"] = found->second.firstCpu;
    state.counters["blended_screens"] = found->second.blended;
    state.counters["opaque_screens"] = found->second.opaque;
    state.counters["draws"] = found->second.draws;
}
// Each screen's row: BM_Screen/<name> gives the figures of the "measure" step labelled <label>.
constexpr struct {
    const char* name;
    const char* label;
} kScreens[] = {
    {"PromoPopup", "promo"},
    {"MainMenu", "mainmenu"},
    {"Store", "store"},
    {"Settings", "settings"},
    {"QuestIntro", "questintro"},
    {"QuestBoard", "questboard"},
    {"StoreBars", "storebars"},
    {"StoreChests", "storechests"},
    {"StoreSpins", "storespins"},
    {"ChestInfoPopup", "chestinfo"},
    {"ProductInfoPopup", "productinfo"},
    {"MessageCenter", "inbox"},
    {"BoughtPopup", "boughtpopup"},
    {"DailyChallenge", "daily"},
    {"TourLobby", "tourlobby"},
    {"TourInfo", "tourinfo"},
    {"SpinBoard", "spinboard"},
    {"Loadout", "loadout"},
    {"BusyRound", "round"},
    {"Results", "results"},
    {"PauseScreen", "pause"},
    {"GenericNotice", "notice"},
    {"SpinBoardReward", "spinreward"},
    {"TourHistory", "tourhistory"},
    {"NameEntry", "nameentry"},
    {"ItemBox", "itembox"},
    {"WeeklyLeaderboard", "weekly"},
    {"LeaderboardRow", "rowinfo"},
    {"Stats", "stats"},
    {"FreeCoins", "freecoins"},
    {"FinisherOffer", "finisher"},
    {"HowToPlay", "howtoplay"},
    {"Brightness", "brightness"},
    {"SettingsHelp", "settingshelp"},
    {"Credits", "credits"},
    {"SettingsLegal", "settingslegal"},
    {"UsageSharing", "usagesharing"},
    {"DeleteAccount", "deleteaccount"},
    {"PostDeletion", "postdeletion"},
    {"TermsQuestion", "terms"},
    {"BirthMonth", "birthmonth"},
    {"TutorialWelcome", "welcome"},
    {"LimitedTimeStore", "ltostore"},
    {"ChestClosed", "chestclosed"},
    {"ChestOpen", "chestopen"},
    {"OutOfCurrency", "outofcurrency"},
    {"DropRates", "droprates"},
    {"InHouseInterstitial", "interstitial"},
    {"SpinBoardHowToPlay", "spinhowto"},
    {"SocialConnect", "socialconnect"},
    {"ContestRules", "contestrules"},
    {"PremiumBoardPreview", "premiumpreview"},
    {"TargetedAdsQuestion", "targetedads"},
    {"TargetedAdsEntry", "targetedadsentry"},
    {"GemShare", "gemshare"},
    {"GamePromotion", "gamepromo"},
    {"SpinBoardGiftOfSpins", "spingift"},
    {"HarvestViewRareGemOffer", "harvest"},
    {"PremiumBoardPurchase", "premiumpurchase"},
    {"PremiumBoard", "premiumboard"},
    {"TourHelp", "tourhelp"},
    {"TieBreaker", "tiebreaker"},
    {"WhatsNewWithItsLesson", "whatsnewlesson"},
    {"WhatsNew", "whatsnew"},
    {"SpinBoardWhatsNew", "spinwhatsnew"},
    {"SpinBoardCelebration", "celebration"},
    {"OfferwallReward", "offerwallreward"},
    {"OpeningLoadout", "openloadout"},
    {"OpeningStore", "openstore"},
    {"OpeningSettings", "opensettings"},
};
[[maybe_unused]] const bool kScreensRegistered = [] {
    for (const auto& screen : kScreens)
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + screen.name).c_str(), BM_Screen, screen.label)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// The live heap over a long session: 60 rounds one after another (the harvest view's No thanks,
// the loadout's Play, the round to its end, Home), the heap read on the main menu after each.
// Counters: the live heap after round 10 and after round 60 (KiB), and the growth between them
// in percent and in bytes a round.
void BM_SessionHeap(benchmark::State& state)
{
    constexpr int kRounds = 60;
    std::string script = "wait MainMenu\nwait FeaturePromoPopup\nframes 20\ntap 560 160\n";
    for (int round = 1; round <= kRounds; ++round)
        script += "wait MainMenu\nframes 20\ntap 320 660\nwait HarvestView\nframes 20\ntap 440 690\nwait BoostLoadOutView\n"
                  "frames 30\ntap 470 885\nwait GameUI\nwait GameEnd\nframes 60\ntap 450 840\nwait MainMenu\nframes 30\n"
                  "heap round-" + std::to_string(round) + "\n";
    std::map<int, double> heap;
    // The rare gems open, so that the harvest view comes up before each round.
    RunStyle rareGems;
    rareGems.flags.push_back("rgunlocked");
    const std::string error = RunScripts(
        "session-heap", {script},
        [&heap](const char* line) {
            int round = 0;
            double bytes = 0.0;
            if (std::sscanf(line, "live heap round-%d: %lf bytes", &round, &bytes) == 2)
                heap[round] = bytes;
        },
        rareGems);
    if (!error.empty() || !heap.count(10) || !heap.count(kRounds)) {
        FailWithoutFigures(state, error.empty() ? std::string("the session did not reach its last round") : error);
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(0.0);
    state.counters["heap10_KiB"] = heap[10] / 1024.0;
    state.counters["heap60_KiB"] = heap[kRounds] / 1024.0;
    state.counters["growth_percent"] = (heap[kRounds] - heap[10]) / heap[10] * 100.0;
    state.counters["bytes_a_round"] = (heap[kRounds] - heap[10]) / (kRounds - 10);
}
BENCHMARK(BM_SessionHeap)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The GL device over a headless context of the screen's size, for the references below; a frame
// is drawn, presented and read back.
class HeadlessDevice {
public:
    explicit HeadlessDevice(benchmark::State& state)
    {
        std::string error;
        mContext = Tavo::EglContext::CreateHeadless(kWidth, kHeight, &error);
        if (mContext == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        mHost = std::make_unique<Tavo::EglViewHost>(mContext.get());
        mDriver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(mHost.get());
        Tavo::ImageHost::SetInstance(mDriver.get());
        Tavo::DeviceImageDriver::SetInstance(mDriver.get());
        mReady = mDriver->Init();
        if (!mReady)
            state.SkipWithError(mDriver->GetInitError().c_str());
    }
    ~HeadlessDevice()
    {
        Tavo::ImageHost::SetInstance(nullptr);
        Tavo::DeviceImageDriver::SetInstance(nullptr);
    }
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;

    bool Ready() const { return mReady; }
    void Frame(const std::function<void(Tavo::Graphics&)>& draw)
    {
        mDriver->BeginFrame();
        Tavo::Graphics g(mDriver->GetScreenImage());
        draw(g);
        mDriver->Present();
        benchmark::DoNotOptimize(mContext->ReadPixelsRGBA(0, 0, 1, 1));
    }

private:
    std::unique_ptr<Tavo::EglContext> mContext;
    std::unique_ptr<Tavo::EglViewHost> mHost;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> mDriver;
    bool mReady = false;
};

// The reference: n full-screen layers of a translucent colour, blended over each other (none: the
// cost of an empty frame, its clear and its presentation).
void BM_FullScreenBlendedLayers(benchmark::State& state)
{
    HeadlessDevice device(state);
    if (!device.Ready())
        return;
    const int layers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        device.Frame([layers](Tavo::Graphics& g) {
            for (int layer = 0; layer < layers; ++layer) {
                g.SetColor(Tavo::Color(40 * layer, 90, 160, 128));
                g.FillRect(0, 0, kWidth, kHeight);
            }
        });
    }
}
BENCHMARK(BM_FullScreenBlendedLayers)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The other half of a frame's cost on this driver: a draw of its own for every quad. 140 small
// translucent quads (about a third of a screen of pixels) from two pictures in turn, so each is
// its own draw, against the same quads from one picture, drawn together.
void BM_SmallQuads(benchmark::State& state)
{
    HeadlessDevice device(state);
    if (!device.Ready())
        return;
    const bool ownDraws = state.range(0) != 0;
    std::vector<uint32_t> texels(8 * 8);
    Tavo::MemoryImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        std::fill(texels.begin(), texels.end(), i == 0 ? 0x80C06040u : 0x804060C0u);
        pictures[i].SetPixels(texels.data(), 8, 8, true);
    }
    for (auto _ : state) {
        device.Frame([&](Tavo::Graphics& g) {
            for (int quad = 0; quad < 140; ++quad)
                g.DrawImage(&pictures[ownDraws ? quad % 2 : 0], (quad % 14) * 45, (quad / 14) * 90, 40, 40);
        });
    }
}
BENCHMARK(BM_SmallQuads)->ArgName("own_draws")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One core for this process and the program it starts, the driver on the calling thread.
const bool g_pinned = [] {
    PinToOneCore();
    ::setenv("LP_NUM_THREADS", "1", 1);
    return true;
}();

}  // namespace

int main(int argc, char** argv) { return TavoBench::RunBenchmarks(argc, argv, g_withoutFigures); }
