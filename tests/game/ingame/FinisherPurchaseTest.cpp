// Buying a finisher: the store's state changes reach the popup in order, a purchase that outlives
// its popup still credits the player, and the targeting values follow the round's offer record.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ingame/finisher/FinisherPurchaseManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "tests/game/ingame/FinisherStoreStandIn.h"

namespace IngameTest {
namespace {

// Keeps each listener call as "event:id" text in arrival order, so comparing one vector checks the
// event, the id, the order and the absence of extra calls together.
class RecordingPopup : public Tavo::IFinisherPurchaseListener {
public:
    void OnFinisherPurchaseCompleted(const std::string& id) override { calls.push_back("completed:" + id); }
    void OnFinisherPurchaseRewarded(const std::string& id) override { calls.push_back("rewarded:" + id); }
    void OnFinisherPurchaseFailed(const std::string& id) override { calls.push_back("failed:" + id); }
    std::vector<std::string> calls;
};

TEST(FinisherPurchaseTest, StateChangesReachThePopupInOrder) {
    struct Case {
        std::vector<int32_t> states;
        std::vector<std::string> calls;
    };
    // Read together, the rows show what each state adds: 1 adds no call, 3 adds "completed", 16
    // adds "rewarded", and 15 or 6 adds "failed". A failure can therefore follow a completion, or
    // come without one.
    const Case cases[] = {
        {{1, 3, 16}, {"completed:sku7", "rewarded:sku7"}},
        {{1, 3, 15}, {"completed:sku7", "failed:sku7"}},
        {{1, 6}, {"failed:sku7"}},
    };
    for (const Case& c : cases) {
        KeptCallbackStore store;
        RecordingPopup popup;
        // Declared last so that it is destroyed first, while the popup and store it was given by
        // raw pointer still exist.
        Tavo::FinisherPurchaseManager manager(&popup, &store);
        manager.PurchaseFinisher("sku7");
        for (int32_t s : c.states) store.Report(s);
        EXPECT_EQ(popup.calls, c.calls);
        // Report always passes the address of a real state, so the null case has to call the kept
        // callback directly.
        store.callbacks.back()(nullptr);
        EXPECT_EQ(popup.calls.size(), c.calls.size()) << "a missing purchase info is ignored";
    }
}

TEST(FinisherPurchaseTest, ARewardAfterThePopupHasGoneCreditsThePlayerAndLeavesThePopupAlone) {
    KeptCallbackStore store;
    std::vector<std::string> credited;
    auto popup = std::make_unique<RecordingPopup>();
    auto manager = std::make_unique<Tavo::FinisherPurchaseManager>(
        popup.get(), &store, [&](const std::string& id) { credited.push_back(id); });
    manager->PurchaseFinisher("sku9");
    store.Report(1);
    // From here the callback kept by the store is the only route left for the purchase, so
    // crediting must not depend on the manager or the popup.
    manager.reset();
    popup.reset();  // the sanitizer catches any later use of either
    store.Report(3);
    store.Report(16);
    // Comparing the whole vector also catches a double credit: three states are reported, yet
    // "sku9" may appear only once.
    EXPECT_EQ(credited, std::vector<std::string>{"sku9"});
}

TEST(FinisherPurchaseTest, TargetingValuesFollowTheOfferRecord) {
    // The stale "x" must be overwritten, while the unrelated key must survive.
    std::map<std::string, std::string> params{{"finisherPurchased", "x"}, {"other", "kept"}};
    // The record is reached through static calls and outlives a test, so it is reset here and
    // again at the end.
    Tavo::FinisherSessionRecord::Reset();
    Tavo::AddFinisherTargetingParams(params, true);
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"finisherPurchased", "0"}, {"finisherSurfaced", "0"},
                                                          {"isFinisherEnabled", "1"}, {"other", "kept"}}));
    // The record names the round's finisher: "finisherPurchased"; the player took it:
    // "finisherSurfaced".
    Tavo::FinisherSessionRecord::Get().assetId = "blaze_art";
    Tavo::AddFinisherTargetingParams(params, false);
    EXPECT_EQ(params["finisherPurchased"], "1");
    EXPECT_EQ(params["finisherSurfaced"], "0");
    EXPECT_EQ(params["isFinisherEnabled"], "0");
    Tavo::FinisherSessionRecord::Get().taken = true;
    Tavo::AddFinisherTargetingParams(params, false);
    EXPECT_EQ(params["finisherSurfaced"], "1");
    // Emptying the id returns only "finisherPurchased" to "0"; taken is still true, so the two
    // values are derived independently.
    Tavo::FinisherSessionRecord::Get().assetId.clear();
    Tavo::AddFinisherTargetingParams(params, false);
    EXPECT_EQ(params["finisherPurchased"], "0");
    EXPECT_EQ(params["finisherSurfaced"], "1");
    Tavo::FinisherSessionRecord::Reset();
}

}  // namespace
}  // namespace IngameTest
