/*
 * Implements a draggable message box with a header, wrapped text, a footer and up to two buttons,
 * which can also be waited on like a function call. The constructor makes the buttons with the
 * dialog as their listener; a click comes back through ButtonDepress, which stores the result and
 * tells the DialogListener. WaitForResult runs application steps until that result appears.
 * GetPreferredHeight and Draw add up the same insets, fonts and gaps, so a change to the layout of
 * one has to be matched in the other.
 */
#include "TavoAppFramework/widgets/Dialog.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

// A three-cell image supplies the normal, hovered and pressed looks in that order. With another
// cell count the rectangles are left alone, and Draw takes its whole-image path while mNormalRect
// has no width. The disabled look is not taken from the cells.
DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), mComponentImage(componentImage) {
    if (componentImage != nullptr && componentImage->GetCellCount() == 3) {
        mNormalRect = componentImage->GetCellRect(0);
        mOverRect = componentImage->GetCellRect(1);
        mDownRect = componentImage->GetCellRect(2);
    }
    mFingerCursor = true;
    static const int kDialogButtonColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                                                  {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColors(kDialogButtonColors, 6);
}

void DialogButton::Draw(Graphics* g) {
    if (mNoDraw)
        return;
    if (mComponentImage == nullptr) {
        ButtonWidget::Draw(g);
        return;
    }
    // Read once, so the translation undone at the end is the one that was applied.
    const bool held = IsButtonDown();
    const TRect<int> box(0, 0, mWidth, mHeight);
    if (mNormalRect.mWidth != 0) {
        if (mDisabled && mDisabledRect.mWidth != 0 && mDisabledRect.mHeight != 0) {
            g->DrawImageBox(mDisabledRect, box, mComponentImage);
        } else if (held) {
            g->DrawImageBox(mDownRect, box, mComponentImage);
        } else if (mOverAlpha > 0) {
            // At full alpha the hover picture replaces the normal one. At 0.5 the normal picture
            // is drawn first and the hover picture goes over it with alpha 127.
            if (mOverAlpha < 1)
                g->DrawImageBox(mNormalRect, box, mComponentImage);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            g->DrawImageBox(mOverRect, box, mComponentImage);
            g->SetColorizeImages(false);
        } else {
            g->DrawImageBox(mHovered ? mOverRect : mNormalRect, box, mComponentImage);
        }
        // The shift comes after the background here, so the pressed picture stays in place and the
        // label and icon move. In the whole-image branch below it comes first and moves the
        // background as well.
        if (held)
            g->Translate(mTranslateX, mTranslateY);
    } else {
        if (held)
            g->Translate(mTranslateX, mTranslateY);
        g->DrawImageBox(box, mComponentImage);
    }
    if (mFont != nullptr) {
        g->SetColor(GetColor(mHovered ? 1 : 0));
        g->SetFont(mFont.get());
        const int a = mFont->GetAscent();
        const int p = mFont->GetAscentPadding();
        // Centres the label: a 60 pixel text on a 100 pixel button starts at x 20. For height 40,
        // ascent 18 and padding 2, y is (40 + 18 - 3 - 2 - 1) / 2 = 26, before the text offsets.
        g->DrawString(mLabel, mTextOffsetX + (mWidth - mFont->StringWidth(mLabel)) / 2,
                      mTextOffsetY + (mHeight + a - a / 6 - p - 1) / 2);
    }
    if (mIconImage != nullptr) {
        g->SetColor(GetColor(mHovered ? 1 : 0));
        g->DrawImage(mIconImage, mTextOffsetX + (mWidth - mIconImage->GetWidth()) / 2,
                     mTextOffsetY + (mHeight - mIconImage->GetHeight()) / 2);
    }
    if (held)
        g->Translate(-mTranslateX, -mTranslateY);
}

// Modes 1 and 2 create two buttons and differ in their labels; mode 3 creates one button labelled
// with the footer text, and other modes create none. Code that touches mYesButton or mNoButton
// therefore has to test for null.
Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int buttonMode, DialogListener* listener, WidgetAppServices* app)
    : mDialogListener(listener),
      mComponentImage(componentImage),
      mHeader(header),
      mFooter(footer),
      mLines(lines),
      mButtonMode(buttonMode),
      mButtonHeight(componentImage != nullptr ? componentImage->GetCellHeight() : 24),
      mId(id),
      mIsModal(isModal),
      mApp(app) {
    WidgetAppServices* services = App();
    if (buttonMode == 1 || buttonMode == 2) {
        mYesButton = new DialogButton(buttonComponentImage, kFirstButtonId, this);
        mNoButton = new DialogButton(buttonComponentImage, kSecondButtonId, this);
        mYesButton->SetGamepadParent(this);
        mNoButton->SetGamepadParent(this);
        mYesButton->mNeighbours[3] = mNoButton;
        mNoButton->mNeighbours[2] = mYesButton;
        if (buttonMode == 1) {
            mYesButton->mLabel = services->GetString("DIALOG_BUTTON_YES", L"YES");
            mNoButton->mLabel = services->GetString("DIALOG_BUTTON_NO", L"NO");
        } else {
            mYesButton->mLabel = services->GetString("DIALOG_BUTTON_OK", L"OK");
            mNoButton->mLabel = services->GetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
        }
        AddWidget(mYesButton);
        AddWidget(mNoButton);
    } else if (buttonMode == 3) {
        mYesButton = new DialogButton(buttonComponentImage, kFirstButtonId, this);
        mYesButton->SetGamepadParent(this);
        mYesButton->mLabel = footer;
        AddWidget(mYesButton);
    }
    mTranslucent = true;
    mHasAlpha = true;
    mOverlayThreshold = 1;
    // Colour entries 3 and 4 are the ones SetColor forwards to the buttons' labels: white with a
    // componentImage, black without.
    const int b = componentImage != nullptr ? 255 : 0;
    const int colors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {b, b, b},
                              {b, b, b},       {80, 80, 80},  {255, 255, 255}};
    Widget::SetColors(colors, 7);
}

