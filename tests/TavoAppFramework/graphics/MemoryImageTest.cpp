/*
 * Exercises the in-memory image and its base class through the fields and methods that production
 * code uses. An image can hold its picture in several forms: 32-bit pixels, a colour table with
 * indices, words in the display's format, device data, or a region of an atlas sheet. The tests
 * put a picture in under one form, drop or convert it, and check what GetPixels then returns.
 * Recording hosts and listeners show which calls an image makes outwards as it is created and
 * destroyed. Wherever a pixel array is checked past its end, one guard word must follow the last
 * pixel.
 */
#include "TavoAppFramework/graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtDbTable.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"

namespace {

using Tavo::MemoryImage;
using Tavo::PixelFormat;
using Tavo::Rect;

// Records what images ask of the application.
class RecordingImageHost : public Tavo::ImageHost {
public:
    // The lists keep call order and repeats, so a double registration would show up in the size
    // checks.
    void AddMemoryImage(MemoryImage* image) override { mAdded.push_back(image); }
    void RemoveMemoryImage(MemoryImage* image) override { mRemoved.push_back(image); }
    void RemoveUngroupedSharedImage(Tavo::Image* image) override { mUngroupedRemoved.push_back(image); }
    std::uint32_t GetRenderFlags() override { return mRenderFlags; }

