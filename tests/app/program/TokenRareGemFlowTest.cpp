// The shipped token gems, as a player meets them: the local game server's catalogue offers each
// (here alone), Activate puts it into the round, its tokens spin on the board's dudu, and
// collecting them pays what their type brings: a coin token its coins into the round's coins, a
// time token seconds on the clock, a gift token a special gem and its value. The three players
// play side by side, each a run of the program against a server of its own. The shipped gem that
// drops flame dudu instead of tokens is played the same way.

#include <gtest/gtest.h>

#include <json/json.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/assets/RareGemArt.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;
namespace DA = Tavo::DefaultAssets;

// Where the band between the clock and the board's top starts (the clock's text stands above it).
constexpr int kClockBandTop = 40;

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Across the rows and down the columns, each cell to its neighbour, while the clock runs.
std::string Strokes()
{
    const auto centre = [](int origin, int cell) {
        return std::to_string(static_cast<int>(origin + 549.0 / 8 * (cell + 0.5)));
    };
    std::string script;
    for (int line = 0; line < 8; ++line)
        for (int cell = 0; cell < 7; ++cell) {
            script += "swipe " + centre(45, cell) + " " + centre(215, line) + " " + centre(45, cell + 1) + " " +
                      centre(215, line) + "\nframes 8\n";
            script += "swipe " + centre(45, line) + " " + centre(215, cell) + " " + centre(45, line) + " " +
                      centre(215, cell + 1) + "\nframes 8\n";
        }
    return script;
}

struct TokenGem {
    std::string id;
    std::string type;
    uint32_t colour;  // the token's picture
};

