/*
 * Turns a dialog's texts into a generic popup and routes the pressed button back to the dialog's
 * OnButton. Each subclass sets its texts and labels in its constructor and runs the function it
 * was given when the positive button is pressed. Show and ShowPending build the same popup info
 * and differ only in how the scene manager receives it.
 */
#include "game/screens/net/LoginDialogs.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

// The texts are read here, when Show or ShowPending is called, so they must be set before that.
// The dialog holds no reference back to the info, so the shared pointer in the callback forms no
// cycle.
std::shared_ptr<CocosGenericPopUpInfo> LoginDialogPopupInfo(const std::shared_ptr<NotificationDialog>& dialog)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(dialog->Title());
    info->SetMessage(dialog->Message());
    auto* buttons = CocosGenericPopUpButtonInfo::Create();
    buttons->SetPositiveButton(dialog->PositiveLabel(), NotificationDialog::kPositive);
    // Without a negative label the popup gets the positive button alone.
    if (!dialog->NegativeLabel().empty())
        buttons->SetNegativeButton(dialog->NegativeLabel(), NotificationDialog::kNegative);
    info->SetButtonInfo(buttons);
    // The popup's info keeps the dialog alive until the popup goes.
    info->clickCallback = [dialog](std::string buttonId) { dialog->OnButton(buttonId); };
    return info;
}

} // namespace

void NotificationDialog::Show()
{
    // shared_from_this needs the dialog to be owned by a shared_ptr already; one on the stack or
    // held by a raw pointer cannot be shown.
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", LoginDialogPopupInfo(shared_from_this()));
}

void NotificationDialog::ShowPending()
{
    CocosSceneManager::GetInstance()->AddPendingPopup("GenericPopup", LoginDialogPopupInfo(shared_from_this()));
}

void NotificationDialog::SetTitleAndMessage(const std::wstring& title, const std::wstring& message)
{
    // Passes through the virtual narrow overload, so a subclass that overrides that one also
    // receives wide texts.
    SetTitleAndMessage(WideToNarrowString(title), WideToNarrowString(message));
}

void NotificationDialog::SetTitleAndMessage(const std::string& title, const std::string& message)
{
    mTitle = title;
    mMessage = message;
}

void NotificationDialog::SetButtonLabels(const std::wstring& positive, const std::wstring& negative)
{
    SetButtonLabels(WideToNarrowString(positive), WideToNarrowString(negative));
}

void NotificationDialog::SetButtonLabels(const std::string& positive, const std::string& negative)
{
    mPositive = positive;
    mNegative = negative;
}

LoginErrorNotificationDialog::LoginErrorNotificationDialog(int32_t kind, std::function<void()> openHelp)
    : mKind(kind), mOpenHelp(std::move(openHelp))
{
    // Two spaces after "Facebook." as the texts have always had them.
    switch (kind) {
    case Cancelled:
        SetTitleAndMessage(L"LOGIN CANCELED", L"We were unable to log you in to Facebook.  Please try again.");
        break;
    case RefusedBySettings:
        SetTitleAndMessage(L"LOGIN FAILED",
                           L"Your device settings are preventing login. Go to Settings / Facebook to enable login, or "
                           L"tap \"Help\" for a step-by-step guide.");
        // Help is the positive button here, so "OK" takes the negative id and OnButton ignores it.
        SetButtonLabels(L"HELP", L"OK");
        break;
    case ClockError:
        SetTitleAndMessage(L"Connection Error",
                           L"Cannot log in. Please verify your device's time and date information is correct and try "
                           L"again.");
        break;
    // Takes Failed and any value without a case, such as 3. No labels are set, so one "OK" button
    // shows.
    default:
        SetTitleAndMessage(L"LOGIN FAILED", L"We were unable to log you in to Facebook.  Please try again.");
        break;
    }
}

void LoginErrorNotificationDialog::OnButton(const std::string& buttonId)
{
    // The kind must be tested because the lone "OK" of the other kinds also reports kPositive. An
    // empty mOpenHelp makes the press do nothing.
    if (buttonId == kPositive && mKind == RefusedBySettings && mOpenHelp)
        mOpenHelp();
}

AuthenticateNotificationDialog::AuthenticateNotificationDialog(std::function<void()> startLogin)
    : mStartLogin(std::move(startLogin))
{
    SetTitleAndMessage(L"DISCONNECTED!", L"Please sign in to play online.");
    SetButtonLabels(L"LOGIN", L"CANCEL");
}

void AuthenticateNotificationDialog::OnButton(const std::string& buttonId)
{
    // CANCEL arrives as kNegative and falls through without effect, as does LOGIN when no login
    // function was given.
    if (buttonId == kPositive && mStartLogin)
        mStartLogin();
}

SessionExpireDialog::SessionExpireDialog(std::function<void()> startLogin) : mStartLogin(std::move(startLogin))
{
    SetTitleAndMessage(L"SESSION EXPIRED", L"Your Facebook session has expired. Do you want to re-login?");
    SetButtonLabels("YES", "NO");
}

void SessionExpireDialog::OnButton(const std::string& buttonId)
{
    if (buttonId == kPositive && mStartLogin)
        mStartLogin();
}

} // namespace Tavo
