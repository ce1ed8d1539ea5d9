#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../resources/ResourceTestSupport.h"
#include "GLDeviceFixture.h"
#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "platform/linux/shell/LinuxShell.h"
#include "platform/linux/shell/LinuxWidgetServices.h"

namespace UISceneReadbackTesting {

using GLDeviceTesting::ColorNear;

class UISceneReadbackTest : public GLDeviceTesting::GLDeviceTest {
protected:
    // One frame of the built scene as the widget manager draws it, over a black screen.
    void DrawOnBlack(Tavo::UIBase& root)
    {
        Tavo::WidgetManager manager;
        manager.SetScreenRects(Tavo::TRect<int>(0, 0, kWidth, kHeight), Tavo::TRect<int>(0, 0, kWidth, kHeight));
        manager.AddWidget(&root);
        DrawFrameOnBlack(kWidth, kHeight, [&](Tavo::Graphics& g) { manager.DrawScreen(&g); });
        manager.RemoveWidget(&root);
    }
};

// A scene of a picture stretched over 40 x 30 pixels at (20, 20) and a yellow label whose
// text box starts at (100, 10) inside an element placed at (200, 40).
const char* const kReadbackScene = R"({"res_640_960": {"Hud": {
    "CHILDREN": {"0": "Badge", "1": "Title"},
    "Badge": {"TYPE": "Image", "BOUNDS": {"x": 20, "y": 20, "w": 40, "h": 30}},
    "Title": {"TYPE": "Text", "BOUNDS": {"x": 200, "y": 40, "w": 300, "h": 60},
              "TEXT": {"TEXT": "HELLO 42", "BOUNDS": {"x": 100, "y": 10, "w": 200, "h": 40},
                       "TINT": {"r": 255, "g": 255, "b": 0, "a": 255}}}
}}})";

TEST_F(UISceneReadbackTest, BuiltSceneDrawsItsPictureAndLabel)
{
    Tavo::LoadUIDataText(kReadbackScene, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    root.Resize(0, 0, kWidth, kHeight);
    ASSERT_TRUE(builder.CreateScene("Hud", nullptr, &root));

    auto picture = std::make_shared<Tavo::DeviceImage>();
    ASSERT_TRUE(picture->Create(4, 4));
    for (int i = 0; i < 16; ++i)
        picture->GetPixels()[i] = 0xFFFF0000u;
    picture->PixelsChanged();
    Tavo::UIImage* badge = builder.GetImage(".Badge", &root);
    ASSERT_EQ(badge->name, "Badge");
    badge->mImageComponent.SwitchImage(picture.get());
    Tavo::SysFont font("Sans", 16);
    ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
    Tavo::UIText* title = builder.GetText(".Title", &root);
    ASSERT_EQ(title->name, "Title");
    title->label.font = &font;

    DrawOnBlack(root);

    // The picture fills its element's rectangle and nothing beyond it.
    EXPECT_TRUE(ColorNear(Pixel(21, 21), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(58, 48), 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(62, 35), 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 52), 0, 0, 0));

    // The label's glyphs are yellow and lie in its text box (element origin plus box origin).
    const int boxX = 200 + 100;
    const int boxY = 40 + 10;
    const auto inside = sContext->ReadPixelsRGBA(boxX, boxY, 200, 40);
    int lit = 0;
    for (std::size_t i = 0; i + 3 < inside.size(); i += 4) {
        lit += inside[i] > 128 && inside[i + 1] > 128;
        EXPECT_LE(inside[i + 2], 8);  // yellow: no blue
    }
    EXPECT_GT(lit, 40);
    const auto before = sContext->ReadPixelsRGBA(boxX - 60, boxY, 50, 40);
    int stray = 0;
    for (std::size_t i = 0; i + 3 < before.size(); i += 4)
        stray += before[i] > 32;
    EXPECT_EQ(stray, 0);

    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
    // The shared glyph sheet was made on this test's driver: let it go while the driver lives.
    Tavo::SysFont::ReleaseSharedFont();
}