Dialog::~Dialog() { RemoveAllWidgets(true, false); }

// Prefers the services given to the constructor, then those of the manager, and falls back to
// WidgetAppServices::Null() when there is neither.
WidgetAppServices* Dialog::App() const {
    if (mApp != nullptr)
        return mApp;
    if (mManager != nullptr)
        return mManager->GetApp();
    return WidgetAppServices::Null();
}

// Fills in whichever font is still missing and keeps those already set. GetPreferredHeight and
// Draw call it before they dereference the fonts, so passing null to SetHeaderFont or SetLinesFont
// brings the default back at the next measuring or drawing.
void Dialog::EnsureFonts() {
    if (mHeaderFont == nullptr)
        mHeaderFont = std::make_unique<SysFont>("Arial Unicode MS", 14);
    if (mLinesFont == nullptr)
        mLinesFont = std::make_unique<SysFont>("Arial Unicode MS", 12);
}

void Dialog::SetButtonFont(Font* font)
{
    if (mYesButton != nullptr)
        mYesButton->SetFont(font);
    if (mNoButton != nullptr)
        mNoButton->SetFont(font);
}

// The dialog owns a duplicate, so the caller keeps its own font.
void Dialog::SetHeaderFont(Font* font) { mHeaderFont = font != nullptr ? font->Duplicate() : nullptr; }

void Dialog::SetLinesFont(Font* font) { mLinesFont = font != nullptr ? font->Duplicate() : nullptr; }

// Runs nested update steps on the caller's stack. The loop ends when a step returns false, the
// dialog has no parent any more, or ButtonDepress has stored a result; in the first two cases the
// return value can still be kNoResult. The dialog must outlive each step, because its members are
// read right after it.
int Dialog::WaitForResult(bool autoKill)
{
    WidgetAppServices* app = App();
    app->PrepareModalWait();
    while (app->RunUpdateStep() && mParent != nullptr && mResult == kNoResult) {
    }
    // Copied before KillDialog, after which the dialog may no longer exist.
    const int result = mResult;
    if (autoKill)
        app->KillDialog(mId);
    return result;
}

