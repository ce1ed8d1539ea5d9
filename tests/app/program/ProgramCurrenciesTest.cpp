// The currency accounts as the player data keeps them: a balance, its unreported change and a
// confirmed anticipation survive a restart of the program once each (the anticipation is not
// counted twice), and the board's wallet earns into the accounts.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/store/ProgramCurrencies.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/store/CurrencyManager.h"

namespace {

namespace fs = std::filesystem;

class ProgramCurrenciesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(mDir); }
    void TearDown() override { fs::remove_all(mDir); }

    fs::path mDir = fs::temp_directory_path() / ("programcurrencies_" + std::to_string(::getpid()));
};

TEST_F(ProgramCurrenciesTest, BalancesAndUnreportedChangesComeBackWithThePlayerOnce)
{
    {
        Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(mDir.string()));
        files.Init();
        Tavo::PlayerDataCache player(&files);
        Tavo::CurrencyManager accounts;
        Tavo::ProgramCurrencies currencies(player, accounts);
        // A player without a file starts with the default coins, in the accounts.
        EXPECT_FALSE(player.Load("p"));
        EXPECT_EQ(accounts.GetBalance(0), Tavo::PlayerDataCache::kDefaultCoins);
        accounts.SetBalance(0, 1000);
        accounts.SetBalance(1, 40);
        // A tournament entry the server confirmed ahead (gold bars), then a round's coins, which
        // save the player data themselves.
        accounts.SetAnticipatedDelta(1, -7, false);
        ASSERT_TRUE(accounts.Earn(0, 300, "InGameCoins", "", "", "", false));
    }
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(mDir.string()));
    files.Init();
    Tavo::PlayerDataCache player(&files);
    Tavo::CurrencyManager accounts;
    Tavo::ProgramCurrencies currencies(player, accounts);
    ASSERT_TRUE(player.Load("p"));
    EXPECT_EQ(accounts.GetBalance(0), 1300);
    EXPECT_EQ(accounts.GetCurrencyDelta(0), 300);
    EXPECT_EQ(accounts.GetBalance(1), 33);
    EXPECT_EQ(accounts.GetAnticipatedDelta(1), -7);
    EXPECT_FALSE(accounts.IsTemporary(1));
    // The board's wallet is the process's accounts.
    Tavo::CurrencyManager& shared = Tavo::CurrencyManager::GetInstance();
    const int64_t before = shared.GetBalance(0);
    const int64_t unreported = shared.GetCurrencyDelta(0);
    Tavo::ProgramBoardCurrency().Earn(0, "InGameCoins", 125);
    EXPECT_EQ(shared.GetBalance(0), before + 125);
    EXPECT_EQ(shared.GetCurrencyDelta(0), unreported + 125);
    EXPECT_EQ(Tavo::ProgramBoardCurrency().GetBalance(0), before + 125);
}

} // namespace
