/*
 * Edits a wrapped block of text. KeyChar and KeyDown both feed ProcessKey, which changes text and
 * cursor; a typed character is first laid out in a copy and kept if it fits. Layout gives a map
 * from baseline to first character, which hit testing, the cursor bar and the tag boxes read to
 * find their line. Layout works in units divided by scale, while touches and filled boxes are in
 * scaled pixels, so each of those converts. The taggable form overrides cursor and backspace steps
 * to move or remove its tags along with the text.
 */
#include "TavoAppFramework/widgets/MultilineEditWidget.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

namespace {

// Calls visit(index, character, previous visible character) for every visible character of
// the first `count` positions: a '^' not followed by another '^' starts an eight-character
// colour code that is skipped whole; "^^" is one visible '^'.
template <typename Visit>
void MultilineVisibleChars(const std::wstring& text, int count, Visit visit) {
    // Indices given to visit are positions in the raw string, so skipped codes still count: in
    // "a^FF0000^b" the calls are for index 0 and index 9. A negative count visits nothing.
    const int n = std::min(count, static_cast<int>(text.size()));
    wchar_t prev = 0;
    for (int i = 0; i < n;) {
        if (text[static_cast<std::size_t>(i)] == L'^') {
            if (i + 1 < n && text[static_cast<std::size_t>(i) + 1] == L'^') {
                if (!visit(i, L'^', prev))
                    return;
                prev = L'^';
                i += 2;
            } else {
                // prev is left alone, so kerning pairs the characters on either side of a colour
                // code.
                i += 8;
            }
            continue;
        }
        const wchar_t ch = text[static_cast<std::size_t>(i)];
        if (!visit(i, ch, prev))
            return;
        prev = ch;
        ++i;
    }
}

WidgetAppServices* MultilineApp(const WidgetManager* manager) {
    // Covers a widget without a manager and a manager without an app, because the callers use the
    // result without a null test.
    WidgetAppServices* app = manager != nullptr ? manager->GetApp() : nullptr;
    return app != nullptr ? app : WidgetAppServices::Null();
}

} // namespace

MultilineEditWidget::MultilineEditWidget() { mClips = false; }

bool MultilineEditWidget::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    if (const UINode* t = FindUIObject(node, ".TEXT")) {
        std::string id = "NONE";
        ReadUIString(t, ".ID", id);
        // "NONE" marks a node without a font id, and the current font is then kept.
        if (id != "NONE")
            font = static_cast<Font*>(FindUIResource(id.c_str(), Font::StaticRtClass()));
        std::string shown;
        ReadUIString(t, ".TEXT", shown);
        placeholder = shown;
        ReadUIRect(t, ".BOUNDS", textBounds);
        ReadUIColor(t, ".TINT", textColor);
        ReadUINumber(t, ".SCALE", scale);
        ReadUIString(t, ".LAYER_TAG", layerTag);
    }
    LoadBoundsAndVisible(node);
    return true;
}

// The text is drawn enlarged by scale, so the wrap width is the rectangle divided by it: 200 wide
// at scale 0.5 wraps at 400 units. Callers must rule out a zero scale first.
int MultilineEditWidget::ScaledWidth() const { return static_cast<int>(textBounds.mWidth / scale); }
int MultilineEditWidget::ScaledHeight() const { return static_cast<int>(textBounds.mHeight / scale); }

int MultilineEditWidget::LayOut(const std::wstring& candidate, int originX, int originY, LineMap* lines) {
    if (font == nullptr || scale == 0.0f)
        return 0;
    Graphics g;
    // A scratch context has no picture to clip to; every line must count, seen or not.
    g.GetState()->mClipRect = Rect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    g.SetFont(font);
    g.SetColor(textColor);
    g.SetScale(scale, scale, 1, 1);
    // Same wrapping call as in Draw, but with false where Draw passes true, so it measures without
    // drawing. The two must keep the same font, scale and width, or hit testing and tag boxes
    // would drift from the visible text.
    return g.WriteWordWrapped(Rect(originX, originY, ScaledWidth(), 0), candidate, -1, -1, nullptr, -1, nullptr,
                              nullptr, false, lines);
}

bool MultilineEditWidget::TextOverflows(const std::wstring& candidate) {
    // Text that cannot be measured counts as too tall, so InsertChar refuses it.
    if (font == nullptr || scale == 0.0f)
        return true;
    // Text exactly as tall as the rectangle still fits.
    return LayOut(candidate, 0, 0, nullptr) > ScaledHeight();
}

