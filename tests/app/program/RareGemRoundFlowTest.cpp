// A round played with a rare gem the command line equips (--rare-gem), as the program plays it:
// under Xvfb against the local game server. The boxing kangaroo's gem opens the round with its
// intro: the kangaroo shows over the board in the default art's colour, and the recording sound
// driver hears the gem's own intro sound. At the round's end its show plays from its scene: the
// prestige belt with the burst behind it, then the tip, clipped, over a darker board. The Voz'e
// Vor's show at the round's end draws its bolts, then its portal's particles and its cat head;
// the Rodudez Iziru's horses gallop across the board; the Dazuzuz Azuri's mascot glows in, burns
// to ashes in its fire and rises again, all drawn from its scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/assets/RareGemArt.h"

namespace {

class RareGemRoundFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    RareGemRoundFlowTest() : ProgramFlowTest("raregemroundflow") {}

    // A round with that gem left alone runs out its minute; a scripted run counts in frames, so
    // the round's end comes at the same frame every run. Pictures a fifth of a second apart over
    // its end and the show, up to the results; "" or what failed.
    std::string PlayToTheEnd(const std::string& gem, int shots, int apart = 6)
    {
        std::string script = TavoProgramTest::kClosePromotion +
                             "idle\ntap 320 660\n"
                             "wait BoostLoadOutView\ntap 470 885\nwait GameUI\nframes 1700\n";
        for (int i = 0; i < shots; ++i)
            script += "frames " + std::to_string(apart) + "\nshot " + At("end" + std::to_string(i) + ".png") + "\n";
        return RunProgram(script + "wait GameEnd\n", "--rare-gem " + gem);
    }
    bool EndShot(int i, TavoProgramTest::Screenshot& picture) const
    {
        return TavoProgramTest::ReadScreenshot(At("end" + std::to_string(i) + ".png"), picture);
    }
};

TEST_F(RareGemRoundFlowTest, TheEquippedKangarooOpensTheRoundWithItsIntroArtAndSound)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // From the main menu, once its promotion is closed, into a round (Play, where a new player is
    // offered no rare gem, the loadout's Play), then a picture early in the intro; the program
    // ends with the script, a few seconds in.
    const std::string script = TavoProgramTest::kClosePromotion + "idle\ntap 320 660\n"
                               "wait BoostLoadOutView\ntap 470 885\n"
                               "wait GameUI\nframes 20\nshot " + At("intro.png") + "\nframes 30\n";
    ASSERT_EQ(RunProgram(script, "--rare-gem zirorOvor --sound-log '" + At("sound.txt") + "'"), "");

    // The kangaroo's picture over the board (which lies at (45, 215), 549 wide): some thousand
    // pixels of its colour, where the board alone has a few.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("intro.png"), picture));
    int kangaroo = 0;
    for (int y = 215; y < 215 + 549 && y < picture.height; ++y)
        for (int x = 45; x < 45 + 549 && x < picture.width; ++x)
            kangaroo += TavoProgramTest::NearColour(picture.At(x, y), Tavo::DefaultAssets::kZirorOvorKangarooColour, 16);
    EXPECT_GT(kangaroo, 400) << kangaroo << " pixels of the kangaroo's colour on the board";

    std::ifstream soundFile(At("sound.txt"));
    ASSERT_TRUE(soundFile.good()) << "the sound log is written at the program's end";
    std::vector<std::string> events;
    for (std::string event; std::getline(soundFile, event);)
        events.push_back(event);
    // Its intro sound, once: the gem's widget posts it as its intro starts, with the board.
    EXPECT_EQ(std::count(events.begin(), events.end(), "play_zirorovor_intro"), 1);
}

