// The UI library's scene elements the default resources write, and the check that each shows
// something.

#include "tools/assets/scenes/SceneNode.h"

#include <algorithm>
#include <cstdio>

namespace Tavo::DefaultAssets {

namespace {

std::string Bounds(const SceneBox& box)
{
    return "\"BOUNDS\": {\"x\": " + std::to_string(box.x) + ", \"y\": " + std::to_string(box.y) +
           ", \"w\": " + std::to_string(box.w) + ", \"h\": " + std::to_string(box.h) + "}";
}

std::string Rgba(const SceneColour& c)
{
    return "{\"r\": " + std::to_string(c.r) + ", \"g\": " + std::to_string(c.g) + ", \"b\": " + std::to_string(c.b) +
           ", \"a\": " + std::to_string(c.a) + "}";
}

// %g drops trailing zeros, so 1.5 gives "1.5" and 2 gives "2", where std::to_string would write
// six decimals.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Nothing is escaped, so names, ids and texts must hold no quotes, backslashes or control
// characters.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Shared edges count as inside, so a box is within itself.
bool Within(const SceneBox& inner, const SceneBox& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

bool SameBox(const SceneBox& a, const SceneBox& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// Whether a button says what it does: a fixed label or a picture anywhere in it.
bool ShowsItsPurpose(const SceneNode& node)
{
    // A solid block does not count, nor does a text left empty for the page. The search goes down
    // through all descendants, so a caption nested in a group is enough.
    if ((node.text && !node.text->text.empty()) || !node.image.empty() || !node.animation.empty())
        return true;
    return std::any_of(node.children.begin(), node.children.end(), ShowsItsPurpose);
}

// Why an element shows nothing or a stand-in, or empty when it shows something; `parent` is null
// for the root.
std::string WhyNothing(const SceneNode& node, const SceneNode* parent)
{
    // This comes first so that a note excuses even a button without a label. It excuses this
    // element alone: Walk still checks the children.
    if (!node.filledBy.empty())
        return "";
    if (node.type == "Button")
        return ShowsItsPurpose(node) ? "" : "is a button with no label or picture";
    if (node.type == "PIE")
        return node.effect.empty() ? "names no effect" : "";
    // Text elements pass here even when empty, and so does an image with children, whose children
    // are judged by themselves.
    if (node.type != "Image" || !node.children.empty())
        return "";
    if (!node.image.empty() || !node.animation.empty())
        return "";
    if (!node.block)
        return "draws nothing";
    // One short side is enough to pass: a 16 x 30 arrow is a mark, while a 640 x 98 block goes on
    // to the tests below. A root has no parent or siblings to be compared with.
    if (node.box.w < kMinPictureSide || node.box.h < kMinPictureSide || !parent)
        return "";
    if (SameBox(node.box, parent->box))
        return "";
    // A plate under another element of its parent: a later sibling standing on it.
    const auto self = std::find_if(parent->children.begin(), parent->children.end(),
                                   [&node](const SceneNode& c) { return &c == &node; });
    // `node` must be the very element stored in its parent's list, since it was found by address;
    // for a copy the search would give end() and `self + 1` would run past it. Earlier siblings
    // don't count. A block {0, 200, 640, 98} followed by {6, 240, 8, 20} passes: 14 <= 640 and 260
    // <= 298.
    for (auto later = self + 1; later < parent->children.end(); ++later)
        if (Within(later->box, node.box))
            return "";
    return "is a plain block standing where a picture belongs";
}

// Visits parents before children, in list order. The root's path is empty, so paths start with a
// dot, as in ".btn_close.Plate".
void Walk(const std::string& scene, const SceneNode& node, const SceneNode* parent, const std::string& path,
          std::vector<std::string>& out)
{
    if (const std::string why = WhyNothing(node, parent); !why.empty())
        out.push_back(scene + ": " + path + " " + why);
    for (const SceneNode& child : node.children)
        Walk(scene, child, &node, path + "." + child.name, out);
}

}  // namespace

// Writes the node and, by recursion, its subtree as one JSON object. `parentX` and `parentY` are
// the parent's corner on the page; the defaults suit a root.
std::string SceneNode::Json(int parentX, int parentY) const
{
    std::vector<std::string> parts;
    // The scene's root is the scene itself, of no kind.
    if (placed)
        parts.push_back("\"TYPE\": " + Quoted(type));
    if (!visible)
        parts.push_back("\"VISIBLE\": false");
    // `imageBox` is already relative to the element, so it is written as it stands, unlike `box`.
    if (!image.empty())
        parts.push_back("\"IMAGE\": {\"ID\": " + Quoted(image) + (imageBox ? ", " + Bounds(*imageBox) : "") + "}");
    // The stroke runs inwards by half the shorter side, rounded up so that an odd side leaves no
    // gap in the middle: 98 gives 49, and 15 gives 8.
    if (block)
        parts.push_back("\"STROKE\": {\"COLOR\": " + Rgba(*block) +
                        ", \"mInner\": " + std::to_string((std::min(box.w, box.h) + 1) / 2) + ", \"mOuter\": 0}");
    if (!animation.empty())
        parts.push_back("\"VAM\": {\"ID\": " + Quoted(animation) + ", " + Bounds({0, 0, box.w, box.h}) + "}");
    if (!effect.empty())
        parts.push_back("\"PIE\": {\"ID\": " + Quoted(effect) + "}");
    if (text) {
        // The label's bounds start at 0, 0 because they are relative to the element itself; its
        // place comes from the element's own bounds.
        std::string label = "\"ID\": \"FONT_EXPORT_TXT_SMALL\", " + Bounds({0, 0, box.w, box.h});
        if (!text->text.empty())
            label += ", \"TEXT\": " + Quoted(text->text);
        // Zero is a real value and is written; a negative one leaves the entry out.
        if (text->justification >= 0)
            label += ", \"JUSTIFICATION\": " + std::to_string(text->justification);
        if (text->centreVertically)
            label += ", \"CENTER_VERT\": true";
        label += ", \"TINT\": " + Rgba(text->tint) + ", \"SCALE\": " + Number(text->scale);
        parts.push_back("\"TEXT\": {" + label + "}");
    }
    if (type == "Button")
        parts.push_back("\"MSG\": " + Quoted(message));
    if (placed)
        parts.push_back(Bounds({box.x - parentX, box.y - parentY, box.w, box.h}));
    // Children are written twice: as an index-to-name list that keeps their order, then as objects
    // keyed by name. Sibling names must therefore differ from one another and from the fixed keys,
    // such as "BOUNDS" or "TEXT".
    if (!children.empty()) {
        std::string order = "\"CHILDREN\": {";
        for (size_t i = 0; i < children.size(); ++i)
            order += (i ? ", " : "") + Quoted(std::to_string(i)) + ": " + Quoted(children[i].name);
        parts.push_back(order + "}");
        for (const SceneNode& child : children)
            parts.push_back(Quoted(child.name) + ": " + child.Json(box.x, box.y));
    }
    std::string out = "{";
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i ? ", " : "") + parts[i];
    return out + "}";
}

// The base of the other builders. The type stays "Image" with nothing to draw, so a group without
// children needs `filledBy` to pass the check.
SceneNode SceneGroup(const std::string& name, SceneBox box, std::vector<SceneNode> children, bool visible)
{
    SceneNode node;
    node.name = name;
    node.box = box;
    node.visible = visible;
    node.children = std::move(children);
    return node;
}

SceneNode SceneBlock(const std::string& name, SceneBox box, SceneColour colour, std::vector<SceneNode> children)
{
    SceneNode node = SceneGroup(name, box, std::move(children));
    node.block = colour;
    return node;
}

// `text` is set even for an empty string, so the font, tint and scale are still written and just
// the words are left out.
SceneNode SceneLabel(const std::string& name, SceneBox box, const std::string& text)
{
    SceneNode node = SceneGroup(name, box);
    node.type = "Text";
    node.text = SceneText{};
    node.text->text = text;
    return node;
}

SceneNode SceneCaption(const std::string& name, SceneBox box, const std::string& text, double scale)
{
    SceneNode node = SceneLabel(name, box, text);
    node.text->justification = 1;
    node.text->centreVertically = true;
    node.text->tint = {255, 255, 255, 255};
    node.text->scale = scale;
    return node;
}

// The square's place is relative to the element: a 100 x 60 box gives a side of 60 at (20, 0). An
// odd difference rounds down.
SceneNode ScenePicture(const std::string& name, SceneBox box, const std::string& image)
{
    SceneNode node = SceneGroup(name, box);
    const int side = std::min(box.w, box.h);
    node.image = image;
    node.imageBox = SceneBox{(box.w - side) / 2, (box.h - side) / 2, side, side};
    return node;
}

SceneNode SceneButton(const std::string& name, const std::string& message, SceneBox box,
                      std::vector<SceneNode> children)
{
    SceneNode node = SceneGroup(name, box, std::move(children));
    node.type = "Button";
    node.message = message;
    return node;
}

// An empty result means that the scene passes. `scene` serves just as the prefix of the lines.
std::vector<std::string> SceneElementsShowingNothing(const std::string& scene, const SceneNode& root)
{
    std::vector<std::string> out;
    Walk(scene, root, nullptr, "", out);
    return out;
}

}  // namespace Tavo::DefaultAssets
