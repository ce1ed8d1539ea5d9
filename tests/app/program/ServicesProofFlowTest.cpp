// The proof the program gives the central services for its player: a new player's first start
// gets a secret from the game server at its login (the identity upgrade, which comes before the
// consent page; the configuration follows it) and keeps it in the app's keychain;
// its revenue-id query after the consent page is taken (not refused as another player's) and
// kept in the services' record of the player. The next start, from what the device kept, is
// taken again with the same secret, which neither the program's log nor the server's folder holds.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "app/program/accounts/ServicesProofStore.h"
#include "platform/linux/files/KeychainItem.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRevIdQuery = "/revid/v1/games/com.example.vantrellekrusp/players";

class ServicesProofFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ServicesProofFlowTest() : ProgramFlowTest("tavo_servicesproof") {}

    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Each answer of the revenue-id query is kept, and leaves a mark a script waits for; the
        // game's configuration's answers are kept too.
        mLocal.Server().SetRequestLog([this](const TavoServer::ServerRequest& request, int status) {
            std::lock_guard<std::mutex> lock(mMutex);
            if (request.path.ends_with("/getConfigV2.php"))
                mConfigAnswers.push_back(status);
            if (request.path != kRevIdQuery)
                return;
            mAnswers.push_back(status);
            std::ofstream(Mark(mAnswers.size())) << status;
        });
    }
    std::string Mark(std::size_t answers) const { return At("revid-" + std::to_string(answers)); }
    std::vector<int> Answers()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAnswers;
    }
    std::vector<int> ConfigAnswers()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mConfigAnswers;
    }
    // The player the game's requests named (the server holds it with this device).
    std::string Player()
    {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (const std::string id = request.BodyParam("secondary_id"); !id.empty())
                return id;
        return std::string();
    }
    std::string KeptProof(const std::string& player) const
    {
        return Tavo::ServicesProofStore((mDir / "data" / "Application Support" / "Keychain").string()).Get(player);
    }
    // Whether any file under the folder holds the text.
    static bool AnyFileHolds(const fs::path& folder, const std::string& text)
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && TavoProgramTest::FileText(entry.path()).find(text) != std::string::npos)
                return true;
        return false;
    }

    // A new player's first start: the consent page accepted, the first main menu's promotion
    // closed, until the revenue-id query is answered.
    void FirstStart()
    {
        ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
        ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion +
                                 "waitfile " + Mark(1) + "\nframes 10\n",
                             "--ask-consent"),
                  "");
    }

    // The first start, after which the server holds the secret the device kept as shown: the
    // player's id and that secret.
    void FirstStartShowingTheSecret(std::string& player, std::string& proof)
    {
        ASSERT_NO_FATAL_FAILURE(FirstStart());
        player = Player();
        ASSERT_TRUE(mLocal.Game().ServicesProofWasShown(player)) << player;
        proof = KeptProof(player);
        ASSERT_EQ(proof.size(), 64u);
    }

    std::mutex mMutex;
    std::vector<int> mAnswers;
    std::vector<int> mConfigAnswers;
};

TEST_F(ServicesProofFlowTest, TheSecretTheServerGaveProvesThePlayerAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    const std::string player = Player();
    ASSERT_FALSE(player.empty());
    const std::string proof = KeptProof(player);
    ASSERT_EQ(proof.size(), 64u);
    EXPECT_EQ(Answers(), std::vector<int>{200});
    const Json::Value services = mLocal.Game().GetPlayer(TavoServer::CentralServicesRecord("S_" + player));
    EXPECT_FALSE(services["centralServices"]["revIds"]["com.example.vantrellekrusp"]["revId"].asString().empty())
        << services;

    // The next start: the page asks the birth month alone (Not now); the query is taken again with
    // the secret the device kept, and the server gave no other.
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nwaitfile " + Mark(2) + "\nframes 10\n",
                         "--ask-consent"),
              "");
    EXPECT_EQ(Answers(), (std::vector<int>{200, 200}));
    EXPECT_EQ(KeptProof(player), proof);
    EXPECT_FALSE(TavoProgramTest::FileText(mDir / "out.txt").find(proof) != std::string::npos);
    EXPECT_FALSE(AnyFileHolds(mDir / "server", proof));
    EXPECT_FALSE(AnyFileHolds(mDir / "data" / "Caches", proof));
}

