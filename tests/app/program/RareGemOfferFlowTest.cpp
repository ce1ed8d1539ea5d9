// The rare-gem offer before a round, against the local game server whose catalogue offers one
// gem: Play opens the offer with the gem's name and price, Activate leads to the loadout, and the
// round that follows has paid the price: the wallet after it is the start less the price plus the
// round's earnings.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/GameServer.h"
#include "tools/assets/DefaultAssets.h"
#include "tools/assets/RareGemArt.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

class RareGemOfferFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        std::string error;
        ASSERT_TRUE(mLocal.Start(error)) << error;
    }
    // The catalogue offers this gem alone; with `waitRounds`, its group waits that many counted
    // rounds between two drawn offers.
    void OfferAlone(const std::string& id, int cost, bool configured, int waitRounds = -1)
    {
        const fs::path config = mDir / "server" / "data" / "config.json";
        std::ifstream in(config);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(text, value));
        Json::Value gem;
        gem["id"] = id;
        gem["cost"] = cost;
        gem["weight"] = 1;
        if (configured)
            gem["is_dynamic_gem"] = true;
        value["rare_gem_menu"][0]["rare_dudu"] = Json::arrayValue;
        value["rare_gem_menu"][0]["rare_dudu"].append(gem);
        if (waitRounds >= 0) {
            value["rare_gem_menu"][0]["rare_gem_delays"]["min"] = waitRounds;
            value["rare_gem_menu"][0]["rare_gem_delays"]["max"] = waitRounds;
        }
        std::ofstream(config) << TavoServer::WriteJson(value);
    }
    // The rare gems' and the item box's tutorials have run (with `more` flags of the profile): a
    // new player is offered no rare gem.
    void UnlockOffers(const std::vector<std::string>& more = {})
    {
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data",
                                                 TavoProgramTest::Joined(TavoProgramTest::kRareGemOffersUnlocked, more));
    }
    void TearDown() override
    {
        mLocal.Stop();
        fs::remove_all(mDir);
    }
    std::string File(const std::string& name) const { return (mDir / name).string(); }
    // From the main menu: Play, the offer's texts, Activate, the loadout's Play, then the round
    // (with `roundSteps` once it shows) to its results' texts.
    void PlayWithTheOffer(const std::string& roundSteps = std::string(), const std::string& arguments = std::string())
    {
        Run(IntoTheRound() + roundSteps + "wait GameEnd\nframes 200\ntexts " + File("results.txt") + "\n", arguments);
    }
    // From the main menu: Play, the offer's texts, Activate, the loadout's Play, into the round.
    std::string IntoTheRound() const
    {
        return TavoProgramTest::kClosePromotion + "idle\nframes 20\ntap 320 660\n"  // Play
               "wait HarvestView\nframes 20\ntexts " + File("offer.txt") +
               "\ntap 200 690\n"                             // Activate
               "wait BoostLoadOutView\nframes 20\ntap 470 885\n"  // the loadout's Play
               "wait GameUI\n";
    }
    void Run(const std::string& script, const std::string& arguments = std::string())
    {
        std::ofstream(File("script.txt")) << script;
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " " +
                                    TavoProgramTest::kOnVirtualDisplay + "'" + TavoProgramTest::kGameProgram +
                                    "' --seed 5 --input '" + File("script.txt") + "' --data-dir '" + File("data") +
                                    "' " + arguments + " >'" + File("out.txt") + "' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream out(File("out.txt"));
        const std::string output((std::istreambuf_iterator<char>(out)), {});
        ASSERT_EQ(status, 0)
            << command << "\n" << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    }
    std::string Log() const
    {
        std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
        return std::string((std::istreambuf_iterator<char>(logFile)), {});
    }
    // The configured gem's character takes its act's animation set in turn from `sequence` (three
    // sets alike but for their place in the list; the content has animations for the first two):
    // the round's first act, while the clock runs, plays `played`, the animation of the set taken.
    void ActWithSequence(const char* sequence, const std::string& played)
    {
        ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
        namespace art = Tavo::DefaultAssets;
        OfferAlone(art::kConfiguredRareGem, 350, true);
        UnlockOffers();
        const fs::path characters = mDir / "server" / "data" / "characters.json";
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(characters), value));
        for (Json::Value& config : value["configs"]) {
            if (config["id"].asString() != art::kConfiguredRareGemCharacter)
                continue;
            Json::Value& actor = config["actor"];
            actor["sequence"] = sequence;
            ASSERT_EQ(actor["animStates"].size(), 1u);
            actor["animStates"].append(actor["animStates"][0]);
            actor["animStates"].append(actor["animStates"][0]);
        }
        std::ofstream(characters) << TavoServer::WriteJson(value);
        // Strokes across the board once it has settled, each cell to its right-hand neighbour: the
        // score grows and fills the character's meter.
        std::string strokes = "frames 300\n" + TavoProgramTest::BoardRowStrokes(0, 7, 8);
        const std::string character = art::kConfiguredRareGemCharacter;
        strokes += "waitlog gem character acts: " + character + " (while the clock runs)\ntapuntil GameEnd 320 490\n";
        PlayWithTheOffer(strokes);

        const std::string log = Log();
        const size_t acts = log.find("gem character acts: " + character + " (while the clock runs)");
        ASSERT_NE(acts, std::string::npos) << log;
        const std::string plays = "finisher " + character + " plays ";
        const size_t first = log.find(plays);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_LT(first, acts);
        EXPECT_EQ(log.substr(first + plays.size(), log.find('\n', first) - first - plays.size()), played);
    }

    fs::path mDir = fs::temp_directory_path() / ("raregemoffer_" + std::to_string(::getpid()));
    TavoServer::LocalGameServer mLocal{(mDir / "server").string()};
};