bool MultilineEditWidget::AcceptChar(wchar_t ch) {
    const wchar_t highest = MultilineApp(mManager)->ExtendedCharacterInput() ? 255 : 127;
    // The lower bound also stops the 0 that KeyDown passes as its character, so a key without a
    // case of its own types nothing.
    if (ch < 32 || ch > highest || font == nullptr)
        return false;
    // A character to which the font gives no width is refused, since it would take up an index
    // without being seen.
    return font->StringWidth(std::wstring(1, ch)) > 0;
}

void MultilineEditWidget::InsertChar(wchar_t ch) {
    if (!AcceptChar(ch))
        return;
    // A negative maxChars means no limit. The count is of raw characters, so colour codes use it
    // up too.
    if (maxChars >= 0 && static_cast<int>(text.size()) >= maxChars)
        return;
    const std::size_t at = static_cast<std::size_t>(std::clamp(cursor, 0, static_cast<int>(text.size())));
    // Tried on a copy, so a character that would overflow leaves text and cursor untouched.
    std::wstring candidate = text;
    candidate.insert(at, 1, ch);
    if (TextOverflows(candidate))
        return;
    text = candidate;
    // Virtual, and called after the text has grown but with the cursor still at the insertion
    // index; the taggable form relies on that old index.
    AdvanceCursor();
}

void MultilineEditWidget::AdvanceCursor() { ++cursor; }

void MultilineEditWidget::DeleteBackward() {
    if (cursor >= 1 && cursor <= static_cast<int>(text.size()))
        text.erase(static_cast<std::size_t>(cursor) - 1, 1);
    // Runs even when nothing was erased: a cursor at 0 becomes -1 until ProcessKey clamps it.
    --cursor;
}

void MultilineEditWidget::DeleteForward() {
    if (cursor >= 0 && cursor < static_cast<int>(text.size()))
        text.erase(static_cast<std::size_t>(cursor), 1);
}

void MultilineEditWidget::SetCursor(int index) { cursor = index; }

void MultilineEditWidget::ProcessKey(int keyCode, wchar_t ch) {
    // These keys leave before the blink reset and the redraw.
    if (keyCode == 16 || keyCode == 17 || keyCode == 240)
        return;
    const int before = cursor;
    const int length = static_cast<int>(text.size());
    switch (keyCode) {
    case 8:
        if (!text.empty())
            DeleteBackward();
        break;
    case 13:
        // This key gives up the focus instead of adding a line break.
        if (mManager != nullptr)
            mManager->SetFocus(nullptr);
        break;
    case 35: cursor = length; break;
    case 36: cursor = 0; break;
    case 37: cursor = std::max(cursor - 1, 0); break;
    case 39: cursor = std::min(cursor + 1, length); break;
    case 46:
        if (!text.empty() && cursor < length)
            DeleteForward();
        break;
    default: InsertChar(ch); break;
    }
    // One clamp after the switch covers every case, including deletions that shorten the text
    // under the cursor.
    cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
    // A moved cursor is shown at once and gets a full blink period, so it does not vanish while
    // typing. A refused character leaves the blink running.
    if (cursor != before) {
        blinkCounter = 0;
        cursorVisible = true;
    }
    MarkDirty();
}

void MultilineEditWidget::KeyChar(wchar_t ch) {
    // Key code 0 has no case, so the character goes to InsertChar. Control characters that arrive
    // this way are refused there, so a backspace character does not delete a second time.
    ProcessKey(0, ch);
    UIBase::KeyChar(ch);
}

void MultilineEditWidget::KeyDown(int key) {
    ProcessKey(key, 0);
    UIBase::KeyDown(key);
}

void MultilineEditWidget::GotFocus() {
    UIBase::GotFocus();
    MultilineApp(mManager)->ShowKeyboard();
    cursorVisible = true;
    blinkCounter = 0;
    MarkDirty();
}

void MultilineEditWidget::LostFocus() {
    UIBase::LostFocus();
    MultilineApp(mManager)->HideKeyboard();
    cursorVisible = false;
    if (controller != nullptr)
        controller->OnMessage("LOST_FOCUS");
    MarkDirty();
}

void MultilineEditWidget::MouseDown(int x, int y, int button, int clickCount) {
    UIBase::MouseDown(x, y, button, clickCount);
    // Goes through the virtual SetCursor, so the taggable form can push the index out of a tag.
    SetCursor(CharIndexAtPoint(x, y));
    MultilineApp(mManager)->ShowKeyboard();
    MarkDirty();
}

void MultilineEditWidget::MouseEnter() {
    UIBase::MouseEnter();
    MultilineApp(mManager)->SetCursorShape(3);
}

void MultilineEditWidget::MouseLeave() {
    UIBase::MouseLeave();
    MultilineApp(mManager)->SetCursorShape(0);
}

