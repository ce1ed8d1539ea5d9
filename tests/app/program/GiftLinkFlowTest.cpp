// A gift link as a player meets it: the program opened with the link against the local game
// server. A guest is asked to log in with the social network first (CANCEL forgets the link). The
// main menu of the logged-in player redeems it with the server, which credits its coins to the player's record
// once; the coin gift's dialog tells of them and taking it shows the server's balance. The same
// link at the next start is used up: the gift error dialog says so and nothing more is credited.
// A rare-gem gift is told to the server in the next user report, and its dialog leads on to the
// gem's offer at no price, and from it to the loadout. A share link's inner address
// ("target_url") is followed only onto the game's own hosts. A start opened by the link reaches the
// player-services tracking as a start from a link, not as a plain one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::kCoinGiftLink;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ScreenTexts;
using TavoProgramTest::ShowsTextAnywhere;

constexpr const char* kGiftPath = "iosStandAlone/validateAndAwardGift.php";
// The local server's rare gem gift: zuvevadod for a round at no price, once to each player.
constexpr const char* kGemGiftLink = "--open-url 'vantrellekrusp://open?zgift=local-gem'";

// Every text the screen shows, one "<name> <text>" a line, for a failure's message.
std::string GiftScreenTexts(const ScreenTexts& texts)
{
    std::string all;
    for (const auto& [name, text] : texts)
        all += name + " " + text + "\n";
    return all;
}

using TavoProgramTest::kLogInForTheGift;
constexpr const char* kGiftLoginMessage = "You must be logged in to claim Gifts and Shares.";

class GiftLinkFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    GiftLinkFlowTest() : ProgramFlowTest("giftlinkflow") {}

    // The server's record of the player who has redeemed `redeemed` gifts (null if none in time).
    Json::Value GiftedPlayer(std::size_t redeemed)
    {
        return TavoProgramTest::WaitForPlayerRecord(mDir / "server", [redeemed](const Json::Value& player) {
            return player["redeemedGifts"].isArray() && player["redeemedGifts"].size() == redeemed;
        });
    }

    // A second start with the link redeemed by the first: the gift error dialog, taken with OK.
    void StartWithUsedLink(const std::string& link)
    {
        ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntexts " + At("used.txt") +
                                 "\ntap 320 570\nframes 30\n",
                             link),
                  "");
        ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kGiftPath, 2));
        const auto used = ReadScreenTexts(At("used.txt"));
        EXPECT_TRUE(ShowsTextAnywhere(used, "This Share or Gift is no longer valid.")) << GiftScreenTexts(used);
    }
};

TEST_F(GiftLinkFlowTest, AGiftLinkCreditsTheServersCoinsOnceAndAUsedLinkShowsTheErrorDialog)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // A guest: the gift login dialog first, its LOGIN, the login page and the new account's
    // welcome. Then the coin gift's dialog over the main menu; its OK applies the balance the
    // server answered.
    // A new player starts with the server's default coins; whether the start's own replies or the
    // gift's come first is the network's affair, so the balance before the gift is that default.
    // The promotion, which also stands over a new player's first main menu, stands over neither
    // dialog: its picture is held until the gift's dialog has been read.
    HoldPromotionPictureUntil(At("gift.txt"));
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntexts " + At("login.txt") + "\n" +
                             kLogInForTheGift + "frames 20\ntexts " + At("gift.txt") + "\nshot " + At("gift.png") +
                             "\ntap 320 570\nframes 60\nidle\nframes 30\ntexts " + At("after.txt") + "\n",
                         kCoinGiftLink),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kGiftPath, 1));
    const auto login = ReadScreenTexts(At("login.txt"));
    EXPECT_TRUE(ShowsTextAnywhere(login, kGiftLoginMessage)) << GiftScreenTexts(login);
    EXPECT_TRUE(ShowsTextAnywhere(login, "LOGIN")) << GiftScreenTexts(login);
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
    const auto gift = ReadScreenTexts(At("gift.txt"));
    EXPECT_TRUE(ShowsTextAnywhere(gift, "Congratulations, you just got 250 coins!")) << GiftScreenTexts(gift);
    const Json::Value player = GiftedPlayer(1);
    ASSERT_TRUE(player.isObject()) << "no player redeemed the gift";
    Json::Value defaults;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("player_defaults.json"), defaults));
    const int64_t before = defaults["coins"].asInt64();
    ASSERT_GT(before, 0);
    EXPECT_EQ(player["coins"].asInt64(), before + 250);
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_EQ(TavoProgramTest::AmountIn(FirstText(after, "Text_Coin")), before + 250) << GiftScreenTexts(after);

    // The same link again: used up, the error dialog, and the server credits nothing more.
    StartWithUsedLink(kCoinGiftLink);
    const Json::Value again = GiftedPlayer(1);
    EXPECT_EQ(again["coins"].asInt64(), before + 250);
    EXPECT_EQ(mLocal.Server().CountRequests(kGiftPath), 2u);
}

