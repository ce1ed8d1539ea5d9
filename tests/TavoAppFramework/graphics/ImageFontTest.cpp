#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using Tavo::Color;
using Tavo::ImageFont;
using Tavo::Rect;

// Equal within 2 per channel (software blits round their colour products).
::testing::AssertionResult NearPixel(std::uint32_t got, std::uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = static_cast<int>((got >> shift) & 0xFF);
        int b = static_cast<int>((want >> shift) & 0xFF);
        if (a - b > 2 || b - a > 2)
            return ::testing::AssertionFailure() << std::hex << got << " is not near " << want;
    }
    return ::testing::AssertionSuccess();
}

// A glyph sheet of three solid glyphs: A (8 wide, red), B (9, green), V (7, blue), 12 high.
std::shared_ptr<Tavo::MemoryImage> MakeSheet() {
    auto sheet = std::make_shared<Tavo::MemoryImage>();
    std::vector<std::uint32_t> px(24 * 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 24; ++x)
            px[y * 24 + x] = x < 8 ? 0xFFFF0000u : x < 17 ? 0xFF00FF00u : 0xFF0000FFu;
    sheet->SetPixels(px.data(), 24, 12, true);
    return sheet;
}

// A two-layer descriptor: "Main" with kerning, and "Shadow" (a copy of Main, one pixel down
// and right, half-transparent black, drawn under Main) used only with the tag "shadow".
const char* kDescriptor =
    "# test font\n"
    "SetDefaultPointSize 20;\n"
    "Define Glyphs ('A' 'B' 'V');\n"
    "CreateHorzSpanRectList Rects (0 0 0 12) (8 9 7);\n"
    "CreateLayer Main;\n"
    "LayerSetImage Main 'sheet.png';\n"
    "LayerSetImageMap Main Glyphs Rects;\n"
    "LayerSetCharWidths Main Glyphs (8 9 7);\n"
    "LayerSetAscent Main 10;\n"
    "LayerSetPointSize Main 20;\n"
    "LayerSetKerningPairs Main ('AV' 'VA') (-2 -1);\n"
    "CreateLayerFrom Shadow Main;\n"
    "LayerSetOffset Shadow (1 1);\n"
    "LayerSetColorMult Shadow 0x80000000;\n"
    "LayerSetBaseOrder Shadow -1;\n"
    "LayerRequireTags Shadow ('shadow');\n";

class ImageFontFixture : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::string descriptor;
    std::shared_ptr<Tavo::MemoryImage> sheet = MakeSheet();
    int loads = 0;
    std::unique_ptr<Tavo::DiskFileDriver> driver;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("tavo_font_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Tavo::AppFolderLayout layout;
        layout.mRoot = (dir / "root").string() + "/";
        driver = std::make_unique<Tavo::DiskFileDriver>(layout);
        driver->Init();
        Tavo::SetFileDriver(driver.get());
        descriptor = (dir / "font.txt").string();
        WriteDescriptor(kDescriptor);
        Tavo::FontData::SetImageLoader([this](const std::string& path) {
            ++loads;
            return path.find("sheet.png") != std::string::npos
                       ? std::static_pointer_cast<Tavo::Image>(sheet)
                       : nullptr;
        });
        ImageFont::SetCacheFolder((dir / "docs").string());
    }
    void TearDown() override {
        Tavo::FontData::SetImageLoader(nullptr);
        ImageFont::SetWriteFontCache(false);
        ImageFont::SetCacheFolder("");
        Tavo::SetFileDriver(nullptr);
        std::filesystem::remove_all(dir);
    }
    void WriteDescriptor(const std::string& text) {
        std::ofstream(descriptor, std::ios::binary | std::ios::trunc) << text;
    }
    std::vector<Rect> Layout(ImageFont& font, const std::wstring& text, int* width = nullptr) {
        Tavo::Graphics g(nullptr);
        std::vector<Rect> rects;
        font.DrawStringRects(&g, 10, 20, text, Color::White, Rect(), &rects, width);
        return rects;
    }
};

