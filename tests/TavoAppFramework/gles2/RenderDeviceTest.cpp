/*
 * Draws small scenes through the render device and compares the pixels read back with colours
 * worked out by hand, along with draw counts, texture records and returned handles. A test starts
 * a frame with BeginFrame, issues its drawing, and ends with EndScene, or with Present where it
 * draws through a graphics object. Pixels are read only after that, because drawing may still be
 * waiting in the batch. Test pictures come from MakeImage, whose colour function makes a wrong
 * offset, mirror or seam show up as a wrong colour.
 */
#include <GLES2/gl2.h>

#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;
using Tavo::Rect;

// Adds a picture maker to the shared device fixture. It is a template so that each test can pass
// its own lambda for the pixels.
class RenderDeviceTest : public GLDeviceTesting::GLDeviceTest {
protected:
    // A device image of the size, each pixel from the function of (x, y).
    template <typename F>
    std::unique_ptr<Tavo::DeviceImage> MakeImage(int width, int height, F pixelAt)
    {
        // One factor is widened before the multiplication, so the product is not worked out in
        // int.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = pixelAt(x, y);
        auto image = std::make_unique<Tavo::DeviceImage>();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns the image.
        EXPECT_TRUE(image->SetPixels(pixels.data(), width, height, true));
        return image;
    }
};

TEST_F(RenderDeviceTest, BuiltInProgramsCompileAndWhiteTextureExists)
{
    EXPECT_TRUE(mDevice->IsReady());
    const auto& pair = mDevice->GetStateManager().GetBuiltInPair();
    EXPECT_NE(pair.mFloatProgram, 0u);
    EXPECT_NE(pair.mFixedProgram, 0u);
    // Zero is a valid uniform location, and GL answers -1 for a name it does not find. For the
    // program and texture names around it, zero means there is none.
    EXPECT_GE(pair.mFloatScreenMatrix, 0);
    EXPECT_NE(mDevice->GetStateManager().GetWhiteTexture(), 0u);
    EXPECT_EQ(mDevice->GetCapabilities(), 270u);
    EXPECT_NE(mDevice->GetInfoString(6).find(" MAX_TEX=2048"), std::string::npos);
}

TEST_F(RenderDeviceTest, TwoFillsInOneStateAreOneDrawOfTwelveVertices)
{
    mDriver->BeginFrame();
    mDevice->ResetDrawStats();
    mDevice->FillRect(Rect(10, 10, 20, 20), Color(255, 0, 0), 0);
    mDevice->FillRect(Rect(40, 10, 20, 20), Color(0, 255, 0), 0);
    // Both fills are still waiting. Their different colours do not split the batch.
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 0);
    EndScene();
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 1);
    // Two rectangles of two triangles each: 2 x 6 vertices.
    EXPECT_EQ(mDevice->GetDrawStats().mLastDrawVertices, 12);
    EXPECT_TRUE(ColorNear(Pixel(15, 15), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(45, 15), 0, 255, 0));
    // Column 35 is in the gap between the squares, which end at 30 and start at 40.
    EXPECT_TRUE(ColorNear(Pixel(35, 15), 0, 0, 0));
}

TEST_F(RenderDeviceTest, BlendChangeSplitsTheBatch)
{
    mDriver->BeginFrame();
    mDevice->ResetDrawStats();
    mDevice->FillRect(Rect(0, 0, 10, 10), Color(100, 0, 0), 0);
    mDevice->FillRect(Rect(0, 0, 10, 10), Color(100, 0, 0), 1);  // additive on top
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 1);  // the first quad went before the second
    EndScene();
    EXPECT_EQ(mDevice->GetDrawStats().mDrawCalls, 2);
    // Added together the two fills give 100 + 100 = 200. Ordinary blending of an opaque colour
    // would have left 100.
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 200, 0, 0));
}

