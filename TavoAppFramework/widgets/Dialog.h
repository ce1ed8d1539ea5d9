#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/ButtonWidget.h"

namespace Tavo {

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void DialogButtonPress(int dialogId, int buttonId) { (void)dialogId; (void)buttonId; }
    virtual void DialogButtonDepress(int dialogId, int buttonId) { (void)dialogId; (void)buttonId; }
};

// A dialog's button: drawn from a three-cell picture (normal, hovered, pressed) as nine-part
// boxes, or as the plain button when there is no picture.
class DialogButton : public ButtonWidget {
public:
    DialogButton(Image* componentImage, int id, ButtonListener* listener);
    void Draw(Graphics* g) override;

    Image* mComponentImage;
    int mTranslateX = 1;
    int mTranslateY = 1;
    int mTextOffsetX = 0;
    int mTextOffsetY = 0;
};

// The classic message box: a draggable panel with a centred header, word-wrapped body text,
// an optional footer and zero, one or two buttons (ids 1000 and 1001). The dialog listens to
// its buttons and passes presses and the click on with its own id; the clicked button becomes
// its result.
class Dialog : public Widget, public ButtonListener {
public:
    static constexpr int kFirstButtonId = 1000;
    static constexpr int kSecondButtonId = 1001;
    static constexpr int kNoResult = 2147483647;

    // buttonMode 1 yes/no, 2 ok/cancel, 3 one button labelled with the footer, else none.
    // `app` supplies the button labels and the modal wait (null: defaults, no wait).
    Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
           const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
           int buttonMode, DialogListener* listener = nullptr, WidgetAppServices* app = nullptr);
    ~Dialog() override;

    using Widget::MouseDown;
    using Widget::MouseUp;
    using ButtonListener::ButtonPress;

    // Each button, the header and the body keep their own copy of the font (null: the default
    // system font comes back).
    virtual void SetButtonFont(Font* font);
    virtual void SetHeaderFont(Font* font);
    virtual void SetLinesFont(Font* font);
    virtual int GetPreferredHeight(int width);
    virtual bool IsModal() const { return mIsModal; }
    // Runs the application's loop until a button is clicked, the dialog leaves the tree or the
    // loop stops running; autoKill then kills the dialog. Answers the result (kNoResult when
    // nothing was clicked).
    virtual int WaitForResult(bool autoKill);
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void ButtonDownTick(int id) override { (void)id; }

    void SetColor(int index, const Color& color) override;
    void Resize(int x, int y, int w, int h) override;
    void Draw(Graphics* g) override;
    void GotFocus() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    DialogListener* mDialogListener;
    Image* mComponentImage;
    bool mStretchImage = false;
    DialogButton* mYesButton = nullptr;
    DialogButton* mNoButton = nullptr;
    std::wstring mHeader;
    std::wstring mFooter;
    std::wstring mLines;
    int mButtonMode;
    int mLinesJustify = 0;
    int mLineSpacingOffset = 0;
    int mButtonHeight;
    WidgetInsets mBackgroundInsets;
    WidgetInsets mContentInsets{24, 24, 24, 24};
    int mSpaceAfterHeader = 10;
    bool mDragging = false;
    int mDragX = 0;
    int mDragY = 0;
    int mId;
    bool mIsModal;
    int mResult = kNoResult;
    std::unique_ptr<Font> mHeaderFont;
    std::unique_ptr<Font> mLinesFont;
    int mButtonSpacing = 8;
    int mButtonSidePadding = 0;

private:
    void EnsureFonts();
    WidgetAppServices* App() const;
    WidgetAppServices* mApp;
};

} // namespace Tavo
