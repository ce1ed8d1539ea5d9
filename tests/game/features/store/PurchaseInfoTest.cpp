/*
 * Checks a purchase on its own, without a store around it: which state changes it accepts and
 * announces, how rewards are gathered in it, and how its request name, checksum, fresh id and
 * report text are formed. The state test walks one purchase through a fixed list of steps, while a
 * message handler and a callback record what gets out. The order of those steps matters, since
 * each starts from the state the last one left. The other tests compare tables of inputs with the
 * expected text, or add rewards and read the sums.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::PurchaseInfo;

// Reads both states while the message is being handled, so the recorded pairs also show that the
// purchase had already changed when it was announced.
class StateRecorder : public QZ::Messaging::IHandler {
public:
    std::vector<std::pair<int32_t, int32_t>> seen;  // state, previous state
    bool HandleMessage(int32_t id, void* payload) override
    {
        auto* purchase = static_cast<PurchaseInfo*>(payload);
        if (id == PurchaseInfo::kMessageStateChanged && purchase != nullptr)
            seen.emplace_back(purchase->GetState(), purchase->GetPreviousState());
        return true;
    }
};

// The sku goes into the JSON as it is, so it must not contain quotes or backslashes.
std::unique_ptr<Tavo::ProductInfo> InfoProduct(const char* sku)
{
    auto product = std::make_unique<Tavo::ProductInfo>();
    const auto record = StoreJson(std::string("{\"sku\":\"") + sku + "\",\"type\":\"coins\",\"price_usd\":\"1\"}");
    product->Deserialize(record.GetRoot());
    return product;
}

TEST(PurchaseInfo, StateChangesAreAnnouncedOnceAndFinishedPurchasesNeverGoBack)
{
    QZ::Messaging::CreateDispatcher();
    StateRecorder recorder;
    QZ::Messaging::GetDispatcher()->Subscribe(&recorder, PurchaseInfo::kMessageStateChanged);
    // No product is needed here: the rules for state changes depend on the states alone.
    PurchaseInfo purchase(nullptr, "TX", PurchaseInfo::kCurrency, "");
    int callbacks = 0;
    purchase.SetStateCallback([&callbacks](PurchaseInfo*) { ++callbacks; });

    struct Step {
        int32_t state;
        bool accepted;
        int32_t after;
    };
    // A repeated state is accepted but changes nothing. From kFailed, a payment or a new start is
    // refused and kRetrying is let through; kValidationFailed can still become kRewarded; after
    // kRewarded, both a failure and a retry are refused. A refused step leaves the state as it
    // was.
    const Step steps[] = {
        {PurchaseInfo::kStarted, true, PurchaseInfo::kStarted},
        {PurchaseInfo::kStarted, true, PurchaseInfo::kStarted},  // repeated: no message
        {PurchaseInfo::kFailed, true, PurchaseInfo::kFailed},
        {PurchaseInfo::kPaymentComplete, false, PurchaseInfo::kFailed},  // a late payment cannot reopen it
        {PurchaseInfo::kStarted, false, PurchaseInfo::kFailed},
        {PurchaseInfo::kRetrying, true, PurchaseInfo::kRetrying},  // only a retry does
        {PurchaseInfo::kPaymentComplete, true, PurchaseInfo::kPaymentComplete},
        {PurchaseInfo::kValidationFailed, true, PurchaseInfo::kValidationFailed},
        {PurchaseInfo::kRewarded, true, PurchaseInfo::kRewarded},  // a second check may still credit it
        {PurchaseInfo::kFailed, false, PurchaseInfo::kRewarded},
        {PurchaseInfo::kRetrying, false, PurchaseInfo::kRewarded},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(purchase.SetState(step.state), step.accepted) << step.state;
        EXPECT_EQ(purchase.GetState(), step.after) << step.state;
    }
    // Of the eleven steps one is a repeat and four are refused, which leaves six real changes.
    // Each pair is the new state and the one before it, so every second number equals the first
    // number of the pair before.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 0}, {13, 1}, {2, 13}, {3, 2}, {14, 3}, {16, 14}};
    EXPECT_EQ(recorder.seen, expected);
    // The callback follows the same rule as the message: once for each real change, and not for a
    // repeat or a refusal.
    EXPECT_EQ(callbacks, 6);
    // The recorder is a local and must be out of the dispatcher before it is destroyed.
    QZ::Messaging::GetDispatcher()->UnsubscribeAll(&recorder);
}

TEST(PurchaseInfo, RewardsMergeByTypeAndGemsByName)
{
    PurchaseInfo purchase(nullptr, "TX", PurchaseInfo::kCurrency, "");
    purchase.AddReward(std::make_unique<Tavo::RewardElementPostPurchase>("coins", 100));
    purchase.AddReward(std::make_unique<Tavo::RewardElementPostPurchase>("coins", 50));
    purchase.AddReward(std::make_unique<Tavo::GemRewardElementPostPurchase>(&purchase, "flame", 1));
    purchase.AddReward(std::make_unique<Tavo::GemRewardElementPostPurchase>(&purchase, "star", 2));
    purchase.AddReward(std::make_unique<Tavo::GemRewardElementPostPurchase>(&purchase, "flame", 3));
    // A plain element of type "gem" is not the same reward as a named gem.
    purchase.AddReward(std::make_unique<Tavo::RewardElementPostPurchase>("gem", 5));

    // Six rewards become four elements: coins 100 + 50, flame 1 + 3, star 2 and the plain gem 5.
    ASSERT_EQ(purchase.GetRewards().size(), 4u);
    EXPECT_EQ(purchase.GetRewardAmount("coins"), 150u);
    // Asking by type sums over the elements: flame 4, star 2 and the plain 5 give 11.
    EXPECT_EQ(purchase.GetRewardAmount("gem"), 11u);
    // A merged reward keeps the place where it first appeared, so flame stays at index 1 although
    // its second part came after star.
    EXPECT_EQ(purchase.GetRewards()[1]->GetAmount(), 4u);
    // The plain elements were made without an owner, so adding them is what sets it.
    for (const auto* element : purchase.GetRewards())
        EXPECT_EQ(element->GetOwner(), &purchase);
}

TEST(PurchaseInfo, RequestNamesChecksumsAndFreshIds)
{
    // 6 and -1 lie just outside the known kinds and give an empty name.
    const std::pair<int32_t, const char*> names[] = {{0, "currency"},        {1, "adSource"},   {2, "claim"},
                                                     {3, "tournamentClaim"}, {4, "questClaim"}, {5, "easterEggClaim"},
                                                     {6, ""},                {-1, ""}};
    for (const auto& [kind, name] : names)
        EXPECT_EQ(PurchaseInfo(nullptr, "T", kind, "").GetRequestName(), name) << kind;

    const std::string salt = "0123456789abcdefg";
    auto product = InfoProduct("sku9");
    struct Case {
        Tavo::ProductInfo* product;
        const char* featureId;
        std::string signedText;  // empty: no checksum
    };
    // The signed text is the purchase id, then the feature id or, if that is empty, the product's
    // sku, then the salt. Without a product there is no checksum, even when a feature id is given.
    const Case checksums[] = {
        {nullptr, "", ""},
        {nullptr, "board", ""},
        {product.get(), "", "TX42sku9" + salt},
        {product.get(), "board", "TX42board" + salt},
    };
    for (const Case& c : checksums) {
        const std::string checksum = PurchaseInfo(c.product, "TX42", 0, c.featureId).GetRequestChecksum(salt);
        EXPECT_EQ(checksum, c.signedText.empty() ? "" : Tavo::MD5ToHexString(c.signedText)) << c.featureId;
        // An MD5 digest has 16 bytes, hence 32 hex digits.
        EXPECT_EQ(checksum.size(), c.signedText.empty() ? 0u : 32u);
    }

    // The dashes are dropped and the letters raised to upper case, so 36 characters become 32.
    // Leading zeros are kept, as the second row shows.
    const std::pair<const char*, const char*> ids[] = {
        {"1b4e28ba-2fa1-11d2-883f-0016d3cca427", "1B4E28BA2FA111D2883F0016D3CCA427"},
        {"00000000-0000-0000-0000-00000000000f", "0000000000000000000000000000000F"},
        {"ABCDEF01-2345-6789-abcd-ef0123456789", "ABCDEF0123456789ABCDEF0123456789"},
    };
    for (const auto& [uuid, id] : ids)
        EXPECT_EQ(Tavo::FreshIdFromUuid(uuid), id);

    // 0 and 17 read the same as 4, so a report of "Generic Error" does not tell which state it
    // was.
    const std::pair<int32_t, const char*> texts[] = {{3, "Payment Complete"}, {4, "Generic Error"},
                                                     {6, "Insufficient Funds"}, {16, "Reward Suceeded"},
                                                     {17, "Generic Error"}, {0, "Generic Error"}};
    for (const auto& [state, text] : texts)
        EXPECT_EQ(PurchaseInfo::StateReportText(state), text) << state;
}

}  // namespace