TEST_F(RenderDeviceTest, AlphaBlendingReadsBack)
{
    mDriver->BeginFrame();
    mDevice->FillRect(Rect(0, 0, 40, 40), Color(255, 255, 255), 0);
    mDevice->FillRect(Rect(0, 0, 20, 40), Color(0, 0, 255, 128), 0);
    EndScene();
    // Alpha 128 of 255 leaves 127 of the white in red and green, while blue is 255 in both colours
    // and stays full.
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 127, 127, 255));
    EXPECT_TRUE(ColorNear(Pixel(30, 10), 255, 255, 255));
}

TEST_F(RenderDeviceTest, WideImageIsDrawnFromTwoPieces)
{
    // The colour changes at column 2048, exactly where the first piece ends, so each piece has a
    // colour of its own and a misplaced one is seen at once.
    auto image = MakeImage(3000, 100, [](int x, int) {
        return x < 2048 ? 0xFFFF0000u : 0xFF0000FFu;
    });
    mDriver->BeginFrame();
    mDevice->Blt(image.get(), 0, 0, Rect(0, 0, 3000, 100), Color(255, 255, 255), 0);
    // The record is asked for after the draw call that needs the texture, and before the scene
    // ends.
    const Tavo::GLImageRenderData* record = mDevice->GetRenderData(image.get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->mPieces.size(), 2u);
    EXPECT_EQ(record->mColumns, 2);
    EXPECT_EQ(record->mPieces[0].mWidth, 2048);
    // The second piece holds the remainder: 3000 - 2048 = 952.
    EXPECT_EQ(record->mPieces[1].mWidth, 952);
    // The limit is measured in widths of the first piece, so it passes 1 for an image of several
    // pieces: 3000 / 2048 is about 1.46.
    EXPECT_FLOAT_EQ(record->mMaxU, 3000.0f / 2048.0f);
    EXPECT_EQ(record->mFormat, 16);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(100, 50), 255, 0, 0));
    // Columns 2046 and 2050 lie on either side of the seam, and 3010 is just past the image's
    // right edge.
    EXPECT_TRUE(ColorNear(Pixel(2046, 50), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(2050, 50), 0, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(2999, 99), 0, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(3010, 50), 0, 0, 0));
}

TEST_F(RenderDeviceTest, TextureSizesFollowThePolicy)
{
    struct Case { int width, height, pieceWidth, pieceHeight; float maxU; };
    // The 100 x 50 image keeps its size. The 10 x 10 one sits in a 16 x 16 texture, so its right
    // edge is at 10 / 16 = 0.625 of the width.
    const Case cases[] = {{100, 50, 100, 50, 1.0f}, {10, 10, 16, 16, 0.625f}};
    for (const Case& c : cases) {
        auto image = MakeImage(c.width, c.height, [](int, int) { return 0xFF808080u; });
        // PrepareImage builds the texture without a draw, so no frame is opened here.
        ASSERT_TRUE(mDevice->PrepareImage(image.get()));
        const auto* record = mDevice->GetRenderData(image.get());
        ASSERT_EQ(record->mPieces.size(), 1u);
        EXPECT_EQ(record->mPieces[0].mWidth, c.pieceWidth);
        EXPECT_EQ(record->mPieces[0].mHeight, c.pieceHeight);
        EXPECT_FLOAT_EQ(record->mMaxU, c.maxU);
    }
}

TEST_F(RenderDeviceTest, ImagesTintAndBlendAndReUploadWhenChanged)
{
    // Columns 0 to 3 are opaque white, which takes on a tint in full. Columns 4 to 7 are red at
    // half alpha, for the blending check.
    auto image = MakeImage(8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0x80FF0000u; });
    mDriver->BeginFrame();
    mDevice->FillRect(Rect(0, 0, 64, 64), Color(0, 0, 0), 0);
    mDevice->Blt(image.get(), 0, 0, Rect(0, 0, 8, 8), Color(0, 255, 0), 0);  // green tint
    mDevice->Blt(image.get(), 20, 0, Rect(0, 0, 8, 8), Color(255, 255, 255), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(1, 1), 0, 255, 0));
    // Column 26 is column 6 of the second copy, in the red half: 255 x 128 / 255 = 128 over black.
    EXPECT_TRUE(ColorNear(Pixel(26, 1), 128, 0, 0));  // half-transparent red over black
    EXPECT_EQ(mDevice->GetRenderData(image.get())->mFormat, 1);

    image->GetPixels()[0] = 0xFF0000FFu;
    // Writing through the pixel pointer does not by itself announce a change. This call does, so
    // that the next draw uploads the texture again.
    image->PixelsChanged();
    mDriver->BeginFrame();
    mDevice->Blt(image.get(), 0, 0, Rect(0, 0, 8, 8), Color(255, 255, 255), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(0, 0), 0, 0, 255));
    // Only the first pixel was rewritten, so its neighbour must still be white.
    EXPECT_TRUE(ColorNear(Pixel(1, 0), 255, 255, 255));
}

