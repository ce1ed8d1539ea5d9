/*
 * Checks the wallet through CurrencyManager and CurrencyAccount: the names of currencies,
 * spending, earning, server syncs, the temporary flag and the lines left in the support log.
 * RecordingFlows serves as both the flow sink and the player data, so a test can read from one
 * object what the manager reported and how often it saved. A balance is followed in parts: the
 * total, the delta the server has not been told of, and an anticipated delta, which a sync adds
 * back on top of the server's number. The log test works on the static state of ConnectionLog, so
 * it resets that state before and after its run.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/store/CurrencyManager.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

// Keeps a copy of each flow in order of arrival and counts the saves. Tests declare it before the
// manager, which is given pointers to it, so that it is destroyed after the manager.
class RecordingFlows : public Tavo::ICurrencyFlowSink, public Tavo::IStorePlayerData {
public:
    void OnCurrencyFlow(const Tavo::CurrencyFlow& flow) override { flows.push_back(flow); }
    void Save() override { ++saves; }
    std::string GetUserId() const override { return "user"; }

    std::vector<Tavo::CurrencyFlow> flows;
    int saves = 0;
};

TEST(CurrencyAccounts, KeysAndNames)
{
    // Type -1 is the answer for a key outside the table. "Coins" gets -1 while "coins" gets 0, so
    // the lookup is case-sensitive.
    const std::pair<const char*, int32_t> keys[] = {
        {"coins", 0}, {"currency1", 1}, {"currency2", 2}, {"currency3", 3}, {"Coins", -1}, {"", -1}};
    for (const auto& [key, type] : keys) {
        EXPECT_EQ(Tavo::CurrencyAccount::GetCurrencyTypeFromString(key), type) << key;
        // The way back is checked for known types alone, as -1 stands for both "Coins" and the
        // empty key and could not return either one.
        if (type >= 0)
            EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyString(type), key);
    }
    EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyDisplayName("currency1"), "gold bars");
    EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyKeyForMossel(0), "CoinBalance");
    // The known types run from 0 to 3, so 4 is the first one past the end; it gives an empty text.
    EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyString(4), "");
}

TEST(CurrencyAccounts, SpendAboveBalanceIsRefused)
{
    RecordingFlows recorder;
    Tavo::CurrencyManager manager;
    manager.SetServices({&recorder, &recorder, nullptr});
    manager.SetBalance(1, 100);

    struct Spend {
        int64_t amount;
        bool accepted;
        int64_t balance;
    };
    // The rows share one manager and must stay in this order. From 100, the spends of 150, 0 and
    // -5 are refused and change nothing, 60 leaves 40, 40 takes the exact rest and leaves 0, and
    // then even 1 is too much.
    const Spend spends[] = {{150, false, 100}, {0, false, 100}, {-5, false, 100}, {60, true, 40}, {40, true, 0},
                            {1, false, 0}};
    for (const auto& s : spends) {
        EXPECT_EQ(manager.Spend(1, s.amount, "shop", "", "", "", false), s.accepted) << s.amount;
        EXPECT_EQ(manager.GetBalance(1), s.balance) << s.amount;
    }
    // The delta sums the accepted spends, -60 and -40. The 100 put in by SetBalance is not part of
    // it.
    EXPECT_EQ(manager.GetCurrencyDelta(1), -100);
    // Two accepted spends give two flows, and the refused ones give none. A flow carries the
    // signed change and the balance after it. The size is asserted because the lines below index
    // the list.
    ASSERT_EQ(recorder.flows.size(), 2u);
    EXPECT_EQ(recorder.flows[0].amount, -60);
    EXPECT_EQ(recorder.flows[0].balance, 40);
    // Type 7 has no account, so the spend is refused like one above the balance.
    EXPECT_EQ(manager.Spend(7, 1, "", "", "", "", false), false);
}

TEST(CurrencyAccounts, EarnAnticipateAndServerSync)
{
    RecordingFlows recorder;
    std::vector<int64_t> shown;
    Tavo::CurrencyManager manager;
    // The third service is told each value to show. It writes to a local list by reference, so
    // that list is declared before the manager.
    manager.SetServices({&recorder, &recorder, [&shown](int32_t, int64_t value, bool) { shown.push_back(value); }});

    EXPECT_TRUE(manager.Earn(0, 50, "", "", "", "", true));
    EXPECT_FALSE(manager.Earn(0, 0, "", "", "", "", true));
    // The earn was given an empty source, which the flow reports as "UNKNOWN". The earn of 0 is
    // refused, and after both calls a single save is counted.
    EXPECT_EQ(recorder.flows.back().source, "UNKNOWN");
    EXPECT_EQ(recorder.saves, 1);

    manager.AddAnticipatedDelta(0, -20, true);
    // An anticipated delta counts in the balance at once: 50 - 20 = 30.
    EXPECT_EQ(manager.GetBalance(0), 30);
    manager.AddPendingAmount(0, 5, true);
    // A pending amount is added to the value shown: 30 + 5 = 35. It is cleared before the sync,
    // whose expected result holds just the 50 and the -20.
    EXPECT_EQ(shown.back(), 35);
    manager.ClearPendingAmount(0);

    // Server says 1000 coins; unreported +50 and anticipated -20 survive the sync.
    auto wallet = StoreJson(R"({"coins":"1000","currency1":7,"currency2":1.5,"currency3":true})");
    manager.UpdateBalancesFromServerJson(wallet.GetRoot(), "Server sync", "", "", "", false);
    // 1000 from the server, given as text, + 50 - 20 = 1030.
    EXPECT_EQ(manager.GetBalance(0), 1030);
    EXPECT_EQ(manager.GetBalance(1), 7);
    // The 1.5 is neither cut to 1 nor rounded to 2: the member is passed over and the balance
    // stays at 0.
    EXPECT_EQ(manager.GetBalance(2), 0);
    manager.ResetAllAnticipatedDeltas();
    // Dropping the anticipated -20 gives those coins back, 1030 + 20 = 1050, while the earned 50
    // stays.
    EXPECT_EQ(manager.GetBalance(0), 1050);
    EXPECT_FALSE(manager.IsTemporary(0));

    // One below the largest value, an earn of 10 would overflow by 9. The earn is still accepted
    // and the balance stops at the maximum.
    manager.SetBalance(0, INT64_MAX - 1);
    EXPECT_TRUE(manager.Earn(0, 10, "", "", "", "", false));
    EXPECT_EQ(manager.GetBalance(0), INT64_MAX);
}

// A wallet member is applied only when it is a whole number or a text starting with one, and
// never when it is -1 (the server does not know that total): the coins start at 500 with an
// unreported +5 and an anticipated -3.
TEST(CurrencyAccounts, AWalletMemberIsAppliedOnlyWhenItIsAKnownTotal)
{
    struct Case {
        const char* wallet;
        int64_t coins;
    };
    // An applied total gets both deltas: 1000 + 5 - 3 = 1002. The text "abc" counts as a total of
    // 0, hence 0 + 5 - 3 = 2, and -2 is an ordinary total, giving -2 + 5 - 3 = 0. Rows that expect
    // 500 leave the balance as it was.
    const Case cases[] = {
        {R"({"coins":1000})", 1002},     {R"({"coins":"1000"})", 1002}, {R"({"coins":"abc"})", 2},
        {R"({"coins":-1})", 500},        {R"({"coins":"-1"})", 500},    {R"({"coins":-2})", 0},
        {R"({})", 500},                  {R"({"currency1":9})", 500},   {R"({"coins":12.5})", 500},
        {R"({"coins":true})", 500},      {R"({"coins":{}})", 500},      {R"({"coins":[1]})", 500},
        {R"({"coins":null})", 500},
    };
    for (const Case& c : cases) {
        RecordingFlows recorder;
        Tavo::CurrencyManager manager;
        manager.SetServices({&recorder, &recorder, nullptr});
        manager.SetBalance(0, 500);
        manager.SetCurrencyDelta(0, 5);
        manager.SetAnticipatedDelta(0, -3, false);
        // Set again because the anticipated -3 counts in the balance. After this call GetBalance
        // starts from 500, which the rows with an unapplied member expect back.
        manager.SetBalance(0, 500);
        auto wallet = StoreJson(c.wallet);
        manager.UpdateBalancesFromServerJson(wallet.GetRoot(), "Server sync", "", "", "", false);
        EXPECT_EQ(manager.GetBalance(0), c.coins) << c.wallet;
        // The unreported delta is the same whether or not the total was applied, since a sync does
        // not settle it.
        EXPECT_EQ(manager.GetCurrencyDelta(0), 5) << c.wallet;
    }
    // The other currencies of a wallet whose coins are -1 are still applied.
    Tavo::CurrencyManager manager;
    // No services are set on this manager, so the sync also has to work without a flow sink,
    // player data or listener.
    manager.SetBalance(0, 500);
    auto wallet = StoreJson(R"({"coins":-1,"currency1":25})");
    manager.UpdateBalancesFromServerJson(wallet.GetRoot(), "Server sync", "", "", "", false);
    EXPECT_EQ(manager.GetBalance(0), 500);
    EXPECT_EQ(manager.GetBalance(1), 25);
}

// A type without an account has nothing the server confirmed: it reads as temporary.
TEST(CurrencyAccounts, OnlyAConfirmedAnticipationOfAKnownTypeIsNotTemporary)
{
    Tavo::CurrencyManager manager;
    manager.SetAnticipatedDelta(2, 10, false);
    // Types 0 and 3 have accounts but no anticipation, and read as temporary too. Type 2 does not,
    // because its delta was set with false as the last argument.
    const std::pair<int32_t, bool> cases[] = {{-1, true}, {0, true}, {2, false}, {3, true}, {4, true}, {99, true}};
    for (const auto& [type, temporary] : cases)
        EXPECT_EQ(manager.IsTemporary(type), temporary) << type;
}

}  // namespace

// The wallet's lines in the support log: a currency type or key the game does not have, a spend above
// the balance (refused whole), and every server total applied, with the new and the old balance
// and their difference.
TEST(CurrencyAccounts, TheSupportLogTellsOfUnknownTypesOverSpendingAndEachServerSync)
{
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("walletlog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Starts from a clean log, whatever ran before in this process. The folder and the clock are
    // set before Open, and the fixed clock makes the run independent of the real time.
    Tavo::ConnectionLog::Reset();
    Tavo::ConnectionLog::SetCachesFolder(folder.string() + "/");
    Tavo::ConnectionLog::SetClock([] { return uint64_t{0}; });
    Tavo::ConnectionLog::Open();

    RecordingFlows recorder;
    Tavo::CurrencyManager manager;
    manager.SetServices({&recorder, &recorder, nullptr});
    manager.SetBalance(0, 100);
    manager.SetBalance(1, 40);
    EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyString(4), "");
    EXPECT_EQ(Tavo::CurrencyManager::GetCurrencyKeyForMossel(-1), "");
    EXPECT_FALSE(manager.Spend(0, 150, "shop", "", "", "", false));
    EXPECT_EQ(manager.GetBalance(0), 100);
    auto wallet = StoreJson(R"({"coins":"250","currency1":30})");
    // No delta is open here, as the only spend was refused, so the old balances in the log are the
    // plain 100 and 40.
    manager.UpdateBalancesFromServerJson(wallet.GetRoot(), "Server sync", "", "", "", false);
    // An account under a key outside the table (which the manager never makes) says so when it
    // announces its balance.
    Tavo::CurrencyAccount stray("Coins", nullptr);
    stray.SetBalance(5, false);
    // Closed before the file is read back, so that the lines are all written out.
    Tavo::ConnectionLog::Close();

    std::ifstream file(folder / "L1_VexLog.txt");
    std::vector<std::string> lines;
    // Each line as "<prefix><category> - <message>", without the padding, line number and time.
    for (std::string line; std::getline(file, line);) {
        const std::size_t tab = line.find('\t');
        const std::size_t dash = line.find(" - ");
        // Lines without both a tab and a dash are not of the form compared here and are passed
        // over.
        if (tab == std::string::npos || dash == std::string::npos)
            continue;
        const std::size_t category = line.find_first_not_of(' ', tab + 1);
        // What stands before the tab is the prefix, "WARNING: " or nothing. The category is the
        // first word after the padding, and the message runs from the first " - " to the end, so a
        // later dash in it is kept.
        lines.push_back(line.substr(0, tab) + line.substr(category, line.find(' ', category) - category) +
                        line.substr(dash));
    }
    Tavo::ConnectionLog::Reset();
    std::filesystem::remove_all(folder);
    // The whole list is compared, so order matters and an extra line fails the test. The
    // differences are new minus old: 250 - 100 = 150 and 30 - 40 = -10. The spaces at the end of
    // some messages belong to them.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "WARNING: GetCurrencyString - Currency type not supported ",
                         "WARNING: GetCurrencyKeyForMossel - Currency type not supported ",
                         "WARNING: Consume - OVER SPENDING coins",
                         "SetCurrencyFromServerTotal - Server coins Sync : s 250 :l 100 : 150",
                         "SetCurrencyFromServerTotal - Server currency1 Sync : s 30 :l 40 : -10",
                         "WARNING: GetCurrencyTypeFromString - Currency type not supported ",
                     }));
}