    std::vector<MemoryImage*> mAdded, mRemoved;
    std::vector<Tavo::Image*> mUngroupedRemoved;
    std::uint32_t mRenderFlags = 0;
};

class CountingListener : public Tavo::ImageLifeCycleListener {
public:
    void OnImageDestroyed(Tavo::Image* image) override { mDestroyed.push_back(image); }
    std::vector<Tavo::Image*> mDestroyed;
};

// Eight bits per channel with red on top: for 0x336699, red is (value & 0xFF0000) >> 16 = 0x33. No
// alpha field is set here, yet the expected native words below still carry alpha in their top
// byte.
PixelFormat Format888()
{
    PixelFormat f;
    f.mRedMask = 0xFF0000;
    f.mGreenMask = 0xFF00;
    f.mBlueMask = 0xFF;
    f.mRedBits = f.mGreenBits = f.mBlueBits = 8;
    f.mRedShift = 16;
    f.mGreenShift = 8;
    f.mBlueShift = 0;
    return f;
}

TEST(ImageBaseTest, CellGrid)
{
    // An image that was never given a size still counts as one cell, and that cell is empty.
    MemoryImage image;
    EXPECT_EQ(image.GetCellCount(), 1);
    EXPECT_EQ(image.GetCellRect(0), Rect(0, 0, 0, 0));

    struct Case {
        int width, height, columns, rows, cell;
        int cellWidth, cellHeight;
        Rect rect;
    };
    // Cell 5 of a 4 x 2 grid is column 5 % 4 = 1, row 5 / 4 = 1, hence (25, 20). Division
    // truncates: 10 / 3 gives 3, so the last pixel column belongs to no cell. A zero column or row
    // count must yield a zero cell size instead of a division by zero.
    const Case cases[] = {
        {100, 40, 4, 2, 5, 25, 20, Rect(25, 20, 25, 20)},
        {10, 6, 3, 1, 2, 3, 6, Rect(6, 0, 3, 6)},
        {10, 6, 0, 2, 1, 0, 3, Rect(0, 0, 0, 3)},
        {10, 6, 2, 0, 1, 5, 0, Rect(5, 0, 5, 0)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(image.Create(c.width, c.height));
        // The grid is set after Create, and the cell size is worked out from the current fields
        // when asked for.
        image.mNumCols = c.columns;
        image.mNumRows = c.rows;
        EXPECT_EQ(image.GetCellWidth(), c.cellWidth) << c.width << "/" << c.columns;
        EXPECT_EQ(image.GetCellHeight(), c.cellHeight) << c.height << "/" << c.rows;
        EXPECT_EQ(image.GetCellRect(c.cell), c.rect) << "cell " << c.cell;
    }
}

TEST(ImageBaseTest, DestructionTellsListenerAndResourceManagerOnlyWhenFlagged)
{
    RecordingImageHost host;
    Tavo::ImageHost::SetInstance(&host);  // the resource manager is reached process-wide
    CountingListener listener;
    // Declared outside the block so the address can be compared after the image is gone; it is not
    // dereferenced then.
    Tavo::Image* plainAddress = nullptr;
    {
        MemoryImage plain(&host);
        plainAddress = &plain;
        plain.mLifeCycleListener = &listener;
    }
    EXPECT_TRUE(host.mUngroupedRemoved.empty());
    ASSERT_EQ(listener.mDestroyed.size(), 1u);
    EXPECT_EQ(listener.mDestroyed[0], plainAddress);

    Tavo::Image* sharedAddress = nullptr;
    {
        MemoryImage shared(&host);
        sharedAddress = &shared;
        // Only this image carries the flag and only the first has a listener, so each notification
        // can be traced to one cause.
        shared.mFlags |= Tavo::kImageFlag_UngroupedShared;
    }
    ASSERT_EQ(host.mUngroupedRemoved.size(), 1u);
    EXPECT_EQ(host.mUngroupedRemoved[0], sharedAddress);
    // Both images register once and unregister once, whatever their flags.
    EXPECT_EQ(host.mAdded.size(), 2u);
    EXPECT_EQ(host.mRemoved.size(), 2u);
    // The instance pointer refers to a local object, so it is cleared before that object goes out
    // of scope.
    Tavo::ImageHost::SetInstance(nullptr);
}

TEST(ImageBaseTest, DescriptionIsPathAndSize)
{
    MemoryImage image;
    image.mFilePath = "images/gem.png";
    // Width and height are written directly without Create: the description comes from the fields
    // and needs no pixels.
    image.mWidth = 64;
    image.mHeight = 32;
    Tavo::RtonStream stream;
    Tavo::RtonWriter writer(&stream);
    Tavo::RtSerialCommand command(Tavo::RtSerialCommand::kGet, nullptr, &writer, "summary", "summary");
    Tavo::Image::WriteDescription(&image, &command);
    // The stream holds encoded bytes, not plain text, so the test looks for the description inside
    // them and leaves the surrounding encoding open.
    const std::string bytes(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    EXPECT_NE(bytes.find("images/gem.png (64 x 32)"), std::string::npos);
}

TEST(ImageBaseTest, ClassObjectsAndFactory)
{
    Tavo::RtClass* memoryClass = MemoryImage::StaticRtClass();
    // The caller owns the created object and gives it back through RtObject::Destroy below.
    Tavo::RtObject* made = memoryClass->CreateInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsA(Tavo::Image::StaticRtClass()));
    EXPECT_TRUE(made->IsA(Tavo::BaseResource::StaticRtClass()));
    auto* image = static_cast<Tavo::Image*>(made);
    EXPECT_EQ(image->ToMemoryImage(), static_cast<MemoryImage*>(image));
    EXPECT_EQ(image->ToDeviceImage(), nullptr);
    EXPECT_EQ(image->ToSurfaceLockable(), nullptr);
    Tavo::RtObject::Destroy(made);
}

TEST(MemoryImageTest, CreateGivesZeroPixelsGuardAndBothFlags)
{
    MemoryImage image;
    ASSERT_TRUE(image.Create(4, 2));
    // Create sets both flags although every pixel is clear. A commit would scan the pixels and
    // find transparency alone, as CommitRecomputesTransparencyFlags shows for alpha 0.
    EXPECT_EQ(image.mHasTransparency, 1);
    EXPECT_EQ(image.mHasPartialAlpha, 1);
    const std::uint32_t* pixels = image.GetPixels();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixels[i], 0u);
    // 4 x 2 is 8 pixels, at indices 0 to 7, so the array has a ninth word for the guard.
    EXPECT_EQ(pixels[8], MemoryImage::kGuardWord);
}

TEST(MemoryImageTest, SizesAreBounded)
{
    MemoryImage image;
    ASSERT_TRUE(image.Create(3, 3));
    // The source is a single pixel, so a bad size has to be turned down before anything is read
    // from it.
    const std::uint32_t one = 0xFF000000;
    struct Case {
        long long width, height;
    };
    // The last entry has sides that do not exceed the maximum and is still refused, while the
    // maximum by 1024 is accepted below: the limit is not on the sides alone.
    const Case refused[] = {{-1, 4}, {4, -1}, {MemoryImage::kMaxDimension + 1, 1},
                            {MemoryImage::kMaxDimension, MemoryImage::kMaxDimension}};
    for (const Case& c : refused) {
        EXPECT_FALSE(MemoryImage::IsValidSize(c.width, c.height));
        EXPECT_FALSE(image.Create(static_cast<int>(c.width), static_cast<int>(c.height)));
        EXPECT_FALSE(image.SetPixels(&one, static_cast<int>(c.width), static_cast<int>(c.height), true));
        // A refusal leaves the earlier 3 x 3 picture in place.
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 3);
    }
    EXPECT_TRUE(MemoryImage::IsValidSize(0, 0));
    EXPECT_TRUE(MemoryImage::IsValidSize(MemoryImage::kMaxDimension, 1024));
    EXPECT_FALSE(MemoryImage::IsValidSize(4096, 4097));
    // The size is fine here; the null source alone causes the refusal.
    EXPECT_FALSE(image.SetPixels(nullptr, 2, 2, true));
}

