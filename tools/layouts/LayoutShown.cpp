#include "tools/layouts/LayoutShown.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace ScreenLayouts {

namespace {

// Two controls whose boxes share less than this in either direction only touch at their edges.
constexpr double kEdge = 1.0;

bool Named(const LayoutNode& node, const std::string& key) { return !TextOf(node, key).empty(); }

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// Whether the node itself puts anything on the screen (not its children).
bool DrawsItself(const LayoutNode& node)
{
    const std::string& type = node.type;
    if (type == "ImageView" || type == "Sprite" || type == "LoadingBar")
        return Named(node, "image");
    if (type == "CheckBox")
        return Named(node, "background");
    if (type == "Button")
        return Named(node, "normal") || Named(node, "title");
    if (type == "Particle")
        return Named(node, "file");
    if (type == "Text")
        return Named(node, "text") || !node.shownTexts.empty();
    if (type == "ProjectNode")
        return Named(node, "file");
    if (type == "Layout" || type == "Panel")
        return Named(node, "backgroundImage") ||
               (PropertyOf(node, "backgroundColor") && NumberOf(node, "backgroundOpacity", 255) > 0);
    return !node.extensionData.empty();
}

bool Draws(const LayoutNode& node)
{
    if (DrawsItself(node) || !node.filledBy.empty())
        return true;
    return std::any_of(node.children.begin(), node.children.end(), [](const LayoutNode& c) { return Draws(c); });
}

// Why a node meant to be seen shows nothing, or empty when it shows something.
std::string WhyNothing(const LayoutNode& node)
{
    const std::string& type = node.type;
    const bool seen = type == "ImageView" || type == "Sprite" || type == "LoadingBar" || type == "CheckBox" ||
                      type == "Button" || type == "Particle";
    if (seen && PropertyOf(node, "size") && !FlagOf(node, "ignoreSize", false)) {
        const auto [w, h] = PairOf(node, "size", {0, 0});
        if (w <= 0 || h <= 0)
            return "has no size";
    }
    if (type == "ImageView" || type == "Sprite")
        return Named(node, "image") ? "" : "has no picture";
    if (type == "LoadingBar")
        return Named(node, "image") ? "" : "has no bar picture";
    if (type == "CheckBox")
        return Named(node, "background") && Named(node, "cross") ? "" : "has no box and tick pictures";
    if (type == "Particle")
        return Named(node, "file") ? "" : "names no effect";
    if (type == "Button") {
        const bool drawn =
            Named(node, "normal") || Named(node, "title") ||
            std::any_of(node.children.begin(), node.children.end(), [](const LayoutNode& c) { return Draws(c); });
        if (!drawn)
            return "has nothing to draw";
        if (!Named(node, "disabled") && !PropertyOf(node, "disabledColor"))
            return "has no disabled look";
        return "";
    }
    // A holder a screen shows particles in by name, left without an effect.
    if (StartsWith(node.name, "Particle") && !Draws(node))
        return "is a particle holder with no effect";
    return "";
}

void Walk(const std::string& file, const LayoutNode& node, const std::string& path, std::vector<std::string>& out)
{
    if (node.filledBy.empty()) {
        const std::string why = WhyNothing(node);
        if (!why.empty())
            out.push_back(file + ": " + path + " (" + node.type + ") " + why);
    }
    for (const LayoutNode& child : node.children)
        Walk(file, child, path + "/" + child.name, out);
}

// --- controls over controls ---------------------------------------------------------------------

bool TouchEnabled(const LayoutNode& node)
{
    // The engine's buttons, check boxes, sliders and scroll views take touches unless told not to.
    const std::string& type = node.type;
    const bool byDefault = type == "Button" || type == "CheckBox" || type == "Slider" || type == "ScrollView" ||
                           type == "ListView" || type == "PageView";
    return FlagOf(node, "touchEnabled", byDefault) && FlagOf(node, "enabled", true);
}

struct Placed {
    const LayoutNode* node;
    std::string path;
    // Indices of the node and its ancestors in `placed`, itself last.
    std::vector<size_t> line;
    double x0, y0, x1, y1;
    bool sized;
};

struct Frame {
    double x, y, scaleX, scaleY;
};

// Every node in drawing order (a parent before its children, siblings by their z then their
// place), with its box in the root's points. A node's children stand in its own points, from its
// lower left corner, at its scale.
void Place(const LayoutNode& node, const std::string& path, Frame in, std::vector<size_t> line,
           std::vector<Placed>& out)
{
    const auto [x, y] = PairOf(node, "position", {0, 0});
    const auto [w, h] = PairOf(node, "size", {0, 0});
    const auto [ax, ay] = PairOf(node, "anchor", DefaultAnchor(node.type));
    const auto [sx, sy] = PairOf(node, "scale", {1, 1});
    const bool sized = w > 0 && h > 0;
    const double scaleX = in.scaleX * sx, scaleY = in.scaleY * sy;
    const double left = in.x + in.scaleX * x - ax * w * scaleX, bottom = in.y + in.scaleY * y - ay * h * scaleY;
    line.push_back(out.size());
    out.push_back({&node, path, line, left, bottom, left + w * scaleX, bottom + h * scaleY, sized});
    // A list and a page view arrange their items themselves (a page view shows one page at a time).
    if (node.type == "ListView" || node.type == "PageView")
        return;
    std::vector<const LayoutNode*> children;
    for (const LayoutNode& child : node.children)
        children.push_back(&child);
    std::stable_sort(children.begin(), children.end(), [](const LayoutNode* a, const LayoutNode* b) {
        return NumberOf(*a, "z", 0) < NumberOf(*b, "z", 0);
    });
    for (const LayoutNode* child : children)
        Place(*child, path + "/" + child->name, Frame{left, bottom, scaleX, scaleY}, line, out);
}

// The keyframe that holds a node's property at a frame: the last one at or before it of the
// last track that drives that property (null when none does).
const Keyframe* KeyAt(const Layout& layout, const LayoutNode& node, const std::string& property, int frame)
{
    const Keyframe* at = nullptr;
    for (const Track& track : layout.tracks) {
        if (track.node != node.name || track.property != property)
            continue;
        const Keyframe* last = nullptr;
        for (const Keyframe& key : track.frames)
            if (key.frame <= frame && (!last || key.frame >= last->frame))
                last = &key;
        if (last)
            at = last;
    }
    return at;
}

// Whether the node shows at a frame: its own visibility (as the tracks set it at that frame, when
// one drives it) and its ancestors'.
bool VisibleAt(const Layout& layout, const LayoutNode& node, int frame)
{
    bool visible = FlagOf(node, "visible", true);
    if (frame < 0)
        return visible;
    if (const Keyframe* at = KeyAt(layout, node, "visible", frame); at && std::holds_alternative<bool>(at->value))
        visible = std::get<bool>(at->value);
    return visible;
}

// How far the tracks have moved the node from where the layout placed it, at a frame.
std::pair<double, double> MovedAt(const Layout& layout, const LayoutNode& node, int frame)
{
    if (frame < 0)
        return {0, 0};
    const auto [x, y] = PairOf(node, "position", {0, 0});
    const Keyframe* at = KeyAt(layout, node, "position", frame);
    const Numbers* to = at ? std::get_if<Numbers>(&at->value) : nullptr;
    if (!to || to->size() < 2)
        return {0, 0};
    return {(*to)[0] - x, (*to)[1] - y};
}

struct Box {
    double x0, y0, x1, y1;
};

Box BoxAt(const Layout& layout, const std::vector<Placed>& placed, const Placed& item, int frame)
{
    Box box{item.x0, item.y0, item.x1, item.y1};
    for (size_t i : item.line) {
        const auto [dx, dy] = MovedAt(layout, *placed[i].node, frame);
        box = {box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy};
    }
    return box;
}

bool Overlap(const Box& a, const Box& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) >= kEdge && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) >= kEdge;
}

