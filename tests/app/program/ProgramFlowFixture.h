#pragma once

// A run of the game program under Xvfb against the local game server, driven by an input script:
// the scratch folder (the script, the pictures and texts it writes, the program's data and
// output) and the server, both made for each test and removed after it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "NewPlayerScripts.h"
#include "ProgramTestSupport.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/net/UsageConsent.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "TavoAppFramework/app/application/AppDriver.h"
#include "platform/linux/files/LinuxUserFolders.h"
#include "platform/linux/files/PrivateValueStore.h"
#include "tests/game/net/QueryAllowList.h"
#include "tests/support/LoopbackListener.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace TavoProgramTest {

// The local server's clock `offset` seconds further off the machine's than it was (0: as it was,
// for a test that moves it later) while this stands, and put back as it was after it. What it
// finds is the fixture's (see SetUp: an hour behind near a day's or week's end), which a test's
// own offset keeps.
struct ServerClockOffset {
    explicit ServerClockOffset(Json::Int64 offset = 0) : previous(TavoServer::GetServerClockOffset())
    {
        TavoServer::SetServerClockOffset(previous + offset);
    }
    ~ServerClockOffset() { TavoServer::SetServerClockOffset(previous); }
    const Json::Int64 previous;
    ServerClockOffset(const ServerClockOffset&) = delete;
    ServerClockOffset& operator=(const ServerClockOffset&) = delete;
};

// The local server's consent configuration with GDPR applying, so that the consent questions ask
// about personalised ads too: written into `serverDir`.
inline void WriteConsentTagWithGdpr(const std::filesystem::path& serverDir)
{
    Json::Value tags;
    std::istringstream text(TavoServer::LocalGame::DefaultDataFile("tags.json"));
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &tags, nullptr));
    tags["SDK_CONFIG_CONSENT"]["set"]["gdprApplies"] = true;
    std::filesystem::create_directories(serverDir / "data");
    std::ofstream(serverDir / "data" / "tags.json") << Json::writeString(Json::StreamWriterBuilder(), tags);
}

// The local server's client configuration with quests switched off: written into `serverDir`.
inline void SwitchQuestsOff(const std::filesystem::path& serverDir)
{
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    config["throttles"]["enableQuests"] = 0;
    std::filesystem::create_directories(serverDir / "data");
    std::ofstream(serverDir / "data" / "config.json") << TavoServer::WriteJson(config);
}

// A route that applies what `route` does, and for the requests `lost` picks drops the connection
// before the reply's body (the client never hears the answer) after leaving the file `mark`,
// written whole, for a script to wait for.
inline TavoServer::RouteHandler AnswerLostOnTheWayBack(TavoServer::RouteHandler route,
                                                       std::function<bool(const TavoServer::ServerRequest&)> lost,
                                                       std::string mark)
{
    return [route = std::move(route), lost = std::move(lost),
            mark = std::move(mark)](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = route(request, server);
        if (lost(request)) {
            std::ofstream(mark + ".tmp") << "1";
            std::filesystem::rename(mark + ".tmp", mark);
            reply.cutAfter = 0;
        }
        return reply;
    };
}

// Makes the server lose the answers of the watched-ad reports of a placement ("DAILYSPIN",
// "FREECOINS") as AnswerLostOnTheWayBack does, leaving `mark`; returns the route it answered with
// before (empty when there was none), which gives the answers back once put again.
inline TavoServer::RouteHandler LoseAdReportAnswers(TavoServer::GameServer& server, const std::string& placement,
                                                    const std::string& mark)
{
    constexpr const char* kTrackAd = "kruspV2/trackAd.php";
    TavoServer::RouteHandler track = server.GetRoute(kTrackAd);
    if (track)
        server.AddRoute(kTrackAd, AnswerLostOnTheWayBack(
                                      track,
                                      [placement](const TavoServer::ServerRequest& request) {
                                          return request.Param("placement") == placement;
                                      },
                                      mark));
    return track;
}

// The default player's data file in the program's data folder `dataDir` (the one there, or a new
// one), with these profile flags set: the program loads it first, and its profile goes with the
// player to the identity the server confirms. A player who has been through the quest board's
// introduction (the tutorial, which these runs skip, sets it then) has "vkqUnlocked"; one who
// accepted the usage-sharing question in an earlier run has kUsageSharingAccepted.
inline const std::vector<std::string> kUsageSharingAccepted = {Tavo::kProfileUsageSharingAnswered,
                                                               Tavo::kProfileUsageSharing};
// The local server's consent page over a start with `--ask-consent`, drawn by the browser engine
// and answered with taps: Accept on its terms, then Not now on its birth month (no age given).
inline const std::string kConsentPageAcceptedNoAge = "wait WebPage\nframes 60\ntap 320 600\nframes 90\ntap 320 770\n";
// A later start of a player who gave no age: the page asks the birth month alone; Not now.
inline const std::string kConsentPageNoAge = "wait WebPage\nframes 60\ntap 320 770\nframes 120\n";
// The game's own consent popups (a start with `--ask-consent --no-web-engine`) as window points
// (the design's 640 x 960 turned upside down): the birth-month picker's Confirm and Not now, and
// the generic popup's left button (Accept).
inline constexpr const char* kTapConfirm = "tap 210 640\n";
inline constexpr const char* kTapNotNow = "tap 430 640\n";
inline constexpr const char* kTapAccept = "tap 210 570\n";
// The game's own terms question over the start-up, put (its popup's line in the program's log)
// and its opening played: the loading screen under it names no front view to wait for.
inline const std::string kTermsAsked = "waitlog Terms and privacy: Do you accept\nframes 20\n";
// That question accepted, then the birth-month picker it leads to left with Not now (no age given).
inline const std::string kTermsAcceptedNoAge =
    kTermsAsked + kTapAccept + "wait BirthMonthPopup\nframes 10\n" + kTapNotNow;