// A round with the accepted gem: the gem's own art group, asked for before the round, streams in
// while the loadout shows, its data read in the frames before the tap on PLAY (how many frames it
// takes is the reading threads' pace, so only "at least one" is asserted); the gem's widget, made
// with the board, then loads its every entry, once, as the round's own groups are, with no loading
// error.
TEST_F(RareGemOfferFlowTest, TheAcceptedGemsArtGroupStreamsInBeforeTheRoundAndLoadsEveryEntry)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("dazuzuzAzuri", 300, false);
    UnlockOffers();
    const std::string group = "EXP_RAREGEM_PHOENIX";
    Run(TavoProgramTest::kClosePromotion +
        "idle\nframes 20\ntap 320 660\n"              // Play
        "wait HarvestView\nframes 20\ntap 200 690\n"  // Activate
        "wait BoostLoadOutView\nwaitlog group " +
        group +
        " streamed in over \n"
        "tap 470 885\nwait GameUI\nwaitlog group " +
        group + " loaded\n");
    const std::string log = Log();
    std::ifstream outFile(File("out.txt"));
    const std::string out((std::istreambuf_iterator<char>(outFile)), {});
    for (const char* failure : {"loading error", "did not load", "still streaming"}) {
        EXPECT_EQ(log.find(failure), std::string::npos) << log.substr(log.find(failure), 300);
        EXPECT_EQ(out.find(failure), std::string::npos) << failure;
    }
    EXPECT_NE(log.find("round rare gem: dazuzuzAzuri"), std::string::npos) << "the round did not play the gem";
    const auto count = [&log](const std::string& text) {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++n;
        return n;
    };
    for (const std::string name : {"EXP_GAMECORE", "EXP_GAMECOREGEMS", "EXP_RAREGEM_PHOENIX"})
        EXPECT_EQ(count("group " + name + " loaded"), 1u) << name;
    // "... streamed in over <frames> frames, <reading> of them reading its data", before the load.
    const std::string streamed = "group " + group + " streamed in over ";
    const size_t at = log.find(streamed);
    ASSERT_NE(at, std::string::npos);
    const std::string line = log.substr(at, log.find('\n', at) - at);
    const size_t reading = line.find(" frames, ");
    ASSERT_NE(reading, std::string::npos) << line;
    const int frames = std::stoi(line.substr(streamed.size()));
    const int readingFrames = std::stoi(line.substr(reading + 9));
    EXPECT_EQ(line.find("waited for"), std::string::npos) << line << ": a forced load, not a stream";
    EXPECT_GE(readingFrames, 1) << line;
    EXPECT_LE(readingFrames, frames) << line;
    EXPECT_LT(at, log.find("group " + group + " loaded"));
}