void MultilineEditWidget::Update() {
    UIBase::Update();
    if (!mHasFocus)
        return;
    // The old counter value is compared, so with blinkTicks at 40 the cursor flips on every 41st
    // focused update.
    if (blinkCounter++ >= blinkTicks) {
        MarkDirty();
        blinkCounter = 0;
        cursorVisible = !cursorVisible;
    }
    // Polled on each focused update: once the platform's text field is no longer active, the
    // widget lets go of the focus as well.
    if (!MultilineApp(mManager)->IsTextFieldActive() && mManager != nullptr)
        mManager->SetFocus(nullptr);
}

int MultilineEditWidget::GetTextWidth(const std::wstring& line, int count) {
    if (font == nullptr)
        return 0;
    int width = 0;
    // Adds up unscaled font widths; a colour code takes up positions in count but adds no width.
    MultilineVisibleChars(line, count, [&](int, wchar_t ch, wchar_t prev) {
        width += font->CharWidthKern(ch, prev);
        return true;
    });
    return width;
}

int MultilineEditWidget::CharIndexAtX(int x, const std::wstring& line) {
    if (font == nullptr)
        return static_cast<int>(line.size());
    int total = 0;
    int found = static_cast<int>(line.size());
    MultilineVisibleChars(line, static_cast<int>(line.size()), [&](int i, wchar_t ch, wchar_t prev) {
        total += font->CharWidthKern(ch, prev);
        // Strictly greater, so a point on a character's right edge belongs to the next one. With
        // three characters 10 wide and no kerning, x 9 gives 0, x 10 gives 1 and x 30 gives 3, the
        // line's length.
        if (total > x) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

// The layout's own origin is the text rectangle's corner, so a touch is taken relative to it:
// a touch on a drawn character then lands before that character.
int MultilineEditWidget::CharIndexAtPoint(int x, int y) {
    if (font == nullptr || scale == 0.0f)
        return 0;
    LineMap lines;
    const int height = LayOut(text, 0, 0, &lines);
    // The touch is divided by scale before the rectangle's corner is taken off, because that
    // corner is in unscaled units: y 30 at scale 0.5 with mY 20 gives 40.
    const int ly = static_cast<int>(y / scale) - textBounds.mY;
    if (height < ly)
        return static_cast<int>(text.size());
    const int lx = static_cast<int>(x / scale) - textBounds.mX;
    // Map keys are baselines, so a line's top lies one ascent above its key.
    const int top = -font->GetAscent();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const int lineTop = it->first + top;
        if (ly < lineTop || ly >= lineTop + font->GetHeight())
            continue;
        const auto next = std::next(it);
        const int end = next == lines.end() ? static_cast<int>(text.size()) : next->second;
        // CharIndexAtX counts within the line, so the line's first index is added back.
        return it->second + CharIndexAtX(lx, text.substr(static_cast<std::size_t>(it->second),
                                                          static_cast<std::size_t>(end - it->second)));
    }
    // Reached when no line holds the point, such as a touch above the first one.
    return 0;
}

void MultilineEditWidget::Draw(Graphics* g) {
    UIBase::Draw(g);
    if (font == nullptr || scale == 0.0f)
        return;
    ImageFont* tagged = layerTag.empty() ? nullptr : font->ToImageFont();
    // The font is a shared resource, so the flag records whether this call added the tag; one that
    // was there before is left in place at the end.
    const bool added = tagged != nullptr && !tagged->HasTag(layerTag) && tagged->AddTag(layerTag);
    // Runs before the scale is set, since the tag boxes are already computed in scaled pixels, and
    // before the text so that they lie under it.
    DrawBehindText(g);
    g->SetFont(font);
    g->SetColor(text.empty() ? PlaceholderColor() : textColor);
    const Rect area(textBounds.mX, textBounds.mY, ScaledWidth(), ScaledHeight());
    g->SetScale(scale, scale, 1, 1);
    LineMap lines;
    if (!text.empty())
        g->WriteWordWrapped(area, text, -1, -1, nullptr, -1, nullptr, nullptr, true, &lines);
    else
        g->WriteWordWrapped(PlaceholderArea(area), WidenWidgetText(placeholder), -1, -1, nullptr, -1, nullptr, nullptr,
                            true, nullptr);
    if (mHasFocus)
        DrawCursor(g, lines);
    g->SetScale(1, 1, 0, 0);
    if (added)
        tagged->RemoveTag(layerTag);
}

void MultilineEditWidget::DrawCursor(Graphics* g, const LineMap& lines) {
    if (!cursorVisible || font == nullptr)
        return;
    g->SetColor(cursorColor);
    const int length = static_cast<int>(text.size());
    int x = 0;
    // Without any line (empty text) the cursor stands on a line one font height tall at the
    // text rectangle's corner.
    int top = textBounds.mY;
    int bottom = textBounds.mY + font->GetHeight();
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        const auto next = std::next(it);
        const int start = it->second;
        const int end = next == lines.end() ? length : next->second;
        top = it->first - font->GetAscent();
        bottom = top + font->GetHeight();
        x = 0;
        const bool last = next == lines.end();
        // An index at a wrap belongs to the later line; only the last line also takes the end of
        // the text. With lines starting at 0 and 12 and a length of 20, cursor 12 stands at the
        // start of the second line and cursor 20 at its end.
        if ((start <= cursor && cursor < end) || (last && cursor == length)) {
            x = GetTextWidth(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                             cursor - start);
            break;
        }
    }
    x += textBounds.mX;
    // min, not max: the bar is never more than one unit wide before the scale applies.
    const float w = std::min(static_cast<float>(cursorWidth) * scale, 1.0f);
    g->FillRect(static_cast<int>(x * scale), static_cast<int>(top * scale), static_cast<int>(w),
                static_cast<int>((bottom - top) * scale));
}

// ---- tags ----

namespace {

// A box of a tag in drawing pixels, its ends rounded as asked: filled, then outlined one pixel
// wide. A rounded end's corners are quarter circles of `radius`.
void DrawTagBox(Graphics* g, int x, int y, int w, int h, bool roundLeft, bool roundRight, int radius)
{
    if (w <= 0 || h <= 0)
        return;
    // Two corners share each side, so the radius may take up at most half of it: a box 10 by 4
    // with radius 3 gets 2.
    radius = std::min({radius, w / 2, h / 2});
    // How far row `row` of a rounded end stands in from the box's side.
    const auto inset = [&](int row) {
        const int fromEdge = std::min(row, h - 1 - row);
        if (fromEdge >= radius)
            return 0;
        // Measured at the middle of the pixel row, hence the half. For radius 6 in a large enough
        // box, the rows from the edge inwards stand in by 4, 2, 1, 1, 0 and 0.
        const double dy = radius - fromEdge - 0.5;
        return static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0, radius * radius - dy * dy))));
    };
    for (int row = 0; row < h; ++row) {
        const int left = roundLeft ? inset(row) : 0;
        const int right = roundRight ? inset(row) : 0;
        const int span = w - left - right;
        if (span <= 0)
            continue;
        const bool edgeRow = row == 0 || row == h - 1;
        g->SetColor(edgeRow ? TaggableMultilineEditWidget::kTagStroke : TaggableMultilineEditWidget::kTagFill);
        g->FillRect(x + left, y + row, span, 1);
        if (edgeRow)
            continue;
        // The outline's sides: the row's ends, and where a rounded corner steps in, the steps.
        g->SetColor(TaggableMultilineEditWidget::kTagStroke);
        // Compares with the neighbouring row nearer the top or bottom edge and strokes the
        // difference, so the outline has no holes on the curve. With radius 6, row 1 stands in 2
        // and row 0 stands in 4, which gives a stroke 2 wide; straight sides get 1.
        const int leftAbove = roundLeft ? inset(row < h / 2 ? row - 1 : row + 1) : 0;
        const int rightAbove = roundRight ? inset(row < h / 2 ? row - 1 : row + 1) : 0;
        g->FillRect(x + left, y + row, std::max(1, leftAbove - left), 1);
        const int rightWidth = std::max(1, rightAbove - right);
        g->FillRect(x + w - right - rightWidth, y + row, rightWidth, 1);
    }
}

}  // namespace

