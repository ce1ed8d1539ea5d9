// The settings' Legal page against the local game server: the account's deletion asked, sent,
// confirmed by its outcome popup and the server's player gone, with the install under a new id
// from then on, and the player services' files of the deleted account wiped as the program ends;
// a deletion the server refuses says so ("Oops!") and keeps the player and those files, the back
// key doing nothing while it waits under the network loader; and the usage-sharing switch kept
// with the player data across a restart and reported to the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

// The Legal page once the main menu has settled.
const std::string kOpenLegalPage = std::string("wait MainMenu\nframes 60\n") + TavoProgramTest::kLegalPage;
using TavoProgramTest::kDeleteAccount;
constexpr const char* kDeletePath = "kruspV2/appleAccountDelete.php";
constexpr const char* kTrackersPath = "kruspV2/updateLegalTrackers.php";

class AccountFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    AccountFlowTest() : ProgramFlowTest("tavo_accountflow") {}

    // The player ids the game's requests named (the install's synthetic id).
    std::set<std::string> SecondaryIds()
    {
        std::set<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (const std::string id = request.BodyParam("secondary_id"); !id.empty())
                ids.insert(id);
        return ids;
    }
    // A file the player services keep in their documents and cache folders, as an earlier run
    // left them.
    std::vector<std::filesystem::path> WritePlayerServicesFiles()
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
        EXPECT_TRUE(folders.Init());
        std::vector<std::filesystem::path> files;
        for (const std::string& root : {folders.GetDocumentsFolder(), folders.GetCachesFolder()}) {
            const std::filesystem::path folder = std::filesystem::path(root) / "Torvin" / "live" / "persistence";
            std::filesystem::create_directories(folder);
            files.push_back(folder / "earlier-run.json");
            std::ofstream(files.back()) << "{}";
        }
        return files;
    }
    bool PlayerFileExists(const std::string& id) const
    {
        return std::filesystem::exists(mDir / "server" / "players" /
                                       (TavoServer::LocalGame::PlayerFileName(id) + ".json"));
    }
};

TEST_F(AccountFlowTest, ADeletionIsSentConfirmedAndThePlayerIsGoneFromTheServer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::vector<std::filesystem::path> services = WritePlayerServicesFiles();
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kOpenLegalPage + kDeleteAccount +
                         "wait PostDeletionPopup\nframes 30\ntexts " + At("deleted.txt") + "\nframes 60\n"),
              "");
    const auto deletions = mLocal.Server().GetRequests(kDeletePath);
    ASSERT_EQ(deletions.size(), 1u);
    const std::string deleted = deletions.front().BodyParam("secondary_id");
    ASSERT_FALSE(deleted.empty());
    // The outcome popup tells the player, and the server kept nothing of the player.
    const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At("deleted.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(texts, "TitleText", "We will miss you!"));
    EXPECT_FALSE(PlayerFileExists(deleted));
    // The program ended with the player services' wipe: their files are gone, the game's own
    // saves were still written.
    const std::string output = Output();
    EXPECT_NE(output.find("!!! Wipe begin !!!"), std::string::npos) << output.substr(0, 2000);
    EXPECT_NE(output.find("!!! Wipe complete.  Force terminating the application !!!"), std::string::npos);
    for (const std::filesystem::path& file : services)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(output.find("could not be written"), std::string::npos);

    // The next start is a new player under a new id, whom the promotion meets again (the wipe took
    // its history too); nothing names the deleted one again.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 120\n"), "");
    EXPECT_EQ(Output().find("!!! Wipe begin !!!"), std::string::npos) << "a run without a deletion wipes nothing";
    const std::set<std::string> ids = SecondaryIds();
    EXPECT_FALSE(ids.empty());
    EXPECT_EQ(ids.count(deleted), 0u);
    EXPECT_FALSE(PlayerFileExists(deleted));
}