// One player offered one token gem, with a server of its own.
class TokenPlayer {
public:
    TokenPlayer(const fs::path& dir, TokenGem gem) : mDir(dir), mGem(std::move(gem)), mLocal((dir / "server").string()) {}
    ~TokenPlayer()
    {
        mLocal.Stop();
        fs::remove_all(mDir);
    }
    // Starts the server with a catalogue that offers the gem alone; "" or what failed.
    std::string Prepare()
    {
        fs::remove_all(mDir);
        std::string error;
        if (!mLocal.Start(error)) return error;
        const fs::path config = mDir / "server" / "data" / "config.json";
        Json::Value value;
        if (!TavoServer::ParseJson(TavoProgramTest::FileText(config), value)) return "config.json does not parse";
        Json::Value kept(Json::arrayValue);
        for (const Json::Value& gem : value["rare_gem_menu"][0]["rare_dudu"])
            if (gem["id"].asString() == mGem.id) kept.append(gem);
        if (kept.size() != 1) return "the default catalogue does not offer " + mGem.id;
        value["rare_gem_menu"][0]["rare_dudu"] = kept;
        std::ofstream(config) << TavoServer::WriteJson(value);
        TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kRareGemOffersUnlocked);
        return std::string();
    }
    // Play, the offer, Activate, the loadout's Play; in the round screenshots of the board and
    // strokes across it, then through the gem's show to the results.
    std::string Play()
    {
        std::string script;
        for (int shot = 0; shot < 3; ++shot) script += "frames 60\nshot " + File("board" + std::to_string(shot) + ".png") + "\n";
        script += Strokes();
        // On the board of seed 3 these strokes take a time token off the board while the clock
        // still runs (on others every token may wait for the last hurrah).
        return Run(script + "tapuntil GameEnd 320 490\n");
    }
    // Play, the offer, Activate, the loadout's Play, then `round` in the round, then the results.
    std::string Run(const std::string& round)
    {
        const std::string script = TavoProgramTest::kClosePromotion +
                                   "idle\nframes 20\ntap 320 660\n"  // Play
                                   "wait HarvestView\nframes 20\ntexts " +
                                   File("offer.txt") +
                                   "\ntap 200 690\n"                                  // Activate
                                   "wait BoostLoadOutView\nframes 20\ntap 470 885\n"  // the loadout's Play
                                   "wait GameUI\n" +
                                   round + "frames 120\ntexts " + File("results.txt") + "\nidle\n";
        std::ofstream(File("script.txt")) << script;
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) + " " +
                                    TavoProgramTest::kOnVirtualDisplay + "'" + TavoProgramTest::kGameProgram +
                                    "' --seed 3 --input '" + File("script.txt") + "' --data-dir '" + File("data") +
                                    "' >'" + File("out.txt") + "' 2>&1";
        if (std::system(command.c_str()) == 0) return std::string();
        const std::string output = TavoProgramTest::FileText(File("out.txt"));
        return mGem.id + ": " + output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
    }
    std::string File(const std::string& name) const { return (mDir / name).string(); }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    // The round's booking line.
    std::string Booked() const
    {
        const std::string log = Log();
        const std::size_t at = log.find("round booked: completed");
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    }
    // A figure of the booking line: the number after `label`; -1 when the line lacks it.
    int64_t Figure(const std::string& label) const
    {
        const std::string line = Booked();
        const std::size_t at = line.find(label);
        if (at == std::string::npos) return -1;
        std::size_t end = at + label.size();
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        return TavoProgramTest::AmountIn(line.substr(at + label.size(), end - at - label.size()));
    }
    // The most pixels of the token's colour in one board screenshot.
    int TokenPixels() const
    {
        int most = -1;
        for (int shot = 0; shot < 3; ++shot) {
            TavoProgramTest::Screenshot picture;
            if (!TavoProgramTest::ReadScreenshot(File("board" + std::to_string(shot) + ".png"), picture)) continue;
            most = std::max(most, TavoProgramTest::CountNearColour(picture, mGem.colour & 0xFFFFFF));
        }
        return most;
    }
    const TokenGem& Gem() const { return mGem; }
    // The coins and shards the gem's show handed over, from its support-log line; -1 without one.
    std::pair<int64_t, int64_t> HandedOver() const
    {
        const std::string log = Log();
        const std::string mark = "token gem " + mGem.id + " show handed over ";
        const std::size_t at = log.find(mark);
        if (at == std::string::npos)
            return {-1, -1};
        long long coins = -1;
        long long shards = -1;
        if (std::sscanf(log.c_str() + at + mark.size(), "%lld coins, %lld shards", &coins, &shards) != 2)
            return {-1, -1};
        return {coins, shards};
    }
    std::filesystem::path ServerFolder() const { return mDir / "server"; }

private:
    fs::path mDir;
    TokenGem mGem;
    TavoServer::LocalGameServer mLocal;
};