// The birth-month picker's two wheels turned from their placeholders to `year` and `month` (1 to
// 12) by drags through them, at most eight rows a drag: the year wheel (window x 215, rows of 50
// between y 330 and 580) has its placeholder between 2005 and 2006, the month wheel (x 425) its
// placeholder before January. A drag up brings the later rows.
inline std::string TurnBirthMonthPicker(int year, int month)
{
    std::string script;
    const auto turn = [&script](int x, int rows) {
        while (rows != 0) {
            const int step = rows > 0 ? std::min(rows, 8) : std::max(rows, -8);
            const int from = step > 0 ? 570 : 340;
            script += "drag " + std::to_string(x) + " " + std::to_string(from) + " " + std::to_string(x) + " " +
                      std::to_string(from - 50 * step) + "\nframes 2\n";
            rows -= step;
        }
    };
    turn(215, year >= 2006 ? year - 2005 : year - 2006);
    turn(425, month);
    return script;
}
// This year in the device's calendar, as the picker counts it.
inline int ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    return today.tm_year + 1900;
}
// The server's promotion over a player's first main menu with the default data, closed with its X
// (the popup's top right corner): a start that reaches its first main menu with the server there
// meets it where it first waits for the menu. It surfaces once a player (its history in the data
// folder keeps the showing), so later starts on the same data folder go without it.
inline const std::string kClosePromotion = "wait FeaturePromoPopup\nframes 10\ntap 560 160\nwait MainMenu\n";
// A new player's welcome screen, once it shows, left by its SKIP through the tutorial round.
inline const std::string kSkipToTheSecondTutorialRound =
    "wait TutorialView\nframes 30\n" + kSkipThroughTheTutorialRound;
// From the main menu to the spin board's ad offer: SPIN, the board's free spin, CLAIM once the reward
// says it can be claimed (tapped until the board is in front again: it takes a tap only once the server
// has answered the claim), then until the spin packs, with no spin left, offer an ad for one.
inline const std::string kFreeSpinClaimedToAdOffer =
    "tap 240 830\nwait SpinBoard\nframes 60\ntap 320 760\nwait SpinBoardReward\n"
    "waitlog spin board: the reward can be claimed\nframes 5\ntapuntil SpinBoard 320 580\nidle\n"
    "waitlog spin board: the spin packs offer an ad for a spin\nframes 20\n";
// A fresh social login with the browser engine: the game server's login page in the in-app
// browser, its Log in (the button 40% down, its middle 427 in the window) tapped once the page
// shows. The page then hands the login back to the game and closes.
inline const std::string kLoginPage = "waitpage social/login.html\ntap 320 427\n";
// The program opened with the local server's own gift link: 250 coins, once to each player.
inline constexpr const char* kCoinGiftLink = "--open-url 'vantrellekrusp://open?zgift=local-coins'";
// A guest's gift link asks for the social login first: the gift login dialog (a popup already
// waited for), its LOGIN (210, 570), the login page's Log in, the new account's welcome closed
// with its OK (320, 570); then the gift's own dialog, once the main menu has redeemed the link.
inline const std::string kLogInForTheGift =
    "frames 20\ntap 210 570\n" + kLoginPage +
    "wait GenericPopup\nframes 20\ntap 320 570\nframes 30\nidle\nwait GenericPopup\n";
// From the main menu to the settings' Legal page.
inline constexpr const char* kLegalPage = "tap 50 45\nwait SettingsMenu\nframes 20\ntap 480 140\nframes 30\n";
// The Legal page's DELETE MY ACCOUNT (the targeted-ads entries are hidden without the SDKs), the
// question's DELETE.
inline constexpr const char* kDeleteAccount = "tap 320 500\nwait DeleteMyAccountPopup\nframes 20\ntap 210 520\n";
// A player the tutorial's flows have unlocked the main menu's features for (the item box, the rare
// gems' offers, the spin board, the daily challenge, the tournaments): a new player finds them
// locked.
inline const std::vector<std::string> kFeaturesUnlocked = {"harvestAndInventoryUnlocked", "rgunlocked",
                                                           "dailyspinunlocked", "dailychallengeunlocked",
                                                           "tournamentsunlocked"};
// A player the rare gems' and the item box's tutorials have unlocked the rare-gem offers for: a
// new player is offered no rare gem before a round.
inline const std::vector<std::string> kRareGemOffersUnlocked = {"rgunlocked", "harvestAndInventoryUnlocked"};
// A player the tournaments are open for, whose rounds pass the rare-gem offer on their way.
inline const std::vector<std::string> kTournamentRoundsUnlocked = {"rgunlocked", "harvestAndInventoryUnlocked",
                                                                   "tournamentsunlocked"};
