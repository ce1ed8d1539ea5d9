/*
 * Runs device images against surfaces held in plain memory and compares exact pixel values. A
 * SurfaceDriver hands out MemorySurface objects in 32-bit or 16-bit form and remembers the newest,
 * through which the tests preset and read pixels. Drawing reaches such a surface through Lock, and
 * the driver owns the counter of those calls. When the driver reports hardware and makes no
 * surfaces, the same drawing calls work on the image's memory pixels, and the result is compared
 * with a plain memory image.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "TavoAppFramework/gles2/DeviceImage.h"

namespace {

using Tavo::Color;
using Tavo::DeviceImage;
using Tavo::Rect;

// In-memory native surfaces in 32-bit 8-8-8 or 16-bit 5-6-5 form, so the surface arithmetic
// can be checked without a display.
class MemorySurface : public Tavo::NativeSurface {
public:
    // The counter belongs to the driver and is held by pointer, so the driver must outlive every
    // surface that may still be locked.
    MemorySurface(int bits, int* lockCalls) : mBits(bits), mLockCalls(lockCalls) {}
    bool Lock(Tavo::SurfaceDesc* desc) override
    {
        ++*mLockCalls;
        // The pitch is in bytes: a row of 8 pixels takes 16 bytes at 16 bits and 32 bytes at 32
        // bits. The masks below must agree with the format the driver reports for the same depth.
        desc->mPitch = static_cast<std::uint32_t>(mWidth * (mBits == 16 ? 2 : 4));
        desc->mPixels = mBits == 16 ? static_cast<void*>(m16.data()) : static_cast<void*>(m32.data());
        desc->mBitsPerPixel = static_cast<std::uint32_t>(mBits);
        desc->mRedMask = mBits == 16 ? 0xF800 : 0xFF0000;
        desc->mGreenMask = mBits == 16 ? 0x07E0 : 0xFF00;
        desc->mBlueMask = mBits == 16 ? 0x001F : 0xFF;
        return true;
    }
    void Unlock(const Rect*) override {}
    bool IsSoftwareSurface() override { return true; }
    void Bind(DeviceImage* image) override
    {
        // An empty image still gets a 1 x 1 surface, so Lock has a pixel to point at. Both arrays
        // are sized and zeroed whatever the depth, which discards any earlier content.
        mWidth = std::max(image->mWidth, 1);
        mHeight = std::max(image->mHeight, 1);
        m32.assign(static_cast<std::size_t>(mWidth) * mHeight, 0);
        m16.assign(static_cast<std::size_t>(mWidth) * mHeight, 0);
    }
    std::unique_ptr<std::uint32_t[]> ReadPixels(DeviceImage* image) override
    {
        const std::size_t count = static_cast<std::size_t>(image->mWidth) * image->mHeight;
        // One word more than the pixels is allocated, for the guard word that is written after the
        // last pixel.
        std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[count + 1]);
        // The surface stores no alpha, so every pixel is returned opaque. In 16-bit form the
        // colour reads back as black, which is why the tests look at m16 for those values.
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = 0xFF000000u | (mBits == 16 ? 0 : (m32[i] & 0xFFFFFF));
        pixels[count] = DeviceImage::kGuardWord;
        return pixels;
    }

    int mBits;
    int* mLockCalls;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<std::uint32_t> m32;
    std::vector<std::uint16_t> m16;
};

class SurfaceDriver : public Tavo::DeviceImageDriver {
public:
    explicit SurfaceDriver(int bits) : mBits(bits)
    {
        auto& f = mDisplay.mFormat;
        if (bits == 16) {
            // Masks, bit counts and shifts, each for red, green and blue: 5-6-5 puts red at bit
            // 11, green at bit 5 and blue at bit 0.
            f = {0xF800, 0x07E0, 0x001F, 5, 6, 5, 11, 5, 0};
        } else {
            f = {0xFF0000, 0xFF00, 0xFF, 8, 8, 8, 16, 8, 0};
        }
        // The largest value of each channel: 5 bits give 31, 6 bits give 63 and 8 bits give 255.
        const int maxima[3] = {(1 << f.mRedBits) - 1, (1 << f.mGreenBits) - 1,
                               (1 << f.mBlueBits) - 1};
        // Saturation tables for additive drawing, indexed by the sum of two channel values. Two
        // full 5-bit channels sum to 62, so 63 entries are needed, and each entry above 31 holds
        // 31.
        for (int c = 0; c < 3; ++c) {
            mTables[c].resize(static_cast<std::size_t>(2 * maxima[c] + 1));
            for (int i = 0; i <= 2 * maxima[c]; ++i)
                mTables[c][static_cast<std::size_t>(i)] = std::min(i, maxima[c]);
        }
        // The display keeps bare pointers into the vectors, so the tables must not be resized
        // after this, and a copied driver would still point into the tables of the first.
        mDisplay.mRedTable = mTables[0].data();
        mDisplay.mGreenTable = mTables[1].data();
        mDisplay.mBlueTable = mTables[2].data();
    }
    bool IsHardwareRendering() override { return mHardware; }
    bool IsSoftwareRendering() override { return !mHardware; }
    Tavo::NativeSurface* CreateNativeSurface() override
    {
        if (!mMakesSurfaces)
            return nullptr;
        mLast = new MemorySurface(mBits, &mLockCalls);
        return mLast;
    }
    const Tavo::NativeDisplay* GetNativeDisplay() override { return &mDisplay; }

    int mBits;
    bool mHardware = false;
    bool mMakesSurfaces = true;
    int mLockCalls = 0;
    // Follows the newest surface: with two images on one driver it points to whichever surface was
    // made last.
    MemorySurface* mLast = nullptr;
    Tavo::NativeDisplay mDisplay;
    std::array<std::vector<std::int32_t>, 3> mTables;
};

// An opaque device image on the driver, filled with one colour, with its surface made.
std::unique_ptr<DeviceImage> OpaqueImage(SurfaceDriver& driver, int width, int height,
                                         std::uint32_t argb)
{
    auto image = std::make_unique<DeviceImage>(nullptr, &driver);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
    image->SetPixels(pixels.data(), width, height, true);
    return image;
}

std::uint32_t SurfacePixel(SurfaceDriver& driver, int x, int y)
{
    // Needs a driver that has made a surface; otherwise this pointer is null.
    MemorySurface* s = driver.mLast;
    // Rows are counted with the surface's own width, which Bind took from the image.
    const std::size_t at = static_cast<std::size_t>(y) * s->mWidth + x;
    // A 16-bit result is the raw 5-6-5 word; a 32-bit result has its unused top byte removed, so
    // expected values are written with six digits.
    return s->mBits == 16 ? s->m16[at] : (s->m32[at] & 0xFFFFFF);
}

void SetSurfacePixels(SurfaceDriver& driver, std::uint32_t value)
{
    // Both arrays are filled so the caller need not know the depth; the 16-bit one takes the low
    // half of the value.
    std::fill(driver.mLast->m32.begin(), driver.mLast->m32.end(), value);
    std::fill(driver.mLast->m16.begin(), driver.mLast->m16.end(), static_cast<std::uint16_t>(value));
}

// An opaque device image on the program's kind of driver (it draws in hardware and makes no
// native surfaces) and a memory image of the same pixels to compare it with.
struct HardwarePair {
    HardwarePair(int width, int height, std::uint32_t argb) : driver(32)
    {
        // Both switches are set before the image is made, so the image never meets this driver in
        // its software state.
        driver.mHardware = true;
        driver.mMakesSurfaces = false;
        image = OpaqueImage(driver, width, height, argb);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
        reference.SetPixels(pixels.data(), width, height, true);
    }
    std::array<Tavo::MemoryImage*, 2> Both() { return {image.get(), &reference}; }

    // Declared before the image, so it is destroyed after it: the image holds a pointer to the
    // driver.
    SurfaceDriver driver;
    std::unique_ptr<DeviceImage> image;
    Tavo::MemoryImage reference;
};

TEST(DeviceImageTest, WithAHardwareDriverEverythingTakesTheMemoryPath)
{
    HardwarePair pair(8, 8, 0xFF000000u);
    SurfaceDriver& driver = pair.driver;
    std::unique_ptr<DeviceImage>& image = pair.image;
    Tavo::MemoryImage& reference = pair.reference;
    // A refused lock must not be counted, or a later Unlock would find one to release.
    EXPECT_FALSE(image->Lock());
    EXPECT_EQ(image->GetLockCount(), 0);
    for (Tavo::MemoryImage* target : {static_cast<Tavo::MemoryImage*>(image.get()), &reference}) {
        // A half-transparent fill and a diagonal line make the result depend on blending and on
        // stepping, not just on copying a colour. All 64 pixels of the 8 x 8 images must then
        // match.
        target->FillRect(Rect(1, 1, 3, 3), Color(200, 100, 50, 128), 0);
        target->DrawLine(0, 7, 7, 0, Color(10, 20, 30), 0, false);
    }
    EXPECT_TRUE(std::equal(reference.GetPixels(), reference.GetPixels() + 64, image->GetPixels()));
    // Mirrored drawing exists only on a surface: the image stays as it was.
    auto source = OpaqueImage(driver, 2, 2, 0xFFFFFFFFu);
    image->BltMirror(source.get(), 0, 0, Rect(0, 0, 2, 2), Color(255, 255, 255), 0);
    EXPECT_TRUE(std::equal(reference.GetPixels(), reference.GetPixels() + 64, image->GetPixels()));
    // The source is marked as drawn from even though the target did not change.
    EXPECT_EQ(source->mDrawnFrom, 1);
}

TEST(DeviceImageTest, LocksNestAndRenderTargetsRefuseInHardware)
{
    SurfaceDriver driver(32);
    auto image = OpaqueImage(driver, 4, 4, 0xFF000000u);
    EXPECT_TRUE(image->Lock());
    EXPECT_TRUE(image->Lock());
    // The second Lock only raises the image's count: two image locks reach the surface as one
    // call.
    EXPECT_EQ(image->GetLockCount(), 2);
    EXPECT_EQ(driver.mLockCalls, 1);
    EXPECT_TRUE(image->Unlock());
    EXPECT_EQ(image->GetLockCount(), 1);
    EXPECT_TRUE(image->Unlock());
    EXPECT_EQ(image->GetLockCount(), 0);
    EXPECT_FALSE(image->Unlock());  // nothing to unlock
    // Once the memory pixels are declared changed, the image no longer has its surface.
    image->PixelsChanged();
    EXPECT_FALSE(image->HasSurface());

    // The same image could be locked a moment ago; as a render target under a hardware driver it
    // must refuse.
    driver.mHardware = true;
    image->mFlags |= Tavo::kImageFlag_RenderTarget;
    EXPECT_FALSE(image->Lock());

    DeviceImage detached(nullptr, &driver);
    // Attaching no surface leaves an image of width 0 that is closed to surface access and marked
    // as using an external surface.
    detached.AttachSurface(nullptr);
    EXPECT_EQ(detached.mWidth, 0);
    EXPECT_TRUE(detached.mNoSurfaceAccess);
    EXPECT_TRUE(detached.mExternalSurface);
}

TEST(DeviceImageTest, SurfaceFillsFollowTheNativeFormulas)
{
    struct Case {
        int bits;
        std::uint32_t before;
        Color color;
        std::uint32_t expected;
    };
    // The 32-bit values fit a multiplication by 255 followed by a shift of 8: 255 becomes 254
    // (FE), 128 becomes 127 (7F) and 64 becomes 63 (3F). In 5-6-5 form 127 and 63 both shorten to
    // 15, which packs to 79E0. With alpha 128, full 5-bit and 6-bit channels halve to 15 and 31,
    // giving 7BEF.
    const Case cases[] = {
        {32, 0x000000, Color(255, 255, 255), 0xFEFEFE},
        {16, 0x0000, Color(255, 255, 255), 0xFFFF},
        {32, 0x000000, Color(128, 64, 0), 0x7F3F00},
        {16, 0x0000, Color(128, 64, 0), 0x79E0},
        {32, 0x000000, Color(255, 255, 255, 128), 0x7F7F7F},
        {16, 0x0000, Color(255, 255, 255, 128), 0x7BEF},
        {32, 0xFFFFFF, Color(0, 0, 0, 128), 0x7F7F7F},
        {16, 0xFFFF, Color(0, 0, 0, 128), 0x7BEF},
    };
    for (const Case& c : cases) {
        SurfaceDriver driver(c.bits);
        auto image = OpaqueImage(driver, 4, 4, 0xFF000000u);
        ASSERT_TRUE(image->Lock());
        // Written straight into the surface's arrays while it is locked, this is the background
        // that the fill blends with. Pixel (3, 3), outside the filled rectangle, must keep it.
        SetSurfacePixels(driver, c.before);
        image->Unlock();
        image->FillRect(Rect(0, 0, 2, 2), c.color, 0);
        EXPECT_EQ(SurfacePixel(driver, 1, 1), c.expected) << c.bits << " bits";
        EXPECT_EQ(SurfacePixel(driver, 3, 3), c.before);
        EXPECT_EQ(image->mPixels, nullptr);  // the surface holds the picture now
    }
}

TEST(DeviceImageTest, SurfaceLinesPlainAdditiveAndAntiAliased)
{
    SurfaceDriver wide(32);
    auto image = OpaqueImage(wide, 8, 8, 0xFF000000u);
    // A plain line scales white to FE as a fill does, and both end points belong to the line.
    image->DrawLine(0, 0, 5, 3, Color(255, 255, 255), 0, false);
    EXPECT_EQ(SurfacePixel(wide, 0, 0), 0xFEFEFEu);
    EXPECT_EQ(SurfacePixel(wide, 5, 3), 0xFEFEFEu);
    image->DrawLine(3, 6, 9 - 3, 6, Color(10, 20, 30), 1, false);  // horizontal: a fill
    // Added onto black, the colour arrives unscaled: 10, 20, 30 stay 0A, 14, 1E.
    EXPECT_EQ(SurfacePixel(wide, 4, 6), 0x0A141Eu);

    SurfaceDriver narrow(16);
    auto image16 = OpaqueImage(narrow, 8, 8, 0xFF000000u);
    image16->DrawLine(0, 0, 5, 3, Color(255, 255, 255), 0, false);
    // A 16-bit line scales the shortened channels: 31 x 255 >> 8 is 30 and 63 x 255 >> 8 is 62,
    // packed as F7DE. The fill of the same colour gives FFFF.
    EXPECT_EQ(SurfacePixel(narrow, 0, 0), 0xF7DEu);

    SurfaceDriver aa(32);
    auto image2 = OpaqueImage(aa, 8, 8, 0xFF000000u);
    // The line drops half a row per column, so at x = 1 it lies at y = 0.5 and is shared by rows 0
    // and 1. White at weight 127 gives 255 x 127 >> 8 = 126 (7E), and at weight 128 it gives 127
    // (7F).
    image2->DrawLine(0, 0, 4, 2, Color(255, 255, 255), 0, true);
    EXPECT_EQ(SurfacePixel(aa, 1, 0), 0x7E7E7Eu);  // weight 127
    EXPECT_EQ(SurfacePixel(aa, 1, 1), 0x7F7F7Fu);  // weight 128
    EXPECT_EQ(SurfacePixel(aa, 3, 1), 0x7E7E7Eu);
    EXPECT_EQ(SurfacePixel(aa, 3, 2), 0x7F7F7Fu);
    EXPECT_EQ(SurfacePixel(aa, 4, 2), 0x7E7E7Eu);
    // Blending must leave the unused top byte of a 32-bit pixel at zero.
    EXPECT_EQ(aa.mLast->m32[0] >> 24, 0u);
    // Both ends in one pixel: no steps in between, and nothing runs away.
    image2->DrawLine(6.1, 6.1, 6.6, 6.9, Color(255, 255, 255), 0, true);
}

TEST(DeviceImageTest, SurfaceBlitsCopyTintMirrorAndAdd)
{
    SurfaceDriver driver(32);
    auto target = OpaqueImage(driver, 8, 4, 0xFF000000u);
    // Opaque white, fully transparent red, an opaque dark colour and half-transparent red. The
    // second has colour bits under zero alpha, so it shows up if alpha is ignored.
    std::vector<std::uint32_t> pixels = {0xFFFFFFFFu, 0x00FF0000u, 0xFF102030u, 0x80FF0000u};
    Tavo::MemoryImage source;
    source.SetPixels(pixels.data(), 4, 1, true);

    target->Blt(&source, 0, 0, Rect(0, 0, 4, 1), Color(255, 255, 255), 0);
    // Straight pixels: ((255 x 255) >> 8) x mask, rounded by half a mask, gives 253.
    EXPECT_EQ(SurfacePixel(driver, 0, 0), 0xFDFDFDu);
    EXPECT_EQ(SurfacePixel(driver, 1, 0), 0u);         // transparent
    target->Blt(&source, 0, 1, Rect(0, 0, 1, 1), Color(128, 128, 128), 0);
    EXPECT_EQ(SurfacePixel(driver, 0, 1), 0x7F7F7Fu);  // grey tint of an opaque pixel
    // The four columns land on 4 to 7 in reverse, so source column 0 ends at 7 and the transparent
    // column 1 at 6. White stays FFFFFF here, unlike in the plain blit.
    target->BltMirror(&source, 4, 2, Rect(0, 0, 4, 1), Color(255, 255, 255), 0);
    EXPECT_EQ(SurfacePixel(driver, 7, 2), 0xFFFFFFu);  // first source column on the right
    EXPECT_EQ(SurfacePixel(driver, 6, 2), 0u);
    // Two additive passes over black: 102030 doubles to 204060, while white has to stop at FF in
    // each channel instead of carrying into the next.
    target->Blt(&source, 0, 3, Rect(0, 0, 3, 1), Color(255, 255, 255), 1);
    target->Blt(&source, 0, 3, Rect(0, 0, 3, 1), Color(255, 255, 255), 1);
    EXPECT_EQ(SurfacePixel(driver, 0, 3), 0xFFFFFFu);  // saturated
    EXPECT_EQ(SurfacePixel(driver, 2, 3), 0x204060u);  // added twice
    EXPECT_EQ(target->GetLockCount(), 0);
    // Still 1 after several blits, so this is a mark and not a count.
    EXPECT_EQ(source.mDrawnFrom, 1);
}

TEST(DeviceImageTest, NearestStretchSamplesEachColumnTwiceAndMirrors)
{
    SurfaceDriver driver(32);
    auto target = OpaqueImage(driver, 20, 4, 0xFF000000u);
    std::vector<std::uint32_t> ramp(10);
    for (std::uint32_t i = 0; i < 10; ++i)
        ramp[i] = 0xFF000000u | (i * 20 + 10);  // blue 10, 30, ... 190
    Tavo::MemoryImage source;
    source.SetPixels(ramp.data(), 10, 1, true);
    const Rect clip(0, 0, 20, 4);
    // Twenty columns from ten: column x reads source column x / 2, so 6 and 7 both show blue 70.
    // Any mixing of neighbours would give a value that is not in the ramp.
    target->BltStretched(&source, Rect(0, 0, 20, 1), Rect(0, 0, 10, 1), clip,
                         Color(255, 255, 255), 0, true, false);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(SurfacePixel(driver, x, 0), static_cast<std::uint32_t>((x / 2) * 20 + 10)) << x;
    // Drawn into row 1, so the result of the first stretch in row 0 is left alone.
    target->BltStretched(&source, Rect(0, 1, 20, 1), Rect(0, 0, 10, 1), clip,
                         Color(255, 255, 255), 0, false, true);
    EXPECT_EQ(SurfacePixel(driver, 19, 1), 10u);   // the first source column on the right
    EXPECT_EQ(SurfacePixel(driver, 0, 1), 190u);
    EXPECT_EQ(target->GetLockCount(), 0);
}

TEST(DeviceImageTest, RotatedDrawingOnTheSurfaceIsBilinear)
{
    SurfaceDriver driver(32);
    auto target = OpaqueImage(driver, 16, 16, 0xFF000000u);
    std::vector<std::uint32_t> white(8 * 8, 0xFFFFFFFFu);
    Tavo::MemoryImage source;
    source.SetPixels(white.data(), 8, 8, true);
    // At angle 0 the 8 x 8 picture simply covers 4 to 11 in both directions: (6, 6) lies inside,
    // (1, 1) and (14, 14) outside.
    target->BltRotated(&source, 4.0f, 4.0f, Rect(0, 0, 8, 8), Rect(0, 0, 16, 16),
                       Color(255, 255, 255), 0, 0.0, 4.0f, 4.0f);
    const std::uint32_t inside = SurfacePixel(driver, 6, 6);
    // A lower bound instead of exact white leaves room for rounding in the bilinear weights; red
    // must still equal blue.
    EXPECT_GE(inside & 0xFF, 0xFCu);
    EXPECT_EQ((inside >> 16) & 0xFF, inside & 0xFF);
    EXPECT_EQ(SurfacePixel(driver, 1, 1), 0u);
    EXPECT_EQ(SurfacePixel(driver, 14, 14), 0u);
    // Without surface access nothing is drawn, not even into memory.
    auto closed = OpaqueImage(driver, 4, 4, 0xFF000000u);
    closed->mNoSurfaceAccess = true;
    closed->BltF(&source, 0.0f, 0.0f, Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), Color(255, 255, 255), 0);
    EXPECT_EQ(closed->GetPixels()[0], 0xFF000000u);
}

}  // namespace

// A blank picture made over an opaque one has no opaque pixel left: whatever is drawn into it
// afterwards, the device image tells its transparency as a memory image does, so the device
// uploads the blank's alpha and not an opaque texture.
TEST(DeviceImageTest, ABlankOverAnOpaquePictureKeepsItsAlpha)
{
    HardwarePair pair(4, 4, 0xFF102030u);
    const std::unique_ptr<DeviceImage>& image = pair.image;
    const Tavo::MemoryImage& reference = pair.reference;
    // The test means something only if the picture starts out opaque.
    ASSERT_EQ(image->mHasTransparency, 0);
    for (Tavo::MemoryImage* target : pair.Both()) {
        // Create replaces the 4 x 4 picture with a blank 3 x 3 one, and the pixels are committed
        // before the transparency marks are read.
        ASSERT_TRUE(target->Create(3, 3));
        target->CommitPixels();
    }
    EXPECT_EQ(image->mHasTransparency, reference.mHasTransparency);
    EXPECT_EQ(image->mHasPartialAlpha, reference.mHasPartialAlpha);
    // Agreement with the memory image is not enough, since both could be wrong in the same way.
    EXPECT_NE(image->mHasTransparency, 0) << "a blank picture counts as opaque";
    // Half of it drawn in a see-through colour, the rest left blank.
    for (Tavo::MemoryImage* target : pair.Both()) {
        // Covers the top row only: three see-through pixels, with six left blank.
        target->FillRect(Rect(0, 0, 3, 1), Color(200, 100, 50, 128), 0);
        target->CommitPixels();
    }
    EXPECT_EQ(image->mHasTransparency, reference.mHasTransparency);
    EXPECT_EQ(image->mHasPartialAlpha, reference.mHasPartialAlpha);
    EXPECT_TRUE(std::equal(pair.reference.GetPixels(), pair.reference.GetPixels() + 9, image->GetPixels()));
}