// A round left from its pause screen ends with its pieces and takes its rare gem with it: the next
// Play offers the gem again, from a wallet that paid the abandoned round's price (the pause screen
// said so), and the round after NO THANKS pays nothing more.
TEST_F(RareGemOfferFlowTest, ARoundLeftFromThePauseScreenEndsAndTheNextPlaysWithoutItsGem)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("zuvevadod", 300, false);
    UnlockOffers();
    Run(IntoTheRound() +
        "frames 200\ntapuntil PauseMenu 590 120\n"  // the round's pause, once play is on
        "frames 10\ntap 320 685\n"                  // MAIN MENU
        "wait GenericPopup\nframes 20\ntexts " +
        File("confirm.txt") +
        "\ntap 210 570\n"                                // YES
        "wait MainMenu\nidle\nframes 30\ntap 320 660\n"  // Play again
        "wait HarvestView\nframes 20\ntexts " +
        File("offer2.txt") +
        "\ntap 440 690\n"                                  // NO THANKS
        "wait BoostLoadOutView\nframes 20\ntap 470 885\n"  // the loadout's Play
        "wait GameUI\nwait GameEnd\nframes 200\ntexts " +
        File("results.txt") + "\n");

    const TavoProgramTest::ScreenTexts confirm = TavoProgramTest::ReadScreenTexts(File("confirm.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(confirm, "Text_Notify_Header", "RETURN TO THE MAIN MENU?")) << "the confirmation";
    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(File("offer2.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), "ZUVEVADOD") << "offered again";
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "700")) << "the wallet after the abandoned round";
    // The round after it plays without the gem: nothing more is paid for it.
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(File("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 700 + earned);
    // The left round is booked as quit when it is left, while its gem is still the round's (the
    // pause screen takes the gem off after that).
    const std::string log = Log();
    const size_t quit = log.find("round booked: quit");
    ASSERT_NE(quit, std::string::npos) << log;
    EXPECT_NE(log.substr(quit, log.find('\n', quit) - quit).find(", with rare gem zuvevadod"), std::string::npos)
        << log.substr(quit, 400);
    std::ifstream out(File("out.txt"));
    const std::string output((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(output.find("unwired: FeatureServices::quitRound"), std::string::npos) << output;
}

// RESTART on the pause screen, for a player with the item box, leads into the next round's
// pre-game: the gem is offered again, from a wallet that paid the abandoned round's gem.
TEST_F(RareGemOfferFlowTest, RestartFromThePauseScreenWithTheItemBoxOffersTheGemAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("zuvevadod", 300, false);
    UnlockOffers();
    Run(IntoTheRound() +
        "frames 200\ntapuntil PauseMenu 590 120\n"     // the round's pause, once play is on
        "frames 10\ntap 150 595\n"                     // RESTART
        "wait GenericPopup\nframes 20\ntap 210 570\n"  // YES
        "wait HarvestView\nframes 20\ntexts " +
        File("offer2.txt") + "\n");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(File("offer2.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), "ZUVEVADOD") << "offered again";
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "700")) << "the wallet after the abandoned round";
}

// RESTART on the pause screen, for a player who has no item box yet, goes back to the main menu.
// Before the item box's tutorial no rare gem is offered (the rare gems' own tutorial has run),
// so the round was played without one and nothing was paid for it.
TEST_F(RareGemOfferFlowTest, RestartFromThePauseScreenBeforeTheItemBoxLeadsToTheMenu)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("zuvevadod", 300, false);
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"rgunlocked"});
    Run(TavoProgramTest::kClosePromotion +
        "idle\nframes 20\ntap 320 660\n"                         // Play
        "wait BoostLoadOutView\nframes 20\ntap 470 885\n"        // the loadout's Play
        "wait GameUI\nframes 200\ntapuntil PauseMenu 590 120\n"  // the round's pause, once play is on
        "frames 10\ntap 150 595\n"                               // RESTART
        "wait GenericPopup\nframes 20\ntexts " +
        File("confirm.txt") +
        "\ntap 210 570\n"  // YES
        "wait MainMenu\nframes 20\ntexts " +
        File("after.txt") + "\n");

    const TavoProgramTest::ScreenTexts confirm = TavoProgramTest::ReadScreenTexts(File("confirm.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(confirm, "Text_Notify_Header", "RESTART GAME?")) << "the confirmation";
    const TavoProgramTest::ScreenTexts after = TavoProgramTest::ReadScreenTexts(File("after.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(after, "Text_Play"), "PLAY") << "the main menu";
    EXPECT_TRUE(TavoProgramTest::ShowsText(after, "Text_Coin", "1,000")) << "no gem was paid for";
    EXPECT_EQ(TavoProgramTest::FileText(File("out.txt")).find("unwired: FeatureServices::quitRound"), std::string::npos);
}

// Voz'e Vor's round art is a resource group of its own: with its file among the resources the
// gem is offered; from a bundle that lacks the file, Play leads straight to the loadout.
TEST_F(RareGemOfferFlowTest, AGemWhoseArtGroupFileIsMissingIsNotOffered)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("vozevor", 500, false);
    UnlockOffers();
    const std::string play = "wait MainMenu\nidle\nframes 20\ntap 320 660\n";
    Run(TavoProgramTest::kClosePromotion + play + "wait HarvestView\nframes 20\ntexts " + File("offer.txt") + "\n");
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(File("offer.txt")), "Text_GemName"),
              "VOZ'E VOR");

    const fs::path shipped = fs::path(TavoProgramTest::kGameProgram).parent_path() / ".." / ".." / "resources" / "bundle";
    const fs::path bundle = mDir / "bundle";
    fs::copy(shipped, bundle, fs::copy_options::recursive);
    ASSERT_TRUE(fs::remove(bundle / "EXP_RAREGEM_VOZEVOR.rsg"));
    // The run ends only once the loadout is in front: no offer stood before it.
    Run(play + "wait BoostLoadOutView\nframes 20\n", "--bundle '" + bundle.string() + "'");
}

TEST_F(RareGemOfferFlowTest, TheOfferAppearsBeforeTheRoundAndTheAcceptedGemIsPaidAtItsStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    // The Zuvevadod alone, at 300 coins.
    OfferAlone("zuvevadod", 300, false);
    UnlockOffers();
    PlayWithTheOffer("", "--sound-log '" + File("sound.txt") + "'");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(File("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), "ZUVEVADOD");
    // The gem's own sounds: its appearance as the offer comes up, its harvest once it is taken.
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    const std::size_t appears = sounds.find("play_zuvevadod_appears\n");
    ASSERT_NE(appears, std::string::npos) << sounds.substr(0, 2000);
    EXPECT_NE(sounds.find("play_zuvevadod_harvest\n", appears), std::string::npos) << sounds.substr(0, 2000);
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "300")) << "the price";
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "1,000")) << "the wallet before";

    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(File("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 - 300 + earned);
}

// A group that waits two rounds between offers: each round played to its end counts once, so the
// first two rounds go straight to the loadout and the third Play brings the offer.
TEST_F(RareGemOfferFlowTest, EachRoundPlayedCountsOnceTowardsTheNextOffer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("zuvevadod", 300, false, 2);
    UnlockOffers();
    const std::string round = "wait BoostLoadOutView\nframes 20\ntap 470 885\n"       // no offer: the loadout's Play
                              "wait GameUI\nwait GameEnd\nframes 300\ntap 450 840\n"  // the results' home
                              "wait MainMenu\nidle\nframes 30\ntap 320 660\n";        // Play again
    Run(TavoProgramTest::kClosePromotion + "idle\nframes 20\ntap 320 660\n" + round + round +
        "wait HarvestView\nframes 20\ntexts " + File("offer.txt") + "\n");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(File("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), "ZUVEVADOD") << "offered after two rounds";
    const std::string log = Log();
    size_t booked = 0;
    for (size_t at = log.find("round booked: completed"); at != std::string::npos;
         at = log.find("round booked: completed", at + 1))
        ++booked;
    EXPECT_EQ(booked, 2u) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
}

}  // namespace

// The program's configured gem: its configuration and art groups are in the default resources, so
// the catalogue's configured gem is offered (under its configuration's title), its round plays
// from its configuration record, the gem character its configuration links is told of it, and
// its scratch-off prize pays into the round's coins.
TEST_F(RareGemOfferFlowTest, TheConfiguredGemIsOfferedFromItsRecordAndPlaysWithItsCharacter)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("duzoria", 350, true);
    // The player accepted the usage-sharing question in an earlier run: the round's reports go to
    // the metrics.
    UnlockOffers(TavoProgramTest::kUsageSharingAccepted);
    // Strokes across the board once it has settled (its 549-pixel square at 45, 215 in the
    // window), each cell to its right-hand neighbour: the swaps that match raise the score, which
    // fills the character's meter, drawn on the display.
    std::string strokes = "frames 300\nshot " + File("meter0.png") + "\n";
    for (int row = 0; row < 8; ++row) {
        strokes += TavoProgramTest::BoardRowStrokes(row, row, 8);
        strokes += "shot " + File("meter" + std::to_string(row + 1) + ".png") + "\n";
    }
    // After the round its show and the scratch-off prize: taps at the middle tile until the
    // results come pick it (and skip the show on the way).
    strokes += "tapuntil GameEnd 320 490\n";
    PlayWithTheOffer(strokes);

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(File("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), "DUZORIA");
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "350")) << "the price";
    const std::string log = Log();
    EXPECT_NE(log.find("configured rare gems ready: 1"), std::string::npos) << log;
    EXPECT_NE(log.find("configured rare gem duzoria plays, with its character character-duzoria"), std::string::npos)
        << log;
    // Its meter fills as the score grows by 100: the gem character acts while the clock runs;
    // no finisher is taken, and once the clock has run out it acts again.
    EXPECT_NE(log.find("gem character acts: character-duzoria (while the clock runs)"), std::string::npos) << log;
    EXPECT_NE(log.find("gem character acts: character-duzoria\n"), std::string::npos) << log;
    // The round start's rare-gem report reached the server's metrics, naming the gem.
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"RareDudu", "duzoria"});
    EXPECT_NE(metrics.find("RareDudu"), std::string::npos);
    EXPECT_NE(metrics.find("duzoria"), std::string::npos);

    // The character's meter over the board (its 160-pixel fill between x 250 and 410 at y 183 to
    // 195 of the window): empty before the first move, and filled further in a later picture.
    auto fill = [this](int shot) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(File("meter" + std::to_string(shot) + ".png"), picture)) return -1;
        int columns = 0;
        for (int x = 240; x < 420 && x < picture.width; ++x) {
            bool filled = false;
            for (int y = 175; y < 205 && y < picture.height; ++y)
                filled = filled || TavoProgramTest::NearColour(picture.At(x, y),
                                                               Tavo::DefaultAssets::kCharacterMeterFillColour & 0xFFFFFF, 16);
            columns += filled;
        }
        return columns;
    };
    const int before = fill(0);
    int most = 0;
    for (int shot = 1; shot <= 8; ++shot) most = std::max(most, fill(shot));
    ASSERT_GE(before, 0);
    EXPECT_LT(before, 20) << "the meter before the first move";
    EXPECT_GT(most, before + 60) << "the meter's fill after the moves: " << most << " columns";
    // The meter's icon, left of the fill (its 28-pixel square about x 221 to 249 and y 175 to 203),
    // shows the gem character's face, whose colour no other picture has: before the first move and
    // in the picture where the meter had filled most (once the character has acted the meter goes).
    int mostShot = 1;
    for (int shot = 1; shot <= 8; ++shot)
        if (fill(shot) == most)
            mostShot = shot;
    const auto face = [](uint32_t pixel) {
        return TavoProgramTest::NearColour(pixel, Tavo::DefaultAssets::kGemCharacterFaceColour, 16);
    };
    for (int shot = 0; shot <= 8; ++shot) {
        const std::string path = File("meter" + std::to_string(shot) + ".png");
        const int onIcon = TavoProgramTest::CountPixels(path, 205, 160, 265, 220, face);
        if (shot == 0 || shot == mostShot)
            EXPECT_GT(onIcon, 120) << "the character's face on the meter, shot " << shot;
        EXPECT_EQ(TavoProgramTest::CountPixels(path, 0, 0, 10000, 10000, face), onIcon)
            << "the face shows only on the meter's icon, shot " << shot;
    }

    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(File("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    // The prize paid at least the built-in table's smallest row (the catalogue gives no table).
    EXPECT_GE(earned, 1000);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 - 350 + earned);
}

