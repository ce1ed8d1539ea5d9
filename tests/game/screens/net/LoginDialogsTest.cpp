/*
 * Runs a table of login-related dialogs through one loop that checks their texts and how their
 * buttons behave. Each row stores a factory instead of a finished dialog, so the loop can give
 * every dialog a callback bound to that pass's own counter. The texts are compared first, then the
 * buttons are pressed in a fixed order and the counter shows which press ran the callback.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/screens/net/LoginDialogs.h"

namespace {

struct LoginDialogCase {
    const char* name;
    std::function<std::shared_ptr<Tavo::NotificationDialog>(std::function<void()>)> make;
    const char* title;
    const char* message;
    const char* positive;
    const char* negative;
    bool positiveActs;  // the positive button starts something
};

TEST(LoginDialogsTest, EachDialogSaysWhatHappenedAndOnlyItsPositiveButtonActs)
{
    using Tavo::LoginErrorNotificationDialog;
    // Binds a kind now and takes the callback later, which is the shape the table's make field
    // needs. Kind 9 is expected to read exactly like kind 0, so an unknown kind falls back to the
    // plain failure text.
    auto loginError = [](int32_t kind) {
        return [kind](std::function<void()> action) {
            return std::make_shared<LoginErrorNotificationDialog>(kind, std::move(action));
        };
    };
    const char* tryAgain = "We were unable to log you in to Facebook.  Please try again.";
    const LoginDialogCase cases[] = {
        {"failed", loginError(0), "LOGIN FAILED", tryAgain, "OK", "", false},
        {"unknown kind", loginError(9), "LOGIN FAILED", tryAgain, "OK", "", false},
        {"cancelled", loginError(1), "LOGIN CANCELED", tryAgain, "OK", "", false},
        {"refused by settings", loginError(2), "LOGIN FAILED",
         "Your device settings are preventing login. Go to Settings / Facebook to enable login, or tap \"Help\" for a "
         "step-by-step guide.",
         "HELP", "OK", true},
        {"clock", loginError(4), "Connection Error",
         "Cannot log in. Please verify your device's time and date information is correct and try again.", "OK", "",
         false},
        {"disconnected",
         [](std::function<void()> a) { return std::make_shared<Tavo::AuthenticateNotificationDialog>(std::move(a)); },
         "DISCONNECTED!", "Please sign in to play online.", "LOGIN", "CANCEL", true},
        {"session expired",
         [](std::function<void()> a) { return std::make_shared<Tavo::SessionExpireDialog>(std::move(a)); },
         "SESSION EXPIRED", "Your Facebook session has expired. Do you want to re-login?", "YES", "NO", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int actions = 0;
        auto dialog = c.make([&] { ++actions; });
        EXPECT_EQ(dialog->Title(), c.title);
        EXPECT_EQ(dialog->Message(), c.message);
        EXPECT_EQ(dialog->PositiveLabel(), c.positive);
        EXPECT_EQ(dialog->NegativeLabel(), c.negative);
        // The negative button and an unknown id go first, while the count must still be 0, so a
        // later 1 can only come from the positive button.
        dialog->OnButton(Tavo::NotificationDialog::kNegative);
        dialog->OnButton("BTN_OTHER");
        EXPECT_EQ(actions, 0);
        dialog->OnButton(Tavo::NotificationDialog::kPositive);
        // For "clock" the count stays 0 even after OK; for "session expired" YES takes it from 0
        // to 1.
        EXPECT_EQ(actions, c.positiveActs ? 1 : 0);
    }
}

} // namespace
