// A client the server no longer serves: the local game server answers the configuration request
// of a version below its "minimumVersion" with the forced update. The program shows the update
// prompt with only its UPDATE button; UPDATE opens the store page the server named, and the main
// menu shows the prompt again at once, so a tap on Play behind it starts nothing. The next start
// meets the same answer and the same prompt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ProgramFlowFixture.h"
#include "app/application/parts/UpdateDialogManager.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;

constexpr const char* kStorePage = "https://store.vantrelle.example/apps/vantrelle-krusp?from=update";

class ForcedUpdateFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ForcedUpdateFlowTest() : ProgramFlowTest("forcedupdateflow") {}

    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        fs::create_directories(mDir / "server" / "data");
        std::ofstream(mDir / "server" / "data" / "upgrade.json")
            << R"({"minimumVersion": 2000000000, "message": "This version is too old to play.", "app_url": ")"
            << kStorePage << R"("})";
        // The desktop's opener stands in for the store: it notes the page it was asked to open.
        const fs::path opener = mDir / "opener.sh";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << At("opened.txt") << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
    }
};

TEST_F(ForcedUpdateFlowTest, TheServersForcedUpdateShowsThePromptAgainUntilThePlayerUpdates)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string options = "--url-opener '" + At("opener.sh") + "'";
    // UPDATE at (320, 570); Play below the prompt at (320, 660).
    const std::string failure =
        RunProgram("wait GenericPopup\nframes 30\ntexts " + At("prompt.txt") + "\ntap 320 570\nframes 30\n"
                   "wait GenericPopup\nframes 30\ntexts " + At("again.txt") + "\ntap 320 660\nframes 90\n"
                   "wait GenericPopup\ntexts " + At("played.txt") + "\n",
                   options);
    ASSERT_EQ(failure, "");
    EXPECT_GE(mLocal.Server().CountRequests("iosUniversal/getConfigV2.php"), 1u);

    const auto prompt = ReadScreenTexts(At("prompt.txt"));
    EXPECT_EQ(FirstText(prompt, "Text_Notify_Header"), "UPDATE AVAILABLE!");
    EXPECT_TRUE(TavoProgramTest::ShowsText(prompt, "Text_Notify_Desc", "This version is too old to play."));
    EXPECT_EQ(FirstText(prompt, "Text_YES_Button"), "UPDATE");
    // UPDATE opened the server's store page, and the prompt is back.
    EXPECT_EQ(TavoProgramTest::WaitForTexts(At("opened.txt"), {kStorePage}), std::string(kStorePage) + "\n")
        << Output();
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_EQ(FirstText(again, "Text_Notify_Header"), "UPDATE AVAILABLE!");
    // A tap on Play behind it opened nothing: the screen shows what it showed, but for the
    // leaderboard's reset countdown, whose count may tick over between the two reads, and the
    // frames its running animations have reached.
    const auto withoutClock = [](std::string text) {
        for (std::size_t at = text.find("@timeline "); at != std::string::npos; at = text.find("@timeline ", at)) {
            const std::size_t end = text.find('\n', at);
            text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
        }
        const std::string key = "Text_LBResets_Time ";
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
            const std::size_t end = text.find('\n', at);
            text.erase(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
            at += key.size();
        }
        return text;
    };
    EXPECT_EQ(withoutClock(TavoProgramTest::FileText(At("played.txt"))),
              withoutClock(TavoProgramTest::FileText(At("again.txt"))));

    // The next start is refused the same way.
    ASSERT_EQ(RunProgram("wait GenericPopup\nframes 30\ntexts " + At("restart.txt") + "\n", options), "");
    EXPECT_EQ(FirstText(ReadScreenTexts(At("restart.txt")), "Text_Notify_Header"), "UPDATE AVAILABLE!");
}

// A server address over plain http would let anybody on the way swap the store page: the prompt
// sends the player to the game's own store page instead.
TEST_F(ForcedUpdateFlowTest, APlainHttpStoreAddressIsReplacedByTheGamesOwnStorePage)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    std::ofstream(mDir / "server" / "data" / "upgrade.json")
        << R"({"minimumVersion": 2000000000, "message": "Update now.",)"
           R"( "app_url": "http://store.vantrelle.example/apps/vantrelle-krusp"})";
    ASSERT_EQ(RunProgram("wait GenericPopup\nframes 30\ntap 320 570\nframes 30\nwait GenericPopup\n",
                         "--url-opener '" + At("opener.sh") + "'"),
              "");
    const std::string kOwnPage = Tavo::UpdateDialogManager::kDefaultStoreUrl;
    EXPECT_EQ(TavoProgramTest::WaitForTexts(At("opened.txt"), {kOwnPage}), kOwnPage + "\n");
}

// A new player whose first start meets a forced update: the tutorial's welcome flow, whose overlay
// draws above every popup, ends under the prompt and starts no more, so neither PLAY TUTORIAL nor
// the sliver of SKIP below the prompt leads past it.
TEST_F(ForcedUpdateFlowTest, ANewPlayersTutorialEndsUnderTheForcedUpdate)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ProgramRun run;
    run.tutorial = true;
    run.arguments = "--url-opener '" + At("opener.sh") + "'";
    // PLAY TUTORIAL at (320, 480) under the prompt; SKIP's lower edge shows at (320, 645).
    run.script = "wait GenericPopup\nwaitlog flows held: the client must be updated\nframes 10\ntexts " +
                 At("prompt.txt") + "\ntap 320 480\nframes 30\ntap 320 645\nframes 60\nwait GenericPopup\ntexts " +
                 At("after.txt") + "\n";
    ASSERT_EQ(Run(run), "");
    for (const char* file : {"prompt.txt", "after.txt"}) {
        const auto texts = ReadScreenTexts(At(file));
        EXPECT_EQ(FirstText(texts, "Text_Notify_Header"), "UPDATE AVAILABLE!") << file;
        EXPECT_FALSE(TavoProgramTest::ShowsText(texts, "Text_FTUEMessage", "Welcome")) << file;
        EXPECT_NE(TavoProgramTest::FileText(At(file)).find("@popup GenericPopup shown"), std::string::npos) << file;
    }
    // The welcome flow started once, before the prompt, and nothing of the tutorial ran after it.
    const std::string log = TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt");
    const std::size_t held = log.find("flows held");
    ASSERT_NE(held, std::string::npos);
    EXPECT_EQ(log.find("flow ", log.find('\n', held)), std::string::npos) << log.substr(held);
    EXPECT_EQ(log.find("SandboxGame"), std::string::npos);
}

} // namespace
