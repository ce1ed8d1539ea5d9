/*
 * Shows modal dialogs through an installed host and closes each of them once. Create fills a
 * dialog from a named scene, Show puts it on the host's widget manager as a modal layer, and a
 * message reaching the dialog goes to its controller before the dialog closes. The closing paths
 * share the mClosed flag: OnRemove can be reached from a message or the back button, but later
 * calls do nothing. Without a host no dialog is shown.
 */
#include "TavoAppFramework/widgets/UIDialog.h"

#include <climits>

#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

namespace {
IUIDialogHost* gUIDialogHost = nullptr;

// Keeps the low 8 bits of each character, so only text up to U+00FF keeps its codes: U+0141 comes
// out as 0x41, the letter A.
std::string UIDialogNarrow(const std::wstring& text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t c : text)
        narrow.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFFu));
    return narrow;
}
}  // namespace

void SetUIDialogHost(IUIDialogHost* host) { gUIDialogHost = host; }
IUIDialogHost* GetUIDialogHost() { return gUIDialogHost; }

ModalDialog::ModalDialog(bool deleteWhen) : deleteWhenClosed(deleteWhen) { mPriority = INT_MAX; }

ModalDialog::~ModalDialog() { RemoveAllWidgets(true, false); }

void ModalDialog::Show() {
    if (gUIDialogHost == nullptr || gUIDialogHost->GetWidgetManager() == nullptr)
        return;
    WidgetManager* manager = gUIDialogHost->GetWidgetManager();
    manager->AddWidget(this);
    manager->PushModalLayer(this);
    gUIDialogHost->OnModalDialogOpened(true, false);
}

void ModalDialog::OnRemove() {
    if (mClosed)
        return;
    // Set before the host is called, so a second close arriving during those calls returns at
    // once.
    mClosed = true;
    if (gUIDialogHost == nullptr)
        return;
    if (WidgetManager* manager = gUIDialogHost->GetWidgetManager()) {
        manager->PopModalLayer(this);
        manager->RemoveWidget(this);
    }
    gUIDialogHost->OnModalDialogClosed();
    // A close can start in a button of this dialog, whose TouchEnded still uses the button after
    // OnMessage returns. Deletion is therefore handed to the host instead of being done here.
    if (deleteWhenClosed)
        gUIDialogHost->SafeDelete(this);
}

bool ModalDialog::OnMessage(const std::string& /*message*/) {
    if (gUIDialogHost != nullptr)
        gUIDialogHost->PostSoundEvent("play_click");
    OnRemove();
    return true;
}

// Reports the key as handled, and closes without the click sound that OnMessage posts.
bool ModalDialog::OnBackButton() {
    OnRemove();
    return true;
}

UIDialog* UIDialog::Create(const std::string& sceneName, const std::string& prefix, UIController* controller) {
    auto* dialog = new UIDialog();
    dialog->mClips = false;
    dialog->controller = controller;
    dialog->prefix = prefix;
    UILibSceneBuilder* builder = gUIDialogHost != nullptr ? gUIDialogHost->GetSceneBuilder() : nullptr;
    if (builder != nullptr)
        builder->CreateScene(sceneName, dialog, dialog);
    // No children is the sign of failure, be it the host, the builder or the scene that is
    // missing; the caller then gets null. A dialog that is returned still has to be shown with
    // Show.
    if (dialog->GetChildren().empty()) {
        if (gUIDialogHost != nullptr)
            gUIDialogHost->LogWarning("Create", "DLG FAIL! " + sceneName);
        delete dialog;
        return nullptr;
    }
    return dialog;
}

UIDialog::~UIDialog() { RemoveAllWidgets(true, true); }

bool UIDialog::OnMessage(const std::string& message) {
    if (mClosed)
        return true;  // a message after the close has nobody left to close
    // With prefix "quit" and message "yes" the controller gets "quit.yes". Its answer is not read:
    // the dialog closes either way.
    if (controller != nullptr)
        controller->OnMessage(prefix + "." + message);
    OnRemove();
    return true;
}

void UIDialog::OnRemove() {
    if (mClosed)
        return;
    // The controller is told before the base class takes the dialog off the manager.
    if (controller != nullptr)
        controller->OnRemove();
    ModalDialog::OnRemove();
}

void UIDialog::SetButtonLabels(const std::wstring& primary, const std::wstring& secondary,
                               const std::wstring& singleMarker) {
    UILibSceneBuilder* builder = gUIDialogHost != nullptr ? gUIDialogHost->GetSceneBuilder() : nullptr;
    if (builder == nullptr)
        return;
    auto* ok = dynamic_cast<UIButton*>(builder->GetObject(".btn_ok", this));
    auto* yes = dynamic_cast<UIButton*>(builder->GetObject(".btn_yes", this));
    auto* no = dynamic_cast<UIButton*>(builder->GetObject(".btn_no", this));
    // Only whether the marker is empty matters; its text is not shown. Non-empty leaves the OK
    // button alone with the primary text, empty shows the yes/no pair. An empty label text keeps
    // what the button had.
    const bool single = !singleMarker.empty();
    if (yes != nullptr)
        yes->SetVisible(!single);
    if (no != nullptr)
        no->SetVisible(!single);
    if (ok != nullptr)
        ok->SetVisible(single);
    if (single) {
        if (ok != nullptr && !primary.empty())
            ok->SetLabelText(UIDialogNarrow(primary));
        return;
    }
    if (yes != nullptr && !primary.empty())
        yes->SetLabelText(UIDialogNarrow(primary));
    if (no != nullptr && !secondary.empty())
        no->SetLabelText(UIDialogNarrow(secondary));
}

void UIDialog::SetNotifyTexts(const std::wstring& title, const std::wstring& description) {
    UILibSceneBuilder* builder = gUIDialogHost != nullptr ? gUIDialogHost->GetSceneBuilder() : nullptr;
    if (builder == nullptr)
        return;
    auto* titleText = dynamic_cast<UIText*>(builder->GetObject(".l_notify", this));
    auto* descText = dynamic_cast<UIText*>(builder->GetObject(".l_notify.l_notifydesc", this));
    if (titleText != nullptr && !title.empty())
        titleText->SetText(UIDialogNarrow(title), 1, true);
    if (descText != nullptr && !description.empty())
        descText->SetText(UIDialogNarrow(description), 1, true);
}

}  // namespace Tavo