TEST(TokenRareGemFlowTest, CoinTimeAndGiftTokensSpinOnTheBoardAndPayTheirRewards)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("tokengems_" + std::to_string(::getpid()));
    TokenPlayer coin(root / "coin", {DA::kCoinTokenRareGem, "coin", DA::kCoinTokenColour});
    TokenPlayer time(root / "time", {DA::kTimeTokenRareGem, "time", DA::kTimeTokenColour});
    TokenPlayer gift(root / "gift", {DA::kGiftTokenRareGem, "gift", DA::kGiftTokenColour});
    for (TokenPlayer* player : {&coin, &time, &gift}) ASSERT_EQ(player->Prepare(), "");
    std::future<std::string> first = std::async(std::launch::async, [&] { return coin.Play(); });
    std::future<std::string> second = std::async(std::launch::async, [&] { return time.Play(); });
    const std::string third = gift.Play();
    ASSERT_EQ(first.get(), "");
    ASSERT_EQ(second.get(), "");
    ASSERT_EQ(third, "");

    for (TokenPlayer* player : {&coin, &time, &gift}) {
        const TokenGem& gem = player->Gem();
        SCOPED_TRACE(gem.id);
        const TavoProgramTest::ScreenTexts offer = TavoProgramTest::ReadScreenTexts(player->File("offer.txt"));
        EXPECT_EQ(TavoProgramTest::FirstText(offer, "Text_GemName"), Upper(gem.id));
        EXPECT_NE(player->Log().find("configured rare gem " + gem.id + " plays"), std::string::npos) << player->Log();
        // Its tokens spin on the board in their picture.
        EXPECT_GT(player->TokenPixels(), 150) << "no token drawn on the board";
        // Tokens were collected, each of the gem's type.
        EXPECT_GE(player->Figure(", " + gem.type + " tokens "), 1) << player->Booked();
    }
    // A coin token pays its coins into the round's coins: the results' earnings hold them.
    const int64_t coins = coin.Figure(", coin tokens ");
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(coin.File("results.txt"));
    const int64_t earned = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency"));
    EXPECT_GE(earned, coins * DA::kCoinTokenValue) << coin.Booked();
    EXPECT_EQ(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin")), 1000 - 300 + earned);
    // A time token collected while the clock runs adds its seconds: the time player's clock ran
    // that much longer than the coin player's (a tick is a hundredth of a second).
    EXPECT_GE(time.Figure("collected value "), DA::kTimeTokenValue) << time.Booked();
    EXPECT_EQ(time.Figure("collected value ") % DA::kTimeTokenValue, 0) << time.Booked();
    ASSERT_GT(coin.Figure(", clock ticks "), 0) << coin.Booked();
    EXPECT_EQ(time.Figure(", clock ticks ") - coin.Figure(", clock ticks "), time.Figure("collected value ") * 100)
        << time.Booked() << "\n"
        << coin.Booked();
    // A gift token's collection turns its gem into a special gem and brings its value, in the
    // last hurrah too.
    EXPECT_GE(gift.Figure("collected value "), gift.Figure(", gift tokens ") * DA::kGiftTokenValue) << gift.Booked();
    fs::remove_all(root);
}

