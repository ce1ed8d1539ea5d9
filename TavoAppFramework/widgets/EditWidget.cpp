/*
 * Runs a one-line text field on three character indexes: the cursor, the selection's other end
 * (mHilitePos, -1 for none) and the first character shown (mLeftPos). Key events go through
 * ProcessKey, which edits the text, applies the limits, scrolls, then asks the listener, and on
 * refusal puts the previous state back. Pointer events turn a point into a cursor position with
 * GetCharAt and scroll with FocusCursor. Draw reads the same indexes, and Submit ends a session,
 * from Enter or from Update once the on-screen keyboard is gone.
 */
#include "TavoAppFramework/widgets/EditWidget.h"

#include <algorithm>
#include <cstdlib>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

EditWidget::EditWidget(int id, EditListener* listener) : mId(id), mListener(listener) {
    // Rows follow the colour indexes: white background, then black outline, text and selection
    // fill, then white selected text.
    static const int kEditColors[5][3] = {
        {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};
    SetColors(kEditColors, 5);
}

EditWidget::~EditWidget() = default;

// Falls back to the Null() services when there is no manager or it has no app, so callers use the
// result without a check.
WidgetAppServices* EditWidget::App() const {
    WidgetAppServices* app = mManager != nullptr ? mManager->GetApp() : nullptr;
    return app != nullptr ? app : WidgetAppServices::Null();
}

bool EditWidget::IsHeld(int key) const {
    return mManager != nullptr && mManager->IsKeyDown(key);
}

// The font is created late, so mFont can be null until Draw or ProcessKey runs; code reached from
// elsewhere has to allow for that.
void EditWidget::EnsureFont() {
    if (mFont == nullptr)
        mFont = std::make_unique<SysFont>("Arial Unicode MS", 10);
}

const std::wstring& EditWidget::GetDisplayString() {
    if (mPasswordChar == 0)
        return mText;
    // The mask has one character per text character, so indexes fit both strings and only a change
    // of length calls for a rebuild.
    if (mMaskedText.size() != mText.size())
        mMaskedText.assign(mText.size(), mPasswordChar);
    return mMaskedText;
}

// Width of the display string's characters [from, to), both clamped into the string.
int EditWidget::DisplayWidth(int from, int to) {
    if (mFont == nullptr)
        return 0;
    const std::wstring& shown = GetDisplayString();
    const int len = static_cast<int>(shown.size());
    from = std::clamp(from, 0, len);
    // Clamping against the adjusted `from` makes a reversed range measure as empty: for two
    // characters, 5 to 1 becomes 2 to 2.
    to = std::clamp(to, from, len);
    return mFont->StringWidth(shown.substr(from, to - from));
}

bool EditWidget::IsPartOfWord(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') ||
           (ch >= 191 && ch <= 711) || ch == L'_';
}

void EditWidget::MarkDirty() {
    // A see-through background lets what lies below show, so that has to be redrawn too.
    if (GetColor(0).mAlpha != 255)
        MarkDirtyFull();
    else
        Widget::MarkDirty();
}

void EditWidget::Resize(int x, int y, int w, int h) {
    Widget::Resize(x, y, w, h);
    // The width decides which characters fit, so the scroll position is worked out again.
    FocusCursor(false);
}

// Scrolling is by whole characters: drawing starts at mLeftPos. The baseline centres the font's
// height, so height 30, font height 20 and ascent 15 give 15 + 5 = 20. Needs a font, which Draw
// ensures first.
void EditWidget::DrawText(Graphics* g, int colorIndex) {
    const std::wstring& shown = GetDisplayString();
    const int from = std::clamp(mLeftPos, 0, static_cast<int>(shown.size()));
    g->SetColor(GetColor(colorIndex));
    g->DrawString(shown.substr(from), mTextOffsetX,
                  mFont->GetAscent() + (mHeight - mFont->GetHeight()) / 2);
}

// Draws the text twice: all of it in the normal colour, then again clipped to the strip between
// cursor and mark. That strip also serves as the cursor when nothing is selected.
void EditWidget::Draw(Graphics* g) {
    EnsureFont();
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, mWidth, mHeight);

    g->PushState();
    g->SetFont(mFont.get());
    g->ClipRect(mClipInsetX, 0, mWidth - 2 * mClipInsetX, mHeight);
    DrawText(g, 2);
    g->PopState();

    // Positions subtract the width scrolled off to the left. With 10-pixel characters, mLeftPos 3
    // and the cursor at 5, cx is 4 + 50 - 30 = 24.
    const int scroll = DisplayWidth(0, mLeftPos);
    const int cx = mTextOffsetX + DisplayWidth(0, mCursorPos) - scroll;
    const bool selection = HasSelection();
    int hx = cx;
    if (selection)
        hx = std::clamp(mTextOffsetX + DisplayWidth(0, mHilitePos) - scroll, 0, std::max(0, mWidth - 8));
    // Without a selection hx equals cx, so moving x1 by 2 gives a two-pixel cursor. It shows while
    // mBlinkPhase is false; in the other phase the strip has no width.
    int x1 = cx;
    if (!selection && (!mBlinkPhase || !mKeyboardActive))
        x1 = cx + 2;
    if (mKeyboardActive)
        x1 = std::clamp(x1, 0, std::max(0, mWidth - 8));
    else
        x1 = hx;
    const int extra = selection ? mSelectionExtraWidth : 0;

    g->PushState();
    g->SetFont(mFont.get());
    g->ClipRect(mSelectionOffsetX + std::min(x1, hx), 0, std::abs(hx - x1) + extra, mHeight);
    if (mHasFocus || mShowSelectionUnfocused) {
        g->SetColor(GetColor(3));
        g->FillRect(0, 0, mWidth, mHeight);
        DrawText(g, 4);
    } else {
        DrawText(g, 2);
    }
    g->PopState();

    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
}