// The configured gem's offer shows its animated picture: the animation file its configuration
// names by resource id, with the pictures the gem's name goes before, playing on the offer: the
// square behind the gem (a colour nothing else shipped has) shows, and the gem on it grows from
// one screenshot to the next, a few frames apart.
// The offer of a configured gem plays its animated picture over its god rays: the gem pulses on
// its square, the rays turn round them, the sparkles the picture's first frame starts fly out and
// the shine's sound it names is heard.
TEST_F(RareGemOfferFlowTest, TheConfiguredGemsOfferPlaysItsAnimatedPicture)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("duzoria", 350, true);
    UnlockOffers();
    std::string shots;
    for (int shot = 0; shot < 3; ++shot)
        shots += "frames 7\nshot " + File("offer" + std::to_string(shot) + ".png") + "\n";
    Run(TavoProgramTest::kClosePromotion +
            "idle\nframes 20\ntap 320 660\n"  // Play
            "wait HarvestView\nwaitlog the god rays turn behind the gem\nwaitlog the gem's animated picture "
            "plays\ntexts " +
            File("offer.txt") + "\nframes 20\n" + shots,
        "--sound-log '" + File("sound.txt") + "'");

    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(File("offer.txt")), "Text_GemName"), "DUZORIA");
    const std::string log = Log();
    EXPECT_NE(log.find("the gem's animated picture plays: RESFILE_VAM_CONTENT_DUZORIA_HARVEST_"), std::string::npos)
        << log;
    const std::string sounds = TavoProgramTest::FileText(mDir / "sound.txt");
    EXPECT_NE(sounds.find(Tavo::DefaultAssets::kHarvestShineSound), std::string::npos) << sounds.substr(0, 2000);
    std::ifstream outFile(File("out.txt"));
    const std::string out((std::istreambuf_iterator<char>(outFile)), {});
    for (const char* failure : {"could not be read", "not found", "is not available"})
        EXPECT_EQ(out.find(failure), std::string::npos)
            << out.substr(out.find(failure) - std::min<size_t>(out.find(failure), 200), 400);
    std::vector<TavoProgramTest::Screenshot> taken(3);
    for (int index = 0; index < 3; ++index)
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(File("offer" + std::to_string(index) + ".png"), taken[index]));
    // Where the square is drawn: the box of its colour's pixels in the first screenshot.
    const uint32_t square = Tavo::DefaultAssets::kRareGemOfferArtColour & 0xFFFFFF;
    int left = taken[0].width, top = taken[0].height, right = -1, bottom = -1;
    for (int y = 0; y < taken[0].height; ++y)
        for (int x = 0; x < taken[0].width; ++x)
            if (TavoProgramTest::NearColour(taken[0].At(x, y), square, 12)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GT(right - left, 60) << "the offer's square is drawn";
    ASSERT_GT(bottom - top, 60);
    const double middleX = (left + right) / 2.0, middleY = (top + bottom) / 2.0, side = right - left;
    const auto away = [&](int x, int y) { return std::hypot(x - middleX, y - middleY) / side; };
    const auto inSquare = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    int sparkles = 0;
    for (int index = 0; index < 3; ++index) {
        int art = 0, changed = 0, turned = 0;
        for (int y = 0; y < taken[index].height; ++y)
            for (int x = 0; x < taken[index].width; ++x) {
                const uint32_t pixel = taken[index].At(x, y);
                const double distance = away(x, y);
                if (inSquare(x, y)) {
                    art += TavoProgramTest::NearColour(pixel, square, 12);
                    if (index > 0)
                        changed += !TavoProgramTest::NearColour(pixel, taken[index - 1].At(x, y), 12);
                    continue;
                }
                // The rays reach well past the square; the sparkles fly out to a little past it.
                if (index > 0 && distance > 1.0 && distance < 1.6)
                    turned += !TavoProgramTest::NearColour(pixel, taken[index - 1].At(x, y), 12);
                // Above the gem (its name is below): near-white stars.
                if (distance < 1.0 && y < middleY && (pixel >> 16 & 0xFF) > 215 && (pixel >> 8 & 0xFF) > 215 &&
                    (pixel & 0xFF) > 190)
                    ++sparkles;
            }
        EXPECT_GT(art, 1000) << art << " pixels of the square in screenshot " << index;
        // The gem has grown or started small again between the two screenshots, and the rays have
        // turned.
        if (index > 0) {
            EXPECT_GT(changed, 100) << changed << " pixels of the gem changed from screenshot " << index - 1 << " to "
                                    << index;
            EXPECT_GT(turned, 200) << turned << " pixels of the rays changed from screenshot " << index - 1 << " to "
                                   << index;
        }
    }
    EXPECT_GT(sparkles, 5) << "the sparkles round the gem";
}

