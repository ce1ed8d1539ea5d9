// The small text font of the game's screens is an image font: the build draws its glyph sheet and
// writes its descriptor, the program draws the daily challenge's texts from that sheet, keeps the
// parsed descriptor in a cache record under the documents folder, and on the next start reads the
// record back instead of parsing, drawing the same glyphs. A damaged record is made again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "tools/assets/DefaultAssets.h"
#include "tools/assets/TextImageFont.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::Screenshot;

// The daily challenge's "no score" text: its box on the page, its tint and its scale.
constexpr int kTextLeft = 20, kTextTop = 370, kTextRight = 300, kTextBottom = 410;
constexpr uint32_t kTextTint = 0xF0F0FA;
constexpr double kTextScale = 1.5;

bool IsGlyphPixel(uint32_t pixel) { return TavoProgramTest::NearColour(pixel, kTextTint, 40); }

class ImageFontFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ImageFontFlowTest() : ProgramFlowTest("imagefont") {}

    // The descriptor the build made for the small text font, as the build's own tool makes it,
    // with its sheet beside it in a scratch folder.
    std::string WriteBuiltDescriptor()
    {
        Tavo::DefaultAssets::TextImageFont font;
        std::string error;
        EXPECT_TRUE(Tavo::DefaultAssets::MakeTextImageFont(Tavo::SysFont::kDefaultFontFile,
                                                           Tavo::DefaultAssets::kTextFontSheetName, 16, font, error))
            << error;
        const fs::path folder = mDir / "built";
        fs::create_directories(folder);
        mDescriptorBytes = font.Descriptor(16);
        std::ofstream(folder / "txt_small.txt", std::ios::binary) << mDescriptorBytes;
        std::unique_ptr<ImageLib::Image> sheet = ImageLib::Image::Create(font.sheet.width, font.sheet.height);
        std::string png;
        EXPECT_TRUE(sheet != nullptr);
        if (sheet) {
            std::copy(font.sheet.pixels.begin(), font.sheet.pixels.end(), sheet->GetPixels());
            EXPECT_TRUE(ImageLib::EncodePNG(*sheet, 0, png));
        }
        std::ofstream(folder / Tavo::DefaultAssets::kTextFontSheetName, std::ios::binary) << png;
        return (folder / "txt_small.txt").string();
    }

    // The run's page, from the menu: DAILY, then a picture of it.
    std::string ShowDailyPage(const std::string& shot, const std::string& toMenu = TavoProgramTest::kClosePromotion)
    {
        return toMenu + "idle\nframes 30\ntap 400 830\nwait DailyChallenge\nframes 60\nshot " + At(shot) + "\ntexts " +
               At(shot + ".txt") + "\n";
    }

    std::string mDescriptorBytes;
};