// Adds up the parts that are present, with smaller gaps for a footer or button row that has
// nothing above it. With zero insets, a header of height 20 and padding 2 and buttons 30 high, the
// sum is 18 + 30 + 16 = 64; the buttons alone need 30 + 8 = 38.
int Dialog::GetPreferredHeight(int width) {
    EnsureFonts();
    const WidgetInsets& bg = mBackgroundInsets;
    const WidgetInsets& ct = mContentInsets;
    int h = ct.top + ct.bottom + bg.top + bg.bottom;
    bool before = false;
    if (!mHeader.empty()) {
        h += mHeaderFont->GetHeight() - mHeaderFont->GetAscentPadding();
        before = true;
    }
    if (!mLines.empty()) {
        if (before)
            h += mSpaceAfterHeader;
        Graphics g;
        g.SetFont(mLinesFont.get());
        // The wrap width, including the 4 pixels taken off, equals the body width in Draw;
        // otherwise lines could break differently and the measured height would not fit.
        h += GetWordWrappedHeight(&g, width - bg.right - ct.left - ct.right - bg.left - 4, mLines,
                                  mLinesFont->GetLineSpacing() + mLineSpacingOffset);
        before = true;
    }
    // In mode 3 the footer is already shown as the button's label, so it takes no line of its own.
    if (!mFooter.empty() && mButtonMode != 3) {
        h += mHeaderFont->GetLineSpacing() + 8 - (before ? 0 : 8);
        before = true;
    }
    if (mYesButton != nullptr)
        h += mButtonHeight + 16 - (before ? 0 : 8);
    return h;
}

void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    // Entries 3 and 4 map to the buttons' entries 0 and 1, the label and hovered label colours.
    if (index == 3 || index == 4) {
        if (mYesButton != nullptr)
            mYesButton->SetColor(index - 3, color);
        if (mNoButton != nullptr)
            mNoButton->SetColor(index - 3, color);
    }
}

void Dialog::Resize(int x, int y, int w, int h) {
    Widget::Resize(x, y, w, h);
    if (mYesButton == nullptr)
        return;
    const WidgetInsets& bg = mBackgroundInsets;
    const WidgetInsets& ct = mContentInsets;
    const int by = h - bg.bottom - mButtonHeight - ct.bottom;
    if (mNoButton != nullptr) {
        // Two buttons share what is left after insets, spacing and side padding. With w 400, zero
        // insets, spacing 10 and padding 20, each is (400 - 10 - 40) / 2 = 175 wide, at x 20 and x
        // 205.
        const int bw = (w - mButtonSpacing - ct.left - ct.right - bg.left - bg.right -
                        2 * mButtonSidePadding) / 2;
        mYesButton->Resize(ct.left + bg.left + mButtonSidePadding, by, bw, mButtonHeight);
        mNoButton->Resize(mYesButton->mX + bw + mButtonSpacing, by, bw, mButtonHeight);
    } else {
        mYesButton->Resize(ct.left + bg.left, by, w - bg.right - ct.left - ct.right - bg.left,
                           mButtonHeight);
    }
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    const WidgetInsets& bg = mBackgroundInsets;
    const WidgetInsets& ct = mContentInsets;
    // Without an image the panel is an outlined box set in from the edges, and the two
    // half-transparent strips at the right and bottom form its shadow.
    if (mComponentImage == nullptr) {
        g->SetColor(GetColor(6, Color(255, 255, 255)));
        g->DrawRect(12, 12, mWidth - 25, mHeight - 25);
        g->SetColor(GetColor(5, Color(80, 80, 80)));
        g->FillRect(13, 13, mWidth - 26, mHeight - 26);
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(mWidth - 12, 24, 12, mHeight - 36);
        g->FillRect(24, mHeight - 12, mWidth - 24, 12);
    } else {
        const TRect<int> panel(bg.left, bg.top, mWidth - bg.left - bg.right, mHeight - bg.top - bg.bottom);
        if (mStretchImage)
            g->DrawImage(mComponentImage, panel.mX, panel.mY, panel.mWidth, panel.mHeight);
        else
            g->DrawImageBox(panel, mComponentImage);
    }
    int y = ct.top + bg.top;
    if (!mHeader.empty()) {
        // Moves y down to where the header line is written; the step after it adds the rest of the
        // header and the gap. With ascent 16, padding 2, height 20 and gap 10, y goes from 0 to 14
        // and then to 28.
        y += mHeaderFont->GetAscent() - mHeaderFont->GetAscentPadding();
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(0));
        WriteCenteredLine(g, y, mHeader);
        y += mHeaderFont->GetHeight() + mSpaceAfterHeader - mHeaderFont->GetAscent();
    }
    const TRect<int> body(bg.left + ct.left + 2, y, mWidth - bg.right - bg.left - ct.left - ct.right - 4, 0);
    g->SetFont(mLinesFont.get());
    g->SetColor(GetColor(1));
    // The returned height places the footer below the text, however many lines the wrapping made.
    const int hb = WriteWordWrapped(g, body, mLines, mLinesFont->GetLineSpacing() + mLineSpacingOffset,
                                    mLinesJustify);
    if (!mFooter.empty() && mButtonMode != 3) {
        g->SetFont(mHeaderFont.get());
        g->SetColor(GetColor(2));
        WriteCenteredLine(g, y + hb + mHeaderFont->GetLineSpacing() + 8, mFooter);
    }
}

