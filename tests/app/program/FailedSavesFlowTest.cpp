// Saves that cannot reach the device, as the program shows them under Xvfb against the local game
// server: while the player's data folder is replaced by a file, a change in the settings fails to
// save and the player is told once (a second failure says nothing more); with the folder back the
// save lands by itself, and a later failure is told again. The run ends with everything saved.
// A login given up meanwhile keeps the guest's unsaved progress, saved once the folder is back.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"
#include "app/program/accounts/ProgramSaveFailures.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class FailedSavesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    FailedSavesFlowTest() : ProgramFlowTest("failedsaves") {}
    fs::path Folder() const { return mDir / "data" / "Documents" / "userdata"; }
    fs::path Kept() const { return mDir / "userdata-kept"; }
    // The player's data folder and a file swap places in one step (a save the program tries
    // meanwhile meets either the folder or the file, never a missing path it could make anew).
    static void Swap(const fs::path& a, const fs::path& b)
    {
        ASSERT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << a << ": " << errno;
    }
    // The player's data folder moved out of the way, a file in its place.
    void Break() const
    {
        std::ofstream(Kept()) << "in the way\n";
        Swap(Kept(), Folder());
    }
    // The folder back without the player's file: the next save that lands writes it anew.
    void Mend() const
    {
        for (const auto& entry : fs::directory_iterator(Kept()))
            if (entry.path().filename().string().rfind("CDsd_", 0) == 0 && entry.path().extension() == ".dat")
                fs::remove(entry.path());
        Swap(Kept(), Folder());
        fs::remove(Kept());
    }
    bool PlayerFileIsBack() const
    {
        std::error_code error;
        if (!fs::is_directory(Folder(), error))
            return false;
        for (const auto& entry : fs::directory_iterator(Folder(), error))
            if (entry.path().filename().string().rfind("CDsd_", 0) == 0 && entry.path().extension() == ".dat")
                return true;
        return false;
    }
    // The test's side of a step: the texts file the script writes when it gets there; false at
    // once when the program has ended without it (its script failed).
    bool WaitForTexts(const std::string& told) const
    {
        TavoProgramTest::WaitFor([&] { return fs::exists(At(told)) || mEnded; }, 600);
        return fs::exists(At(told));
    }
    // The script run on its own thread (its outcome in `result`), so the test can step in.
    std::thread Start(const std::string& script, std::string& result)
    {
        return std::thread([this, script, &result] {
            result = RunProgram(script);
            mEnded = true;
        });
    }
    // Once the script has written `told`, the folder broken and the script told so by `marker`.
    bool BreakOnceTold(const std::string& told, const std::string& marker)
    {
        if (!WaitForTexts(told))
            return false;
        Break();
        std::ofstream(At(marker)) << "go\n";
        return true;
    }
    std::atomic<bool> mEnded{false};
};

TEST_F(FailedSavesFlowTest, AFailedSaveIsToldOnceAndLandsOnceTheFolderIsBack)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The top bar's settings at (50, 45); the settings' Auto Hints switch at (460, 340) (a change
    // the player data keeps at once) and Close at (320, 810); the notice's OK at (320, 570).
    const std::string settings = "tap 50 45\nwait SettingsMenu\nframes 30\n", toggle = "tap 460 340\n";
    const std::string close = "tap 320 810\nwait MainMenu\nframes 30\n";
    const std::string script =
        TavoProgramTest::kClosePromotion + "idle\nframes 30\ntexts " + At("menu.txt") + "\nwaitfile " + At("broken") + "\n" + settings +
        toggle + "wait GenericPopup\nframes 30\ntexts " + At("told.txt") + "\ntap 320 570\nwait SettingsMenu\n" +
        "frames 30\n" + toggle + "frames 200\ntexts " + At("again.txt") + "\nwaitfile " + At("mended") + "\n" + close +
        "texts " + At("saved.txt") + "\nwaitfile " + At("broken-again") + "\n" + settings + toggle +
        "wait GenericPopup\nframes 30\ntexts " + At("told-again.txt") + "\ntap 320 570\nwait SettingsMenu\n" +
        "frames 30\n" + close + "waitfile " + At("mended-again") + "\nframes 30\n";
    std::string result;
    std::thread run = Start(script, result);
    bool steps = BreakOnceTold("menu.txt", "broken");
    steps = steps && WaitForTexts("again.txt");
    bool landed = false;
    if (steps) {
        Mend();
        // Nothing is saved anew: the failed save is tried again by itself.
        landed = TavoProgramTest::WaitFor([&] { return PlayerFileIsBack(); }, 120);
        std::ofstream(At("mended")) << "go\n";
    }
    steps = steps && WaitForTexts("saved.txt");
    if (steps) {
        Break();
        std::ofstream(At("broken-again")) << "go\n";
    }
    steps = steps && WaitForTexts("told-again.txt");
    if (fs::exists(Kept()))
        Mend();
    for (const char* marker : {"broken", "mended", "broken-again", "mended-again"})
        std::ofstream(At(marker)) << "go\n";
    run.join();
    ASSERT_TRUE(steps) << result;
    // The run's last saves landed: its exit tells no failure.
    EXPECT_EQ(result, "");
    EXPECT_TRUE(landed);
    EXPECT_TRUE(PlayerFileIsBack());

    const std::string title = Tavo::ProgramSaveFailures::kTitle, message = Tavo::ProgramSaveFailures::kMessage;
    const auto told = ReadScreenTexts(At("told.txt"));
    EXPECT_TRUE(ShowsText(told, "Text_Notify_Header", title));
    EXPECT_TRUE(ShowsText(told, "Text_Notify_Desc", message));
    // The second failure of the same spell: no notice waits or shows over the settings.
    const std::string again = TavoProgramTest::FileText(At("again.txt"));
    EXPECT_NE(again.find("@popup SettingsMenu shown"), std::string::npos) << again;
    EXPECT_EQ(again.find("GenericPopup"), std::string::npos) << again;
    EXPECT_EQ(again.find(title), std::string::npos);
    // After the save landed, the next failure is told again.
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("told-again.txt")), "Text_Notify_Header", title));
}

