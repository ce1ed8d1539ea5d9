// A round that earns a finisher, as the program plays it: under Xvfb against the local game
// server, whose default finisher is free and offered with 3 s left. The offer popup shows over the
// board, the player taps Use, and at the round's end the character (the program's own orange
// figure, at the board's top-left corner) throws its props while the gems they reach explode.
// A finisher with a coin price is paid from the wallet when Use is tapped. A finisher whose
// content only the server has is offered once it is downloaded, and its character wears the
// downloaded picture, also after a restart that downloads nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultRareGemContent.h"

namespace {

namespace fs = std::filesystem;

class FinisherRoundTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FinisherRoundTest() : ProgramFlowTest("finisherround") {}
    // The local server's finisher costs this many coins.
    void SetFinisherCoinPrice(int price)
    {
        EditFinishers([price](Json::Value& value) { value["configs"][0]["cost"]["value"] = price; });
    }
    // The local server's finishers document, changed by `edit`.
    void EditFinishers(const std::function<void(Json::Value&)>& edit)
    {
        const fs::path finishers = mDir / "server" / "data" / "finishers.json";
        std::ifstream in(finishers);
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(std::string((std::istreambuf_iterator<char>(in)), {}), value));
        edit(value);
        std::ofstream(finishers) << TavoServer::WriteJson(value);
    }
    // A second finisher beside the default one, which its decision never lets the round offer: it
    // asks for a score threshold no round reaches.
    void AddUnofferedFinisher()
    {
        EditFinishers([](Json::Value& value) {
            Json::Value second = value["configs"][0];
            second["id"] = "finisher-second";
            second["assetId"] = "finisher_second";
            second["label"] = "Second Finisher";
            ASSERT_EQ(second["decision"]["value"][1]["key"].asString(), "thresholdScore");
            second["decision"]["value"][1]["operation"] = ">";
            second["decision"]["value"][1]["value"] = 1000000000;
            value["configs"].append(second);
        });
    }
    std::vector<std::string> SoundLog() const
    {
        std::vector<std::string> lines;
        std::istringstream text(TavoProgramTest::FileText(mDir / "sound.txt"));
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    std::string SoundArguments() const { return "--sound-log '" + (mDir / "sound.txt").string() + "'"; }
    std::string Log() const
    {
        std::ifstream logFile(mDir / "data/Caches/L1_VexLog.txt");
        return std::string((std::istreambuf_iterator<char>(logFile)), {});
    }
};

// From the main menu into a round: Play (a new player is offered no rare gem), the loadout's Play.
constexpr const char* kToRound = "wait MainMenu\nidle\ntap 320 660\n"
                                 "wait BoostLoadOutView\ntap 470 885\n"
                                 "wait GameUI\n";
// The offer panel's Use button, in the middle of the window.
constexpr const char* kUse = "tap 220 640\n";
// Its No thanks, and the + beside a coin price.
constexpr const char* kNoThanks = "tap 460 640\n";
constexpr const char* kAddCoins = "tap 440 520\n";