void TaggableMultilineEditWidget::DrawBehindText(Graphics* g)
{
    if (text.empty() || font == nullptr || scale == 0.0f)
        return;
    LineMap lines;
    // Laid out from the rectangle's corner, as Draw does, so the baselines match the text that is
    // drawn next.
    LayOut(text, textBounds.mX, textBounds.mY, &lines);
    const int length = static_cast<int>(text.size());
    const int radius = std::max(1, static_cast<int>(std::lround(kTagCornerRadius * scale)));
    for (const auto& tag : tags) {
        const int start = std::clamp(tag->position, 0, length);
        const int end = std::clamp(tag->position + tag->Length(), 0, length);
        // The test for a negative position is needed besides the clamp: a removed tag of length 5
        // at -1 would otherwise still cover indices 0 to 3.
        if (tag->position < 0 || start >= end)
            continue;
        // One box a line the tag covers, rounded at the tag's own two ends only.
        struct Box {
            int left, top, right, bottom;
        };
        std::vector<Box> boxes;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const auto next = std::next(it);
            const int lineStart = it->second;
            const int lineEnd = next == lines.end() ? length : next->second;
            // The part of the tag on this line: a tag over 5 to 15 with lines starting at 0 and 10
            // yields 5 to 10 and 10 to 15.
            const int from = std::max(start, lineStart), to = std::min(end, lineEnd);
            if (from >= to)
                continue;
            const std::wstring line =
                text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(lineEnd - lineStart));
            const int left = textBounds.mX + GetTextWidth(line, from - lineStart);
            const int right = textBounds.mX + GetTextWidth(line, to - lineStart);
            const int top = it->first - font->GetAscent();
            // Pieces without width are dropped here, so the rounded ends fall on boxes that are
            // really drawn.
            if (right > left)
                boxes.push_back({left, top, right, top + font->GetHeight()});
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& b = boxes[i];
            // Both edges are rounded and the size is their difference, so boxes that share an edge
            // meet without a gap or overlap.
            const int x = static_cast<int>(std::lround(b.left * scale));
            const int y = static_cast<int>(std::lround(b.top * scale));
            DrawTagBox(g, x, y, static_cast<int>(std::lround(b.right * scale)) - x,
                       static_cast<int>(std::lround(b.bottom * scale)) - y, i == 0, i + 1 == boxes.size(), radius);
        }
    }
}

