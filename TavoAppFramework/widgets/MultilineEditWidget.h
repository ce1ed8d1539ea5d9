#pragma once

// Text entry over several lines for UI scenes: word-wrapped, scaled text with a blinking
// cursor, typed through the platform's on-screen keyboard, a placeholder while empty, and a
// hard limit that refuses any character that would make the wrapped text taller than its
// rectangle. The taggable form keeps runs of text (tags) that the cursor cannot enter and
// that backspace deletes whole.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

class Font;

class MultilineEditWidget : public UIBase {
public:
    // Baseline y of each laid-out line -> index of its first character.
    using LineMap = std::map<int, int>;

    MultilineEditWidget();

    // ".TEXT" (font ".ID", placeholder ".TEXT", ".BOUNDS", ".TINT", "SCALE", ".LAYER_TAG"),
    // then the element's own ".BOUNDS" and "VISIBLE".
    bool LoadProperties(const UINode* node) override;
    void Update() override;
    void Draw(Graphics* g) override;
    bool WantsFocus() override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(int key) override;
    void MouseEnter() override;
    void MouseLeave() override;
    using Widget::MouseDown;
    void MouseDown(int x, int y, int button, int clickCount) override;

    virtual void ProcessKey(int keyCode, wchar_t ch);
    // Width of the visible characters among the first `count` positions of text.
    virtual int GetTextWidth(const std::wstring& text, int count);
    virtual bool AcceptChar(wchar_t ch);
    // Whether the text, wrapped to the text rectangle's width, is taller than the rectangle.
    virtual bool TextOverflows(const std::wstring& candidate);
    virtual void InsertChar(wchar_t ch);
    virtual void DeleteBackward();
    virtual void DeleteForward();
    virtual void SetCursor(int index);
    virtual void AdvanceCursor();
    virtual void DrawCursor(Graphics* g, const LineMap& lines);
    virtual std::string GetPlaceholder() const { return placeholder; }
    // The insertion index for a point in the widget's coordinates.
    virtual int CharIndexAtPoint(int x, int y);
    // Index of the first character whose running width passes x, or the line's length.
    virtual int CharIndexAtX(int x, const std::wstring& line);
    virtual void SetController(UIController* c) { controller = c; }
    virtual std::wstring GetText() const { return text; }

    std::wstring text;
    int maxChars = -1;
    int blinkTicks = 40;
    int cursorWidth = 2;
    Color cursorColor = Color(0, 0, 0, 255);
    UIController* controller = nullptr;
    Color textColor = Color(255, 255, 255, 255);
    Font* font = nullptr;  // a font resource, not owned
    std::string layerTag;
    float scale = 1.0f;
    Rect textBounds = Rect(0, 0, 10, 10);
    std::string placeholder;
    int blinkCounter = 0;
    int cursor = 0;
    bool cursorVisible = false;

protected:
    // Drawn over the widget's own pictures and under the text.
    virtual void DrawBehindText(Graphics* g) { (void)g; }
    // The colour and the rectangle (unscaled, like the text rectangle) of the placeholder.
    virtual Color PlaceholderColor() const { return textColor; }
    virtual Rect PlaceholderArea(const Rect& area) const { return area; }
    // Lays the text out at `origin` in the scaled text rectangle without drawing; the height.
    int LayOut(const std::wstring& candidate, int originX, int originY, LineMap* lines);
    int ScaledWidth() const;
    int ScaledHeight() const;
};

// An object that a tag stands for; the widget clears `tagged` when the tag goes.
struct EditTagTarget {
    bool tagged = false;
};

struct EditTag {
    EditTagTarget* target = nullptr;  // not owned
    std::wstring label;
    int position = -1;  // index of the tag's first character; -1 once removed
    std::wstring prefix;
    std::wstring suffix;
    std::string key;  // kept for the owner
    std::wstring Text() const { return prefix + label + suffix; }
    int Length() const { return static_cast<int>(Text().size()); }
};

// Each tag stands on a rounded box (one box a line it covers: the first rounded on the left, the
// last on the right), and the placeholder is a grey hint set in from the sides.
class TaggableMultilineEditWidget : public MultilineEditWidget {
public:
    static constexpr int kTagCornerRadius = 3;
    static constexpr int kHintInset = 8;
    static inline const Color kTagFill = Color(204, 218, 244, 255);
    static inline const Color kTagStroke = Color(163, 188, 234, 255);
    static inline const Color kHintColor = Color(181, 181, 181, 255);

    void DeleteBackward() override;
    void SetCursor(int index) override;
    void AdvanceCursor() override;
    // Erases the tag's text when it still stands at its position, and forgets the tag.
    void RemoveTag(EditTag& tag);

    std::vector<std::unique_ptr<EditTag>> tags;

protected:
    void DrawBehindText(Graphics* g) override;
    Color PlaceholderColor() const override { return kHintColor; }
    Rect PlaceholderArea(const Rect& area) const override;
};

}  // namespace Tavo
