// What is new in a version, against the local server's default data and tutorial flows. A new
// player's first start counts as an update, and a new player is never shown the page. A returning
// player (one who went through every lesson of a new player, whom the program then counts as
// returning) whose data was last kept by an older version meets the page on the first main menu:
// its pages, under its lesson's message, whose button ends the lesson; the page's CLOSE leaves
// the menu. The version kept is this one from then on, and a restart shows the page no more.
#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/CommonDataCache.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the lesson message's button under the page, the page's CLOSE.
constexpr const char* kTapLessonButton = "tap 320 930\n";
constexpr const char* kTapPageClose = "tap 320 775\n";
constexpr const char* kMessage = "Here is what is new in this version!";

class WhatsNewFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    WhatsNewFlowTest() : ProgramFlowTest("tavo_whatsnew") {}

    TavoProgramTest::ScreenTexts Texts(const std::string& file) const { return ReadScreenTexts(At(file)); }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    static std::string Tail(const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); }
    std::string Flags(bool* newPlayer = nullptr)
    {
        std::string flags;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data",
            [&](Tavo::GameProfileSetting& profile) {
                flags = profile.mTutorialFlags;
                if (newPlayer)
                    *newPlayer = profile.mNewTutorialUser;
            },
            false);
        return flags;
    }
    // The product version the common data keeps; `replace` set: written in its place first.
    std::string StoredVersion(const char* replace = nullptr)
    {
        Tavo::LinuxUserFolders folders("vantrelle-krusp", At("data"));
        EXPECT_TRUE(folders.Init());
        Tavo::DiskFileDriver files(TavoProgramTest::DataFolderLayout(folders));
        files.Init();
        Tavo::CommonDataCache common(&files, Tavo::CommonDataCache::AppVersion{1, "unused"});
        EXPECT_TRUE(common.Load());
        if (replace) {
            common.mProductVersion = replace;
            EXPECT_TRUE(common.Save(common.mClientVersion));
        }
        return common.mProductVersion;
    }
    // A new player's first start: SKIP on the welcome screen, the leaderboard's lesson's NEXT, the
    // promotion's X.
    std::string FirstStart(const std::string& then = std::string()) const
    {
        return TavoProgramTest::kSkipToTheSecondTutorialRound +
               "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + TavoProgramTest::kClosePromotion + then;
    }
    // The page's pictures in the list's window: pixels of the purple backdrop they are drawn on.
    static int PagePixels(const std::string& shot)
    {
        return TavoProgramTest::CountPixels(shot, 80, 230, 560, 710, [](uint32_t c) {
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            return b > r + 12 && r > g + 6 && b > 40;
        });
    }
};

TEST_F(WhatsNewFlowTest, AReturningPlayerSeesItOnceAfterAnUpdateAndANewPlayerNever)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A new player's first start (an update, as no version is kept yet): SKIP on the welcome
    // screen, the leaderboard's lesson's NEXT, the promotion's X; the menu without the page.
    const std::string first =
        FirstStart("idle\nframes 60\nshot " + At("newplayer.png") + "\ntexts " + At("newplayer.txt") + "\n");
    ASSERT_EQ(Run({"", first, "", true, true}), "") << Tail(Log());
    const std::string firstLog = Log();
    EXPECT_EQ(firstLog.find("flow WhatsNew_MessageCenter starts"), std::string::npos) << Tail(firstLog);
    EXPECT_NE(firstLog.find("flow LeaderboardUnlocked completed"), std::string::npos) << Tail(firstLog);
    EXPECT_EQ(FirstText(Texts("newplayer.txt"), "Title"), "<none>");
    EXPECT_LT(PagePixels(At("newplayer.png")), 2000);
    bool newPlayer = false;
    EXPECT_EQ(Flags(&newPlayer)[0], '1') << "a new player is never shown what is new";
    EXPECT_TRUE(newPlayer);
    const std::string current = StoredVersion();
    ASSERT_FALSE(current.empty());

    // Since then the player went through every lesson of a new player, and the version that kept
    // the data last was an older one.
    TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
        profile.mTutorialFlags = std::string(23, '1');
        profile.mGamesPlayedInTutorial = 7;
    });
    StoredVersion("0.9");
    // The quest board, which the menu opens by itself once a day, was seen today.
    TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    const std::string second = "waitlog flow WhatsNew_MessageCenter_Existing shows step 1\nframes 40\nshot " +
                               At("page.png") + "\ntexts " + At("page.txt") + "\n" + kTapLessonButton +
                               "waitlog flow WhatsNew_MessageCenter_Existing completed\nframes 30\ntexts " +
                               At("read.txt") + "\n" + kTapPageClose + "wait MainMenu\nidle\nframes 60\nshot " +
                               At("closed.png") + "\ntexts " + At("closed.txt") + "\n";
    ASSERT_EQ(Run({"", second, "", true, true}), "") << Tail(Log());
    const std::string secondLog = Log();
    // The page over the menu: its title, its pictures, the lesson's message under it.
    const TavoProgramTest::ScreenTexts page = Texts("page.txt");
    EXPECT_TRUE(ShowsText(page, "Title", "WHAT'S NEW"));
    EXPECT_TRUE(ShowsText(page, "Text_FTUEMessage", kMessage));
    EXPECT_GT(PagePixels(At("page.png")), 20000);
    // The lesson ended, the page stayed to be read; its CLOSE left the menu alone.
    EXPECT_TRUE(ShowsText(Texts("read.txt"), "Title", "WHAT'S NEW"));
    EXPECT_EQ(FirstText(Texts("read.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_EQ(FirstText(Texts("closed.txt"), "Title"), "<none>");
    EXPECT_EQ(FirstText(Texts("closed.txt"), "Text_FTUEMessage"), "<none>");
    EXPECT_LT(PagePixels(At("closed.png")), 2000);
    EXPECT_EQ(Flags(&newPlayer), "11100111111111");  // the returning lessons with a flow to show, all done
    EXPECT_FALSE(newPlayer);
    EXPECT_EQ(StoredVersion(), current);
    EXPECT_EQ(secondLog.find("flow WhatsNew_MessageCenter_Existing starts", secondLog.find("completed")),
              std::string::npos);

    // A restart: the menu comes without the page.
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    const std::string third = "wait MainMenu\nidle\nframes 240\ntexts " + At("restart.txt") + "\n";
    ASSERT_EQ(Run({"", third, "", true, true}), "") << Tail(Log());
    const std::string thirdLog = Log();
    EXPECT_EQ(thirdLog.find("flow WhatsNew_MessageCenter_Existing starts"), std::string::npos) << Tail(thirdLog);
    EXPECT_EQ(FirstText(Texts("restart.txt"), "Title"), "<none>");
    EXPECT_EQ(StoredVersion(), current);
    EXPECT_EQ(Flags()[0], '1');
}

}  // namespace