TEST_F(FinisherRoundTest, ARoundEndsWithTheOfferedFinisherDrawnOverTheBoard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A scripted run keeps its own clock (1/30 s a frame): the act plays some 10 to 13 s of game
    // time after Use (the extra time, then the character's entry). Three pictures in that span.
    // Pictures of the first seconds after Use show the extra time's announcement come and go.
    constexpr int kExtraShots = 8;
    std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\n" + kUse;
    for (int i = 0; i < kExtraShots; ++i) script += "frames 15\nshot " + At("extra" + std::to_string(i) + ".png") + "\n";
    script += "frames 180\n";
    for (int i = 0; i < 3; ++i) script += "shot " + At("act" + std::to_string(i) + ".png") + "\nframes 40\n";
    script += "wait GameEnd\nframes 300\nshot " + At("results.png") + "\n";
    const std::string failure = RunProgram(script, SoundArguments());

    ASSERT_EQ(failure, "");

    const std::string log = Log();
    EXPECT_NE(log.find("finisher configuration 0: 1 finishers"), std::string::npos) << "fetched from the server";
    // The served decision names the round's score by its threshold name: the offer shows that the
    // targeting language read it as the current score.
    EXPECT_NE(TavoProgramTest::FileText(mDir / "server" / "data" / "finishers.json").find("\"thresholdScore\""),
              std::string::npos);
    EXPECT_NE(log.find("finisher offered: finisher-default, taken"), std::string::npos);
    // The round's end lets go of the finisher's art groups its show loaded.
    const size_t unloaded = log.find("finisher art unloaded: ", log.find("finisher offered: finisher-default, taken"));
    ASSERT_NE(unloaded, std::string::npos) << log;
    EXPECT_GE(std::stoi(log.substr(unloaded + 23)), 1) << log.substr(unloaded, 40);
    // The panel's layout is built by its own reader, not as a plain layout.
    EXPECT_EQ(log.find("no reader registered for custom class 'FinisherPopupWidget'"), std::string::npos);

    // The finisher's widgets play its content's events in the order they show: the preview while
    // the clock runs out, the start notice, the character's entry, then a throw per prop.
    const std::vector<std::string> sounds = SoundLog();
    auto next = sounds.begin();
    for (const char* base : {"Play_Rozazi_appear", "Play_Rozazi_show", "Play_Rozazi_enter", "Play_Rozazi_throw"}) {
        next = std::find(next, sounds.end(), std::string(base) + "_finisher_default");
        ASSERT_NE(next, sounds.end()) << base << " after the ones before it";
    }
    // The offer panel plays its content's sounds as its opening reaches their frames.
    const auto open = std::find(sounds.begin(), sounds.end(), "Play_Rozazi_Popup_Sound_open");
    ASSERT_NE(open, sounds.end());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Play_Rozazi_Popup_Sound_open"), 1) << "once per showing";
    EXPECT_NE(std::find(open, sounds.end(), "Play_Rozazi_Popup_Sound_settle"), sounds.end());

    // The extra time is announced in text over the board's centre ("EXTRA TIME" in yellow over
    // "00:05"): yellow on the band above the centre (y 380 to 470) while it shows, against the
    // board's own yellow gems once it has gone (the board holds still until the finisher acts).
    auto yellow = [this](int shot) {
        return TavoProgramTest::CountPixels(At("extra" + std::to_string(shot) + ".png"), 45, 380, 45 + 549, 470,
                                            [](uint32_t c) {
                                                return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 170 && (c & 0xFF) < 120;
                                            });
    };
    int announced = 0;
    for (int i = 0; i < 4; ++i) announced = std::max(announced, yellow(i));
    const int gone = yellow(kExtraShots - 1);
    ASSERT_GE(gone, 0);
    EXPECT_GT(announced - gone, 500) << "the caption's yellow: " << announced << " pixels, the board alone " << gone;

    // The board lies at (45, 215), 549 wide: the figure's body at the scale 549 / 640.
    int withCharacter = 0;
    for (int i = 0; i < 3; ++i) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("act" + std::to_string(i) + ".png"), picture));
        const uint32_t body = picture.At(102, 330);
        if (TavoProgramTest::NearColour(body, 0xE0662E, 12) || TavoProgramTest::NearColour(body, 0xC8402E, 12))
            ++withCharacter;
    }
    EXPECT_GE(withCharacter, 1) << "the character shows in one of the pictures";

    // While the taken finisher's indicator is on, the frame its content names runs along the
    // board's top edge and, one board height lower, its bottom edge: the band scaled to the
    // board's width, and its glint further along from one picture to the next.
    namespace art = Tavo::DefaultAssets;
    const auto band = [](uint32_t c) {
        return TavoProgramTest::NearColour(c, art::kFinisherBoardFrameColour & 0xFFFFFF, 12);
    };
    const auto glint = [](uint32_t c) {
        return TavoProgramTest::NearColour(c, art::kFinisherBoardFrameGlintColour & 0xFFFFFF, 12);
    };
    std::vector<int> glintAt;
    for (int i = 0; i < 2; ++i) {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("act" + std::to_string(i) + ".png"), picture));
        for (const int edge : {215, 215 + 549}) {
            const int framed = TavoProgramTest::CountPixels(picture, 45, edge - 6, 45 + 549, edge + 6, band) +
                               TavoProgramTest::CountPixels(picture, 45, edge - 6, 45 + 549, edge + 6, glint);
            EXPECT_GT(framed, 549 * 3) << "picture " << i << ", the edge at y " << edge;
            EXPECT_LT(TavoProgramTest::CountPixels(picture, 45, edge + 20, 45 + 549, edge + 32, band), 20)
                << "picture " << i << ": a band along the edge, not a fill";
        }
        // Where the glint stands along the top edge: the middle of its pixels.
        long sum = 0;
        int count = 0;
        for (int y = 215 - 6; y < 215 + 6; ++y)
            for (int x = 45; x < 45 + 549; ++x)
                if (glint(picture.At(x, y)))
                    sum += x, ++count;
        glintAt.push_back(count > 0 ? static_cast<int>(sum / count) : -1);
    }
    EXPECT_TRUE(glintAt[0] >= 0 || glintAt[1] >= 0) << "the glint shows";
    EXPECT_NE(glintAt[0], glintAt[1]) << "the frame animation plays on between the pictures";

    // The results card draws the finisher the round played in its own picture (80 pixels square,
    // centred at (80, 160) of the window): the character's orange figure.
    TavoProgramTest::Screenshot results;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("results.png"), results));
    const int figure = TavoProgramTest::CountPixels(results, 42, 122, 118, 198, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, 0xE0662E, 12);
    });
    EXPECT_GT(figure, 1000) << "the finisher's picture on the results card";
}