// The token gems' end-of-round shows, as the player sees them. The time gem's gacha box grows in
// and bobs under the gem's prize title for as long as the player does not tap; a tap opens it,
// its prize stands in the coin carry and is paid: the coins into the round's earnings, the shards
// into the player's wallet on the server. The coin gem counts its tokens' coins up in the carry
// and pays them once the count is done.
TEST(TokenRareGemFlowTest, TheGachaWaitsForItsTapAndPaysItsPrizeAndTheCoinGemCountsItsCoinsUp)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("tokenshows_" + std::to_string(::getpid()));
    TokenPlayer gacha(root / "gacha", {DA::kTimeTokenRareGem, "time", DA::kTimeTokenColour});
    TokenPlayer coin(root / "coin", {DA::kCoinTokenRareGem, "coin", DA::kCoinTokenColour});
    for (TokenPlayer* player : {&gacha, &coin})
        ASSERT_EQ(player->Prepare(), "");
    const auto shots = [](TokenPlayer& player, const std::string& name, int count, int apart) {
        std::string steps;
        for (int i = 0; i < count; ++i)
            steps +=
                "frames " + std::to_string(apart) + "\nshot " + player.File(name + std::to_string(i) + ".png") + "\n";
        return steps;
    };
    // The clock runs out with no move made; the show then waits for the tap, which comes only
    // after three pictures two thirds of a second apart.
    const std::string gachaRound = "waitlog token gem " + std::string(DA::kTimeTokenRareGem) +
                                   " show: the gacha box waits for the tap\n" + shots(gacha, "idle", 3, 20) +
                                   "tap 320 490\n" + shots(gacha, "reveal", 6, 8) + "waitlog token gem " +
                                   DA::kTimeTokenRareGem + " show handed over\ntapuntil GameEnd 320 490\n";
    const std::string coinRound = Strokes() + "waitlog token gem " + std::string(DA::kCoinTokenRareGem) +
                                  " show: the tokens' coins count up\n" + shots(coin, "count", 6, 4) +
                                  "waitlog token gem " + DA::kCoinTokenRareGem + " show handed over\n" +
                                  "tapuntil GameEnd 320 490\n";
    std::future<std::string> first = std::async(std::launch::async, [&] { return coin.Run(coinRound); });
    ASSERT_EQ(gacha.Run(gachaRound), "");
    ASSERT_EQ(first.get(), "");

    const auto pixels = [](TokenPlayer& player, const std::string& name, uint32_t colour) {
        TavoProgramTest::Screenshot picture;
        if (!TavoProgramTest::ReadScreenshot(player.File(name), picture))
            return -1;
        return TavoProgramTest::CountNearColour(picture, colour);
    };
    // Waiting for the tap: the closed box under the prize title in every picture, never opened.
    for (int i = 0; i < 3; ++i) {
        const std::string shot = "idle" + std::to_string(i) + ".png";
        SCOPED_TRACE(shot);
        EXPECT_GT(pixels(gacha, shot, DA::kGachaBoxColour), 400);
        EXPECT_GT(pixels(gacha, shot, DA::kPrizeTitleColour), 200);
        EXPECT_EQ(pixels(gacha, shot, DA::kGachaOpenColour), 0);
    }
    // After the tap: the box opens and its prize stands in the carry, the title gone.
    int opened = 0;
    int carried = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string shot = "reveal" + std::to_string(i) + ".png";
        opened = std::max(opened, pixels(gacha, shot, DA::kGachaOpenColour));
        carried = std::max(carried, pixels(gacha, shot, DA::kGachaCarryCoinColour));
        EXPECT_EQ(pixels(gacha, shot, DA::kPrizeTitleColour), 0) << shot;
    }
    EXPECT_GT(opened, 400);
    EXPECT_GT(carried, 300);
    // The prize is paid once: its coins in the round's earnings, its shards on the server.
    const auto [prizeCoins, prizeShards] = gacha.HandedOver();
    ASSERT_GE(prizeCoins, 1) << gacha.Log();
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(gacha.File("results.txt"));
    EXPECT_GE(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency")), prizeCoins);
    EXPECT_EQ(gacha.Log().find("show handed over", gacha.Log().find("show handed over") + 1), std::string::npos);
    if (const int64_t shards = prizeShards; shards > 0) {
        EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(
                        gacha.ServerFolder(),
                        [shards](const Json::Value& record) { return record.get("currency3", 0).asInt64() >= shards; })
                        .isObject())
            << "the server never held the prize's " << shards << " shards";
    }

    // The coin gem: the carry's coin shows while its tokens' coins count up, and what the count
    // handed over is the tokens' worth, paid into the round's earnings.
    int counted = 0;
    for (int i = 0; i < 6; ++i)
        counted = std::max(counted, pixels(coin, "count" + std::to_string(i) + ".png", DA::kGachaCarryCoinColour));
    EXPECT_GT(counted, 300);
    const auto [tokenCoins, tokenShards] = coin.HandedOver();
    EXPECT_EQ(tokenCoins, coin.Figure(", coin tokens ") * DA::kCoinTokenValue) << coin.Log();
    EXPECT_GE(tokenShards, 0);
    const TavoProgramTest::ScreenTexts coinResults = TavoProgramTest::ReadScreenTexts(coin.File("results.txt"));
    EXPECT_GE(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(coinResults, "Text_Currency")), tokenCoins);
    fs::remove_all(root);
}

