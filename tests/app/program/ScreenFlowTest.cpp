#include <gtest/gtest.h>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"
#include "tools/assets/RareGemArt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A colour of the generated layouts, as 0xRRGGBB.
struct Spot {
    const char* what;
    int x, y;  // in the picture (y down)
    uint32_t colour;
};

// The program under Xvfb, driven by an input script: main menu, Play, the round, its pause
// screen, resume, the round's end, the results, home, and the settings. Each screen is written
// out and its key elements are looked for where the layouts put them. It runs with no server.
class ScreenFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mDir = std::filesystem::temp_directory_path() / ("screenflow_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }
    std::string Shot(const std::string& name) const { return (mDir / (name + ".png")).string(); }
    std::string Texts(const std::string& name) const { return (mDir / (name + ".txt")).string(); }
    // The text a "texts" step wrote for a node name (the first one), or "<none>".
    std::string TextOf(const std::string& name, const std::string& node) const
    {
        return TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(Texts(name)), node);
    }
    void Expect(const std::string& name, const std::vector<Spot>& spots)
    {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(Shot(name), picture)) << name;
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, 960);
        for (const Spot& spot : spots) {
            const uint32_t got = picture.At(spot.x, spot.y);
            EXPECT_TRUE(TavoProgramTest::NearColour(got, spot.colour)) << name << ": " << spot.what << " at (" << spot.x << ", " << spot.y
                                                << ") is " << std::hex << got << ", not " << spot.colour;
        }
    }
    std::filesystem::path mDir;
    TavoProgramTest::NoServer mNoServer;
};

TEST_F(ScreenFlowTest, MainMenuRoundPauseResumeResultsMainMenuSettings)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down.
    const std::string script = "wait MainMenu\nframes 20\nshot " + Shot("menu") + "\ntexts " + Texts("menu") +
                               "\ntap 320 660\n"                       // Play
                               "wait BoostLoadOutView\ntap 470 885\n"  // the loadout's Play
                               "wait GameUI\nframes 400\nshot " +
                               Shot("round") +
                               "\ntapuntil PauseMenu 590 120\n"  // the round's pause, once play is on
                               "frames 10\nshot " +
                               Shot("pause") +
                               "\ntap 320 490\n"  // Resume
                               "wait GameUI\nwait GameEnd\nframes 200\nshot " +
                               Shot("results") + "\ntexts " + Texts("results") +
                               "\ntap 450 840\n"  // Home
                               "wait MainMenu\nframes 30\nshot " +
                               Shot("menu2") + "\ntexts " + Texts("menu2") +
                               "\ntap 50 45\n"  // the top bar's settings
                               "wait SettingsMenu\nframes 20\nshot " +
                               Shot("settings") + "\n";
    const std::string scriptFile = (mDir / "flow.txt").string();
    std::ofstream(scriptFile) << script;
    const std::string command = mNoServer.Setting() + TavoProgramTest::kOnVirtualDisplay + "'" +
                                TavoProgramTest::kGameProgram + "' --seed 5 --input '" + scriptFile + "' --data-dir '" +
                                (mDir / "data").string() + "' --sound-log '" + (mDir / "sound.txt").string() + "' >'" +
                                (mDir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(mDir / "out.txt");
    const std::string output((std::istreambuf_iterator<char>(out)), {});
    ASSERT_EQ(status, 0)
        << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);

    // The menus' pictures come from the bundle the build made.
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_EQ(log.find("no menu pictures"), std::string::npos);

    const uint32_t green = 0x28A046, red = 0xB43232, plate = 0x285AAA, gold = 0xF0C83C, grey = 0x5A5A5A;
    // The menu sheet's coin, the currency panel's coin icon.
    const uint32_t coin = 0xF0C020;
    // Spots beside the buttons' labels.
    // The leaderboard page's panel beside its list (offline, the list holds the offline opponents).
    Expect("menu",
           {{"Play", 200, 640, green}, {"the leaderboard page", 50, 450, 0x32508C}, {"settings", 20, 20, grey}});
    Expect("round", {{"the pause button", 610, 100, 0x46466E}});
    Expect("pause", {{"the pause panel", 90, 770, plate}, {"Resume", 180, 470, green}, {"Main menu", 190, 660, red}});
    Expect("results", {{"Play again", 100, 820, green}, {"Home", 360, 820, red}, {"the result card", 75, 300, plate}});
    Expect("menu2", {{"Play", 200, 640, green}, {"the currency panel's coin icon", 152, 40, coin}});
    // The currency panel shows the balance before and after the round (this seed's round earns
    // no coins; the results screen banks what a round earns into the panel).
    EXPECT_EQ(TextOf("menu", "Text_Coin"), TextOf("results", "Text_Coin"));
    EXPECT_EQ(TextOf("menu2", "Text_Coin"), TextOf("results", "Text_Coin"));
    EXPECT_NE(TextOf("menu2", "Text_Coin"), "<none>");
    Expect("settings", {{"the Settings tab", 80, 115, gold}, {"Close", 240, 790, red}, {"How to play", 140, 580, plate}});

    // The music the recording driver heard: the menu music from the start, the game music in the
    // round (whose clock starting resumes it), paused and resumed with the pause screen, the end
    // music at time-up, and the menu music again on the results.
    std::ifstream soundFile(mDir / "sound.txt");
    std::vector<std::string> music;
    for (std::string event; std::getline(soundFile, event);)
        if (event.find("_music") != std::string::npos && event.find("_Music_Bus") == std::string::npos)
            music.push_back(event);
    const std::vector<std::string> expected = {
        "play_music_switch_container", "set_switch_music_menu", "set_switch_music_game", "resume_music",
        "pause_music",                 "resume_music",          "set_switch_music_end",  "set_switch_music_menu"};
    EXPECT_EQ(music, expected);
}

} // namespace