// The finisher's downloaded content names the animation its preview plays while the clock runs
// out: the program plays that animation (a square of its own colour, at the preview's place four
// cells into the board), not its own shape.
TEST_F(FinisherRoundTest, TheFinishersPreviewPlaysTheAnimationItsContentNames)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    namespace art = Tavo::DefaultAssets;
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "waitlog finisher " +
                               art::kDefaultFinisherId + " plays\nframes 20\nshot " + At("preview.png") +
                               "\nwait FinisherPopup\nframes 30\n" + kNoThanks + "wait GameEnd\n";
    ASSERT_EQ(RunProgram(script), "");

    EXPECT_NE(Log().find(std::string("finisher ") + art::kDefaultFinisherId + " plays " + art::kFinisherPreviewAnim),
              std::string::npos);
    // The board lies at (45, 215), 549 wide: the square, scaled by 549 / 640, centred on (319, 489).
    const int side = art::kFinisherPreviewSize * 549 / 640;
    const int square =
        TavoProgramTest::CountPixels(At("preview.png"), 319 - side, 489 - side, 319 + side, 489 + side, [](uint32_t c) {
            return TavoProgramTest::NearColour(c, art::kFinisherPreviewColour & 0xFFFFFF, 12);
        });
    EXPECT_GT(square, side * side * 3 / 4) << "the content's preview over the board";
}

// The server's client configuration switches the finishers off ("finisher" among its switches):
// the program fetches no finisher or gem-character configuration, and the round runs to its
// results without an offer.
TEST_F(FinisherRoundTest, WithTheServersFinisherSwitchOffNoFinisherIsFetchedOrOffered)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path config = mDir / "server" / "data" / "config.json";
    Json::Value value;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(config), value));
    ASSERT_TRUE(value["throttles"]["finisher"].asBool()) << "the default data switches the finishers on";
    value["throttles"]["finisher"] = false;
    std::ofstream(config) << TavoServer::WriteJson(value);

    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kToRound + "wait GameEnd\nframes 60\n"), "");

    for (const char* path : {"getFinishers.php", "getGemCharacters.php"})
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            EXPECT_EQ(request.path.find(path), std::string::npos) << request.path;
    const std::string log = Log();
    EXPECT_EQ(log.find("finisher configuration 0:"), std::string::npos);
    EXPECT_EQ(log.find("finisher offered:"), std::string::npos);
    EXPECT_NE(log.find("round boosts: "), std::string::npos) << "the round was played";
}

TEST_F(FinisherRoundTest, APricedFinisherIsOfferedAndBoughtWithCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server's finisher costs 200 coins.
    SetFinisherCoinPrice(200);

    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\ntexts " + At("offer.txt") +
                               "\nshot " + At("offer.png") + "\n" + kUse + "wait GameEnd\nframes 200\ntexts " +
                               At("results.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Coin_Price"), "200");
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_Time"), "+5");
    // The panel is drawn over the dimmed board: its green Use button where the script taps it.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("offer.png"), picture));
    EXPECT_TRUE(TavoProgramTest::NearColour(picture.At(160, 640), 0x468C46, 16)) << std::hex << picture.At(160, 640);
    const std::string log = Log();
    EXPECT_NE(log.find("finisher offer shown: finisher-default for 200"), std::string::npos);
    EXPECT_NE(log.find("finisher offered: finisher-default, taken"), std::string::npos);

    // The wallet after the round: the start less the price plus the round's earnings.
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 - 200 + earned);
}