TEST_F(ImageFontFixture, MeasuresWithKerningAndTags) {
    ImageFont font(descriptor);
    for (const std::wstring& m : font.GetFontData()->GetMessages())
        ADD_FAILURE() << std::string(m.begin(), m.end());
    ASSERT_TRUE(font.GetFontData()->mInitialized);
    EXPECT_TRUE(font.GetFontData()->GetMessages().empty());
    EXPECT_EQ(font.GetPointSize(), 20);
    EXPECT_EQ(font.GetActiveLayers().size(), 1u);
    EXPECT_EQ(font.GetAscent(), 10);
    EXPECT_EQ(font.GetHeight(), 12);
    EXPECT_EQ(font.StringWidth(L"AV"), 8 - 2 + 7);
    EXPECT_EQ(font.StringWidth(L"VA"), 7 - 1 + 8);
    EXPECT_EQ(font.StringWidth(L"AB"), 17);
    EXPECT_EQ(font.CharWidth(L'?'), 0);  // no glyph

    int width = 0;
    EXPECT_EQ(Layout(font, L"AV", &width),
              (std::vector<Rect>{Rect(10, 10, 8, 12), Rect(16, 10, 7, 12)}));
    EXPECT_EQ(width, 13);

    EXPECT_TRUE(font.AddTag("SHADOW"));
    EXPECT_FALSE(font.AddTag("shadow"));
    EXPECT_EQ(Layout(font, L"AV"),
              (std::vector<Rect>{Rect(10, 10, 8, 12), Rect(11, 11, 8, 12), Rect(16, 10, 7, 12),
                                 Rect(17, 11, 7, 12)}));
    EXPECT_EQ(font.GetActiveLayers().size(), 2u);
    EXPECT_TRUE(font.RemoveTag("Shadow"));
    EXPECT_EQ(Layout(font, L"AV").size(), 2u);
}

TEST_F(ImageFontFixture, ScaledLayersBuildGlyphImages) {
    ImageFont font(descriptor);
    font.SetPointSize(40);
    EXPECT_EQ(font.StringWidth(L"AV"), 16 - 4 + 14);
    const auto& active = font.GetActiveLayers();
    ASSERT_EQ(active.size(), 1u);
    // cell = ceil((p + n) f / d) - floor(p f / d) - 1
    EXPECT_EQ(active[0].mScaledCharImageRects.at(L'A'), Rect(0, 0, 15, 23));
    EXPECT_EQ(active[0].mScaledCharImageRects.at(L'B'), Rect(15, 0, 17, 23));
    ASSERT_NE(active[0].mScaledImage, nullptr);
    EXPECT_EQ(active[0].mScaledImage->GetWidth(), 15 + 17 + 13);
    EXPECT_EQ(font.GetAscent(), 20);
    auto* scaled = active[0].mScaledImage->ToMemoryImage();
    EXPECT_TRUE(NearPixel(scaled->GetPixels()[5 * scaled->GetWidth() + 3], 0xFFFF0000u));
    EXPECT_TRUE(NearPixel(scaled->GetPixels()[5 * scaled->GetWidth() + 20], 0xFF00FF00u));
}

// A layer drawn at point size 20 whose glyphs do not share one band: B starts two rows lower
// than A.
const char* const kTwoBandLayer = "CreateLayer Main;\n"
                                  "LayerSetImage Main 'sheet.png';\n"
                                  "LayerSetImageMap Main ('A' 'B') ((0 0 8 10) (8 0 9 10));\n"
                                  "LayerSetCharWidths Main ('A' 'B') (8 9);\n"
                                  "LayerSetCharOffsets Main ('A' 'B') ((0 0) (0 2));\n"
                                  "LayerSetAscent Main 10;\n"
                                  "LayerSetPointSize Main 20;\n";