// Once the secret proved the player to the central services, the device's id no longer proves the
// player where its record changes: the deletion the player asks for on the Legal page (its
// DELETE MY ACCOUNT, the question's DELETE) shows the secret the device kept, the server takes it,
// and the player is told the account is gone.
TEST_F(ServicesProofFlowTest, OnceTheSecretProvedThePlayerTheDeletionShowsItAndIsDone)
{
    std::string player, proof;
    ASSERT_NO_FATAL_FAILURE(FirstStartShowingTheSecret(player, proof));

    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + std::string(TavoProgramTest::kLegalPage) +
                         TavoProgramTest::kDeleteAccount + "wait PostDeletionPopup\nframes 30\ntexts " +
                         At("deleted.txt") + "\nframes 60\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("deleted.txt")), "TitleText",
                                           "We will miss you!"));
    const auto deletions = mLocal.Server().GetRequests("kruspV2/appleAccountDelete.php");
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions.front().BodyParam("secondary_id"), player);
    EXPECT_EQ(deletions.front().BodyParam("servicesProof"), proof);
    EXPECT_EQ(deletions.front().rawQuery.find(proof), std::string::npos);
    EXPECT_FALSE(fs::exists(mDir / "server" / "players" / (TavoServer::LocalGame::PlayerFileName(player) + ".json")));
}

// Once the secret proved the player, what the player changes by taps still reaches the server's
// record, each request showing the secret the device kept: the Legal page's USAGE SHARING switch
// turned ON, the inbox's CLEAR ALL, and a gift link's 250 coins, once the guest has logged in
// with the social network as the link asks, taken with the dialog's OK.
TEST_F(ServicesProofFlowTest, OnceTheSecretProvedThePlayerTheChoicesMadeByTapsStillReachTheServer)
{
    std::string player, proof;
    ASSERT_NO_FATAL_FAILURE(FirstStartShowingTheSecret(player, proof));
    const auto showedTheSecret = [&](const char* path) {
        const auto requests = mLocal.Server().GetRequests(path);
        return !requests.empty() && requests.back().BodyParam("servicesProof") == proof &&
               requests.back().rawQuery.find(proof) == std::string::npos;
    };

    // USAGE SHARING, its ON, its X.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 60\n" + std::string(TavoProgramTest::kLegalPage) +
                         "tap 320 430\nwait UsageSharingConsentPopup\nframes 20\ntap 210 480\nframes 20\n"
                         "tap 540 310\nwait SettingsMenu\nframes 60\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        return mLocal.Game().GetPlayer(player)["legalTrackers"]["usageShare"].asInt() == 1;
    })) << mLocal.Game().GetPlayer(player);
    EXPECT_TRUE(showedTheSecret("kruspV2/updateLegalTrackers.php"));

    // INBOX, its CLEAR ALL.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\n"
                         "tap 250 870\nidle\nframes 30\nidle\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        return mLocal.Game().GetPlayer(player)["clearedMessages"].size() >= 1;
    })) << mLocal.Game().GetPlayer(player);
    EXPECT_TRUE(showedTheSecret("iosUniversal/ClearMessages.php"));

    // The gift link: a guest is asked to log in first; then the gift's dialog, its OK.
    const Json::Int64 coins = mLocal.Game().GetPlayer(player)["coins"].asInt64();
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\n" + TavoProgramTest::kLogInForTheGift +
                             "frames 20\ntexts " + At("gift.txt") + "\ntap 320 570\nframes 30\n",
                         TavoProgramTest::kCoinGiftLink),
              "");
    const auto gift = TavoProgramTest::ReadScreenTexts(At("gift.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsTextAnywhere(gift, "Congratulations, you just got 250 coins!"))
        << TavoProgramTest::FileText(At("gift.txt"));
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        const Json::Value redeemed = mLocal.Game().GetPlayer(player)["redeemedGifts"];
        return redeemed.size() == 1 && redeemed[0].asString() == "local-coins";
    }));
    EXPECT_EQ(mLocal.Game().GetPlayer(player)["coins"].asInt64(), coins + 250);
    EXPECT_TRUE(showedTheSecret("iosStandAlone/validateAndAwardGift.php"));
}