// What the token gems show beyond their end-of-round shows. The gacha's prize coins, once paid,
// fly from the coin carry to the board's coin counter, over the show's dark overlay, and the
// counter rolls up to the round's coins once they land. A gift token that explodes bursts in the
// token gems' own ring where it was, and its collection is over only when the burst stops.
TEST(TokenRareGemFlowTest, PrizeCoinsFlyFromTheCarryToTheCounterAndAGiftTokenBurstsWhereItExplodes)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("tokenbursts_" + std::to_string(::getpid()));
    TokenPlayer gacha(root / "gacha", {DA::kTimeTokenRareGem, "time", DA::kTimeTokenColour});
    TokenPlayer gift(root / "gift", {DA::kGiftTokenRareGem, "gift", DA::kGiftTokenColour});
    for (TokenPlayer* player : {&gacha, &gift})
        ASSERT_EQ(player->Prepare(), "");
    const auto shots = [](TokenPlayer& player, const std::string& name, int count, int apart, bool texts) {
        std::string steps;
        for (int i = 0; i < count; ++i) {
            steps +=
                "frames " + std::to_string(apart) + "\nshot " + player.File(name + std::to_string(i) + ".png") + "\n";
            if (texts)
                steps += "texts " + player.File(name + std::to_string(i) + ".txt") + "\n";
        }
        return steps;
    };
    const std::string gachaRound = "waitlog token gem " + std::string(DA::kTimeTokenRareGem) +
                                   " show: the gacha box waits for the tap\ntap 320 490\n"
                                   "waitlog token gem carry: \n" +
                                   shots(gacha, "fly", 4, 4, true) + shots(gacha, "roll", 12, 2, true) +
                                   "tapuntil GameEnd 320 490\n";
    // No move is made: the tokens still on the board explode in the last hurrah.
    const std::string giftRound = "waitlog token gem " + std::string(DA::kGiftTokenRareGem) + ": a token explodes\n" +
                                  shots(gift, "burst", 3, 4, false) + "waitlog token gem " + DA::kGiftTokenRareGem +
                                  ": a gift token's explosion is over\ntapuntil GameEnd 320 490\n";
    std::future<std::string> first = std::async(std::launch::async, [&] { return gift.Run(giftRound); });
    ASSERT_EQ(gacha.Run(gachaRound), "");
    ASSERT_EQ(first.get(), "");

    using Shot = TavoProgramTest::Screenshot;
    const auto read = [](TokenPlayer& player, const std::string& name) {
        Shot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(player.File(name), picture)) << name;
        return picture;
    };
    const auto gold = [](uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) < 120; };
    // The flying coin: gold pixels that were not gold a few frames before (the carry's coin and
    // the counter's icon stand still), in every step of the flight.
    for (int i = 0; i + 1 < 4; ++i) {
        const Shot before = read(gacha, "fly" + std::to_string(i) + ".png");
        const Shot after = read(gacha, "fly" + std::to_string(i + 1) + ".png");
        if (before.rgba.empty() || after.width != before.width || after.height != before.height)
            continue;
        int moved = 0;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                moved += gold(after.At(x, y)) && !gold(before.At(x, y)) ? 1 : 0;
        EXPECT_GT(moved, 15) << "fly" << i + 1 << ".png";
    }
    // The counter rolls: it passes through values between where it stood and where it ends.
    std::vector<int64_t> counter;
    for (const char* name : {"fly", "roll"})
        for (int i = 0; i < (std::string(name) == "fly" ? 4 : 12); ++i)
            counter.push_back(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(
                TavoProgramTest::ReadScreenTexts(gacha.File(name + std::to_string(i) + ".txt")), "Text_Coins")));
    const auto [prizeCoins, prizeShards] = gacha.HandedOver();
    (void)prizeShards;
    ASSERT_GE(prizeCoins, 1) << gacha.Log();
    EXPECT_TRUE(std::is_sorted(counter.begin(), counter.end()));
    EXPECT_GE(counter.back() - counter.front(), prizeCoins);
    int between = 0;
    for (int64_t value : counter)
        between += value > counter.front() && value < counter.back() ? 1 : 0;
    EXPECT_GE(between, 2) << "the counter jumped instead of rolling";
    // The coins that flew are the round's: its earnings hold them, and they reach the server,
    // whose record holds the wallet the results show after the round.
    const TavoProgramTest::ScreenTexts results = TavoProgramTest::ReadScreenTexts(gacha.File("results.txt"));
    EXPECT_GE(TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Currency")), prizeCoins);
    const int64_t wallet = TavoProgramTest::AmountIn(TavoProgramTest::FirstText(results, "Text_Coin"));
    ASSERT_GT(wallet, 0);
    EXPECT_TRUE(TavoProgramTest::WaitForPlayerRecord(
                    gacha.ServerFolder(),
                    [wallet](const Json::Value& record) { return record.get("coins", 0).asInt64() == wallet; })
                    .isObject())
        << "the server never held the wallet of " << wallet << " coins";

    // The gift token's burst: the ring's colour in every picture, and the ring changes as it grows.
    std::vector<Shot> bursts;
    for (int i = 0; i < 3; ++i)
        bursts.push_back(read(gift, "burst" + std::to_string(i) + ".png"));
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(TavoProgramTest::CountNearColour(bursts[i], DA::kTokenExplosionColour & 0xFFFFFF), 100) << i;
    const auto ring = [](const Shot& picture, int x, int y) {
        return TavoProgramTest::NearColour(picture.At(x, y), DA::kTokenExplosionColour & 0xFFFFFF, 12);
    };
    for (int i = 0; i + 1 < 3; ++i) {
        int changed = 0;
        if (!bursts[i].rgba.empty() && bursts[i].width == bursts[i + 1].width &&
            bursts[i].height == bursts[i + 1].height)
            for (int y = 0; y < bursts[i].height; ++y)
                for (int x = 0; x < bursts[i].width; ++x)
                    changed += ring(bursts[i], x, y) != ring(bursts[i + 1], x, y) ? 1 : 0;
        EXPECT_GT(changed, 20) << "burst" << i + 1 << ".png";
    }
    // Its collection ended with the burst: the booking counts the gift tokens' value.
    EXPECT_GE(gift.Figure("collected value "), gift.Figure(", gift tokens ") * DA::kGiftTokenValue) << gift.Booked();
    fs::remove_all(root);
}

