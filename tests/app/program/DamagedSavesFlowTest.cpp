// The player's weekly best across damaged saves, as the program shows it under Xvfb: a round is
// played against the local game server, a second start reads the saves whole; then, with the
// server gone (so nothing but the device can bring the best back), the device's common data is
// emptied, replaced by a folder and removed, and the player's own file is cut short, one between
// each two starts. Every start after a damage shows the same best on the weekly leaderboard, and
// the damaged file is kept aside. A kept file gone, a link to nowhere or unreadable is read back
// whole from its good copy.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/data/DataFileStore.h"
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

// A saved document's records: each member of its root as JSON text, by name (none when the bytes
// do not decode).
std::map<std::string, std::string> Records(const std::string& bytes)
{
    std::map<std::string, std::string> records;
    Tavo::StructuredData document;
    if (!Tavo::DecodeDataDocument(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), document))
        return records;
    const Tavo::StructuredData::Node* root = document.GetRoot();
    for (const auto* member = root->ChildrenBegin(); member != root->ChildrenEnd(); member = member->Next()) {
        Tavo::Buffer text;
        Tavo::JsonWriter().WriteToBuffer(text, member);
        records[member->GetName() ? member->GetName() : ""] =
            std::string(reinterpret_cast<const char*>(text.GetDataPtr()), static_cast<size_t>(text.GetDataLen()));
    }
    return records;
}

class DamagedSavesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    DamagedSavesFlowTest() : ProgramFlowTest("damagedsaves") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // The round passes the rare-gem offer: its unlocks alone (FeatureUnlockFlowTest plays them
        // open); no finisher holds the round's end.
        TavoProgramTest::WritePlayerProfileFlags(mDir / "player" / "data", TavoProgramTest::kRareGemOffersUnlocked);
        WriteServerWithoutFinishers();
    }
    fs::path Documents() const { return mDir / "player" / "data" / "Documents"; }
    // The menu's texts after a start to the main menu, written to `name`.
    TavoProgramTest::ScreenTexts MenuTexts(const std::string& name)
    {
        EXPECT_EQ(Run({"player", "wait MainMenu\nframes 240\ntexts " + At(name) + "\n"}), "");
        return ReadScreenTexts(At(name));
    }
    // Plays a round against the local server and reads every save whole at a second start, then
    // stops the server: the round's score as the menu shows the best ("" when a step failed).
    std::string BestAfterARoundWithTheServerGone()
    {
        EXPECT_EQ(Run({"player",
                       TavoProgramTest::kClosePromotion + "idle\nframes 240\ntap 320 660\n" +
                           TavoProgramTest::RoundByStrokes(1) + "texts " + At("results.txt") + "\n",
                       "--seed 7"}),
                  "");
        const int64_t best = TavoProgramTest::AmountIn(FirstText(ReadScreenTexts(At("results.txt")), "Text_Score"));
        EXPECT_GT(best, 0) << "the strokes scored nothing";
        const std::string shown = MenuSupport::Grouped(best);
        // The second start reads every save whole, as every start does before a damage can strike.
        const bool read = best > 0 && ShowsText(MenuTexts("menu0.txt"), "Text_HighScore", shown);
        StopServerKeepingItsPort();
        return read ? shown : std::string();
    }
    // The player's own file, below "Documents" ("" when there is none).
    std::string PlayerFile() const
    {
        for (const auto& entry : fs::directory_iterator(Documents() / "userdata"))
            if (entry.path().filename().string().rfind("CDsd_", 0) == 0 && entry.path().extension() == ".dat")
                return "userdata/" + entry.path().filename().string();
        return std::string();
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
    const std::string shown = BestAfterARoundWithTheServerGone();
    ASSERT_FALSE(shown.empty());
    const std::string playerFile = PlayerFile();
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

// A kept file of the player gone, left as a link that leads nowhere, or unreadable while its good
// copy is sound is read whole from the copy at the next start, never begun again from defaults:
// with the server gone (so only the device can bring anything back), the menu shows the weekly
// best, the file holds every record of its copy again (those only the device keeps too: the best
// round's replay, the boosts, the rare gems and the installed content's records), and the copy is
// never written over. A link or an unreadable file is kept aside. The unreadable file's start runs
// without the right to read past a file's permissions, which the tests' root has otherwise.
TEST_F(DamagedSavesFlowTest, AKeptFileGoneOrUnreadableIsReadWholeFromItsGoodCopy)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Where no start without the right to read every file can be made, the unreadable file alone
    // is passed over.
    const bool unprivileged = TavoProgramTest::CanStartWithoutReadingRights();
    const std::string shown = BestAfterARoundWithTheServerGone();
    ASSERT_FALSE(shown.empty());
    // A start with the server gone reads the files as the last start with it left them, and its
    // good read leaves copies of them as they are.
    ASSERT_TRUE(ShowsText(MenuTexts("menu-offline.txt"), "Text_HighScore", shown));
    const std::string playerFile = PlayerFile();
    ASSERT_FALSE(playerFile.empty());
    int step = 1;
    for (const std::string& name : {playerFile, std::string("cdata_sd.dat")}) {
        for (const TavoProgramTest::FileDamage& damage : TavoProgramTest::FileDamages(false)) {
            SCOPED_TRACE(name + " " + damage.name);
            if (damage.unreadable && !unprivileged)
                continue;
            const fs::path file = Documents() / name;
            const fs::path copy = file.string() + ".lastgood";
            ASSERT_TRUE(fs::is_regular_file(file));
            const std::string kept = TavoProgramTest::FileText(copy);
            const auto records = Records(kept);
            ASSERT_GT(records.size(), 4u);
            const int keptBefore = KeptAside(file);
            damage.apply(file);
            ProgramRun run{"player",
                           "wait MainMenu\nframes 240\ntexts " + At("menu" + std::to_string(step) + ".txt") + "\n"};
            if (damage.unreadable)
                run.launcher = TavoProgramTest::kWithoutReadingRights;
            ASSERT_EQ(Run(run), "");
            EXPECT_TRUE(
                ShowsText(ReadScreenTexts(At("menu" + std::to_string(step++) + ".txt")), "Text_HighScore", shown));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            const auto after = Records(TavoProgramTest::FileText(file));
            for (const auto& [member, text] : records) {
                // What every start writes anew: the time it was played at, and the server's
                // feature switches (a start without the server takes its own).
                if (member == "LastTimePlayed" || member == "throttles")
                    continue;
                const auto found = after.find(member);
                if (found == after.end())
                    ADD_FAILURE() << "lost " << member;
                else if (found->second != text)
                    ADD_FAILURE() << "changed " << member << ": " << text << "\n now " << found->second;
            }
            EXPECT_EQ(TavoProgramTest::FileText(copy), kept);
            EXPECT_EQ(KeptAside(file), keptBefore + (damage.keptAside ? 1 : 0));
        }
    }
    // Nothing of it was lost to tell the player of: the next start shows no notice and the best.
    const auto menu = MenuTexts("menu-after.txt");
    EXPECT_NE(FirstText(menu, "Text_Notify_Header"), "Saved Game Damaged");
    EXPECT_TRUE(ShowsText(menu, "Text_HighScore", shown));
}

