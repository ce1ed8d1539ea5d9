#include "tools/layouts/LayoutFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace ScreenLayouts {

namespace {

// Half a point of slack: the labels place their lines on whole pixels.
constexpr double kSlack = 0.5;
// A label without a font size draws at the labels' default one.
constexpr double kDefaultFontSize = 12.0;

bool HasBox(const LayoutNode& node)
{
    auto [w, h] = PairOf(node, "size", {0, 0});
    return w > 0 && h > 0;
}

struct Extent {
    double width = 0;
    double height = 0;
};

// The text's extent as the label lays it out: lines at '\n', wrapped at spaces past a text area's width.
Extent Measure(const std::string& text, double fontSize, double wrapWidth, const TextMeasure& measure)
{
    Extent extent;
    int lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        std::string line;
        size_t word = 0;
        bool first = true;
        while (word <= paragraph.size()) {
            size_t space = paragraph.find(' ', word);
            if (space == std::string::npos) space = paragraph.size();
            const std::string piece = paragraph.substr(word, space - word);
            const std::string joined = first ? piece : line + ' ' + piece;
            if (!first && wrapWidth > 0 && measure.width(joined, fontSize) > wrapWidth) {
                extent.width = std::max(extent.width, measure.width(line, fontSize));
                ++lines;
                line = piece;
            } else {
                line = joined;
            }
            first = false;
            word = space + 1;
        }
        extent.width = std::max(extent.width, measure.width(line, fontSize));
        ++lines;
        if (end >= text.size()) break;
        start = end + 1;
    }
    // Lines stand a line spacing apart; the last one is as tall as the font's glyphs.
    extent.height = measure.lineHeight(fontSize) * (lines - 1) + measure.glyphHeight(fontSize);
    return extent;
}

std::string Format(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", number);
    return text;
}

struct Box {
    double width;
    double height;
    std::string name;
};

// A rectangle in the points of the box the walk stands in.
struct Rect {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// Two rectangles overlap when they share more than the slack on both axes.
bool Overlap(const Rect& a, const Rect& b)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSlack &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kSlack;
}

std::string Describe(const Rect& r)
{
    return Format(r.left) + ".." + Format(r.right) + " x " + Format(r.bottom) + ".." + Format(r.top);
}

// The design window every full-screen layout fills.
constexpr double kWindowWidth = 640, kWindowHeight = 960;

// Where the walk stands: the nearest sized node above, the walk's place inside it, and where that
// box's origin lies in the root's points (not known inside a scroll view's moving content, a
// scaled node or a node its screen moves); whether the window's edges are known there (a layout
// the window's size, outside clipping areas, which cut what lies past them); and whether the
// layout shows it (itself and every node above).
struct Place {
    Box box;
    std::pair<double, double> offset;
    bool rootKnown = false;
    bool inWindow = false;
    std::pair<double, double> boxOrigin;
    bool shown = true;
    // The button the walk stands in, and the node holding it: a button's label must not run into
    // the buttons beside it either.
    const LayoutNode* button = nullptr;
    const LayoutNode* besideButton = nullptr;
};

// Each text a label shows (its own and those its screen puts in), with the rectangle it takes.
struct ShownText {
    std::string text;
    Rect rect;
    std::string why;  // what the text area refuses, when it does
};

std::vector<ShownText> LaidOutTexts(const LayoutNode& label, std::pair<double, double> offset, const TextMeasure& measure)
{
    std::vector<ShownText> shown;
    const double fontSize = NumberOf(label, "fontSize", kDefaultFontSize);
    const auto [areaWidth, areaHeight] = PairOf(label, "areaSize", {0, 0});
    const std::string overflow = TextOf(label, "overflow");
    const bool shrinks = overflow == "shrink" && areaWidth > 0 && areaHeight > 0;
    const auto [x, y] = PairOf(label, "position", {0, 0});
    const auto [ax, ay] = PairOf(label, "anchor", {0.5, 0.5});
    const auto [sx, sy] = PairOf(label, "scale", {1, 1});
    std::vector<std::string> texts = label.shownTexts;
    const std::string own = TextOf(label, "text");
    if (!own.empty()) texts.insert(texts.begin(), own);
    for (const std::string& text : texts) {
        // A label that shrinks its text into a fixed area takes that area whatever it shows.
        Extent extent = shrinks ? Extent{areaWidth, areaHeight} : Measure(text, fontSize, areaWidth, measure);
        // A text area fixes the label's width and, when given, its height.
        const double width = (areaWidth > 0 ? std::max(areaWidth, extent.width) : extent.width) * sx;
        const double height = (areaHeight > 0 && overflow != "resizeHeight" ? std::max(areaHeight, extent.height)
                                                                            : extent.height) * sy;
        ShownText entry;
        entry.text = text;
        entry.rect.left = offset.first + x - ax * width;
        entry.rect.right = entry.rect.left + width;
        entry.rect.bottom = offset.second + y - ay * height;
        entry.rect.top = entry.rect.bottom + height;
        if (!shrinks && areaWidth > 0 && extent.width > areaWidth + kSlack)
            entry.why = "a word is " + Format(extent.width) + " wide in a text area " + Format(areaWidth) + " wide";
        else if (!shrinks && areaHeight > 0 && overflow != "resizeHeight" && extent.height > areaHeight + kSlack)
            entry.why = "is " + Format(extent.height) + " high in a text area " + Format(areaHeight) + " high";
        shown.push_back(std::move(entry));
    }
    return shown;
}

