// The counting number of the currency panel's balances.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/screens/common/CountingNumberLabel.h"

namespace {

TEST(CountingNumberLabelTest, CountsUpAndDownAndJumpsWithoutAnimation)
{
    struct Case {
        int64_t from, to;
        float step;
        std::vector<int64_t> shown;
    };
    // A count lasts one second whatever the distance, so steps of 0.25 move a quarter each.
    // Overshooting stops at the target: the fourth step of 0.3 gives 0, not -20. Half of
    // 50'000'000'123 is cut down to 25'000'000'061, an amount that also needs more than 32 bits.
    const Case cases[] = {
        {100, 200, 0.25f, {125, 150, 175, 200}},
        {100, 0, 0.3f, {70, 40, 10, 0}},
        {0, 50'000'000'123, 0.5f, {25'000'000'061, 50'000'000'123}},
        {10, 20, 3.0f, {20}},
    };
    for (const Case& c : cases) {
        Tavo::CountingNumberLabel label;
        label.SetTarget(c.from, false);
        label.SetTarget(c.to, true);
        std::vector<int64_t> shown;
        while (label.IsCounting()) {
            label.Update(c.step);
            shown.push_back(label.value);
        }
        EXPECT_EQ(shown, c.shown) << c.from << " to " << c.to;
    }
    Tavo::CountingNumberLabel label;
    label.SetTarget(100, false);
    label.SetTarget(500, false);
    EXPECT_EQ(label.value, 500);
    // A jump also moves the start to the previous target, although nothing is counted.
    EXPECT_EQ(label.start, 100);
    EXPECT_FALSE(label.IsCounting());
    // A new target while counting starts from the previous target, not from the shown amount.
    label.SetTarget(900, true);
    label.Update(0.5f);
    label.SetTarget(1000, true);
    EXPECT_EQ(label.start, 900);
}

}  // namespace
