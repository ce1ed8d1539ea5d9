#pragma once

// The message boxes that tell the player the social-network login or the
// server session needs attention, and offer the way back. Each is shown
// through the generic popup: a title, a message and up to two buttons whose
// ids are "BTN_POSITIVE" and "BTN_NEGATIVE"; a click reaches OnButton.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tavo {

// The message box is one class: the screens' record of a title, a message and two button labels
// and the dialog that shows it are this class (a second class of the same name in the framework
// would be a second definition of one name in one program).
class NotificationDialog : public std::enable_shared_from_this<NotificationDialog> {
public:
    static constexpr const char* kPositive = "BTN_POSITIVE";
    static constexpr const char* kNegative = "BTN_NEGATIVE";

    virtual ~NotificationDialog() = default;

    // The generic popup at once; the popup keeps the dialog until it closes.
    virtual void Show();
    // The generic popup when the main menu next shows the popups waiting for it.
    virtual void ShowPending();
    virtual void OnButton(const std::string& buttonId) { (void)buttonId; }
    virtual void SetTitleAndMessage(const std::wstring& title, const std::wstring& message);
    virtual void SetTitleAndMessage(const std::string& title, const std::string& message);
    void SetButtonLabels(const std::wstring& positive, const std::wstring& negative);
    void SetButtonLabels(const std::string& positive, const std::string& negative);

    const std::string& Title() const { return mTitle; }
    const std::string& Message() const { return mMessage; }
    // An empty positive label shows as "OK".
    std::string PositiveLabel() const { return mPositive.empty() ? "OK" : mPositive; }
    const std::string& NegativeLabel() const { return mNegative; }

private:
    std::string mTitle;
    std::string mMessage;
    std::string mPositive;
    std::string mNegative;
};

// A failed, cancelled or refused social login.
class LoginErrorNotificationDialog : public NotificationDialog {
public:
    enum Kind : int32_t { Failed = 0, Cancelled = 1, RefusedBySettings = 2, ClockError = 4 };

    // openHelp opens the support page about the app's login permissions (kind 2's "HELP").
    LoginErrorNotificationDialog(int32_t kind, std::function<void()> openHelp);
    void OnButton(const std::string& buttonId) override;

private:
    int32_t mKind;
    std::function<void()> mOpenHelp;
};

// The game server no longer accepts the session.
class AuthenticateNotificationDialog : public NotificationDialog {
public:
    explicit AuthenticateNotificationDialog(std::function<void()> startLogin);
    void OnButton(const std::string& buttonId) override;

private:
    std::function<void()> mStartLogin;
};

// The stored social session expired.
class SessionExpireDialog : public NotificationDialog {
public:
    explicit SessionExpireDialog(std::function<void()> startLogin);
    void OnButton(const std::string& buttonId) override;

private:
    std::function<void()> mStartLogin;
};

} // namespace Tavo
