#include "app/program/screens/ProgramDialogHost.h"

#include <algorithm>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/EditWidget.h"
#include "TavoAppFramework/widgets/LabelWidget.h"
#include "TavoAppFramework/widgets/TableWidget.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "app/program/screens/UITextPlaces.h"

namespace Tavo {

namespace {

void WriteDialogTexts(const Widget& widget, int windowHeight, std::ostream& out)
{
    if (!widget.mVisible)
        return;
    if (const auto* text = dynamic_cast<const UIText*>(&widget); text && !text->IsNullObject())
        WriteUIText(*text, text->name, windowHeight, out);
    // The message list draws its rows from one template: each row's text, as "MessageRow <text>".
    if (const auto* table = dynamic_cast<const MessageCenterTableWidget*>(&widget); table && table->services) {
        for (int row = 0; row < table->rowCount; ++row) {
            std::string line = table->services->GetMessageText(table->currentTab, row);
            std::replace(line.begin(), line.end(), '\n', ' ');
            if (!line.empty())
                out << "MessageRow " << line << '\n';
        }
    }
    // The toolkit's own captions, fields and buttons (the cheat screen's rows), by their kind.
    const auto line = [&out](const char* kind, std::wstring text) {
        std::replace(text.begin(), text.end(), L'\n', L' ');
        if (!text.empty())
            out << kind << ' ' << WideToUtf8String(text) << '\n';
    };
    if (const auto* dialog = dynamic_cast<const Dialog*>(&widget)) {
        line("DialogHeader", dialog->mHeader);
        line("DialogLines", dialog->mLines);
    }
    if (const auto* label = dynamic_cast<const LabelWidget*>(&widget))
        line("WidgetLabel", label->mText);
    else if (const auto* edit = dynamic_cast<const EditWidget*>(&widget))
        line("WidgetEdit", edit->mText);
    else if (const auto* button = dynamic_cast<const ButtonWidget*>(&widget))
        line("WidgetButton", button->mLabel);
    for (const Widget* child : widget.GetChildren())
        if (child)
            WriteDialogTexts(*child, windowHeight, out);
}

} // namespace

ProgramDialogHost::ProgramDialogHost(int32_t width, int32_t height)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1))
{
    mWidgets.SetScreenRects({0, 0, mWidth, mHeight}, {0, 0, mWidth, mHeight});
}

ProgramDialogHost::~ProgramDialogHost()
{
    if (GetUIDialogHost() == this)
        SetUIDialogHost(nullptr);
    if (GetUISoundEvents() == this)
        SetUISoundEvents(nullptr);
    DeletePending();
}

void ProgramDialogHost::SetApp(std::function<UILibSceneBuilder*()> builder,
                               std::function<void(const std::string&)> postSound,
                               std::function<void(bool, bool)> dialogOpened, std::function<void()> dialogClosed)
{
    mBuilder = std::move(builder);
    mPostSound = std::move(postSound);
    mDialogOpened = std::move(dialogOpened);
    mDialogClosed = std::move(dialogClosed);
    // A button's press sound plays on the application's sound while there is one; without, the
    // buttons find no sink and stay silent rather than reach a host that lost its sound.
    if (mPostSound)
        SetUISoundEvents(this);
    else if (GetUISoundEvents() == this)
        SetUISoundEvents(nullptr);
}

UILibSceneBuilder* ProgramDialogHost::GetSceneBuilder()
{
    return mBuilder ? mBuilder() : nullptr;
}

void ProgramDialogHost::OnModalDialogOpened(bool modal, bool value)
{
    ++mOpen;
    if (mDialogOpened)
        mDialogOpened(modal, value);
}

void ProgramDialogHost::OnModalDialogClosed()
{
    if (mOpen == 0)
        return;
    --mOpen;
    if (mDialogClosed)
        mDialogClosed();
}

void ProgramDialogHost::AddClassicDialog(Widget* dialog) { mWidgets.AddWidget(dialog); }

bool ProgramDialogHost::IsShowing() const
{
    // The UI library's dialogs are counted here, not asked of the application: its count of open
    // dialogs also holds what it scrims outside this tree (the finishers' offer, the daily
    // challenge's page, the sign-in sheet), which take their own taps under no scrim of this host.
    return mOpen > 0 || (mClassicApp != nullptr && mClassicApp->GetDialogCount() > 0);
}

