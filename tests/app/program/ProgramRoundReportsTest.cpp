// A round's report leaves only once the player's file holding the round's coins is on the device:
// saves are written in the background, and a report the server applied while the file still held
// the earlier state would come again after a crash, under the same transaction, without the coins.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/store/ProgramCurrencies.h"
#include "app/program/round/ProgramRoundReports.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/store/CurrencyManager.h"

namespace {

namespace fs = std::filesystem;

// A player's data over the files in `folder`, with the coin accounts it keeps.
struct KeptPlayer {
    explicit KeptPlayer(const fs::path& folder) : files(Tavo::AppFolderLayout::UnderRoot(folder.string()))
    {
        files.Init();
    }
    Tavo::DiskFileDriver files;
    Tavo::PlayerDataCache player{&files};
    Tavo::CurrencyManager accounts;
    Tavo::ProgramCurrencies currencies{player, accounts};
};

class ProgramRoundReportsTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(mDir); }
    void TearDown() override
    {
        Tavo::BackgroundFileWriter::Install(nullptr);
        fs::remove_all(mDir);
    }

    fs::path mDir = fs::temp_directory_path() / ("programroundreports_" + std::to_string(::getpid()));
};

TEST_F(ProgramRoundReportsTest, TheRoundsReportLeavesOnceItsCoinsAreOnTheDevice)
{
    // A writer that writes nothing by itself within the test (no frame ends, the longest wait an
    // hour): only a flush lands the saves.
    Tavo::BackgroundFileWriter writer({}, std::chrono::hours(1), std::chrono::milliseconds(0));
    Tavo::BackgroundFileWriter::Install(&writer);
    KeptPlayer device(mDir);
    Tavo::PlayerDataCache& player = device.player;
    Tavo::CurrencyManager& accounts = device.accounts;
    EXPECT_FALSE(player.Load("p"));
    accounts.SetBalance(0, 1000);
    ASSERT_TRUE(player.Save());
    ASSERT_TRUE(writer.Flush());

    // What the device holds when the report leaves, read from the disk alone.
    int64_t onDisk = -1;
    int64_t deltaOnDisk = -1;
    Tavo::ProgramRoundReports::Hooks hooks;
    hooks.reportPending = [] { return false; };
    hooks.saveCommonData = [] {};
    hooks.flushReport = [&] {
        Tavo::BackgroundFileWriter::Install(nullptr);
        KeptPlayer kept(mDir);
        if (kept.player.Load("p")) {
            onDisk = kept.accounts.GetBalance(0);
            deltaOnDisk = kept.accounts.GetCurrencyDelta(0);
        }
        Tavo::BackgroundFileWriter::Install(&writer);
    };
    Tavo::ProgramRoundReports reports(player, nullptr, hooks);

    // The round's coins are credited (their save handed to the writer), then the next round
    // starts before the booking came: the round's report goes out.
    ASSERT_TRUE(accounts.Earn(0, 120, "InGameCoins", "", "", "", false));
    reports.RoundCredited();
    reports.OnRoundStarted();
    EXPECT_EQ(onDisk, 1120);
    EXPECT_EQ(deltaOnDisk, 120);
}

}  // namespace