inline std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
// The default player's profile in the data folder, given to `change` and saved as it leaves it
// (or only read, where `save` is false); `section`, when given, reads its part of the same file.
// The folders the program keeps its files in, as its file driver sees them.
inline Tavo::AppFolderLayout DataFolderLayout(Tavo::LinuxUserFolders& folders)
{
    Tavo::AppFolderLayout layout = Tavo::AppFolderLayout::UnderRoot(folders.GetDocumentsFolder());
    layout.mDocumentsPath = folders.GetDocumentsFolder();
    layout.mCachesPath = folders.GetCachesFolder();
    layout.mApplicationSupportPath = folders.GetAppSupportFolder();
    return layout;
}

inline void VisitPlayerProfile(const std::filesystem::path& dataDir,
                               const std::function<void(Tavo::GameProfileSetting&)>& change, bool save,
                               const std::function<void(Tavo::PlayerDataCache&)>& changeData = nullptr,
                               Tavo::IUserDataSection* section = nullptr)
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir.string());
    ASSERT_TRUE(folders.Init());
    Tavo::DiskFileDriver files(DataFolderLayout(folders));
    files.Init();
    Tavo::PlayerDataCache player(&files);
    Tavo::GameProfileSetting profile;
    Tavo::GameProfileSection profileSection(profile);
    player.AddSection(&profileSection);
    if (section)
        player.AddSection(section);
    // A player of an earlier run keeps the rest of the data.
    player.Load(player.GetCurrentUserId());
    change(profile);
    if (changeData)
        changeData(player);
    if (save) {
        ASSERT_TRUE(player.Save());
    }
}
inline void WritePlayerProfile(const std::filesystem::path& dataDir,
                               const std::function<void(Tavo::GameProfileSetting&)>& change)
{
    VisitPlayerProfile(dataDir, change, true);
}
// Experience the player earned on this device that the server has not heard of yet, kept in the
// player's report: the next start has a report to send (a start without play has none).
inline void WriteUnreportedExperience(const std::filesystem::path& dataDir, int64_t xp)
{
    VisitPlayerProfile(dataDir, [](Tavo::GameProfileSetting&) {}, true,
                       [xp](Tavo::PlayerDataCache& player) { player.GetUserReport().AddExperience(xp); });
}
inline void WritePlayerProfileFlags(const std::filesystem::path& dataDir, const std::vector<std::string>& flags)
{
    WritePlayerProfile(dataDir, [&flags](Tavo::GameProfileSetting& profile) {
        for (const std::string& flag : flags)
            EXPECT_TRUE(profile.SetFlag(flag, true)) << flag;
    });
}

// A value among the game's stored settings in the data folder, as the program keeps them.
inline void WriteStoredValue(const std::filesystem::path& dataDir, const std::string& name, const Tavo::RegistryValue& value)
{
    Tavo::LinuxUserFolders folders("vantrelle-krusp", dataDir.string());
    ASSERT_TRUE(folders.Init());
    Tavo::PrivateValueStore registry(folders.GetPreferencesFolder());
    ASSERT_TRUE(registry.Open(Tavo::AppDriver::RegistryIdentifierFromKey("Vexlin\\VantrelleKrusp")));
    ASSERT_TRUE(registry.Set(name, &value));
}
inline void WriteStoredNumber(const std::filesystem::path& dataDir, const std::string& name, int64_t number)
{
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Number;
    value.number = number;
    WriteStoredValue(dataDir, name, value);
}
inline void WriteStoredFlag(const std::filesystem::path& dataDir, const std::string& name, bool flag)
{
    Tavo::RegistryValue value;
    value.kind = Tavo::RegistryValue::Kind::Flag;
    value.flag = flag;
    WriteStoredValue(dataDir, name, value);
}

// A shot of a replay's end: its popup's panel (70..570 across, 330..630 down) lies over the
// board's cells, so beside its texts and between them and its buttons the panel's own blue shows,
// no gem.
inline void ExpectReplayEndPopupOverTheBoard(const std::string& shot)
{
    const auto blue = [](uint32_t c) { return NearColour(c, 0x285AAA, 12); };
    const struct {
        int x0, y0, x1, y1;
    } kPanelBands[] = {{75, 340, 112, 530}, {528, 340, 565, 530}, {75, 490, 565, 528}, {75, 612, 565, 626}};
    for (const auto& band : kPanelBands) {
        const int area = (band.x1 - band.x0) * (band.y1 - band.y0);
        EXPECT_GE(CountPixels(shot, band.x0, band.y0, band.x1, band.y1, blue), area * 98 / 100)
            << shot << ": " << band.x0 << "," << band.y0 << " of " << area;
    }
}

// A round from the rare-gem offer to its results: the offer's NO THANKS (a player the offers are
// unlocked for; a new player goes straight to the loadout), the loadout's Play, then strokes
// across the settled board (its 549-pixel square at 45, 215), each cell to its right-hand
// neighbour, `passes` times over: the swaps that match score and collect the coins on the board.
inline std::string RoundByStrokes(int passes, bool gemOffered = true)
{
    std::string script = std::string(gemOffered ? "wait HarvestView\nframes 20\ntap 440 690\n" : "") +
                         "wait BoostLoadOutView\nframes 30\ntap 470 885\nwait GameUI\nframes 300\n";
    for (int pass = 0; pass < passes; ++pass)
        script += BoardRowStrokes(0, 7);
    return script + "wait GameEnd\nframes 120\n";
}