// A label or a button the layout shows, with the rectangles it takes in the root's points (a
// label's, one for each text it shows): no label's text may run into another label or a button
// beside it (with the same parent: nodes under different parents are the screen's pages, tabs and
// states, shown one at a time, or marks set on a control on purpose).
struct Neighbour {
    const LayoutNode* node;
    const LayoutNode* parent;
    std::vector<Rect> rects;
    std::vector<std::string> texts;
    const LayoutNode* button = nullptr;
    const LayoutNode* besideButton = nullptr;
};

bool ShownInLayout(const LayoutNode& node) { return FlagOf(node, "visible", true); }

Rect InRoot(const Place& place, const Rect& r)
{
    return Rect{place.boxOrigin.first + r.left, place.boxOrigin.second + r.bottom, place.boxOrigin.first + r.right,
                place.boxOrigin.second + r.top};
}

// Two labels standing at one place (their first texts' middles within two points) are one text
// drawn twice, as a shadow under it, or texts their screen shows one at a time.
bool Twins(const Neighbour& a, const Neighbour& b)
{
    const Rect& r = a.rects.front();
    const Rect& q = b.rects.front();
    return std::abs((r.left + r.right) - (q.left + q.right)) <= 4 && std::abs((r.bottom + r.top) - (q.bottom + q.top)) <= 4;
}

void CheckLabel(const std::string& file, const LayoutNode& label, const LayoutNode& parent, const Place& place,
                const TextMeasure& measure, std::vector<Neighbour>& neighbours, std::vector<std::string>& findings)
{
    const double fontSize = NumberOf(label, "fontSize", kDefaultFontSize);
    const Box& box = place.box;
    Neighbour neighbour{&label, &parent, {}, {}, place.button, place.besideButton};
    for (const ShownText& text : LaidOutTexts(label, place.offset, measure)) {
        const Rect& r = text.rect;
        std::string why = text.why;
        if (why.empty() && (r.left < -kSlack || r.right > box.width + kSlack || r.bottom < -kSlack ||
                            r.top > box.height + kSlack))
            why = "spans " + Describe(r) + " outside " + box.name + " (" + Format(box.width) + " x " +
                  Format(box.height) + ")";
        const Rect inRoot = InRoot(place, r);
        if (why.empty() && place.inWindow &&
            (inRoot.left < -kSlack || inRoot.right > kWindowWidth + kSlack || inRoot.bottom < -kSlack ||
             inRoot.top > kWindowHeight + kSlack))
            why = "spans " + Describe(inRoot) + " past the window's edge";
        if (!why.empty())
            findings.push_back(file + ": " + label.name + " \"" + text.text + "\" at " + Format(fontSize) + " " + why);
        neighbour.rects.push_back(inRoot);
        neighbour.texts.push_back(text.text);
    }
    if (place.rootKnown && place.shown && ShownInLayout(label) && !neighbour.rects.empty())
        neighbours.push_back(std::move(neighbour));
}

// Walks the tree keeping the nearest sized node above and where the walk stands inside it (nodes
// without a size have their origin at their position), gathering the labels and buttons shown.
// The nodes a layout's animations show, hide or move: the states they take are the animations'
// (the check of controls under controls plays them), so their labels meet no neighbours here, and
// a moved node's are checked in their own box only.
struct Animated {
    std::set<std::string> shown, moved;
};

Animated AnimatedNodes(const Layout& layout)
{
    Animated animated;
    for (const Track& track : layout.tracks) {
        if (track.property == "visible") animated.shown.insert(track.node);
        if (track.property == "position") animated.moved.insert(track.node);
    }
    return animated;
}