// A decoded picture's array is taken over, not copied; refused sizes and a null
// array leave the image as it was.
TEST(MemoryImageTest, AdoptPixelsTakesTheArrayOver)
{
    MemoryImage image;
    ASSERT_TRUE(image.Create(3, 3));
    const int changes = image.mChangeCount;
    // An adopted array needs width * height + 1 words. The fifth word starts as 7 to prove that
    // adoption writes the guard itself.
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[2 * 2 + 1]{0xFF102030u, 0x80FFFFFFu, 0xFF000000u, 0xFF0000FFu, 7u});
    // Noted before the move, since the unique_ptr is null afterwards.
    const std::uint32_t* array = pixels.get();
    ASSERT_TRUE(image.AdoptPixels(std::move(pixels), 2, 2, true));
    EXPECT_EQ(image.GetPixels(), array);
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixels()[1], 0x80FFFFFFu);
    EXPECT_EQ(image.GetPixels()[4], MemoryImage::kGuardWord);
    EXPECT_GT(image.mChangeCount, changes);
    EXPECT_EQ(image.mHasPartialAlpha, 1);  // committed: the half-transparent pixel counts

    // Both refusals return false and keep the array adopted earlier, with its size.
    EXPECT_FALSE(image.AdoptPixels(nullptr, 2, 2, true));
    EXPECT_FALSE(image.AdoptPixels(std::unique_ptr<std::uint32_t[]>(new std::uint32_t[2]), -1, 1, true));
    EXPECT_EQ(image.GetPixels(), array);
    EXPECT_EQ(image.GetWidth(), 2);
}

TEST(MemoryImageTest, CommitRecomputesTransparencyFlags)
{
    struct Case {
        std::uint32_t special;
        int transparent, partial;
    };
    // Alpha 0 counts as transparency only, alpha between 0 and 255 as partial alpha only, and
    // opaque pixels as neither.
    const Case cases[] = {{0xFF00FF00, 0, 0}, {0x00000000, 1, 0}, {0x80FFFFFF, 0, 1}};
    for (const Case& c : cases) {
        std::vector<std::uint32_t> pixels(6, 0xFF00FF00);
        // The other five pixels are opaque, so this one alone decides both flags; it also makes
        // sure the scan reaches beyond the first row.
        pixels[4] = c.special;
        MemoryImage image;
        ASSERT_TRUE(image.SetPixels(pixels.data(), 3, 2, true));
        EXPECT_EQ(image.mHasTransparency, c.transparent) << std::hex << c.special;
        EXPECT_EQ(image.mHasPartialAlpha, c.partial) << std::hex << c.special;
        EXPECT_EQ(image.GetPixels()[6], MemoryImage::kGuardWord);
    }

    // Forced flags are relied on.
    std::vector<std::uint32_t> pixels(4, 0);
    MemoryImage forced;
    // The pixels set next are all zero, so a scan would give 1 and 0. The forced values 0 and 1
    // are the exact opposite and must survive the commit.
    forced.ForceTransparencyFlags(false, true);
    forced.SetPixels(pixels.data(), 2, 2, true);
    EXPECT_EQ(forced.mHasTransparency, 0);
    EXPECT_EQ(forced.mHasPartialAlpha, 1);
}