// A finisher priced as a store product: the server sells product 101 as a finisher, the popup
// shows its price, Use buys it through the stand-in store, the server validates the receipt, and
// the finisher is taken; no coin is spent.
TEST_F(FinisherRoundTest, AStorePricedFinisherIsBoughtThroughTheStore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path data = mDir / "server" / "data";
    Json::Value finishers, products;
    {
        std::ifstream in(data / "finishers.json");
        ASSERT_TRUE(TavoServer::ParseJson(std::string((std::istreambuf_iterator<char>(in)), {}), finishers));
        std::ifstream in2(data / "products.json");
        ASSERT_TRUE(TavoServer::ParseJson(std::string((std::istreambuf_iterator<char>(in2)), {}), products));
    }
    finishers["configs"][0]["cost"]["type"] = "iap";
    finishers["configs"][0]["cost"]["value"] = 101;
    std::ofstream(data / "finishers.json") << TavoServer::WriteJson(finishers);
    Json::Value sku;
    sku["sku"] = "101";
    sku["type"] = "finisher";
    sku["price_usd"] = "0.99";
    sku["amount"] = 1;
    sku["title"] = "Gem Blaster";
    sku["description"] = "A finisher for this round";
    Json::Value product;
    product["sku"] = "finishers.gem";
    product["price"] = "0.99";
    product["type"] = "finisher";
    product["groups"][0]["name"] = "REGULAR";
    product["groups"][0]["skus"].append(sku);
    products["products"].append(product);
    std::ofstream(data / "products.json") << TavoServer::WriteJson(products);

    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\ntexts " + At("offer.txt") +
                               "\n" + kUse + "frames 60\nshot " + At("bought.png") + "\nwait GameEnd\nframes 200\ntexts " +
                               At("results.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Dollar_Price"), "$0.99");
    const std::string log = Log();
    EXPECT_NE(log.find("finisher offer shown: finisher-default for $0.99"), std::string::npos) << log;
    EXPECT_NE(log.find("finisher offered: finisher-default, taken"), std::string::npos) << log;
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 + earned)
        << "no coin is spent";
}

// A finisher priced above the wallet: Use opens the out-of-currency popup over the offer, the
// offer waits for the player past its own lifetime, the player closes the popup and passes on the
// offer, and only then does the round end on the results screen (where the client configuration,
// the finishers with it, is read again). The sanitizer build stops the program at any use of a
// finisher's record after it was read again.
TEST_F(FinisherRoundTest, ATooDearFinisherAsksForCoinsAndTheRoundEndsOnlyAfterTheAnswer)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    SetFinisherCoinPrice(5000);

    // Twenty seconds in the out-of-currency popup, well past the offer's own lifetime; then its X,
    // and the offer's No thanks.
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\n" + kUse +
                               "wait OutofCurrency\nframes 600\ntexts " + At("ooc.txt") +
                               "\ntap 545 355\nwait FinisherPopup\nframes 10\ntexts " + At("offer.txt") +
                               "\ntap 460 640\nwait GameEnd\nframes 200\ntexts " + At("results.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const TavoProgramTest::ScreenTexts ooc = TavoProgramTest::ReadScreenTexts(At("ooc.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(ooc, "Text_Title"), "NOT ENOUGH coins!");
    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Coin_Price"), "5,000") << "the offer waited for its answer";
    const std::string log = Log();
    EXPECT_NE(log.find("finisher offer: not enough coins"), std::string::npos);
    EXPECT_NE(log.find("finisher offered: finisher-default, passed on"), std::string::npos);
    EXPECT_EQ(log.find("finisher-second"), std::string::npos) << "its score threshold is out of reach";
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 + earned)
        << "no coin is spent";
}

// The offer's panel and the out-of-currency popup over it are opaque: the round's quads and the
// offer's dimming that they paint over are left out of the frame (nothing of the round was left
// out before), while every pixel shows as it did: the panels' own colours, and just past their
// edges the round dimmed under them.
TEST_F(FinisherRoundTest, UnderTheOffersPanelAndThePopupOverItTheRoundIsLeftOutWhereTheyHideIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    SetFinisherCoinPrice(5000);
    // Its first frame drawn alone: the dimmed round was kept in a picture by a frame left out
    // before it (its pictures made as the round began, that frame was asked to be a warm pass).
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\n" +
                               "measure 1 offerfirst\nmeasure 10 offer\nshot " + At("offer.png") + "\n" + kUse +
                               "wait OutofCurrency\nframes 30\nmeasure 10 ooc\nshot " + At("ooc.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    const std::string output = Output();
    for (const char* label : {"offer", "ooc"})
        EXPECT_GE(TavoProgramTest::ReadDrawing(output, label).leftOut, 10.0) << label << "\n" << output.substr(0, 4000);
    const TavoProgramTest::Drawing first = TavoProgramTest::ReadDrawing(output, "offerfirst");
    const TavoProgramTest::Drawing later = TavoProgramTest::ReadDrawing(output, "offer");
    // Drawn whole, the round would add its own draws to the offer's.
    ASSERT_GT(later.draws, 0.0) << output.substr(0, 4000);
    EXPECT_LE(first.draws, later.draws + 2.0) << "the offer's first drawn frame drew the round whole";

    struct Pixel {
        const char* picture;
        int x, y;
        uint32_t own;
        int backdrop;
    };
    // The offer's panel spans (20, 240) to (620, 720); the popup's (70, 330) to (570, 630). Left
    // and right of the panel lies the screen beside the board's checks (x 45 to 594), dimmed;
    // below it a see-through check over the screen's background, dimmed. Each pixel is its own
    // colour plus the share (out of 255) of the round's backdrop that the scrims let through, at a
    // new player's brightness.
    const Pixel pixels[] = {
        {"offer.png", 320, 400, 0x1C2246, 0},  {"offer.png", 320, 244, 0x1C2246, 0},
        {"offer.png", 320, 725, 0x010203, 22}, {"offer.png", 15, 400, 0x000000, 34},
        {"offer.png", 625, 400, 0x000000, 34}, {"offer.png", 320, 850, 0x070508, 0},
        {"ooc.png", 100, 600, 0x32468C, 0},    {"ooc.png", 65, 480, 0x090202, 0},
        {"ooc.png", 575, 480, 0x010102, 4},    {"ooc.png", 320, 635, 0x010101, 9},
        {"ooc.png", 320, 700, 0x000101, 8},    {"ooc.png", 320, 800, 0x020101, 7},
    };
    for (const Pixel& pixel : pixels) {
        TavoProgramTest::Screenshot shot;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At(pixel.picture), shot));
        const uint32_t colour =
            TavoProgramTest::RoundBackdrop(TavoProgramTest::kNewPlayerBrightness, pixel.backdrop, pixel.own);
        EXPECT_TRUE(TavoProgramTest::NearColour(shot.At(pixel.x, pixel.y), colour, 1))
            << pixel.picture << " (" << pixel.x << ", " << pixel.y << "): " << std::hex << shot.At(pixel.x, pixel.y)
            << " for " << colour;
    }
}