// Once the secret proved the player, a grant the inbox's message offers (INBOX, the message's row)
// is still paid: its claim shows the secret the device kept and the client's checksum, and the top
// bar shows the wallet the server's reply holds.
TEST_F(ServicesProofFlowTest, OnceTheSecretProvedThePlayerAGrantTheInboxOffersIsPaid)
{
    std::string player, proof;
    ASSERT_NO_FATAL_FAILURE(FirstStartShowingTheSecret(player, proof));
    std::ofstream(mDir / "server" / "data" / "messages.json")
        << R"({"messages": {"pokes": [{"messageId": "grant", "timestamp": 1765000001, "description": "Tap me",)"
           R"( "deepLinkUrl": "currencygrant=coins,100", "expiration": 4102444800}]}})";
    const Json::Int64 coins = mLocal.Game().GetPlayer(player)["coins"].asInt64();

    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntap 560 660\nwait Dialog\nidle\nframes 30\n"
                         "tap 320 250\nidle\nframes 60\ntexts " +
                         At("granted.txt") + "\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        return mLocal.Game().GetPlayer(player)["coins"].asInt64() == coins + 100;
    })) << mLocal.Game().GetPlayer(player);
    EXPECT_TRUE(mLocal.Game().GetPlayer(player)["liveOpsGrants"].empty());
    const auto claims = mLocal.Server().GetRequests("kruspV2/claimLiveOpsGrant.php");
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims.front().BodyParam("servicesProof"), proof);
    EXPECT_EQ(claims.front().Param("checksum").size(), 32u);
    EXPECT_EQ(TavoProgramTest::AmountIn(
                  TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("granted.txt")), "Text_Coin")),
              coins + 100);
}

// A player whose tournaments are open and who has chosen no nickname yet.
class ServicesProofNicknameFlowTest : public ServicesProofFlowTest {
protected:
    ServicesProofNicknameFlowTest() { mProfileFlags = TavoProgramTest::kTournamentRoundsUnlocked; }
};

// Once the secret proved the player, the nickname the first tournament entry asks for (CHAMPIONS,
// the Weekly Blitz card's PLAY, the name typed, its OK) is kept by the server, the request showing
// the secret the device kept.
TEST_F(ServicesProofNicknameFlowTest, OnceTheSecretProvedThePlayerTheNicknameTypedIsKeptByTheServer)
{
    std::string player, proof;
    ASSERT_NO_FATAL_FAILURE(FirstStartShowingTheSecret(player, proof));
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\ntap 355 210\nwaitlog main menu: the pages settled on the tournaments\n"
                         "frames 60\nidle\nframes 30\ntap 320 475\nwait TourInfoAndLB\nframes 40\ntap 320 825\n"
                         "wait NameEntry\nframes 30\ntap 320 370\nframes 10\ntype Zorvik7\nframes 10\ntap 320 530\n"
                         "wait TourInfoAndLB\nframes 30\n"),
              "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] {
        return mLocal.Game().GetPlayer(player)["userName"].asString() == "Zorvik7";
    })) << mLocal.Game().GetPlayer(player);
    const auto named = mLocal.Server().GetRequests("/events/storeName.php");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named.front().BodyParam("servicesProof"), proof);
}

