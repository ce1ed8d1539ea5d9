/*
 * Draws images and text through Graphics and compares what comes out with expected strings. In the
 * image tests, Graphics passes its work to a recording device, which logs each call with its
 * position, source rectangle and colour or clip. In the text tests, a test font logs the position,
 * text and colour of each run. Most checks compare a whole log, so the order and number of calls
 * matter as much as their values. The last test uses no recording device and reads pixels from a
 * memory image instead.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsTestSupport.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace {

using Tavo::Color;
using Tavo::Graphics;
using Tavo::Rect;
using TavoTest::FixedTestFont;
using TavoTest::RecordingDeviceHost;
using TavoTest::ScopedImageHost;

// Member order matters: scoped points at host, and g draws on dest. Members are destroyed in
// reverse, so g and scoped go before the things they use.
class ImageDrawing : public ::testing::Test {
protected:
    RecordingDeviceHost host;
    ScopedImageHost scoped{&host};
    Tavo::MemoryImage dest;
    Tavo::MemoryImage src;
    std::unique_ptr<Graphics> g;

    void SetUp() override {
        dest.Create(100, 100);
        src.Create(30, 20);
        g = std::make_unique<Graphics>(&dest);
        // Empties the log after the setup, so a test sees only its own calls.
        host.mDevice.Clear();
    }
    std::vector<std::string>& calls() { return host.mDevice.mCalls; }
};

// Clipping trims the source along with the target. At x -5 the first 5 columns are lost, leaving
// 25 from source x 5; at x 95 only 5 of 10 columns fit. For the mirrored blit the cut is on the
// other side: the right half of the target is clipped away, and that shows the left half of the
// source, so columns 10 to 19 remain.
TEST_F(ImageDrawing, ClippedBlitsMoveTheSource) {
    const std::string white = "255,255,255,255 0";
    g->DrawImage(&src, -5, 0);
    g->DrawImage(&src, 95, 90, Rect(2, 3, 10, 10));
    g->DrawImage(&src, 0, 0, Rect(25, 0, 10, 5));  // beyond the image: nothing
    g->SetClipRect(0, 0, 10, 10);
    g->DrawImageMirror(&src, 0, 0, Rect(0, 0, 20, 5));
    g->DrawImageMirror(&src, 0, 0, Rect(0, 0, 40, 5));  // source outside: nothing
    std::vector<std::string> expected = {"Blt 0,0 5,0,25,20 " + white,
                                         "Blt 95,90 2,3,5,10 " + white,
                                         "BltMirror 0,0 10,0,10,5"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ImageDrawing, ImageColourRule) {
    g->SetColor(Color(10, 20, 30, 40));
    g->DrawImage(&src, 0, 0);
    g->SetColorizeImages(true);
    g->DrawImage(&src, 0, 0);
    // Pushing keeps the current colour 10,20,30,40 as the multiplier. It still tints the image
    // after the colour is set to white and colorizing is switched off.
    g->PushColorMult();
    g->SetColor(Color(255, 255, 255, 255));
    g->SetColorizeImages(false);
    g->DrawImage(&src, 0, 0);  // the top multiplier
    std::vector<std::string> expected = {"Blt 0,0 0,0,30,20 255,255,255,255 0",
                                         "Blt 0,0 0,0,30,20 10,20,30,40 0",
                                         "Blt 0,0 0,0,30,20 10,20,30,40 0"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ImageDrawing, ScaleAppliesOnlyWhereItShould) {
    // The point and rectangle forms are scaled: 5,6 with 30 x 20 becomes 10,12 with 60 x 40. The
    // form taking x, y, width and height and the float form pass their numbers on unscaled.
    g->SetScale(2, 2, 0, 0);
    g->DrawImage(&src, 5, 6);
    g->DrawImage(&src, Rect(1, 2, 10, 10), Rect(0, 0, 30, 20));
    g->DrawImage(&src, 1, 2, 10, 10);
    g->DrawImageF(&src, 1.5f, 2.5f);
    std::vector<std::string> expected = {
        "BltStretched 10,12,60,40 0,0,30,20 0,0,100,100",
        "BltStretched 2,4,20,20 0,0,30,20 0,0,100,100",
        "BltStretched 1,2,10,10 0,0,30,20 0,0,100,100",
        "BltF 1.5,2.5 0,0,30,20 0,0,100,100 255,255,255,255"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ImageDrawing, CellsRotationsAndMatrices) {
    src.mNumCols = 3;
    src.mNumRows = 2;
    // Cells are numbered row by row and measure 30 / 3 by 20 / 2. Number 4 is column 4 % 3 = 1 and
    // row 4 / 3 = 1, so its source starts at 10,10.
    g->DrawImageCel(&src, 0, 0, 4);    // column 1, row 1
    g->DrawImageCel(&src, 0, 0, 6);    // out of range
    g->DrawImageCel(&src, 0, 0, -1, 0);
    // Set after the cell draws, so it moves only the three calls below: 10,10 becomes 11,11 and
    // 3,4 becomes 4,5. The rotation centre 15,10 is the middle of the image and does not move.
    g->Translate(1, 1);
    g->DrawImageRotated(&src, 10, 10, 0.5);
    g->DrawImageMatrix(&src, Tavo::TavoMatrix3(), 3, 4);
    Tavo::TavoTransform2D t;
    t.Translate(5, 0);
    g->DrawImageTransformF(&src, t, 0, 0);  // translation only: a float blit
    std::vector<std::string> expected = {
        "Blt 0,0 10,10,10,10 255,255,255,255 0",
        "BltRotated 11,11 a=0.5 c=15,10 0,0,30,20 0,0,100,100",
        "BltMatrix 4,5 0,0,30,20 0,0,100,100 0",
        "BltMatrix 1,1 0,0,30,20 0,0,100,100 0"};  // a 3-D context takes the matrix path
    EXPECT_EQ(calls(), expected);
}

TEST_F(ImageDrawing, TriangleStripsGoInBatchesOfAHundred) {
    // A strip of 250 triangles needs 250 + 2 vertices. Each vertex carries its index as x, so the
    // log tells which vertices a batch used.
    std::vector<Tavo::TexturedVertex> strip(252);
    for (std::size_t i = 0; i < strip.size(); ++i)
        strip[i].mX = static_cast<float>(i);
    g->DrawTrianglesTexStrip(&src, strip.data(), 250);
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0], "BltTrianglesTex 100 0,0 -");
    EXPECT_EQ(calls()[2], "BltTrianglesTex 50 0,0 -");
    // Batches must overlap by two vertices for the strip to continue: the third starts at vertex
    // 200, and its last triangle is 249, made of vertices 249, 250 and 251.
    const auto& last = host.mDevice.mTriangleBatches[2];
    EXPECT_EQ(last.front(), "200");  // triangle 200 is (v200, v201, v202)
    EXPECT_EQ(last.back(), "251");
}

TEST_F(ImageDrawing, StretchedNinePartBox) {
    Tavo::MemoryImage box;
    box.Create(12, 12);  // 4-pixel corners
    // The target is 5 wide, less than two 4-pixel corners, so both are squeezed to 3 and overlap
    // in one column (x 0 and x 2). No width is left for top, bottom or middle pieces, while the
    // sides fill the 20 - 8 = 12 rows between the corners.
    g->DrawImageBoxStretch(Rect(0, 0, 5, 20), &box);
    std::vector<std::string> expected = {
        "BltStretched 0,0,3,4 0,0,4,4 0,0,100,100",
        "BltStretched 2,0,3,4 8,0,4,4 0,0,100,100",
        "BltStretched 0,16,3,4 0,8,4,4 0,0,100,100",
        "BltStretched 2,16,3,4 8,8,4,4 0,0,100,100",
        "BltStretched 0,4,3,12 0,4,4,4 0,0,100,100",
        "BltStretched 2,4,3,12 8,4,4,4 0,0,100,100"};
    EXPECT_EQ(calls(), expected);
}

TEST_F(ImageDrawing, TiledNinePartBox) {
    Tavo::MemoryImage box;
    box.Create(9, 9);  // 3-pixel corners, 3-pixel middle
    // Inside the corners 13 - 6 = 7 by 11 - 6 = 5 pixels remain, which takes 3 tiles across and 2
    // down, the last of each cut short. Top and bottom tiles alternate after the four corners, so
    // the third top tile is call 8.
    g->DrawImageBox(Rect(10, 10, 13, 11), &box);
    std::vector<std::string>& c = calls();
    // Four corners, two tiles along top and bottom (7 wide / 3 = 3 tiles... ceil), sides, middle.
    ASSERT_GE(c.size(), 4u);
    EXPECT_EQ(c[0], "Blt 10,10 0,0,3,3 255,255,255,255 0");
    EXPECT_EQ(c[1], "Blt 20,10 6,0,3,3 255,255,255,255 0");
    EXPECT_EQ(c[3], "Blt 20,18 6,6,3,3 255,255,255,255 0");
    // The third top tile is cut by the narrowed clip (x 13 to 20).
    EXPECT_EQ(c[8], "Blt 19,10 3,0,1,3 255,255,255,255 0");
    int middle = 0;
    // The leading space ties the match to the start of the source rectangle, where 3,3 means the
    // middle piece; a size of 3,3 follows a comma and is not counted.
    for (const std::string& s : c)
        middle += s.find(" 3,3,") != std::string::npos;
    EXPECT_EQ(middle, 6);  // 3 columns x 2 rows of the middle piece
    EXPECT_EQ(g->GetClipRect(), Rect(0, 0, 100, 100));  // put back
}

class TextDrawing : public ImageDrawing {
protected:
    FixedTestFont font;
    void SetUp() override {
        // Has to run first, since it creates g.
        ImageDrawing::SetUp();
        g->SetFont(&font);
        g->SetColor(Color(1, 2, 3, 200));
    }
};

TEST_F(TextDrawing, ColourEscapes) {
    struct Case {
        const wchar_t* text;
        bool escapes;
        int width;
        std::vector<std::string> drawn;
    };
    // The letters used here are 6 wide. An escape replaces red, green and blue but keeps alpha
    // 200, and oldclr returns to the starting colour. A doubled caret prints one caret, an unknown
    // name gives black, and an escape that is not closed swallows the rest of the text.
    const Case cases[] = {
        {L"ab^FF0000^cd", true, 24, {"0,9 ab 1,2,3,200", "12,9 cd 255,0,0,200"}},
        {L"a^^b", true, 18, {"0,9 a^b 1,2,3,200"}},
        {L"^FF0000^", false, 48, {"0,9 ^FF0000^ 1,2,3,200"}},
        {L"x^00ff00!y^oldclr!z", true, 18,
         {"0,9 x 1,2,3,200", "6,9 y 0,255,0,200", "12,9 z 1,2,3,200"}},
        {L"x^orange!y", true, 12, {"0,9 x 1,2,3,200", "6,9 y 0,0,0,200"}},
        {L"ab^FF00", true, 12, {"0,9 ab 1,2,3,200"}},
    };
    for (const Case& c : cases) {
        font.mDrawn.clear();
        g->SetColor(Color(1, 2, 3, 200));
        g->SetTextColorEscapes(c.escapes);
        EXPECT_EQ(g->WriteString(c.text, 0, 9), c.width);
        EXPECT_EQ(font.mDrawn, c.drawn);
    }
}

TEST_F(TextDrawing, JustificationAndRanges) {
    // Mode 1 sets the text against the right edge: the part "bc" (offset 1, length 2) is 12 wide,
    // so it starts at 10 + 40 - 12 = 38. Mode 0 centres it: 10 + (40 - 24) / 2 = 18. A length of
    // -1 takes the whole string.
    EXPECT_EQ(g->WriteString(L"abcd", 10, 5, 40, 1, true, 1, 2, -1), 12);
    EXPECT_EQ(g->WriteString(L"abcd", 10, 5, 40, 0, true, 0, -1, -1), 24);
    EXPECT_EQ(font.mDrawn,
              (std::vector<std::string>{"38,5 bc 1,2,3,200", "18,5 abcd 1,2,3,200"}));
}

TEST_F(TextDrawing, WordWrapHeightsAndLines) {
    struct Case {
        const wchar_t* text;
        int width;
        int height;
        int lines;
        int maxWidth;
    };
    // Ascent 8, padding 1, descent 2, line spacing 12: one line is 7 + 2 = 9 high.
    const Case cases[] = {
        {L"abc", 100, 9, 0, 18},
        {L"abc def", 30, 21, 1, 18},
        {L"a\n\nb", 100, 33, 2, 6},  // two line feeds make an empty line
        {L"abcdefgh", 20, 33, 2, 18},  // a long word breaks between characters
        {L"W", 5, 9, 1, 9},            // wider than the box: a line of its own
        {L"abc   def", 30, 21, 1, 30},
    };
    for (const Case& c : cases) {
        int maxWidth = -1;
        int lines = -1;
        EXPECT_EQ(g->GetWordWrappedHeight(c.width, c.text, -1, &maxWidth, &lines), c.height)
            << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(maxWidth, c.maxWidth);
    }
}

TEST_F(TextDrawing, WrappedLinesStartAfterTheSpaces) {
    std::map<int, int> starts;
    int lastWidth = 0;
    g->WriteWordWrapped(Rect(0, 0, 30, 100), L"abc   def ghij", -1, -1, nullptr, -1, &lastWidth,
                        nullptr, true, &starts);
    // Keys are the y each line is written at, starting at ascent 8 - padding 1 = 7 and growing by
    // 12. Values are the index of the line's first character: d is at 6, after three spaces. In
    // the log below, one of the spaces after abc is the separator before the colour.
    EXPECT_EQ(starts, (std::map<int, int>{{7, 0}, {19, 6}, {31, 10}}));
    // The break is at the last space: the spaces before it stay on the first line.
    EXPECT_EQ(font.mDrawn, (std::vector<std::string>{"0,7 abc   1,2,3,200", "0,19 def 1,2,3,200",
                                                     "0,31 ghij 1,2,3,200"}));
    EXPECT_EQ(lastWidth, 21);
    EXPECT_EQ(g->GetColor(), Color(1, 2, 3, 200));
}

TEST(GraphicsText, TextOnAMemoryImage) {
    Tavo::MemoryImage dest;
    dest.Create(40, 20);
    Graphics g(&dest);
    FixedTestFont font;
    font.mFill = true;
    g.SetFont(&font);
    g.SetColor(Color(0, 0, 255));
    g.WriteString(L"a^FF0000^b", 2, 10);
    const std::uint32_t* px = dest.GetPixels();
    // The index is row times width 40 plus column, so all three pixels lie in row 5. Text starts
    // at x 2 with 6 columns a letter: column 3 is in a, column 9 in b, and column 20 is past both
    // and stays untouched.
    EXPECT_EQ(px[5 * 40 + 3], 0xFF0000FFu);  // a in blue
    EXPECT_EQ(px[5 * 40 + 9], 0xFFFF0000u);  // b in red
    EXPECT_EQ(px[5 * 40 + 20], 0u);
}

}  // namespace
