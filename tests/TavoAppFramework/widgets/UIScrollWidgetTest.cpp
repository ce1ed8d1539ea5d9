/*
 * Drives a ScrollWidget through taps, drags, flicks, paging and its overlay, and checks offset,
 * velocity and the touches passed on to its content. The fixture puts a 1000 high client with one
 * logging row into a 200 high view, so the offset runs from 0 at the start down to -800 at the
 * end. Tests send TouchRecords with explicit timestamps, since velocity comes from them, and then
 * call Update to advance the motion tick by tick. Two tests go through a WidgetManager to cover
 * cancelling and drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace {

// A widget inside the client that records the touches it receives.
class UIScrollTouchLog : public Tavo::Widget {
public:
    // t->y is in the row's own coordinates: the row sits at y = 50, so a touch at 60 in the scroll
    // widget is logged as "began 10".
    void TouchBegan(Tavo::TouchRecord* t) override { log.push_back("began " + std::to_string(t->y)); }
    void TouchMoved(Tavo::TouchRecord*) override { log.push_back("moved"); }
    void TouchEnded(Tavo::TouchRecord* t) override { log.push_back("ended " + std::to_string(t->y)); }
    void TouchesCancelled() override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

class UIScrollWidgetTest : public ::testing::Test {
protected:
    // The client is sized and filled before it is handed over. The tests then find the scroll
    // limits already set.
    void SetUp() override {
        scroll.Resize(0, 0, 100, 200);
        client->Resize(0, 0, 100, 1000);
        row->Resize(0, 50, 100, 40);
        client->Widget::AddWidget(row);
        scroll.AddWidget(client);
    }
    // The previous position equals the current one, so a record carries no movement of its own;
    // the scroll widget has to compare it with earlier touches.
    Tavo::TouchRecord At(int x, int y, double time) {
        Tavo::TouchRecord t;
        t.x = t.previousX = x;
        t.y = t.previousY = y;
        t.timestamp = time;
        return t;
    }
    void TearDown() override { client->RemoveAllWidgets(true, false); }

    Tavo::ScrollWidget scroll;
    Tavo::Widget* client = new Tavo::Widget();
    UIScrollTouchLog* row = new UIScrollTouchLog();
};

// A move of up to 4 pixels stays a tap and is passed on to the row. At 5 pixels the scroll widget
// takes the touch over: the row gets a cancel in place of an end, so it does not act on a touch
// that became a drag.
TEST_F(UIScrollWidgetTest, FourPixelsIsATapAndFiveStartsADrag) {
    // 2 stands for vertical only: the client is exactly as wide as the view, so nothing can scroll
    // sideways.
    EXPECT_EQ(scroll.scrollableAxes, 2);
    // View height minus client height, 200 - 1000.
    EXPECT_FLOAT_EQ(scroll.minScroll.y, -800.0f);
    Tavo::TouchRecord t = At(10, 60, 1.0);
    scroll.TouchBegan(&t);
    EXPECT_EQ(scroll.touchTarget, row);
    t = At(10, 64, 1.01);
    scroll.TouchMoved(&t);
    EXPECT_FALSE(scroll.dragging);
    t = At(10, 64, 1.02);
    scroll.TouchEnded(&t);
    EXPECT_EQ(row->log, (std::vector<std::string>{"began 10", "moved", "ended 14"}));

    row->log.clear();
    t = At(10, 60, 2.0);
    scroll.TouchBegan(&t);
    t = At(10, 55, 2.01);
    scroll.TouchMoved(&t);
    EXPECT_TRUE(scroll.dragging);
    EXPECT_EQ(row->log, (std::vector<std::string>{"began 10", "cancelled"}));
    EXPECT_EQ(scroll.touchTarget, nullptr);
    // The offset takes in all 5 pixels, including those used to detect the drag.
    EXPECT_FLOAT_EQ(scroll.offset.y, -5.0f);
    // Scrolling works by moving the client, so its mY follows the offset.
    EXPECT_EQ(client->mY, -5);
}

TEST_F(UIScrollWidgetTest, ElasticPullAndReturn) {
    Tavo::TouchRecord t = At(10, 100, 1.0);
    scroll.TouchBegan(&t);
    t = At(10, 140, 1.1);
    scroll.TouchMoved(&t);  // 40 past the top: half of it shows
    EXPECT_FLOAT_EQ(scroll.offset.y, 20.0f);
    // 40 pixels in 0.1 s would be a speed of 400, but past the edge none is kept; the release must
    // lead to the return and not to momentum.
    EXPECT_FLOAT_EQ(scroll.velocity.y, 0.0f);
    t = At(10, 140, 1.2);
    scroll.TouchEnded(&t);
    scroll.Update();
    EXPECT_FLOAT_EQ(scroll.offset.y, 18.0f);  // a tenth of the way back per tick

    // Without elasticity the same pull is cut off at the edge.
    scroll.elastic = false;
    scroll.ScrollToStart(false);
    t = At(10, 100, 3.0);
    scroll.TouchBegan(&t);
    t = At(10, 140, 3.1);
    scroll.TouchMoved(&t);
    EXPECT_FLOAT_EQ(scroll.offset.y, 0.0f);
}

TEST_F(UIScrollWidgetTest, AWindowLosingTheFocusMidDragLetsTheContentSpringBack)
{
    Tavo::WidgetManager manager;
    // Screen and view match the scroll widget's size, so touch coordinates need no scaling.
    manager.SetScreenRects(Tavo::TRect<int>(0, 0, 100, 200), Tavo::TRect<int>(0, 0, 100, 200));
    manager.AddWidget(&scroll);
    Tavo::TouchRecord t = At(10, 100, 1.0);
    manager.TouchBegan(&t);
    t = At(10, 140, 1.1);
    manager.TouchMoved(&t);  // pulled 20 past the top
    ASSERT_FLOAT_EQ(scroll.offset.y, 20.0f);
    // Ends the press in both places, the manager's mPressedWidget and the widget's own mPressed. A
    // press left over would keep the content where it was pulled.
    manager.CancelTouchCapture();
    EXPECT_FALSE(scroll.mPressed);
    EXPECT_EQ(manager.mPressedWidget, nullptr);
    // The manager's frame update reaches the scroll widget's Update: 20 goes back by a tenth to
    // 18.
    manager.UpdateFrame();
    EXPECT_FLOAT_EQ(scroll.offset.y, 18.0f);
    // The end of the cancelled touch, should it still come, changes nothing.
    t = At(10, 140, 1.2);
    manager.TouchEnded(&t);
    EXPECT_FALSE(scroll.dragging);
    // The fixture's scroll widget outlives this local manager, so it is taken out before the
    // manager is destroyed.
    manager.RemoveWidget(&scroll);
}

TEST_F(UIScrollWidgetTest, MomentumDecaysAndSameTimeSamplesKeepTheVelocity) {
    Tavo::TouchRecord t = At(10, 150, 1.0);
    scroll.TouchBegan(&t);
    t = At(10, 100, 1.1);  // 50 px in a tenth of a second
    scroll.TouchMoved(&t);
    EXPECT_FLOAT_EQ(scroll.velocity.y, -500.0f);
    // No time has passed, so a speed would mean dividing by zero. The offset still follows the
    // finger, to -60.
    t = At(10, 90, 1.1);  // same timestamp: velocity unchanged
    scroll.TouchMoved(&t);
    EXPECT_FLOAT_EQ(scroll.velocity.y, -500.0f);
    scroll.TouchEnded(&t);
    const float before = scroll.offset.y;
    scroll.Update();
    // One tick moves by a hundredth of the speed, -500 / 100 = -5, and then the speed shrinks by
    // the factor 0.975.
    EXPECT_FLOAT_EQ(scroll.offset.y, before - 5.0f);
    EXPECT_FLOAT_EQ(scroll.velocity.y, -500.0f * 0.975f);
    // The steps 5, 4.875 and so on add up to at most 5 / 0.025 = 200, so the content coasts to
    // about -260, far from the end. The speed must reach exactly 0 and not just become tiny.
    for (int i = 0; i < 2000; ++i)
        scroll.Update();
    EXPECT_FLOAT_EQ(scroll.velocity.y, 0.0f);
    EXPECT_GE(scroll.offset.y, -800.0f);
    EXPECT_LT(scroll.offset.y, -60.0f);
}

TEST_F(UIScrollWidgetTest, PagingSettlesOnTheNearestOrFlickedPage) {
    scroll.paging = true;
    scroll.RefreshScrollLimits();
    // 1000 / 200 = 5 pages along the vertical axis, index 1.
    EXPECT_EQ(scroll.pageCount[1], 5);
    // Released just past half a page, slowly: the next page.
    Tavo::TouchRecord t = At(10, 150, 1.0);
    scroll.TouchBegan(&t);
    // 150 to 49 is 101 pixels, one more than half of the 200 high page.
    t = At(10, 49, 2.0);
    scroll.TouchMoved(&t);
    t = At(10, 49, 3.0);
    scroll.TouchEnded(&t);
    EXPECT_EQ(scroll.currentPage[1], 1);
    EXPECT_FLOAT_EQ(scroll.target.y, -200.0f);
    // The bound of 400 ticks keeps a snap that never settles from hanging the test.
    for (int i = 0; i < 400 && scroll.snapping; ++i)
        scroll.Update();
    EXPECT_FALSE(scroll.snapping);
    EXPECT_FLOAT_EQ(scroll.offset.y, -200.0f);

    // A quick flick upwards from page 1 by 30 px moves on to page 2.
    t = At(10, 150, 5.0);
    scroll.TouchBegan(&t);
    t = At(10, 120, 5.1);
    scroll.TouchMoved(&t);
    scroll.TouchEnded(&t);
    // The offset is only -230, nearest to page 1 at -200, so it is the speed of 300 per second
    // that picks page 2.
    EXPECT_EQ(scroll.currentPage[1], 2);
}

TEST_F(UIScrollWidgetTest, SmallClientsDoNotScrollAndOnlyOneClientIsTaken) {
    // 150 fits into the 200 high view, so neither axis scrolls and even a 50 pixel move starts no
    // drag.
    client->Resize(0, 0, 100, 150);
    scroll.RefreshScrollLimits();
    EXPECT_EQ(scroll.scrollableAxes, 0);
    Tavo::TouchRecord t = At(10, 60, 1.0);
    scroll.TouchBegan(&t);
    t = At(10, 10, 1.1);
    scroll.TouchMoved(&t);
    EXPECT_FALSE(scroll.dragging);
    scroll.TouchesCancelled();
    // The second widget lives on the stack; HasWidget shows that the scroll widget refused it and
    // kept the first client.
    Tavo::Widget other;
    scroll.AddWidget(&other);
    EXPECT_FALSE(scroll.HasWidget(&other));
}

TEST_F(UIScrollWidgetTest, IndicatorDrawsThroughAProxyAboveTheClient) {
    Tavo::MemoryImage bar;
    bar.Create(6, 12);
    scroll.SetOverlayImage(&bar);
    ASSERT_NE(scroll.proxy, nullptr);
    EXPECT_EQ(scroll.GetChildren().back(), scroll.proxy);  // after the client: drawn over it
    // It covers the client, so it must let touches through to it.
    EXPECT_FALSE(scroll.proxy->mHitTestable);
    scroll.Resize(0, 0, 120, 200);
    // The proxy follows the new size, or the indicator would be drawn against the old one.
    EXPECT_EQ(scroll.proxy->mWidth, 120);

    // Drawn through the widget tree: a visible indicator adds image draws after the client's.
    auto drawCalls = [&](float alpha) {
        // A new device and manager for each call, so the count covers a single draw.
        TavoTest::RecordingGraphics gfx{200, 200};
        Tavo::WidgetManager manager;
        manager.SetScreenRects(Tavo::TRect<int>(0, 0, 200, 200), Tavo::TRect<int>(0, 0, 200, 200));
        manager.AddWidget(&scroll);
        scroll.indicatorAlpha = alpha;
        manager.DrawScreen(gfx.g.get());
        manager.RemoveWidget(&scroll);
        return gfx.host.mDevice.mCalls.size();
    };
    const std::size_t hidden = drawCalls(0.0f);
    EXPECT_GT(drawCalls(1.0f), hidden);

    // Without an image the proxy goes and only the client is left. This also drops the pointer to
    // bar, which is destroyed before the fixture's scroll widget.
    scroll.SetOverlayImage(nullptr);
    EXPECT_EQ(scroll.proxy, nullptr);
    EXPECT_EQ(scroll.GetChildren().size(), 1u);
}

}  // namespace
