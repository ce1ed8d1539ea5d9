/*
 * Draws a push button from pictures or a plain bevelled frame and reports its input to a listener
 * by id. Mouse and gamepad handlers feed the same hovered and pressed state, which Update turns
 * into mOverAlpha, the strength of the over picture, and Draw reads to choose the look. Handlers
 * and fades mark the widget dirty when that look may change.
 */
#include "TavoAppFramework/widgets/ButtonWidget.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/SysFont.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener) {
    mHasAlpha = true;
    // By index, as Draw uses them: 0 label, 1 hovered label, 2 and 3 the outer edges, 4 the inner
    // edge, 5 the face.
    static const int kButtonColors[6][3] = {{0, 0, 0},       {0, 0, 0},       {0, 0, 0},
                                            {255, 255, 255}, {132, 132, 132}, {212, 212, 212}};
    SetColors(kButtonColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

// A rectangle with a width counts as a picture even when the image is null, because
// DrawButtonImage can cut it from mButtonImage.
bool ButtonWidget::HaveButtonImage(Image* image, const TRect<int>& rect) const {
    return image != nullptr || rect.mWidth != 0;
}

void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const TRect<int>& rect, int x, int y) {
    if (rect.mWidth == 0) {
        if (image != nullptr)
            g->DrawImage(image, x, y);
        return;
    }
    // With a rectangle, mButtonImage is the sheet whenever it is set; the passed image serves only
    // as a fallback.
    Image* sheet = mButtonImage != nullptr ? mButtonImage : image;
    if (sheet != nullptr)
        g->DrawImage(sheet, x, y, rect);
}

void ButtonWidget::SetFont(Font* font) {
    // The button owns the duplicate and the caller keeps its own font. After a null, EnsureFont
    // makes the default at the next Draw if there is a label.
    mFont = font != nullptr ? font->Duplicate() : nullptr;
}

void ButtonWidget::EnsureFont() {
    if (mFont == nullptr && !mLabel.empty())
        mFont = std::make_unique<SysFont>("Arial Unicode MS", 10);
}

void ButtonWidget::DrawLabelOrIcon(Graphics* g, int x, int y) {
    // An icon replaces the label; the two are not drawn together.
    if (mIconImage != nullptr) {
        g->DrawImage(mIconImage, x, y);
        return;
    }
    if (mFont == nullptr)
        return;
    g->SetFont(mFont.get());
    g->DrawString(mLabel, x, y);
}

