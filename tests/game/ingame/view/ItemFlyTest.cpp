// Widget flights: the wait before a flight, straight moves with scaling, arrival callbacks that
// start a new flight of their widget, retargeting a flying widget, and no calls after the end.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/ui/Widget.h"
#include "game/ingame/effects/UIItemFlyController.h"

namespace ItemFlyTesting {
namespace {

// Widgets held for one test; the autorelease pool of their creation is drained at the end.
struct Widgets {
    Widgets() { cocos2d::PoolManager::getInstance()->push(); }
    ~Widgets() {
        for (auto* w : held) w->release();
        cocos2d::PoolManager::getInstance()->pop();
    }
    cocos2d::ui::Widget* Make() {
        auto* w = cocos2d::ui::Widget::create();
        w->retain();
        held.push_back(w);
        return w;
    }
    std::vector<cocos2d::ui::Widget*> held;
};

TEST(ItemFlyTest, DelayedFlightBeginsAfterItsWaitAndShowsTheWidget) {
    Widgets widgets;
    cocos2d::ui::Widget* w = widgets.Make();
    w->setVisible(false);
    Tavo::UIItemFlyController fly;
    std::vector<cocos2d::ui::Widget*> arrived;
    fly.AddItem(w, {0, 0}, {100, 50}, [&](cocos2d::ui::Widget* x) { arrived.push_back(x); }, 1.0f, 2.0f, 1.0f, 0.25f);
    for (int i = 0; i < 3; ++i) fly.Update(0.1f);  // waits: 0.1, 0.2, 0.3
    EXPECT_FALSE(w->isVisible());
    EXPECT_FLOAT_EQ(fly.GetItems().front()->elapsed, 0.0f);
    fly.Update(0.5f);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FLOAT_EQ(w->getPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(w->getPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(w->getScale(), 1.5f);
    fly.Update(0.6f);
    EXPECT_FLOAT_EQ(w->getPosition().x, 100.0f);
    EXPECT_EQ(arrived, std::vector<cocos2d::ui::Widget*>{w});
    EXPECT_TRUE(fly.GetItems().empty());
}

TEST(ItemFlyTest, ArrivalCanStartANewFlightAndRetargetingKeepsTheElapsedTime) {
    Widgets widgets;
    cocos2d::ui::Widget* bounce = widgets.Make();
    Tavo::UIItemFlyController fly;
    int landings = 0;
    fly.AddItem(bounce, {0, 0}, {10, 0}, [&](cocos2d::ui::Widget* x) {
        ++landings;
        fly.AddItem(x, {10, 0}, {10, 0}, nullptr, 1.2f, 0.7f, 0.1f, 0.0f);
    }, 1.0f, 1.0f, 0.0f, 0.0f);  // a zero duration lands at once
    fly.Update(0.05f);
    EXPECT_EQ(landings, 1);
    ASSERT_EQ(fly.GetItems().size(), 1u);
    EXPECT_FLOAT_EQ(fly.GetItems().front()->elapsed, 0.0f);  // a fresh item, not yet moved
    fly.Update(0.05f);
    EXPECT_NEAR(bounce->getScale(), 0.95f, 1e-5f);

    cocos2d::ui::Widget* moving = widgets.Make();
    fly.AddItem(moving, {0, 0}, {100, 0}, nullptr, 1, 1, 1.0f, 0.0f);
    fly.Update(0.5f);
    fly.AddItem(moving, {0, 0}, {0, 200}, nullptr, 1, 1, 1.0f, 0.0f);
    EXPECT_EQ(fly.GetItems().size(), 1u);  // the bounce has landed; retargeting added no item
    fly.Update(0.0f);
    EXPECT_FLOAT_EQ(moving->getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(moving->getPosition().y, 100.0f);  // the midpoint of the new path
}

TEST(ItemFlyTest, DestroyingTheControllerCallsNoCallback) {
    Widgets widgets;
    int calls = 0;
    {
        Tavo::UIItemFlyController fly;
        fly.AddItem(widgets.Make(), {0, 0}, {1, 1}, [&](cocos2d::ui::Widget*) { ++calls; }, 1, 1, 1.0f, 0.0f);
        fly.Update(0.5f);
    }
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ItemFlyTesting