// With two finishers configured and one of them offered, the offer is the shared panel (a
// finisher's own panel is for a round that offers several); it opens as a popup the application
// counts (its open sound after the round's start, its close sound after No thanks).
TEST_F(FinisherRoundTest, WithTwoFinishersConfiguredAndOneOfferedTheOfferIsTheSharedPanelOpenedAndClosedAsAPopup)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    SetFinisherCoinPrice(200);
    AddUnofferedFinisher();
    // The player accepted the usage-sharing question in an earlier run: the main menu asks the
    // in-house ads for its placement with the player's targeting.
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kUsageSharingAccepted);

    // After the round, back at the main menu (from the results card's button), which asks the
    // in-house ads for its placement again.
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\ntexts " +
                               At("offer.txt") + "\n" + kNoThanks +
                               "wait GameEnd\nframes 30\nidle\ntap 450 840\nwait MainMenu\nidle\nframes 60\n";
    ASSERT_EQ(RunProgram(script, SoundArguments()), "");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_FinisherName"), "<none>") << "the shared panel has no name";
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Coin_Price"), "200");
    const std::string log = Log();
    EXPECT_NE(log.find("finisher offer shown: finisher-default for 200 in .finisher.Owl_Popup"), std::string::npos)
        << log;
    EXPECT_NE(log.find("finisher offered: finisher-default, passed on"), std::string::npos);
    EXPECT_EQ(log.find("finisher-second"), std::string::npos) << "its score threshold is out of reach";

    // The round's go, the offer's open sound, the tap of No thanks, the offer's close sound.
    const std::vector<std::string> sounds = SoundLog();
    const auto go = std::find(sounds.begin(), sounds.end(), "play_go");
    ASSERT_NE(go, sounds.end());
    const auto tap = std::find(go, sounds.end(), "Play_generic_tap");
    ASSERT_NE(tap, sounds.end());
    EXPECT_NE(std::find(go, tap, "Play_generic_open"), tap) << "the offer opened as a popup";
    EXPECT_NE(std::find(tap, sounds.end(), "Play_generic_close"), sounds.end()) << "the offer closed as a popup";

    // The ads asked for after the round know of it: its record names the finisher offered
    // ("finisherPurchased"), which the player did not take ("finisherSurfaced"); before it, neither.
    const std::string placement = "/ads/3/vtrkrusp/ios/en/MainMenu";
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), placement, 2));
    const auto adRequests = mLocal.Server().GetRequests(placement);
    const auto variables = [](const std::string& request) {
        Json::Value body;
        std::istringstream(request) >> body;
        return body["game_variables"];
    };
    const Json::Value first = variables(adRequests.front().body);
    const Json::Value last = variables(adRequests.back().body);
    EXPECT_EQ(first["finisherPurchased"].asString(), "0");
    EXPECT_EQ(first["finisherSurfaced"].asString(), "0");
    EXPECT_EQ(last["finisherPurchased"].asString(), "1") << adRequests.back().body;
    EXPECT_EQ(last["finisherSurfaced"].asString(), "0");
    EXPECT_EQ(last["isFinisherEnabled"].asString(), "1");
}

