// Dialogs kept by the application base, and deferred deletion.

#include "TavoAppFramework/app/application/TavoAppBase.h"

namespace Tavo {

namespace {
constexpr int32_t kFirstButtonId = 1000;
constexpr int32_t kSecondButtonId = 1001;
constexpr int32_t kFirstButtonOffset = 2000;
constexpr int32_t kSecondButtonOffset = 3000;
} // namespace

IDialog* TavoAppBase::NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                                const std::wstring& footer, int32_t buttonMode)
{
    return mDialogHost ? mDialogHost->NewDialog(id, modal, header, lines, footer, buttonMode) : nullptr;
}

IDialog* TavoAppBase::DoDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                               const std::wstring& footer, int32_t buttonMode)
{
    KillDialog(id);
    IDialog* dialog = NewDialog(id, modal, header, lines, footer, buttonMode);
    AddDialog(id, dialog);
    return dialog;
}

IDialog* TavoAppBase::GetDialog(int32_t id) const
{
    const auto it = mDialogs.find(id);
    return it == mDialogs.end() ? nullptr : it->second;
}

void TavoAppBase::AddDialog(int32_t id, IDialog* dialog, int32_t modalFlags)
{
    if (!dialog)
        return;
    KillDialog(id);
    if (dialog->GetWidth() == 0) {
        const int32_t width = mScreenWidth / 2;
        const int32_t x = (mScreenWidth - width) / 2;
        const int32_t y = mScreenHeight / 5;
        dialog->Resize(x, y, width, dialog->GetPreferredHeight(width));
    }
    mDialogs[id] = dialog;
    mDialogList.push_back(dialog);
    if (mDialogHost)
        mDialogHost->AddToRoot(dialog);
    if (dialog->IsModal()) {
        if (mDialogHost)
            mDialogHost->AddModalLayer(dialog, modalFlags);
        OnDialogOpened(true, false);
    }
}

void TavoAppBase::AddDialog(int32_t id, IDialog* dialog)
{
    AddDialog(id, dialog, mDialogHost ? mDialogHost->GetDefaultModalFlags() : 0);
}

void TavoAppBase::AddDialog(IDialog* dialog)
{
    if (dialog)
        AddDialog(dialog->GetId(), dialog);
}

bool TavoAppBase::KillDialog(int32_t id, bool removeWidget, bool deleteDialog)
{
    const auto it = mDialogs.find(id);
    if (it == mDialogs.end())
        return false;
    IDialog* dialog = it->second;
    if (dialog->GetResult() == -1)
        dialog->SetResult(0);
    mDialogList.remove(dialog);
    mDialogs.erase(it);
    if ((removeWidget || deleteDialog) && dialog->HasParent())
        dialog->RemoveFromParent();
    if (dialog->IsModal()) {
        OnDialogClosed();
        if (mDialogHost)
            mDialogHost->PopModalLayer(dialog);
    }
    if (deleteDialog)
        SafeDeleteWidget(dialog);
    return true;
}

bool TavoAppBase::KillDialog(int32_t id) { return KillDialog(id, true, true); }

bool TavoAppBase::KillDialog(IDialog* dialog) { return dialog && KillDialog(dialog->GetId()); }

void TavoAppBase::DialogButtonPress(int32_t dialogId, int32_t buttonId)
{
    if (buttonId == kFirstButtonId)
        ButtonPress(dialogId + kFirstButtonOffset);
    else if (buttonId == kSecondButtonId)
        ButtonPress(dialogId + kSecondButtonOffset);
}

void TavoAppBase::DialogButtonDepress(int32_t dialogId, int32_t buttonId)
{
    if (buttonId == kFirstButtonId)
        ButtonDepress(dialogId + kFirstButtonOffset);
    else if (buttonId == kSecondButtonId)
        ButtonDepress(dialogId + kSecondButtonOffset);
}

void TavoAppBase::SafeDeleteWidget(IWidgetObject* object)
{
    mDeferredDeletes.emplace_back(mProcessingDepth, object);
}

void TavoAppBase::ProcessDeferredDeletes()
{
    // Objects queued deeper inside a timer step wait until the loop is back
    // at that depth or shallower.
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (it->first < mProcessingDepth) {
            ++it;
            continue;
        }
        IWidgetObject* object = it->second;
        it = mDeferredDeletes.erase(it);
        delete object;
    }
}

} // namespace Tavo