TEST(MemoryImageTest, ChangeCountCountsChangesOnly)
{
    MemoryImage image;
    std::vector<std::uint32_t> pixels(4, 0xFF102030);
    image.SetPixels(pixels.data(), 2, 2, false);
    // Taken after the first SetPixels, so the checks below measure steps and don't depend on the
    // starting value.
    int count = image.mChangeCount;
    image.SetPixels(image.GetPixels(), 2, 2, true);  // its own array: nothing happens
    EXPECT_EQ(image.mChangeCount, count);
    // Neither reading the pixels nor committing them unaltered counts as a change.
    image.GetPixels();
    image.CommitPixels();
    EXPECT_EQ(image.mChangeCount, count);
    image.ClearPixels();
    EXPECT_EQ(image.mChangeCount, ++count);
    image.FillRect(Rect(0, 0, 1, 1), Tavo::Color(1, 2, 3), 0);
    EXPECT_EQ(image.mChangeCount, ++count);
    // The image is both source and target, and the count still goes up by exactly one.
    image.Blt(&image, 0, 0, Rect(0, 0, 1, 1), Tavo::Color::White, 0);
    EXPECT_EQ(image.mChangeCount, ++count);
    image.SetPixels(pixels.data(), 2, 2, false);
    EXPECT_EQ(image.mChangeCount, ++count);
}

TEST(MemoryImageTest, PalettizedPixelsExpandThroughTheTable)
{
    std::uint32_t table[256] = {};
    // Entry 4 has alpha 0x80, which is what raises the partial alpha flag before any pixel has
    // been expanded.
    table[3] = 0xFF112233;
    table[4] = 0x80445566;
    const std::uint8_t indices[2] = {3, 4};
    MemoryImage image;
    ASSERT_TRUE(image.SetPalettizedPixels(table, indices, 2, 1, true));
    EXPECT_EQ(image.mHasPartialAlpha, 1);  // from the table
    const std::uint32_t* pixels = image.GetPixels();
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[1], 0x80445566u);
    EXPECT_EQ(pixels[2], MemoryImage::kGuardWord);
    // Once GetPixels has expanded the indices, the pixel array replaces the table and indices,
    // which are released.
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
}

TEST(MemoryImageTest, NativeDataRoundsDifferentlyForPixelsAndTables)
{
    const PixelFormat format = Format888();
    struct Case {
        std::uint32_t color;
        std::uint32_t fromPixels;
        std::uint32_t fromTable;
    };
    // Native colours are multiplied by alpha. At alpha 0x80, 255 becomes 255 * 128 / 255 = 128 on
    // both paths. A channel of 1 comes to about 0.5, which the pixel path turns into 1 and the
    // table path into 0.
    const Case cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0x80FFFFFF, 0x80808080, 0x80808080},
        {0x80010101, 0x80010101, 0x80000000},
    };
    for (const Case& c : cases) {
        MemoryImage fromPixels;
        fromPixels.SetPixels(&c.color, 1, 1, true);
        EXPECT_EQ(fromPixels.GetNativeData(format)[0], c.fromPixels) << std::hex << c.color;

        std::uint32_t table[256] = {};
        table[7] = c.color;
        const std::uint8_t index = 7;
        MemoryImage fromTable;
        fromTable.SetPalettizedPixels(table, &index, 1, 1, true);
        // For a palettized image the native data is the converted table, so it is indexed by
        // colour index 7 and not by pixel position 0.
        EXPECT_EQ(fromTable.GetNativeData(format)[7], c.fromTable) << std::hex << c.color;
    }
}

