// The small text font the build makes: the sheet and descriptor hold the program's own signs and
// the alphabets of player names, each draws its glyph, and drawing the sheet leaves the process's
// system font file as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "tests/support/ScratchFolder.h"
#include "tools/assets/TextImageFont.h"

namespace {

namespace fs = std::filesystem;
using Tavo::SysFont;
using Tavo::DefaultAssets::MakeTextImageFont;
using Tavo::DefaultAssets::TextImageFont;

// Puts the system fonts back on the packaged face whatever a case left set.
class TextImageFontTest : public ::testing::Test {
protected:
    void TearDown() override { SysFont::SetFontFile(SysFont::kDefaultFontFile); }
};

TEST_F(TextImageFontTest, TheSheetHoldsTheProgramsSignsAndNameAlphabetsAndEachDrawsItsGlyph)
{
    TextImageFont font;
    std::string error;
    ASSERT_TRUE(MakeTextImageFont(SysFont::kDefaultFontFile, "sheet.png", 16, font, error)) << error;
    // Wide enough for every glyph, far from a device's texture limit.
    EXPECT_LE(font.sheet.width, 1024);
    EXPECT_LE(font.sheet.height, 1024);

    const TavoTest::ScratchFolder scratch("textimagefont");
    const fs::path folder = scratch.Path();
    std::ofstream(folder / "font.txt", std::ios::binary) << font.Descriptor(16);
    std::unique_ptr<ImageLib::Image> sheet = ImageLib::Image::Create(font.sheet.width, font.sheet.height);
    ASSERT_TRUE(sheet != nullptr);
    std::copy(font.sheet.pixels.begin(), font.sheet.pixels.end(), sheet->GetPixels());
    std::string png;
    ASSERT_TRUE(ImageLib::EncodePNG(*sheet, 0, png));
    std::ofstream(folder / "sheet.png", std::ios::binary) << png;

    Tavo::AppFolderLayout layout;
    layout.mRoot = (folder / "reader").string() + "/";
    Tavo::DiskFileDriver files(layout);
    files.Init();
    Tavo::IFileDriver* const earlier = Tavo::GetFileDriver();
    Tavo::SetFileDriver(&files);
    auto loaded = std::make_unique<Tavo::ImageFont>((folder / "font.txt").string());
    Tavo::SetFileDriver(earlier);
    ASSERT_TRUE(loaded->GetFontData()->mInitialized);

    // Letters, the price and limit signs, and names in Latin Extended-A, Greek and Cyrillic.
    const wchar_t* const texts[] = {L"A",      L"\u00e9",       L"\u221e",       L"\u20b9",      L"\u20ac",
                                    L"\u2019", L"\u0141\u0151", L"\u03a9\u03bb", L"\u0416\u044f"};
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(static_cast<int>(text[0]));
        const int width = loaded->StringWidth(text);
        EXPECT_GT(width, 3);
        Tavo::MemoryImage dest;
        dest.Create(40, 40);
        Tavo::Graphics g(&dest);
        g.SetFont(loaded.get());
        g.SetColor(Tavo::Color(0, 0, 0));
        g.DrawString(text, 8, 28);
        const std::uint32_t* pixels = dest.GetPixels();
        const int inked = static_cast<int>(
            std::count_if(pixels, pixels + 40 * 40, [](std::uint32_t pixel) { return (pixel >> 24) > 0; }));
        EXPECT_GE(inked, 4) << inked;
    }
}

TEST_F(TextImageFontTest, TheSystemFontFileSetBeforeIsBackAfterEitherOutcome)
{
    const std::string earlier = (fs::path(testing::TempDir()) / "earlier.ttf").string();
    for (const std::string& face : {std::string(SysFont::kDefaultFontFile), earlier + ".missing"}) {
        SCOPED_TRACE(face);
        SysFont::SetFontFile(earlier);
        TextImageFont font;
        std::string error;
        EXPECT_EQ(MakeTextImageFont(face, "sheet.png", 16, font, error), face == SysFont::kDefaultFontFile) << error;
        EXPECT_EQ(SysFont::GetFontFile(), earlier);
    }
}

}  // namespace