// A link the program was opened with and could not act on before it ended (the consent questions
// stood over the main menu to the end) is kept in the player's data: the next start, opened
// without it, redeems it at the main menu.
TEST_F(GiftLinkFlowTest, ALinkNotActedOnBeforeTheProgramEndsIsRedeemedAtTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAsked, std::string("--ask-consent --no-web-engine ") + kCoinGiftLink),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests(kGiftPath), 0u) << "the link was acted on under the consent questions";
    std::string kept;
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&kept](Tavo::PlayerDataCache& player) { kept = player.mCounters.mPendingUrl; });
    EXPECT_EQ(kept, "vantrellekrusp://open?zgift=local-coins");

    HoldPromotionPictureUntil(At("kept.txt"));
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\n" + kLogInForTheGift + "frames 20\ntexts " +
                         At("kept.txt") + "\ntap 320 570\nframes 30\n"),
              "");
    const auto shown = ReadScreenTexts(At("kept.txt"));
    EXPECT_TRUE(ShowsTextAnywhere(shown, "Congratulations, you just got 250 coins!")) << GiftScreenTexts(shown);
    EXPECT_TRUE(GiftedPlayer(1).isObject()) << "no player redeemed the kept link";
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&kept](Tavo::PlayerDataCache& player) { kept = player.mCounters.mPendingUrl; });
    EXPECT_EQ(kept, "") << "the redeemed link is still kept";
}

// The rare-gem gift: its dialog's OK offers the gifted gem, free, and Activate goes on to the
// loadout; the next start's same link is used up, and its error dialog forgets a gem named to be
// offered next. The gem's content is installed by a start
// before the link's: a gift that arrives while the gem's content is still downloading is told so
// ("Your content is downloading") and not offered, and on a busy machine the link's reply can
// come before the first start's downloads.
TEST_F(GiftLinkFlowTest, ARareGemGiftOffersTheGemFreeAndAUsedLinkShowsTheErrorDialog)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\n"), "");
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\n" + kLogInForTheGift + WaitForStartContent() +
                             "idle\nframes 20\ntexts " + At("gift.txt") +
                             "\ntap 320 570\nwait HarvestView\nframes 20\ntexts " + At("offer.txt") +
                             "\ntap 200 690\nwait BoostLoadOutView\nframes 30\n",
                         kGemGiftLink),
              "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kGiftPath, 1));
    const auto gift = ReadScreenTexts(At("gift.txt"));
    EXPECT_TRUE(ShowsTextAnywhere(gift, "Congratulations you harvested a Rare Gem!")) << GiftScreenTexts(gift);
    const auto offer = ReadScreenTexts(At("offer.txt"));
    EXPECT_EQ(FirstText(offer, "Text_GemName"), "ZUVEVADOD") << GiftScreenTexts(offer);
    EXPECT_TRUE(TavoProgramTest::ShowsText(offer, "Text_Coin", "Free!")) << GiftScreenTexts(offer);
    const Json::Value player = GiftedPlayer(1);
    ASSERT_TRUE(player.isObject()) << "no player redeemed the gift";
    EXPECT_EQ(player["redeemedGifts"][0].asString(), "local-gem");
    // The gift is told to the server: a user report follows its validation.
    EXPECT_TRUE(TavoProgramTest::WaitFor([this] {
        bool gift = false;
        for (const auto& request : mLocal.Server().GetRequests()) {
            gift = gift || request.path.find("validateAndAwardGift.php") != std::string::npos;
            if (gift && request.path.find("updateUser") != std::string::npos) return true;
        }
        return false;
    })) << "no user report after the rare-gem gift";

    // The player's data names a gem to offer next; the used link's error dialog forgets it, and
    // the player's data with it.
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, true,
        [](Tavo::PlayerDataCache& player) { player.mCounters.mHarvestedGem = "vozevor"; });
    StartWithUsedLink(kGemGiftLink);
    EXPECT_EQ(GiftedPlayer(1)["redeemedGifts"].size(), 1u);
    std::string named = "unread";
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&named](Tavo::PlayerDataCache& player) { named = player.mCounters.mHarvestedGem; });
    EXPECT_EQ(named, "") << "the error dialog's OK left the gem to offer next in the player's data";
}

