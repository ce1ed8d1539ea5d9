// The message center's scene, written as UI data.

#include "tools/assets/scenes/MessageCenterScene.h"

#include <string>

namespace Tavo::DefaultAssets {

namespace {

// Json() writes a visibility entry just for hidden nodes, so a true `visible` leaves no trace in
// the output. The check for empty elements ignores the flag and tests hidden blocks too.
SceneNode Solid(const std::string& name, SceneBox box, SceneColour colour, bool visible = true)
{
    SceneNode node = SceneBlock(name, box, colour);
    node.visible = visible;
    return node;
}

// The category strip's button template, standing at the page's (x, y).
SceneNode CategoryButton(int x, int y)
{
    // The count and the icon share one 30 x 30 box ending at the button's right edge (x + 90 + 30
    // = x + 120). The count passes the plain-block check because it has a child, its label.
    SceneNode count = SceneBlock("M_Count_BG", {x + 90, y, 30, 30}, {200, 40, 40, 255},
                                 {SceneLabel("Text_M_Count", {x + 94, y + 2, 22, 26})});
    SceneNode icon = SceneGroup("Icon", {x + 90, y, 30, 30});
    icon.filledBy = "the category's icon";
    // The empty message is still written, as Json() gives every button a message entry. "Text" has
    // no fixed words, so without `filledBy` the build's check would report this button as having
    // no label or picture.
    SceneNode button = SceneButton("Btn_Poke", "", {x, y, 120, 80},
                                   {Solid("Plate", {x, y, 120, 80}, {60, 70, 130, 255}),
                                    Solid("Overlay", {x, y, 120, 6}, {240, 200, 60, 255}, false),
                                    SceneLabel("Text", {x + 8, y + 20, 104, 40}),
                                    SceneGroup("Icon_BG", {x + 90, y, 30, 30}, {std::move(icon), std::move(count)})});
    // The category's name, written by the page, is its label.
    button.filledBy = "the category's name";
    return button;
}

// The message list's row template, standing at the page's y.
SceneNode MessageRow(int y)
{
    // A group with no children and nothing to draw is reported unless `filledBy` is set, hence the
    // notes here and on the offer.
    SceneNode picture = SceneGroup("RG", {520, y + 10, 80, 80});
    picture.filledBy = "the message's rare gem";
    SceneNode offer = SceneGroup("Exclusive_Offer", {20, y + 5, 600, 88});
    offer.filledBy = "the message's offer";
    // The backdrop's 98 and the divider's 2 make up the row's 100. The backdrop differs from its
    // parent's box, so it counts as a plate because later siblings, such as the first indicator,
    // lie inside it.
    return SceneGroup(
        "Text_Image_Messages", {0, y, 640, 100},
        {Solid("Overlay_Bg", {0, y, 640, 98}, {36, 44, 84, 255}),
         Solid("Indicator_01", {6, y + 40, 8, 20}, {120, 120, 140, 255}),
         Solid("Indicator_02", {6, y + 40, 8, 20}, {240, 200, 60, 255}),
         SceneLabel("Text_Generic_Messages", {24, y + 10, 600, 40}), SceneLabel("Text_PokedBy", {24, y + 10, 440, 40}),
         SceneLabel("Text_Date", {470, y + 10, 150, 40}), SceneLabel("Text_Messages", {24, y + 10, 480, 40}),
         std::move(picture), std::move(offer), SceneLabel("Text_Expire", {24, y + 58, 600, 30}),
         Solid("c_sku_div", {0, y + 98, 640, 2}, {90, 90, 120, 255})});
}

// A button drawn as a plate with its caption centred on it.
SceneNode PlateButton(const std::string& name, const std::string& message, SceneBox box, SceneColour colour,
                      const std::string& captionName, const std::string& caption)
{
    // The plate and the caption take the button's own box: the plate passes the check as its
    // parent's size, and the caption's fixed text tells what the button does.
    return SceneButton(name, message, box, {Solid("Plate", box, colour), SceneCaption(captionName, box, caption, 1.5)});
}

}  // namespace

SceneNode MessageCenterSceneElements()
{
    SceneNode strip = SceneGroup("Top_Scrooll", {0, 100, 640, 90});
    strip.filledBy = "the category buttons";
    SceneNode list = SceneGroup("cart_scroll", {0, 200, 640, 600});
    list.filledBy = "the message rows";
    // Boxes are page positions even inside nested groups; Json() subtracts the parent's corner, so
    // the category button at y 105 in a group at y 100 is written with y 5. The arrows, 16 wide,
    // are under kMinPictureSide and so may be bare blocks.
    SceneNode scene =
        SceneGroup("Message_Center", {0, 0, 640, 960},
                   {Solid("Background", {0, 0, 640, 960}, {20, 24, 48, 255}), std::move(strip),
                    SceneGroup("Top_Catogery", {0, 100, 120, 80}, {CategoryButton(0, 105)}), std::move(list),
                    MessageRow(200), SceneLabel("Text_20/200", {20, 830, 200, 40}),
                    PlateButton("Btn_ClearAll", "CLEAR_ALL", {240, 820, 200, 60}, {160, 60, 60, 255}, "Text_ClearAll",
                                "CLEAR ALL"),
                    PlateButton("btn_close", "close", {560, 20, 60, 60}, {180, 50, 50, 255}, "Text_Close", "X"),
                    SceneGroup("Top_Category_BG", {0, 100, 640, 90},
                               {Solid("Immage_Arrow", {0, 130, 16, 30}, {200, 200, 220, 255}),
                                Solid("Immage_Arrow_1", {624, 130, 16, 30}, {200, 200, 220, 255})})});
    // This drops the root's own type and bounds from the output. Its box still serves as the
    // origin for its children and as the size that the background is compared with.
    scene.placed = false;
    return scene;
}

std::string MakeMessageCenterScene() { return MessageCenterSceneElements().Json(); }

} // namespace Tavo::DefaultAssets
