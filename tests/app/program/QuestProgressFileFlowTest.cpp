// The quest progress file across damage, as the program shows it under Xvfb against the local game
// server: a player with the quest board unlocked opens it (its progress saved), and a second start
// reads the file whole. Damaged, the file is kept aside and rebuilt from its good copy without a
// word; with its good copy damaged too, the main menu tells the player once and the quest's
// progress starts anew in a good file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <json/json.h>

#include "ProgramFlowFixture.h"
#include "app/program/accounts/ProgramDamagedSaves.h"

namespace {

namespace fs = std::filesystem;

class QuestProgressFileFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    QuestProgressFileFlowTest() : ProgramFlowTest("questprogressfile")
    {
        mProfileFlags = TavoProgramTest::Joined(TavoProgramTest::kUsageSharingAccepted, {"vkqUnlocked"});
    }
    fs::path File() const { return mDir / "data" / "Documents" / "VKQClientProgress.json"; }
    std::string GoodCopy() const { return File().string() + ".lastgood"; }
    int KeptAside() const
    {
        int kept = 0;
        for (const auto& entry : fs::directory_iterator(File().parent_path()))
            kept += entry.path().filename().string().rfind("VKQClientProgress.json.damaged-", 0) == 0;
        return kept;
    }
    // The file's quest record, when it is one.
    bool IsQuestRecord(const std::string& text) const
    {
        Json::Value record;
        std::istringstream in(text);
        return Json::parseFromStream(Json::CharReaderBuilder(), in, &record, nullptr) && record.isObject() &&
               !record["quest_id"].asString().empty() && record["pages"].isArray() && !record["pages"].empty();
    }
    // The board (the main menu opens it by itself, or its quest icon at (575, 203) does) closed
    // with its X at (600, 50).
    static constexpr const char* kBoard = "wait MainMenu\nidle\ntapuntil VKQScene 575 203\nframes 120\ntap 600 50\n";
    // A start through the board; the main menu's texts after it. The first start's promotion
    // surfaces on the menu the board's X brings back (the board goes first).
    TavoProgramTest::ScreenTexts Start(const std::string& name, bool first = false)
    {
        EXPECT_EQ(RunProgram(std::string(kBoard) + (first ? TavoProgramTest::kClosePromotion : "wait MainMenu\n") +
                             "frames 60\ntexts " + At(name) + "\n"),
                  "");
        return TavoProgramTest::ReadScreenTexts(At(name));
    }
};

TEST_F(QuestProgressFileFlowTest, ADamagedFileIsRebuiltFromItsGoodCopyAndBothDamagedAreTold)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    Start("first.txt", true);
    Start("second.txt");
    ASSERT_TRUE(IsQuestRecord(TavoProgramTest::FileText(File()))) << TavoProgramTest::FileText(File());
    ASSERT_TRUE(fs::exists(GoodCopy()));
    const std::string good = TavoProgramTest::FileText(GoodCopy());
    ASSERT_TRUE(IsQuestRecord(good)) << good;

    // Damaged: rebuilt from the good copy as the start reads it (the board stays shut, so nothing
    // else writes the file), nothing to tell.
    std::ofstream(File(), std::ios::trunc) << "{\"quest_id\": ";
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\ntexts " + At("recovered.txt") + "\n"), "");
    EXPECT_NE(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("recovered.txt")), "Text_Notify_Header"), Tavo::ProgramDamagedSaves::kTitle);
    EXPECT_EQ(KeptAside(), 1);
    EXPECT_EQ(TavoProgramTest::FileText(File()), good);

    // Both damaged: told once, over the main menu; the progress starts anew in a good file.
    std::ofstream(File(), std::ios::trunc) << "not a record";
    std::ofstream(GoodCopy(), std::ios::trunc) << "not a record either";
    ASSERT_EQ(RunProgram("wait GenericPopup\nframes 30\ntexts " + At("notice.txt") +
                         "\ntap 320 570\nframes 30\n"),
              "");
    const auto notice = TavoProgramTest::ReadScreenTexts(At("notice.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(notice, "Text_Notify_Header"), Tavo::ProgramDamagedSaves::kTitle);
    EXPECT_EQ(TavoProgramTest::FirstText(notice, "Text_Notify_Desc"), Tavo::ProgramDamagedSaves::kQuestMessage);
    EXPECT_EQ(KeptAside(), 2);
    EXPECT_NE(TavoProgramTest::FirstText(Start("after.txt"), "Text_Notify_Header"), Tavo::ProgramDamagedSaves::kTitle);
    EXPECT_TRUE(IsQuestRecord(TavoProgramTest::FileText(File()))) << TavoProgramTest::FileText(File());
    EXPECT_EQ(KeptAside(), 2);
}

} // namespace