namespace {

// Against the local game server, whose new player owns two Zuvevadod gems: main menu, the loadout,
// two boosts equipped by taps on their cards and the opened card's Use, then Play: the round plays
// with those boosts, whose menu art the build's resources hold. Then, back on the main menu, the
// item box lists what the player owns, says its content is complete, and its REFRESH fetches the
// client configuration again (whose finishers the round's tracker reads anew).
class LoadoutInventoryFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only the item box and rounds through the rare-gem offer: those unlocks alone (FeatureUnlockFlowTest plays them open).
    LoadoutInventoryFlowTest() : ProgramFlowTest("loadoutinventoryflow") { mProfileFlags = TavoProgramTest::kRareGemOffersUnlocked; }
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        Json::Value player;
        std::istringstream text(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"));
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &player, nullptr));
        player["uberGemGrants"]["zuvevadod"] = 2;
        std::ofstream(mDir / "server" / "data" / "player_defaults.json") << Json::writeString(Json::StreamWriterBuilder(), player);
    }
};

TEST_F(LoadoutInventoryFlowTest, BoostsEquippedByTapsOnTheLoadoutPlayInTheRoundThenTheItemBoxListsTheOwnedGems)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Window points: the design (640 x 960, y up) turned upside down. The grid holds the five
    // classic places (Scrambler first, Detonator fourth). The new player's loadout starts with the
    // first three configured boosts: each slot card's REMOVE empties it first.
    const std::string failure = RunProgram(
        TavoProgramTest::kClosePromotion + WaitForStartContent() +
        "idle\nframes 30\ntap 320 660\n"              // Play, the content in
        "wait HarvestView\nframes 20\ntap 440 690\n"  // the rare-gem offer's NO THANKS
        "wait BoostLoadOutView\nframes 30\n"
        "tap 150 260\nframes 30\ntap 430 540\nframes 30\n"  // the first slot, REMOVE
        "tap 320 260\nframes 30\ntap 430 540\nframes 30\n"  // the second
        "tap 490 260\nframes 30\ntap 430 540\nframes 30\n"  // the third
        "shot " +
        At("emptied.png") + "\ntexts " + At("emptied.txt") +
        "\n"
        "tap 536 523\nframes 20\ntap 210 540\nframes 20\n"  // Detonator, Use
        "tap 104 523\nframes 20\ntap 210 540\nframes 20\n"  // Scrambler, Use
        "texts " +
        At("loadout.txt") +
        "\ntap 470 885\n"                                       // the loadout's Play
        "wait GameUI\nwait GameEnd\nframes 120\ntap 450 840\n"  // Home
        "wait MainMenu\nframes 30\ntap 90 830\n"                // ITEM BOX
        "wait Inventory\nframes 40\nshot " +
        At("inventory.png") + "\ntexts " + At("inventory.txt") + "\ntap 540 140\nframes 30\nidle\n");  // REFRESH
    ASSERT_EQ(failure, "");

    std::ifstream textsFile(At("loadout.txt"));
    const std::string texts((std::istreambuf_iterator<char>(textsFile)), {});
    EXPECT_NE(texts.find("Text_Contextual Equip a Rare Gem for better scores."), std::string::npos) << texts;
    // Emptied, the loadout's hint is its longest: it wraps inside the screen, right of the
    // rare-gem button (x 15..105), so no light letter reaches the screen's edges.
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("emptied.txt")), "Text_Contextual"),
              "Equip a Rare Gem and up to three boosts for better scores.");
    TavoProgramTest::Screenshot emptied;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("emptied.png"), emptied));
    auto light = [](uint32_t p) { return (p >> 16 & 0xFF) > 160 && (p >> 8 & 0xFF) > 160 && (p & 0xFF) > 160; };
    int inside = 0, atTheEdges = 0;
    for (int y = 70; y < 150; ++y)
        for (int x = 0; x < emptied.width; ++x) {
            if (!light(emptied.At(x, y)))
                continue;
            if (x < 12 || x >= emptied.width - 12)
                ++atTheEdges;
            if (x >= 112 && x < emptied.width - 12)
                ++inside;
        }
    EXPECT_EQ(atTheEdges, 0) << "the hint runs off the screen";
    EXPECT_GT(inside, 300) << "the hint's letters";
    std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("round boosts: Detonator, Scrambler"), std::string::npos) << log;
    // The item box: the player's two Zuvevadod gems.
    const auto inventory = TavoProgramTest::ReadScreenTexts(At("inventory.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(inventory, "Text_UseCount", "2")) << TavoProgramTest::FirstText(inventory, "Text_UseCount");
    EXPECT_TRUE(TavoProgramTest::ShowsText(inventory, "Text_UseNow", "USE NOW"));
    // The start-up's content check found every downloaded group in place.
    EXPECT_EQ(TavoProgramTest::FirstText(inventory, "Text_Your_RG"), "YOUR RARE DUDU");
    EXPECT_FALSE(TavoProgramTest::ShowsText(inventory, "Text_Status", "Download Incomplete"));
    const size_t refresh = log.find("item box refresh: the client configuration is fetched again");
    ASSERT_NE(refresh, std::string::npos);
    EXPECT_NE(log.find("finisher configuration 0:", refresh), std::string::npos) << "no configuration after REFRESH";
}

// USE NOW on a granted gem in the item box equips it: the loadout opens with it, and the round
// its Play starts plays it.
TEST_F(LoadoutInventoryFlowTest, UseNowOnAGrantedGemEquipsItForTheNextRound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The item box's first card (the top left of its list) holds the player's two Zuvevadod gems.
    // The card's USE NOW acts once the gem's content is in.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\nframes 30\ntap 90 830\n"  // ITEM BOX
                         "wait Inventory\nframes 40\ntap 125 270\n"    // the card's USE NOW
                         "wait BoostLoadOutView\nframes 30\ntap 470 885\n"
                         "wait GameUI\nframes 60\n"),
              "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("round rare gem: zuvevadod"), std::string::npos);
}

