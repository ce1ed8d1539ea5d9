// The player's saves in the program against the local game server: they are written and flushed
// to the device off the main thread, and so is the content a first start installs, so a start
// (the first one with its install too), a round's end and the quit each cost the main thread a
// handful of file syncs at most (the program's script prints the count as it goes); a start that
// downloads nothing syncs at most ten files and folders on any thread (the saver skips unchanged
// files and syncs a folder once per batch, a last good copy is a second name for the file read,
// and a cached configuration leaves out the server's clock); and
// a change made on the program's last frame is in the player's data once the program has ended.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

class SavesFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SavesFlowTest() : ProgramFlowTest("tavo_savesflow") {}

    // The count a line of the output gives ("file syncs <label>: <n> on the main thread", or the
    // program's last line for "quit"); -1 when there is none.
    static int64_t Syncs(const std::string& output, const std::string& label)
    {
        const std::regex line(label == "quit" ? std::string("tavo_game: ([0-9]+) file syncs on the main thread")
                                              : "file syncs " + label + ": ([0-9]+) on the main thread");
        std::smatch match;
        return std::regex_search(output, match, line) ? std::stoll(match[1].str()) : -1;
    }

    // The files and folders the program's syncs on all its threads have flushed so far, each once,
    // at a labelled line; -1 when there is none. The syncs themselves are not counted here: how
    // often a save is written again depends on when the background writer's batches fall against
    // the start's changes (on a loaded machine it writes a save it would have taken together with
    // the next change, and a rescheduled notification differs by the second it was made in), but
    // which files the start writes is its own work.
    static int64_t SyncedPlaces(const std::string& output, const std::string& label)
    {
        const std::regex line("file syncs " + label +
                              ": [0-9]+ on the main thread, [0-9]+ on the others, ([0-9]+) places");
        std::smatch match;
        return std::regex_search(output, match, line) ? std::stoll(match[1].str()) : -1;
    }

    // A handful: what is left on the main thread after the saves went to the background writer.
    static constexpr int64_t kHandful = 5;
    // A start with nothing to download: the few files it changes (the player's saves and the
    // scheduled notifications; a cached configuration the server sent again unchanged, and the last
    // good copy of a save it read, are not written) and their folders. A start used to sync sixty
    // times, twenty of them the digest lists' partial downloads, each a file of its own.
    static constexpr int64_t kQuietStart = 10;
};

TEST_F(SavesFlowTest, AStartARoundsEndAndTheQuitSyncAHandfulOfFilesOnTheMainThread)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A first start makes the player, installs the content the server offers a new player and
    // shows the promotion over the main menu, closed: it is measured until the install's version
    // file is there and the install has been taken in (however long the install takes on this
    // machine). The second start, with its content in place, is measured through a round to its
    // results.
    const std::filesystem::path installed = mDir / "installed";
    std::error_code error;
    std::filesystem::create_directory_symlink(mDir / "data" / "Application Support" / "No_Backup" / "content", installed,
                                              error);
    ASSERT_FALSE(error) << error.message();
    ASSERT_EQ(Run({std::string(),
                   TavoProgramTest::kClosePromotion + "waitfile " + (installed / "zzversion").string() + "\nframes 60\nsyncs installed\n",
                   std::string(), true}),
              "");
    const std::string first = Output();
    const int64_t fresh = Syncs(first, "installed"), freshQuit = Syncs(first, "quit");
    ASSERT_GE(fresh, 0) << first.substr(0, 4000);
    ASSERT_GE(freshQuit, fresh);
    EXPECT_LE(fresh, kHandful) << "at the first start, with its content install";
    EXPECT_LE(freshQuit - fresh, kHandful) << "at the first start's quit";
    const std::string script = "wait MainMenu\nidle\nframes 60\nsyncs start\ntap 320 660\n"
                               "wait BoostLoadOutView\nframes 10\ntap 470 885\n"
                               "wait GameUI\nframes 120\nsyncs round\n"
                               "wait GameEnd\nframes 120\nsyncs end\n";
    ASSERT_EQ(Run({std::string(), script, std::string(), true}), "");
    const std::string output = Output();
    const int64_t start = Syncs(output, "start"), round = Syncs(output, "round"), end = Syncs(output, "end"),
                  quit = Syncs(output, "quit");
    ASSERT_GE(start, 0) << output.substr(0, 4000);
    ASSERT_GE(round, start);
    ASSERT_GE(end, round);
    ASSERT_GE(quit, end);
    EXPECT_LE(start, kHandful) << "at start";
    EXPECT_GE(SyncedPlaces(output, "start"), 1) << output.substr(0, 4000);
    std::smatch places;
    std::regex_search(output, places, std::regex("file syncs start: [^\n]*"));
    EXPECT_LE(SyncedPlaces(output, "start"), kQuietStart)
        << "files and folders synced at a start that downloads nothing: " << places.str();
    EXPECT_LE(end - round, kHandful) << "at the round's end";
    EXPECT_LE(quit - end, kHandful) << "at quit";
}

TEST_F(SavesFlowTest, AChangeOnTheLastFrameIsSavedBeforeTheProgramEnds)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // Settings from the top bar; Auto Hints switched off and the settings closed on the script's
    // last frames: the program ends right after.
    ASSERT_EQ(Run({std::string(),
                   TavoProgramTest::kClosePromotion + "frames 30\ntap 50 45\nwait SettingsMenu\nframes 30\n"
                                                      "tap 460 340\nframes 5\ntap 320 810\nframes 1\n",
                   std::string(), true}),
              "");
    bool autoHint = true;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [&autoHint](Tavo::GameProfileSetting& profile) { autoHint = profile.mAutoHint; }, false);
    EXPECT_FALSE(autoHint) << Output().substr(0, 4000);
}

TEST_F(SavesFlowTest, AStartRemovesTheTemporaryFilesAKilledRunLeftAndNothingElse)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::filesystem::path data = mDir / "data";
    const std::filesystem::path stale[] = {data / "Documents" / "cdata_sd.dat.tmp-Ab3dE9",
                                           data / "Application Support" / "Preferences" / "values.tmp.x0Y1z2"};
    const std::filesystem::path kept = data / "Documents" / "notes.tmp-kept";
    for (const std::filesystem::path& file : {stale[0], stale[1], kept}) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "half a save";
    }
    ASSERT_EQ(Run({std::string(), TavoProgramTest::kClosePromotion + "frames 30\n", std::string(), true}), "");
    for (const std::filesystem::path& file : stale)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