// A link that carries its gift in an inner address: followed onto the game's own host, the inner
// gift is redeemed; onto any other host, the link's own.
TEST_F(GiftLinkFlowTest, AnInnerAddressIsFollowedOnlyOntoTheGamesOwnHosts)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    struct Case {
        const char* innerHost;
        const char* redeemed;
    };
    const Case cases[] = {{"vantrelle.example", "local-gem"}, {"gifts.elsewhere.example", "local-coins"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.innerHost);
        const std::string folder = std::string("inner-") + c.redeemed;
        const std::string link = std::string("--open-url 'vantrellekrusp://open?zgift=local-coins#target_url=https%3A%2F%2F") +
                                 c.innerHost + "%2Fshare%3Fzgift%3Dlocal-gem'";
        // The gift's dialog stands over the new player's menu to the run's end, before the
        // promotion can come.
        ProgramRun run{folder, "wait MainMenu\nwait GenericPopup\n" + kLogInForTheGift + "idle\nframes 20\n", link};
        ASSERT_EQ(Run(run), "");
        const Json::Value player = TavoProgramTest::WaitForPlayerRecord(mDir / "server", [&c](const Json::Value& record) {
            const Json::Value& gifts = record["redeemedGifts"];
            return gifts.isArray() && gifts.size() == 1 && gifts[0].asString() == c.redeemed;
        });
        EXPECT_TRUE(player.isObject()) << "no player redeemed " << c.redeemed;
    }
}

// The player-services tracking of a start opened by the link: once the player's usage sharing
// launches the SDK, its start is told as one from a link, which outranks the first-install start a
// new player's would otherwise be.
TEST_F(GiftLinkFlowTest, AStartOpenedByTheLinkIsTrackedAsAStartFromALink)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The SDK holds a start back for a quarter of a second of real time, for a stronger one that
    // may follow it, and a quit before then ends the program with no session to track. A scripted
    // run's frames come back to back, so the run goes on once the server has the tracking's first
    // post, which the start opens, rather than after a number of frames.
    const fs::path tracking = mDir / "server" / "tracking.log";
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + "wait MainMenu\nwaitfile " + tracking.string() +
                             "\nidle\nframes 60\n",
                         std::string("--ask-consent --no-web-engine ") + kCoinGiftLink),
              "");
    const std::string tracked = TavoProgramTest::WaitForTexts(tracking, {"\"10009\""});
    const auto events = [&tracked](const char* type) {
        return TavoProgramTest::TrackedEvents(
                   tracked, [type](const Json::Value& event) { return event["eventType"].asString() == type; })
            .size();
    };
    EXPECT_EQ(events("10009"), 1u) << tracked.substr(0, 3000);
    EXPECT_EQ(events("10002"), 0u) << "no first-install start beside it";
}

// A guest's gift link asks for the social login before anything is redeemed; the dialog's CANCEL
// forgets the link: no gift reaches the server, the player's data keeps no link, and the menu
// does not ask again.
TEST_F(GiftLinkFlowTest, AGuestIsAskedToLogInAndCancelForgetsTheLink)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    HoldPromotionPictureUntil(At("login.txt"));
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntexts " + At("login.txt") + "\nshot " +
                             At("login.png") + "\ntap 430 570\n" + TavoProgramTest::kClosePromotion +
                             "frames 60\nidle\nframes 30\ntexts " + At("after.txt") + "\n",
                         kCoinGiftLink),
              "");
    const auto login = ReadScreenTexts(At("login.txt"));
    EXPECT_TRUE(ShowsTextAnywhere(login, kGiftLoginMessage)) << GiftScreenTexts(login);
    EXPECT_TRUE(ShowsTextAnywhere(login, "LOGIN")) << GiftScreenTexts(login);
    EXPECT_TRUE(ShowsTextAnywhere(login, "CANCEL")) << GiftScreenTexts(login);
    EXPECT_EQ(mLocal.Server().CountRequests(kGiftPath), 0u) << "a guest's gift was redeemed";
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 0u);
    const auto after = ReadScreenTexts(At("after.txt"));
    EXPECT_FALSE(ShowsTextAnywhere(after, kGiftLoginMessage)) << GiftScreenTexts(after);
    std::string kept = "unread";
    TavoProgramTest::VisitPlayerProfile(
        mDir / "data", [](Tavo::GameProfileSetting&) {}, false,
        [&kept](Tavo::PlayerDataCache& player) { kept = player.mCounters.mPendingUrl; });
    EXPECT_EQ(kept, "") << "the cancelled link is still kept";
}

} // namespace