bool Shown(const Layout& layout, const std::vector<Placed>& placed, const Placed& item, int frame)
{
    return std::all_of(item.line.begin(), item.line.end(),
                       [&](size_t i) { return VisibleAt(layout, *placed[i].node, frame); });
}

struct State {
    std::string name;
    std::vector<int> frames;
};

// The states to look at: the placed one of a layout without animations, else every frame of each
// animation where a visibility can change.
std::vector<State> StatesOf(const Layout& layout)
{
    if (layout.animations.empty())
        return {{"the placed state", {-1}}};
    std::vector<State> states;
    for (const Animation& animation : layout.animations) {
        std::set<int> frames = {animation.start, animation.end};
        for (const Track& track : layout.tracks)
            if (track.property == "visible" || track.property == "position")
                for (const Keyframe& key : track.frames)
                    if (key.frame >= animation.start && key.frame <= animation.end)
                        frames.insert(key.frame);
        states.push_back({animation.name, std::vector<int>(frames.begin(), frames.end())});
    }
    return states;
}

bool IsScrollArea(const LayoutNode& node)
{
    return node.type == "ScrollView" || node.type == "ListView" || node.type == "PageView";
}

bool Holds(const Placed& outer, size_t inner)
{
    return std::find(outer.line.begin(), outer.line.end(), inner) != outer.line.end();
}

}  // namespace

std::vector<std::string> NodesThatDrawNothing(const Layout& layout)
{
    std::vector<std::string> out;
    Walk(layout.file, layout.root, layout.root.name, out);
    return out;
}

std::vector<std::string> ControlsCoveringControls(const Layout& layout)
{
    std::vector<Placed> placed;
    Place(layout.root, layout.root.name, Frame{0, 0, 1, 1}, {}, placed);
    std::vector<size_t> controls;
    for (size_t i = 0; i < placed.size(); ++i)
        if (placed[i].sized && TouchEnabled(*placed[i].node))
            controls.push_back(i);
    const std::vector<State> states = StatesOf(layout);
    std::vector<std::string> out;
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const Placed& lower = placed[controls[a]];
            const Placed& upper = placed[controls[b]];
            if (Holds(upper, controls[a]) || Holds(lower, controls[b]))
                continue;
            if (!upper.node->coverReason.empty() || !lower.node->coverReason.empty())
                continue;
            // A scroll area keeps its drags everywhere outside a control that stands on it.
            if (IsScrollArea(*lower.node))
                continue;
            for (const State& state : states) {
                const bool both = std::any_of(state.frames.begin(), state.frames.end(), [&](int frame) {
                    return Shown(layout, placed, lower, frame) && Shown(layout, placed, upper, frame) &&
                           Overlap(BoxAt(layout, placed, lower, frame), BoxAt(layout, placed, upper, frame));
                });
                if (both) {
                    out.push_back(layout.file + ": " + upper.path + " covers " + lower.path + " in " + state.name);
                    break;
                }
            }
        }
    return out;
}

}  // namespace ScreenLayouts
