#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace {

using Tavo::SysFont;

TEST(SysFont, DrawsReadableGlyphsInsideTheMeasuredBox) {
    SysFont font("Arial Unicode MS", 10);
    ASSERT_TRUE(SysFont::GetLastError().empty()) << SysFont::GetLastError();
    ASSERT_GT(font.GetHeight(), 0);
    const std::wstring text = L"Hello, Wg\u00e9\u20ac";
    int width = font.StringWidth(text);
    ASSERT_GT(width, 40);

    Tavo::MemoryImage dest;
    dest.Create(160, 40);
    Tavo::Graphics g(&dest);
    g.SetFont(&font);
    g.SetColor(Tavo::Color(0, 0, 0));
    const int x = 20, baseline = 25;
    g.DrawString(text, x, baseline);
    // The measured box: the advance width by the line height, from the ascent above the
    // baseline. A glyph may reach a pixel left of its pen (negative bearing): one column of slack.
    const int left = x - 1, right = x + width + 1;
    const int top = baseline - font.GetAscent(), bottom = top + font.GetHeight();
    const std::uint32_t* px = dest.GetPixels();
    int inked = 0, outside = 0, solid = 0;
    for (int y = 0; y < 40; ++y) {
        for (int px_x = 0; px_x < 160; ++px_x) {
            std::uint32_t p = px[y * 160 + px_x];
            if ((p >> 24) == 0)
                continue;
            ++inked;
            solid += (p >> 24) > 200;
            if (px_x < left || px_x >= right || y < top || y >= bottom)
                ++outside;
            EXPECT_EQ(p & 0xFFFFFF, 0u);  // drawn in the context's colour
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_GT(solid, 40);  // real strokes, not just a haze
    EXPECT_EQ(outside, 0);
    // Every letter inks its own columns: "H" on the left, the euro sign at the end.
    auto columnInked = [&](int cx) {
        for (int y = top; y < bottom; ++y)
            if ((px[y * 160 + cx] >> 24) != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(columnInked(x + 1));
    EXPECT_TRUE(columnInked(x + width - font.CharWidth(L'\u20ac') / 2));
}

TEST(SysFont, MeasuresLikeEveryOtherSystemFont) {
    SysFont a("Arial", 10), b("Times", 30, true, true, true);
    for (const wchar_t* s : {L"Hi", L"The quick brown fox", L"\u00e9t\u00e9", L"a\nb\r"}) {
        EXPECT_EQ(a.StringWidth(s), b.StringWidth(s));
    }
    EXPECT_EQ(a.StringWidth(L"Hi"), a.CharWidth(L'H') + a.CharWidth(L'i'));
    EXPECT_EQ(a.CharWidth(L'\n'), 0);
    EXPECT_EQ(a.CharWidth(L'\r'), 0);
    EXPECT_GT(a.CharWidth(L'W'), a.CharWidth(L'i'));
    std::unique_ptr<Tavo::Font> copy = a.Duplicate();
    EXPECT_EQ(copy->GetHeight(), a.GetHeight());
    EXPECT_EQ(copy->StringWidth(L"Hi"), a.StringWidth(L"Hi"));
}

TEST(SysFont, RebindsAfterTheSharedFontIsReleased) {
    SysFont before("Arial", 10);
    int width = before.StringWidth(L"Hello");
    SysFont::ReleaseSharedFont();
    EXPECT_EQ(SysFont::GetSharedFont(), nullptr);
    SysFont after("Arial", 10);
    EXPECT_EQ(after.StringWidth(L"Hello"), width);
    EXPECT_EQ(before.StringWidth(L"Hello"), width);  // binds again on use
    // Characters beyond the first 256 join the sheet when first asked for.
    EXPECT_GT(before.StringWidth(L"\u0416\u03a9"), 0);
}

TEST(SysFont, MissingFontFileIsReportedClearly) {
    SysFont::SetFontFile("/no/such/folder/Missing.ttf");
    SysFont font("Arial", 10);
    EXPECT_NE(SysFont::GetLastError().find("/no/such/folder/Missing.ttf"), std::string::npos);
    EXPECT_EQ(font.StringWidth(L"Hello"), 0);
    Tavo::MemoryImage dest;
    dest.Create(10, 10);
    Tavo::Graphics g(&dest);
    font.DrawString(&g, 0, 8, L"Hi", Tavo::Color::White, g.GetClipRect());
    SysFont::SetFontFile(SysFont::kDefaultFontFile);
    SysFont again("Arial", 10);
    EXPECT_TRUE(SysFont::GetLastError().empty());
    EXPECT_GT(again.StringWidth(L"Hello"), 0);
}

}  // namespace
