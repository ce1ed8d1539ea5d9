/*
 * Draws through the fixture's device and reads the framebuffer back with Pixel, while also
 * checking draw counts, the current program and the batch. Fills and textured triangles wait in a
 * batch until a state change, a direct draw or the end of the scene sends them, so the order of
 * calls in a test decides the counts it expects. Tests open with BeginFrame and close with
 * EndScene or Present before they trust a pixel. One test looks only at the image classes and
 * needs no device, and the last fixture makes its own small screen so that a picture can stand in
 * for it.
 */
#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtClass.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;
using Tavo::Rect;

class RenderDeviceMoreTest : public GLDeviceTesting::GLDeviceTest {};

TEST_F(RenderDeviceMoreTest, OversizedFansAreDrawnDirectly)
{
    // 9000 points make 8998 triangles: 26994 list vertices, more than the batch holds.
    std::vector<std::array<int, 2>> circle(9000);
    // Index 0 gives (110, 60) and index 2250, a quarter turn, gives (60, 110). The circle is only
    // about 314 pixels round, so many neighbouring points truncate to the same pixel and their
    // triangles have no area, which leaves the filled shape whole.
    for (std::size_t i = 0; i < circle.size(); ++i) {
        const double a = 6.283185307 * static_cast<double>(i) / static_cast<double>(circle.size());
        circle[i] = {static_cast<int>(60 + 50 * std::cos(a)), static_cast<int>(60 + 50 * std::sin(a))};
    }
    mDriver->BeginFrame();
    mDevice->ResetDrawStats();
    // The cast relies on std::array<int, 2> being laid out like int[2]. The null clip lets the
    // points go through as given.
    mDevice->FillPoly(reinterpret_cast<const int(*)[2]>(circle.data()), 9000, nullptr,
                      Color(255, 0, 0), 0, 0, 0);
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 1);
    // 9000 rather than 26994 shows that the points went out as a fan and were not unrolled into a
    // triangle list.
    EXPECT_EQ(mDevice->GetDrawStats().mLastDrawVertices, 9000);
    // These checks come before EndScene, so the draw counted above cannot be one made by the end
    // of the scene.
    EXPECT_EQ(mDevice->GetBatchCount(), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(60, 60), 255, 0, 0));
}

TEST_F(RenderDeviceMoreTest, PartialViewportClearClearsOnlyTheViewport)
{
    mDriver->BeginFrame();
    mDevice->FillRect(Rect(0, 0, 100, 100), Color(0, 0, 255), 0);
    mDevice->SetViewportRect(0, 0, 50, kHeight, 0.0f, 1.0f);
    // A GL clear takes no notice of the viewport, only of the scissor, so the device has to limit
    // it itself: columns 0 to 49 turn red and the rest of the blue square stays.
    mDevice->ClearColor(Color(255, 0, 0));
    mDevice->SetViewportRect(0, 0, kWidth, kHeight, 0.0f, 1.0f);
    // Column 200 lies far outside the 50 columns cleared above, so this square would vanish if the
    // limit were left on.
    mDevice->FillRect(Rect(200, 0, 10, 10), Color(0, 255, 0), 0);  // scissor is off again
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(205, 5), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(70, 10), 0, 0, 255));
}

TEST_F(RenderDeviceMoreTest, OffscreenScreenIsCopiedToTheFramebufferAtPresent)
{
    // The wish must be set before ResetScreenImages, since the offscreen image is looked for
    // straight after that call.
    mHost->SetWantsOffscreenScreen(true);
    mDriver->ResetScreenImages();
    ASSERT_NE(mDriver->GetOffscreenScreenImage(), nullptr);
    EXPECT_EQ(mDriver->GetScreenImage(), mDriver->GetOffscreenScreenImage());
    mDriver->BeginFrame();
    mDevice->FillRect(Rect(0, 0, 20, 10), Color(0, 255, 0), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0, 0, 0));  // not on the framebuffer yet
    const std::uint32_t* drawn = mDriver->GetOffscreenScreenImage()->GetPixels();
    ASSERT_NE(drawn, nullptr);
    // Rows are kWidth pixels long, so this is pixel (5, 5). The mask drops the alpha byte, which
    // is not under test.
    EXPECT_EQ(drawn[5 * kWidth + 5] & 0xFFFFFFu, 0x00FF00u);
    mDriver->Present();
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(30, 5), 0, 0, 0));
}

