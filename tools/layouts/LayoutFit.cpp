#include "tools/layouts/LayoutFit.h"

#include <algorithm>
#include <cstdio>
#include <memory>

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

void CheckLabel(const std::string& file, const LayoutNode& label, const Box& box, std::pair<double, double> offset,
                const TextMeasure& measure, std::vector<std::string>& findings)
{
    const double fontSize = NumberOf(label, "fontSize", kDefaultFontSize);
    const auto [areaWidth, areaHeight] = PairOf(label, "areaSize", {0, 0});
    const std::string overflow = TextOf(label, "overflow");
    // A label that shrinks its text into a fixed area fits by construction.
    if (overflow == "shrink" && areaWidth > 0 && areaHeight > 0) return;
    const auto [x, y] = PairOf(label, "position", {0, 0});
    const auto [ax, ay] = PairOf(label, "anchor", {0.5, 0.5});
    const auto [sx, sy] = PairOf(label, "scale", {1, 1});
    std::vector<std::string> texts = label.shownTexts;
    const std::string own = TextOf(label, "text");
    if (!own.empty()) texts.insert(texts.begin(), own);
    for (const std::string& text : texts) {
        Extent extent = Measure(text, fontSize, areaWidth, measure);
        // A text area fixes the label's width and, when given, its height.
        const double width = (areaWidth > 0 ? std::max(areaWidth, extent.width) : extent.width) * sx;
        const double height = (areaHeight > 0 && overflow != "resizeHeight" ? std::max(areaHeight, extent.height)
                                                                            : extent.height) * sy;
        const double left = offset.first + x - ax * width, right = left + width;
        const double bottom = offset.second + y - ay * height, top = bottom + height;
        std::string why;
        if (areaWidth > 0 && extent.width > areaWidth + kSlack) {
            why = "a word is " + Format(extent.width) + " wide in a text area " + Format(areaWidth) + " wide";
        } else if (areaHeight > 0 && overflow != "resizeHeight" && extent.height > areaHeight + kSlack) {
            why = "is " + Format(extent.height) + " high in a text area " + Format(areaHeight) + " high";
        } else if (left < -kSlack || right > box.width + kSlack || bottom < -kSlack || top > box.height + kSlack) {
            why = "spans " + Format(left) + ".." + Format(right) + " x " + Format(bottom) + ".." + Format(top) +
                  " outside " + box.name + " (" + Format(box.width) + " x " + Format(box.height) + ")";
        }
        if (!why.empty())
            findings.push_back(file + ": " + label.name + " \"" + text + "\" at " + Format(fontSize) + " " + why);
    }
}

// Walks the tree keeping the nearest sized node above and where the walk stands inside it (nodes
// without a size have their origin at their position).
void Walk(const std::string& file, const LayoutNode& node, const Box& box, std::pair<double, double> offset,
          const TextMeasure& measure, std::vector<std::string>& findings)
{
    for (const LayoutNode& child : node.children) {
        if (child.type == "Text") CheckLabel(file, child, box, offset, measure, findings);
        if (HasBox(child)) {
            // A scaled node's children stand in its own, unscaled points; a scroll view's in its
            // inner container.
            auto [w, h] = PairOf(child, "innerSize", PairOf(child, "size", {0, 0}));
            Walk(file, child, Box{w, h, child.name}, {0, 0}, measure, findings);
        } else {
            auto [x, y] = PairOf(child, "position", {0, 0});
            Walk(file, child, box, {offset.first + x, offset.second + y}, measure, findings);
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
    const LayoutNode& root = layout.root;
    if (root.type == "Text") return findings;
    auto [w, h] = PairOf(root, "size", {0, 0});
    // A root without a size is an element its screen places and sizes; its labels are checked inside
    // the sized nodes it holds.
    if (w <= 0 || h <= 0) {
        for (const LayoutNode& child : root.children)
            if (HasBox(child)) {
                auto [cw, ch] = PairOf(child, "size", {0, 0});
                Walk(layout.file, child, Box{cw, ch, child.name}, {0, 0}, measure, findings);
            }
        return findings;
    }
    Walk(layout.file, root, Box{w, h, root.name}, {0, 0}, measure, findings);
    return findings;
}

} // namespace ScreenLayouts