void Walk(const std::string& file, const LayoutNode& node, const Place& place, const Animated& animated,
          const TextMeasure& measure, std::vector<Neighbour>& neighbours, std::vector<std::string>& findings)
{
    for (const LayoutNode& child : node.children) {
        if (child.type == "Text") CheckLabel(file, child, node, place, measure, neighbours, findings);
        const auto [x, y] = PairOf(child, "position", {0, 0});
        const auto [sx, sy] = PairOf(child, "scale", {1, 1});
        const bool moves = child.type == "ScrollView" || child.type == "ListView" || PropertyOf(child, "innerSize") ||
                           !child.movedBy.empty() || sx != 1 || sy != 1 || animated.moved.count(child.name) > 0;
        Place inner = place;
        inner.rootKnown = place.rootKnown && !moves;
        inner.inWindow = place.inWindow && inner.rootKnown && !FlagOf(child, "clipping", false);
        inner.shown = place.shown && ShownInLayout(child) && animated.shown.count(child.name) == 0;
        inner.button = child.type == "Button" ? &child : nullptr;
        inner.besideButton = child.type == "Button" ? &node : nullptr;
        if (HasBox(child)) {
            // A scaled node's children stand in its own, unscaled points; a scroll view's in its
            // inner container.
            const auto [w, h] = PairOf(child, "innerSize", PairOf(child, "size", {0, 0}));
            const auto [cw, ch] = PairOf(child, "size", {0, 0});
            const auto [ax, ay] = PairOf(child, "anchor", DefaultAnchor(child.type));
            const Rect own = InRoot(place, Rect{place.offset.first + x - ax * cw, place.offset.second + y - ay * ch,
                                                place.offset.first + x + (1 - ax) * cw,
                                                place.offset.second + y + (1 - ay) * ch});
            if (child.type == "Button" && place.rootKnown && inner.shown)
                neighbours.push_back(Neighbour{&child, &node, {own}, {""}});
            inner.box = Box{w, h, child.name};
            inner.offset = {0, 0};
            inner.boxOrigin = {own.left, own.bottom};
        } else {
            inner.offset = {place.offset.first + x, place.offset.second + y};
        }
        Walk(file, child, inner, animated, measure, neighbours, findings);
    }
}

// Each label's text that runs into another label or a button it does not lie in: a pair of
// labels is named once, at the first of them in the layout.
void CheckNeighbours(const std::string& file, const std::vector<Neighbour>& neighbours, std::vector<std::string>& findings)
{
    for (size_t i = 0; i < neighbours.size(); ++i) {
        const Neighbour& a = neighbours[i];
        if (a.node->type != "Text") continue;
        for (size_t j = 0; j < neighbours.size(); ++j) {
            const Neighbour& b = neighbours[j];
            const bool label = b.node->type == "Text";
            const bool besideItsButton = !label && a.button && b.parent == a.besideButton && b.node != a.button;
            if (i == j || (label && j < i) || (a.parent != b.parent && !besideItsButton) || (label && Twins(a, b)))
                continue;
            bool found = false;
            for (size_t t = 0; t < a.rects.size() && !found; ++t)
                for (const Rect& other : b.rects)
                    if (Overlap(a.rects[t], other)) {
                        findings.push_back(file + ": " + a.node->name + " \"" + a.texts[t] + "\" at " +
                                           Format(NumberOf(*a.node, "fontSize", kDefaultFontSize)) + " spans " +
                                           Describe(a.rects[t]) + " over " + b.node->name + " (" + Describe(other) + ")");
                        found = true;
                        break;
                    }
        }
    }
}

} // namespace

TextMeasure SystemFontMeasure(std::string& error)
{
    auto font = std::make_shared<Tavo::SysFont>("Sans", Tavo::SysFont::kPixelSize);
    if (font->StringWidth(L"M") <= 0) {
        error = Tavo::SysFont::GetLastError().empty() ? "the system font measures nothing" : Tavo::SysFont::GetLastError();
        return {};
    }
    const double pixel = static_cast<double>(Tavo::SysFont::kPixelSize);
    TextMeasure measure;
    measure.width = [font, pixel](const std::string& line, double fontSize) {
        return static_cast<double>(font->StringWidth(Tavo::Utf8ToWideString(line))) * fontSize / pixel;
    };
    measure.lineHeight = [font, pixel](double fontSize) {
        return static_cast<double>(font->GetLineSpacing()) * fontSize / pixel;
    };
    measure.glyphHeight = [font, pixel](double fontSize) {
        return static_cast<double>(font->GetHeight()) * fontSize / pixel;
    };
    return measure;
}

std::vector<std::string> LabelsThatDoNotFit(const Layout& layout, const TextMeasure& measure)
{
    std::vector<std::string> findings;
    std::vector<Neighbour> neighbours;
    const Animated animated = AnimatedNodes(layout);
    const LayoutNode& root = layout.root;
    if (root.type == "Text") return findings;
    auto [w, h] = PairOf(root, "size", {0, 0});
    // A root without a size is an element its screen places and sizes; its labels are checked inside
    // the sized nodes it holds.
    if (w <= 0 || h <= 0) {
        for (const LayoutNode& child : root.children)
            if (HasBox(child)) {
                auto [cw, ch] = PairOf(child, "size", {0, 0});
                Place place{Box{cw, ch, child.name}, {0, 0}, true, false, {0, 0}, ShownInLayout(child)};
                Walk(layout.file, child, place, animated, measure, neighbours, findings);
                CheckNeighbours(layout.file, neighbours, findings);
                neighbours.clear();
            }
        return findings;
    }
    // A layout the size of the design window fills it: its labels must stay inside the window too.
    const bool fillsWindow = w == kWindowWidth && h == kWindowHeight;
    Walk(layout.file, root, Place{Box{w, h, root.name}, {0, 0}, true, fillsWindow, {0, 0}, true}, animated, measure,
         neighbours, findings);
    CheckNeighbours(layout.file, neighbours, findings);
    return findings;
}

} // namespace ScreenLayouts