void Dialog::ButtonPress(int id) {
    if (id != kFirstButtonId && id != kSecondButtonId)
        return;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonPress(mId, id);
}

void Dialog::ButtonDepress(int id) {
    if (id != kFirstButtonId && id != kSecondButtonId)
        return;
    // Stored before the listener is told, so the result is already set during the callback, and
    // WaitForResult gets it even when there is no listener.
    mResult = id;
    if (mDialogListener != nullptr)
        mDialogListener->DialogButtonDepress(mId, id);
}

// Hands gamepad focus on to a button, the first one if it exists, so the pad can operate the
// dialog as soon as it opens.
void Dialog::GotFocus() {
    Widget::GotFocus();
    if (mManager == nullptr)
        return;
    if (mYesButton != nullptr)
        mManager->SetGamepadFocus(mYesButton, 0);
    else if (mNoButton != nullptr)
        mManager->SetGamepadFocus(mNoButton, 0);
}

void Dialog::MouseDown(int x, int y, int button, int clickCount) {
    // A drag starts on a single click, and the grab point is kept in the dialog's own coordinates.
    if (clickCount == 1) {
        App()->SetCursorShape(2);
        mDragging = true;
        mDragX = x;
        mDragY = y;
    }
    Widget::MouseDown(x, y, button, clickCount);
}

// Moves the dialog so that the grab point follows the pointer, letting it pass the screen edges by
// at most 8 pixels. On an 800 pixel screen a 300 pixel dialog may stand at x -8 to 508. Grabbed at
// 50 while at x 500, with the pointer at 70, it wants 520 and gets 508; the 12 left over move the
// grab point to 62, where the pointer now is.
void Dialog::MouseDrag(int x, int y) {
    if (!mDragging)
        return;
    int screenW = mManager != nullptr ? mManager->mWidth : mWidth;
    int screenH = mManager != nullptr ? mManager->mHeight : mHeight;
    const int wantX = mX + x - mDragX;
    const int wantY = mY + y - mDragY;
    // The inner max keeps the upper bound from falling below the lower one for a dialog larger
    // than the screen, which std::clamp does not allow.
    const int dx = std::clamp(wantX, -8, std::max(-8, screenW - mWidth + 8));
    const int dy = std::clamp(wantY, -8, std::max(-8, screenH - mHeight + 8));
    // The part of the movement the clamp removed moves the grab point instead.
    mDragX = std::clamp(mDragX + (wantX - dx), 8, std::max(8, mWidth - 9));
    mDragY = std::clamp(mDragY + (wantY - dy), 8, std::max(8, mHeight - 9));
    Move(dx, dy);
}

void Dialog::MouseUp(int x, int y, int button, int clickCount) {
    // The cursor is reset just when a drag was under way, as a press with another click count did
    // not change it.
    if (mDragging) {
        App()->SetCursorShape(0);
        mDragging = false;
    }
    Widget::MouseUp(x, y, button, clickCount);
}

} // namespace Tavo
