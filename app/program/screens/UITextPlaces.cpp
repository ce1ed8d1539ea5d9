/*
 * Prints the texts of a widget tree as lines, depth first. Walk goes down through the visible
 * widgets and builds the dotted path, WriteUIText prints a text's own line, and WritePlace adds
 * the geometry when that text is not empty. All arithmetic is done with y down, and only WriteBox
 * flips it for the output.
 */
#include "app/program/screens/UITextPlaces.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // y down
};

Box AbsoluteBox(const Widget& widget)
{
    const WidgetPoint at = widget.GetAbsPos();
    return {at.x, at.y, at.x + widget.mWidth, at.y + widget.mHeight};
}

void WriteBox(const char* what, const Box& box, int windowHeight, std::ostream& out)
{
    char numbers[96];
    // Flipping swaps the edges, so the bottom is printed first as the lower y: in a window 768
    // high, top 100 and bottom 140 become 628 and 668.
    std::snprintf(numbers, sizeof numbers, " %s %d %d %d %d", what, box.left, windowHeight - box.bottom, box.right,
                  windowHeight - box.top);
    out << numbers;
}

void Walk(const Widget& widget, const std::string& path, int windowHeight, std::ostream& out)
{
    // Returning before the children are visited drops the whole subtree of a hidden widget.
    if (!widget.mVisible || widget.IsNullObject())
        return;
    const auto* element = dynamic_cast<const UIBase*>(&widget);
    // Only a UIBase adds a segment; the children of other widgets appear directly under the
    // nearest element above.
    const std::string here = element ? path + "." + element->name : path;
    if (const auto* text = dynamic_cast<const UIText*>(&widget))
        WriteUIText(*text, here, windowHeight, out);
    for (const Widget* child : widget.GetChildren())
        if (child)
            Walk(*child, here, windowHeight, out);
}

// The place line of a text element that shows a text.
void WritePlace(const UIText& widget, const std::string& name, int windowHeight, std::ostream& out)
{
    if (!widget.label.font)
        return;
    const UITextLabel& label = widget.label;
    const float k = label.scale * label.scaleFactor;
    // The width is divided by k below, so a label without a positive scale gets no place line.
    if (k <= 0.0f)
        return;
    // The label's own wrap, in the font's units at the width it draws at (as UITextLabel::Draw).
    const int width = static_cast<int>(static_cast<float>(label.bounds.mWidth) / k);
    Graphics measure;
    measure.SetFont(label.font);
    int widest = 0, breaks = 0;
    measure.GetWordWrappedHeight(width, WidenUIText(label.text), -1, &widest, &breaks);
    const float neededWidth = static_cast<float>(widest) * k;
    // One line spacing per break plus the height of one line: spacing 20, height 24, 2 breaks and
    // k 0.5 need (40 + 24) * 0.5 = 32.
    const float neededHeight = static_cast<float>(label.font->GetLineSpacing() * breaks + label.font->GetHeight()) * k;
    const Box own = AbsoluteBox(widget);
    const float boundsLeft = static_cast<float>(own.left + label.bounds.mX);
    const float boundsTop = static_cast<float>(own.top + label.bounds.mY);
    const float boundsWidth = static_cast<float>(label.bounds.mWidth),
                boundsHeight = static_cast<float>(label.bounds.mHeight);
    float left = boundsLeft;
    // Text wider than its bounds gets a negative offset and sticks out on the left: bounds 100 and
    // needed 120 shift it by -10 when centred, by -20 when right-aligned.
    if (label.justification == 1)
        left += (boundsWidth - neededWidth) / 2;
    else if (label.justification == 2)
        left += boundsWidth - neededWidth;
    const float top = label.centerVertically ? boundsTop + (boundsHeight - neededHeight) / 2 : boundsTop;
    const Box needed{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + neededWidth + 0.5f),
                     static_cast<int>(top + neededHeight + 0.5f)};
    out << "@place " << name;
    WriteBox("text", needed, windowHeight, out);
    WriteBox("own", own, windowHeight, out);
    const Widget* holder = nullptr;
    // Containers that are not widgets, or have no size, are passed over.
    for (const WidgetContainer* up = widget.GetParent(); up && !holder; up = up->GetParent())
        if (const auto* w = dynamic_cast<const Widget*>(up); w && w->mWidth > 0 && w->mHeight > 0)
            holder = w;
    const auto* holderElement = dynamic_cast<const UIBase*>(holder);
    // A holder without a name prints as "page". With no holder "-" is printed and the element's
    // own box stands in, which keeps the number of fields the same.
    out << " in "
        << (holderElement && !holderElement->name.empty() ? holderElement->name : std::string(holder ? "page" : "-"));
    WriteBox("box", holder ? AbsoluteBox(*holder) : own, windowHeight, out);
    out << '\n';
}

}  // namespace

void WriteUIText(const UIText& text, const std::string& name, int windowHeight, std::ostream& out)
{
    std::string line = text.label.text;
    // Only this copy is flattened to keep the output on one line; WritePlace measures the label's
    // text with its newlines.
    std::replace(line.begin(), line.end(), '\n', ' ');
    out << name << ' ' << line << '\n';
    if (!line.empty())
        WritePlace(text, name, windowHeight, out);
}

void WriteUITextPlaces(const Widget& root, int windowHeight, std::ostream& out)
{
    for (const Widget* child : root.GetChildren())
        if (child)
            Walk(*child, std::string(), windowHeight, out);
}

}  // namespace Tavo