// A round that offers two finishers shows both offers at once, each its finisher's own panel
// (the default's, free, in the window's upper half; a second one's, for 150 coins, in its lower
// half), and the first is the popup that dims the round. Use on either panel takes that finisher;
// the other offer closes declined with it, both panels go, and only the taken one is paid for.
struct TwoOffersCase {
    const char* what;
    const char* use;  // the tap on the chosen panel's Use
    const char* taken;
    const char* passed;
    int price;
};

class TwoOffersTest : public FinisherRoundTest, public ::testing::WithParamInterface<TwoOffersCase> {};

// The panels' Use buttons (220 wide, 76 high) stand centred at x 220, at y 400 and 840.
INSTANTIATE_TEST_SUITE_P(
    FinisherRoundTest, TwoOffersTest,
    ::testing::Values(TwoOffersCase{"UpperPrimaryOffer", "tap 220 400\n", "finisher-default", "finisher-ember", 0},
                      TwoOffersCase{"LowerOffer", "tap 220 840\n", "finisher-ember", "finisher-default", 150}),
    [](const ::testing::TestParamInfo<TwoOffersCase>& info) { return std::string(info.param.what); });

TEST_P(TwoOffersTest, TwoOfferedFinishersShowTwoPanelsAndTakingOneClosesTheOtherDeclined)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const TwoOffersCase& c = GetParam();
    EditFinishers([](Json::Value& value) {
        Json::Value second = value["configs"][0];
        second["id"] = "finisher-ember";
        second["assetId"] = Tavo::DefaultAssets::kSecondFinisherAsset;
        second["label"] = "Ember Burst";
        second["cost"]["value"] = 150;
        value["configs"].append(second);
    });
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\ntexts " +
                               At("offer.txt") + "\nshot " + At("offer.png") + "\n" + c.use + "wait GameUI\ntexts " +
                               At("after.txt") + "\nshot " + At("after.png") + "\nwait GameEnd\nframes 200\ntexts " +
                               At("results.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    // Both panels, each headed by its finisher's name and showing its price.
    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_FinisherName", "Gem Blaster"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_FinisherName", "Ember Burst"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Free", "Free"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Coin_Price"), "150");
    const std::string log = Log();
    const std::string upper = LastLogLine("finisher offer shown: finisher-default ");
    EXPECT_NE(upper.find(" in .finisher.finisher_default_Popup_New"), std::string::npos) << log;
    EXPECT_EQ(LastLogLine("finisher offer shown: finisher-ember "),
              "finisher offer shown: finisher-ember for 150 in .finisher.finisher_ember_Popup_New");
    // The two green Use buttons where the script taps them, on their panels, over the dimmed
    // round; once one is used, neither panel is left.
    TavoProgramTest::Screenshot shown, after;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("offer.png"), shown));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("after.png"), after));
    for (const int y : {400, 840}) {
        EXPECT_TRUE(TavoProgramTest::NearColour(shown.At(160, y), 0x468C46, 16))
            << y << " " << std::hex << shown.At(160, y);
        EXPECT_TRUE(TavoProgramTest::NearColour(shown.At(600, y - 300), 0x1C2246, 4))
            << y << " " << std::hex << shown.At(600, y - 300);
        EXPECT_FALSE(TavoProgramTest::NearColour(after.At(160, y), 0x468C46, 16)) << y;
        EXPECT_FALSE(TavoProgramTest::NearColour(after.At(600, y - 300), 0x1C2246, 4)) << y;
    }
    const TavoProgramTest::ScreenTexts left = TavoProgramTest::ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(left, "Text_FinisherName"), "<none>");
    // The other offer went with it untaken (its decline leaves the round's choice to the taken one).
    EXPECT_NE(log.find(std::string("finisher offered: ") + c.taken + ", taken"), std::string::npos) << log;
    EXPECT_EQ(log.find(std::string("finisher offered: ") + c.passed + ", taken"), std::string::npos);

    // Only the taken finisher's price left the wallet.
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(At("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    ASSERT_GE(earned, 0);
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 - c.price + earned);
}

// The offer's backdrop and countdown stand where its layout places them: nothing of them strays
// over the round above or beside the panel (nor, with two offers, over the gap between the
// panels), and the countdown's gold bar runs along the panel's top row, over the panel, from the
// row's left end (x 220) rightwards, shorter as the offer's time runs out.
struct OfferArtCase {
    const char* what;
    bool twoOffers;
    std::vector<int> panelTops;  // each panel's top edge in the window
    std::vector<int> rounds;     // rows where the window's left edge shows the round, not the panel
    int timerBelowTop;           // the countdown's middle below its panel's top edge
};

