// The spin board's own what's-new page, as a returning player meets it after an update: on the
// board's first visit the board's lesson for returning players opens the page over the open
// board, drawn in front of it and taking its taps; a tap on the page closes it and the lesson
// goes on with its gift of spins. Once the lesson has run its course a restart opens the board
// without the page.
#include <gtest/gtest.h>

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// Window points (640 x 960, y down): the menu's what's-new lesson's OK and its page's CLOSE, the
// menu's SPIN, the board's page anywhere off its panel, the gift's message's OK; a claim through
// the lesson's copy of CLAIM and its reward popup's close.
constexpr const char* kMenuPageRead = "tap 320 930\nwaitlog flow WhatsNew_MessageCenter_Existing completed\n"
                                      "frames 30\ntap 320 775\nwait MainMenu\n";
constexpr const char* kOpenBoard = "idle\nframes 30\ntap 240 830\n";
constexpr const char* kTapPage = "tap 320 150\n";
constexpr const char* kGiftOk = "tap 320 355\n";
constexpr const char* kSpinAndClaim = "tap 320 760\nwait SpinBoardReward\nidle\nframes 90\ntap 320 580\nframes 240\n";
constexpr const char* kFlow = "flow Regular_SpinBoard_Existing";
constexpr size_t kRegularBoardLesson = 11;  // its place in a returning player's lesson flags

class SpinBoardWhatsNewFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SpinBoardWhatsNewFlowTest() : ProgramFlowTest("spinboardwhatsnew") {}
    // A returning player who has been through every lesson of the last version but the regular
    // board's and has the menu's features; the stored data is of no version yet, as after an
    // update. The quest board, which the menu opens by itself once a day, was seen today.
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mNewTutorialUser = false;
            profile.mTutorialFlags = std::string(14, '1');
            profile.mTutorialFlags[kRegularBoardLesson] = '0';
            for (const std::string& flag : TavoProgramTest::kFeaturesUnlocked)
                profile.SetFlag(flag, true);
        });
        TavoProgramTest::WriteStoredFlag(mDir / "data", "SeenTutorial", true);
        TavoProgramTest::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
    }
    TavoProgramTest::ScreenTexts Texts(const std::string& file) const { return ReadScreenTexts(At(file)); }
    std::string Log() const { return TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    static std::string Tail(const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); }
    std::string Flags()
    {
        std::string flags;
        TavoProgramTest::VisitPlayerProfile(
            mDir / "data", [&](Tavo::GameProfileSetting& profile) { flags = profile.mTutorialFlags; }, false);
        return flags;
    }
    // The page's panel in front of the board (its own blue, neither dimmed by its backdrop nor
    // under the board's tiles), in the panel's place.
    static int PanelPixels(const std::string& shot)
    {
        return TavoProgramTest::CountPixels(shot, 120, 320, 520, 580, [](uint32_t c) {
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            return std::abs(r - 40) <= 16 && std::abs(g - 72) <= 16 && std::abs(b - 155) <= 20;
        });
    }
    // The frame the page's tap-to-continue stands at ("" when it does not run).
    static std::string TapToContinueFrame(const TavoProgramTest::ScreenTexts& texts)
    {
        const std::string prefix = "CSSpinBoardWhatsNewPopup animation_TaptoContinue ";
        const auto [from, to] = texts.equal_range("@timeline");
        for (auto it = from; it != to; ++it)
            if (it->second.rfind(prefix, 0) == 0)
                return it->second.substr(prefix.size());
        return std::string();
    }
    static std::vector<std::string> Popups(const TavoProgramTest::ScreenTexts& texts)
    {
        std::vector<std::string> lines;
        const auto [from, to] = texts.equal_range("@popup");
        for (auto it = from; it != to; ++it)
            lines.push_back(it->second);
        return lines;
    }
};