namespace {

// The board in the program's 640 x 960 window.
constexpr int kBoardX = 45, kBoardY = 215, kBoardSize = 549;

int CountInBoard(const TavoProgramTest::Screenshot& picture, int x0, int y0, int x1, int y1, uint32_t colour)
{
    int count = 0;
    for (int y = kBoardY + y0; y < kBoardY + y1 && y < picture.height; ++y)
        for (int x = kBoardX + x0; x < kBoardX + x1 && x < picture.width; ++x)
            count += TavoProgramTest::NearColour(picture.At(x, y), colour, 12);
    return count;
}

// The mean brightness of an area of the board, 0 to 255.
double Brightness(const TavoProgramTest::Screenshot& picture, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    int count = 0;
    for (int y = kBoardY + y0; y < kBoardY + y1; ++y)
        for (int x = kBoardX + x0; x < kBoardX + x1; ++x, ++count) {
            const uint32_t p = picture.At(x, y);
            sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
        }
    return count > 0 ? sum / count : 0;
}

}  // namespace

TEST_F(RareGemRoundFlowTest, TheKangaroosEndOfRoundShowIsDrawnFromItsScene)
{
    namespace Art = Tavo::DefaultAssets;
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 120;
    ASSERT_EQ(PlayToTheEnd("zirorOvor", kShots), "");

    // The belt (its colour) with the burst behind it (the burst's colour around it), and the tip
    // (its colour) each in some picture; the tip's lowest part, below its clip, in none.
    int beltShot = -1, tipShot = -1, tipBelowClip = 0;
    for (int i = 0; i < kShots; ++i) {
        TavoProgramTest::Screenshot picture;
        if (!EndShot(i, picture))
            continue;
        const int belt = CountInBoard(picture, Art::kZirorOvorBeltX, Art::kZirorOvorBeltY,
                                      Art::kZirorOvorBeltX + Art::kZirorOvorBeltWidth,
                                      Art::kZirorOvorBeltY + Art::kZirorOvorBeltHeight, Art::kZirorOvorBeltColour);
        const int burst = CountInBoard(picture, 0, Art::kZirorOvorBeltY - 100, kBoardSize,
                                       Art::kZirorOvorBeltY + Art::kZirorOvorBeltHeight + 100, Art::kZirorOvorBurstColour);
        const int tip = CountInBoard(picture, 0, Art::kZirorOvorTipY, kBoardSize, Art::kZirorOvorTipClipY,
                                     Art::kZirorOvorTipColour);
        tipBelowClip += CountInBoard(picture, 0, Art::kZirorOvorTipClipY + 2, kBoardSize, kBoardSize,
                                     Art::kZirorOvorTipColour);
        if (beltShot < 0 && belt > 5000 && burst > 2000)
            beltShot = i;
        if (tipShot < 0 && tip > 20000)
            tipShot = i;
    }
    ASSERT_GE(beltShot, 0) << "a picture of the belt with its burst";
    ASSERT_GT(tipShot, beltShot) << "a picture of the tip after the belt";
    EXPECT_EQ(tipBelowClip, 0) << "the tip is clipped at its scene's height";

    // While the tip shows, the overlay darkens the board to 192 of 255 where the belt's showed
    // 128: the board's top left corner, above the belt and away from the gem's flames drawn over
    // the overlay, is about half as bright.
    TavoProgramTest::Screenshot belt, tip;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("end" + std::to_string(beltShot + 4) + ".png"), belt));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("end" + std::to_string(tipShot + 4) + ".png"), tip));
    const double beltBand = Brightness(belt, 0, 0, Art::kZirorOvorBeltX + 60, Art::kZirorOvorBeltY - 10);
    const double tipBand = Brightness(tip, 0, 0, Art::kZirorOvorBeltX + 60, Art::kZirorOvorBeltY - 10);
    EXPECT_LT(tipBand, beltBand * 0.75) << tipBand << " against " << beltBand;
}