TEST_F(RenderDeviceTest, StretchedMirroredAndRotatedImagesLandWhereExpected)
{
    // The picture is red on the left and green on the right, so any swap of sides can be read from
    // two pixels.
    auto image = MakeImage(4, 4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF00FF00u; });
    const Rect whole(0, 0, kWidth, kHeight);
    mDriver->BeginFrame();
    mDevice->BltStretched(image.get(), Rect(0, 0, 40, 40), Rect(0, 0, 4, 4), whole,
                          Color(255, 255, 255), 0, false, false);
    // The last argument mirrors left to right. The source and the size match the call above, so
    // only the order of the colours may differ.
    mDevice->BltStretched(image.get(), Rect(50, 0, 40, 40), Rect(0, 0, 4, 4), whole,
                          Color(255, 255, 255), 0, false, true);
    // The turn is about (2, 2), the middle of the 4 x 4 picture, so it stays on columns 100 to 103
    // and its first and last columns change places.
    mDevice->BltRotated(image.get(), 100.0f, 0.0f, Rect(0, 0, 4, 4), whole, Color(255, 255, 255),
                        0, 3.14159265, 2.0f, 2.0f);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(5, 20), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(35, 20), 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(55, 20), 0, 255, 0));  // mirrored: green on the left
    EXPECT_TRUE(ColorNear(Pixel(85, 20), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(100, 1), 0, 255, 0));  // half a turn: green on the left
    EXPECT_TRUE(ColorNear(Pixel(103, 1), 255, 0, 0));
}

TEST_F(RenderDeviceTest, ClippedPolygonsAndTransformsStayInside)
{
    mDriver->BeginFrame();
    const int square[4][2] = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    const Rect clip(10, 10, 20, 20);
    // Only the part from 10 up to 30 in both directions may be filled, so (15, 15) is lit while
    // (5, 5) and (35, 35), both inside the square itself, stay black.
    mDevice->FillPoly(square, 4, &clip, Color(255, 255, 0), 0, 0, 0);
    Tavo::TavoMatrix3 move;
    // This element moves along x: the cyan square given at 0 lands on columns 100 to 109.
    move.m02 = 100.0f;
    mDevice->PushTransform(move, false);
    mDevice->FillRect(Rect(0, 0, 10, 10), Color(0, 255, 255), 0);
    mDevice->PopTransform();
    Tavo::TavoMatrix3 popped;
    // The one pushed transform is already gone, so popping an empty stack must answer false.
    EXPECT_FALSE(mDevice->PopTransformInto(popped));
    const int two[2][2] = {{0, 0}, {5, 5}};
    // Two points enclose no area. The black at (5, 5) checked below also shows that nothing was
    // drawn for them.
    mDevice->FillPoly(two, 2, nullptr, Color(255, 0, 255), 0, 0, 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(15, 15), 255, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(35, 35), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(105, 5), 0, 255, 255));
}