Rect TaggableMultilineEditWidget::PlaceholderArea(const Rect& area) const
{
    // Limited to half the width so the area cannot turn negative: 100 wide leaves 84, 10 wide
    // leaves 0.
    const int inset = std::min(kHintInset, area.mWidth / 2);
    return Rect(area.mX + inset, area.mY, area.mWidth - 2 * inset, area.mHeight);
}

void TaggableMultilineEditWidget::AdvanceCursor() {
    for (auto& tag : tags)
        if (tag->position >= cursor)
            ++tag->position;
    ++cursor;
}

void TaggableMultilineEditWidget::DeleteBackward() {
    for (auto& tag : tags) {
        const int p = tag->position;
        // Matches from just after the tag's first character up to its end: for a tag at 4 of
        // length 6, cursors 5 to 10 remove it whole, while cursor 4 deletes the character before
        // it. RemoveTag adjusts the cursor itself, hence the return.
        if (p >= 0 && p < cursor && cursor <= p + tag->Length()) {
            RemoveTag(*tag);
            return;
        }
    }
    // Later tags shift before the base method lowers the cursor. At cursor 0 nothing is erased, so
    // they stay.
    if (cursor >= 1)
        for (auto& tag : tags)
            if (tag->position >= cursor)
                tag->position = std::max(tag->position - 1, 0);
    MultilineEditWidget::DeleteBackward();
}

void TaggableMultilineEditWidget::SetCursor(int index) {
    for (auto& tag : tags) {
        const int p = tag->position;
        const int length = tag->Length();
        if (p >= 0 && p <= index && index < p + length) {
            // Snaps to the nearer end: for a tag at 4 of length 6, indices 4 to 6 go to 4 and 7 to
            // 9 go to 10.
            index = index < p + length / 2 ? p : p + length;
            break;
        }
    }
    MultilineEditWidget::SetCursor(index);
}

void TaggableMultilineEditWidget::RemoveTag(EditTag& tag) {
    const std::wstring tagText = tag.Text();
    const int length = static_cast<int>(tagText.size());
    const int p = tag.position;
    // Text is erased just when the tag's exact text still stands at its position; otherwise the
    // text is left alone and the tag is merely forgotten.
    if (p >= 0 && static_cast<std::size_t>(p) + tagText.size() <= text.size() &&
        text.compare(static_cast<std::size_t>(p), tagText.size(), tagText) == 0) {
        for (auto& other : tags)
            if (other.get() != &tag && other->position > p)
                other->position = std::max(other->position - length, 0);
        text.erase(static_cast<std::size_t>(p), tagText.size());
        if (p < cursor)
            cursor = std::min(std::max(cursor - length, 0), static_cast<int>(text.size()));
        // Leftover spaces count as empty, so the placeholder can show again.
        if (text.find_first_not_of(L' ') == std::wstring::npos) {
            text.clear();
            cursor = 0;
        }
    }
    // The tag object stays in the vector, marked by -1, so references to it remain valid and the
    // loops over tags are not disturbed.
    tag.position = -1;
    if (tag.target != nullptr)
        tag.target->tagged = false;
}

}  // namespace Tavo