class OfferArtTest : public FinisherRoundTest, public ::testing::WithParamInterface<OfferArtCase> {};

INSTANTIATE_TEST_SUITE_P(
    FinisherRoundTest, OfferArtTest,
    ::testing::Values(OfferArtCase{"SharedPanel", false, {240}, {180, 230, 250}, 35},
                      OfferArtCase{"TwoOwnPanels", true, {80, 520}, {30, 70, 100, 470, 490, 510, 540}, 20}),
    [](const ::testing::TestParamInfo<OfferArtCase>& info) { return std::string(info.param.what); });

TEST_P(OfferArtTest, TheOffersBackdropAndCountdownStandInsideItsPanel)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const OfferArtCase& c = GetParam();
    if (c.twoOffers)
        EditFinishers([](Json::Value& value) {
            Json::Value second = value["configs"][0];
            second["id"] = "finisher-ember";
            second["assetId"] = Tavo::DefaultAssets::kSecondFinisherAsset;
            second["label"] = "Ember Burst";
            value["configs"].append(second);
        });
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 15\nshot " +
                               At("early.png") + "\nframes 15\nshot " + At("later.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    TavoProgramTest::Screenshot early, later;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("early.png"), early));
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("later.png"), later));
    // Beside the board the round is the same dimmed screen at both edges of the window.
    for (const int y : c.rounds)
        EXPECT_TRUE(TavoProgramTest::NearColour(early.At(15, y), early.At(625, y), 2))
            << y << ": " << std::hex << early.At(15, y) << " against " << early.At(625, y);
    constexpr uint32_t kPanel = 0x1C2246, kGold = 0xE0B02E;
    for (const int top : c.panelTops) {
        const int row = top + c.timerBelowTop;
        // The panel's own colour at its top edge and left of the countdown; the bar from its left end.
        EXPECT_TRUE(TavoProgramTest::NearColour(early.At(320, top + 3), kPanel, 4)) << top;
        EXPECT_TRUE(TavoProgramTest::NearColour(early.At(214, row), kPanel, 4)) << top;
        const auto goldEnd = [row](const TavoProgramTest::Screenshot& shot) {
            int x = 220;
            while (x < 640 && TavoProgramTest::NearColour(shot.At(x, row), kGold, 8))
                ++x;
            return x;
        };
        const int earlyEnd = goldEnd(early), laterEnd = goldEnd(later);
        EXPECT_GT(earlyEnd, 300) << top << ": the countdown's gold from x 220 to " << earlyEnd;
        EXPECT_LE(earlyEnd, 420) << top;
        EXPECT_LT(laterEnd, earlyEnd) << top << ": the countdown runs down";
        EXPECT_GT(laterEnd, 220) << top << ": still counting down";
    }
}

// The server's decisions may compare with "not equal" and "at most", which its default data never
// does. A round offers every finisher whose decision holds: ahead of the default one stands a
// finisher of the same art whose decision holds only when the platform is not this one or the
// score is at most -1, so it is never offered; the default one's holds when the platform is not
// another one and the score is at most a billion, so it is.
TEST_F(FinisherRoundTest, NotEqualAndAtMostDecisionsChooseTheFinisherTheRoundOffers)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    EditFinishers([](Json::Value& value) {
        Json::Value& usual = value["configs"][0];
        ASSERT_EQ(usual["decision"]["value"][0]["key"].asString(), "platform");
        ASSERT_EQ(usual["decision"]["value"][0]["value"].asString(), "Ios");
        ASSERT_EQ(usual["decision"]["value"][1]["key"].asString(), "thresholdScore");
        Json::Value blocked = usual;
        blocked["id"] = "finisher-blocked";
        blocked["label"] = "Blocked Finisher";
        Json::Value& either = blocked["decision"];
        either["operation"] = "OR";
        either["value"][0]["operation"] = "!=";
        either["value"][1]["operation"] = "<=";
        either["value"][1]["value"] = -1;
        usual["decision"]["value"][0]["operation"] = "!=";
        usual["decision"]["value"][0]["value"] = "Android";
        usual["decision"]["value"][1]["operation"] = "<=";
        usual["decision"]["value"][1]["value"] = 1000000000;
        Json::Value configs(Json::arrayValue);
        configs.append(blocked);
        configs.append(usual);
        value["configs"] = configs;
    });
    const std::string script =
        TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\n" + kNoThanks + "wait GameEnd\n";
    ASSERT_EQ(RunProgram(script), "");

    const std::string log = Log();
    EXPECT_NE(log.find("finisher configuration 0: 2 finishers"), std::string::npos) << log;
    EXPECT_NE(log.find("finisher offered: finisher-default, passed on"), std::string::npos) << log;
    EXPECT_EQ(log.find("finisher-blocked"), std::string::npos) << "its decision never holds";
}