TEST_F(ImageFontFlowTest, TheDailyPagesTextsDrawFromTheBuiltGlyphSheetAndTheNextStartReadsTheCachedDescriptor)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", {"dailychallengeunlocked"});
    const std::string descriptor = WriteBuiltDescriptor();
    const std::string text = "NO SCORE YET";

    ASSERT_EQ(RunProgram(ShowDailyPage("first.png")), "");
    EXPECT_NE(TavoProgramTest::FileText(At("first.png.txt")).find(text), std::string::npos)
        << TavoProgramTest::FileText(At("first.png.txt"));
    EXPECT_EQ(LastLogLine("font FONT_EXPORT_TXT_SMALL"),
              "font FONT_EXPORT_TXT_SMALL from fonts\\export\\txt_small.txt: descriptor parsed");

    // The parsed descriptor is kept after the digest of the descriptor the build made.
    const fs::path record = mDir / "data/Documents/cached/fonts/export/txt_small.txt.cfw2";
    const std::string kept = TavoProgramTest::FileText(record);
    ASSERT_GT(kept.size(), 16u) << record;
    uint8_t digest[16];
    Tavo::MD5Context context;
    Tavo::MD5Init(context);
    Tavo::MD5Update(context, mDescriptorBytes.data(), static_cast<uint32_t>(mDescriptorBytes.size()));
    Tavo::MD5Final(digest, context);
    EXPECT_EQ(std::memcmp(kept.data(), digest, 16), 0);
    EXPECT_TRUE(fs::exists(mDir / "data/Documents/cached/fonts/export/txt_small_3x.txt.cfw2"));

    // The text's glyphs stand where the page writes it (centred in its box), as wide as the
    // descriptor's glyphs make it at the text's scale.
    Tavo::AppFolderLayout layout;
    layout.mRoot = (mDir / "reader").string() + "/";
    Tavo::DiskFileDriver files(layout);
    files.Init();
    Tavo::SetFileDriver(&files);
    auto font = std::make_unique<Tavo::ImageFont>(descriptor);
    Tavo::SetFileDriver(nullptr);
    ASSERT_TRUE(font->GetFontData()->mInitialized)
        << (font->GetFontData()->GetMessages().empty()
                ? std::string()
                : Tavo::WideToNarrowString(font->GetFontData()->GetMessages().front()));
    const int width = font->StringWidth(std::wstring(text.begin(), text.end()));
    ASSERT_GT(width, 40);
    Screenshot first;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("first.png"), first));
    int left = kTextRight, right = kTextLeft, glyphPixels = 0;
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = kTextLeft; x < kTextRight; ++x)
            if (IsGlyphPixel(first.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                ++glyphPixels;
            }
    EXPECT_GT(glyphPixels, 60);
    EXPECT_NEAR(right + 1 - left, static_cast<int>(width * kTextScale), 8) << "left " << left << " right " << right;
    EXPECT_NEAR((left + right) / 2, (kTextLeft + kTextRight) / 2, 4) << "left " << left << " right " << right;

    // The next start takes the descriptor from its record and draws the same glyphs.
    ASSERT_EQ(RunProgram(ShowDailyPage("second.png", "wait MainMenu\n")), "");
    EXPECT_EQ(LastLogLine("font FONT_EXPORT_TXT_SMALL"),
              "font FONT_EXPORT_TXT_SMALL from fonts\\export\\txt_small.txt: its cache record");
    Screenshot second;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("second.png"), second));
    int differing = 0;
    for (int y = kTextTop; y < kTextBottom; ++y)
        for (int x = kTextLeft; x < kTextRight; ++x)
            differing += IsGlyphPixel(first.At(x, y)) != IsGlyphPixel(second.At(x, y)) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// A font's cache record found damaged at a start (removed, a link that leads nowhere, a folder in
// its place, unreadable) is passed over: the start parses the descriptor and makes the record
// again in its place (a folder there is moved aside first), and the next start reads the record.
TEST_F(ImageFontFlowTest, ADamagedCacheRecordIsMadeAgainAndReadAtTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path record = mDir / "data/Documents/cached/fonts/export/txt_small.txt.cfw2";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n"), "");
    const std::string kept = TavoProgramTest::FileText(record);
    ASSERT_GT(kept.size(), 16u) << record;
    const bool unprivileged = TavoProgramTest::CanStartWithoutReadingRights();
    for (const TavoProgramTest::FileDamage& damage : TavoProgramTest::FileDamages(true)) {
        SCOPED_TRACE(damage.name);
        if (damage.unreadable && !unprivileged)
            continue;
        damage.apply(record);
        ProgramRun run{"", "wait MainMenu\nidle\nframes 30\n"};
        if (damage.unreadable)
            run.launcher = TavoProgramTest::kWithoutReadingRights;
        ASSERT_EQ(Run(run), "");
        EXPECT_EQ(LastLogLine("font FONT_EXPORT_TXT_SMALL"),
                  "font FONT_EXPORT_TXT_SMALL from fonts\\export\\txt_small.txt: descriptor parsed");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
        EXPECT_EQ(TavoProgramTest::FileText(record), kept);
        ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n"), "");
        EXPECT_EQ(LastLogLine("font FONT_EXPORT_TXT_SMALL"),
                  "font FONT_EXPORT_TXT_SMALL from fonts\\export\\txt_small.txt: its cache record");
    }
}

}  // namespace
