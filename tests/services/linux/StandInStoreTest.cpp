// The stand-in platform store keeps its transactions as a device store does: an unfinished one
// outlives the process and is offered again once, and no id is ever handed out twice.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "services/linux/StandInStore.h"

namespace {

namespace fs = std::filesystem;
using Tavo::StandInStore;

struct Delivered {
    std::string productId;
    std::string transactionId;
    std::string receipt;
};

class RecordingMonitor : public Tavo::IPaymentMonitor {
public:
    void OnPurchaseSucceeded(Tavo::IPurchaseDriver&, const std::string& productId, const std::string&,
                             const std::string& transactionId, const std::string& receipt) override
    {
        delivered.push_back({productId, transactionId, receipt});
    }
    void OnPurchaseFailed(Tavo::IPurchaseDriver&, const std::string&, const std::string&, int32_t) override {}
    void OnPurchaseDeferred(Tavo::IPurchaseDriver&, const std::string&, const std::string&) override {}
    std::vector<Delivered> delivered;
};

class StandInStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    // One launch: a store over the kept file that has asked about the coin pack.
    std::unique_ptr<StandInStore> Launch(RecordingMonitor& monitor)
    {
        auto store = std::make_unique<StandInStore>(
            std::vector<Tavo::PlatformProductRecord>{{"pack", L"Pile", L"", L"$0.99", 0.99f}}, Kept());
        store->RequestProducts({"pack"}, nullptr);
        store->SetPaymentMonitor(&monitor);
        store->Update();
        return store;
    }
    std::string Buy(StandInStore& store, RecordingMonitor& monitor)
    {
        store.Purchase("pack", "tag");
        store.Update();
        return monitor.delivered.empty() ? std::string() : monitor.delivered.back().transactionId;
    }
    std::string Kept() const { return (mDir / "standin-store.txt").string(); }

    fs::path mDir = fs::temp_directory_path() / ("standin_store_" + std::to_string(::getpid()));
};

TEST_F(StandInStoreTest, IdsNeverRepeatAcrossLaunchesOfOneDataFolder)
{
    std::set<std::string> ids;
    for (int launch = 0; launch < 3; ++launch) {
        RecordingMonitor monitor;
        auto store = Launch(monitor);
        const std::string id = Buy(*store, monitor);
        ASSERT_FALSE(id.empty());
        EXPECT_TRUE(ids.insert(id).second) << id;
        EXPECT_EQ(id.find(':'), std::string::npos) << "a receipt splits at ':'";
        store->FinishTransaction(id);
    }
    // Another data folder (a new install) gets ids of its own too.
    RecordingMonitor monitor;
    StandInStore other({{"pack", L"Pile", L"", L"$0.99", 0.99f}});
    other.RequestProducts({"pack"}, nullptr);
    other.SetPaymentMonitor(&monitor);
    other.Update();
    EXPECT_TRUE(ids.insert(Buy(other, monitor)).second);
}

TEST_F(StandInStoreTest, AnUnfinishedTransactionIsOfferedAgainAtTheNextLaunchUntilFinished)
{
    std::string id;
    {
        RecordingMonitor monitor;
        auto store = Launch(monitor);
        id = Buy(*store, monitor);
    }  // the game quit before the server took it
    RecordingMonitor second;
    auto store = Launch(second);
    store->RestoreUnfinished();
    store->Update();
    ASSERT_EQ(second.delivered.size(), 1u);
    EXPECT_EQ(second.delivered[0].transactionId, id);
    EXPECT_EQ(second.delivered[0].productId, "pack");
    EXPECT_EQ(second.delivered[0].receipt, StandInStore::MakeReceipt(id, "pack"));
    store->FinishTransaction(id);
    store.reset();

    RecordingMonitor third;
    store = Launch(third);
    store->RestoreUnfinished();
    store->Update();
    EXPECT_TRUE(third.delivered.empty());
    EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
}

TEST_F(StandInStoreTest, ADamagedKeptFileIsSetAsideAndTheStoreStartsAnew)
{
    // Text out of its form, and a folder standing in the file's place.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "damaged text");
        fs::remove_all(Kept());
        fs::remove_all(Kept() + ".damaged");
        if (folder)
            fs::create_directories(Kept() + "/inner");
        else
            std::ofstream(Kept()) << "standin-store 1\ntag abc\nopen STANDIN-x:y pack\n";
        RecordingMonitor monitor;
        auto store = Launch(monitor);
        EXPECT_TRUE(store->GetUnfinishedTransactions().empty());
        EXPECT_EQ(fs::is_directory(Kept() + ".damaged"), folder);
        EXPECT_TRUE(fs::exists(Kept() + ".damaged"));
        EXPECT_FALSE(Buy(*store, monitor).empty());
        EXPECT_TRUE(fs::is_regular_file(Kept()));
    }
}

TEST_F(StandInStoreTest, KeptTextIsReadOnlyInTheFormItWasWritten)
{
    struct Case {
        const char* text;
        bool read;
    } const cases[] = {
        {"standin-store 1\ntag ab12\nnext 7\nopen STANDIN-ab12-000006 pack\n", true},
        {"standin-store 1\ntag ab12\n", true},
        {"", false},
        {"standin-store 2\ntag ab12\n", false},
        {"standin-store 1\nnext 3\n", false},                       // no tag
        {"standin-store 1\ntag ab12\nnext 0\n", false},             // the counter starts at 1
        {"standin-store 1\ntag ab12\nnext 99999999999999\n", false},
        {"standin-store 1\ntag ab12\nnext -4\n", false},
        {"standin-store 1\ntag ab12\nopen id\n", false},            // no product
        {"standin-store 1\ntag ab12\nopen a:b pack\n", false},      // a receipt would split
        {"standin-store 1\ntag ab12\nopen a pack extra\n", false},
        {"standin-store 1\ntag ab12\nsomething else\n", false},
    };
    for (const Case& c : cases) {
        StandInStore::KeptState state;
        EXPECT_EQ(StandInStore::ParseKept(c.text, state), c.read) << c.text;
    }
    StandInStore::KeptState state;
    ASSERT_TRUE(StandInStore::ParseKept(cases[0].text, state));
    EXPECT_EQ(state.tag, "ab12");
    EXPECT_EQ(state.next, 7u);
    ASSERT_EQ(state.unfinished.size(), 1u);
    EXPECT_EQ(state.unfinished[0].id, "STANDIN-ab12-000006");
    EXPECT_EQ(StandInStore::FormatKept(state), cases[0].text);
}

}  // namespace