// A damaged save with no good copy to recover it from is told to the player by the common popup
// once, at the start that found it; the damaged file is kept aside and a good one saved in its place.
TEST_F(DamagedSavesFlowTest, ADamagedSaveWithNoGoodCopyIsToldOnceAndKeptAside)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The first start makes the saves, the second reads them whole.
    ASSERT_EQ(Run({"player", TavoProgramTest::kClosePromotion + "frames 120\n"}), "");
    ASSERT_EQ(Run({"player", "wait MainMenu\nframes 120\n"}), "");
    const fs::path common = Documents() / "cdata_sd.dat";
    ASSERT_TRUE(fs::exists(common));
    fs::remove(common.string() + ".lastgood");
    std::ofstream(common, std::ios::trunc) << "not a save";
    ASSERT_EQ(Run({"player", "wait GenericPopup\nframes 30\ntexts " + At("notice.txt") + "\ntap 320 570\nframes 60\n"}),
              "");
    const auto notice = ReadScreenTexts(At("notice.txt"));
    EXPECT_EQ(FirstText(notice, "Text_Notify_Header"), "Saved Game Damaged");
    EXPECT_TRUE(ShowsText(notice, "Text_Notify_Desc",
                          "Some of your saved game could not be read and could not be restored. The damaged file has "
                          "been kept aside; your game goes on from what the device and the server still hold."));
    EXPECT_EQ(KeptAside(common), 1);
    EXPECT_TRUE(fs::is_regular_file(common) && fs::file_size(common) > 16);

    const auto menu = MenuTexts("menu.txt");
    EXPECT_NE(FirstText(menu, "Text_Notify_Header"), "Saved Game Damaged");
    EXPECT_EQ(KeptAside(common), 1);
}

// A damaged save that cannot be moved aside is never written over, and the player is told that
// part of the game is not saved. The tests run as root, whom no permission stops, so the start
// runs in a mount namespace where the file is a mount point of its own: no rename moves it or
// replaces it. The next start, where it can be moved, keeps it aside as any damaged save.
TEST_F(DamagedSavesFlowTest, ADamagedSaveThatCannotBeMovedIsNeverWrittenOverAndTold)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    if (std::system("unshare -m true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    ASSERT_EQ(Run({"player", TavoProgramTest::kClosePromotion + "frames 120\n"}), "");
    ASSERT_EQ(Run({"player", "wait MainMenu\nframes 120\n"}), "");
    const fs::path common = Documents() / "cdata_sd.dat";
    ASSERT_TRUE(fs::exists(common));
    const std::string damaged = "not a save";
    std::ofstream(common, std::ios::trunc) << damaged;

    struct Case {
        const char* name;
        bool goodCopy;  // the last good copy is there to recover from
    };
    for (const Case& c : {Case{"with a good copy", true}, Case{"without a good copy", false}}) {
        SCOPED_TRACE(c.name);
        if (!c.goodCopy)
            fs::remove(common.string() + ".lastgood");
        ProgramRun run{"player", "wait GenericPopup\nframes 30\ntexts " + At("blocked.txt") + "\ntap 320 570\nframes 60\n"};
        run.launcher = "unshare -m sh -c 'mount --bind \"$1\" \"$1\" && shift && exec \"$@\"' sh '" + common.string() + "'";
        ASSERT_EQ(Run(run), "");
        const auto notice = ReadScreenTexts(At("blocked.txt"));
        EXPECT_EQ(FirstText(notice, "Text_Notify_Header"), "Saved Game Damaged");
        EXPECT_TRUE(ShowsText(notice, "Text_Notify_Desc",
                              "Some of your saved game could not be read, and the damaged file could not be moved out "
                              "of the way. Nothing is saved over it: until it is moved or removed, that part of your "
                              "game is not saved."));
        EXPECT_EQ(TavoProgramTest::FileText(common), damaged);
        EXPECT_EQ(KeptAside(common), 0);
    }

    ASSERT_EQ(Run({"player", "wait GenericPopup\nframes 30\ntexts " + At("notice.txt") + "\ntap 320 570\nframes 60\n"}),
              "");
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("notice.txt")), "Text_Notify_Desc",
                          "Some of your saved game could not be read and could not be restored. The damaged file has "
                          "been kept aside; your game goes on from what the device and the server still hold."));
    EXPECT_EQ(KeptAside(common), 1);
    EXPECT_TRUE(fs::is_regular_file(common) && fs::file_size(common) > 16);
}

} // namespace