TEST_F(RenderDeviceTest, VertexArraysAreBoundAtEveryDraw)
{
    mDriver->BeginFrame();
    // This square is still waiting while the GL calls below change the vertex arrays, so it is
    // drawn after them.
    mDevice->FillRect(Rect(0, 0, 16, 16), Color(255, 0, 255), 0);
    // Other GL code of the frame points the arrays at its own data.
    static const float foreign[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    // GL keeps the pointer and reads the data at draw time, which is why the array is static. The
    // device has to set the pointer and enable all three arrays again before it draws.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, foreign);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(8, 8), 255, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(40, 40), 0, 0, 0));
}

TEST_F(RenderDeviceTest, UserPrimitivesLargerThanTheScratchBufferDrawInPieces)
{
    // 3000 triangles of 32-byte vertices: 288000 bytes, far more than the 32768-byte scratch.
    struct V { float x, y, z, rhw; std::uint32_t color, specular; float u, v; };
    std::vector<V> vertices;
    for (int i = 0; i < 3000; ++i) {
        // The triangles form a grid of 300 to a row, with rows 4 pixels high: number 301 starts at
        // (1, 4).
        const float x = static_cast<float>(i % 300);
        const float y = static_cast<float>(i / 300) * 4.0f;
        // The vertex colour is 0, so the blue passed with the draw call is used.
        vertices.push_back({x, y, 0, 1, 0, 0, 0, 0});
        vertices.push_back({x + 1, y, 0, 1, 0, 0, 0, 0});
        vertices.push_back({x, y + 4, 0, 1, 0, 0, 0, 0});
    }
    mDriver->BeginFrame();
    // Without a texture the primitives show their plain colours.
    mDevice->SetTextureImage(0, nullptr);
    mDevice->ResetDrawStats();
    mDevice->DrawUserPrimitive(0x1C4, 4, vertices.data(), 3000, Color(0, 0, 255), 0, false, 0, 0);
    EXPECT_GT(mDevice->GetDrawStats().mDrawCalls, 1);
    // 3000 x 3, so no vertex is lost or sent twice. The scratch holds 32768 / 32 = 1024 vertices,
    // of which 1023 make whole triangles, so a piece has to end on a triangle boundary.
    EXPECT_EQ(mDevice->GetDrawStats().mVertices, 9000);
    // A strip longer than the scratch buffer keeps its shape across pieces.
    std::vector<V> strip;
    // The points go down and up in pairs, at y 60 and 70, each pair a quarter pixel to the right
    // of the last, making a band from x 0 to 249.75.
    for (int i = 0; i < 2000; ++i)
        strip.push_back({static_cast<float>(i / 2) * 0.25f, 60.0f + (i % 2) * 10.0f, 0, 1,
                         0xFF00FF00u, 0, 0, 0});
    // A strip of 2000 vertices makes 1998 triangles, since the first two only start it.
    mDevice->DrawUserPrimitive(0x1C4, 5, strip.data(), 1998, Color(), 0, false, 0, 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(0, 1), 0, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(100, 65), 0, 255, 0));
    // Column 240 belongs to vertices around 1920, past the 1024 that fit at once, whereas column
    // 100 belongs to those around 800, in the first piece.
    EXPECT_TRUE(ColorNear(Pixel(240, 65), 0, 255, 0));
}