void ButtonWidget::Draw(Graphics* g) {
    if (mNoDraw)
        return;
    EnsureFont();
    const bool held = IsButtonDown();
    // An inverted button looks pressed while it is up and raised while it is held.
    const bool showDown = held != mInverted;
    int tx = 0;
    int ty = 0;
    if (mIconImage != nullptr) {
        const int iw = mIconImage->GetWidth();
        tx = mLabelJustify == 0 ? mIconOffsetX + (mWidth - iw) / 2 : mLabelJustify == 1 ? mWidth - iw : 0;
        ty = mIconOffsetY + (mHeight - mIconImage->GetHeight()) / 2;
    } else if (mFont != nullptr) {
        const int sw = mFont->StringWidth(mLabel);
        // Justify 0 centres, 1 aligns right and other values align left: a label 40 wide in a
        // button 100 wide starts at 30, 60 or 0.
        tx = mLabelJustify == 0 ? (mWidth - sw) / 2 : mLabelJustify == 1 ? mWidth - sw : 0;
        const int a = mFont->GetAscent();
        // Centres the text using five sixths of its ascent: height 40 and ascent 12 give (40 + 12
        // - 2 - 1) / 2 = 24.
        ty = (mHeight + a - a / 6 - 1) / 2;
    }
    const int w = mWidth;
    const int h = mHeight;
    if (mButtonImage != nullptr || mDownImage != nullptr) {
        // Without a down picture, the over or normal one is shifted by one pixel so that the press
        // still shows; the label shifts too.
        if (showDown) {
            if (HaveButtonImage(mDownImage, mDownRect))
                DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
            else if (HaveButtonImage(mOverImage, mOverRect))
                DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
            else if (HaveButtonImage(mButtonImage, mNormalRect))
                DrawButtonImage(g, mButtonImage, mNormalRect, 1, 1);
            g->SetColor(GetColor(1));
            DrawLabelOrIcon(g, tx + 1, ty + 1);
            return;
        }
        if (mDisabled && HaveButtonImage(mDisabledImage, mDisabledRect)) {
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        } else if (mOverAlpha > 0 && HaveButtonImage(mOverImage, mOverRect)) {
            // The normal picture lies beneath only while the over picture is partly transparent.
            // An mOverAlpha of 0.5 draws it with alpha 127.
            if (HaveButtonImage(mButtonImage, mNormalRect) && mOverAlpha < 1)
                DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(mOverAlpha * 255)));
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
            // Colorizing goes off again so that the label's icon is not tinted by it.
            g->SetColorizeImages(false);
        } else if ((mHovered || mPressed) && HaveButtonImage(mOverImage, mOverRect)) {
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        } else if (HaveButtonImage(mButtonImage, mNormalRect)) {
            DrawButtonImage(g, mButtonImage, mNormalRect, 0, 0);
        }
        g->SetColor(GetColor(mHovered ? 1 : 0));
        DrawLabelOrIcon(g, tx, ty);
        return;
    }
    if (!mFrameNoDraw) {
        g->SetColor(GetColor(5));
        g->FillRect(0, 0, w, h);
    }
    // The pressed frame swaps colours 2 and 3 between the top-left and bottom-right edges, which
    // makes the face look sunken.
    if (showDown) {
        if (!mFrameNoDraw) {
            g->SetColor(GetColor(2));
            g->FillRect(0, 0, w - 1, 1);
            g->FillRect(0, 0, 1, h - 1);
            g->SetColor(GetColor(3));
            g->FillRect(0, h - 1, w, 1);
            g->FillRect(w - 1, 0, 1, h);
            g->SetColor(GetColor(4));
            g->FillRect(1, 1, w - 3, 1);
            g->FillRect(1, 1, 1, h - 3);
        }
        g->SetColor(GetColor(mHovered ? 1 : 0));
        DrawLabelOrIcon(g, tx + 1, ty + 1);
        return;
    }
    if (!mFrameNoDraw) {
        g->SetColor(GetColor(3));
        g->FillRect(0, 0, w - 1, 1);
        g->FillRect(0, 0, 1, h - 1);
        g->SetColor(GetColor(2));
        g->FillRect(0, h - 1, w, 1);
        g->FillRect(w - 1, 0, 1, h);
        g->SetColor(GetColor(4));
        g->FillRect(1, h - 2, w - 2, 1);
        g->FillRect(w - 2, 1, 1, h - 2);
    }
    g->SetColor(GetColor(mHovered ? 1 : 0));
    DrawLabelOrIcon(g, tx, ty);
}

// Without a fade-in speed mOverAlpha is left alone, and Draw shows the over picture at full
// strength from the hover state. A speed of 0.25 takes four updates from 0 to 1.
void ButtonWidget::FadeIn() {
    if (mOverAlphaFadeInSpeed > 0 && mOverAlpha < 1) {
        mOverAlpha = std::min(mOverAlpha + mOverAlphaFadeInSpeed, 1.0);
        MarkDirty();
    }
}

void ButtonWidget::FadeOut() {
    if (mOverAlpha <= 0)
        return;
    // Without a fade-out speed the over picture disappears in one step.
    if (mOverAlphaSpeed > 0) {
        mOverAlpha -= mOverAlphaSpeed;
        if (mOverAlpha < 0)
            mOverAlpha = 0;
    } else {
        mOverAlpha = 0;
    }
    MarkDirty();
}

void ButtonWidget::Update() {
    Widget::Update();
    // While the press is held with the pointer outside, the fade freezes and the listener gets no
    // ticks.
    if (mPressed && !mHovered)
        return;
    if (mPressed) {
        if (mListener != nullptr)
            mListener->ButtonDownTick(mId);
        if (mPressed && mHovered)
            FadeIn();
        return;
    }
    if (mHovered)
        FadeIn();
    else
        FadeOut();
}

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    // Disabling alters what Draw shows only through this picture, so without one no redraw is
    // requested here.
    if (HaveButtonImage(mDisabledImage, mDisabledRect))
        MarkDirty();
}

