#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class Font;

// The owner of an edit field. An owner that accepts everything answers true to the three
// queries.
class EditListener {
public:
    virtual ~EditListener() = default;
    // The text is submitted (Enter, or the on-screen keyboard went away).
    virtual void EditWidgetText(int id, const std::wstring& text) = 0;
    virtual bool AllowKey(int id, int key) = 0;
    virtual bool AllowChar(int id, wchar_t ch) = 0;
    // The text as it would be after an edit; false undoes the edit without a trace.
    virtual bool AllowText(int id, const std::wstring& text) = 0;
};

// A single line of text that scrolls sideways, with a blinking cursor, a selection, word-wise
// movement, pasteboard copy/cut/paste, one level of undo, length and width limits and an
// optional password mask. Tapping the field opens the on-screen keyboard; Enter or closing
// the keyboard submits the text. Colours: 0 background, 1 outline, 2 text, 3 selection fill,
// 4 selected text.
class EditWidget : public Widget {
public:
    // Key codes the field reacts to (the toolkit's virtual key numbers).
    enum : int {
        kKeyBackspace = 8,
        kKeyLineFeed = 10,
        kKeyEnter = 13,
        kKeyShift = 16,
        kKeyControl = 17,
        kKeyEnd = 35,
        kKeyHome = 36,
        kKeyLeft = 37,
        kKeyRight = 39,
        kKeyDelete = 46,
    };
    // Control characters that carry the editing commands.
    enum : wchar_t { kCharCopy = 3, kCharPaste = 22, kCharCut = 24, kCharUndo = 26 };

    // listener is not owned and must not be null.
    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    using Widget::MouseDown;
    using Widget::MouseUp;

    virtual void ProcessKey(int key, wchar_t ch);
    // Selects the word under the cursor.
    virtual void HiliteWord();
    // Keeps duplicates; widthCheckFont adds a font the text must also fit within maxPixels.
    virtual void SetFont(Font* font, Font* widthCheckFont = nullptr);
    // Selects the whole new text, so typing replaces it.
    virtual void SetText(const std::wstring& text, bool leftPosToZero);
    virtual bool IsPartOfWord(wchar_t ch);
    // The character index a point falls on (y is not used).
    virtual int GetCharAt(int x, int y);
    // Scrolls so the cursor is visible; bigJump scrolls ten characters at a time.
    virtual void FocusCursor(bool bigJump);

    void MarkDirty() override;
    void Resize(int x, int y, int w, int h) override;
    bool WantsFocus() override { return true; }
    void Draw(Graphics* g) override;
    void GotFocus() override;
    void LostFocus() override;
    void Update() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(int key) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

    // The string shown, measured, selected and copied: the text, or the mask in password mode.
    const std::wstring& GetDisplayString();
    bool HasSelection() const { return mHilitePos != -1 && mHilitePos != mCursorPos; }

    int mId;
    std::wstring mText;
    std::wstring mMaskedText;
    int mClipInsetX = 4;
    int mTextOffsetX = 4;
    int mSelectionOffsetX = 0;
    int mSelectionExtraWidth = 0;
    std::unique_ptr<Font> mFont;
    std::vector<std::pair<std::unique_ptr<Font>, int>> mWidthCheckFonts;
    EditListener* mListener;
    bool mBlinkPhase = false;
    bool mShowSelectionUnfocused = false;
    bool mWordSelectPending = false;
    int mCursorPos = 0;
    int mHilitePos = -1;
    int mBlinkCounter = 0;
    int mBlinkDelay = 40;
    int mLeftPos = 0;
    int mMaxChars = -1;
    int mMaxPixels = -1;
    wchar_t mPasswordChar = 0;
    std::wstring mUndoText;
    int mUndoCursorPos = 0;
    int mUndoHilitePos = 0;
    int mLastEditPos = 0;
    bool mClearOnActivate = false;
    bool mKeyboardActive = false;
    std::wstring mTextBeforeActivation;

protected:
    WidgetAppServices* App() const;

private:
    bool IsHeld(int key) const;
    void EnsureFont();
    int DisplayWidth(int from, int to);
    void DrawText(Graphics* g, int colorIndex);
    void DeleteSelection();
    void ApplyLimits();
    void Submit();
};

} // namespace Tavo