// Glyphs that do not share one band on their sheet (B starts two rows lower than A) cannot be
// scaled cell by cell: the layer is first redrawn into one row of cells as tall as the band,
// each cell two pixels wider, and the shared descriptor keeps the new sheet, so a second
// scaled build finds one band and draws from the same sheet.
TEST_F(ImageFontFixture, GlyphsOutsideOneBandAreRepackedBeforeScaling)
{
    WriteDescriptor(std::string("SetDefaultPointSize 20;\n") + kTwoBandLayer);
    ImageFont font(descriptor);
    font.SetPointSize(40);
    EXPECT_GT(font.StringWidth(L"AB"), 0);
    ASSERT_EQ(font.GetActiveLayers().size(), 1u);
    Tavo::FontLayer* layer = font.GetActiveLayers()[0].mBaseFontLayer;
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->mImage.get(), sheet.get());  // a sheet of its own
    struct Cell {
        int x, width, offsetX;
    };
    const Cell cells[] = {{0, 10, -1}, {10, 11, -1}};
    const std::vector<Tavo::FontCharInfo>& records = layer->mCharData.Records();
    ASSERT_EQ(records.size(), 2u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].mRectX, cells[i].x) << i;
        EXPECT_EQ(records[i].mRectY, 0) << i;
        EXPECT_EQ(records[i].mRectWidth, cells[i].width) << i;
        EXPECT_EQ(records[i].mRectHeight, 12) << i;
        EXPECT_EQ(records[i].mOffsetX, cells[i].offsetX) << i;
        EXPECT_EQ(records[i].mOffsetY, 0) << i;
    }
    auto* packed = layer->mImage->ToMemoryImage();
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(packed->GetWidth(), 21);
    ASSERT_EQ(packed->GetHeight(), 12);
    const std::uint32_t* px = packed->GetPixels();
    EXPECT_TRUE(NearPixel(px[0], 0xFFFF0000u));            // A from the band's top
    EXPECT_EQ(px[11 * 21 + 0], 0u);                        // A is 10 rows high
    EXPECT_EQ(px[1 * 21 + 10], 0u);                        // B starts two rows lower...
    EXPECT_TRUE(NearPixel(px[2 * 21 + 10], 0xFF00FF00u));  // ...with its own colours

    // The descriptor is shared: a duplicate at another size finds one band and keeps the sheet.
    const std::shared_ptr<Tavo::Image> repacked = layer->mImage;
    std::unique_ptr<Tavo::Font> copy = font.Duplicate();
    ImageFont& again = *copy->ToImageFont();
    again.SetPointSize(60);
    EXPECT_GT(again.StringWidth(L"AB"), 0);
    ASSERT_EQ(again.GetActiveLayers().size(), 1u);
    EXPECT_EQ(again.GetActiveLayers()[0].mBaseFontLayer->mImage.get(), repacked.get());
    EXPECT_EQ(again.GetActiveLayers()[0].mBaseFontLayer->mCharData.Records()[1].mRectWidth, 11);
}

// A font drawn at another size than its layer is repacked as it is built; the cache record it
// writes keeps the rectangles of the sheet it names, so the font read back from that record
// draws the same glyphs (with the repacked rectangles and the sheet they were not cut from, a
// cell of A would take B's first columns).
TEST_F(ImageFontFixture, AFontReadFromItsCacheDrawsTheGlyphsARepackedBuildDrew)
{
    WriteDescriptor(std::string("SetDefaultPointSize 40;\n") + kTwoBandLayer);
    ImageFont::SetWriteFontCache(true);
    ImageFont built(descriptor);
    ASSERT_FALSE(built.WasReadFromCache());
    ASSERT_EQ(built.GetActiveLayers().size(), 1u);
    ASSERT_NE(built.GetActiveLayers()[0].mBaseFontLayer->mImage.get(), sheet.get());  // repacked
    ImageFont restored(descriptor);
    ASSERT_TRUE(restored.WasReadFromCache());
    EXPECT_EQ(restored.StringWidth(L"AB"), built.StringWidth(L"AB"));
    ASSERT_EQ(restored.GetActiveLayers().size(), 1u);
    const Tavo::ActiveFontLayer& a = built.GetActiveLayers()[0];
    const Tavo::ActiveFontLayer& b = restored.GetActiveLayers()[0];
    EXPECT_EQ(b.mScaledCharImageRects, a.mScaledCharImageRects);
    ASSERT_NE(a.mScaledImage, nullptr);
    ASSERT_NE(b.mScaledImage, nullptr);
    auto* drawn = a.mScaledImage->ToMemoryImage();
    auto* read = b.mScaledImage->ToMemoryImage();
    ASSERT_EQ(read->GetWidth(), drawn->GetWidth());
    ASSERT_EQ(read->GetHeight(), drawn->GetHeight());
    const std::size_t count = static_cast<std::size_t>(drawn->GetWidth()) * drawn->GetHeight();
    const std::vector<std::uint32_t> expected(drawn->GetPixels(), drawn->GetPixels() + count);
    EXPECT_EQ(std::vector<std::uint32_t>(read->GetPixels(), read->GetPixels() + count), expected);
}