// The loadout's RARE GEM + opens the item box over the loadout; USE NOW there equips the gem and
// closes the box, the loadout shows the gem with its price instead of the invitation, and the
// round its Play starts plays it.
TEST_F(LoadoutInventoryFlowTest, TheLoadoutsRareGemPlusOpensTheItemBoxWhoseUseNowEquipsTheGemThere)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n"  // Play
                         "wait HarvestView\nframes 20\ntap 440 690\n"   // the rare-gem offer's NO THANKS
                         "wait BoostLoadOutView\nframes 30\ntexts " + At("before.txt") +
                         "\ntap 60 80\n"                                  // RARE GEM +
                         "wait Inventory\nframes 40\ntexts " + At("box.txt") +
                         "\ntap 125 270\n"                                // the first card's USE NOW
                         "wait BoostLoadOutView\nframes 40\ntexts " + At("after.txt") +
                         "\ntap 470 885\nwait GameUI\nframes 60\n"),      // Play
              "");
    const auto before = TavoProgramTest::ReadScreenTexts(At("before.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(before, "Text_RGInvite"), "RARE GEM +");
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("box.txt")), "Text_UseNow", "USE NOW"));
    const auto after = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(after, "Text_RGInvite"), "<none>") << "the invitation stays over the equipped gem";
    EXPECT_NE(TavoProgramTest::FirstText(after, "Text_RGCoins"), "<none>") << "the equipped gem's price";
    EXPECT_FALSE(TavoProgramTest::ShowsText(after, "Text_UseNow", "USE NOW")) << "the item box stayed open";
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("round rare gem: zuvevadod"), std::string::npos);
}