// The time token's flight and the gacha's show reach past the board: a time token taken off the
// board while the clock runs flies up to the clock above it, drawn in its own picture between the
// board's top and the clock; while the gacha box waits for its tap the show's overlay darkens the
// screen's far corner, away from the board; and the plain show's banner spans the screen's width.
TEST(TokenRareGemFlowTest, TheTimeTokenFliesAboveTheBoardAndTheShowDarkensTheWholeScreen)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("tokenflight_" + std::to_string(::getpid()));
    TokenPlayer player(root / "time", {DA::kTimeTokenRareGem, "time", DA::kTimeTokenColour});
    TokenPlayer gift(root / "gift", {DA::kGiftTokenRareGem, "gift", DA::kGiftTokenColour});
    for (TokenPlayer* one : {&player, &gift})
        ASSERT_EQ(one->Prepare(), "");
    // The gift gem plays the plain show, its banner as wide as the screen: pictures from its
    // last hurrah (no move is made) through the show.
    constexpr int kShowShots = 120;
    std::string showRound = "frames 30\nshot " + gift.File("start.png") + "\nwaitlog token gem " +
                            DA::kGiftTokenRareGem + ": a token explodes\n";
    for (int i = 0; i < kShowShots; ++i)
        showRound += "frames 6\nshot " + gift.File("show" + std::to_string(i) + ".png") + "\n";
    std::future<std::string> shown =
        std::async(std::launch::async, [&] { return gift.Run(showRound + "tapuntil GameEnd 320 490\n"); });
    // A picture after every stroke: a flight lasts several of them.
    std::string strokes;
    int strokeShots = 0;
    const std::string plain = Strokes();
    for (std::size_t at = 0, end; (end = plain.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = plain.substr(at, end - at);
        strokes += line + "\n";
        if (line.rfind("frames", 0) == 0)
            strokes += "shot " + player.File("stroke" + std::to_string(strokeShots++) + ".png") + "\n";
    }
    const std::string round = "frames 30\nshot " + player.File("start.png") + "\n" + strokes + "waitlog token gem " +
                              DA::kTimeTokenRareGem + " show: the gacha box waits for the tap\nframes 20\nshot " +
                              player.File("waits.png") + "\ntapuntil GameEnd 320 490\n";
    ASSERT_EQ(player.Run(round), "");
    ASSERT_EQ(shown.get(), "");
    ASSERT_GE(player.Figure("collected value "), DA::kTimeTokenValue) << "no time token collected while the clock ran";

    using Shot = TavoProgramTest::Screenshot;
    constexpr uint32_t token = DA::kTimeTokenColour & 0xFFFFFF;
    // The token's pixels above the board (which starts at 215) and below the clock.
    const auto aboveBoard = [](const Shot& picture) {
        int count = 0;
        for (int y = kClockBandTop; y < 215 && y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                count += TavoProgramTest::NearColour(picture.At(x, y), token, 12) ? 1 : 0;
        return count;
    };
    Shot start;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(player.File("start.png"), start));
    EXPECT_EQ(aboveBoard(start), 0) << "nothing above the board has the token's colour";
    int most = 0;
    for (int i = 0; i < strokeShots; ++i) {
        Shot picture;
        if (TavoProgramTest::ReadScreenshot(player.File("stroke" + std::to_string(i) + ".png"), picture))
            most = std::max(most, aboveBoard(picture));
    }
    EXPECT_GT(most, 150) << "the flying token never showed above the board";

    // The screen's bottom right corner, far from the board, is darker under the show.
    Shot waits;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(player.File("waits.png"), waits));
    const auto corner = [](const Shot& picture) {
        double sum = 0;
        int count = 0;
        for (int y = picture.height - 24; y < picture.height; ++y)
            for (int x = picture.width - 24; x < picture.width; ++x, ++count) {
                const uint32_t p = picture.At(x, y);
                sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
            }
        return count > 0 ? sum / count : 0.0;
    };
    ASSERT_GT(corner(start), 30.0) << "the corner is too dark to see the overlay";
    EXPECT_LT(corner(waits), corner(start) * 0.5) << corner(waits) << " against " << corner(start);

    // The plain show's banner beside the board (which spans 45 to 594), on both sides.
    const auto besideBoard = [](const Shot& picture) {
        int left = 0, right = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((x < 45 || x >= 594) && TavoProgramTest::NearColour(picture.At(x, y), DA::kPrestigeShowColour, 12))
                    ++(x < 45 ? left : right);
        return std::min(left, right);
    };
    Shot giftStart;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(gift.File("start.png"), giftStart));
    EXPECT_EQ(besideBoard(giftStart), 0);
    int banner = 0;
    for (int i = 0; i < kShowShots; ++i) {
        Shot picture;
        if (TavoProgramTest::ReadScreenshot(gift.File("show" + std::to_string(i) + ".png"), picture))
            banner = std::max(banner, besideBoard(picture));
    }
    EXPECT_GT(banner, 1000) << "the show's banner stopped at the board's sides";
    fs::remove_all(root);
}