// The configured gem's scratch-off prize after its round, laid out by the prize's own scene: nine
// face-down tiles under the gem's title while the picker waits, which names itself in the crash
// report; a tap on a tile's lower edge, where only the scene's tile reaches, picks that tile;
// then every tile shows its front with its coins and shards written in white, and the picker's
// name leaves the crash report once the prize is over.
TEST_F(RareGemOfferFlowTest, TheScratchPrizeShowsTheTilesTitleAndAmountsOfItsScene)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    OfferAlone("duzoria", 350, true);
    UnlockOffers();
    namespace DA = Tavo::DefaultAssets;
    // The board's 549-pixel square stands at 45, 215 of the window; the middle tile of the bottom
    // row reaches down to 96 + 2 * 137 + 123 = 493 of it, below where a grid of three quarters of
    // the board would end (473).
    const int boardX = 45, boardY = 215;
    const int pickX = boardX + DA::kScratchTileX + DA::kScratchTileStep + DA::kScratchTileSize / 2;
    const int pickY = boardY + DA::kScratchTileY + 2 * DA::kScratchTileStep + DA::kScratchTileSize - 12;
    // The rain's coins move as they fall, so the look beside the board is taken over the rain's
    // whole fall, every fifth frame, not at one moment.
    constexpr int kRainShots = 20;
    std::string rainShots;
    for (int i = 0; i < kRainShots; ++i)
        rainShots += "frames 5\nshot " + File("rain" + std::to_string(i) + ".png") + "\n";
    PlayWithTheOffer("waitlog the scratch-off prize waits for the pick\nframes 5\nshot " + File("picker.png") +
                     "\ntap " + std::to_string(pickX) + " " + std::to_string(pickY) +
                     "\nwaitlog the scratch-off prize shows every tile\nframes 30\nshot " + File("shown.png") + "\n" +
                     rainShots);

    const auto tileCount = [&](const std::string& shot, int tile, const std::vector<uint32_t>& colours,
                               int tolerance = 16) {
        const int x = boardX + DA::kScratchTileX + (tile % 3) * DA::kScratchTileStep;
        const int y = boardY + DA::kScratchTileY + (tile / 3) * DA::kScratchTileStep;
        return TavoProgramTest::CountPixels(File(shot), x, y, x + DA::kScratchTileSize, y + DA::kScratchTileSize,
                                            [&](uint32_t pixel) {
                                                for (const uint32_t colour : colours)
                                                    if (TavoProgramTest::NearColour(pixel, colour, tolerance))
                                                        return true;
                                                return false;
                                            });
    };
    // While the picker waits: every tile shows its back, the title stands in the header, and no
    // tile reaches the band above the scene's first row.
    for (int tile = 0; tile < 9; ++tile)
        EXPECT_GT(tileCount("picker.png", tile, {DA::kPrizeBackColour}), 4000) << "tile " << tile + 1;
    const auto back = [](uint32_t pixel) { return TavoProgramTest::NearColour(pixel, DA::kPrizeBackColour, 16); };
    EXPECT_LT(TavoProgramTest::CountPixels(File("picker.png"), boardX + 70, boardY + 80, boardX + 480,
                                           boardY + DA::kScratchTileY - 2, back),
              20);
    const auto title = [](uint32_t pixel) { return TavoProgramTest::NearColour(pixel, DA::kPrizeTitleColour, 16); };
    EXPECT_GT(TavoProgramTest::CountPixels(File("picker.png"), boardX + DA::kScratchHeaderX,
                                           boardY + DA::kScratchHeaderY,
                                           boardX + DA::kScratchHeaderX + DA::kScratchHeaderWidth,
                                           boardY + DA::kScratchHeaderY + DA::kScratchHeaderHeight, title),
              1000);
    for (int tile = 0; tile < 9; ++tile)
        EXPECT_EQ(tileCount("picker.png", tile, {0xFFFFFF}, 40), 0) << "no amounts yet, tile " << tile + 1;

    // Once every tile shows: the picked one (the bottom row's middle) its chosen front (or the
    // jackpot's, when it holds the highest coins), the others theirs, each with its amounts.
    EXPECT_GT(tileCount("shown.png", 7, {DA::kPrizeFrontChosenColour, DA::kPrizeFrontJackpotColour}), 4000);
    for (int tile = 0; tile < 9; ++tile) {
        if (tile != 7)
            EXPECT_GT(tileCount("shown.png", tile, {DA::kPrizeFrontNormalColour, DA::kPrizeFrontJackpotColour}), 4000)
                << "tile " << tile + 1;
        EXPECT_GT(tileCount("shown.png", tile, {0xFFFFFF}, 40), 30) << "the amounts of tile " << tile + 1;
        // Each amount after its icon: the coin's and the shard's.
        EXPECT_GT(tileCount("shown.png", tile, {DA::kPrizeShardColour}), 60) << "the shard of tile " << tile + 1;
        EXPECT_EQ(tileCount("picker.png", tile, {DA::kPrizeShardColour}), 0) << "tile " << tile + 1;
    }

    // The coin rain after the pick covers the screen: its coins fall beside the board too.
    const auto besideBoard = [&](const std::string& shot) {
        const auto gold = [](uint32_t c) {
            return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) < 120;
        };
        return TavoProgramTest::CountPixels(File(shot), 0, boardY, boardX, boardY + 549, gold) +
               TavoProgramTest::CountPixels(File(shot), boardX + 549, boardY, 640, boardY + 549, gold);
    };
    EXPECT_EQ(besideBoard("picker.png"), 0);
    int rain = 0;
    for (int i = 0; i < kRainShots; ++i)
        rain += besideBoard("rain" + std::to_string(i) + ".png");
    EXPECT_GT(rain, 50) << "the coin rain stopped at the board's sides";

    // The crash report names the picker from its appearance to its end.
    const std::string log = Log();
    const size_t named = log.find("round popup for crash reports: 9Picker");
    const size_t waits = log.find("the scratch-off prize waits for the pick");
    const size_t shown = log.find("the scratch-off prize shows every tile");
    const size_t cleared = log.find("round popup for crash reports: none", shown == std::string::npos ? 0 : shown);
    ASSERT_NE(named, std::string::npos) << log;
    EXPECT_LT(named, waits);
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_NE(cleared, std::string::npos) << log;
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(File("results.txt"));
    EXPECT_GE(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency")), 1000);
}

