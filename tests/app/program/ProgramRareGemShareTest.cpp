// The share popup's host in the program: the player data says whether the player is logged in
// and who the friends are; a share names the last round's gem and the chosen friends, clears the
// share flag, and logs how many friends it went to, never who.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "app/program/raregems/ProgramRareGemShare.h"
#include "app/program/raregems/ProgramRareGems.h"

namespace {

TEST(ProgramRareGemShareTest, ThePlayerDataGivesTheFriendsAndAShareGoesOutOnceWithTheLastRoundsGem)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::ProgramRareGems gems(&player);
    std::vector<std::pair<std::string, std::vector<std::string>>> sent;
    Tavo::ProgramRareGemShare host(&player, &gems, [&sent](const std::string& gem, const std::vector<std::string>& ids) {
        sent.emplace_back(gem, ids);
    });

    // The default user is not logged in with the social network.
    EXPECT_FALSE(host.IsPlayerLoggedIn());
    // A social user with its own record, and a friend's.
    player.Load("sn-1001");
    player.mRecords.assign(1, Tavo::PlayerRecord("sn-1001"));
    player.mRecords.emplace_back("sn-2002");
    player.mRecords.back().mName = "Ada";
    EXPECT_TRUE(host.IsPlayerLoggedIn());
    EXPECT_EQ(host.GetOwnUserId(), "sn-1001");
    const std::vector<Tavo::RareGemShareCandidate> users = host.GetUsers();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[1].id, "sn-2002");
    EXPECT_EQ(users[1].name, "Ada");

    // Nothing to share before a round with a gem.
    host.StartRareGemShare({"sn-2002"});
    EXPECT_TRUE(sent.empty());

    gems.OnRoundEnded("zuvevadod");
    EXPECT_TRUE(gems.IsShareFlagSet());
    EXPECT_EQ(host.GetLastRoundGem(), "zuvevadod");
    host.StartRareGemShare({});
    EXPECT_TRUE(sent.empty()) << "no friend chosen";
    host.StartRareGemShare({"sn-2002"});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "zuvevadod");
    EXPECT_EQ(sent[0].second, std::vector<std::string>{"sn-2002"});
    EXPECT_FALSE(gems.IsShareFlagSet());

    // A round without a gem has nothing to share.
    gems.OnRoundEnded("");
    EXPECT_FALSE(gems.IsShareFlagSet());
}

// A daily challenge plays its own rare gem, whatever the player equipped.
TEST(ProgramRareGemsTest, ADailyChallengePlaysItsOwnGem)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::ProgramRareGems gems(&player);
    EXPECT_FALSE(gems.IsTutorialRunning()) << "without the application";
    EXPECT_FALSE(gems.IsDailyChallengeActive());
    bool running = false;
    gems.SetDailyChallenge([&running] { return running; }, [] { return std::string("vozevor"); });
    EXPECT_EQ(gems.GetActiveRareGem(), "");
    EXPECT_FALSE(gems.IsDailyChallengeRunning());
    running = true;
    EXPECT_TRUE(gems.IsDailyChallengeActive());
    // The application hears of it too: the challenge's gem is no priority gem of the events page.
    EXPECT_TRUE(gems.IsDailyChallengeRunning());
    EXPECT_EQ(gems.GetActiveRareGem(), "vozevor");
}

// A replay plays the recorded round's gem; closing it gives the player's own gem back with the
// price it costs, however many replays ran in between.
TEST(ProgramRareGemsTest, AReplaysGemGivesWayToThePlayersOwnAtItsPrice)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::ProgramRareGems gems(&player);
    gems.Tracker().EquipRareGem("vozevor", 350, Tavo::InventoryEntryKey());
    for (const std::string& recorded : {std::string("zuvevadod"), std::string()}) {
        gems.OverrideRareGemForReplay(recorded);
        EXPECT_EQ(gems.GetActiveRareGem(), recorded);
        gems.OverrideRareGemForReplay("rodudezIziru");  // the replay watched again
        gems.RestoreRareGemAfterReplay();
        EXPECT_EQ(gems.GetActiveRareGem(), "vozevor");
        EXPECT_EQ(gems.GetActiveRareGemPrice(), 350);
    }
    // Nothing to put back without a replay.
    gems.RestoreRareGemAfterReplay();
    EXPECT_EQ(gems.GetActiveRareGem(), "vozevor");
}

// The rare gems' and the inventory's reports carry the running play session, each new session's
// own; without the application there is no server environment to name.
TEST(ProgramRareGemsTest, TheReportsNameTheRunningSession)
{
    Tavo::PlayerDataCache player(nullptr);
    Tavo::ProgramRareGems gems(&player);
    for (const char* user : {"p1", "p2"}) {
        Tavo::SessionData::GetInstance().StartSession(user);
        const std::string session = Tavo::SessionData::GetInstance().GetSessionId();
        ASSERT_FALSE(session.empty());
        EXPECT_EQ(gems.GetSessionId(), session);
        EXPECT_EQ(gems.GetReportContext().sessionId, session);
    }
    EXPECT_EQ(gems.GetEnvironmentLabel(), "");
    EXPECT_EQ(gems.GetReportContext().environment, "");
}

}  // namespace