// One 32 x 32 image element in each way an image component draws its picture, 40 pixels apart.
const char* const kSliceScene = R"({"res_640_960": {"Slices": {
    "CHILDREN": {"0": "Plain", "1": "Mirrored", "2": "NineSlice", "3": "ThreeSlice", "4": "TwoWay",
                 "5": "FourWay", "6": "NinePatch"},
    "Plain": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 8, "w": 32, "h": 32}},
    "Mirrored": {"TYPE": "Image", "BOUNDS": {"x": 40, "y": 8, "w": 32, "h": 32},
                 "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "FLIP_HORIZ": true}},
    "NineSlice": {"TYPE": "Image", "BOUNDS": {"x": 80, "y": 8, "w": 32, "h": 32},
                  "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "NINE_SLICE": true}},
    "ThreeSlice": {"TYPE": "Image", "BOUNDS": {"x": 120, "y": 8, "w": 32, "h": 32},
                   "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "THREE_SLICE": true}},
    "TwoWay": {"TYPE": "Image", "BOUNDS": {"x": 160, "y": 8, "w": 32, "h": 32},
               "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "TWO_WAY": true}},
    "FourWay": {"TYPE": "Image", "BOUNDS": {"x": 200, "y": 8, "w": 32, "h": 32},
                "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "FOUR_WAY": true}},
    "NinePatch": {"TYPE": "Image", "BOUNDS": {"x": 240, "y": 8, "w": 32, "h": 32},
                  "IMAGE": {"BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "NINE_PATCH": true}}
}}})";

// The scene's elements share one 8 x 8 picture of four coloured quarters (red, green over blue,
// white) with one yellow pixel at its top-left corner, so each pixel read back tells which part
// of the picture landed there and which way round. Every mode has a probe where drawing the
// picture plainly would put another colour. The probes keep clear of the picture's colour edges,
// which the drawing smooths.
TEST_F(UISceneReadbackTest, EachSliceModeDrawsItsPiecesOfThePicture)
{
    Tavo::LoadUIDataText(kSliceScene, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    root.Resize(0, 0, kWidth, kHeight);
    ASSERT_TRUE(builder.CreateScene("Slices", nullptr, &root));

    auto picture = std::make_shared<Tavo::DeviceImage>();
    ASSERT_TRUE(picture->Create(8, 8));
    constexpr std::uint32_t kRed = 0xFF0000u, kGreen = 0x00FF00u, kBlue = 0x0000FFu, kWhite = 0xFFFFFFu,
                            kYellow = 0xFFFF00u;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture->GetPixels()[y * 8 + x] =
                0xFF000000u | (y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    picture->GetPixels()[0] = 0xFF000000u | kYellow;
    picture->PixelsChanged();

    struct Probe {
        int x, y;  // in the element
        std::uint32_t rgb;
    };
    struct Case {
        const char* element;
        int left;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"Plain", 0, {{1, 1, kYellow}, {6, 6, kRed}, {28, 4, kGreen}, {4, 28, kBlue}, {28, 28, kWhite}}},
        {"Mirrored", 40, {{4, 4, kGreen}, {26, 6, kRed}, {30, 1, kYellow}, {4, 28, kWhite}}},
        // The picture is the frame's lower-left quarter: the other corners mirror it, the edges
        // and the centre stretch thin strips of it.
        {"NineSlice", 80, {{0, 24, kYellow}, {2, 26, kRed}, {2, 2, kBlue}, {26, 2, kWhite}, {30, 2, kBlue},
                           {16, 26, kGreen}, {16, 30, kWhite}, {2, 16, kRed}, {6, 16, kGreen},
                           {30, 16, kRed}, {16, 16, kGreen}}},
        // The picture is the bar's left cap: the right cap mirrors it, the middle stretches.
        {"ThreeSlice", 120, {{2, 4, kRed}, {6, 4, kGreen}, {2, 28, kBlue}, {30, 4, kRed}, {26, 4, kGreen},
                             {16, 4, kGreen}, {16, 28, kWhite}}},
        {"TwoWay", 160, {{4, 4, kRed}, {12, 4, kGreen}, {4, 28, kBlue}, {20, 4, kGreen}, {28, 4, kRed},
                         {31, 1, kYellow}}},
        {"FourWay", 200, {{4, 4, kBlue}, {12, 4, kWhite}, {0, 15, kYellow}, {4, 20, kRed}, {4, 28, kBlue},
                          {20, 20, kGreen}, {28, 20, kRed}, {28, 4, kBlue}, {31, 15, kYellow}}},
        // Thirds of the picture: the corners keep their pixel size, the rest stretches.
        {"NinePatch", 240, {{0, 0, kYellow}, {1, 1, kRed}, {2, 2, kRed}, {31, 0, kGreen}, {0, 31, kBlue},
                            {31, 31, kWhite}, {24, 24, kWhite}, {8, 24, kBlue}}},
    };
    for (const Case& c : cases) {
        Tavo::UIImage* element = builder.GetImage(c.element, &root);
        ASSERT_EQ(element->name, c.element);
        element->mImageComponent.SwitchImage(picture.get());
    }

    DrawOnBlack(root);

    for (const Case& c : cases)
        for (const Probe& p : c.probes)
            EXPECT_TRUE(ColorNear(Pixel(c.left + p.x, 8 + p.y), static_cast<int>(p.rgb >> 16),
                                  static_cast<int>((p.rgb >> 8) & 0xFF), static_cast<int>(p.rgb & 0xFF)))
                << c.element << " at " << p.x << ", " << p.y;

    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
}

// Image services whose every decoded file is an 8 x 8 device picture, red on its left half and
// blue on its right, as the manifest's image entries load in the program.
class UISceneHalvesImages : public Tavo::IResourceImageServices {
public:
    Tavo::RtClass* GetImageClass() override { return Tavo::Image::StaticRtClass(); }
    bool IsDeviceImage(Tavo::BaseResource* image) override { return image != nullptr; }
    Tavo::BaseResource* CreateDeviceImage(const std::string&, int32_t width, int32_t height) override
    {
        auto* image = new Tavo::DeviceImage();
        image->Create(width, height);
        return image;
    }
    Tavo::BaseResource* LoadOptimizedImage(const std::string&) override { return nullptr; }
    Tavo::BaseResource* DecodeImageFile(const std::string&, int32_t, bool) override
    {
        auto* image = new Tavo::DeviceImage();
        image->Create(8, 8);
        for (int i = 0; i < 64; ++i)
            image->GetPixels()[i] = i % 8 < 4 ? 0xFFFF0000u : 0xFF0000FFu;
        image->PixelsChanged();
        return image;
    }
    void MarkUngroupedShared(Tavo::BaseResource*) override {}
    std::string GetImageName(Tavo::BaseResource*) override { return std::string(); }
    void ApplyEntrySettings(Tavo::BaseResource*, const Tavo::ImageEntrySettings&) override {}
};

// Elements that name their picture by resource id, as the program's scenes do: the id finds
// the loaded picture, which each element draws its own way (here plainly and mirrored); "NONE"
// keeps the picture an element already has, and an id that names nothing leaves the element
// without one, drawing nothing.
const char* const kNamedPictureScene = R"({"res_640_960": {"Named": {
    "CHILDREN": {"0": "Plain", "1": "Mirrored", "2": "Kept", "3": "Missing"},
    "Plain": {"TYPE": "Image", "BOUNDS": {"x": 0, "y": 8, "w": 32, "h": 32},
              "IMAGE": {"ID": "IMAGE_HALVES", "BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}}},
    "Mirrored": {"TYPE": "Image", "BOUNDS": {"x": 40, "y": 8, "w": 32, "h": 32},
                 "IMAGE": {"ID": "IMAGE_HALVES", "BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}, "FLIP_HORIZ": true}},
    "Kept": {"TYPE": "Image", "BOUNDS": {"x": 80, "y": 8, "w": 32, "h": 32},
             "IMAGE": {"ID": "IMAGE_HALVES", "BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}}},
    "Missing": {"TYPE": "Image", "BOUNDS": {"x": 120, "y": 8, "w": 32, "h": 32},
                "IMAGE": {"ID": "IMAGE_NOT_IN_THE_MANIFEST", "BOUNDS": {"x": 0, "y": 0, "w": 32, "h": 32}}}
}}})";

TEST_F(UISceneReadbackTest, ElementsDrawThePicturesTheirResourceIdsName)
{
    std::map<std::string, std::vector<uint8_t>> files;
    files["res.rton"] = TavoResourceTest::WriteRton(TavoResourceTest::Manifest({TavoResourceTest::Simple(
        "UI", {TavoResourceTest::Res("Image", TavoResourceTest::PathOf({"ui", "halves.png"}), "IMAGE_HALVES", 1)})}));
    UISceneHalvesImages images;
    Tavo::ResourceManagerServices services;
    services.mReadDataFile = [&files](const std::string& path, std::vector<uint8_t>& bytes) {
        bytes = files[path];
        return !bytes.empty();
    };
    services.mImages = &images;
    services.mPopup = [](const std::string&) {};
    Tavo::ResourceManager resources(services);
    Tavo::SetAppResourceManager(&resources);
    ASSERT_TRUE(resources.Init(640, 640, {}, "", "res.rton", 0)) << resources.GetError();
    ASSERT_TRUE(resources.FindGroup("UI")->Load()) << resources.GetError();

    Tavo::LoadUIDataText(kNamedPictureScene, 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    Tavo::UIBase root;
    root.Resize(0, 0, kWidth, kHeight);
    ASSERT_TRUE(builder.CreateScene("Named", nullptr, &root));
    Tavo::UIImage* plain = builder.GetImage("Plain", &root);
    ASSERT_NE(plain->mImageComponent.mImage, nullptr);
    EXPECT_EQ(plain->mDefaultImage, plain->mImageComponent.mImage);
    Tavo::UIImage* missing = builder.GetImage("Missing", &root);
    EXPECT_EQ(missing->mImageComponent.mImage, nullptr);
    EXPECT_EQ(missing->mDefaultImage, nullptr);
    // The same element read again with "NONE" keeps its picture and takes the new flag.
    Tavo::UIImage* kept = builder.GetImage("Kept", &root);
    Tavo::JsonReader reader;
    Tavo::StructuredData again;
    std::string none = R"({"IMAGE": {"ID": "NONE", "FLIP_HORIZ": true}})";
    ASSERT_TRUE(reader.Parse(none.data(), none.data() + none.size(), again, nullptr));
    kept->mImageComponent.LoadProperties(Tavo::FindUIObject(again.GetRoot(), ".IMAGE"));
    EXPECT_EQ(kept->mImageComponent.mImage, plain->mImageComponent.mImage);

    DrawOnBlack(root);

    struct Probe {
        int x, y, r, g, b;
    };
    const Probe probes[] = {
        {4, 24, 255, 0, 0},  {28, 24, 0, 0, 255},   // Plain: red, then blue
        {44, 24, 0, 0, 255}, {68, 24, 255, 0, 0},   // Mirrored
        {84, 24, 0, 0, 255}, {108, 24, 255, 0, 0},  // Kept, mirrored by its second reading
        {124, 24, 0, 0, 0},  {148, 24, 0, 0, 0},    // Missing: nothing drawn
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(ColorNear(Pixel(p.x, p.y), p.r, p.g, p.b)) << "at " << p.x << ", " << p.y;

    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
    Tavo::SetAppResourceManager(nullptr);
}

// The pixels of a tag field's rectangle read back at once, top row first.
class TagFieldPixels {
public:
    TagFieldPixels(std::vector<std::uint8_t> rgba, int x, int y, int width)
        : mRgba(std::move(rgba)), mX(x), mY(y), mWidth(width)
    {
    }
    bool Read() const { return !mRgba.empty(); }
    std::array<int, 4> At(int x, int y) const
    {
        const std::size_t i =
            (static_cast<std::size_t>(y - mY) * static_cast<std::size_t>(mWidth) + static_cast<std::size_t>(x - mX)) *
            4;
        return {mRgba[i], mRgba[i + 1], mRgba[i + 2], mRgba[i + 3]};
    }
    // Whether the pixel is a tag box's fill or outline.
    bool OnBox(int x, int y) const
    {
        const auto c = At(x, y);
        return ColorNear(c, 204, 218, 244) || ColorNear(c, 163, 188, 234);
    }
    bool Outline(int x, int y) const { return static_cast<bool>(ColorNear(At(x, y), 163, 188, 234)); }
    int Height() const { return static_cast<int>(mRgba.size() / 4 / static_cast<std::size_t>(mWidth)); }
    // The leftmost and rightmost box pixel of row `y` (-1, -1 without any).
    std::pair<int, int> BoxSpan(int y) const
    {
        int left = -1, right = -1;
        for (int x = mX; x < mX + mWidth; ++x)
            if (OnBox(x, y)) {
                left = left < 0 ? x : left;
                right = x;
            }
        return {left, right};
    }

private:
    std::vector<std::uint8_t> mRgba;
    int mX, mY, mWidth;
};

// A tag field's tags stand on boxes behind their text: a tag on one line on one box rounded at
// both ends; a tag wrapped over two lines on two boxes, the first rounded on the left only, the
// second on the right only. An empty field shows its hint in grey, set in 8 pixels from its side;
// typed text hides it.
TEST_F(UISceneReadbackTest, TagsStandOnRoundedBoxesAndAnEmptyFieldShowsAGreyHint)
{
    Tavo::SysFont font("Sans", 16);
    // The shared glyph sheet is made on this test's driver: it goes while the driver lives, also
    // when an assertion ends the test early.
    struct ReleaseFont {
        ~ReleaseFont() { Tavo::SysFont::ReleaseSharedFont(); }
    } releaseFont;
    ASSERT_TRUE(Tavo::SysFont::GetLastError().empty()) << Tavo::SysFont::GetLastError();
    constexpr int kFieldX = 20, kFieldY = 20, kFieldW = 400, kFieldH = 100;
    const auto drawField = [&](const std::wstring& text, int tagAt, const std::wstring& label, int textWidth) {
        Tavo::UIBase root;
        root.Resize(0, 0, kWidth, kHeight);
        auto* field = new Tavo::TaggableMultilineEditWidget();
        field->Resize(kFieldX, kFieldY, kFieldW, kFieldH);
        field->font = &font;
        field->textBounds = Tavo::Rect(0, 0, textWidth, kFieldH);
        field->placeholder = "Say something";
        field->text = text;
        if (tagAt >= 0) {
            auto tag = std::make_unique<Tavo::EditTag>();
            tag->label = label;
            tag->position = tagAt;
            field->tags.push_back(std::move(tag));
        }
        root.AddWidget(field);
        DrawOnBlack(root);
        root.RemoveAllWidgets(true, true);
        return TagFieldPixels(sContext->ReadPixelsRGBA(kFieldX, kFieldY, kFieldW, kFieldH), kFieldX, kFieldY, kFieldW);
    };
    // The leftmost and rightmost box pixels of `rows` (glyphs drawn over a box cover some of a
    // row's own).
    const auto extent = [](const std::vector<std::pair<int, std::pair<int, int>>>& rows) {
        std::pair<int, int> most{1 << 20, -1};
        for (const auto& row : rows)
            most = {std::min(most.first, row.second.first), std::max(most.second, row.second.second)};
        return most;
    };
    // The rows holding box pixels, each with its span.
    const auto boxRows = [](const TagFieldPixels& pixels) {
        std::vector<std::pair<int, std::pair<int, int>>> rows;
        for (int y = kFieldY; y < kFieldY + pixels.Height(); ++y)
            if (const auto span = pixels.BoxSpan(y); span.first >= 0)
                rows.push_back({y, span});
        return rows;
    };

    // One line: "hi " then the tag "Rival" then " here".
    {
        const TagFieldPixels pixels = drawField(L"hi Rival here", 3, L"Rival", kFieldW);
        ASSERT_TRUE(pixels.Read());
        const auto rows = boxRows(pixels);
        ASSERT_GE(rows.size(), 8u) << "no box behind the tag";
        const int top = rows.front().first, bottom = rows.back().first;
        EXPECT_EQ(bottom - top + 1, static_cast<int>(rows.size())) << "one box, no gap";
        const auto [left, right] = extent(rows);
        EXPECT_GT(left, kFieldX + 5) << "the box starts at the tag, after \"hi \"";
        EXPECT_LT(right, kFieldX + 5 + font.StringWidth(L"hi Rival")) << "and ends with it";
        // Its outline runs along its top and its sides; its four corners are cut round.
        EXPECT_TRUE(pixels.Outline((left + right) / 2, top));
        EXPECT_TRUE(pixels.Outline(left, bottom - 1));
        EXPECT_TRUE(pixels.Outline(right, bottom - 1));
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
            EXPECT_FALSE(pixels.OnBox(x, y)) << "the corner at " << x << ", " << y << " is square";
        // Nothing of a box stands behind the untagged words.
        for (const auto& [y, span] : rows)
            EXPECT_GE(span.first, left) << y;
    }

    // Two lines: the text box just wide enough for "see Rival", so the tag "Rival Twelve" wraps.
    {
        const int width = font.StringWidth(L"see Rival") + 4;
        const TagFieldPixels pixels = drawField(L"see Rival Twelve", 4, L"Rival Twelve", width);
        const auto rows = boxRows(pixels);
        ASSERT_FALSE(rows.empty()) << "no box behind the tag";
        std::vector<std::pair<int, std::pair<int, int>>> first, second;
        for (const auto& row : rows)
            (row.second.first > kFieldX + 2 ? first : second).push_back(row);
        ASSERT_GE(first.size(), 8u) << "no box on the first line";
        ASSERT_GE(second.size(), 8u) << "no box on the second line";
        EXPECT_LT(first.back().first, second.back().first) << "the second box stands below the first";
        // The first box: rounded on the left, square on the right.
        const int top1 = first.front().first;
        const auto [left1, right1] = extent(first);
        EXPECT_FALSE(pixels.OnBox(left1, top1));
        EXPECT_TRUE(pixels.Outline(right1, top1));
        // The second box: square on the left, rounded on the right.
        const int bottom2 = second.back().first;
        const auto [left2, right2] = extent(second);
        EXPECT_EQ(left2, kFieldX);
        EXPECT_TRUE(pixels.Outline(left2, bottom2));
        EXPECT_FALSE(pixels.OnBox(right2, bottom2));
    }

    // Empty: the hint in grey, nothing in the 8 pixels before it, no box.
    {
        const TagFieldPixels pixels = drawField(L"", -1, L"", kFieldW);
        int lit = 0, brightest = 0, before = 0;
        for (int y = kFieldY; y < kFieldY + 30; ++y)
            for (int x = kFieldX; x < kFieldX + 200; ++x) {
                const auto c = pixels.At(x, y);
                if (c[0] < 40)
                    continue;
                ++lit;
                brightest = std::max(brightest, c[0]);
                EXPECT_LE(std::abs(c[0] - c[2]), 2) << "the hint is grey";
                before += x < kFieldX + 8;
            }
        EXPECT_GT(lit, 40) << "no hint";
        EXPECT_NEAR(brightest, 181, 3) << "the hint is grey, not the text's white";
        EXPECT_EQ(before, 0) << "the hint is set in from the side";
        EXPECT_TRUE(boxRows(pixels).empty());
    }
    // Typed text hides the hint: what shows is the text, in its own white.
    {
        const TagFieldPixels pixels = drawField(L"ok", -1, L"", kFieldW);
        int brightest = 0;
        for (int y = kFieldY; y < kFieldY + 30; ++y)
            for (int x = kFieldX; x < kFieldX + 200; ++x)
                brightest = std::max(brightest, pixels.At(x, y)[0]);
        EXPECT_GT(brightest, 240);
    }
}

// The window as the desktop shell sees it: text input switched on and off, clipboard text.
class UISceneTextWindow : public Tavo::ILinuxView {
public:
    std::vector<std::string> log;
    bool typing = false;
    bool MakeCurrent() override { return true; }
    void GetPixelSize(int32_t& width, int32_t& height) override { width = 1136; height = 640; }
    std::unique_ptr<Tavo::IGraphicsDriver> CreateGraphicsDriver() override { return nullptr; }
    void SetClipboardText(const std::string& text) override { log.push_back("clipboard " + text); }
    void StartTextInput() override { typing = true; log.push_back("text input on"); }
    void StopTextInput() override { typing = false; log.push_back("text input off"); }
    bool IsTextInputActive() override { return typing; }
};

Tavo::UIBase* UISceneCreateField(const std::string& type, Tavo::UIController*)
{
    return type == "TaggableMultilineEditWidget" ? new Tavo::TaggableMultilineEditWidget() : nullptr;
}

// A note field of a built scene, on the desktop shell: focusing it turns the window's text
// input on, Return turns it off, and the window closing its input ends the edit.
TEST(UISceneDesktopInputTest, FieldsOfABuiltSceneTypeThroughTheWindow)
{
    Tavo::LoadUIDataText(R"({"res_640_960": {"Note": {"TYPE": "TaggableMultilineEditWidget",
        "BOUNDS": {"x": 0, "y": 0, "w": 200, "h": 60}}}})", 640, 960);
    Tavo::UILibSceneBuilder builder(2);
    builder.SetCreateCallback(&UISceneCreateField);
    Tavo::UIBase root;
    ASSERT_TRUE(builder.CreateScene("Note", nullptr, &root));
    ASSERT_EQ(root.GetChildren().size(), 1u);
    auto* field = dynamic_cast<Tavo::TaggableMultilineEditWidget*>(root.GetChildren().front());
    ASSERT_NE(field, nullptr);

    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    UISceneTextWindow window;
    shell.SetView(&window);
    Tavo::LinuxWidgetServices services(shell);
    Tavo::WidgetManager manager(&services);
    manager.AddWidget(&root);
    EXPECT_EQ(services.GetScreenPixelSize(), (Tavo::WidgetPoint{1136, 640}));

    manager.SetFocus(field);
    EXPECT_TRUE(services.IsTextFieldActive());
    field->KeyDown(13);
    EXPECT_FALSE(field->mHasFocus);
    manager.SetFocus(field);
    window.typing = false;  // the window took its text input away
    field->Update();
    EXPECT_FALSE(field->mHasFocus);
    services.CopyToPasteboard(L"caf\u00e9 \u20ac");
    EXPECT_TRUE(services.GetPasteboard().empty());  // outside text never comes back in
    EXPECT_EQ(window.log, (std::vector<std::string>{"text input on", "text input off", "text input on",
                                                    "text input off", "clipboard caf\xc3\xa9 \xe2\x82\xac"}));
    manager.RemoveWidget(&root);
    root.RemoveAllWidgets(true, true);
    Tavo::UnloadUIData();
}

}  // namespace UISceneReadbackTesting