TEST_F(RenderDeviceMoreTest, TexturedTrianglesUseVertexColoursOrTheCallColour)
{
    std::vector<std::uint32_t> white(16 * 16, 0xFFFFFFFFu);
    Tavo::DeviceImage image;
    image.SetPixels(white.data(), 16, 16, true);
    // The first triangle carries opaque red in its vertices. The second carries colour 0, which
    // stands for no colour of its own, so it takes the blue passed in the call.
    const Tavo::TexturedVertex triangles[6] = {
        {0, 0, 0, 1, 0xFFFF0000u, 0, 0, 0},  {40, 0, 0, 1, 0xFFFF0000u, 0, 1, 0},
        {0, 40, 0, 1, 0xFFFF0000u, 0, 0, 1}, {50, 0, 0, 1, 0, 0, 0, 0},
        {90, 0, 0, 1, 0, 0, 1, 0},           {50, 40, 0, 1, 0, 0, 0, 1}};
    mDriver->BeginFrame();
    // The 2 counts triangles, not vertices: six vertices are read.
    mDevice->BltTrianglesTex(&image, triangles, 2, Color(0, 0, 255), 0, true, nullptr, 0, 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(55, 5), 0, 0, 255));
}

// Fills take the plain-colour program, untinted pictures the picture one and tinted ones the
// textured one, each switch drawing what was batched before it; a picture laid one texel to a
// pixel is read through the nearest filter (its pixels are its texels exactly) and the filter
// is set back after, while a stretched one still blends between its texels.
TEST_F(RenderDeviceMoreTest, FillsAndPicturesTakeTheProgramTheirColoursNeed)
{
    const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    Tavo::DeviceImage image;
    image.SetPixels(texels, 2, 2, true);
    // Builds a square from two triangles that share a diagonal. The corner factors serve as
    // texture coordinates too, so quad(20, 0, 2) covers pixels 20 to 21 across and maps the 2 x 2
    // picture one texel to a pixel.
    const auto quad = [](float x, float y, float size, std::uint32_t colour, Tavo::TexturedVertex* out) {
        const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 6; ++i)
            out[i] = {
                x + corners[i][0] * size, y + corners[i][1] * size, 0, 1, colour, 0, corners[i][0], corners[i][1]};
    };
    Tavo::TexturedVertex exact[6], tinted[6], stretched[6];
    quad(20, 0, 2, 0xFFFFFFFFu, exact);
    quad(30, 0, 2, 0xFF808080u, tinted);
    quad(40, 0, 20, 0xFFFFFFFFu, stretched);
    auto& states = mDevice->GetStateManager();
    using SM = Tavo::iPhoneOSGL20StateManager;
    // The filter is noted before any drawing so that the test does not depend on which one is the
    // default.
    const int filter = states.GetMiscInt(SM::Misc_TextureMinFilter);
    mDriver->BeginFrame();
    mDevice->ResetDrawStats();
    mDevice->FillRect(Rect(0, 0, 8, 8), Color(255, 0, 0), 0);
    EXPECT_EQ(states.GetCurrentProgramPair(), &states.GetPlainPair());
    mDevice->BltTrianglesTex(&image, exact, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    EXPECT_EQ(states.GetCurrentProgramPair(), &states.GetPicturePair());
    // The picture itself is still waiting here, as the draw count below shows, yet the filter must
    // already read as before.
    EXPECT_EQ(states.GetMiscInt(SM::Misc_TextureMinFilter), filter);
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 1);  // the fill, before the switch
    mDevice->BltTrianglesTex(&image, tinted, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    // Vertex colour 0xFF808080 is not white, so the picture needs a program that multiplies by it.
    EXPECT_EQ(states.GetCurrentProgramPair(), &states.GetBuiltInPair());
    mDevice->BltTrianglesTex(&image, stretched, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    EndScene();
    // One draw each for the fill, the exact picture, the tinted one and the stretched one.
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 4);
    EXPECT_EQ(Pixel(4, 4), (std::array<int, 4>{255, 0, 0, 255}));
    // These four compare exactly, without a tolerance, because nearest reading must return the
    // texels untouched.
    EXPECT_EQ(Pixel(20, 0), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(21, 0), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(20, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(21, 1), (std::array<int, 4>{255, 255, 255, 255}));
    // The second texel is full green, and the tint's 0x80 of 0xFF brings it to 128.
    EXPECT_TRUE(ColorNear(Pixel(31, 0), 0, 128, 0));
    // Half way between the stretched picture's red and green texels: both.
    const std::array<int, 4> between = Pixel(50, 5);
    // The centre of pixel 50 is 10.5 of 20 pixels in, or 1.05 texels, which mixes about 45% of the
    // left texel with 55% of the right. Nearest reading would give one of the two channels as 0.
    EXPECT_GT(between[0], 60);
    EXPECT_GT(between[1], 60);
}

// A polygon after a picture is filled with its own colour: it takes the plain-colour program, not
// the picture's program and texture left from the draw before.
TEST_F(RenderDeviceMoreTest, APolygonAfterAPictureIsFilledWithItsOwnColour)
{
    // Every texel is green, so a polygon that still sampled this texture could not come out in its
    // own blue or red.
    const std::uint32_t texels[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    Tavo::DeviceImage image;
    image.SetPixels(texels, 2, 2, true);
    const Tavo::TexturedVertex picture[6] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0},  {20, 0, 0, 1, 0xFFFFFFFFu, 0, 1, 0},
                                             {0, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 1}, {0, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 1},
                                             {20, 0, 0, 1, 0xFFFFFFFFu, 0, 1, 0}, {20, 20, 0, 1, 0xFFFFFFFFu, 0, 1, 1}};
    const int square[4][2] = {{40, 0}, {60, 0}, {60, 20}, {40, 20}};
    auto& states = mDevice->GetStateManager();
    mDriver->BeginFrame();
    // An untinted picture leaves the picture program current, which is the condition the polygon
    // has to cope with.
    mDevice->BltTrianglesTex(&image, picture, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    mDevice->FillPoly(square, 4, nullptr, Color(0, 0, 255), 0, 0, 0);
    EXPECT_EQ(states.GetCurrentProgramPair(), &states.GetPlainPair());
    // The clip is exactly the polygon's own box: nothing is cut away, but the call goes in with a
    // clip where the first had none.
    const Rect clip(40, 30, 20, 20);
    const int clipped[4][2] = {{40, 30}, {60, 30}, {60, 50}, {40, 50}};
    // Draws the picture again so that the clipped polygon also follows the picture program and not
    // the plain one.
    mDevice->BltTrianglesTex(&image, picture, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    mDevice->FillPoly(clipped, 4, &clip, Color(255, 0, 0), 0, 0, 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(50, 10), 0, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(50, 40), 255, 0, 0));
}

// A popped state can hold the picture program again while the tinted triangles batched after the
// push still wait: they are drawn with the program they were batched under, keeping their tint.
TEST_F(RenderDeviceMoreTest, TintedTrianglesBatchedUnderAPushedStateKeepTheirTintAfterThePop)
{
    const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    Tavo::DeviceImage image;
    image.SetPixels(texels, 2, 2, true);
    const auto quad = [](float x, std::uint32_t colour, Tavo::TexturedVertex* out) {
        const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 6; ++i)
            out[i] = {x + corners[i][0] * 2, corners[i][1] * 2, 0, 1, colour, 0, corners[i][0], corners[i][1]};
    };
    // The outer two are untinted and the middle one is tinted, so the program has to change twice.
    Tavo::TexturedVertex before[6], tinted[6], after[6];
    quad(0, 0xFFFFFFFFu, before);
    quad(10, 0xFF808080u, tinted);
    quad(20, 0xFFFFFFFFu, after);
    mDriver->BeginFrame();
    mDevice->BltTrianglesTex(&image, before, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    // The state saved here has the picture program in it. The tinted triangles then switch away
    // from it, and the pop brings it back while they are still waiting.
    mDevice->PushState();
    mDevice->BltTrianglesTex(&image, tinted, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    mDevice->PopState();
    mDevice->BltTrianglesTex(&image, after, 2, Color(255, 255, 255), 0, true, nullptr, 0, 0);
    EndScene();
    EXPECT_EQ(Pixel(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
    // Pixel 11 shows the green texel at half strength. Drawn with the untinted picture program it
    // would read 255.
    EXPECT_TRUE(ColorNear(Pixel(11, 0), 0, 128, 0));
    EXPECT_TRUE(ColorNear(Pixel(10, 1), 0, 0, 128));
    EXPECT_EQ(Pixel(21, 1), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(RenderDeviceMoreTest, DirectlyLoadedImagesAndTheirLimits)
{
    // Four by two pixels: indexes 0 to 3 are the green top row, 4 to 7 the magenta bottom row.
    auto decoded = ImageLib::Image::Create(4, 2);
    for (std::size_t i = 0; i < 8; ++i)
        decoded->GetPixels()[i] = i < 4 ? 0xFF00FF00u : 0xFFFF00FFu;
    // release() gives the decoded picture up to the call, and the image that comes back belongs to
    // the caller, hence the unique_ptr below.
    Tavo::DeviceImage* raw = mDevice->CreateImageFromMemoryImage(decoded.release(), true, "gems");
    ASSERT_NE(raw, nullptr);
    std::unique_ptr<Tavo::DeviceImage> image(raw);
    EXPECT_EQ(image->mFilePath, "gems");
    mDriver->BeginFrame();
    mDevice->BltStretched(image.get(), Rect(0, 0, 40, 20), Rect(0, 0, 4, 2),
                          Rect(0, 0, kWidth, kHeight), Color(255, 255, 255), 0, false, false);
    EndScene();
    // Each source row becomes 10 pixels high, with centres at rows 5 and 15. Rows 2 and 18 lie
    // outside that span, where the two colours do not blend.
    EXPECT_TRUE(ColorNear(Pixel(20, 2), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(20, 18), 255, 0, 255));

    const std::string path = ::testing::TempDir() + "gl_no_such_picture";
    // The failure is reported on standard output as well as by the null result. The capture has to
    // start before the call, and GetCapturedStdout ends it.
    testing::internal::CaptureStdout();
    EXPECT_EQ(mDevice->GetGL11OptimizedImage(path + ".missing.png"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GetGL11OptimizedImage: Failed to load"),
              std::string::npos);
}

TEST_F(RenderDeviceMoreTest, RebindingTheBoundFramebufferKeepsTheBatch)
{
    mDriver->BeginFrame();
    mDevice->ResetDrawStats();
    mDevice->FillRect(Rect(0, 0, 8, 8), Color(255, 255, 255), 0);
    EXPECT_TRUE(mDevice->BindFramebuffer(0));  // already bound: nothing drawn yet
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 0);
    // One rectangle is two triangles of three vertices, still waiting.
    EXPECT_EQ(mDevice->GetBatchCount(), 6);
    mDevice->DrawLine(0, 20, 30, 20, Color(255, 0, 0), 0, false);  // lines go straight to GL
    // The waiting rectangle must go out before the line to keep the drawing order, so the single
    // line call brings the count from 0 to 2.
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 2);
    EXPECT_EQ(mDevice->GetDrawStats().mLastDrawVertices, 2);
    EndScene();
}

TEST(DeviceImageClassTest, RegisteredByNameWithTheImageClassChain)
{
    Tavo::RtClass* cls = Tavo::RtClass::FindClass("DeviceImage");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, Tavo::DeviceImage::StaticRtClass());
    // CreateInstance hands over a new object as its base type, so the dynamic_cast also proves
    // that the registered factory makes the right class.
    std::unique_ptr<Tavo::RtObject> object(cls->CreateInstance());
    auto* image = dynamic_cast<Tavo::DeviceImage*>(object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ToDeviceImage(), image);
    EXPECT_EQ(image->ToMemoryImage(), image);
    // Only non-null is asked of this one, whereas the two conversions above must give back the
    // same object.
    EXPECT_NE(image->ToSurfaceLockable(), nullptr);
    for (const char* name : {"DeviceImage", "MemoryImage", "Image", "BaseResource"})
        EXPECT_TRUE(image->IsA(Tavo::RtClass::FindClass(name))) << name;
    std::unique_ptr<Tavo::RtObject> memory(Tavo::RtClass::FindClass("MemoryImage")->CreateInstance());
    // A plain memory image answers null, which is how a caller holding a base pointer can tell the
    // two kinds apart.
    EXPECT_EQ(dynamic_cast<Tavo::MemoryImage*>(memory.get())->ToDeviceImage(), nullptr);
}

// A screen small enough that a picture of its size is one texture with a framebuffer.
class ScreenSwapTest : public GLDeviceTesting::GLDeviceTest {
protected:
    static constexpr int kScreenWidth = 128;
    static constexpr int kScreenHeight = 64;
    // Hides the base fixture's static function of the same name. GoogleTest calls the one found
    // through this class, so the context is made at the small size.
    static void SetUpTestSuite() { MakeContext(kScreenWidth, kScreenHeight); }
};

TEST_F(ScreenSwapTest, ScreenDrawingGoesIntoThePictureUntilSwappedBack)
{
    // Both pictures get the render target flag before Create, so that small is turned down for its
    // size and not for lacking the flag.
    Tavo::DeviceImage grab;
    grab.mFlags |= Tavo::kImageFlag_RenderTarget;
    ASSERT_TRUE(grab.Create(kScreenWidth, kScreenHeight));
    grab.ForceTransparencyFlags(false, false);
    Tavo::DeviceImage small;
    small.mFlags |= Tavo::kImageFlag_RenderTarget;
    ASSERT_TRUE(small.Create(32, 16));
    // The same screen pointer is drawn on before and during the swap. What changes is the surface
    // behind it, so code that draws on the screen need not know.
    Tavo::DeviceImage* screen = mDriver->GetScreenImage();

    mDriver->BeginFrame();
    {
        // The block ends the graphics object before the surface under it is exchanged.
        Tavo::Graphics g(screen);
        g.SetColor(Color(0, 255, 0));
        g.FillRect(0, 0, kScreenWidth, kScreenHeight);
    }
    // This slot holds whatever the device is not using. A refused swap must leave it empty.
    std::unique_ptr<Tavo::RenderSurface> surface;
    EXPECT_FALSE(mDevice->SwapWithScreen(nullptr, surface));
    EXPECT_FALSE(mDevice->SwapWithScreen(&small, surface));  // not the screen's size
    EXPECT_EQ(surface, nullptr);
    const std::uint32_t screenFramebuffer = mDevice->GetRenderSurface().mFramebuffer;
    ASSERT_TRUE(mDevice->SwapWithScreen(&grab, surface));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->mFramebuffer, screenFramebuffer);  // the caller holds the screen's record
    EXPECT_TRUE(mDevice->GetRenderSurface().mMadeBySwap);
    EXPECT_NE(mDevice->GetRenderSurface().mFramebuffer, screenFramebuffer);
    std::unique_ptr<Tavo::RenderSurface> none;
    // The slot passed decides the outcome: with an empty one the call is refused, while the slot
    // that holds the screen's record is accepted further down.
    EXPECT_FALSE(mDevice->SwapWithScreen(&grab, none));  // it stands for the screen already
    {
        // Drawn "on the screen": lands in the picture, over its black.
        Tavo::Graphics g(screen);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(0, 0, 16, 16);
    }
    // Handing the held record back ends the swap. The device has the screen's framebuffer again
    // and the slot now keeps the one made for the picture.
    ASSERT_TRUE(mDevice->SwapWithScreen(&grab, surface));
    EXPECT_EQ(mDevice->GetRenderSurface().mFramebuffer, screenFramebuffer);
    EXPECT_TRUE(surface->mMadeBySwap);
    // Copies the picture's left half to the screen's right half, so picture pixel (4, 4) shows at
    // (68, 4), and (36, 30), outside the red square, at (100, 30).
    mDevice->Blt(&grab, 64, 0, Rect(0, 0, 64, kScreenHeight), Color(255, 255, 255), 0);
    mDriver->Present();

    EXPECT_TRUE(ColorNear(Pixel(4, 4), 0, 255, 0));  // the screen kept its green
    EXPECT_TRUE(ColorNear(Pixel(4, 60), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(68, 4), 255, 0, 0));  // the picture, drawn back on the screen
    EXPECT_TRUE(ColorNear(Pixel(100, 30), 0, 0, 0));  // cleared to black where nothing was drawn
    const std::uint32_t* pixels = grab.GetPixels();   // read back from its texture
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xFF0000u);
    // Pixel (8, 8) is inside the 16 x 16 red square and (40, 40) below is outside it.
    EXPECT_EQ(pixels[static_cast<std::size_t>(8) * kScreenWidth + 8] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(pixels[static_cast<std::size_t>(40) * kScreenWidth + 40] & 0xFFFFFFu, 0u);
}

}  // namespace