TEST_F(RenderDeviceTest, EachUserPrimitiveKindDrawsItsOwnShape)
{
    struct V { float x, y, z, rhw; std::uint32_t color, specular; float u, v; };
    // The points carry opaque green themselves, so the colour passed to the draw call has no say.
    const auto at = [](float x, float y) { return V{x, y, 0, 1, 0xFF00FF00u, 0, 0, 0}; };
    // Each kind with its count of primitives: two points; two separate lines; a strip of two
    // lines (no closing side); two separate triangles; a strip of two triangles (a square); a fan
    // of two triangles around its first vertex; and a kind with no shape, which draws nothing.
    struct Kind {
        int kind;
        // Counts primitives, so the vertices needed depend on the kind: for a count of 2, the
        // strip of lines takes 3, separate triangles 6, and the strip or fan of triangles 4.
        int count;
        std::vector<V> vertices;
    };
    const Kind kinds[] = {
        {1, 2, {at(10, 60), at(60, 60)}},
        {2, 2, {at(10, 20), at(60, 20), at(10, 40), at(60, 40)}},
        {3, 2, {at(10, 80), at(60, 80), at(60, 120)}},
        {4, 2, {at(100, 10), at(140, 10), at(100, 50), at(160, 60), at(200, 60), at(200, 100)}},
        {5, 2, {at(240, 10), at(290, 10), at(240, 60), at(290, 60)}},
        {6, 2, {at(330, 60), at(330, 10), at(380, 10), at(380, 60)}},
        {7, 2, {at(420, 10), at(470, 10), at(420, 60), at(470, 60)}},
    };
    mDriver->BeginFrame();
    mDevice->SetTextureImage(0, nullptr);
    for (const Kind& k : kinds)
        mDevice->DrawUserPrimitive(0x1C4, k.kind, k.vertices.data(), k.count, Color(), 0, false, 0, 0);
    EndScene();
    struct Probe { const char* what; int x, y; bool lit; };
    // Each shape is probed where it must be lit and, for the kinds easily confused, where only the
    // right one would be. At (285, 30) the strip's second triangle covers the pixel, while a fan
    // over the same four points would leave it black.
    const Probe probes[] = {
        {"a point", 10, 60, true},
        {"between the points", 35, 60, false},
        {"the first line", 35, 20, true},
        {"the second line", 35, 40, true},
        {"where a loop would cross between the lines", 35, 30, false},
        {"the strip's first side", 35, 80, true},
        {"the strip's second side", 60, 100, true},
        {"where a closing side would run", 35, 100, false},
        {"inside the first triangle", 110, 20, true},
        {"inside the second triangle", 190, 75, true},
        {"between the separate triangles", 150, 35, false},
        {"the strip's first triangle", 250, 20, true},
        {"the strip's second triangle, which a fan would leave out", 285, 30, true},
        {"the fan's first triangle", 340, 20, true},
        {"the fan's second triangle, which a strip would leave out", 370, 55, true},
        {"a kind with no shape", 445, 35, false},
    };
    // Compares both ways: a probe marked unlit fails if the pixel is green. The text names the
    // shape in the failure message.
    for (const Probe& p : probes)
        EXPECT_EQ(static_cast<bool>(ColorNear(Pixel(p.x, p.y), 0, 255, 0)), p.lit) << p.what;
}

TEST_F(RenderDeviceTest, RenderTargetImagesAreDrawnIntoAndReadBack)
{
    Tavo::DeviceImage target;
    // The flag is set before Create, so the image is made as one that can be drawn into.
    target.mFlags |= Tavo::kImageFlag_RenderTarget;
    ASSERT_TRUE(target.Create(32, 16));
    target.ForceTransparencyFlags(false, false);
    mDriver->BeginFrame();
    Tavo::RenderContextHandle handle = mDevice->CreateContext(&target, nullptr);
    ASSERT_NE(handle, 0u);
    // From here drawing goes into the target and no longer to the screen.
    mDevice->SetCurrentContext(&handle);
    mDevice->ClearColor(Color(0, 0, 0));
    mDevice->FillRect(Rect(0, 0, 16, 16), Color(255, 128, 0), 0);
    // A zero handle selects the screen again. The target's context is left before it is deleted,
    // and deleting sets the caller's handle to 0.
    Tavo::RenderContextHandle none = 0;
    mDevice->SetCurrentContext(&none);
    mDevice->DeleteContext(&handle);
    EXPECT_EQ(handle, 0u);
    mDevice->Blt(&target, 0, 50, Rect(0, 0, 32, 16), Color(255, 255, 255), 0);
    EndScene();
    // The target is placed at y 50, so its pixel (4, 4) is at (4, 54) on the screen.
    EXPECT_TRUE(ColorNear(Pixel(4, 54), 255, 128, 0));
    EXPECT_TRUE(ColorNear(Pixel(24, 54), 0, 0, 0));
    const std::uint32_t* pixels = target.GetPixels();  // read back from the texture
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0] & 0xFFFFFFu, 0xFF8000u);
    // Index 20 is column 20 of the first row, right of the 16 pixel wide fill.
    EXPECT_EQ(pixels[20] & 0xFFFFFFu, 0u);
    // A plain memory image is refused as a drawing destination.
    Tavo::MemoryImage plain;
    // Handle 0 is the answer for a refusal, the same value that means no context.
    EXPECT_EQ(mDevice->CreateContext(&plain, nullptr), 0u);
}