// The coins that fly to the coin counter above the board are drawn all the way there: after the
// gacha's prize, pictures of the round's end show gold coins between the board's top and the
// counter, where the round's first picture has none.
TEST(TokenRareGemFlowTest, CoinsFlyAboveTheBoardToTheCoinCounter)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("coinflight_" + std::to_string(::getpid()));
    TokenPlayer player(root / "time", {DA::kTimeTokenRareGem, "time", DA::kTimeTokenColour});
    ASSERT_EQ(player.Prepare(), "");
    // The shots end before the results screen comes up.
    constexpr int kShots = 40;
    std::string after;
    for (int i = 0; i < kShots; ++i)
        after += "frames 3\nshot " + player.File("end" + std::to_string(i) + ".png") + "\n";
    const std::string round = "frames 30\nshot " + player.File("start.png") + "\n" + Strokes() + "waitlog token gem " +
                              DA::kTimeTokenRareGem + " show: the gacha box waits for the tap\ntap 320 490\n" + after +
                              "tapuntil GameEnd 320 490\n";
    ASSERT_EQ(player.Run(round), "");

    using Shot = TavoProgramTest::Screenshot;
    const auto gold = [](uint32_t c) { return (c >> 16 & 0xFF) > 180 && (c >> 8 & 0xFF) > 120 && (c & 0xFF) < 120; };
    // Gold above the board (which starts at 215), away from the counter's own coin at the top left.
    const auto aboveBoard = [&gold](const Shot& picture) {
        int count = 0;
        for (int y = 0; y < 215 && y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                count += gold(picture.At(x, y)) && !(x < 90 && y < 75) ? 1 : 0;
        return count;
    };
    Shot start;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(player.File("start.png"), start));
    EXPECT_EQ(aboveBoard(start), 0);
    int most = 0;
    for (int i = 0; i < kShots; ++i) {
        Shot picture;
        if (TavoProgramTest::ReadScreenshot(player.File("end" + std::to_string(i) + ".png"), picture))
            most = std::max(most, aboveBoard(picture));
    }
    EXPECT_GT(most, 100) << "no coin showed above the board on its way to the counter";
    fs::remove_all(root);
}

