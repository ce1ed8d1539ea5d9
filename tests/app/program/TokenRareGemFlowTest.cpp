// The shipped token gems, as a player meets them: the local game server's catalogue offers each
// (here alone), Activate puts it into the round, its tokens spin on the board's dudu, and
// collecting them pays what their type brings: a coin token its coins into the round's coins, a
// time token seconds on the clock, a gift token a special gem and its value. The three players
// play side by side, each a run of the program against a server of its own.

#include <gtest/gtest.h>

#include <json/json.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "ProgramFlowFixture.h"
#include "ProgramTestSupport.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;
namespace DA = Tavo::DefaultAssets;

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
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
        const auto centre = [](int origin, int cell) {
            return std::to_string(static_cast<int>(origin + 549.0 / 8 * (cell + 0.5)));
        };
        std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 20\ntap 320 660\n"  // Play
                             "wait HarvestView\nframes 20\ntexts " + File("offer.txt") +
                             "\ntap 200 690\n"                                 // Activate
                             "wait BoostLoadOutView\nframes 20\ntap 470 885\n"  // the loadout's Play
                             "wait GameUI\n";
        for (int shot = 0; shot < 3; ++shot) script += "frames 60\nshot " + File("board" + std::to_string(shot) + ".png") + "\n";
        // Across the rows and down the columns, each cell to its neighbour, while the clock runs.
        for (int line = 0; line < 8; ++line)
            for (int cell = 0; cell < 7; ++cell) {
                script += "swipe " + centre(45, cell) + " " + centre(215, line) + " " + centre(45, cell + 1) + " " +
                          centre(215, line) + "\nframes 8\n";
                script += "swipe " + centre(45, line) + " " + centre(215, cell) + " " + centre(45, line) + " " +
                          centre(215, cell + 1) + "\nframes 8\n";
            }
        script += "tapuntil GameEnd 320 490\nframes 120\ntexts " + File("results.txt") + "\n";
        std::ofstream(File("script.txt")) << script;
        // On the board of seed 3 these strokes take a time token off the board while the clock
        // still runs (on others every token may wait for the last hurrah).
        const std::string command = "TAVO_LOOPBACK_SERVER_PORT=" + std::to_string(mLocal.Server().GetPort()) +
                                    " xvfb-run -a -s '-screen 0 800x1000x24' '" + TavoProgramTest::kGameProgram +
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
    // A time token collected while the clock runs adds its seconds.
    EXPECT_GE(time.Figure("collected value "), DA::kTimeTokenValue) << time.Booked();
    EXPECT_EQ(time.Figure("collected value ") % DA::kTimeTokenValue, 0) << time.Booked();
    // A gift token's collection turns its gem into a special gem and brings its value, in the
    // last hurrah too.
    EXPECT_GE(gift.Figure("collected value "), gift.Figure(", gift tokens ") * DA::kGiftTokenValue) << gift.Booked();
    fs::remove_all(root);
}

}  // namespace