TEST_F(RenderDeviceTest, GraphicsContextOnTheScreenDrawsThroughTheDevice)
{
    // Red above and blue below, so a picture drawn upside down would fail.
    auto image = MakeImage(16, 16, [](int, int y) { return y < 8 ? 0xFFFF0000u : 0xFF0000FFu; });
    mDriver->BeginFrame();
    {
        // The block ends the graphics object before the frame is presented.
        Tavo::Graphics g(mDriver->GetScreenImage());
        EXPECT_EQ(g.GetRenderDevice(), mDevice);
        g.SetColor(Color(0, 255, 0));
        g.FillRect(0, 0, 30, 30);
        g.DrawImage(image.get(), 40, 0);
        g.SetColor(Color(255, 255, 255, 128));
        g.FillRect(0, 0, 10, 10);
    }
    mDriver->Present();
    EXPECT_TRUE(ColorNear(Pixel(20, 20), 0, 255, 0));
    // White at alpha 128 over green: red and blue rise from 0 to 128, and green is already full.
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 128, 255, 128));
    EXPECT_TRUE(ColorNear(Pixel(45, 2), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(45, 12), 0, 0, 255));
}

TEST_F(RenderDeviceTest, TextReadsBackLikeTheSoftwareRendering)
{
    Tavo::SysFont font("Sans", 10);
    ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
    const std::wstring text = L"Score 12345";
    constexpr int kBoxWidth = 160;
    constexpr int kBoxHeight = 40;
    // Both renderings run this same lambda, so font, colour and position cannot differ between
    // them.
    auto drawText = [&](Tavo::Graphics& g) {
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 0));
        g.DrawString(text, 10, 25);
    };
    // The same text in software, onto an opaque black picture.
    Tavo::ImageHost::SetInstance(nullptr);
    // With no image host set, drawing on a memory image stays in software. The driver is put back
    // as host before the device draws, and no fatal assertion stands in between that could leave
    // it unset.
    Tavo::MemoryImage reference;
    std::vector<std::uint32_t> black(kBoxWidth * kBoxHeight, 0xFF000000u);
    reference.SetPixels(black.data(), kBoxWidth, kBoxHeight, true);
    {
        Tavo::Graphics g(&reference);
        drawText(g);
    }
    Tavo::ImageHost::SetInstance(mDriver.get());
    mDriver->BeginFrame();
    {
        Tavo::Graphics g(mDriver->GetScreenImage());
        drawText(g);
    }
    mDriver->Present();
    // The screen comes back as four bytes a pixel with red first, while a software pixel is one
    // 32-bit word with red in bits 16 to 23.
    const auto screen = sContext->ReadPixelsRGBA(0, 0, kBoxWidth, kBoxHeight);
    const std::uint32_t* soft = reference.GetPixels();
    int litOnScreen = 0;
    int litInSoftware = 0;
    int farApart = 0;
    // The text is yellow on black, so red alone measures how strongly a pixel is covered.
    for (int i = 0; i < kBoxWidth * kBoxHeight; ++i) {
        const int red = screen[static_cast<std::size_t>(i) * 4];
        const int softRed = static_cast<int>((soft[i] >> 16) & 0xFF);
        litOnScreen += red > 128;
        litInSoftware += softRed > 128;
        farApart += std::abs(red - softRed) > 64;
        EXPECT_LE(screen[static_cast<std::size_t>(i) * 4 + 2], 8);  // yellow: no blue
    }
    EXPECT_GT(litOnScreen, 40);
    // The two renderers may smooth edges differently, so counts are compared loosely: with 200 lit
    // pixels in software, the screen may differ by 42, and 22 pixels may be far apart.
    EXPECT_NEAR(litOnScreen, litInSoftware, litInSoftware / 5 + 2);
    EXPECT_LE(farApart, litInSoftware / 10 + 2);
    // The shared glyph sheet was made on this test's driver: let it go while the driver lives.
    Tavo::SysFont::ReleaseSharedFont();
}

}  // namespace