// A login the player gives up while the saves fail ends the login as the guest it began with:
// the guest's data, which no save has put on the device since, is kept as the program holds it
// (the device's unreadable file is not read again over it, which would leave the server's data
// stale and tell the failed login as a wrong device clock). The failure is told as the login's;
// the statistics show the round's experience; with the folder back the save lands by itself, and
// the next start shows the same experience, which the server's record of the player holds too.
TEST_F(FailedSavesFlowTest, ALoginGivenUpWhileSavesFailKeepsTheGuestsProgress)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // The settings' Auto Hints switch (a change the player data keeps at once) fails to save and
    // the notice of it is answered before the login, which would otherwise meet it.
    const std::string failedSave = "tap 50 45\nwait SettingsMenu\nframes 30\ntap 460 340\nwait GenericPopup\n"
                                   "frames 30\ntap 320 570\nwait SettingsMenu\nframes 30\ntap 320 810\n"
                                   "wait MainMenu\nframes 30\n";
    // The weekly leaderboard's LOG IN, its page left with the back key, the failure's OK. The
    // login given up fetches the configuration anew under the full-screen network loader, which
    // comes up with the failure's popup and takes every tap until the server has answered: the OK
    // waits for that (on a loaded machine the answer comes after a tap 20 frames on, which would
    // be lost and leave the popup in front of the statistics' taps).
    const std::string givenUp = "tap 510 531\nwaitpage social/login.html\nkey escape\nwaitlog Login was cancelled\n"
                                "wait GenericPopup\nidle\nframes 20\ntexts " +
                                At("failed.txt") +
                                "\ntap 320 570\nidle\n"
                                "frames 60\n";
    const std::string stats = TavoProgramTest::GuestStats(1);
    const std::string script = TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n" +
                               TavoProgramTest::RoundByStrokes(1, false) + "texts " + At("results.txt") +
                               "\ntap 450 840\nwait MainMenu\nidle\nframes 30\ntexts " + At("menu.txt") +
                               "\nwaitfile " + At("broken") + "\n" + failedSave + givenUp + stats + "texts " +
                               At("kept.txt") + "\ntap 40 40\nwait MainMenu\nframes 30\ntexts " + At("back.txt") +
                               "\nwaitfile " + At("mended") + "\nframes 30\n";
    std::string result;
    std::thread run = Start(script, result);
    bool steps = BreakOnceTold("menu.txt", "broken");
    steps = steps && WaitForTexts("back.txt");
    bool landed = false;
    if (fs::exists(Kept())) {
        Mend();
        landed = TavoProgramTest::WaitFor([&] { return PlayerFileIsBack(); }, 120);
    }
    for (const char* marker : {"broken", "mended"})
        std::ofstream(At(marker)) << "go\n";
    run.join();
    ASSERT_TRUE(steps) << result;
    EXPECT_EQ(result, "");
    EXPECT_TRUE(landed) << "the kept progress is saved once the folder is back";

    const std::string meter = FirstText(ReadScreenTexts(At("results.txt")), "Text_MoreFree");
    ASSERT_GT(TavoProgramTest::MeterExperience(meter), 0) << "the round earned experience: " << meter;
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("failed.txt")), "Text_Notify_Header", "LOGIN FAILED"))
        << TavoProgramTest::FileText(At("failed.txt"));
    const auto kept = ReadScreenTexts(At("kept.txt"));
    EXPECT_EQ(FirstText(kept, ".l_stats_name"), "Your Stats");
    EXPECT_EQ(FirstText(kept, ".rank.meter.meter_num"), meter) << TavoProgramTest::FileText(At("kept.txt"));

    // The next start reads the saved file: the same experience, on the server's record as well,
    // and no social account was made.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n" + stats + "texts " + At("restart.txt") + "\n"), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("restart.txt")), ".rank.meter.meter_num"), meter);
    const auto upgrades = mLocal.Server().GetRequests("iosUniversal/upgradeCorvane.php");
    ASSERT_FALSE(upgrades.empty());
    const std::string player = upgrades.front().Param("secondary_id");
    const int64_t xp = TavoProgramTest::MeterExperience(meter);
    EXPECT_EQ(TavoProgramTest::ServerXp(mLocal.Game(), player, xp), xp);
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 0u);
}

} // namespace