// Reads pixels back from native data when nothing else holds the picture.
class Format888Host : public RecordingImageHost {
public:
    // The image has to decode its native words in the format they were made in, so this must match
    // what the tests pass to GetNativeData.
    PixelFormat GetDisplayPixelFormat() override { return Format888(); }
};

TEST(MemoryImageTest, PixelsComeBackFromNativeData)
{
    Format888Host host;
    MemoryImage image(&host);
    const std::uint32_t pixels[2] = {0xFF336699, 0x00123456};
    image.SetPixels(pixels, 2, 1, true);
    image.GetNativeData(host.GetDisplayPixelFormat());
    // Dropping the pixel array leaves the native words as the only copy to rebuild from.
    image.mPixels.reset();
    const std::uint32_t* rebuilt = image.GetPixels();
    EXPECT_EQ(rebuilt[0], 0xFF336699u);
    EXPECT_EQ(rebuilt[1], 0u);  // alpha 0 loses its colour
    // Rebuilding the pixels does not use up the native copy.
    EXPECT_NE(image.mNativeData, nullptr);
}

TEST(MemoryImageTest, TableNativeDataIsNeverReadAsPixels)
{
    // 16 x 16 pixels: as many as a converted colour table has words.
    Format888Host host;
    MemoryImage image(&host);
    std::uint32_t table[256];
    // Entry 0 becomes 0xFF000000 and the real picture would be 0xFF000007 throughout, so the
    // expected 0 can be confused with neither.
    for (std::uint32_t i = 0; i < 256; ++i)
        table[i] = 0xFF000000u | i;
    std::vector<std::uint8_t> indices(256, 7);
    ASSERT_TRUE(image.SetPalettizedPixels(table, indices.data(), 16, 16, true));
    image.GetNativeData(host.GetDisplayPixelFormat());
    Tavo::ImageRenderData record;
    // A purge only takes effect while render data is attached. The record is a local declared
    // after the image and so dies first, which is why the pointer is cleared again below.
    image.mRenderData = &record;
    image.PurgePixels();  // the table and indices go; the converted table stays
    image.mRenderData = nullptr;
    EXPECT_EQ(image.GetPixels()[0], 0u);  // not table entry 0 read as a pixel
}

// A host with a graphics driver keeps its live images; each broadcast reaches every one of them
// and none that has gone.
class TrackingImageHost : public Format888Host {
public:
    // Replaces the recording version: the base host's own list is used, and mAdded and mRemoved
    // stay empty.
    void AddMemoryImage(MemoryImage* image) override { TrackImage(image); }
    void RemoveMemoryImage(MemoryImage* image) override { ForgetImage(image); }
    void ReleaseImageData(Tavo::Image* image) override { mReleased.push_back(image); }
    std::vector<Tavo::Image*> mReleased;
};

