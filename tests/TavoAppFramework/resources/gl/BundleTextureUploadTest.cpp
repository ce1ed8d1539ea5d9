/*
 * Encodes source pixels in each tested texture format, writes them as a bundle, loads that bundle
 * through the GL driver and compares what GL reads back with the source. LoadArt covers the way in
 * and ReadArt the way out, with UploadExpected giving the reference for the row and tile formats.
 * One headless EGL context serves the whole suite through a static pointer, and each test makes it
 * current before any driver or texture exists. Each test ends by shutting the manager down and
 * then checking GL's error flag.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../BundleTestSupport.h"
#include "TavoAppFramework/resources/streams/GLResStreamsDriver.h"
#include "platform/linux/video/EglContext.h"

namespace BundleTextureUploadTests {

// Expands a channel quantised to `bits` back to 8 bits (as a GL sampler does,
// to within one step).
int UploadExpand(uint32_t value8, int bits)
{
    // Only the top bits survive the quantising; the expansion then rounds to the nearest value,
    // which is what adding max / 2 is for. With 200 in 5 bits: 200 >> 3 is 25, max is 31, and (25
    // * 255 + 15) / 31 gives 206.
    const uint32_t q = value8 >> (8 - bits);
    const uint32_t max = (1u << bits) - 1;
    return static_cast<int>((q * 255 + max / 2) / max);
}

// The RGBA a texture of the format should read back for a 0xAARRGGBB source pixel.
std::array<int, 4> UploadExpected(uint32_t format, uint32_t argb)
{
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    switch (format) {
    case Tavo::kRsbTexBGRA8888:
        // The result is in R, G, B, A order, to match the GL_RGBA bytes that ReadTexture returns.
        return {static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(a)};
    case Tavo::kRsbTexRGB565:
    case Tavo::kRsbTexRGB565Tiled:
        // The format stores no alpha, and GL samples a missing alpha as fully opaque, hence the
        // fixed 255.
        return {UploadExpand(r, 5), UploadExpand(g, 6), UploadExpand(b, 5), 255};
    case Tavo::kRsbTexRGBA5551:
    case Tavo::kRsbTexRGBA5551Tiled:
        // A single alpha bit keeps just the top bit of the source alpha: 128 gives 255, 127 gives
        // 0.
        return {UploadExpand(r, 5), UploadExpand(g, 5), UploadExpand(b, 5), a >= 128 ? 255 : 0};
    default:
        // Both RGBA 4444 layouts land here, and so would a format added to the tests without a
        // case of its own.
        return {UploadExpand(r, 4), UploadExpand(g, 4), UploadExpand(b, 4), UploadExpand(a, 4)};
    }
}

// Holds the suite's GL context and the two halves of the round trip, so that the tests differ only
// in their sources and tolerances.
class BundleTextureUpload : public TavoBundleTest::BundleFixture {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // The context is released into a raw static pointer because it must outlive each single
        // test object; TearDownTestSuite deletes it.
        sContext = Tavo::EglContext::CreateHeadless(64, 64, &error).release();
        // A failed assertion returns from this function only, so the tests check the pointer again
        // before they use it.
        ASSERT_NE(sContext, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        delete sContext;
        sContext = nullptr;
    }

    // The texture's pixels as RGBA bytes, read through a framebuffer.
    static std::vector<uint8_t> ReadTexture(uint32_t name, uint32_t width, uint32_t height)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // OpenGL ES 2 has no call that reads a texture directly, so level 0 becomes the colour
        // attachment of a temporary framebuffer.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        std::vector<uint8_t> rgba;
        // When the framebuffer is not complete the result stays empty, and ReadArt recognises the
        // failure by that size.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            // Widening the first factor makes the whole product a size_t; 70 x 45 pixels need
            // 12600 bytes.
            rgba.resize(size_t{width} * height * 4);
            // With tightly packed rows, pixel p starts at byte p * 4, which is how the tests index
            // the result.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return rgba;
    }

    // Writes the bundle and loads its group "Art" through the GL driver; null (a failure) when
    // either fails.
    std::unique_ptr<Tavo::RSBResStreamsManager> LoadArt(const Tavo::RSBBundleWriter& writer,
                                                        Tavo::iPhoneOSResStreamsDriver& gl)
    {
        std::string error;
        if (!writer.Write(folder, "main.rsb", error)) {
            // The fatal ASSERT macros need a function returning void, so failures are recorded
            // here and signalled to the caller by null.
            ADD_FAILURE() << error;
            return nullptr;
        }
        Tavo::RSBManagerServices services;
        services.mFiles = files.get();
        // The manager works with the caller's driver through a pointer. The tests declare the
        // driver before the manager, so that it is destroyed after it.
        services.mDriver = &gl;
        auto manager = std::make_unique<Tavo::RSBResStreamsManager>(services);
        // The group is requested only once Init has succeeded; the manager's last error describes
        // whichever of the two failed.
        if (!manager->Init({folder}, "main.rsb") || !manager->ForceLoadGroup("Art", "test")) {
            ADD_FAILURE() << manager->GetLastError();
            return nullptr;
        }
        return manager;
    }

    // The pixels of each texture of the loaded group "Art" (an empty list, a failure, when the
    // group has another number of textures or one cannot be read back).
    static std::vector<std::vector<uint8_t>> ReadArt(const Tavo::RSBResStreamsManager& manager, size_t count,
                                                     uint32_t width, uint32_t height)
    {
        // Each test adds a single group, so "Art" has index 0.
        const Tavo::RSBGroup* art = manager.GetGroup(0);
        // The count is checked first because the tests pair textures with formats by index.
        if (art == nullptr || art->mTextureNames.size() != count) {
            ADD_FAILURE() << "the group has not " << count << " textures";
            return {};
        }
        std::vector<std::vector<uint8_t>> out;
        for (uint32_t name : art->mTextureNames) {
            out.push_back(ReadTexture(name, width, height));
            // An unreadable texture comes back empty and so fails this size check.
            if (out.back().size() != size_t{width} * height * 4) {
                // The bad texture is already in the list, so its index is the size minus one.
                ADD_FAILURE() << "texture " << out.size() - 1 << " cannot be read back";
                return {};
            }
        }
        return out;
    }

    // Null until the suite's setup has succeeded and again after its teardown.
    static Tavo::EglContext* sContext;
};

Tavo::EglContext* BundleTextureUpload::sContext = nullptr;

TEST_F(BundleTextureUpload, EveryRowAndTileFormatReadsBackAsItsSource)
{
    ASSERT_NE(sContext, nullptr);
    // GL calls act on the context current on the calling thread, so this must come before the
    // driver and its textures are made.
    sContext->MakeCurrent();
    // 70 x 45: partial tiles at the right and bottom edges; odd widths pad the 16-bit rows.
    const uint32_t formats[] = {Tavo::kRsbTexBGRA8888,      Tavo::kRsbTexRGBA4444,      Tavo::kRsbTexRGB565,
                                Tavo::kRsbTexRGBA5551,      Tavo::kRsbTexRGBA4444Tiled, Tavo::kRsbTexRGB565Tiled,
                                Tavo::kRsbTexRGBA5551Tiled};
    const uint32_t width = 70, height = 45;
    Tavo::RSBBundleWriter writer;
    const uint32_t group = writer.AddGroup("Art", writer.AddPool("Main", 0, 1));
    std::vector<std::vector<uint32_t>> sources;
    for (uint32_t i = 0; i < std::size(formats); ++i) {
        sources.push_back(Pattern(width, height, i + 3));
        // Clearing the top bit of every third pixel turns an alpha of 255 into 127, which should
        // read back as 0 from RGBA 5551 and as 119 from RGBA 4444.
        for (size_t p = 0; p < sources.back().size(); p += 3)
            sources.back()[p] &= 0x7FFFFFFF;  // some translucent pixels
        Tavo::RSBTexture texture;
        ASSERT_TRUE(Tavo::EncodeRSBTexture(formats[i], width, height, sources.back(), texture));
        // The index i ties format, source, texture name and readback together. The opaque checks
        // at the end rely on it too: t0 is BGRA 8888 and t2 is RGB 565, so reordering the formats
        // means changing those names.
        writer.AddTexture(group, "t" + std::to_string(i) + ".ptx", std::move(texture));
    }
    Tavo::iPhoneOSResStreamsDriver gl;
    // Starting at -1 means that a hook which never ran fails the opaque check instead of passing
    // by chance.
    int madeOpaque = -1;
    Tavo::GLResStreamsHooks hooks;
    // The hook only records its arguments and makes no image. It captures locals by reference, so
    // it must not be called after the test returns.
    hooks.mMakeImage = [&](const std::string&, uint32_t, int32_t w, int32_t h, bool opaque) -> Tavo::BaseResource* {
        EXPECT_EQ(w, static_cast<int32_t>(width));
        EXPECT_EQ(h, static_cast<int32_t>(height));
        madeOpaque = opaque ? 1 : 0;
        return nullptr;
    };
    ASSERT_TRUE(gl.InitGraphics(hooks));
    const auto loaded = LoadArt(writer, gl);
    ASSERT_NE(loaded, nullptr);
    Tavo::RSBResStreamsManager& glManager = *loaded;
    // No driver task may be left once the forced load returns, since the textures are read next.
    EXPECT_EQ(Tavo::iPhoneOSResStreamsDriver::GetLiveTaskCount(), 0u);
    const auto textures = ReadArt(glManager, std::size(formats), width, height);
    ASSERT_EQ(textures.size(), std::size(formats));
    for (uint32_t i = 0; i < std::size(formats); ++i) {
        const std::vector<uint8_t>& rgba = textures[i];
        // Tracking the largest difference gives one assertion per format instead of one for each
        // of the 12600 channel values.
        int worst = 0;
        for (size_t p = 0; p < sources[i].size(); ++p) {
            const auto expected = UploadExpected(formats[i], sources[i][p]);
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(expected[c] - rgba[p * 4 + c]));
        }
        EXPECT_LE(worst, 1) << "format " << formats[i];
    }
    // Images over RGB 565 textures are marked opaque.
    glManager.GetImage(0, "t2.ptx");
    EXPECT_EQ(madeOpaque, 1);
    glManager.GetImage(0, "t0.ptx");
    EXPECT_EQ(madeOpaque, 0);
    glManager.Shutdown();
    // GL holds an error flag until it is read, so checking after the shutdown also catches errors
    // that the upload or the readback left behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The headless GL has no PVRTC: the driver decodes such textures itself. A picture of four
// quadrants (one translucent) goes into the bundle as the packer's writer encodes it in both
// PVRTC forms, loads through the manager and reads back as its source away from the quadrants'
// borders (where the format blends neighbouring blocks' colours).
TEST_F(BundleTextureUpload, PvrtcTexturesReadBackAsTheirSourceWhereTheGLHasNoPvrtc)
{
    ASSERT_NE(sContext, nullptr);
    sContext->MakeCurrent();
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With the extension present the driver's own decoding might go untested, so the test fails
    // instead of passing for the wrong reason. The empty string stands in for a null result, which
    // strstr must not be given.
    ASSERT_EQ(std::strstr(extensions != nullptr ? extensions : "", "GL_IMG_texture_compression_pvrtc"), nullptr);
    const uint32_t size = 64;
    const uint32_t quadrants[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
    std::vector<uint32_t> source(size_t{size} * size);
    // The row half counts double in the index: x 40, y 10 gives 0 * 2 + 1, green, and x 40, y 40
    // gives 3, the translucent white.
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            source[size_t{y} * size + x] = quadrants[(y / 32) * 2 + x / 32];
    const uint32_t formats[] = {Tavo::kRsbTexPVRTC4, Tavo::kRsbTexPVRTC2};
    Tavo::RSBBundleWriter writer;
    const uint32_t group = writer.AddGroup("Art", writer.AddPool("Main", 0, 1));
    for (uint32_t i = 0; i < std::size(formats); ++i) {
        Tavo::RSBTexture texture;
        ASSERT_TRUE(Tavo::EncodeRSBTexture(formats[i], size, size, source, texture));
        // At 4 bits per pixel the 64 x 64 picture takes 2048 bytes, at 2 bits 1024.
        EXPECT_EQ(texture.mData.size(), size_t{size} * size / (formats[i] == Tavo::kRsbTexPVRTC4 ? 2 : 4));
        writer.AddTexture(group, "p" + std::to_string(i) + ".ptx", std::move(texture));
    }
    Tavo::iPhoneOSResStreamsDriver gl;
    // No images are requested in this test, so the hooks stay empty.
    ASSERT_TRUE(gl.InitGraphics({}));
    const auto loaded = LoadArt(writer, gl);
    ASSERT_NE(loaded, nullptr);
    Tavo::RSBResStreamsManager& glManager = *loaded;
    const auto textures = ReadArt(glManager, std::size(formats), size, size);
    ASSERT_EQ(textures.size(), std::size(formats));
    for (uint32_t i = 0; i < std::size(formats); ++i) {
        const std::vector<uint8_t>& rgba = textures[i];
        int worst = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                // Pixels 6 to 25 of each quadrant are compared in both directions, a core of 20 x
                // 20 that stays clear of the blended borders.
                if (x % 32 < 6 || x % 32 >= 26 || y % 32 < 6 || y % 32 >= 26)
                    continue;
                const uint32_t argb = source[size_t{y} * size + x];
                // The shift binds tighter than the mask, so 0x80FFFFFF becomes 255, 255, 255, 128
                // in the readback's channel order.
                const int expected[4] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                                         static_cast<int>(argb & 0xFF), static_cast<int>(argb >> 24)};
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(expected[c] - rgba[(size_t{y} * size + x) * 4 + c]));
            }
        // Opaque channels keep 4 or 5 bits, translucent alpha 3.
        EXPECT_LE(worst, 20) << "format " << formats[i];
    }
    glManager.Shutdown();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace BundleTextureUploadTests