// A point counts as past a character once it is 5 pixels beyond its middle. With 10-pixel
// characters and no scroll the thresholds are 10, 20 and 30, so x = 22 gives index 2.
int EditWidget::GetCharAt(int x, int y) {
    (void)y;
    int result = 0;
    const int len = static_cast<int>(GetDisplayString().size());
    for (int i = std::max(0, mLeftPos); i < len; ++i) {
        const int a = DisplayWidth(mLeftPos, i);
        const int b = DisplayWidth(mLeftPos, i + 1);
        if (x >= (a + b) / 2 + 5)
            result = i + 1;
    }
    return result;
}

// Scrolls left until the cursor is not before the first shown character, then right until it lies
// within the width less 8. The cursor must not be negative, because mLeftPos stops at 0 and the
// first loop would not end. With width 58, 10-pixel characters and the cursor at 12, single steps
// from 0 stop at 8, a big jump at 10.
void EditWidget::FocusCursor(bool bigJump) {
    const int step = bigJump ? 10 : 1;
    while (mCursorPos < mLeftPos) {
        mLeftPos = std::max(0, mLeftPos - step);
        MarkDirty();
    }
    if (mFont == nullptr)
        return;
    const int last = std::max(0, static_cast<int>(GetDisplayString().size()) - 1);
    while (mWidth > 8) {
        if (DisplayWidth(0, mCursorPos) - DisplayWidth(0, mLeftPos) < mWidth - 8)
            break;
        const int next = std::min(last, mLeftPos + step);
        if (next == mLeftPos)
            break;  // the last character is already the first shown
        mLeftPos = next;
        MarkDirty();
    }
}

// Leaves the mark on the word's first character and the cursor one past its last: in "ab cd" with
// the cursor at 4, they become 3 and 5. It reads the display string, so a password's word
// boundaries are not used. A cursor at the end selects nothing.
void EditWidget::HiliteWord() {
    const std::wstring& shown = GetDisplayString();
    const int len = static_cast<int>(shown.size());
    if (mCursorPos >= len || mCursorPos < 0)
        return;
    mHilitePos = mCursorPos;
    while (mHilitePos > 0 && IsPartOfWord(shown[mHilitePos - 1]))
        --mHilitePos;
    while (mCursorPos < len - 1 && IsPartOfWord(shown[mCursorPos + 1]))
        ++mCursorPos;
    mCursorPos = std::min(len, mCursorPos + 1);
}

