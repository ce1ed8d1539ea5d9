/*
 * Checks the do-nothing device, the drawing fallbacks that the device base class builds from
 * FillRect, the 3-D wrapper's state changes and the colour conversions. The recording device
 * supplies the evidence for the middle two: a call goes in, and the lines it left in mCalls are
 * compared in order. Order matters in those comparisons, since a vector only matches line for
 * line.
 */
#include <gtest/gtest.h>

#include "RecordingRenderDevice.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace {

using TavoTest::RecordingRenderDevice;

TEST(NullRenderDevice, DrawsNothingAndNeverRefusesAContext) {
    Tavo::NullRenderDevice& device = Tavo::NullRenderDevice::Instance();
    EXPECT_EQ(&device, &Tavo::NullRenderDevice::Instance());
    // The handle is non-zero because 0 is how the recording device signals a refused context.
    EXPECT_EQ(device.CreateContext(nullptr, nullptr), 1u);
    EXPECT_EQ(device.GetCurrentContext(), 1u);
    EXPECT_EQ(device.GetRenderDevice3D(), nullptr);
    EXPECT_FALSE(device.CanFillPoly());
    // Every drawing call returns without effect.
    Tavo::RenderContextHandle h = 1;
    Tavo::Rect r(0, 0, 4, 4);
    Tavo::ScanLineSpan span{1, 2, 3};
    Tavo::TavoMatrix3 m;
    device.SetCurrentContext(&h);
    device.FillRect(r, Tavo::Color::White, 0);
    device.DrawRect(r, Tavo::Color::White, 0);
    device.FillScanLines(&span, 1, Tavo::Color::White, 0);
    device.DrawLine(0, 0, 5, 5, Tavo::Color::White, 0, true);
    // The image is null on purpose: these calls must return without looking at it.
    device.Blt(nullptr, 0, 0, r, Tavo::Color::White, 0);
    device.BltMatrix(nullptr, 0, 0, m, r, Tavo::Color::White, 0, r, false);
    device.BltStretchedFlipped(nullptr, r, r, r, Tavo::Color::White, 0, false, true, true);
    device.DeleteContext(&h);
}

TEST(RenderDevice, DefaultOutlineIsFourFills) {
    RecordingRenderDevice device;
    // The qualified name runs the base class version directly, while the FillRect calls inside it
    // still reach the recorder through virtual dispatch.
    device.RenderDevice::DrawRect(Tavo::Rect(10, 10, 5, 3), Tavo::Color(1, 2, 3, 4), 1);
    // The outline of a 5 x 3 rectangle covers 6 x 4 pixels, x 10 to 15 and y 10 to 13. The sides
    // start at row 11 and are 2 high, so no corner is filled twice, which would show with a
    // translucent colour.
    std::vector<std::string> expected = {
        "FillRect 10,10,6,1 1,2,3,4 1", "FillRect 10,13,6,1 1,2,3,4 1",
        "FillRect 10,11,1,2 1,2,3,4 1", "FillRect 15,11,1,2 1,2,3,4 1"};
    EXPECT_EQ(device.mCalls, expected);
}

TEST(RenderDevice, DefaultScanLinesAreOneRowFills) {
    RecordingRenderDevice device;
    // A span is row, left, width: {7, 3, 4} becomes a fill at x 3, y 7, 4 wide and 1 high.
    Tavo::ScanLineSpan spans[] = {{7, 3, 4}, {8, 2, 1}};
    device.RenderDevice::FillScanLines(spans, 2, Tavo::Color::White, 0);
    std::vector<std::string> expected = {"FillRect 3,7,4,1 255,255,255,255 0",
                                         "FillRect 2,8,1,1 255,255,255,255 0"};
    EXPECT_EQ(device.mCalls, expected);
}