// Requests a redraw only if hovering can change the look. With the default colours 0 and 1, both
// black, and no over picture, an unpressed button is not redrawn.
void ButtonWidget::MarkDirtyForHoverChange() {
    if (mPressed || HaveButtonImage(mOverImage, mOverRect) ||
        !(GetColor(0).mRed == GetColor(1).mRed && GetColor(0).mGreen == GetColor(1).mGreen &&
          GetColor(0).mBlue == GetColor(1).mBlue && GetColor(0).mAlpha == GetColor(1).mAlpha))
        MarkDirty();
}

void ButtonWidget::MouseEnter() {
    // Clears what is left of a fade-out, so that Draw takes its hover branch and shows the over
    // picture in full instead of half faded.
    if (mOverAlphaFadeInSpeed == 0 && mOverAlpha > 0)
        mOverAlpha = 0;
    MarkDirtyForHoverChange();
    mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    if (mOverAlphaSpeed == 0) {
        if (mOverAlpha > 0)
            mOverAlpha = 0;
    } else if (mOverAlphaSpeed > 0 && mOverAlpha == 0 && mManager != nullptr &&
               mManager->GetApp()->HasStarted()) {
        // The over picture was shown by hover alone, so the fade-out needs a starting strength:
        // ten steps' worth, at most 1. A speed of 0.05 starts at 0.5, and 0.2 starts at 1.
        mOverAlpha = std::min(mOverAlphaSpeed * 10, 1.0);
    }
    MarkDirtyForHoverChange();
    mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) { mListener->ButtonMouseMove(mId, x, y); }

void ButtonWidget::MouseDown(int x, int y, int button, int clickCount) {
    (void)x; (void)y; (void)button;
    mListener->ButtonPress(mId, clickCount);
    MarkDirty();
}

void ButtonWidget::MouseUp(int x, int y, int button, int clickCount) {
    (void)x; (void)y; (void)button; (void)clickCount;
    // Releasing outside the button sends no ButtonDepress, so dragging off cancels the click. The
    // widget is still used after the listener returns, so the listener must not delete it.
    if (mHovered)
        mListener->ButtonDepress(mId);
    MarkDirty();
}

void ButtonWidget::GotGamepadFocus(int direction) {
    Widget::GotGamepadFocus(direction);
    // Focus stands in for the pointer, so the fades and label colours work as they do for the
    // mouse.
    mHovered = true;
}

void ButtonWidget::LostGamepadFocus() {
    Widget::LostGamepadFocus();
    // Dropping the press here means that a later release of button 6 reports nothing.
    mPressed = false;
    mHovered = false;
}

void ButtonWidget::GamepadButtonDown(int button, int controller, int flags) {
    if (button == 6) {
        // With the low flag bit set, button 6 is consumed without starting another press.
        if ((flags & 1) == 0) {
            mLastGamepadController = controller;
            OnGamepadPress();
            mPressed = true;
            if (mListener != nullptr)
                mListener->ButtonPress(mId, 1);
            MarkDirty();
        }
        return;
    }
    // During a press, other buttons go straight to the gamepad parent, or are dropped without one,
    // bypassing the base handling.
    if (mPressed) {
        if (mGamepadParent != nullptr)
            mGamepadParent->GamepadButtonDown(button, controller, flags);
        return;
    }
    Widget::GamepadButtonDown(button, controller, flags);
}

void ButtonWidget::GamepadButtonUp(int button, int controller, int flags) {
    if (button == 6) {
        // Only a press that is still active counts. mPressed stays true during the listener's call
        // and is cleared afterwards, so the button must survive that call.
        if (mPressed) {
            mLastGamepadController = controller;
            if (mListener != nullptr)
                mListener->ButtonDepress(mId);
            mPressed = false;
            MarkDirty();
        }
        return;
    }
    Widget::GamepadButtonUp(button, controller, flags);
}

} // namespace Tavo
