/*
 * Makes message boxes that are both widgets and the application's dialog interface, and puts them
 * in the dialog host's widget tree. Calls that come in with the interface type are turned back
 * into widgets before they reach the host or its widget manager. Button events go the other way,
 * from the dialog through its owner to the application set by SetApp. A modal wait first runs
 * PrepareModalWait and then repeats RunUpdateStep.
 */
#include "app/program/screens/ProgramClassicDialogs.h"

#include <climits>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "app/program/screens/ProgramDialogHost.h"

namespace Tavo {

namespace {

// A classic dialog as the application's dialog service keeps it; it is its own listener and
// hands its buttons on to the application.
class ClassicDialog : public Dialog, public IDialog, public DialogListener {
public:
    ClassicDialog(ProgramClassicDialogs& owner, int32_t id, bool modal, const std::wstring& header,
                  const std::wstring& lines, const std::wstring& footer, int32_t buttonMode)
        : Dialog(nullptr, nullptr, id, modal, header, lines, footer, buttonMode, nullptr, &owner), mOwner(owner)
    {
        // The dialog listens to itself, so its buttons arrive in the DialogButtonPress and
        // DialogButtonDepress overrides below.
        mDialogListener = this;
    }
    // A dialog deleted while still in the tree takes itself out first, so the parent keeps no
    // pointer to a dead widget.
    ~ClassicDialog() override { RemoveFromParent(); }

    // IDialog
    int32_t GetId() const override { return mId; }
    int32_t GetResult() const override { return mResult; }
    void SetResult(int32_t result) override { mResult = result; }
    int32_t GetWidth() const override { return mWidth; }
    int32_t GetPreferredHeight(int32_t width) override { return Dialog::GetPreferredHeight(width); }
    void Resize(int32_t x, int32_t y, int32_t width, int32_t height) override { Dialog::Resize(x, y, width, height); }
    bool IsModal() const override { return Dialog::IsModal(); }
    bool HasParent() const override { return mParent != nullptr; }
    void RemoveFromParent() override
    {
        if (mParent == nullptr)
            return;
        mParent->RemoveWidget(this);
    }

    // DialogListener
    void DialogButtonPress(int dialogId, int buttonId) override
    {
        // The application is looked up at each press, so a change through SetApp also holds for
        // dialogs already made.
        if (TavoAppBase* app = mOwner.GetApp())
            app->DialogButtonPress(dialogId, buttonId);
    }
    void DialogButtonDepress(int dialogId, int buttonId) override
    {
        if (TavoAppBase* app = mOwner.GetApp())
            app->DialogButtonDepress(dialogId, buttonId);
    }

private:
    ProgramClassicDialogs& mOwner;
};

// IDialog is not a widget, so the cast goes through the concrete class. It yields null for a null
// pointer or another kind of IDialog, and the callers below then do nothing.
Widget* AsWidget(IDialog* dialog) { return dynamic_cast<ClassicDialog*>(dialog); }

}  // namespace

void ProgramClassicDialogs::SetApp(TavoAppBase* app)
{
    // The host gets the same pointer, null included, so both always refer to one application.
    mApp = app;
    mHost.SetClassicDialogApp(app);
}

void ProgramClassicDialogs::AddToRoot(IDialog* dialog)
{
    // A dialog that already has a parent is left where it is, so adding it twice does not insert
    // it twice.
    if (Widget* widget = AsWidget(dialog); widget && widget->GetParent() == nullptr)
        mHost.AddClassicDialog(widget);
}

void ProgramClassicDialogs::AddModalLayer(IDialog* dialog, int32_t modalFlags)
{
    (void)modalFlags;  // the manager's own default: nothing below the dialog takes touches or keys
    if (Widget* widget = AsWidget(dialog)) {
        widget->mPriority = INT_MAX;
        mHost.GetWidgetManager()->PushModalLayer(widget);
    }
}

void ProgramClassicDialogs::PopModalLayer(IDialog* dialog)
{
    if (Widget* widget = AsWidget(dialog))
        mHost.GetWidgetManager()->PopModalLayer(widget);
}

IDialog* ProgramClassicDialogs::NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                                          const std::wstring& footer, int32_t buttonMode)
{
    // The caller receives a raw pointer that this class neither stores nor deletes. The dialog
    // keeps a reference to this object, which must outlive it.
    return new ClassicDialog(*this, id, modal, header, lines, footer, buttonMode);
}

IDialog* ProgramClassicDialogs::NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                                          const std::wstring& footer, int32_t buttonMode, int32_t buttonHeight)
{
    // The qualified name skips virtual dispatch, so the result is certain to be a ClassicDialog
    // and the static_cast below holds even if a subclass overrides the shorter overload.
    IDialog* dialog = ProgramClassicDialogs::NewDialog(id, modal, header, lines, footer, buttonMode);
    static_cast<ClassicDialog*>(dialog)->mButtonHeight = buttonHeight;
    return dialog;
}

// This uses the widget manager's own services and not mApp, so it does not depend on SetApp.
void ProgramClassicDialogs::SetCursorShape(int shape) { mHost.GetWidgetManager()->GetApp()->SetCursorShape(shape); }

std::wstring ProgramClassicDialogs::GetString(const std::string& key, const std::wstring& fallback) const
{
    return mHost.GetWidgetManager()->GetApp()->GetString(key, fallback);
}

void ProgramClassicDialogs::PrepareModalWait()
{
    // The host's touches are cancelled even when no application is set; the application's touches
    // and the driver's frame timing follow only if those objects exist.
    mHost.CancelTouches();
    if (mApp) {
        mApp->OnTouchesCancelled();
        if (AppDriver* driver = mApp->GetAppDriver())
            driver->ResetFrameTiming();
    }
}

bool ProgramClassicDialogs::RunUpdateStep()
{
    // Not the application's bare update step: that takes no input, so no tap could ever answer
    // the dialog and the wait would never end. A pass of the loop takes the input and draws.
    return runLoopPass();
}

void ProgramClassicDialogs::KillDialog(int dialogId)
{
    if (mApp)
        mApp->KillDialog(dialogId);
}


}  // namespace Tavo