// The kangaroo's belt pays what the rare-gem catalogue's active group says a red gem is worth,
// and the round pays that group's shards: served with 7 coins a red gem and 3 shards (where the
// built-in level pays 100 and 1), the belt's award is 7 coins for each red gem the round
// destroyed, and the round's report to the server carries those coins and the 3 shards.
TEST_F(RareGemRoundFlowTest, TheKangaroosBeltPaysTheServedLevelsCoinsAndShards)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Json::Value config;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("config.json"), config));
    config["rare_gem_menu"][0]["ziror_ovor_config"]["levels"]["zirorOvor"]["coinsPerRedGem"] = 7;
    config["rare_gem_menu"][0]["ziror_ovor_config"]["levels"]["zirorOvor"]["fixedShardsValue"] = 3;
    std::filesystem::create_directories(mDir / "server" / "data");
    std::ofstream(mDir / "server" / "data" / "config.json") << TavoServer::WriteJson(config);
    // The first report that carries a round leaves a mark for the script to wait for.
    constexpr const char* kUserReport = "iosUniversal/updateUserV2.php";
    const TavoServer::RouteHandler report = mLocal.Server().GetRoute(kUserReport);
    ASSERT_TRUE(report);
    const std::string mark = At("reported.txt");
    mLocal.Server().AddRoute(kUserReport,
                             [report, mark](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
                                 TavoServer::ServerReply reply = report(request, server);
                                 Json::Value rounds;
                                 if (TavoServer::ParseJson(request.Param("GameSessionReports"), rounds) &&
                                     rounds.isArray() && !rounds.empty() && !std::filesystem::exists(mark)) {
                                     std::ofstream(mark + ".tmp") << TavoServer::WriteJson(rounds);
                                     std::filesystem::rename(mark + ".tmp", mark);
                                 }
                                 return reply;
                             });
    // The round's play report reaches the metrics (a player who shares usage): it leaves a mark too.
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kUsageSharingAccepted);
    constexpr const char* kBatch = "/metrics/batch";
    const TavoServer::RouteHandler batch = mLocal.Server().GetRoute(kBatch);
    ASSERT_TRUE(batch);
    const std::string played = At("played.txt");
    mLocal.Server().AddRoute(
        kBatch, [batch, played](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
            TavoServer::ServerReply reply = batch(request, server);
            if (request.body.find("\"GamePlay\"") != std::string::npos && !std::filesystem::exists(played)) {
                std::ofstream(played + ".tmp") << "1";
                std::filesystem::rename(played + ".tmp", played);
            }
            return reply;
        });
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion +
                             "idle\ntap 320 660\n"
                             "wait BoostLoadOutView\ntap 470 885\nwait GameUI\n"
                             "wait GameEnd\nwaitfile " +
                             mark + "\nwaitfile " + played + "\n",
                         "--seed 7 --rare-gem zirorOvor"),
              "");

    // The round's play report: the red gems the gem counted and the coins its belt paid for them.
    const std::vector<Json::Value> plays = TavoProgramTest::LoggedEntries(
        TavoProgramTest::FileText(mDir / "server" / "metrics.log"), "payloads",
        [](const Json::Value& payload) { return payload["MetricsType"].asString() == "GamePlay"; });
    ASSERT_EQ(plays.size(), 1u) << TavoProgramTest::FileText(mDir / "server" / "metrics.log").substr(0, 3000);
    const int64_t rubies = plays.front()["RareGemVar2"].asInt64();
    const int64_t coins = plays.front()["RareGemPayout"].asInt64();
    ASSERT_GT(rubies, 0) << "the kangaroo's punches and the round's matches destroy red gems";
    EXPECT_EQ(coins, 7 * rubies) << TavoServer::WriteJson(plays.front());

    Json::Value rounds;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(mark), rounds));
    ASSERT_EQ(rounds.size(), 1u) << TavoServer::WriteJson(rounds);
    const Json::Value& earned = rounds[0]["currenciesEarned"];
    EXPECT_EQ(earned["shards_collected"].asInt64(), 3) << TavoServer::WriteJson(rounds[0]);
    EXPECT_GE(earned["coins_collected"].asInt64(), coins) << TavoServer::WriteJson(rounds[0]);
    EXPECT_EQ(rounds[0]["rareGemUsed"].asString(), "zirorOvor") << TavoServer::WriteJson(rounds[0]);
}