TEST_F(AccountFlowTest, ADeletionTheServerRefusesSaysSoAndKeepsThePlayer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The server holds its refusal until the test lets it go: meanwhile the deletion waits under
    // the network loader, and the back key leaves the Legal page where it is.
    const std::string arrived = At("arrived"), released = At("released"), held = At("held.txt");
    mLocal.Server().AddRoute(kDeletePath, [arrived, released](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        std::ofstream(arrived) << "arrived\n";
        TavoProgramTest::WaitFor([&] { return std::filesystem::exists(released); }, 60);
        return TavoServer::ServerReply::Error(100, "the deletion is refused for this test");
    });
    const std::vector<std::filesystem::path> services = WritePlayerServicesFiles();
    std::string result;
    std::thread run([&] {
        result = RunProgram(TavoProgramTest::kClosePromotion + kOpenLegalPage + kDeleteAccount + "waitfile " + arrived + "\nframes 10\ntexts " +
                            At("waiting.txt") + "\nkey escape\nframes 30\ntexts " + held +
                            "\nwait GenericPopup\nframes 30\ntexts " + At("refused.txt") + "\n");
    });
    TavoProgramTest::WaitFor([&] { return std::filesystem::exists(held); }, 120);
    std::ofstream(released) << "released\n";
    run.join();
    ASSERT_EQ(result, "");
    // The screens' texts but their running clocks and the frames of their running animations. The
    // menu's leaderboard under the page counts down to its reset ("1d 3h", in its last day "5h 29m",
    // in its last hour "19m 59s"), which can tick over between the two reads: it is compared
    // without its count.
    const auto steady = [](TavoProgramTest::ScreenTexts texts) {
        std::erase_if(texts, [](const auto& entry) {
            return entry.first.find("Timer") != std::string::npos || entry.first == "@timeline";
        });
        const auto [from, to] = texts.equal_range("Text_LBResets_Time");
        for (auto it = from; it != to; ++it)
            it->second = "(counting down)";
        return texts;
    };
    const TavoProgramTest::ScreenTexts waiting = steady(TavoProgramTest::ReadScreenTexts(At("waiting.txt")));
    EXPECT_TRUE(TavoProgramTest::ShowsText(waiting, "Text_DeleteMyAccount", "DELETE MY ACCOUNT"));
    EXPECT_EQ(steady(TavoProgramTest::ReadScreenTexts(held)), waiting) << "the back key went back under the loader";
    const auto deletions = mLocal.Server().GetRequests(kDeletePath);
    ASSERT_EQ(deletions.size(), 1u);
    const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At("refused.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "Text_Notify_Header"), "Oops!");
    EXPECT_TRUE(TavoProgramTest::ShowsText(
        texts, "Text_Notify_Desc",
        "Something went wrong. Deletion process might not be completed successfully. Please try again."));
    for (const std::filesystem::path& file : services)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(Output().find("!!! Wipe begin !!!"), std::string::npos);
    // The player stays who they were: the next start names the same id.
    const std::string kept = deletions.front().BodyParam("secondary_id");
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n"), "");
    EXPECT_EQ(SecondaryIds().count(kept), 1u);
}

// The server ends the session on the deletion's request (error 102, as it does to a device that
// does not hold the player): the sequence is cancelled before the server confirmed anything, so
// the outcome popup says the account was not deleted, and the player and the player services'
// files stay.
TEST_F(AccountFlowTest, ADeletionCutOffByTheEndedSessionSaysItStoppedAndKeepsThePlayer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    mLocal.Server().AddRoute(kDeletePath, [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Error(102, "the session ended for this test");
    });
    const std::vector<std::filesystem::path> services = WritePlayerServicesFiles();
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kOpenLegalPage + kDeleteAccount +
                         "wait PostDeletionPopup\nframes 30\ntexts " + At("stopped.txt") + "\n"),
              "");
    const auto deletions = mLocal.Server().GetRequests(kDeletePath);
    ASSERT_EQ(deletions.size(), 1u);
    const TavoProgramTest::ScreenTexts texts = TavoProgramTest::ReadScreenTexts(At("stopped.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "TitleText"), "Deletion stopped")
        << TavoProgramTest::FileText(At("stopped.txt"));
    EXPECT_EQ(TavoProgramTest::FirstText(texts, "DescriptionText"), "Your account has not been deleted.");
    EXPECT_TRUE(PlayerFileExists(deletions.front().BodyParam("secondary_id")));
    for (const std::filesystem::path& file : services)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(Output().find("!!! Wipe begin !!!"), std::string::npos);
}

TEST_F(AccountFlowTest, TheUsageSharingSwitchIsKeptAcrossARestartAndReportedToTheServer)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // USAGE SHARING, its ON, its X; the page's marks read after the popup closed.
    const std::string openSwitch = "tap 320 430\nwait UsageSharingConsentPopup\nframes 20\n";
    const std::string closeSwitch = "frames 20\ntap 540 310\nwait SettingsMenu\nframes 20\n";
    // Each run ends once the choice's report has had its answer (idle): the frames of a number would
    // pass in a few milliseconds, before a busy network thread has sent it, and a run's end cancels it.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + kOpenLegalPage + openSwitch + "tap 210 480\n" +
                         closeSwitch + "texts " + At("on.txt") + "\nidle\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kTrackersPath));
    const auto reported = mLocal.Server().GetRequests(kTrackersPath);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back().Param("usageShare"), "1");
    const std::string player = reported.back().BodyParam("secondary_id");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["legalTrackers"]["usageShare"].asInt(), 1);
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("on.txt")), "LABEL_ON", "ON"));

    // Restarted: the page shows the kept choice; OFF is reported and kept in turn.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram(kOpenLegalPage + "texts " + At("kept.txt") + "\n" + openSwitch + "tap 430 480\n" +
                         closeSwitch + "idle\n"),
              "");
    const TavoProgramTest::ScreenTexts kept = TavoProgramTest::ReadScreenTexts(At("kept.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(kept, "LABEL_ON", "ON"));
    EXPECT_FALSE(TavoProgramTest::ShowsText(kept, "LABEL_OFF", "OFF"));
    EXPECT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kTrackersPath));
    EXPECT_EQ(mLocal.Server().GetRequests(kTrackersPath).back().Param("usageShare"), "0");
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["legalTrackers"]["usageShare"].asInt(), 0);
    ASSERT_EQ(RunProgram(kOpenLegalPage + "texts " + At("off.txt") + "\n"), "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("off.txt")), "LABEL_OFF", "OFF"));
}

}  // namespace
