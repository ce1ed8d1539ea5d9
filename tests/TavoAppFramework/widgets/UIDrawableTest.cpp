/*
 * Tests the drawable parts of widgets: how an image component cuts its picture into cells, how it
 * tracks the picture's lifetime, and how its settings are saved and read. A recording subclass
 * captures the source and target rectangles of the cells, so the geometry is checked without
 * comparing pixels; the stroke test does inspect a real pixel buffer. Components do not own their
 * pictures. They register as listener on the picture, which lets them drop the pointer when it is
 * destroyed, and the shared image test follows a similar link between an element and a container.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/DrawableComponent.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace {

// One drawn cell: src is the area in the picture, dst the area in the component, and a scale of -1
// mirrors that axis.
struct UIDrawnCell {
    Tavo::Rect src;
    Tavo::Rect dst;
    float sx;
    float sy;
};

// Records every cell instead of drawing it.
class UICellRecorder : public Tavo::ImageComponent {
public:
    std::vector<UIDrawnCell> cells;

protected:
    // Replaces the drawing hook that Draw calls for each cell, so the choice of cells still runs
    // in the real component.
    void DrawCell(Tavo::Graphics*, const Tavo::Rect& src, const Tavo::Rect& dst, float sx, float sy) override {
        cells.push_back({src, dst, sx, sy});
    }
};

class UIDrawableTest : public ::testing::Test {
protected:
    void SetUp() override {
        target.Create(64, 64);
        g = std::make_unique<Tavo::Graphics>(&target);
    }
    // The caller owns the picture. A component it is switched into only keeps a pointer.
    std::unique_ptr<Tavo::MemoryImage> Picture(int w, int h) {
        auto image = std::make_unique<Tavo::MemoryImage>();
        image->Create(w, h);
        return image;
    }
    Tavo::MemoryImage target;
    // Draws into target, so it stays declared after it and is destroyed first.
    std::unique_ptr<Tavo::Graphics> g;
};

TEST_F(UIDrawableTest, NineSliceTakesItsPiecesFromTheLowerLeftQuarter) {
    auto image = Picture(20, 20);
    UICellRecorder c;
    c.SwitchImage(image.get());
    c.mNineSlice = true;
    // The corners are 20 x 20 here, which leaves 100 - 2 * 20 = 60 across and 60 - 2 * 20 = 20
    // down for the middle. That gives the bottom edge the target (20, 40, 60, 20) and the left
    // edge (0, 20, 20, 20).
    c.mBounds = Tavo::Rect(0, 0, 100, 60);
    c.Draw(g.get());
    ASSERT_EQ(c.cells.size(), 9u);
    EXPECT_EQ(c.cells[0].src, Tavo::Rect(0, 0, 20, 20));
    EXPECT_EQ(c.cells[0].dst, Tavo::Rect(0, 40, 20, 20));
    // The upper right corner reuses the lower left piece, mirrored on both axes.
    EXPECT_EQ(c.cells[3].dst, Tavo::Rect(80, 0, 20, 20));
    EXPECT_EQ(c.cells[3].sx, -1.0f);
    EXPECT_EQ(c.cells[3].sy, -1.0f);
    EXPECT_EQ(c.cells[4].src, Tavo::Rect(18, 0, 2, 20));  // bottom edge
    EXPECT_EQ(c.cells[4].dst, Tavo::Rect(20, 40, 60, 20));
    EXPECT_EQ(c.cells[6].src, Tavo::Rect(0, 1, 20, 2));  // left edge
    EXPECT_EQ(c.cells[6].dst, Tavo::Rect(0, 20, 20, 20));
    EXPECT_EQ(c.cells[8].src, Tavo::Rect(16, 2, 2, 2));  // centre

    c.cells.clear();
    auto big = Picture(40, 40);
    c.SwitchImage(big.get());
    EXPECT_EQ(image->mLifeCycleListener, nullptr);  // the old image is left
    EXPECT_EQ(big->mLifeCycleListener, &c);
    // Corners may not overlap, so a 30 x 30 component limits them to 15. The piece still comes
    // from the lower left of the 40 x 40 picture, hence its top at 40 - 15 = 25, and the bottom
    // edge uses the corner's last column, 14.
    c.mBounds = Tavo::Rect(0, 0, 30, 30);
    c.Draw(g.get());
    ASSERT_EQ(c.cells.size(), 9u);
    EXPECT_EQ(c.cells[0].src, Tavo::Rect(0, 25, 15, 15));
    EXPECT_EQ(c.cells[4].src, Tavo::Rect(14, 25, 1, 15));
    EXPECT_EQ(c.cells[6].src, Tavo::Rect(0, 26, 15, 2));
    EXPECT_EQ(c.cells[8].src, Tavo::Rect(14, 14, 1, 1));

    c.cells.clear();
    // At a width of 3 the component is too narrow for this mode and draws no cell at all.
    c.mBounds = Tavo::Rect(0, 0, 3, 30);
    c.Draw(g.get());
    EXPECT_TRUE(c.cells.empty());
}

TEST_F(UIDrawableTest, OtherModesPickTheirCells) {
    auto image = Picture(30, 30);
    UICellRecorder c;
    c.SwitchImage(image.get());
    // Four-way drawing splits the 100 x 60 area into quarters of 50 x 30, so the top right one
    // starts at x = 50.
    c.mBounds = Tavo::Rect(0, 0, 100, 60);
    c.mFourWay = true;
    c.mFlipHoriz = c.mFlipVert = true;
    c.Draw(g.get());
    ASSERT_EQ(c.cells.size(), 4u);
    // The top-right quarter comes out unflipped.
    EXPECT_EQ(c.cells[3].dst, Tavo::Rect(50, 0, 50, 30));
    EXPECT_EQ(c.cells[3].sx, 1.0f);
    EXPECT_EQ(c.cells[3].sy, 1.0f);

    c.cells.clear();
    c.mFourWay = false;
    // Nine-patch cuts the 30 x 30 picture into thirds of 10. The borders keep that size, and the
    // centre stretches to 100 - 20 = 80 by 60 - 20 = 40.
    c.mNinePatch = true;
    c.Draw(g.get());
    ASSERT_EQ(c.cells.size(), 9u);
    EXPECT_EQ(c.cells[4].src, Tavo::Rect(10, 10, 10, 10));
    EXPECT_EQ(c.cells[4].dst, Tavo::Rect(10, 10, 80, 40));

    c.cells.clear();
    c.mNinePatch = false;
    c.mFlipHoriz = c.mFlipVert = false;
    // The rectangle is cut to the component's bounds, not to the picture: x rises from -5 to 0,
    // the width falls to 100, and from y = 10 only 60 - 10 = 50 rows are left.
    c.SetSourceRect(true, Tavo::Rect(-5, 10, 500, 500));
    EXPECT_EQ(c.mSourceRect, Tavo::Rect(0, 10, 100, 50));
    // The rectangle is in component units and is scaled to the picture: 50 of 100 across is 15 of
    // 30 pixels, and 60 of 60 down is all 30.
    c.SetSourceRect(true, Tavo::Rect(0, 0, 50, 60));
    c.Draw(g.get());
    ASSERT_EQ(c.cells.size(), 1u);
    EXPECT_EQ(c.cells[0].src, Tavo::Rect(0, 0, 15, 30));
    EXPECT_EQ(c.cells[0].dst, Tavo::Rect(0, 0, 50, 60));
    // Switching the source rectangle off clears it, whatever rectangle is passed along.
    c.SetSourceRect(false, Tavo::Rect(1, 2, 3, 4));
    EXPECT_EQ(c.mSourceRect, Tavo::Rect());
}

TEST_F(UIDrawableTest, ComponentsForgetImagesThatGoAway) {
    UICellRecorder c;
    {
        // Destroyed at the end of this block, which must reset the component's pointer through the
        // listener.
        auto image = Picture(4, 4);
        c.SwitchImage(image.get());
    }
    EXPECT_EQ(c.mImage, nullptr);
    c.Draw(g.get());  // nothing to draw, nothing recorded
    EXPECT_TRUE(c.cells.empty());
}

TEST_F(UIDrawableTest, PropertiesRoundTripThroughStructuredData) {
    Tavo::ImageComponent a;
    a.mBounds = Tavo::Rect(1, 2, 3, 4);
    a.mTint = Tavo::Color(9, 8, 7, 6);
    a.mNineSlice = true;
    a.mNinePatch = true;
    Tavo::StructuredData out(Tavo::StructuredData::kEmptyObject);
    Tavo::StructuredData tree;
    // SaveProperties writes its fields into an object that is already open, so the caller has to
    // begin and end it.
    tree.BeginObject();
    a.SaveProperties(tree);
    tree.EndObject();
    Tavo::ImageComponent b;
    b.LoadProperties(tree.GetRoot());
    EXPECT_EQ(b.mBounds, a.mBounds);
    EXPECT_EQ(b.mTint, a.mTint);
    EXPECT_TRUE(b.mNineSlice);
    EXPECT_TRUE(b.mNinePatch);
    // A flag left off must come back off, which shows that loading does not simply switch
    // everything on.
    EXPECT_FALSE(b.mFlipVert);
}

// An image component read again keeps its picture for "NONE" or no id at all, and an id that
// names no loaded picture leaves it without one (and the old picture without its listener).
TEST_F(UIDrawableTest, ReadingAnIdThatNamesNothingClearsThePicture)
{
    struct Case {
        const char* what;
        std::string json;
        bool kept;
    };
    const Case cases[] = {
        {"NONE", R"({"ID": "NONE", "FLIP_HORIZ": true})", true},
        {"no id", R"({"FLIP_HORIZ": true})", true},
        {"a missing id", R"({"ID": "IMAGE_NOT_LOADED", "FLIP_HORIZ": true})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh picture for each case, so a listener left over from the previous component
        // cannot affect the check.
        auto picture = Picture(4, 4);
        Tavo::ImageComponent component;
        component.SwitchImage(picture.get());
        Tavo::JsonReader reader;
        Tavo::StructuredData tree;
        std::string text = c.json;  // the reader works in place
        ASSERT_TRUE(reader.Parse(text.data(), text.data() + text.size(), tree, nullptr));
        component.LoadProperties(tree.GetRoot());
        EXPECT_TRUE(component.mFlipHoriz);  // the rest of the node is read either way
        EXPECT_EQ(component.mImage, c.kept ? picture.get() : nullptr);
        // The listener must agree with the picture pointer. If it stayed behind after the picture
        // was dropped, the picture would later notify a component that no longer uses it.
        EXPECT_EQ(picture->mLifeCycleListener, c.kept ? &component : nullptr);
    }
}

TEST_F(UIDrawableTest, ImageElementStrokeAndResize) {
    Tavo::UIImage element;
    element.mImageComponent.mBounds = Tavo::Rect(3, 4, 0, 0);
    // The component keeps its own offset (3, 4) inside the element and takes over only the size 40
    // x 30; the element's position (5, 5) does not reach it.
    element.Resize(5, 5, 40, 30);
    EXPECT_EQ(element.mImageComponent.mBounds, Tavo::Rect(3, 4, 40, 30));

    // A red stroke, 2 inside, around a 10 x 10 element drawn into a cleared image.
    Tavo::UIImage framed;
    framed.Resize(0, 0, 10, 10);
    // The band covers the outermost two pixels of each side, so columns 0, 1, 8 and 9 are red.
    // That makes (8, 5) red and (5, 5) not, and (10, 10) lies just outside the element.
    framed.mStroke.mInner = 2;
    framed.mStroke.mColor = Tavo::Color(255, 0, 0, 255);
    framed.Draw(g.get());
    const uint32_t* bits = target.GetPixels();
    // Rows follow each other at the target's width of 64, and the mask picks out the red channel.
    auto red = [&](int x, int y) { return (bits[y * 64 + x] & 0x00FF0000u) == 0x00FF0000u; };
    EXPECT_TRUE(red(0, 0));
    EXPECT_TRUE(red(9, 9));
    EXPECT_TRUE(red(8, 5));
    EXPECT_FALSE(red(5, 5));
    EXPECT_FALSE(red(10, 10));
}

TEST_F(UIDrawableTest, SharedImagesFallBackToTheSceneImage) {
    auto sceneImage = Picture(4, 4);
    auto web = Picture(8, 8);
    auto web2 = Picture(8, 8);
    Tavo::UIImage element;
    element.mImageComponent.SwitchImage(sceneImage.get());
    // The fallback has to be set separately; it is what the element shows again once the shared
    // image is taken away.
    element.mDefaultImage = sceneImage.get();
    auto container = std::make_shared<Tavo::ChangeableImageContainer>();
    element.SetSharedImage(container);  // no picture yet: the current one stays
    EXPECT_EQ(element.mImageComponent.mImage, sceneImage.get());
    // The container tells its listeners about the new picture, so the element changes without
    // another call.
    container->SetImage(web.get());
    EXPECT_EQ(element.mImageComponent.mImage, web.get());
    element.SetSharedImage(nullptr);
    EXPECT_EQ(element.mImageComponent.mImage, sceneImage.get());
    // Letting go of the container must also unregister the element, or the next picture would
    // overwrite the restored scene image.
    EXPECT_EQ(container->GetListenerCount(), 0u);
    container->SetImage(web2.get());  // no longer heard
    EXPECT_EQ(element.mImageComponent.mImage, sceneImage.get());
}

TEST_F(UIDrawableTest, TextLabelClipAndWidth) {
    Tavo::UITextLabel label;
    label.bounds = Tavo::Rect(0, 0, 200, 100);
    // Without the second flag the clip is cut to the label: from x = 50 to 200 is 150 wide and
    // from y = 10 to 100 is 90 high. With it, in the next call, the rectangle is taken as given
    // even beyond the label.
    label.SetClip(true, false, Tavo::Rect(50, 10, 300, 300));
    EXPECT_EQ(label.clip, Tavo::Rect(50, 10, 150, 90));
    label.SetClip(true, true, Tavo::Rect(50, 10, 300, 300));
    EXPECT_EQ(label.clip, Tavo::Rect(50, 10, 300, 300));
    label.SetClip(false, false, Tavo::Rect(50, 10, 300, 300));
    EXPECT_EQ(label.clip, Tavo::Rect());
    EXPECT_FALSE(label.clipEnabled);
    label.text = "abc";
    EXPECT_EQ(label.GetTextWidth(), 0);  // no font
}

}  // namespace