// A new player's rounds as the default tutorial flows meet them, each from the main menu's PLAY
// through the load-out (`loadout` runs there; a new player is offered no rare gem before the
// third round's lesson) to its results, a stroke once the round runs, its clock played out, and
// HOME back to the menu. What the round does once it runs (`play`) is that stroke unless given.
inline constexpr const char* kLessonStroke = "swipe 148 249 148 318\n";
inline constexpr const char* kRoundToTheEnd =
    "frames 90\nwait GameEnd\nframes 300\ntap 450 840\nwait MainMenu\nidle\nframes 60\n";
inline const std::string kStrokeToTheEnd = std::string(kLessonStroke) + kRoundToTheEnd;
inline std::string LessonRound(const std::string& loadout = std::string(), const std::string& play = kLessonStroke)
{
    return "tap 320 660\nwait BoostLoadOutView\nframes 30\n" + loadout + "tap 470 885\nwait GameUI\nframes 120\n" +
           play + kRoundToTheEnd;
}
// The third round's load-out: the boost reward's CLAIM, then the rare-gem lesson's slot and, in
// the inventory it opens (which shows the lesson's grant alone), the granted gem's card, which
// takes it into the round.
inline constexpr const char* kRareGemLessonLoadout =
    "tap 320 498\nframes 60\ntap 60 80\nwait Inventory\nframes 60\ntap 125 192\nwait BoostLoadOutView\nframes 30\n";
// A main-menu flow's single message box: its OK.
inline constexpr const char* kFlowOk = "tap 320 546\nframes 60\n";
// The load-out's unlock of a boost the tutorial held, shown over the whole screen: a tap on it
// leads to the boost's opened card.
inline constexpr const char* kDismissBoostUnlock = "frames 60\ntap 320 300\nframes 60\n";
// The fourth to sixth rounds, each with its boost lesson: the load-out points at a boost's card
// (the first equip slot too for the first boost), held by the tutorial until then: a tap on it
// shows its unlock, a tap on that opens the card, whose USE equips it; the round then waits, its
// clock stopped, for a tap on the boost's slot in the round's console. The fifth and sixth are
// offered a rare gem first (NO THANKS). `play` is what the round does once the boost is used.
inline std::string BoostLessonRound(int round, const std::string& play = kLessonStroke)
{
    struct Step {
        const char* cardTap;  // the boost's card, below the lesson's message box
        const char* slotTap;  // its slot in the round's console
    };
    static const Step kSteps[] = {{"tap 104 570\n", "tap 240 855\n"}, {"tap 248 570\n", "tap 390 855\n"},
                                  {"tap 392 570\n", "tap 540 855\n"}};
    const Step& step = kSteps[round - 4];
    return std::string("tap 320 660\n") + (round > 4 ? "wait HarvestView\nframes 20\ntap 440 690\n" : "") +
           "wait BoostLoadOutView\nframes 60\n" + (round == 4 ? "tap 320 498\nframes 60\n" : "") + step.cardTap +
           kDismissBoostUnlock + "tap 210 540\nframes 60\ntap 470 885\nwait GameUI\nframes 320\n" + step.slotTap +
           "frames 60\n" + play + kRoundToTheEnd;
}

// The quest board's lesson over the menu after the sixth round: QUEST, which it points at, the
// introduction's GET STARTED, and the board's X until the menu is back.
inline constexpr const char* kQuestLesson = "frames 120\ntap 575 203\nwait VKQFTUE\nframes 60\ntap 320 700\nwait "
                                            "VKQScene\nframes 60\ntapuntil MainMenu 600 50\n"
                                            "idle\nframes 60\n";
// The store's free-chest lesson, as a new player meets it on the main menu once the sixth round
// is played (after the quest board's lesson, when the board is closed): STORE, which it points
// at; the store's CHESTS; the free chest's OPEN on its row; the chest popup's OPEN, which claims
// it; the chest opened with a tap and the sequence closed, which closes the store too. The item
// box's lesson follows on the menu: ITEM BOX, which opens the inventory, and its CLOSE.
inline const std::string kFreeChestLesson =
    "waitlog flow Free_Mystery_Chest shows step 1\nframes 20\ntap 590 45\n"
    "waitlog flow Free_Mystery_Chest shows step 2\nframes 20\ntap 245 230\n"
    "waitlog flow Free_Mystery_Chest shows step 3\nframes 20\ntap 515 345\n"
    "waitlog flow Free_Mystery_Chest shows step 4\nframes 20\ntap 320 755\n"
    "wait ChestOpeningSequence\nframes 30\ntap 320 440\ntapuntil MainMenu 320 900\n";
// The two lessons' positions in a new player's tutorial flags.
inline constexpr size_t kFreeChestLessonFlag = 11;
inline constexpr size_t kItemBoxLessonFlag = 12;
inline const std::string kItemBoxLesson =
    "waitlog flow RG_Inventory shows step 1\nframes 20\ntap 90 830\nwait Inventory\nframes 30\n"
    "tapuntil MainMenu 320 895\nframes 30\n";

// A new player's start and first six rounds through the default tutorial flows' lessons, back on
// the main menu with the lessons of the sixth round done: SKIP on the welcome screen and the
// leaderboard's flow's NEXT, the promotion; two rounds, the third with the boost reward's and the
// rare gem's lessons, the spin board's and the day's challenge's flows (OK); the three boost
// lessons' rounds, with the events' flow (OK) and the tournaments' (PLAY, then their help's GET
// STARTED) after the fifth; the quest board's, the free chest's and the item box's lessons after
// the sixth. The player then owns the first three classic boosts, each in a slot; the seventh
// round's load-out unlocks the Detonator.
inline std::string NewPlayersSixLessonRounds()
{
    return kSkipToTheSecondTutorialRound + "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" +
           kClosePromotion + LessonRound() + LessonRound() + LessonRound(kRareGemLessonLoadout) + kFlowOk + kFlowOk +
           BoostLessonRound(4) + BoostLessonRound(5) + kFlowOk +
           "idle\nframes 140\ntap 320 546\nframes 100\ntap 320 810\nframes 100\n" + BoostLessonRound(6) + kQuestLesson +
           kFreeChestLesson + kItemBoxLesson;
}

