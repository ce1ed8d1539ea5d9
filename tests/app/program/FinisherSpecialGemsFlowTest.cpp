// A finisher that turns the gems it hits into special gems, as the program plays it under Xvfb
// against the local game server: the server's default finisher, free and offered with 3 s left,
// given the modifier that makes each hit gem a flame gem. Taken at its offer, its throws turn
// gems into flame gems on the board, with their sound and their look, before they go off.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/gameserver/LocalGame.h"

namespace FinisherSpecialGems {
namespace {

namespace fs = std::filesystem;

class FinisherSpecialGemsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FinisherSpecialGemsFlowTest() : ProgramFlowTest("finisherspecials") {}
    // The server's finisher with the gem modifier `modifier` in place of its own.
    void ServeFinisherModifier(const std::string& modifier)
    {
        std::string finishers = TavoServer::LocalGame::DefaultDataFile("finishers.json");
        const std::string plain = R"("gemModifier": {"type": "ExplodeGemModifier"})";
        const std::size_t at = finishers.find(plain);
        ASSERT_NE(at, std::string::npos);
        finishers.replace(at, plain.size(), "\"gemModifier\": " + modifier);
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "finishers.json") << finishers;
    }
    std::vector<std::string> SoundLog(const std::string& name) const
    {
        std::vector<std::string> sounds;
        std::istringstream log(TavoProgramTest::FileText(mDir / name));
        for (std::string line; std::getline(log, line);)
            sounds.push_back(line);
        return sounds;
    }
};

// Play (a new player is offered no rare gem), the loadout's Play, then Use on the offer panel.
constexpr const char* kTakeTheFinisher = "wait MainMenu\nidle\ntap 320 660\n"
                                         "wait BoostLoadOutView\ntap 470 885\n"
                                         "wait GameUI\nwait FinisherPopup\nframes 30\ntap 220 640\n";

// The finisher's throws with the plain modifier only shatter the gems they hit; with the one that
// makes flame gems of them, flame gems go off under its throws, heard as their blasts, the hit
// gems shattering in them.
TEST_F(FinisherSpecialGemsFlowTest, TheModifiersFlameGemsGoOffUnderTheFinishersThrows)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const struct {
        const char* name;
        const char* modifier;
        bool flames;
    } kModifiers[] = {{"plain", R"({"type": "ExplodeGemModifier"})", false},
                      {"flames", R"({"type": "SpecialGemModifier", "config": {"flameGem": 1}})", true}};
    for (const auto& row : kModifiers) {
        SCOPED_TRACE(row.name);
        ServeFinisherModifier(row.modifier);
        const std::string sounds = std::string(row.name) + "-sound.txt";
        ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kTakeTheFinisher +
                                 "waitlog finisher finisher-default closes its act\nframes 30\nwait GameEnd\n",
                             "--sound-log '" + At(sounds) + "'"),
                  "");
        const std::vector<std::string> heard = SoundLog(sounds);
        const auto thrown = std::find(heard.begin(), heard.end(), "Play_Rozazi_throw_finisher_default");
        ASSERT_NE(thrown, heard.end()) << "the finisher threw nothing";
        const long blasts = std::count(thrown, heard.end(), "play_bomb_explode");
        EXPECT_GT(std::count(thrown, heard.end(), "play_gem_hit"), 0) << "no gem hit";
        if (row.flames) {
            EXPECT_GT(blasts, 3) << "no flame gem went off under the throws";
            EXPECT_GT(std::count(thrown, heard.end(), "play_gem_shatters@pan"), 3);
        } else {
            EXPECT_EQ(blasts, 0);
        }
        // The next row is a new player again.
        fs::remove_all(mDir / "data");
    }
}

}  // namespace
}  // namespace FinisherSpecialGems