// Sets the text directly: the listener is not asked, the limits are not applied and no undo state
// is stored.
void EditWidget::SetText(const std::wstring& text, bool leftPosToZero) {
    mText = text;
    mCursorPos = static_cast<int>(mText.size());
    mHilitePos = 0;
    if (leftPosToZero)
        mLeftPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

void EditWidget::SetFont(Font* font, Font* widthCheckFont) {
    mFont = font != nullptr ? font->Duplicate() : nullptr;
    mWidthCheckFonts.clear();
    // A width of -1 makes ApplyLimits use mMaxPixels for this font.
    if (widthCheckFont != nullptr)
        mWidthCheckFonts.emplace_back(widthCheckFont->Duplicate(), -1);
}

// Cursor and mark may be in either order and are clamped, since erase throws for a start past the
// end. The cursor ends where the removed text began, ready for an insertion.
void EditWidget::DeleteSelection() {
    const int len = static_cast<int>(mText.size());
    const int lo = std::clamp(std::min(mCursorPos, mHilitePos), 0, len);
    const int hi = std::clamp(std::max(mCursorPos, mHilitePos), 0, len);
    mText.erase(lo, hi - lo);
    mCursorPos = lo;
    mHilitePos = -1;
}

// Trims from the end, not at the cursor: with a limit of 5, inserting X before "abcde" leaves
// "Xabcd". When check fonts exist, only they are measured, not mFont.
void EditWidget::ApplyLimits() {
    if (mMaxChars != -1 && static_cast<int>(mText.size()) > mMaxChars)
        mText.resize(std::max(0, mMaxChars));
    if (mWidthCheckFonts.empty()) {
        while (mFont != nullptr && mMaxPixels > 0 && !mText.empty() &&
               mFont->StringWidth(mText) > mMaxPixels)
            mText.pop_back();
        return;
    }
    for (auto& [font, maxWidth] : mWidthCheckFonts) {
        const int limit = maxWidth > 0 ? maxWidth : mMaxPixels;
        while (limit > 0 && !mText.empty() && font->StringWidth(mText) > limit)
            mText.pop_back();
    }
}

// Empty text is not reported; the text saved at activation comes back instead. Clearing
// mKeyboardActive keeps Update from submitting again after Enter.
void EditWidget::Submit() {
    if (!mText.empty())
        mListener->EditWidgetText(mId, mText);
    else
        SetText(mTextBeforeActivation, true);
    mTextBeforeActivation.clear();
    mKeyboardActive = false;
}

// Takes either a key code with ch 0, from KeyDown, or a character with key 0, from KeyChar.
void EditWidget::ProcessKey(int key, wchar_t ch) {
    // A control press that went on would clear the selection before the copy or cut character
    // arrived.
    if (key == kKeyShift || key == kKeyControl || key == 240)
        return;
    EnsureFont();
    const bool shift = IsHeld(kKeyShift);
    const bool control = IsHeld(kKeyControl);
    if (shift && mHilitePos == -1)
        mHilitePos = mCursorPos;

    // Taken after shift has set the mark; serves both the listener's refusal and the undo state.
    const std::wstring oldText = mText;
    const int oldCursor = mCursorPos;
    const int oldHilite = mHilitePos;
    const int oldLeft = mLeftPos;
    bool clearSelection = !shift;
    bool undoable = false;
    const int len = static_cast<int>(mText.size());

    if (ch == kCharCopy || ch == kCharCut) {
        if (HasSelection()) {
            const int lo = std::clamp(std::min(mCursorPos, mHilitePos), 0, len);
            const int hi = std::clamp(std::max(mCursorPos, mHilitePos), 0, len);
            // The pasteboard holds one byte per character, as pasting reads it back.
            App()->CopyToPasteboard(WidenWidgetText(NarrowWidgetText(GetDisplayString().substr(lo, hi - lo))));
            if (ch == kCharCopy) {
                clearSelection = false;
            } else {
                DeleteSelection();
                undoable = true;
            }
        }
    } else if (ch == kCharPaste) {
        const std::wstring pasted = WidenWidgetText(NarrowWidgetText(App()->GetPasteboard()));
        if (!pasted.empty()) {
            std::wstring kept;
            for (wchar_t c : pasted) {
                // The field holds one line, so pasting stops at the first line break: "ab", a
                // break and "cd" gives "ab".
                if (c == 10 || c == 13)
                    break;
                if (mFont->CharWidth(c) > 0 && mListener->AllowChar(mId, c))
                    kept.push_back(c);
            }
            if (HasSelection())
                DeleteSelection();
            const int at = std::clamp(mCursorPos, 0, static_cast<int>(mText.size()));
            mText.insert(at, kept);
            mCursorPos = at + static_cast<int>(kept.size());
            undoable = true;
        }
    } else if (ch == kCharUndo) {
        mLastEditPos = -1;
        // Swapping instead of copying makes a second undo bring the edit back.
        std::swap(mText, mUndoText);
        std::swap(mCursorPos, mUndoCursorPos);
        std::swap(mHilitePos, mUndoHilitePos);
        clearSelection = false;
    } else if (key == kKeyBackspace) {
        if (HasSelection()) {
            DeleteSelection();
            undoable = true;
        } else if (!mText.empty()) {
            if (mCursorPos > 0 && mCursorPos <= len) {
                mText.erase(mCursorPos - 1, 1);
                --mCursorPos;
            }
            mHilitePos = -1;
            // Backspaces in a row share one undo step: one at cursor 5 stores 3, and the next, at
            // 4, matches 3 + 1. One straight after a typed character joins that run too.
            undoable = mLastEditPos + 1 != oldCursor;
            mLastEditPos = oldCursor - 2;
        }
    } else if (key == kKeyDelete) {
        if (HasSelection()) {
            DeleteSelection();
            undoable = true;
        } else {
            if (mCursorPos >= 0 && mCursorPos < len)
                mText.erase(mCursorPos, 1);
            undoable = mCursorPos != mLastEditPos;
            mLastEditPos = mCursorPos;
        }
    } else if (key == kKeyLineFeed || key == kKeyEnter) {
        App()->HideKeyboard();
        Submit();
        return;
    } else if (key == kKeyHome) {
        mCursorPos = 0;
    } else if (key == kKeyEnd) {
        mCursorPos = len;
    } else if (key == kKeyLeft) {
        const std::wstring& shown = GetDisplayString();
        // Skips separators, then the word before them, to land on a word's start: in "ab cd", 5
        // goes to 3, then to 0.
        if (control) {
            while (mCursorPos > 0 && mCursorPos <= len && !IsPartOfWord(shown[mCursorPos - 1]))
                --mCursorPos;
            while (mCursorPos > 0 && mCursorPos <= len && IsPartOfWord(shown[mCursorPos - 1]))
                --mCursorPos;
        } else if (shift || !HasSelection()) {
            // May step to -1; the clamp after the edit brings it back to 0.
            --mCursorPos;
        } else {
            mCursorPos = std::min(mCursorPos, mHilitePos);
        }
    } else if (key == kKeyRight) {
        const std::wstring& shown = GetDisplayString();
        // The loops stop just before the next word and the step below lands on it: in "ab cd", 0
        // moves to 2, then 3.
        if (control) {
            while (mCursorPos >= 0 && mCursorPos < len - 1 && IsPartOfWord(shown[mCursorPos + 1]))
                ++mCursorPos;
            while (mCursorPos >= 0 && mCursorPos < len - 1 && !IsPartOfWord(shown[mCursorPos + 1]))
                ++mCursorPos;
        }
        if (shift || !HasSelection()) {
            ++mCursorPos;
        } else {
            mCursorPos = std::max(mCursorPos, mHilitePos);
            mHilitePos = -1;
        }
    } else {
        const int highest = App()->ExtendedCharacterInput() ? 255 : 127;
        // The lower bound of 32 also drops the zero character that comes with unhandled key codes.
        if (ch >= 32 && static_cast<int>(ch) <= highest && mFont->CharWidth(ch) > 0 &&
            mListener->AllowChar(mId, ch)) {
            if (HasSelection()) {
                DeleteSelection();
                undoable = true;
                mText.insert(mText.begin() + mCursorPos, ch);
                ++mCursorPos;
            } else {
                const int at = std::clamp(mCursorPos, 0, len);
                mText.insert(mText.begin() + at, ch);
                mCursorPos = at + 1;
                // Typing on at the next position adds no undo step: a character at 3 stores 3, so
                // one at 4 continues the run, and undo removes the whole run.
                undoable = oldCursor != mLastEditPos + 1;
                mLastEditPos = oldCursor;
            }
            mHilitePos = -1;
        }
    }

    // Order matters: trimming can shorten the text, so the cursor and mark are clamped after it,
    // and FocusCursor needs the clamped cursor.
    ApplyLimits();
    const int clamped = std::clamp(mCursorPos, 0, static_cast<int>(mText.size()));
    mCursorPos = clamped;
    if (mCursorPos != oldCursor) {
        mBlinkCounter = 0;
        mBlinkPhase = true;
    }
    mHilitePos = std::clamp(mHilitePos, -1, static_cast<int>(mText.size()));
    FocusCursor(true);
    if (clearSelection || mHilitePos == mCursorPos)
        mHilitePos = -1;
    // Asked last, so the listener judges the trimmed text.
    if (!mListener->AllowText(mId, mText)) {
        mText = oldText;
        mCursorPos = oldCursor;
        mHilitePos = oldHilite;
        mLeftPos = oldLeft;
    } else if (undoable) {
        mUndoText = oldText;
        mUndoCursorPos = oldCursor;
        mUndoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::KeyDown(int key) {
    // Codes 65 to 89 are not processed here; typed characters arrive through KeyChar.
    if ((key < 65 || key > 89) && mListener->AllowKey(mId, key))
        ProcessKey(key, 0);
    Widget::KeyDown(key);
}

void EditWidget::KeyChar(wchar_t ch) {
    ProcessKey(0, ch);
}

void EditWidget::MouseUp(int x, int y, int button, int clickCount) {
    (void)button;
    (void)clickCount;
    if (!mHovered)
        return;
    // MouseDown ignores presses until the field is active, so the first release places the cursor.
    if (!mKeyboardActive) {
        mKeyboardActive = true;
        mCursorPos = GetCharAt(x, y);
        FocusCursor(false);
        App()->ShowKeyboard();
        // Saved before the optional clearing, so that Submit can restore it if nothing is typed.
        mTextBeforeActivation = mText;
        if (mClearOnActivate)
            SetText(std::wstring(), true);
    }
    if (mHilitePos == mCursorPos)
        mHilitePos = -1;
    // A drag may have moved the cursor since the double click, so the word is selected afresh from
    // the release point.
    if (mWordSelectPending) {
        mHilitePos = -1;
        mCursorPos = GetCharAt(x, y);
        mWordSelectPending = false;
        HiliteWord();
    }
    MarkDirty();
}

void EditWidget::MouseDown(int x, int y, int button, int clickCount) {
    (void)button;
    if (!mKeyboardActive)
        return;
    mHilitePos = -1;
    mCursorPos = GetCharAt(x, y);
    if (clickCount >= 2) {
        mWordSelectPending = true;
        HiliteWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int x, int y) {
    if (!mKeyboardActive)
        return;
    // The first drag step pins the mark where the press put the cursor; later steps move only the
    // cursor.
    if (mHilitePos == -1)
        mHilitePos = mCursorPos;
    mCursorPos = GetCharAt(x, y);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseEnter() {
    App()->SetCursorShape(3);
}

void EditWidget::MouseLeave() {
    App()->SetCursorShape(0);
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    mBlinkPhase = false;
    mBlinkCounter = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    App()->HideKeyboard();
    // With this cleared, Update does not submit: the text stays in the field but is not reported.
    mKeyboardActive = false;
    mBlinkPhase = false;
    MarkDirty();
}

void EditWidget::Update() {
    Widget::Update();
    // The counter is compared before it grows, so a delay of 40 flips the phase on every 41st
    // update with focus.
    if (mHasFocus && mBlinkCounter++ >= mBlinkDelay) {
        MarkDirty();
        mBlinkCounter = 0;
        mBlinkPhase = !mBlinkPhase;
    }
    if (mKeyboardActive && !App()->IsTextFieldActive())
        Submit();
}

} // namespace Tavo
