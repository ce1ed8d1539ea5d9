/*
 * Plays a small animation through a widget in a widget tree, and checks that the tree's updates
 * advance it and that it lets go of the widget afterwards.
 */
#include <gtest/gtest.h>

#include "../effects/WriterNames.h"
#include "TavoAppFramework/widgets/AnimWidget.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace {

class AnimWidgetListener : public Tavo::VexAnimListener {
public:
    int stopped = 0;
    void VexAnimStopped(int) override { ++stopped; }
};

TEST(AnimWidgetTest, TheTreeDrivesTheAnimationAndItsRedraws) {
    TavoTest::AnimFileWriter w;
    w.Header(6).I16(0).I16(0).U8(1).Sprite("main", 100, 3, 0, 2);
    w.U8(0).U8(0).U8(0x10);
    AnimWidgetListener listener;
    Tavo::VexAnim anim(1, &listener);
    ASSERT_TRUE(anim.LoadBytes(w.bytes.data(), w.bytes.size(), "a.vam")) << anim.mError;
    Tavo::WidgetManager manager;
    {
        Tavo::AnimWidget widget(&anim);
        manager.AddWidget(&widget);
        ASSERT_TRUE(anim.Play(0, false));
        // Play may set these flags itself, so they are cleared for the later check to see only
        // what the updates mark.
        manager.mDirty = false;
        widget.mDirty = false;
        for (int i = 0; i < 4; ++i)
            manager.UpdateFrame();
        EXPECT_EQ(anim.mMainInst->Frame(), 2);
        // Four updates run past the end, yet the stop is reported once.
        EXPECT_EQ(listener.stopped, 1);
        EXPECT_TRUE(manager.mDirty);
        // The widget leaves the tree before its scope ends, while the animation lives on and must
        // keep no redraw callback into it.
        manager.RemoveWidget(&widget);
    }
    EXPECT_FALSE(static_cast<bool>(anim.mOnMarkDirty));
}

} // namespace