// The Voz'e Vor's show at the round's end, drawn from its scene's pictures: the bolts from the
// board's edges first, then the cat head out of the portal, which stays while it fires its
// lasers and is gone when the show is over.
TEST_F(RareGemRoundFlowTest, TheVozeVorsBoltsAndHeadAreDrawnAtTheRoundsEnd)
{
    namespace Art = Tavo::DefaultAssets;
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 120;
    ASSERT_EQ(PlayToTheEnd("vozevor", kShots), "");

    int boltShot = -1, headShot = -1, headShots = 0, portalShot = -1;
    for (int i = 0; i < kShots; ++i) {
        TavoProgramTest::Screenshot picture;
        if (!EndShot(i, picture))
            continue;
        const int bolt = CountInBoard(picture, 0, 0, kBoardSize, kBoardSize, Art::kVozeVorBoltColour);
        const int head = CountInBoard(picture, 0, 0, kBoardSize, kBoardSize, Art::kVozeVorHeadColour);
        // The portal's particles round the board's centre.
        const int portal = CountInBoard(picture, kBoardSize / 4, kBoardSize / 4, kBoardSize * 3 / 4, kBoardSize * 3 / 4,
                                        Art::kVozeVorPortalColour);
        if (boltShot < 0 && bolt > 100)
            boltShot = i;
        if (portalShot < 0 && portal > 30)
            portalShot = i;
        if (head > 800) {
            ++headShots;
            if (headShot < 0)
                headShot = i;
        }
    }
    ASSERT_GE(boltShot, 0) << "a picture of the bolts";
    ASSERT_GT(headShot, boltShot) << "a picture of the head after the bolts";
    EXPECT_GT(portalShot, boltShot) << "a picture of the portal's particles after the bolts";
    // The head stays for the lasers and goes at the show's end.
    EXPECT_GE(headShots, 3);
    EXPECT_LT(headShots, kShots - headShot);
}

// The Rodudez Iziru's stampede at the round's end, drawn from its scene's horse cels: the horses
// cross the board's lowest rows from left to right.
TEST_F(RareGemRoundFlowTest, TheRodudezIzirusHorsesGallopAcrossTheBoardAtTheRoundsEnd)
{
    namespace Art = Tavo::DefaultAssets;
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 120;
    ASSERT_EQ(PlayToTheEnd("rodudezIziru", kShots), "");

    // Where the horses' colour stands in each picture: its pixels' mean x over the lowest three
    // rows, for the pictures that show a horse.
    std::vector<double> at;
    for (int i = 0; i < kShots; ++i) {
        TavoProgramTest::Screenshot picture;
        if (!EndShot(i, picture))
            continue;
        double sum = 0;
        int count = 0;
        for (int y = kBoardY + kBoardSize * 5 / 8; y < kBoardY + kBoardSize && y < picture.height; ++y)
            for (int x = kBoardX; x < kBoardX + kBoardSize && x < picture.width; ++x)
                if (TavoProgramTest::NearColour(picture.At(x, y), Art::kRodudezIziruHorseColour, 12)) {
                    sum += x;
                    ++count;
                }
        if (count > 150)
            at.push_back(sum / count);
    }
    ASSERT_GE(at.size(), 3u) << "pictures of the horses";
    EXPECT_GT(at.back(), at.front() + kBoardSize / 4) << "the horses run to the right";
}