// A gem equipped from the item box over the loadout: the hint stops asking for a gem, the price
// under the gem leaves the header whole, HOME asks before it gives the gem up (NO keeps it), the
// gem's REMOVE and CHANGE open without hiding the price, and REMOVE brings the hint back.
TEST_F(LoadoutInventoryFlowTest, AGemEquippedOverTheLoadoutShowsItsPriceAndHintAndHomeAsksFirst)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "idle\nframes 30\ntap 320 660\n"                 // Play
                         "wait HarvestView\nframes 20\ntap 440 690\n"     // the rare-gem offer's NO THANKS
                         "wait BoostLoadOutView\nframes 30\ntap 60 80\n"  // RARE GEM +
                         "wait Inventory\nframes 40\ntap 125 270\n"       // the first card's USE NOW
                         "wait BoostLoadOutView\nidle\nframes 20\nshot " +
                         At("equipped.png") + "\ntexts " + At("equipped.txt") +
                         "\ntap 170 885\nwait GenericPopup\nframes 20\ntexts " + At("home.txt") +  // HOME
                         "\ntap 430 570\nwait BoostLoadOutView\nframes 20\n"                       // NO
                         "tap 60 80\nframes 20\nshot " +
                         At("choice.png") + "\ntexts " + At("choice.txt") +               // the gem
                         "\ntap 175 103\nframes 20\ntexts " + At("removed.txt") + "\n"),  // REMOVE
              "");
    namespace tp = TavoProgramTest;
    // Boosts and a gem equipped: nothing left to ask for.
    const auto equipped = tp::ReadScreenTexts(At("equipped.txt"));
    EXPECT_EQ(tp::FirstText(equipped, "Text_Contextual"), "<none>") << tp::FileText(At("equipped.txt"));
    EXPECT_NE(tp::FirstText(equipped, "Text_RGCoins"), "<none>") << "the equipped gem's price";
    // The header's line (window pixels) shows the screen's background behind its letters, no
    // part of the price's plate.
    constexpr uint32_t plate = 0x3C3278;
    const auto platePixels = [this](const std::string& shot, int left, int top, int right, int bottom) {
        return tp::CountPixels(At(shot), left, top, right, bottom,
                               [](uint32_t p) { return tp::NearColour(p, plate, 6); });
    };
    EXPECT_EQ(platePixels("equipped.png", 149, 40, 571, 80), 0) << "the price covers the header";
    EXPECT_EQ(tp::FirstText(equipped, "Text_LBResets_Time"), "EQUIP RARE GEM & BOOSTS");
    const auto home = tp::ReadScreenTexts(At("home.txt"));
    EXPECT_TRUE(tp::ShowsText(home, "Text_Notify_Header", "ARE YOU SURE?")) << tp::FileText(At("home.txt"));
    EXPECT_TRUE(
        tp::ShowsText(home, "Text_Notify_Desc", "Return to the leaderboard and cancel your Rare Gem purchase?"));
    // NO kept the gem; its choices open beside it and the price under it stays in sight.
    const auto choice = tp::ReadScreenTexts(At("choice.txt"));
    EXPECT_TRUE(tp::ShowsText(choice, "Text_Unequip", "REMOVE")) << tp::FileText(At("choice.txt"));
    EXPECT_TRUE(tp::ShowsText(choice, "Text_Change", "CHANGE"));
    EXPECT_GT(platePixels("choice.png", 15, 128, 105, 160), 1000) << "the price's plate under the gem";
    const auto removed = tp::ReadScreenTexts(At("removed.txt"));
    EXPECT_EQ(tp::FirstText(removed, "Text_Contextual"), "Equip a Rare Gem for better scores.")
        << tp::FileText(At("removed.txt"));
    EXPECT_EQ(tp::FirstText(removed, "Text_RGInvite"), "RARE GEM +");
    EXPECT_EQ(tp::FirstText(removed, "Text_RGCoins"), "<none>");
}

