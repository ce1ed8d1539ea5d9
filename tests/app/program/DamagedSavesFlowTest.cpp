// The player's weekly best across damaged saves, as the program shows it under Xvfb: a round is
// played against the local game server, a second start reads the saves whole; then, with the
// server gone (so nothing but the device can bring the best back), the device's common data is
// emptied, replaced by a folder and removed, and the player's own file is cut short, one between
// each two starts. Every start after a damage shows the same best on the weekly leaderboard, and
// the damaged file is kept aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

struct SaveDamage {
    const char* name;
    // The file under the data folder's "Documents" and what becomes of it.
    const char* file;
    std::function<void(const fs::path&)> apply;
};

class DamagedSavesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    DamagedSavesFlowTest() : ProgramFlowTest("damagedsaves") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The menu's features are unlocked; no finisher holds the round's end.
        TavoProgramTest::WritePlayerProfileFlags(mDir / "player" / "data", TavoProgramTest::kFeaturesUnlocked);
        WriteServerWithoutFinishers();
    }
    fs::path Documents() const { return mDir / "player" / "data" / "Documents"; }
    // The menu's texts after a start to the main menu, written to `name`.
    TavoProgramTest::ScreenTexts MenuTexts(const std::string& name)
    {
        EXPECT_EQ(Run({"player", "wait MainMenu\nframes 240\ntexts " + At(name) + "\n"}), "");
        return ReadScreenTexts(At(name));
    }
    int KeptAside(const fs::path& file) const
    {
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            kept += entry.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0;
        return kept;
    }
};

TEST_F(DamagedSavesFlowTest, ThePlayersWeeklyBestOutlastsEachDamagedSave)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(Run({"player", "wait MainMenu\nframes 240\ntap 320 660\n" + TavoProgramTest::RoundByStrokes(1) + "texts " +
                                 At("results.txt") + "\n",
                   "--seed 7"}),
              "");
    const int64_t best = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results.txt")), "Text_Score"));
    ASSERT_GT(best, 0) << "the strokes scored nothing";
    const std::string shown = MenuSupport::Grouped(best);
    // The second start reads every save whole, as every start does before a damage can strike.
    ASSERT_TRUE(ShowsText(MenuTexts("menu0.txt"), "Text_HighScore", shown));
    mLocal.Stop();

    std::string playerFile;
    for (const auto& entry : fs::directory_iterator(Documents() / "userdata"))
        if (entry.path().filename().string().rfind("CDsd_", 0) == 0 && entry.path().extension() == ".dat")
            playerFile = "userdata/" + entry.path().filename().string();
    ASSERT_FALSE(playerFile.empty());
    const SaveDamage damages[] = {
        {"emptied", "cdata_sd.dat", [](const fs::path& file) { std::ofstream(file, std::ios::trunc); }},
        {"a folder in its place", "cdata_sd.dat",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directories(file / "inner");
         }},
        {"removed", "cdata_sd.dat", [](const fs::path& file) { fs::remove(file); }},
        {"cut short", playerFile.c_str(),
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
    };
    int step = 1;
    for (const SaveDamage& damage : damages) {
        SCOPED_TRACE(std::string(damage.file) + " " + damage.name);
        const fs::path file = Documents() / damage.file;
        ASSERT_TRUE(fs::exists(file));
        const int keptBefore = KeptAside(file);
        damage.apply(file);
        const auto menu = MenuTexts("menu" + std::to_string(step++) + ".txt");
        EXPECT_TRUE(ShowsText(menu, "Text_HighScore", shown));
        // The file is a readable file again, and whatever stood in its place is kept beside it.
        EXPECT_TRUE(fs::is_regular_file(file) && fs::file_size(file) > 16);
        if (std::string(damage.name) != "removed")
            EXPECT_EQ(KeptAside(file), keptBefore + 1);
    }
}

} // namespace