TEST_F(RareGemOfferFlowTest, TheGemCharactersActPlaysTheSetItsSequenceNamesWhenItsContentHasIt)
{
    // The second set's action is the board frame's band.
    ActWithSequence("1", Tavo::DefaultAssets::kFinisherBoardFrameAnim);
}

TEST_F(RareGemOfferFlowTest, TheGemCharactersActPlaysTheFirstSetWhenItsContentLacksTheNamedOne)
{
    // The first set's content plays its preview's square.
    ActWithSequence("2", Tavo::DefaultAssets::kFinisherPreviewAnim);
}

// The gem character's act while the clock runs is drawn on the board: from the frame its start is
// logged, the character (the program's own orange figure, its head the character's picture) stands
// at its place in the board's top-left corner, where before the act only gems and tiles were.
TEST_F(RareGemOfferFlowTest, TheGemCharactersActDrawsTheCharacterOnTheBoardWhileTheClockRuns)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram));
    namespace art = Tavo::DefaultAssets;
    OfferAlone(art::kConfiguredRareGem, 350, true);
    UnlockOffers();
    // The round's first board (seed 5, with the gem): one swap in column 4, rows 1 and 2, lines up
    // three gems, whose points fill the character's meter.
    const std::string character = art::kConfiguredRareGemCharacter;
    std::string steps = "waitlog colours 3312315275664632712454332647462517167573742216225436461463137413\n"
                        "frames 10\nshot " +
                        File("before.png") +
                        "\ntap 354 318\ntap 354 386\n"
                        "waitlog gem character acts: " +
                        character + " (while the clock runs)\n";
    constexpr int kShots = 12;
    for (int shot = 0; shot < kShots; ++shot)
        steps += "shot " + File("act" + std::to_string(shot) + ".png") + "\n";
    steps += "tapuntil GameEnd 320 490\n";
    PlayWithTheOffer(steps);

    // The figure's body: 120 by 160 design pixels from (20, 60) of its place, scaled by 549 / 640,
    // on the board at (45, 215).
    const auto figure = [](const std::string& path) {
        return TavoProgramTest::CountPixels(path, 45 + 17, 215 + 51, 45 + 17 + 103, 215 + 51 + 137,
                                            [](uint32_t c) { return TavoProgramTest::NearColour(c, 0xE0662E, 12); });
    };
    EXPECT_LT(figure(File("before.png")), 3000) << "the figure before the act";
    int most = 0;
    for (int shot = 0; shot < kShots; ++shot)
        most = std::max(most, figure(File("act" + std::to_string(shot) + ".png")));
    EXPECT_GT(most, 103 * 137 * 3 / 4) << "the character on the board during its act";
}