// The loadout shows the gem the item box equipped with its icon from the inventory's picture
// group: the local server has no picture of the gem, so the icon is the group's sheet's in the
// default resources, the gem on its disc, where the invitation was (the top left corner).
TEST_F(LoadoutInventoryFlowTest, TheEquippedGemsIconComesFromTheInventorysPictures)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The picture's address is asked of the server first; its refusal brings the sheet's picture.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n"  // Play
                         "wait HarvestView\nframes 20\ntap 440 690\n"   // the rare-gem offer's NO THANKS
                         "wait BoostLoadOutView\nframes 30\ntap 60 80\n"  // RARE GEM +
                         "wait Inventory\nframes 40\ntap 125 270\n"       // the first card's USE NOW
                         "wait BoostLoadOutView\nidle\nframes 20\nshot " + At("loadout.png") + "\n"),
              "");
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("loadout.png"), picture));
    // The holder (70 x 70 about (60, 80) in the window) keeps the layout's tint, (200, 60, 200),
    // over the picture: the disc shows as its colour times the tint.
    constexpr uint32_t disc = Tavo::DefaultAssets::kRareGemIconDiscColour;
    constexpr uint32_t tinted = ((disc >> 16 & 0xFF) * 200 / 255) << 16 | ((disc >> 8 & 0xFF) * 60 / 255) << 8 |
                            (disc & 0xFF) * 200 / 255;
    const int discPixels = TavoProgramTest::CountPixels(
        picture, 25, 45, 95, 115, [](uint32_t p) { return TavoProgramTest::NearColour(p, tinted, 3); });
    EXPECT_GT(discPixels, 1500) << "the icon's disc";
    // The gem on it, a colour of its own in the middle.
    EXPECT_FALSE(TavoProgramTest::NearColour(picture.At(60, 75), tinted, 20)) << std::hex << picture.At(60, 75);
}

} // namespace

namespace {

// The main menu's pages follow the finger: a player whose tournaments are unlocked drags the
// weekly leaderboard's page aside and the tournaments' page comes in, as the chooser's button
// brings it. Escape goes back a step.
class MainMenuPagesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    // Only the tournaments' page: its unlock alone (FeatureUnlockFlowTest plays it open).
    MainMenuPagesFlowTest() : ProgramFlowTest("mainmenupagesflow") { mProfileFlags = {"tournamentsunlocked"}; }
};

TEST_F(MainMenuPagesFlowTest, ADragAcrossThePagesBringsTheTournamentsPage)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 240\nshot " + At("weekly.png") +
                         "\nswipe 560 420 80 420\nframes 90\nshot " + At("dragged.png") + "\n"),
              "");
    // The page's plate beside its title (window pixels, y down): the weekly leaderboard's blue,
    // then the tournaments' purple.
    constexpr uint32_t kTournamentsPage = 0x5A3282;
    TavoProgramTest::Screenshot weekly, dragged;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("weekly.png"), weekly));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("dragged.png"), dragged));
    EXPECT_FALSE(TavoProgramTest::NearColour(weekly.At(350, 275), kTournamentsPage)) << std::hex << weekly.At(350, 275);
    EXPECT_TRUE(TavoProgramTest::NearColour(dragged.At(350, 275), kTournamentsPage)) << std::hex << dragged.At(350, 275);
}

// Escape is the back key on a desktop: it leaves the store, and a popup over the menu, for the
// main menu.
TEST_F(MainMenuPagesFlowTest, EscapeLeavesTheStoreAndTheSettingsForTheMainMenu)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                         "frames 120\ntap 590 45\nwait Store\nframes 30\nkey escape\nwait MainMenu\nframes 30\n"
                         "tap 50 45\nwait SettingsMenu\nframes 20\nkey escape\nwait MainMenu\nframes 30\ntexts " +
                         At("menu.txt") + "\n"),
              "");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("menu.txt")), "Text_Play"), "PLAY");
}

}  // namespace