void ProgramDialogHost::SafeDelete(ISafeDeletable* object)
{
    if (object && std::find(mPendingDeletes.begin(), mPendingDeletes.end(), object) == mPendingDeletes.end())
        mPendingDeletes.push_back(object);
}

void ProgramDialogHost::PostSoundEvent(const std::string& name)
{
    if (mPostSound)
        mPostSound(name);
}

void ProgramDialogHost::PostEvent(const std::string& eventName, int gameObject)
{
    (void)gameObject;
    PostSoundEvent(eventName);
}

void ProgramDialogHost::LogWarning(const std::string& category, const std::string& message)
{
    ConnectionLog::LogInfo(__LINE__, "Dialogs", category + ": " + message);
}

void ProgramDialogHost::DeletePending()
{
    // A deletion may close another dialog and queue it: take the list first.
    while (!mPendingDeletes.empty()) {
        std::vector<ISafeDeletable*> pending;
        pending.swap(mPendingDeletes);
        for (ISafeDeletable* object : pending)
            delete object;
    }
}

void ProgramDialogHost::Update()
{
    mWidgets.UpdateFrame();
    DeletePending();
}

namespace {

// A visible opaque fill within `container`'s visible widgets that spans the whole view.
bool HoldsCoveringFill(const WidgetContainer& container, int32_t width, int32_t height)
{
    for (const Widget* widget : container.GetChildren()) {
        if (widget == nullptr || !widget->mVisible)
            continue;
        if (const auto* image = dynamic_cast<const UIImage*>(widget); image != nullptr && image->IsOpaqueFill()) {
            const WidgetPoint at = widget->GetAbsPos();
            if (at.x <= 0 && at.y <= 0 && at.x + widget->mWidth >= width && at.y + widget->mHeight >= height)
                return true;
        }
        if (HoldsCoveringFill(*widget, width, height))
            return true;
    }
    return false;
}

}  // namespace

bool ProgramDialogHost::CoversView() const { return IsShowing() && HoldsCoveringFill(mWidgets, mWidth, mHeight); }

void ProgramDialogHost::Draw()
{
    if (!IsShowing())
        return;
    auto* driver = dynamic_cast<iPhoneOSGraphicsDriver*>(ImageHost::GetInstance());
    if (!driver || !driver->GetRenderDevice3DES())
        return;
    Graphics g(driver->GetScreenImage());
    // The scrim over the screen the dialog stands on, unless a dialog hides that screen whole.
    if (!CoversView()) {
        g.SetColor(Color(0, 0, 0, 160));
        g.FillRect(0, 0, mWidth, mHeight);
    }
    mWidgets.DrawScreen(&g);
}

void ProgramDialogHost::TouchBegan(const TouchRecord& touch)
{
    TouchRecord copy = touch;
    mWidgets.TouchBegan(&copy);
}

void ProgramDialogHost::TouchMoved(const TouchRecord& touch)
{
    TouchRecord copy = touch;
    mWidgets.TouchMoved(&copy);
}

void ProgramDialogHost::TouchEnded(const TouchRecord& touch)
{
    TouchRecord copy = touch;
    mWidgets.TouchEnded(&copy);
}

void ProgramDialogHost::Swipe(int32_t direction, int32_t x, int32_t y) { mWidgets.SwipeGesture(direction, x, y); }

void ProgramDialogHost::Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange)
{
    mWidgets.PinchGesture(x, y, distanceSquared, scaleChange);
}

void ProgramDialogHost::CancelTouches()
{
    mWidgets.CancelTouchCapture();
}

void ProgramDialogHost::KeyDown(int32_t keyCode)
{
    // A typed character is a press and release at once: no key stays held.
    mWidgets.KeyDown(keyCode);
    mWidgets.KeyUp(keyCode);
}

void ProgramDialogHost::KeyChar(int32_t character) { mWidgets.KeyChar(static_cast<wchar_t>(character)); }

void ProgramDialogHost::WriteTexts(std::ostream& out) const
{
    for (const Widget* child : mWidgets.GetChildren())
        if (child)
            WriteDialogTexts(*child, mHeight, out);
}

} // namespace Tavo