TEST_F(ImageFontFixture, DrawsLayersInOrderIntoMemoryImages) {
    ImageFont font(descriptor);
    font.AddTag("shadow");
    Tavo::MemoryImage dest;
    dest.Create(40, 30);
    Tavo::Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Color::White);
    g.DrawString(L"A", 10, 20);
    const std::uint32_t* px = dest.GetPixels();
    EXPECT_TRUE(NearPixel(px[10 * 40 + 10], 0xFFFF0000u));  // main glyph on top
    std::uint32_t shadowOnly = px[22 * 40 + 18];  // below and right of the main glyph
    EXPECT_TRUE(NearPixel(shadowOnly, 0x80000000u));  // black, half transparent
    EXPECT_EQ(px[5 * 40 + 5], 0u);
    EXPECT_EQ(g.GetColor(), Color::White);
    EXPECT_FALSE(g.GetColorizeImages());
}

TEST_F(ImageFontFixture, CacheIsReadBackIdentically) {
    ImageFont::SetWriteFontCache(true);
    ImageFont first(descriptor);
    EXPECT_FALSE(first.WasReadFromCache());
    std::string cacheFile = ImageFont::GetCacheFileName(descriptor);
    ASSERT_TRUE(std::filesystem::exists(cacheFile));
    EXPECT_NE(cacheFile.find("/docs/cached/"), std::string::npos);

    ImageFont second(descriptor);
    EXPECT_TRUE(second.WasReadFromCache());
    EXPECT_EQ(second.GetFontData()->mFontLayerList.size(), 2u);
    for (ImageFont* f : {&first, &second})
        f->AddTag("shadow");
    EXPECT_EQ(Layout(second, L"AVBA"), Layout(first, L"AVBA"));
    EXPECT_EQ(second.StringWidth(L"AVBA"), first.StringWidth(L"AVBA"));
    EXPECT_EQ(second.GetAscent(), first.GetAscent());
    EXPECT_EQ(second.GetHeight(), first.GetHeight());
    EXPECT_EQ(second.GetLineSpacing(), first.GetLineSpacing());
    EXPECT_EQ(second.GetPointSize(), 20);
    EXPECT_EQ(second.GetDefineText(L"glyphs"), L"");  // defines are not cached
    // The record written from the restored font is the same bytes.
    std::vector<std::uint8_t> a(first.WriteCacheRecord(nullptr, 0));
    std::vector<std::uint8_t> b(second.WriteCacheRecord(nullptr, 0));
    ASSERT_EQ(a.size(), b.size());
    first.WriteCacheRecord(a.data(), a.size());
    second.WriteCacheRecord(b.data(), b.size());
    EXPECT_EQ(a, b);
}