// The shipped gem that drops blue flame dudu: where one of them goes off (here in the last
// hurrah, as no move is made) the gem's own ring bursts and grows over the board.
TEST(TokenRareGemFlowTest, AConfiguredGemsFlameDuduBurstInTheGemsOwnRing)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path root = fs::temp_directory_path() / ("flameburst_" + std::to_string(::getpid()));
    TokenPlayer player(root / "flame", {DA::kConfiguredRareGem, "", DA::kDynamicGemExplosionColour});
    ASSERT_EQ(player.Prepare(), "");
    std::string round = "waitlog dynamic gem " + std::string(DA::kConfiguredRareGem) + ": its flame gem explodes\n";
    for (int i = 0; i < 3; ++i)
        round += "frames 3\nshot " + player.File("burst" + std::to_string(i) + ".png") + "\n";
    round += "tapuntil GameEnd 320 490\n";
    ASSERT_EQ(player.Run(round), "");
    EXPECT_EQ(player.Log().find("its flame gem explodes unseen"), std::string::npos) << player.Log();

    using Shot = TavoProgramTest::Screenshot;
    const uint32_t colour = DA::kDynamicGemExplosionColour & 0xFFFFFF;
    std::vector<Shot> bursts(3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(player.File("burst" + std::to_string(i) + ".png"), bursts[i]));
        EXPECT_GT(TavoProgramTest::CountNearColour(bursts[i], colour), 100) << "burst" << i;
    }
    // The ring grows: from picture to picture its pixels move.
    for (int i = 0; i + 1 < 3; ++i) {
        ASSERT_EQ(bursts[i].width, bursts[i + 1].width);
        ASSERT_EQ(bursts[i].height, bursts[i + 1].height);
        int changed = 0;
        for (int y = 0; y < bursts[i].height; ++y)
            for (int x = 0; x < bursts[i].width; ++x)
                changed += TavoProgramTest::NearColour(bursts[i].At(x, y), colour, 12) !=
                                   TavoProgramTest::NearColour(bursts[i + 1].At(x, y), colour, 12)
                               ? 1
                               : 0;
        EXPECT_GT(changed, 20) << "burst" << i + 1;
    }
    fs::remove_all(root);
}

}  // namespace