// The first start's login replies (the identity upgrade's and the configuration's, each of which
// gives a new player's secret) are cut on their way: the device never read a secret. It asks again
// with the key it made and kept before its first request, which no other install has, and by its
// next start at the latest it holds a secret the central services take; the key is in neither the
// program's log nor the server's folder.
TEST_F(ServicesProofFlowTest, ASecretWhoseRepliesWereLostIsAskedForAgainAndProvesThePlayer)
{
    for (const char* path : {"iosUniversal/upgradeCorvane.php", "iosUniversal/getConfigV2.php"})
        mLocal.Server().ScriptFailure(path, {TavoServer::ScriptedFailure::Kind::CutBody, 20, 1});
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    const std::string player = Player();
    ASSERT_FALSE(player.empty());
    const std::string firstLog = TavoProgramTest::FileText(mDir / "out.txt");
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nwaitfile " + Mark(2) +
                             "\nwait MainMenu\nframes 10\n",
                         "--ask-consent"),
              "");
    const std::string proof = KeptProof(player);
    ASSERT_EQ(proof.size(), 64u);
    EXPECT_EQ(Answers().back(), 200);
    EXPECT_TRUE(mLocal.Game().ServicesProofHolds(player, proof));
    const std::string keychain = (mDir / "data" / "Application Support" / "Keychain").string();
    const std::string key = Tavo::KeychainItem(keychain, Tavo::ServicesProofStore::kKeyItem).GetValue("install");
    ASSERT_EQ(key.size(), 64u);
    EXPECT_EQ(firstLog.find(key), std::string::npos);
    EXPECT_EQ(TavoProgramTest::FileText(mDir / "out.txt").find(key), std::string::npos);
    EXPECT_FALSE(AnyFileHolds(mDir / "server", key));
    EXPECT_FALSE(AnyFileHolds(mDir / "server", proof));
}

// A device that lost its secret (its keychain wiped) is given no other: the device's id, all its
// requests show, is what anyone who knows the player's id can make. The central services refuse it
// and the game goes on without them: its game requests are answered, the start reaches the main
// menu, and each start asks the refused query once, never again in a loop.
TEST_F(ServicesProofFlowTest, ADeviceThatLostItsSecretGoesOnWithoutTheServices)
{
    ASSERT_NO_FATAL_FAILURE(FirstStart());
    const std::string player = Player();
    const std::string proof = KeptProof(player);
    ASSERT_EQ(proof.size(), 64u);
    const std::string keychain = (mDir / "data" / "Application Support" / "Keychain").string();
    ASSERT_TRUE(Tavo::KeychainItem(keychain, Tavo::ServicesProofStore::kItem).Reset());
    ASSERT_TRUE(KeptProof(player).empty());
    const std::size_t configs = ConfigAnswers().size();

    const std::string lostStart = TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nwaitfile ";
    ASSERT_EQ(RunProgram(lostStart + Mark(2) + "\nwait MainMenu\nframes 10\n", "--ask-consent"), "");
    EXPECT_EQ(Answers(), (std::vector<int>{200, 401}));
    EXPECT_TRUE(KeptProof(player).empty());
    EXPECT_TRUE(mLocal.Game().ServicesProofHolds(player, proof));  // the secret given is still the one
    const std::vector<int> answered = ConfigAnswers();
    ASSERT_GT(answered.size(), configs);
    for (std::size_t i = configs; i < answered.size(); ++i)
        EXPECT_EQ(answered[i], 200);

    // The next start asks once more, and is refused once more.
    ASSERT_EQ(RunProgram(lostStart + Mark(3) + "\nwait MainMenu\nframes 10\n", "--ask-consent"), "");
    EXPECT_EQ(Answers(), (std::vector<int>{200, 401, 401}));
}

}  // namespace