TEST(Graphics3D, MaskModesSetTestsDepthAndBlend) {
    RecordingRenderDevice device;
    // Without this the SetCurrentContext lines expected below would not be recorded.
    device.mRecordContextCalls = true;
    device.mCapabilities = 270;
    // Handle 9 differs from the 7 the device itself hands out, so the lines prove that the wrapper
    // selects its own context.
    Tavo::Graphics3D g3d(nullptr, &device, 9);
    EXPECT_TRUE(g3d.SupportsPixelShaders());
    struct Case {
        int mode;
        std::vector<std::string> calls;
    };
    // Modes 1 and 2 differ only in the blend line. They alone use the reference 40 and the first
    // depth, -1; modes 0, 3 and 4 use 0 and -2. Mode 5 selects the context and changes nothing
    // else.
    const Case cases[] = {
        {0, {"SetCurrentContext 9", "SetAlphaTest 8,0", "SetDepthTest 8,0", "SetBltDepth -2",
             "SetBlendOverride 65535,65535"}},
        {1, {"SetCurrentContext 9", "SetAlphaTest 5,40", "SetDepthTest 8,1", "SetBltDepth -1",
             "SetBlendOverride 1,2"}},
        {2, {"SetCurrentContext 9", "SetAlphaTest 5,40", "SetDepthTest 8,1", "SetBltDepth -1",
             "SetBlendOverride 65535,65535"}},
        {3, {"SetCurrentContext 9", "SetAlphaTest 5,0", "SetDepthTest 7,0", "SetBltDepth -2",
             "SetBlendOverride 65535,65535"}},
        {4, {"SetCurrentContext 9", "SetAlphaTest 5,0", "SetDepthTest 4,0", "SetBltDepth -2",
             "SetBlendOverride 65535,65535"}},
        {5, {"SetCurrentContext 9"}},
    };
    for (const Case& c : cases) {
        device.Clear();
        g3d.SetMaskMode(c.mode, 40, -1.0f, -2.0f);
        EXPECT_EQ(device.mCalls, c.calls) << "mode " << c.mode;
    }
    device.Clear();
    g3d.PushTransform(Tavo::TavoMatrix3(), true);
    g3d.PopTransform();
    g3d.ClearColorBuffer(Tavo::Color(1, 2, 3));
    // Every call selects the context again, even when the previous call already did.
    std::vector<std::string> expected = {"SetCurrentContext 9", "PushTransform 1",
                                         "SetCurrentContext 9", "PopTransform",
                                         "SetCurrentContext 9", "ClearColor 1,2,3,255"};
    EXPECT_EQ(device.mCalls, expected);
}

TEST(Color, PackingAndNamedColours) {
    // FromPacked reads an alpha of 0 as opaque, while FromPackedExact keeps it at 0.
    EXPECT_EQ(Tavo::Color::FromPacked(0x00102030), Tavo::Color(0x10, 0x20, 0x30, 255));
    EXPECT_EQ(Tavo::Color::FromPackedExact(0x00102030), Tavo::Color(0x10, 0x20, 0x30, 0));
    EXPECT_EQ(Tavo::Color(1, 2, 3, 4).ToPacked(), 0x04010203u);
    // The alpha 0xFF in the packed value is dropped in favour of the separate argument, 7.
    EXPECT_EQ(Tavo::Color::FromRgbAlpha(0xFF102030, 7), Tavo::Color(0x10, 0x20, 0x30, 7));
    EXPECT_EQ(Tavo::Color::FromNamed(3), Tavo::Color(255, 173, 0));
    EXPECT_EQ(Tavo::Color::FromNamed(7), Tavo::Color(160, 32, 240));
    // This value is far beyond 255, so the channels must be wide integers and are not clamped. An
    // unknown index such as 99 gives opaque black.
    EXPECT_EQ(Tavo::Color::FromNamed(-1).mRed, 2147483647);
    EXPECT_EQ(Tavo::Color::FromNamed(99), Tavo::Color(0, 0, 0));
}

}  // namespace
