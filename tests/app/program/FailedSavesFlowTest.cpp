// Saves that cannot reach the device, as the program shows them under Xvfb against the local game
// server: while the player's data folder is replaced by a file, a change in the settings fails to
// save and the player is told once (a second failure says nothing more); with the folder back the
// save lands by itself, and a later failure is told again. The run ends with everything saved.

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
#include "app/program/ProgramSaveFailures.h"

namespace {

namespace fs = std::filesystem;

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
    std::thread run([&] {
        result = RunProgram(script);
        mEnded = true;
    });
    bool steps = WaitForTexts("menu.txt");
    if (steps) {
        Break();
        std::ofstream(At("broken")) << "go\n";
    }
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

} // namespace
