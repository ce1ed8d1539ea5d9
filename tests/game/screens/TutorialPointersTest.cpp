/*
 * Points the tutorial's arrow at widgets and plays the hand's animations, checking position,
 * rotation and which parts are visible. The pointers and the targets hang under the same scene
 * root, so their positions can be compared directly. No frames run after the set-up: a test calls
 * UpdatePosition itself after each change to a target.
 */
#include <gtest/gtest.h>

#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Layout.h"
#include "game/screens/common/TutorialPointers.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace tutorial_pointers_test {

// The two pointer layers made from their generated layouts, under a scene root at the origin.
class TutorialPointersTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState")}));
        root = CocosSceneManager::GetInstance()->GetSceneRoot();
    }
    // Gives null if the layout yields no node of type T, so callers assert on it. The node is
    // under the root before LoadMembers runs, and the root keeps it alive; the caller only borrows
    // the pointer.
    template <class T>
    T* Make(const char* layout)
    {
        auto* node = dynamic_cast<T*>(cocos2d::CSLoader::createNode(layout));
        if (!node) return nullptr;
        root->addChild(node);
        node->LoadMembers();
        return node;
    }
    cocos2d::ui::Widget* Target(cocos2d::Vec2 at, cocos2d::Size size, cocos2d::Vec2 anchor, float scale)
    {
        auto* target = cocos2d::ui::Layout::create();
        target->setContentSize(size);
        target->setAnchorPoint(anchor);
        target->setScale(scale);
        target->setPosition(at);
        root->addChild(target);
        return target;
    }
    cocos2d::Node* root = nullptr;
};

TEST_F(TutorialPointersTest, ArrowPlacementsFollowTheTargetsEdge)
{
    CLArrow* arrow = Make<CLArrow>(CLArrow::kLayout);
    ASSERT_NE(arrow, nullptr);
    struct Case {
        int side;
        cocos2d::Vec2 at;
        cocos2d::Size size;
        cocos2d::Vec2 anchor;
        float scale;
        cocos2d::Vec2 expected;
        float rotation;
    };
    // The expected point is the middle of the target's edge, with scale and anchor counted in. A
    // 50 by 20 target at (10, 10), anchored at its corner and scaled by 2, reaches from (10, 10)
    // to (110, 50), so its right edge gives (110, 30). Its left edge at 10 has no room for the
    // arrow's 70 points, so kLeft moves to the right; a left edge at 100 has room and stays.
    const Case cases[] = {
        {CLArrow::kAbove, {200, 300}, {100, 40}, {0.5f, 0.5f}, 1.0f, {200, 320}, 180.0f},
        {CLArrow::kLeft, {100, 10}, {50, 20}, {0, 0}, 2.0f, {100, 30}, 90.0f},
        {CLArrow::kRight, {10, 10}, {50, 20}, {0, 0}, 2.0f, {110, 30}, 270.0f},
        {CLArrow::kBelow, {200, 300}, {100, 40}, {0.5f, 0.5f}, 1.0f, {200, 280}, 0.0f},
        {7, {200, 300}, {100, 40}, {0.5f, 0.5f}, 1.0f, {200, 300}, 0.0f},  // beyond the sides: the centre
        // Where the arrow (60 points and its bob's 10) would run out of the window, it points
        // from the opposite side: under a button at the window's bottom, over it.
        {CLArrow::kBelow, {50, 60}, {70, 60}, {0.5f, 0.5f}, 1.0f, {50, 90}, 180.0f},
        {CLArrow::kLeft, {10, 10}, {50, 20}, {0, 0}, 2.0f, {110, 30}, 270.0f},
    };
    for (const Case& c : cases) {
        cocos2d::ui::Widget* target = Target(c.at, c.size, c.anchor, c.scale);
        arrow->PointAt(c.side, target);
        arrow->UpdatePosition();
        EXPECT_TRUE(arrow->isVisible());
        EXPECT_NEAR(arrow->getPosition().x, c.expected.x, 0.01f) << c.side;
        EXPECT_NEAR(arrow->getPosition().y, c.expected.y, 0.01f) << c.side;
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation) << c.side;
        // The anchor lies on the arrow's top edge, so the rotation turns it about the point that
        // touches the target.
        EXPECT_EQ(arrow->getAnchorPoint().y, 1.0f);
        // Side 0 changes nothing.
        arrow->PointAt(CLArrow::kNone, nullptr);
        EXPECT_EQ(arrow->GetSide(), c.side);
        // An invisible target hides the arrow until it shows again.
        target->setVisible(false);
        arrow->UpdatePosition();
        EXPECT_FALSE(arrow->isVisible());
        target->setVisible(true);
        arrow->UpdatePosition();
        EXPECT_TRUE(arrow->isVisible());
        // Unlike an invisible target, which leaves the side in place for the arrow's return, Hide
        // also clears the side.
        arrow->Hide();
        EXPECT_FALSE(arrow->isVisible());
        EXPECT_EQ(arrow->GetSide(), CLArrow::kNone);
        // Removed only after Hide, when the arrow no longer has a side; the next case points the
        // same arrow at a new target.
        target->removeFromParent();
    }
}

// Panel_6 is already hidden before an animation is played. Each animation also hides the panels of
// the others: the wave takes away the panel that the tap had shown.
TEST_F(TutorialPointersTest, TheHandShowsOnlyThePanelOfItsAnimation)
{
    CLTipHand* hand = Make<CLTipHand>(CLTipHand::kLayout);
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->getChildByName("Panel_6")->isVisible());
    hand->PlayAnimation("animation_Tap");
    for (const char* panel : {"Panel_LeftToRight", "Panel_RightToLeft", "Panel_TopToBottom", "Panel_BottomToTop"})
        EXPECT_FALSE(hand->getChildByName(panel)->isVisible()) << panel;
    EXPECT_TRUE(hand->getChildByName("Panel_Tap")->isVisible());
    hand->PlayAnimation("animation_Wave");
    EXPECT_FALSE(hand->getChildByName("Panel_Tap")->isVisible());
}

} // namespace tutorial_pointers_test
