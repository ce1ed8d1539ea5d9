/*
 * Drives graphics contexts and checks what reaches the device underneath. Most tests install a
 * recording device through an image host, draw, and compare the recorded text calls, so they pin
 * translation, clipping and colour in the exact numbers sent on. The fixture builds its context
 * only after the host is in place and then empties the log, so a test starts from no calls. The
 * last tests cover a null destination, a driver that refuses a context, and real pixels written
 * into a memory image.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace {

using Tavo::Color;
using Tavo::Graphics;
using Tavo::Rect;
using TavoTest::RecordingDeviceHost;
using TavoTest::ScopedImageHost;

// Member order matters: members are destroyed in reverse, so the context goes first, then the
// images, then the installed host pointer is withdrawn, and the host with its device goes last.
class GraphicsOnRecorder : public ::testing::Test {
protected:
    RecordingDeviceHost host;
    ScopedImageHost scoped{&host};
    Tavo::MemoryImage dest;
    Tavo::MemoryImage src;
    std::unique_ptr<Graphics> g;

    void SetUp() override {
        dest.Create(100, 80);
        src.Create(30, 20);
        g = std::make_unique<Graphics>(&dest);
        g->SetColor(Color(10, 20, 30));
        host.mDevice.Clear();
    }
    std::vector<std::string>& calls() { return host.mDevice.mCalls; }
};

TEST_F(GraphicsOnRecorder, TakesTheDriverDevice) {
    EXPECT_TRUE(g->HasDriverDevice());
    EXPECT_NE(g->Get3D(), nullptr);
    EXPECT_EQ(g->GetRenderDevice(), &host.mDevice);
    EXPECT_EQ(g->GetRenderContext(), 7u);
    EXPECT_EQ(g->GetClipRect(), Rect(0, 0, 100, 80));
    // Destroying the context must hand its device context back. The device belongs to the host, so
    // its counter can still be read afterwards.
    g.reset();
    EXPECT_EQ(host.mDevice.mContextsDeleted, 1);
}

TEST_F(GraphicsOnRecorder, FillRectTranslatesAndClips) {
    struct Case {
        float tx, ty;
        Rect clip;
        Rect fill;
        std::string call;
    };
    // Offsets lose their fraction before they are added: y 6 with -2.7 gives 6 - 2 = 4, where
    // flooring the sum would give 3. A fill that only touches the clip's edge keeps its position
    // with width 0, while one wholly outside becomes 0,0,0,0; both still reach the device as one
    // call.
    const Case cases[] = {
        {0, 0, Rect(0, 0, 100, 80), Rect(5, 6, 7, 8), "FillRect 5,6,7,8 10,20,30,255 0"},
        {2.7f, -2.7f, Rect(0, 0, 100, 80), Rect(5, 6, 7, 8), "FillRect 7,4,7,8 10,20,30,255 0"},
        {0, 0, Rect(10, 10, 20, 20), Rect(0, 0, 15, 40), "FillRect 10,10,5,20 10,20,30,255 0"},
        {0, 0, Rect(10, 10, 20, 20), Rect(0, 0, 10, 40), "FillRect 10,10,0,20 10,20,30,255 0"},
        {0, 0, Rect(10, 10, 20, 20), Rect(0, 0, 5, 5), "FillRect 0,0,0,0 10,20,30,255 0"},
        {10, 10, Rect(0, 0, 100, 80), Rect(85, 0, 10, 5), "FillRect 95,10,5,5 10,20,30,255 0"},
    };
    for (const Case& c : cases) {
        Graphics ctx(&dest);
        ctx.SetColor(Color(10, 20, 30));
        ctx.TranslateF(c.tx, c.ty);
        // Written straight into the state because SetClipRect would shift the rectangle by the
        // translation just set.
        ctx.GetState()->mClipRect = c.clip;
        host.mDevice.Clear();
        ctx.FillRect(c.fill);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0], c.call);
    }
    host.mDevice.Clear();
    // With alpha 0 neither fills nor outlines reach the device, unlike empty rectangles, which do.
    g->SetColorAlpha(0);
    g->FillRect(0, 0, 5, 5);
    g->DrawRect(0, 0, 5, 5);
    EXPECT_TRUE(calls().empty());
}

TEST_F(GraphicsOnRecorder, ClipRectsFollowTheTranslation) {
    g->Translate(10, 10);
    g->SetClipRect(0, 0, 50, 50);
    EXPECT_EQ(g->GetClipRect(), Rect(10, 10, 50, 50));
    // ClipRect intersects with the current clip where SetClipRect replaces it. Translated, this
    // spans (-10, -10) to (190, 20); cut by (10, 10) to (60, 60) it leaves 50 x 10.
    g->ClipRect(-20, -20, 200, 30);
    EXPECT_EQ(g->GetClipRect(), Rect(10, 10, 50, 10));
    g->SetClipRect(80, 60, 50, 50);  // kept within the destination
    EXPECT_EQ(g->GetClipRect(), Rect(90, 70, 10, 10));
    // Clearing returns to the whole destination and ignores the translation, which is still (10,
    // 10).
    g->ClearClipRect();
    EXPECT_EQ(g->GetClipRect(), Rect(0, 0, 100, 80));
}

TEST_F(GraphicsOnRecorder, OutlinesInsideUseTheDeviceElseFourFills) {
    g->DrawRect(0, 0, 10, 10);
    g->SetClipRect(0, 0, 10, 10);
    g->DrawRect(0, 0, 10, 10);
    // An outline of size 10 covers 11 x 11 pixels, since the right and bottom edges lie at x +
    // width and y + height. The sides are 9 high, from row 1 to row 9, so no corner is filled
    // twice.
    std::vector<std::string> expected = {
        "FillRect 0,0,11,1 10,20,30,255 0", "FillRect 0,10,11,1 10,20,30,255 0",
        "FillRect 0,1,1,9 10,20,30,255 0", "FillRect 10,1,1,9 10,20,30,255 0",
        // clipped to the 10 x 10 clip:
        "FillRect 0,0,10,1 10,20,30,255 0", "FillRect 0,10,10,0 10,20,30,255 0",
        "FillRect 0,1,1,9 10,20,30,255 0", "FillRect 10,1,0,9 10,20,30,255 0"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(GraphicsOnRecorder, ColourMultipliers) {
    g->SetColor(Color(128, 128, 128, 255));
    g->PushColorMult();
    g->SetColor(Color(255, 255, 255, 255));
    EXPECT_EQ(g->GetFinalColor(), Color(128, 128, 128, 255));
    g->SetColorAlpha(0);
    EXPECT_EQ(g->GetFinalColor().mAlpha, 255);
    g->SetColor(Color(200, 100, 50, 255));
    g->PushColorMult();  // multiplier (100, 50, 25) on top of (128, ...)
    // Each product is divided by 255 and truncated: the stacked multiplier is 200 * 128 / 255 =
    // 100, and red is then 200 * 100 / 255 = 78. The current colour survives the push, so it is
    // multiplied again.
    EXPECT_EQ(g->GetFinalColor(), Color(78, 19, 4, 255));
    g->PopColorMult();
    g->PopColorMult();
    g->PopColorMult();  // empty: nothing
    EXPECT_EQ(g->GetFinalColor(), Color(200, 100, 50, 255));
}

TEST_F(GraphicsOnRecorder, SavedStatesAndTheDeviceStack) {
    host.mDevice.mRecordContextCalls = true;
    g->PopState();  // nothing saved: fields stay, the device still pops
    EXPECT_EQ(calls(), (std::vector<std::string>{"SetCurrentContext 7", "PopState"}));
    g->Translate(3, 4);
    g->PushState();
    g->Translate(10, 10);
    g->SetColor(Color(1, 2, 3));
    g->PushColorMult();
    g->SetClipRect(0, 0, 5, 5);
    // One pop undoes everything changed since the push: translation, colour, clip and the
    // multiplier pushed in between.
    g->PopState();
    EXPECT_EQ(g->GetTransX(), 3.0f);
    EXPECT_EQ(g->GetColor(), Color(10, 20, 30));
    EXPECT_EQ(g->GetClipRect(), Rect(0, 0, 100, 80));
    EXPECT_EQ(g->GetState()->mColorMultStack.size(), 0u);
}

TEST_F(GraphicsOnRecorder, PoolsThatRunOutFallBackToTheHeap) {
    // 30 saved states on one context: more than the 24 pooled slots.
    for (int i = 0; i < 30; ++i) {
        g->Translate(1, 0);
        g->PushState();
    }
    EXPECT_LE(Graphics::GetLiveStateSlots(), 24u);
    // State number i was saved with a translation of i, so unwinding must read 30 down to 1,
    // across pooled and heap states alike.
    for (int i = 30; i > 0; --i) {
        g->PopState();
        EXPECT_EQ(g->GetTransX(), static_cast<float>(i));
    }
    // 16 heap contexts on the 3-D device: more than the 12 context and 3-D slots.
    std::vector<std::unique_ptr<Graphics>> many;
    for (int i = 0; i < 16; ++i) {
        many.push_back(std::make_unique<Graphics>(&dest));
        EXPECT_NE(many.back()->Get3D(), nullptr);
        many.back()->FillRect(0, 0, 1, 1);
    }
    EXPECT_LE(Graphics::GetLiveContextSlots(), 12u);
    EXPECT_LE(Graphics::GetLive3DSlots(), 12u);
    many.clear();
    // The slot counts are shared by all contexts, so this also shows that destroyed contexts give
    // their slots back.
    EXPECT_EQ(Graphics::GetLiveContextSlots(), 1u);  // the fixture's own context
}

TEST_F(GraphicsOnRecorder, LinesAreClippedToTheClipRectangle) {
    g->SetClipRect(10, 10, 20, 20);
    g->DrawLine(0, 20, 40, 20);
    g->DrawLineAA(20, 0, 20, 5);  // wholly above
    g->DrawLineAA(0, 0, 40, 40);
    // Line ends are inclusive, so a clip from 10 with size 20 ends at pixel 29. The last number is
    // 1 for anti-aliased lines and 0 for plain ones.
    std::vector<std::string> expected = {"DrawLine 10,20,29,20 0", "DrawLine 10,10,29,29 1"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(GraphicsOnRecorder, PolygonsBecomeSpans) {
    const int square[4][2] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    g->PolyFill(square, 4, false);
    // One fill per row, with the right and bottom edges left out: x 2 to 6 is 4 pixels wide, and y
    // 2 to 5 gives rows 2, 3 and 4.
    std::vector<std::string> expected = {
        "FillRect 2,2,4,1 10,20,30,255 0", "FillRect 2,3,4,1 10,20,30,255 0",
        "FillRect 2,4,4,1 10,20,30,255 0"};
    EXPECT_EQ(calls(), expected);
    calls().clear();
    host.mDevice.mCanFillPoly = true;
    g->PolyFill(square, 4, true);
    g->PolyFill(square, 4, false);  // concave callers still scan-convert
    EXPECT_EQ(calls()[0], "FillPoly 4 0,0,100,80 0,0");
    // One whole polygon from the convex call plus three spans from the other.
    EXPECT_EQ(calls().size(), 4u);
}

TEST(Graphics, TallPolygonsStopAtTheSpanLimit) {
    RecordingDeviceHost host;
    ScopedImageHost scoped(&host);
    Tavo::MemoryImage tall;
    tall.Create(4, 9000);
    Graphics g(&tall);
    // The strip has 9000 rows at one span per row, so the number of calls shows where filling
    // stopped.
    const int strip[4][2] = {{0, 0}, {4, 0}, {4, 9000}, {0, 9000}};
    host.mDevice.Clear();
    g.PolyFill(strip, 4, false);
    EXPECT_EQ(host.mDevice.mCalls.size(), static_cast<std::size_t>(Graphics::kMaxPolySpans));
}

TEST_F(GraphicsOnRecorder, AntiAliasedPolygonCoverage) {
    const int tri[3][2] = {{10, 10}, {30, 10}, {10, 20}};
    g->PolyFillAA(tri, 3, false);
    ASSERT_EQ(calls().size(), 1u);
    const auto& cov = host.mDevice.mLastCoverage;
    const Rect& box = host.mDevice.mLastCoverageBox;
    EXPECT_EQ(box.mX, 5);
    EXPECT_EQ(box.mY, 5);
    EXPECT_EQ(box.mWidth % 4, 0);
    // Coverage is stored row by row with the box width as stride. There is no bounds check, so the
    // points asked for must lie inside the box.
    auto at = [&](int x, int y) { return cov[(y - box.mY) * box.mWidth + (x - box.mX)]; };
    EXPECT_EQ(at(11, 11), 255);  // interior
    EXPECT_EQ(at(33, 19), 0);    // outside
    EXPECT_EQ(at(9, 15), 0);
    int partial = 0;
    for (std::uint8_t v : cov)
        partial += v > 0 && v < 255;
    EXPECT_GT(partial, 0);  // the slanted edge is shaded
}

TEST(Graphics, NullDestinationMeasuresThroughTheNullDevice) {
    Graphics g(nullptr);
    EXPECT_EQ(g.GetRenderDevice(), &Tavo::NullRenderDevice::Instance());
    EXPECT_EQ(g.GetClipRect(), Rect(0, 0, 0, 0));
    EXPECT_FALSE(g.HasDriverDevice());
    g.FillRect(0, 0, 10, 10);  // drawn into nothing
}

TEST(Graphics, RefusedDriverDeviceFallsBackToTheImagesOwn) {
    RecordingDeviceHost host;
    // Must be set before the context is built, because the device is chosen during construction.
    host.mDevice.mRefuseContexts = true;
    ScopedImageHost scoped(&host);
    Tavo::MemoryImage dest;
    dest.Create(8, 8);
    Graphics g(&dest);
    EXPECT_EQ(g.GetRenderDevice(), static_cast<Tavo::RenderDevice*>(&dest));
    EXPECT_EQ(g.Get3D(), nullptr);
    EXPECT_FALSE(g.HasDriverDevice());
}

TEST(Graphics, DrawsIntoMemoryImages) {
    Tavo::MemoryImage dest;
    dest.Create(16, 16);
    Graphics g(&dest);
    g.Translate(2, 2);
    g.SetClipRect(0, 0, 6, 6);  // (2, 2) to (8, 8) in pixels
    g.SetColor(Color(255, 0, 0));
    // Translation makes this (-8, -8) to (92, 92), and the clip cuts it to 6 x 6 = 36 pixels.
    g.FillRect(-10, -10, 100, 100);
    const std::uint32_t* px = dest.GetPixels();
    int red = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && x < 8 && y >= 2 && y < 8;
            EXPECT_EQ(px[y * 16 + x], inside ? 0xFFFF0000u : 0u) << x << "," << y;
            red += inside;
        }
    }
    EXPECT_EQ(red, 36);
}

}  // namespace
