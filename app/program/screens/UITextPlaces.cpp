#include "app/program/screens/UITextPlaces.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "TavoAppFramework/graphics/Font.h"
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
    std::snprintf(numbers, sizeof numbers, " %s %d %d %d %d", what, box.left, windowHeight - box.bottom, box.right,
                  windowHeight - box.top);
    out << numbers;
}

// The lines the label breaks its text into (at its newlines, and at spaces past its width), as
// wide as each is in the font's own units.
std::vector<int> LineWidths(Font& font, const std::wstring& text, int width)
{
    std::vector<int> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring paragraph = text.substr(start, end - start);
        std::wstring line;
        size_t word = 0;
        bool first = true;
        while (word <= paragraph.size()) {
            size_t space = paragraph.find(L' ', word);
            if (space == std::wstring::npos)
                space = paragraph.size();
            const std::wstring piece = paragraph.substr(word, space - word);
            const std::wstring joined = first ? piece : line + L' ' + piece;
            if (!first && font.StringWidth(joined) > width) {
                lines.push_back(font.StringWidth(line));
                line = piece;
            } else {
                line = joined;
            }
            first = false;
            word = space + 1;
        }
        lines.push_back(font.StringWidth(line));
        if (end >= text.size())
            break;
        start = end + 1;
    }
    return lines;
}

void Walk(const Widget& widget, const std::string& path, int windowHeight, std::ostream& out)
{
    if (!widget.mVisible || widget.IsNullObject())
        return;
    const auto* element = dynamic_cast<const UIBase*>(&widget);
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
    if (k <= 0.0f)
        return;
    const int width = static_cast<int>(static_cast<float>(label.bounds.mWidth) / k);
    const std::vector<int> lines = LineWidths(*label.font, WidenUIText(label.text), width);
    const int widest = *std::max_element(lines.begin(), lines.end());
    const float neededWidth = static_cast<float>(widest) * k;
    const float neededHeight = static_cast<float>(label.font->GetLineSpacing() * (static_cast<int>(lines.size()) - 1) +
                                                  label.font->GetHeight()) *
                               k;
    const Box own = AbsoluteBox(widget);
    const float boundsLeft = static_cast<float>(own.left + label.bounds.mX);
    const float boundsTop = static_cast<float>(own.top + label.bounds.mY);
    const float boundsWidth = static_cast<float>(label.bounds.mWidth),
                boundsHeight = static_cast<float>(label.bounds.mHeight);
    float left = boundsLeft;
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
    for (const WidgetContainer* up = widget.GetParent(); up && !holder; up = up->GetParent())
        if (const auto* w = dynamic_cast<const Widget*>(up); w && w->mWidth > 0 && w->mHeight > 0)
            holder = w;
    const auto* holderElement = dynamic_cast<const UIBase*>(holder);
    out << " in "
        << (holderElement && !holderElement->name.empty() ? holderElement->name : std::string(holder ? "page" : "-"));
    WriteBox("box", holder ? AbsoluteBox(*holder) : own, windowHeight, out);
    out << '\n';
}

}  // namespace

void WriteUIText(const UIText& text, const std::string& name, int windowHeight, std::ostream& out)
{
    std::string line = text.label.text;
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