TEST_F(ImageFontFixture, StaleOrDamagedCachesAreRebuilt) {
    ImageFont::SetWriteFontCache(true);
    { ImageFont first(descriptor); }
    std::string cacheFile = ImageFont::GetCacheFileName(descriptor);

    // Stale: one byte of the descriptor changes.
    WriteDescriptor(std::string(kDescriptor) + "LayerSetSpacing Main 2;\n");
    {
        ImageFont font(descriptor);
        EXPECT_FALSE(font.WasReadFromCache());
        EXPECT_EQ(font.StringWidth(L"AB"), 8 + 2 + 9);
    }
    {
        ImageFont again(descriptor);
        EXPECT_TRUE(again.WasReadFromCache());
        EXPECT_EQ(again.StringWidth(L"AB"), 19);
    }

    // Damaged: every truncation, and counts overwritten with large values.
    std::vector<char> bytes(std::filesystem::file_size(cacheFile));
    std::ifstream(cacheFile, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    for (std::size_t cut : {std::size_t{16}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
        std::ofstream(cacheFile, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(cut));
        ImageFont font(descriptor);
        EXPECT_FALSE(font.WasReadFromCache()) << cut;
        EXPECT_EQ(font.StringWidth(L"AB"), 19) << cut;
        EXPECT_EQ(std::filesystem::file_size(cacheFile), bytes.size()) << "rewritten whole";
    }
    std::vector<char> damaged = bytes;
    for (std::size_t i = 16 + 4 * 4 + 1 + 4; i + 4 <= damaged.size(); i += 37) {
        damaged[i] = '\x7f';
        damaged[i + 1] = '\x7f';
        damaged[i + 2] = '\x7f';
        damaged[i + 3] = '\x7f';
    }
    std::ofstream(cacheFile, std::ios::binary | std::ios::trunc)
        .write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
    ImageFont font(descriptor);  // read or refused, never read past the end
    font.StringWidth(L"AVB");
}

// A record whose glyph geometry no font can have (a negative or huge sheet width, an offset near
// the int range's end) is refused whole: the font keeps what it had and still lays out text.
TEST_F(ImageFontFixture, CacheRecordsWithGeometryOutOfRangeAreRefused) {
    ImageFont source(descriptor);
    std::vector<std::uint8_t> record(source.WriteCacheRecord(nullptr, 0));
    source.WriteCacheRecord(record.data(), record.size());
    // Main's 'A': sheet rectangle (0 0 8 12), offsets (0 0), as six little-endian int32s.
    const std::int32_t glyph[] = {0, 0, 8, 12, 0, 0};
    auto at = std::search(record.begin(), record.end(), reinterpret_cast<const std::uint8_t*>(glyph),
                          reinterpret_cast<const std::uint8_t*>(glyph) + sizeof(glyph));
    ASSERT_NE(at, record.end());
    const std::size_t glyphAt = static_cast<std::size_t>(at - record.begin());
    struct Case {
        int field;  // 0..5: x, y, width, height, offset x, offset y
        std::int32_t value;
        bool read;
    };
    const Case cases[] = {
        {2, 10, true},
        {4, -3, true},
        {2, -1, false},
        {3, -5, false},
        {2, Tavo::kFontGeometryLimit + 1, false},
        {2, -2147483627, false},
        {4, -33554423, false},
        {5, std::numeric_limits<std::int32_t>::max(), false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = record;
        std::memcpy(bytes.data() + glyphAt + 4 * c.field, &c.value, 4);
        ImageFont font(descriptor);
        const int before = font.StringWidth(L"AB");
        EXPECT_EQ(font.ReadCacheRecord(bytes.data(), bytes.size()), c.read) << c.field << " " << c.value;
        if (!c.read)
            EXPECT_EQ(font.StringWidth(L"AB"), before);
        font.SetPointSize(33);  // scaled layers are built from whatever was read
        Layout(font, L"AVB");
    }
}

TEST_F(ImageFontFixture, FailedDescriptorsDrawNothing) {
    WriteDescriptor("CreateLayer Main;\nLayerSetImage Main 'nothing.png';\n");
    ImageFont font(descriptor);
    EXPECT_FALSE(font.GetFontData()->mInitialized);
    EXPECT_EQ(font.StringWidth(L"AB"), 0);
    int width = 5;
    EXPECT_TRUE(Layout(font, L"AB", &width).empty());
    EXPECT_EQ(width, 0);
    ImageFont missing((dir / "none.txt").string());
    EXPECT_FALSE(missing.GetFontData()->mInitialized);
}

TEST_F(ImageFontFixture, DuplicatesShareTheDescriptor) {
    ImageFont font(descriptor);
    font.SetPointSize(40);
    std::unique_ptr<Tavo::Font> copy = font.Duplicate();
    EXPECT_EQ(copy->ToImageFont()->GetFontData(), font.GetFontData());
    EXPECT_EQ(font.GetFontData()->mRefCount, 2);
    EXPECT_EQ(copy->StringWidth(L"AV"), font.StringWidth(L"AV"));
    copy.reset();
    EXPECT_EQ(font.GetFontData()->mRefCount, 1);
}

TEST(ImageFont, SmallRunsAndOrderBuckets) {
    auto sheet = MakeSheet();
    ImageFont font(sheet);
    Tavo::FontLayer& layer = font.GetFontData()->mFontLayerList.front();
    for (wchar_t c : {L'A', L'B', L' ', L'#'}) {
        Tavo::FontCharInfo* rec = layer.mCharData.Get(c, true);
        rec->mRectWidth = 8;
        rec->mRectHeight = 12;
        rec->mWidth = 10;
        rec->mOrder = c == L'A' ? 500 : 0;  // clamped into the last bucket
    }
    Tavo::Graphics g(nullptr);
    std::vector<Rect> rects;
    int width = 0;
    font.DrawStringRects(&g, 0, 12, L"B#AB#", Color::White, Rect(), &rects, &width);
    // B full size; the run "#AB#" is drawn small, 10 pixels up, '#' as zero-width spaces.
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0], Rect(0, 0, 8, 12));
    EXPECT_EQ(rects[2], Rect(10, -10, 8, 12));
    EXPECT_EQ(rects[3], Rect(16, -10, 8, 12));
    EXPECT_EQ(width, 10 + 0 + 6 + 6 + 0);
    EXPECT_EQ(font.StringWidth(L"B#AB#"), 50);  // measuring knows no small runs
}

}  // namespace