// The default player's nickname in the data folder (the one the tournaments' first entry asks
// for), its record made when it has none yet.
inline void WritePlayerName(const std::filesystem::path& dataDir, const std::string& name)
{
    VisitPlayerProfile(
        dataDir, [](Tavo::GameProfileSetting&) {}, true,
        [&name](Tavo::PlayerDataCache& player) {
            const Tavo::UserTracker users(player);
            users.FindOrAddUser(users.GetUserId(), true)->mName = name;
        });
}

class ProgramFlowTest : public ::testing::Test {
protected:
    explicit ProgramFlowTest(const std::string& folder)
        : mDir(std::filesystem::temp_directory_path() / (folder + "_" + std::to_string(::getpid())))
    {
    }
    void SetUp() override
    {
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        if (!mProfileFlags.empty())
            WritePlayerProfileFlags(mDir / "data", mProfileFlags);
        if (!mPlayerName.empty())
            WritePlayerName(mDir / "data", mPlayerName);
        // The local server's day ends at 00:00 UTC and its week on Tuesdays at 18:00 UTC, and with
        // them the day's challenge and the week's quests, contests and spin boards the program holds
        // (the next ones come with a later reply): a run across either found the one it played over.
        // A test that starts in the last hour before either has the server's clock an hour behind,
        // so that no run meets them unless its test puts them there. (The game's clock runs with the
        // program's frames, which a script runs back to back, faster than the wall clock: an hour of
        // them outlasts the longest test.)
        constexpr Json::Int64 kEndMargin = 3600;
        const Json::Int64 now = static_cast<Json::Int64>(std::time(nullptr));
        const bool nearAnEnd =
            now % 86400 >= 86400 - kEndMargin ||
            (now - TavoServer::kWeekEpoch) % TavoServer::kWeekLength >= TavoServer::kWeekLength - kEndMargin;
        TavoServer::SetServerClockOffset(nearAnEnd ? -kEndMargin : 0);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    void TearDown() override
    {
        // Every game request the program made in the run kept its ids out of the address.
        EXPECT_EQ(TavoTest::QueryKeysOutsideTheAllowList(mLocal.Server().GetRequests()), std::vector<std::string>{});
        // The default resources ship the boost configuration: no start may miss it by reading it
        // before the engine's file reading exists.
        EXPECT_EQ(FileText(mDir / "data/Caches/L1_VexLog.txt").find("Boosts:: no boost_config.json"), std::string::npos);
        mLocal.Stop();
        mDisplay.Stop();
        mHeldPort.reset();
        TavoServer::SetServerClockOffset(0);
        std::filesystem::remove_all(mDir);
    }
    std::string At(const std::string& name) const { return (mDir / name).string(); }
    // Stops the local server, its port kept bound (never listened on) to the test's end: the
    // program's requests to it are refused at once, as with the server gone, and no server that
    // another test starts meanwhile is handed the freed port to answer them as a stranger's
    // (a new player's coins and experience written into this player's files). The server's
    // socket shares its port (SO_REUSEPORT), so the port is held before the server lets it go;
    // a server started again on that port shares it as well, and takes its connections, as the
    // held socket never listens. A second stop in one test holds its port afresh.
    void StopServerKeepingItsPort()
    {
        const int port = mLocal.Server().GetPort();
        mHeldPort.reset();
        mHeldPort.emplace(TavoTest::LoopbackListener::Connections::kRefused, port,
                          TavoTest::LoopbackListener::Sharing::kSharedWithAServer);
        EXPECT_EQ(mHeldPort->Port(), port) << "the server's port " << port << " is not held: " << std::strerror(errno);
        mLocal.Stop();
    }
    // Where the program keeps the picture the local server draws for `sku` (a product, a sale's
    // group or a quest's chest) once it has fetched it: the caches folder's pictures.
    std::string CachedProductPicture(const std::string& sku)
    {
        return CachedServerPicture(std::string(TavoServer::kProductPictureRoute) + "?sku=" + sku);
    }
    // Where the program keeps the picture it fetched from this server's `route` (its path and
    // query after "/vtr/mobile/"); empty when the caches folder is not known.
    std::string CachedServerPicture(const std::string& route)
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
        if (!folders.Init())
            return std::string();
        const std::string url =
            "http://127.0.0.1:" + std::to_string(mLocal.Server().GetPort()) + "/vtr/mobile/" + route;
        return (std::filesystem::path(folders.GetCachesFolder()) / "pics" / (Tavo::SHA1HexOfString(url) + ".tga")).string();
    }
    // The last line of the program's log that holds `marker`, from the marker on ("" when none).
    std::string LastLogLine(const std::string& marker) const
    {
        std::istringstream lines(FileText(mDir / "data/Caches/L1_VexLog.txt"));
        std::string found;
        for (std::string line; std::getline(lines, line);)
            if (const size_t at = line.find(marker); at != std::string::npos)
                found = line.substr(at);
        return found;
    }
    // The program's installed content, and the same folder as an input script can name it (a
    // script's file name holds no blank): a link beside the data folder.
    std::filesystem::path ContentFolder() const
    {
        return mDir / "data" / "Application Support" / "No_Backup" / "content";
    }
    std::string ScriptContentFolder()
    {
        const std::filesystem::path link = mDir / "installed";
        std::error_code error;
        if (!std::filesystem::is_symlink(link, error))
            std::filesystem::create_directory_symlink(ContentFolder(), link, error);
        return link.string() + "/";
    }
    static std::string ServedGemUpper()
    {
        std::string upper = Tavo::DefaultAssets::kServedRareGem;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        return upper;
    }
    // The served rare gem's content groups, its configuration first.
    static std::vector<std::string> ServedGemGroups()
    {
        const std::string upper = ServedGemUpper();
        return {"RESFILE_CONFIGS_" + upper + "_CONFIG", upper + "_GLOBAL", upper + "_2X", upper + "_COMMON_ART",
                upper + "_HARVEST_2X"};
    }
    // Script steps that wait until the start's content for a new player is installed: the user
    // interface's group and the served rare gem's groups (a dynamic gem is offered only once its
    // configuration is there).
    std::string WaitForStartContent()
    {
        std::string steps = "waitfile " + ScriptContentFolder() + "GLOBAL_UI_2X.rsg\n";
        for (const std::string& group : ServedGemGroups())
            steps += "waitfile " + ScriptContentFolder() + group + ".rsg\n";
        return steps;
    }
    // A log the local server appends to ("tracking.log", "analytics.log"), as it is now.
    std::string ServerLog(const std::string& name) const { return FileText(mDir / "server" / name); }
    // The analytics records the server kept ("analytics.log") that `keep` takes, in the order they
    // came, each with the stream it came on as "stream".
    std::vector<Json::Value> AnalyticsRecords(const std::function<bool(const Json::Value&)>& keep) const
    {
        std::vector<Json::Value> records;
        std::istringstream log(ServerLog("analytics.log"));
        for (std::string line; std::getline(log, line);) {
            Json::Value entry;
            if (!TavoServer::ParseJson(line, entry) || !entry["record"].isObject())
                continue;
            Json::Value record = entry["record"];
            record["stream"] = entry["stream"];
            if (keep(record))
                records.push_back(record);
        }
        return records;
    }