// The Dazuzuz Azuri's bonus at the round's end, drawn from its scene "rg_phoenix": the burning
// mascot glows in where the scene places it, burns down in the fire of the scene's particle
// element while its ashes rise into place, and rises again as the scene's risen mascot.
TEST_F(RareGemRoundFlowTest, TheDazuzuzAzurisMascotBurnsToAshesAndRisesFromItsScene)
{
    namespace Art = Tavo::DefaultAssets;
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 120;
    ASSERT_EQ(PlayToTheEnd("dazuzuzAzuri", kShots, 12), "");

    // The mascot's place in the scene, and the band below it where its ashes lie.
    const int x0 = Art::kPhoenixMascotX, y0 = Art::kPhoenixMascotY, size = Art::kPhoenixMascotSize;
    int burning = -1, fire = -1, ashes = -1, risen = -1;
    for (int i = 0; i < kShots; ++i) {
        TavoProgramTest::Screenshot picture;
        if (!EndShot(i, picture))
            continue;
        if (burning < 0 && CountInBoard(picture, x0, y0, x0 + size, y0 + size, Art::kDazuzuzAzuriFireColour) > 800)
            burning = i;
        if (burning >= 0 && fire < 0 &&
            CountInBoard(picture, x0 - size, y0, x0 + 2 * size, y0 + 2 * size, Art::kPhoenixFireParticleColour) > 40)
            fire = i;
        if (fire >= 0 && ashes < 0 &&
            CountInBoard(picture, x0, y0 + size / 2, x0 + size, y0 + size, Art::kPhoenixAshColour) > 300)
            ashes = i;
        if (ashes >= 0 && risen < 0 &&
            CountInBoard(picture, x0, y0, x0 + size, y0 + size, Art::kPhoenixRisenColour) > 800)
            risen = i;
    }
    // Its scene's pictures are its own group's, which the widget waited for as the round started
    // (this round plays its gem from the command line, asked for by nothing before).
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("group EXP_RAREGEM_PHOENIX loaded"), std::string::npos);
    EXPECT_EQ(log.find("loading error"), std::string::npos) << log.substr(log.find("loading error"), 300);
    ASSERT_GE(burning, 0) << "a picture of the burning mascot at its scene's place";
    ASSERT_GT(fire, burning) << "a picture of its fire's particles after it";
    ASSERT_GE(ashes, fire) << "a picture of its ashes in place";
    ASSERT_GT(risen, ashes) << "a picture of the risen mascot after its ashes";
}

}  // namespace

namespace {

// The Dazuzuz Azuri's beams, as the last hurrah's blast sends them from the board's centre out
// along its diagonals: on a 640-wide screen, bands 45 long from one rainbow colour to the next.
// Against a picture taken as they set out (the board stands still under the time-up banner),
// the later picture is tinted towards the colour the band shows at each distance: where a band
// is near pure red, green or blue, that channel gains against the other two.
TEST_F(RareGemRoundFlowTest, TheDazuzuzAzurisBeamsShowAsRainbowBands)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion +
                               "idle\ntap 320 660\nwait BoostLoadOutView\ntap 470 885\nwait GameUI\n"
                               "waitlog the phoenix's fireballs fly in for the hurrah\nshot " +
                               At("before.png") + "\nwaitlog the phoenix's beams fly out\nframes 20\nshot " +
                               At("beams.png") + "\nwait GameEnd\n";
    ASSERT_EQ(RunProgram(script, "--rare-gem dazuzuzAzuri"), "");
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    ASSERT_NE(log.find("the phoenix's beams fly out from 274,274"), std::string::npos);
    TavoProgramTest::Screenshot before, beams;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("beams.png"), beams));

    const float band = 640.0f / 14.0f;
    const int rainbow[7][3] = {{255, 0, 0}, {255, 127, 39}, {255, 255, 0}, {0, 255, 0},
                               {0, 0, 255}, {0, 0, 128},    {128, 0, 255}};
    const float cell = static_cast<float>(kBoardSize) / 8.0f;
    int sampled = 0, agreed = 0;
    for (const auto& [dx, dy] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
        for (float along = 3.0f * band; along < 8.0f * band; along += 2.0f) {
            const float f = along / band - std::floor(along / band);
            const int k = static_cast<int>(along / band);
            const float diagonal = along / std::sqrt(2.0f);
            // The blast's coronas sit a diagonal cell apart along the beams: kept clear of.
            const float ring = cell * std::sqrt(2.0f);
            if (std::fabs(along - ring * std::round(along / ring)) < 22.0f)
                continue;
            int colour[3];
            for (int c = 0; c < 3; ++c)
                colour[c] = static_cast<int>(rainbow[k % 7][c] + (rainbow[(k + 1) % 7][c] - rainbow[k % 7][c]) * f);
            const int strongest = static_cast<int>(std::max_element(colour, colour + 3) - colour);
            bool pure = true;
            for (int c = 0; c < 3; ++c)
                pure = pure && (c == strongest || colour[strongest] - colour[c] > 180);
            if (!pure)
                continue;
            const int x = kBoardX + 274 + static_cast<int>(std::lround(dx * diagonal));
            const int y = kBoardY + 274 + static_cast<int>(std::lround(dy * diagonal));
            const uint32_t was = before.At(x, y), now = beams.At(x, y);
            int gain[3];
            for (int c = 0; c < 3; ++c)
                gain[c] = static_cast<int>(now >> (16 - 8 * c) & 0xFF) - static_cast<int>(was >> (16 - 8 * c) & 0xFF);
            ++sampled;
            // The band's colour pulls its strongest channel up against the others (a channel
            // already full stays so).
            int others = INT_MIN;
            for (int c = 0; c < 3; ++c)
                others = c == strongest ? others : std::max(others, gain[c]);
            agreed += gain[strongest] - others > 8;
        }
    }
    ASSERT_GT(sampled, 40);
    EXPECT_GT(agreed, sampled * 3 / 4) << agreed << " of " << sampled;
}

