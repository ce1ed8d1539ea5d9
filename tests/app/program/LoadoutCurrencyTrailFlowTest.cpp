// The load-out's lesson of the classic boosts pays its shards with a trail: ten shards fly from
// the load-out's trail spawner up to the currency panel, drawn over the load-out in the frames
// after the lesson's second message is taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"
#include "TimelineShots.h"

namespace {

namespace fs = std::filesystem;
namespace tp = TavoProgramTest;

constexpr int kLooks = 12;

// The flying shards' violet, in the band of the screen between the currency panel's foot and the
// top of the boost cards, where the load-out itself draws none: rows 185 to 440 from the top.
int FlyingShardPixels(const std::string& picture)
{
    tp::Screenshot shot;
    EXPECT_TRUE(tp::ReadScreenshot(picture, shot)) << picture;
    int count = 0;
    for (int y = 185; y < 440 && y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t p = shot.At(x, y);
            const int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF),
                      b = static_cast<int>(p & 0xFF);
            count += b > 200 && r > 120 && r < 230 && g < 140;
        }
    return count;
}

class LoadoutCurrencyTrailFlowTest : public tp::ProgramFlowTest {
protected:
    LoadoutCurrencyTrailFlowTest() : ProgramFlowTest("loadouttrail") {}
    std::string Log() const { return tp::FileText(mDir / "data/Caches/L1_VexLog.txt"); }
    static std::string Tail(const std::string& log) { return log.substr(log.size() > 3000 ? log.size() - 3000 : 0); }
    // A new player skips the tutorial; an earlier version has since counted the player as
    // returning, with every returning lesson done but the classic boosts' one.
    void BecomeReturningBeforeTheClassicBoosts()
    {
        const std::string skip = tp::kSkipToTheSecondTutorialRound +
                                 "wait MainMenu\nidle\nframes 60\ntap 320 642\nframes 60\n" + tp::kClosePromotion;
        ASSERT_EQ(Run({"", skip, "--seed 5", true, true}), "") << Tail(Log());
        tp::WritePlayerProfile(mDir / "data", [](Tavo::GameProfileSetting& profile) {
            profile.mNewTutorialUser = false;
            profile.mTutorialFlags = std::string(14, '1');
            profile.mTutorialFlags[5] = '0';
            profile.mGamesPlayedInTutorial = 7;
        });
        tp::WriteStoredNumber(mDir / "data", "LastSeenVKQTimestamp", TavoServer::ServerClockNow());
        fs::remove(mDir / "data" / "Caches" / "L1_VexLog.txt");
    }
};

TEST_F(LoadoutCurrencyTrailFlowTest, TheClassicBoostsLessonsShardsFlyFromTheSpawnerToThePanel)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningBeforeTheClassicBoosts());
    std::string looks;
    for (int look = 1; look <= kLooks; ++look)
        looks += "frames 3\nshot " + At("flight" + std::to_string(look) + ".png") + "\n";
    // PLAY into the load-out; each of the lesson's two messages is taken by its box's button.
    const std::string lesson = "wait MainMenu\nidle\nframes 30\ntap 320 660\nwait BoostLoadOutView\n"
                               "waitlog flow AllClassicBoostsUnlocked_Existing shows step 1\nframes 40\ntap 320 439\n"
                               "waitlog flow AllClassicBoostsUnlocked_Existing shows step 2\nframes 40\ntexts " +
                               At("before.txt") + "\nshot " + At("before.png") +
                               "\ntap 320 439\nwaitlog currency trail: \n" + looks + "texts " + At("after.txt") +
                               "\nframes 120\ntexts " + At("landed.txt") + "\nshot " + At("landed.png") + "\n";
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    EXPECT_NE(Log().find("currency trail: 10 pieces of currency 3 fly"), std::string::npos) << Tail(Log());
    EXPECT_EQ(FlyingShardPixels(At("before.png")), 0) << "violet between the spawner and the panel before the flight";
    int looksWithShards = 0;
    for (int look = 1; look <= kLooks; ++look) {
        looksWithShards += FlyingShardPixels(At("flight" + std::to_string(look) + ".png")) > 0;
    }
    EXPECT_GE(looksWithShards, 3) << "no shards fly from the load-out's spawner up to the currency panel";
    // The shards reach the panel: its shards' icon plays its collect.
    EXPECT_GE(tp::TimelineFrame(tp::ReadScreenTexts(At("after.txt")), "FileNode_LightSeeds", "animation_Collect"), 0)
        << tp::FileText(At("after.txt"));
    // The trail brought the panel in; once it has stopped the load-out is left without it again.
    EXPECT_FALSE(tp::CurrencyPanelUp(At("landed.txt"))) << tp::FileText(At("landed.txt")).substr(0, 3000);
    EXPECT_LT(tp::PanelCoinGold(At("landed.png")), 100);
}

// The load-out keeps no currency panel: the lesson's trail brings it in for the shards' flight,
// and a player may tap its "+" while they fly. The store that opens keeps the panel when the
// flight ends under it; once the store closes the load-out is left without the panel again.
TEST_F(LoadoutCurrencyTrailFlowTest, TheTrailsPanelStaysForTheStoreOpenedFromItAndGoesWithTheStore)
{
    ASSERT_TRUE(fs::exists(tp::kGameProgram)) << tp::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(BecomeReturningBeforeTheClassicBoosts());
    const auto look = [this](const std::string& name) {
        return "texts " + At(name + ".txt") + "\nshot " + At(name + ".png") + "\n";
    };
    const std::string lesson = "wait MainMenu\nidle\nframes 30\ntap 320 660\nwait BoostLoadOutView\n"
                               "waitlog flow AllClassicBoostsUnlocked_Existing shows step 1\nframes 40\ntap 320 439\n"
                               "waitlog flow AllClassicBoostsUnlocked_Existing shows step 2\nframes 40\n" +
                               look("before") + "tap 320 439\nwaitlog currency trail: \nframes 8\n" + look("flight") +
                               // The "+" of the panel's first place (coins retracted, diamonds open).
                               "tap 297 42\nwait Store\nframes 120\n" + look("store") +
                               "tap 320 895\nwait BoostLoadOutView\nframes 40\n" + look("after");
    ASSERT_EQ(Run({"", lesson, "--seed 6", true, true}), "") << Tail(Log());
    EXPECT_NE(Log().find("currency trail: 10 pieces of currency 3 fly"), std::string::npos) << Tail(Log());
    EXPECT_FALSE(tp::CurrencyPanelUp(At("before.txt"))) << "the load-out shows the panel before the trail";
    EXPECT_LT(tp::PanelCoinGold(At("before.png")), 100);
    EXPECT_TRUE(tp::CurrencyPanelUp(At("flight.txt"))) << tp::FileText(At("flight.txt")).substr(0, 3000);
    EXPECT_GT(tp::PanelCoinGold(At("flight.png")), 300) << "the panel's coin icon is not drawn during the flight";
    // The flight (about 45 frames of the run's clock) ended under the store, which kept the panel
    // (placed under the store's backdrop, which paints over it).
    EXPECT_NE(Log().find("currency panel: the icon of currency 3 collects"), std::string::npos) << Tail(Log());
    EXPECT_TRUE(tp::CurrencyPanelUp(At("store.txt"))) << tp::FileText(At("store.txt")).substr(0, 3000);
    EXPECT_FALSE(tp::CurrencyPanelUp(At("after.txt"))) << tp::FileText(At("after.txt")).substr(0, 3000);
    EXPECT_LT(tp::PanelCoinGold(At("after.png")), 100);
}

}  // namespace
