/*
 * Loads font descriptor text into FontData and checks the layers, defines, character maps and
 * messages that result, then tests the character table on its own. Commands run against images
 * made in memory, so no test here reads an image file. The image loader and the message hook are
 * set through FontData itself and not through one object. Whoever installs one must therefore take
 * it out again before the data it captured goes away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/FontData.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

using Tavo::Color;
using Tavo::FontData;
using Tavo::FontLayer;

// Layer images come from memory: every path gives a 40 x 20 sheet.
class MemorySheets {
public:
    MemorySheets() {
        // The loader captures this, so the object has to outlive each load that uses it. A path
        // containing "missing" yields null, which is how the load failure case is produced.
        FontData::SetImageLoader([this](const std::string& path) -> std::shared_ptr<Tavo::Image> {
            mPaths.push_back(path);
            if (path.find("missing") != std::string::npos)
                return nullptr;
            auto image = std::make_shared<Tavo::MemoryImage>();
            image->Create(40, 20);
            return image;
        });
    }
    // Removes the loader while mPaths still exists; left in place, a later load would write
    // through a dangling pointer.
    ~MemorySheets() { FontData::SetImageLoader(nullptr); }
    std::vector<std::string> mPaths;
};

// An empty result stands for no message at all, which is what the succeeding case compares with.
std::wstring LastMessage(const FontData& d) {
    return d.GetMessages().empty() ? L"" : d.GetMessages().back();
}

TEST(FontDescriptor, CommandErrors) {
    MemorySheets sheets;
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* message;  // the message before " on Line"
    };
    // Image rectangles are x, y, width, height on the 40 x 20 sheet: (39 0 2 1) ends at 41 and is
    // refused. The values near 2147483647 check that huge offsets, widths and heights are rejected
    // by range. The first case also shows that command names ignore case.
    const Case cases[] = {
        {L"CreateLayer M; layersetimage M 'a.png';", true, L""},
        {L"CreateLayer M; LayerSetImages M 'a.png';", false, L"Unknown Command"},
        {L"CreateLayer M; LayerSetDrawMode M 2;", false, L"Invalid Paramater Type"},
        {L"CreateLayer M; LayerSetDrawMode M 1 2;", false, L"Invalid Number of Parameters"},
        {L"LayerSetAscent Nope 3;", false, L"Invalid Paramater Type"},
        {L"Define 3X 5;", false, L"Invalid Paramater Type"},
        {L"CreateLayer M; LayerSetImageMap M ('a') ((0 0 1 1));", false, L"Layer image not set"},
        {L"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('a' 'b') ((0 0 0 1) (39 0 2 1));",
         false, L"Image rectangle out of bounds"},
        {L"CreateLayer M; LayerSetImage M 'missing.png';", false, L"Failed to Load Image"},
        {L"CreateLayer M; LayerSetCharWidths M ('a' 'b') (1);", false, L"List Size Mismatch"},
        {L"CreateLayer M; LayerSetCharWidths M ('a' 'bc') (1 2);", false, L"Invalid Paramater Type"},
        {L"CreateLayer M; LayerSetOffset M (1 2 3);", false, L"Invalid Paramater Type"},
        {L"CreateLayer M; LayerSetOffset M (2000000 0);", false, L"Offset out of range"},
        {L"CreateLayer M; LayerSetCharOffsets M ('a') ((0 -2147483000));", false, L"Offset out of range"},
        {L"CreateLayer M; LayerSetCharWidths M ('a') (2147483000);", false, L"Width out of range"},
        {L"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('a') ((0 0 0 2147483000));",
         false, L"Image rectangle out of bounds"},
        {L"CreateLayer M; LayerSetImage M 'a.png'; LayerSetImageMap M ('a') ((0 0 -4 1));", false,
         L"Image rectangle out of bounds"},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so that layer M does not exist yet and no earlier message
        // is picked up.
        FontData d;
        EXPECT_EQ(d.LoadDescriptorText(c.text), c.ok) << c.text;
        std::wstring message = LastMessage(d);
        // Without a message, find gives npos and substr returns the whole empty string, so the
        // same line serves success and failure.
        EXPECT_EQ(message.substr(0, message.find(L" on Line")), c.message) << c.text;
    }
}

TEST(FontDescriptor, DuplicateLayersColoursAndSpans) {
    MemorySheets sheets;
    FontData d;
    // Loading succeeds although a message is logged: a repeated layer name is reported but does
    // not stop the commands after it.
    ASSERT_TRUE(d.LoadDescriptorText(
        L"CreateLayer Main; CreateLayer main;\n"
        L"LayerSetColorMult Main 0x80FF0000; LayerSetColorAdd Main 0xFF0000;\n"
        L"CreateLayer Other; LayerSetColorMult Other (1 0.5 0 1);\n"
        L"CreateHorzSpanRectList R (10 20 0 16) (5 7 9);\n"
        L"SetCharMap ('a' 'a' 'b') ('x' 'y' 'z');"));
    // The repeated name still adds a layer, giving Main, main and Other. Lookup ignores case and
    // finds the first, so the colour commands for Main land on the front one, and Other has base
    // order 2, counted from 0.
    EXPECT_EQ(d.mFontLayerList.size(), 3u);
    ASSERT_EQ(d.GetMessages().size(), 1u);
    EXPECT_NE(d.GetMessages()[0].find(L"Layer Already Exists"), std::wstring::npos);
    FontLayer* main = d.GetLayer("MAIN");
    EXPECT_EQ(main, &d.mFontLayerList.front());
    // A colour number is read as alpha, red, green, blue, so 0x80 becomes alpha 128. The add
    // colour 0xFF0000 has no alpha digits and comes out opaque. In a list, 0.5 gives 127, as 127.5
    // is cut and not rounded.
    EXPECT_EQ(main->mColorMult, Color(255, 0, 0, 128));
    EXPECT_EQ(main->mColorAdd, Color(255, 0, 0, 255));
    EXPECT_EQ(d.GetLayer("OTHER")->mColorMult, Color(255, 127, 0, 255));
    EXPECT_EQ(d.GetLayer("OTHER")->mBaseOrder, 2);
    // Each width in the second list replaces the 0 of the first rectangle, and x moves on by the
    // widths before it: 10, 10 + 5 = 15, 15 + 7 = 22.
    EXPECT_EQ(Tavo::DescParser::ElementToText(d.FindDefine(L"r"), false),
              L"(10, 20, 5, 16) (15, 20, 7, 16) (22, 20, 9, 16)");
    EXPECT_EQ(d.mCharMap.at(L'a'), L'x');  // the first mapping stays
    EXPECT_EQ(d.mCharMap.at(L'b'), L'z');
}

TEST(FontDescriptor, KerningIsSortedAndASecondListReplacesTheFirst) {
    FontData d;
    ASSERT_TRUE(d.LoadDescriptorText(L"CreateLayer M;"
                                     L"LayerSetKerningPairs M ('Wo' 'Wa' 'AV' 'AT' 'Qx') (1 2 3 4 5);"
                                     L"LayerSetKerningPairs M ('AV' 'AT' 'Wo') (-2 -1 -3);"));
    FontLayer* m = d.GetLayer("M");
    // Pairs are ordered by first character, then second: AT, AV, Wo. Each offset moves with its
    // pair, so AT keeps -1 although it was listed second.
    ASSERT_EQ(m->mKerningData.size(), 3u);
    EXPECT_EQ(m->mKerningData[0].mSecond, L'T');
    EXPECT_EQ(m->mKerningData[0].mOffset, -1);
    EXPECT_EQ(m->mKerningData[1].mSecond, L'V');
    EXPECT_EQ(m->mKerningData[2].mSecond, L'o');
    Tavo::FontCharInfo* a = m->mCharData.Get(L'A', false);
    Tavo::FontCharInfo* w = m->mCharData.Get(L'W', false);
    Tavo::FontCharInfo* q = m->mCharData.Get(L'Q', false);
    // A character holds a start index and a count into the sorted pairs: A owns entries 0 and 1, W
    // owns entry 2. The sorting is what keeps the pairs of one character next to each other.
    EXPECT_EQ(a->mKerningFirst, 0);
    EXPECT_EQ(a->mKerningCount, 2);
    EXPECT_EQ(w->mKerningFirst, 2);
    EXPECT_EQ(w->mKerningCount, 1);
    EXPECT_EQ(q->mKerningCount, 0);  // its range from the first list is gone
}

TEST(FontDescriptor, ErrorsCarryTheHeaderAndLine) {
    FontData d;
    std::vector<std::wstring> hooked;
    // The hook holds a reference to the local vector, so it is cleared below before the vector
    // goes out of scope.
    FontData::SetMessageHook([&](const std::wstring& m) { hooked.push_back(m); });
    d.mFontErrorHeader = L"Font Descriptor Error in f.txt\r\n";
    EXPECT_FALSE(d.LoadDescriptorText(L"# c\nBogus 1;"));
    FontData::SetMessageHook(nullptr);
    ASSERT_EQ(hooked.size(), 1u);
    // The comment line counts towards the line number, hence 2. The failing command is quoted
    // without its semicolon.
    EXPECT_EQ(hooked[0], L"Font Descriptor Error in f.txt\r\nUnknown Command on Line 2:\r\n\r\nBogus 1");
}

TEST(FontCharTable, BucketsChainsAndWideCharacters) {
    Tavo::FontCharTable table;
    // The 1024 slots are there before anything is stored. A character whose bucket is taken gets
    // an extra slot at the end, which makes 1025 below.
    EXPECT_EQ(table.SlotCount(), 1024u);
    // With false, a lookup creates nothing, so the record list stays empty.
    EXPECT_EQ(table.Get('A', false), nullptr);
    EXPECT_TRUE(table.Records().empty());
    Tavo::FontCharInfo* a = table.Get('A', true);
    a->mWidth = 5;
    EXPECT_EQ(table.Get('A', true)->mWidth, 5);
    EXPECT_EQ(table.Records().size(), 1u);
    // Find another character in A's bucket.
    std::uint32_t other = 'B';
    while (Tavo::FontCharTable::BucketOf(other) != Tavo::FontCharTable::BucketOf('A'))
        ++other;
    table.Get(other, true)->mWidth = 9;
    EXPECT_EQ(table.SlotCount(), 1025u);
    EXPECT_EQ(table.Get(other, false)->mWidth, 9);
    EXPECT_EQ(table.Get('A', false)->mWidth, 5);
    EXPECT_EQ(table.CharOf(*table.Get(other, false)), other);
    // Character 0 can be stored like the others and is not taken for an empty slot.
    EXPECT_NE(table.Get(0, true), nullptr);
    EXPECT_NE(table.Get(0, false), nullptr);
    // Characters above 0xFFFF are never stored, however often they are asked for.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(table.Get(0x1F600, true), nullptr);
    // The three are 'A', the one sharing its bucket, and character 0.
    EXPECT_EQ(table.Records().size(), 3u);
}

}  // namespace