// The Dazuzuz Azuri's prize feathers rise out of the board, past its top, and drift down, each
// with its coins written under it after the shower's picture of its scene: pictures of the fan
// show the showers (a colour nothing else on the board has), above the board too, and, in the rows
// they stand in, the amounts' white text where the picture before the fan had no white.
TEST_F(RareGemRoundFlowTest, TheDazuzuzAzurisPrizeFeathersShowTheirAmounts)
{
    namespace Art = Tavo::DefaultAssets;
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr int kShots = 40;
    std::string script = TavoProgramTest::kClosePromotion +
                         "idle\ntap 320 660\nwait BoostLoadOutView\ntap 470 885\nwait GameUI\n"
                         "waitlog the prize feathers rise\nshot " +
                         At("before.png") + "\n";
    for (int i = 0; i < kShots; ++i)
        script += "frames 15\nshot " + At("fan" + std::to_string(i) + ".png") + "\n";
    ASSERT_EQ(RunProgram(script + "wait GameEnd\n", "--rare-gem dazuzuzAzuri"), "");

    TavoProgramTest::Screenshot before;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("before.png"), before));
    EXPECT_EQ(CountInBoard(before, 0, 0, kBoardSize, kBoardSize, Art::kFeatherShowerColour), 0);
    // Pixels white in a picture of the fan, in the rows its showers stand in, where the picture
    // before the fan had none.
    const auto newWhite = [&before](const TavoProgramTest::Screenshot& picture, int y0, int y1) {
        int count = 0;
        for (int y = std::max(y0, 0); y < y1 && y < picture.height && y < before.height; ++y)
            for (int x = kBoardX; x < kBoardX + kBoardSize && x < picture.width && x < before.width; ++x)
                count += TavoProgramTest::NearColour(picture.At(x, y), 0xFFFFFF, 40) &&
                         !TavoProgramTest::NearColour(before.At(x, y), 0xFFFFFF, 40);
        return count;
    };
    int best = 0;
    int textGain = 0;
    int aboveBoard = 0;
    for (int i = 0; i < kShots; ++i) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(At("fan" + std::to_string(i) + ".png"), picture))
            continue;
        // The fan rises above the board's top before it drifts down.
        int above = 0;
        for (int y = 0; y < kBoardY && y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                above += TavoProgramTest::NearColour(picture.At(x, y), Art::kFeatherShowerColour, 12) ? 1 : 0;
        aboveBoard = std::max(aboveBoard, above);
        int top = picture.height, bottom = -1, showers = 0;
        for (int y = kBoardY; y < kBoardY + kBoardSize && y < picture.height; ++y)
            for (int x = kBoardX; x < kBoardX + kBoardSize && x < picture.width; ++x)
                if (TavoProgramTest::NearColour(picture.At(x, y), Art::kFeatherShowerColour, 12)) {
                    ++showers;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        best = std::max(best, showers);
        if (showers > 0)
            textGain = std::max(textGain, newWhite(picture, top - 4, bottom + 4));
    }
    EXPECT_GT(best, 150) << "the showers of the fan's feathers";
    EXPECT_GT(textGain, 150) << "the amounts' text beside the showers";
    EXPECT_GT(aboveBoard, 100) << "the fan never showed above the board";
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    EXPECT_NE(log.find("the prize feathers rise: 6 feathers"), std::string::npos);
}

}  // namespace
