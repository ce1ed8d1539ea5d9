#pragma once

// The elements of the UI library's scenes the default resources write (the daily challenge's page
// and the message center): each element's kind, place and look, from which both its UI data and
// the build's check that it shows something are made. Places are given on the page (x right, y
// down from its top left corner) and written relative to the parent.

#include <optional>
#include <string>
#include <vector>

namespace Tavo::DefaultAssets {

struct SceneColour {
    int r = 0, g = 0, b = 0, a = 255;
};

struct SceneBox {
    int x = 0, y = 0, w = 0, h = 0;
};

// A text element's label: its font, its fixed text (empty where the page writes it), its
// justification (-1 leaves the library's default, 1 centres) and look.
struct SceneText {
    std::string text;
    int justification = -1;
    bool centreVertically = false;
    SceneColour tint{240, 240, 250, 255};
    double scale = 1.5;
};

struct SceneNode {
    std::string name;
    // "Image" (a group, a picture or a solid block), "Text", "Button" or "PIE" (a particle effect).
    std::string type = "Image";
    SceneBox box;
    bool visible = true;
    // Whether the element writes its bounds (the scene's root does not).
    bool placed = true;
    // A picture of a loaded group, drawn over `imageBox` (inside the element) when it is given.
    std::string image;
    std::optional<SceneBox> imageBox;
    // A solid block of one colour (a stroke as wide as the element).
    std::optional<SceneColour> block;
    // An animation of a loaded group, playing over the element's box.
    std::string animation;
    // A particle effect of a loaded group (a "PIE" element).
    std::string effect;
    std::optional<SceneText> text;
    // The message a button sends when tapped.
    std::string message;
    // For an element without anything to draw of its own: what the page puts in it at run time
    // (the build refuses an element that draws nothing and names nothing).
    std::string filledBy;
    std::vector<SceneNode> children;

    std::string Json(int parentX = 0, int parentY = 0) const;
};

// The builders the scenes share.
SceneNode SceneGroup(const std::string& name, SceneBox box, std::vector<SceneNode> children = {}, bool visible = true);
SceneNode SceneBlock(const std::string& name, SceneBox box, SceneColour colour, std::vector<SceneNode> children = {});
// A text the page writes at run time, or a fixed one.
SceneNode SceneLabel(const std::string& name, SceneBox box, const std::string& text = "");
// A button's label: its text, white, centred across and down its box.
SceneNode SceneCaption(const std::string& name, SceneBox box, const std::string& text, double scale = 2);
// A picture drawn over the square of the box's smaller side in the middle of its box.
SceneNode ScenePicture(const std::string& name, SceneBox box, const std::string& image);
SceneNode SceneButton(const std::string& name, const std::string& message, SceneBox box,
                      std::vector<SceneNode> children);

// One line per element of a scene that a player would see as nothing, or as a stand-in:
// "<scene>: <path> <why>". A button shows a fixed label or a picture (a text the page writes in,
// such as a price, does not say what it does); an element with nothing to draw and no children
// names what fills it; a solid block at least kMinPictureSide on both sides is a plate (its
// parent's size, or under another element of its parent) or a backdrop of its own children, not a
// square standing where a picture belongs.
constexpr int kMinPictureSide = 20;
std::vector<std::string> SceneElementsShowingNothing(const std::string& scene, const SceneNode& root);

}  // namespace Tavo::DefaultAssets