    // One start of the program: the player's own folder under the scratch folder ("" the scratch
    // folder itself) holds its script, its data folder and what it printed ("out.txt").
    struct ProgramRun {
        std::string folder;
        std::string script;
        std::string arguments;   // more of the program's options
        bool headless = false;   // without a display: runs side by side need no X server each
        bool tutorial = false;   // a new player's tutorial plays (these runs skip it otherwise)
        std::string launcher;    // a command the program is started through (its path and options follow)
    };

    // Runs the program on the script; empty when it ran to the script's end, otherwise its exit
    // status and the end of its output.
    std::string RunProgram(const std::string& script, const std::string& extraArguments = std::string())
    {
        return Run({std::string(), script, extraArguments});
    }
    // Runs the program on `before`, then on `after` once `holds` (a state of the server that the
    // program's own threads bring about), which the script waits for as a file this test leaves
    // then: not for a number of frames a fast machine plays before the state is reached.
    std::string RunProgramOnceHolds(const std::function<bool()>& holds, const std::string& before,
                                    const std::string& after, const std::string& extraArguments = std::string())
    {
        const std::string mark = At("held");
        std::filesystem::remove(mark);
        // A run that fails before its waitfile ends the watch too, not 240 seconds later.
        std::atomic<bool> over{false};
        std::thread watcher([&] {
            if (WaitFor([&] { return over || holds(); }, 240.0) && !over)
                std::ofstream(mark) << "1";
        });
        const std::string ended = RunProgram(before + "waitfile " + mark + "\n" + after, extraArguments);
        over = true;
        watcher.join();
        return ended;
    }
    std::string Run(const ProgramRun& run)
    {
        const std::filesystem::path folder = run.folder.empty() ? mDir : mDir / run.folder;
        std::filesystem::create_directories(folder);
        std::ofstream((folder / "flow.txt").string()) << run.script;
        // Every start of the test draws on one virtual display (see SharedVirtualDisplay).
        std::string display;
        if (!run.headless) {
            std::string error;
            const std::string name = mDisplay.Name(At("virtual-display.txt"), error);
            if (name.empty())
                return error;
            display = "DISPLAY=" + name + " ";
        }
        display += (run.launcher.empty() ? "" : run.launcher + " ") + "'";
        const std::string command = std::string(run.tutorial ? "env -u TAVO_SKIP_TUTORIAL " : "") +
                                    "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " " +
                                    display + kGameProgram + "' " + (run.headless ? "--headless " : "") + "--input '" +
                                    (folder / "flow.txt").string() + "' --data-dir '" + (folder / "data").string() + "' " +
                                    run.arguments + " >'" + (folder / "out.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string output = Output(run.folder);
        // The player-services SDK writes each misuse of it (a component asked for before its
        // launch, a quit without a start) as a "TVN_FATAL" line, and a keychain item it reads but
        // cannot find as a failed read: no start of the program makes either, with the SDKs or
        // without them (an item not made yet is looked for before it is read).
        // Nor does it call the SDKs' event bus wrongly or send a module an event it cannot take:
        // the program writes each such error of the bus as an "[eb] event bus error" line.
        for (const char* marker : {"TVN_FATAL", "Keychain read failed", "[eb] event bus error"})
            EXPECT_EQ(LinesWith(output, marker), std::vector<std::string>{}) << "printed by the run in " << folder.string();
        if (status == 0) return std::string();
        // A wait that gave up says what it waited for, the client's side of it; the server's side
        // (what it was answering and had answered when the run ended) goes beside it.
        std::string waited;
        for (const std::string& line : LinesWith(output, "waited in vain"))
            waited += line + "\n";
        return "status " + std::to_string(status) + ": " +
               output.substr(output.size() > 2000 ? output.size() - 2000 : 0) +
               (waited.empty() ? std::string() : "\nthe wait: " + waited) +
               "\nthe server: " + mLocal.Server().DescribeRecent(12);
    }
    // The lines of `text` that hold `marker` (the first 20).
    static std::vector<std::string> LinesWith(const std::string& text, const std::string& marker)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line) && lines.size() < 20;)
            if (line.find(marker) != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // What the run in `folder` printed.
    std::string Output(const std::string& folder = std::string()) const
    {
        return FileText((folder.empty() ? mDir : mDir / folder) / "out.txt");
    }

    // A desktop opener (for --url-opener) that writes the one argument it was given, a line each
    // time, and the links it was given once there are `count` of them (or after the wait). Each
    // link's opener is a process of its own that the program does not wait for, so two links
    // opened a few frames apart could be written in either order on a loaded machine: the opener
    // also leaves a mark for the n-th link, which a script waits for (LinkOpened) before it opens
    // the next one.
    std::string WriteRecordingOpener()
    {
        const std::string opener = At("opener.sh");
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << At("opened.txt") << "'\nn=$(wc -l < '"
                              << At("opened.txt") << "')\n: > '" << At("opened.") << "'$((n))\n";
        ::chmod(opener.c_str(), 0755);
        return opener;
    }
    // The script's step that waits until the recording opener has written the n-th link (from 1).
    std::string LinkOpened(int n) const { return "waitfile " + At("opened." + std::to_string(n)) + "\n"; }
    std::vector<std::string> OpenedLinks(size_t count)
    {
        std::vector<std::string> lines;
        WaitFor([&] {
            lines.clear();
            std::istringstream text(FileText(At("opened.txt")));
            for (std::string line; std::getline(text, line);)
                lines.push_back(line);
            return lines.size() >= count;
        });
        return lines;
    }

    // The director asks for the player-services tracking's posts each second (the default asks
    // every five minutes, so what a run tracks would reach the server only with the post at its
    // end, which a program quitting on a loaded machine may not wait for).
    void WriteDirectorPostingEachSecond()
    {
        Json::Value director;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("director.json"), director));
        director["telemetryFreq"] = 1;
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "director.json") << TavoServer::WriteJson(director);
    }
    // No finisher is offered at a round's end: rounds run to their results by themselves.
    void WriteServerWithoutFinishers()
    {
        Json::Value finishers;
        ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("finishers.json"), finishers));
        finishers["configs"] = Json::arrayValue;
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "finishers.json") << TavoServer::WriteJson(finishers);
    }

    // A quest whose first page holds three tasks of one round each, so one round reaches its
    // chest; the next page asks for three to five rounds.
    void WriteOneRoundQuest()
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "quests.json") << R"({"quests": [{"questId": "one-round-quest",
  "description": "One round opens the chest.", "startOffset": 0, "endOffset": 604800, "pages": [
    {"reward": {"sku": "quest.chest.1", "title": "Quest Chest", "tier": "1", "type": "chest",
      "rewards": {"guaranteed": [{"type": "coins", "amount": 100}]}}, "tasks": [
      {"taskId": 0, "target": 1, "deeplink": "KruspChampions", "description": "Play 1 round", "iconurl": "",
       "category": {"type": "play", "value": ""}},
      {"taskId": 1, "target": 1, "deeplink": "Spins", "description": "Play 1 round", "iconurl": "",
       "category": {"type": "play", "value": ""}},
      {"taskId": 2, "target": 1, "deeplink": "Chest", "description": "Play 1 round", "iconurl": "",
       "category": {"type": "play", "value": ""}}]},
    {"reward": {"sku": "quest.chest.2", "title": "Quest Chest", "tier": "2", "type": "chest",
      "rewards": {"guaranteed": [{"type": "coins", "amount": 250}]}}, "tasks": [
      {"taskId": 0, "target": 3, "deeplink": "Spins", "description": "Play 3 rounds", "iconurl": "",
       "category": {"type": "play", "value": ""}},
      {"taskId": 1, "target": 4, "deeplink": "Chest", "description": "Play 4 rounds", "iconurl": "",
       "category": {"type": "play", "value": ""}},
      {"taskId": 2, "target": 5, "deeplink": "KruspChampions", "description": "Play 5 rounds", "iconurl": "",
       "category": {"type": "play", "value": ""}}]}]}]})";
    }

    // The stand-in mediation client's every ad fills and pays 250 coins when watched to its end.
    void WriteAdsThatPay()
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "ads.json")
            << R"({"adUnits": {}, "default": {"fill": true, "network": "STANDIN_NETWORK", "revenue": 0.01,)"
               R"( "show": {"result": "complete", "reward": {"amount": 250, "label": "coins"}}}})";
    }

    // The player's values that no log line and no address may show: every id, token and receipt
    // the run's requests carried in their bodies (at any depth, and the values of the central
    // services' typed ids), and the ids the server keeps the player's files under.
    std::set<std::string> PlayerSecrets()
    {
        static const std::set<std::string> kKeys = {
            "user_id",   "userId",     "device_id",  "secondary_id", "old_secondary_id", "apple_id",
            "oauth_token", "receipt",  "purchaseToken", "idfa",      "idfv",             "sell_id",
            "playerId",  "analyticsId", "uid",       "anonUsrTok",   "SessionID",        "sessionId",
            "DeviceID",  "SNSUserID",  "corvaneId",  "vendorID",     "qzdeviceid"};
        std::set<std::string> secrets;
        const auto keep = [&secrets](const Json::Value& value) {
            // Short values ("1", "true") are no id and would be found anywhere.
            if (value.isString() && value.asString().size() >= 6)
                secrets.insert(value.asString());
        };
        std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
            if (node.isArray()) {
                for (const Json::Value& item : node)
                    walk(item);
                return;
            }
            if (!node.isObject())
                return;
            const bool typedId = node["type"].isString() && node["type"].asString().find("Id") != std::string::npos;
            for (const std::string& name : node.getMemberNames()) {
                if (kKeys.count(name) || (typedId && name == "value"))
                    keep(node[name]);
                walk(node[name]);
            }
        };
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
            Json::Value body;
            if (TavoServer::ParseJson(request.body, body))
                walk(body);
            for (const auto& [name, value] : request.form)
                if (kKeys.count(name))
                    keep(Json::Value(value));
        }
        std::error_code error;
        for (const auto& file : std::filesystem::directory_iterator(mDir / "server" / "players", error)) {
            keep(Json::Value(file.path().stem().string()));
            Json::Value player;
            std::ifstream in(file.path());
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            if (TavoServer::ParseJson(text, player))
                keep(player["id"]);
        }
        return secrets;
    }

    // "<where>: <value>" for each of the secrets that the program's output, its support log (the
    // one a player mails) or a request's address (its path and query as the server saw them)
    // shows.
    std::vector<std::string> SecretsShown(const std::set<std::string>& secrets)
    {
        std::vector<std::pair<std::string, std::string>> logs = {{"output", FileText(At("out.txt"))}};
        std::error_code error;
        for (const auto& file : std::filesystem::recursive_directory_iterator(At("data"), error)) {
            for (const char* name : Tavo::ConnectionLog::kFileNames)
                if (file.path().filename() == name)
                    logs.emplace_back(name, FileText(file.path()));
        }
        EXPECT_GT(logs.size(), 1u) << "the run wrote no support log";
        std::vector<std::string> shown;
        for (const std::string& secret : secrets) {
            for (const auto& [name, text] : logs)
                if (text.find(secret) != std::string::npos)
                    shown.push_back(name + ": " + secret);
            for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
                if ((request.path + "?" + request.rawQuery).find(secret) != std::string::npos) {
                    shown.push_back(request.path + ": " + secret);
                    break;
                }
            }
        }
        return shown;
    }

    // The server answers `route` only once `ready` holds, with `answer` in place of the route's own
    // handler when one is given. Bounded, so that a run that never gets there still ends.
    void HoldRouteUntil(const std::string& route, std::function<bool(TavoServer::GameServer&)> ready,
                        TavoServer::RouteHandler answer = nullptr)
    {
        const TavoServer::RouteHandler served = answer ? std::move(answer) : mLocal.Server().GetRoute(route);
        ASSERT_TRUE(served) << route;
        mLocal.Server().AddRoute(route, [served, ready = std::move(ready)](const TavoServer::ServerRequest& request,
                                                                           TavoServer::GameServer& server) {
            WaitFor([&] { return ready(server); }, 120.0);
            return served(request, server);
        });
    }

    // The feature promotion stands over a new player's first main menu once its picture is in; a
    // test whose own popup would race it for that menu has the picture served only once `read` (a
    // file the script writes when the popup has been read) exists.
    void HoldPromotionPictureUntil(const std::filesystem::path& read)
    {
        HoldRouteUntil(TavoServer::kFeaturePromoPictureRoute,
                       [read](TavoServer::GameServer&) { return std::filesystem::exists(read); });
    }

    // One regular spin board whose every cell pays 250 coins, whichever the cursor stops on.
    void WriteCoinsOnlySpinBoard()
    {
        std::filesystem::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "spinboards.json")
            << R"({"tileHighlightMSec": 300, "freeSpinIntervalSeconds": 86400, "boards": [
  {"spinBoardId": "regular-weekly", "type": "regular", "ftue": "false", "priority": 10, "startOffset": 0,
   "endOffset": 604800, "frenzyThresholds": [5, 12, 20], "cells": [{"type": "coins", "value": 250, "weight": 10}]}]})";
    }

    // The profile flags of the player the runs start with (none: a new player, who has not
    // answered the usage-sharing question).
    std::vector<std::string> mProfileFlags;
    // The nickname the player has chosen before the runs (none: the first tournament entry asks).
    std::string mPlayerName;
    std::filesystem::path mDir;
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
    // The stopped server's port, kept bound (StopServerKeepingItsPort).
    std::optional<TavoTest::LoopbackListener> mHeldPort;
    SharedVirtualDisplay mDisplay;
};

}  // namespace TavoProgramTest