TEST_F(SpinBoardWhatsNewFlowTest, TheBoardsPageShowsOverTheBoardOnceAndItsTapLetsTheLessonGoOn)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The menu's own what's-new page comes first (read and closed), then the server's promotion
    // (closed); SPIN opens the board, and the board's lesson its page.
    const std::string first =
        "waitlog flow WhatsNew_MessageCenter_Existing shows step 1\nframes 40\n" + std::string(kMenuPageRead) +
        TavoProgramTest::kClosePromotion + kOpenBoard + "wait SpinBoardWhatsNew\nidle\nframes 60\nshot " +
        At("page.png") + "\ntexts " + At("page.txt") + "\nframes 7\ntexts " + At("page2.txt") + "\n" + kTapPage +
        "waitlog " + kFlow + " shows step 2\nwait SpinBoardFTUEReward\nidle\nframes 60\nshot " + At("gift.png") +
        "\ntexts " + At("gift.txt") + "\n" + kGiftOk + "frames 150\n" + kSpinAndClaim + kSpinAndClaim + kSpinAndClaim +
        "waitlog " + kFlow + " completed\nidle\nframes 60\n";
    ASSERT_EQ(Run({"", first, "", false, true}), "") << Tail(Log());
    const std::string firstLog = Log();
    EXPECT_NE(firstLog.find(std::string(kFlow) + " starts at SpinBoard"), std::string::npos) << Tail(firstLog);

    // The page over the open board, in front of it: the one popup shown, its title and its
    // tap-to-continue running, its panel drawn undimmed where the board's tiles are.
    const TavoProgramTest::ScreenTexts page = Texts("page.txt");
    EXPECT_EQ(Popups(page), (std::vector<std::string>{"SpinBoardWhatsNew shown", "SpinBoard shown"}));
    EXPECT_TRUE(ShowsText(page, "Text_InfoTitle", "NEW: DUZAV UDUZ"));
    const std::string tapToContinue = TapToContinueFrame(page);
    EXPECT_NE(tapToContinue, "");
    EXPECT_NE(TapToContinueFrame(Texts("page2.txt")), tapToContinue) << "the tap-to-continue runs";
    EXPECT_EQ(FirstText(page, "Text_FreeSpinAvailable"), "FREE SPIN AVAILABLE!") << "the board under it";
    const int pagePanel = PanelPixels(At("page.png"));
    EXPECT_GT(pagePanel, 60000);

    // Its tap closed it, and the lesson went on with the gift of spins over the board.
    const TavoProgramTest::ScreenTexts gift = Texts("gift.txt");
    EXPECT_EQ(Popups(gift), (std::vector<std::string>{"SpinBoardFTUEReward shown", "SpinBoard shown"}));
    EXPECT_FALSE(ShowsText(gift, "Text_InfoTitle", "NEW: DUZAV UDUZ"));
    EXPECT_EQ(FirstText(gift, "Text_FTUEMessage"), "Here are 10 free spins to start with!");
    EXPECT_LT(PanelPixels(At("gift.png")), pagePanel / 10);
    EXPECT_EQ(Flags()[kRegularBoardLesson], '1');

    // The server started the tutorial board and kept the lesson's claims.
    const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [](const Json::Value& record) {
        const Json::Value& regular = record["spinBoard"]["progress"]["regular"];
        return regular.get("boardId", "").asString() == "tutorial" && regular.get("claimBits", 0).asInt64() != 0;
    });
    ASSERT_TRUE(player.isObject()) << "no player on the tutorial board with a claimed cell";

    // A restart: the board opens without its page or its lesson.
    fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    const std::string second = "wait MainMenu\n" + std::string(kOpenBoard) +
                               "wait SpinBoard\nidle\nframes 120\ntexts " + At("again.txt") + "\n";
    ASSERT_EQ(Run({"", second, "", false, true}), "") << Tail(Log());
    const std::string secondLog = Log();
    EXPECT_EQ(secondLog.find(std::string(kFlow) + " starts"), std::string::npos) << Tail(secondLog);
    const TavoProgramTest::ScreenTexts again = Texts("again.txt");
    EXPECT_EQ(Popups(again), std::vector<std::string>{"SpinBoard shown"});
    EXPECT_EQ(again.count("Text_InfoTitle"), 0u);
    EXPECT_EQ(Flags()[kRegularBoardLesson], '1');
}

}  // namespace