// The + beside the offer's coin price opens the store on its coins.
TEST_F(FinisherRoundTest, ThePlusBesideTheOffersCoinPriceOpensTheStoresCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    SetFinisherCoinPrice(200);

    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\ntexts " + At("offer.txt") +
                               "\n" + kAddCoins + "wait Store\nframes 30\ntexts " + At("store.txt") + "\n";
    ASSERT_EQ(RunProgram(script), "");

    const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_AddCoins"), "+");
    EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_FinisherName"), "<none>") << "one finisher: the shared panel";
    EXPECT_NE(Log().find("finisher offer shown: finisher-default for 200 in .finisher.Owl_Popup"), std::string::npos);
    const std::string store = TavoProgramTest::FileText(At("store.txt"));
    EXPECT_NE(store.find("Pile of coins"), std::string::npos) << store;
}

// A finisher the server names under an id of its own (its art the default's) plays with the
// program's figure, which the results card shows as its picture too.
TEST_F(FinisherRoundTest, AFinisherUnderAnotherIdHasItsPictureOnTheResultsCard)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    EditFinishers([](Json::Value& value) { value["configs"][0]["id"] = "finisher-thrower"; });
    const std::string script = TavoProgramTest::kClosePromotion + kToRound + "wait FinisherPopup\nframes 30\n" + kUse +
                               "wait GameEnd\nframes 300\nshot " + At("results.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_NE(Log().find("finisher offered: finisher-thrower, taken"), std::string::npos);
    // The card's finisher picture (centred at (80, 160) of the window): the orange figure.
    const int figure = TavoProgramTest::CountPixels(At("results.png"), 42, 122, 118, 198, [](uint32_t c) {
        return TavoProgramTest::NearColour(c, 0xE0662E, 12);
    });
    EXPECT_GT(figure, 1000) << "the finisher's picture on the results card";
}

// The server's finisher takes the content the bundle lacks: the first start downloads its groups
// (the character's picture among them); the next one downloads nothing, offers the finisher,
// and its character wears the downloaded picture over the board.
TEST_F(FinisherRoundTest, ADownloadedFinishersCharacterWearsItsDownloadedPictureAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string asset = Tavo::DefaultAssets::kServedFinisherAsset;
    EditFinishers([&](Json::Value& value) { value["configs"][0]["assetId"] = asset; });
    std::string upper = asset;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    // The content folder as a script can name it (no blank in the path).
    const fs::path content = mDir / "data" / "Application Support" / "No_Backup" / "content";
    fs::create_directories(content);
    const fs::path link = mDir / "installed";
    fs::create_directory_symlink(content, link);
    const std::vector<std::string> groups = {"RESFILE_CONFIGS_" + upper + "_CONFIG", upper + "_GLOBAL", upper + "_2X"};
    std::string wait;
    for (const std::string& group : groups)
        wait += "waitfile " + (link / (group + ".rsg")).string() + "\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + wait + "frames 60\n"), "");
    const auto downloads = [&] {
        long count = 0;
        for (const auto& request : mLocal.Server().GetRequests())
            count += request.path.find("/finishers/" + asset + "/") != std::string::npos &&
                     request.path.find(".rsg.dat") != std::string::npos;
        return count;
    };
    EXPECT_GE(downloads(), 3);

    mLocal.Server().ClearRequests();
    std::string script = std::string(kToRound) + "wait FinisherPopup\nframes 30\n" + kUse + "frames 180\n";
    for (int i = 0; i < 8; ++i)
        script += "shot " + At("act" + std::to_string(i) + ".png") + "\nframes 20\n";
    script += "wait GameEnd\nframes 30\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_EQ(downloads(), 0);
    EXPECT_NE(Log().find("finisher offered: finisher-default, taken"), std::string::npos);
    // The picture's square, of a colour nothing shipped has, on the board (at (45, 215), 549 wide).
    int worn = 0;
    for (int i = 0; i < 8; ++i)
        worn = std::max(worn, TavoProgramTest::CountPixels(At("act" + std::to_string(i) + ".png"), 45, 215, 45 + 549,
                                                           215 + 549, [](uint32_t c) {
                                                               return TavoProgramTest::NearColour(
                                                                   c, Tavo::DefaultAssets::kServedFinisherArtColour & 0xFFFFFF, 12);
                                                           }));
    EXPECT_GT(worn, 200) << "pixels of the downloaded picture's colour while the character acts";
}

} // namespace
