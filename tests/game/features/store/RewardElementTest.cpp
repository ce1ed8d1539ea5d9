// Reward elements: type names, amount reading, guaranteed sums and variable
// ranges, merging and copying.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/features/store/RewardElement.h"
#include "tests/game/features/store/StoreJsonFixture.h"

namespace {

using Tavo::GemRewardElement;
using Tavo::RewardElement;

// The position in the expected list is the code, so inserting a name in the middle would shift the
// codes after it. Codes on either side of 0 to 6 give an empty string instead of failing.
TEST(RewardElements, TypeNamesByCode)
{
    const std::vector<std::string> expected = {"coins", "currency1", "currency2", "currency3",
                                               "gem",   "finisher",  "spins"};
    for (int32_t code = 0; code < 7; ++code)
        EXPECT_EQ(Tavo::GetRewardTypeString(code), expected[static_cast<size_t>(code)]);
    EXPECT_EQ(Tavo::GetRewardTypeString(-1), "");
    EXPECT_EQ(Tavo::GetRewardTypeString(7), "");
}

TEST(RewardElements, LoadCanonicalisesTypeAndReadsAmount)
{
    // "coin" and "spin" become plurals, and the match is case sensitive. An amount wins over a
    // value when both are present. Text is cut to a whole number, "12.9" giving 12, while a
    // fractional JSON number, a negative or unreadable text gives 0.
    struct Case {
        const char* json;
        const char* type;
        const char* loadedType;
        uint64_t amount;
    } const cases[] = {
        {R"({"amount":5})", "coin", "coins", 5},
        {R"({"amount":5})", "spin", "spins", 5},
        {R"({"amount":5})", "Coin", "Coin", 5},
        {R"({"amount":5})", "coins", "coins", 5},
        {R"({"amount":"12.9"})", "currency1", "currency1", 12},
        {R"({"amount":7,"value":90})", "coins", "coins", 7},
        {R"({"value":90})", "coins", "coins", 90},
        {R"({"amount":"-4"})", "coins", "coins", 0},
        {R"({"amount":"lots"})", "coins", "coins", 0},
        {R"({"amount":-3})", "coins", "coins", 0},
        {R"({"amount":2.5})", "coins", "coins", 0},
        {R"({"title":"t"})", "coins", "coins", 0},
    };
    for (const Case& c : cases) {
        RewardElement element;
        const auto data = StoreJson(c.json);
        element.Load(data.GetRoot(), true, c.type, 1);
        EXPECT_EQ(element.GetType(), c.loadedType) << c.json;
        EXPECT_EQ(element.GetMinAmount(), c.amount) << c.json;
        EXPECT_EQ(element.GetAmountRange().max, c.amount) << c.json;
    }
}

TEST(RewardElements, NullEntryLeavesTheElementUntouched)
{
    RewardElement element;
    // A null entry is refused before the other arguments are used, so neither the type "coins" nor
    // the false for guaranteed is stored.
    element.Load(nullptr, false, "coins", 3);
    EXPECT_EQ(element.GetType(), "");
    EXPECT_TRUE(element.IsGuaranteed());
    EXPECT_EQ(element.GetMaxAmount(), 0u);

    // A gem element sets its fixed type only when it has an entry to read, so here the type stays
    // empty.
    GemRewardElement gem;
    gem.Load(nullptr, true, "coins", 1);
    EXPECT_EQ(gem.GetType(), "");
}

TEST(RewardElements, GuaranteedSumsAndVariableRanges)
{
    const auto ten = StoreJson(R"({"amount":10,"isExclusive":true,"title":"Pile"})");
    const auto five = StoreJson(R"({"amount":5})");
    const auto twenty = StoreJson(R"({"amount":20})");
    const auto thirty = StoreJson(R"({"amount":30})");

    RewardElement summed;
    summed.Load(ten.GetRoot(), true, "coins", 4);  // guaranteed amounts ignore the multiplier
    summed.ReadAmount(five.GetRoot(), true, 4);
    EXPECT_EQ(summed.GetMinAmount(), 15u);
    EXPECT_EQ(summed.GetMaxAmount(), 15u);
    EXPECT_EQ(summed.GetGuaranteedAmount(), 15u);
    EXPECT_TRUE(summed.IsExclusive());
    EXPECT_EQ(summed.GetTitle(), "Pile");

    RewardElement ranged;
    // Amounts that are not guaranteed are multiplied first and then widen the range: 10, 30 and 20
    // times 2 give 20, 60 and 40, so the range is 20 to 60 whatever order they come in.
    ranged.Load(ten.GetRoot(), false, "coins", 2);
    ranged.ReadAmount(thirty.GetRoot(), false, 2);
    ranged.ReadAmount(twenty.GetRoot(), false, 2);
    EXPECT_EQ(ranged.GetMinAmount(), 20u);
    EXPECT_EQ(ranged.GetMaxAmount(), 60u);
    EXPECT_EQ(ranged.GetGuaranteedAmount(), 0u);
    EXPECT_FALSE(ranged.IsGuaranteed());

    RewardElement mixed;
    // The guaranteed 10 is followed by a variable 30, which turns the element into a range. The
    // last 5 is passed as guaranteed but only lowers the minimum to 5; the guaranteed sum stays at
    // 10.
    mixed.Load(ten.GetRoot(), true, "coins", 1);
    mixed.ReadAmount(thirty.GetRoot(), false, 1);
    mixed.ReadAmount(five.GetRoot(), true, 1);  // once not guaranteed, it stays so
    EXPECT_EQ(mixed.GetMinAmount(), 5u);
    EXPECT_EQ(mixed.GetMaxAmount(), 30u);
    EXPECT_EQ(mixed.GetGuaranteedAmount(), 10u);
    EXPECT_FALSE(mixed.IsGuaranteed());
}

TEST(RewardElements, AddMergesOnlyTheSameReward)
{
    const auto ten = StoreJson(R"({"amount":10,"name":"Ruby"})");
    const auto four = StoreJson(R"({"amount":4,"name":"Opal"})");
    RewardElement coins;
    coins.Load(ten.GetRoot(), true, "coins", 1);
    RewardElement moreCoins;
    moreCoins.Load(four.GetRoot(), true, "coin", 1);
    RewardElement bars;
    bars.Load(four.GetRoot(), true, "currency1", 1);

    // Adding a different type changes nothing and still returns the element itself, so calls can
    // be chained without checking the types first.
    EXPECT_EQ(&bars.Add(coins), &bars);
    EXPECT_EQ(bars.GetMaxAmount(), 4u);
    // These merge because Load turned "coin" into "coins"; 10 + 4 raises the minimum, the maximum
    // and the guaranteed sum to 14.
    coins.Add(moreCoins);
    EXPECT_EQ(coins.GetMinAmount(), 14u);
    EXPECT_EQ(coins.GetMaxAmount(), 14u);
    EXPECT_EQ(coins.GetGuaranteedAmount(), 14u);

    GemRewardElement ruby;
    // A gem element ignores the type name it is given and always loads as "gem". Its gem name then
    // decides what it merges with: Opal is refused, and a second Ruby makes 20.
    ruby.Load(ten.GetRoot(), true, "anything", 1);
    EXPECT_EQ(ruby.GetType(), "gem");
    EXPECT_EQ(ruby.GetGemName(), "Ruby");
    GemRewardElement opal;
    opal.Load(four.GetRoot(), true, "gem", 1);
    GemRewardElement rubyAgain;
    rubyAgain.Load(ten.GetRoot(), true, "gem", 1);
    ruby.Add(opal);
    EXPECT_EQ(ruby.GetMaxAmount(), 10u);
    ruby.Add(rubyAgain);
    EXPECT_EQ(ruby.GetMaxAmount(), 20u);
    // A plain element that merely says "gem" is not a rare gem.
    RewardElement plainGem;
    plainGem.Load(ten.GetRoot(), true, "gem", 1);
    // Tried in both directions, since each class decides for itself what it accepts.
    ruby.Add(plainGem);
    plainGem.Add(ruby);
    EXPECT_EQ(ruby.GetMaxAmount(), 20u);
    EXPECT_EQ(plainGem.GetMaxAmount(), 10u);
}

TEST(RewardElements, CloneCopiesEveryFieldOfItsClass)
{
    const auto entry = StoreJson(R"({"amount":3,"name":"Ruby","title":"Red","isExclusive":true})");
    GemRewardElement gem;
    // Not guaranteed, so the multiplier applies: 3 times 5 gives the 15 expected in the copy.
    gem.Load(entry.GetRoot(), false, "gem", 5);
    gem.SetWeight(0.25f);
    // The copy comes back through a base pointer, and the cast below shows it is still a gem
    // element. A class that adds fields must supply its own Clone, or those fields would be lost
    // in the copy.
    auto copy = gem.Clone();
    auto* gemCopy = dynamic_cast<GemRewardElement*>(copy.get());
    ASSERT_NE(gemCopy, nullptr);
    EXPECT_EQ(gemCopy->GetGemName(), "Ruby");
    EXPECT_EQ(copy->GetType(), "gem");
    EXPECT_EQ(copy->GetMinAmount(), 15u);
    EXPECT_EQ(copy->GetMaxAmount(), 15u);
    EXPECT_FALSE(copy->IsGuaranteed());
    EXPECT_TRUE(copy->IsExclusive());
    EXPECT_EQ(copy->GetTitle(), "Red");
    EXPECT_EQ(copy->GetWeight(), 0.25f);
}

}  // namespace