TEST(MemoryImageTest, TheHostsImageBroadcastsReachEveryLiveImage)
{
    // Declared before the images so that it outlives them; they call it from their destructors.
    TrackingImageHost host;
    MemoryImage screen(&host), picture(&host);
    {
        MemoryImage gone(&host);
        EXPECT_EQ(host.GetTrackedImageCount(), 3u);
    }
    EXPECT_EQ(host.GetTrackedImageCount(), 2u);

    // A change written without a commit is committed (its transparency found), and a purge asked
    // for while the device holds the picture happens.
    const std::uint32_t pixels[4] = {0x00000000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
    // The first pixel has alpha 0, but without a commit the flag still reads 0.
    ASSERT_TRUE(picture.SetPixels(pixels, 2, 2, false));
    ASSERT_EQ(picture.mHasTransparency, 0);
    ASSERT_TRUE(screen.SetPixels(pixels + 1, 1, 1, true));
    Tavo::ImageRenderData record;
    // With no render data yet, this only notes the request. The record is attached next, and the
    // broadcast then carries the purge out.
    screen.PurgePixels();
    screen.mRenderData = &record;
    host.CommitAllImageBits();
    EXPECT_EQ(picture.mHasTransparency, 1);
    // No purge was asked for on this image, so the same broadcast leaves its pixels alone.
    EXPECT_NE(picture.mPixels, nullptr);
    EXPECT_EQ(screen.mPixels, nullptr);
    screen.mRenderData = nullptr;

    // The extra copies in the display's format go.
    picture.GetNativeData(host.GetDisplayPixelFormat());
    ASSERT_NE(picture.mNativeData, nullptr);
    host.DeleteAllImageExtraBuffers();
    EXPECT_EQ(picture.mNativeData, nullptr);
    // Only the converted copy was dropped; the pixels are still there to read.
    EXPECT_EQ(picture.GetPixels()[1], 0xFF00FF00u);

    // Device data goes from every image but the one kept.
    host.DeleteAllImageNativeData(&screen);
    EXPECT_EQ(host.mReleased, std::vector<Tavo::Image*>{&picture});
}

TEST(MemoryImageTest, PurgeKeepsPixelsUntilTheDeviceHoldsThem)
{
    MemoryImage image;
    const std::uint32_t pixel = 0xFF010203;
    image.SetPixels(&pixel, 1, 1, true);
    image.PurgePixels();
    // The request is remembered while the pixels stay, because at this point they are the only
    // copy of the picture.
    EXPECT_EQ(image.mPurgeRequested, 1);
    ASSERT_NE(image.mPixels, nullptr);
    Tavo::ImageRenderData record;
    image.mRenderData = &record;
    // The purge goes through now that render data is attached.
    image.PurgeIfRequested();
    EXPECT_EQ(image.mPixels, nullptr);
    // No device to read back from and no atlas sheet: the picture comes back blank.
    EXPECT_EQ(image.GetPixels()[0], 0u);
    image.mRenderData = nullptr;
}

TEST(MemoryImageTest, AtlasRegionComesFromTheSheet)
{
    // Allocated on the heap because the table takes it with RtOwnership::Owned; the test does not
    // delete it.
    auto* sheet = new MemoryImage();
    std::vector<std::uint32_t> pixels(32 * 16);
    // Each pixel's low bits equal its index, so a wrong offset or row stride gives a wrong value.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    sheet->SetPixels(pixels.data(), 32, 16, true);
    // The database is process-wide, so the table is destroyed at the end to keep it out of other
    // tests.
    Tavo::RtDbTable* table = Tavo::RtDb::GetInstance().GetOrCreateTable(0x1F3);
    ASSERT_NE(table, nullptr);
    const Tavo::RtId sheetId = table->AddObject(sheet, Tavo::RtOwnership::Owned, true);
    ASSERT_FALSE(sheetId.IsNull());

    MemoryImage region;
    // The size is set without Create, so the region has no pixels of its own and GetPixels must
    // fetch them through the sheet's id.
    region.mWidth = 4;
    region.mHeight = 4;
    region.mAtlasImage = sheetId;
    region.mAtlasStartX = 16;
    region.mAtlasStartY = 8;
    // The end coordinates are exclusive: 16 + 4 = 20 and 8 + 4 = 12. The region's first pixel is
    // sheet index 8 * 32 + 16 = 272, or 0xFF000110.
    region.mAtlasEndX = 20;
    region.mAtlasEndY = 12;
    const std::uint32_t* got = region.GetPixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(got[y * 4 + x], pixels[(8 + y) * 32 + 16 + x]) << x << "," << y;
    // The region gets its own 16-pixel array with a guard, not a pointer into the sheet.
    EXPECT_EQ(got[16], MemoryImage::kGuardWord);
    Tavo::RtDb::GetInstance().DestroyTable(0x1F3);
}

TEST(MemoryImageTest, DerivedDataFollowsRenderFlags)
{
    RecordingImageHost host;
    MemoryImage image(&host);
    EXPECT_TRUE(image.PrepareDerivedData(true));
    // Changing the host's flags between two identical calls changes the answer, so the flags are
    // asked for again and not remembered by the image.
    host.mRenderFlags = 0x10;
    EXPECT_FALSE(image.PrepareDerivedData(true));
    EXPECT_FALSE(image.PrepareTexture());  // no render device
}

}  // namespace
