#pragma once

#include <functional>
#include <string>

#include "game/data/PlatformServices.h"
#include "game/net/DataTask.h"

namespace Tavo {

// The application's holder of the Sign in with Apple flow. As a task it is
// done the moment it is sent and cancelling it does nothing; its work is the
// platform sheet and the credential check. While the sheet is up the
// application counts a modal dialog (the scrim shows), and the answer goes on
// to the listener (the connected-data manager) once the scrim is gone.
class AppleSignIn : public ConnectedDataTask, private IAppleSignInListener {
public:
    // `sheetOpened`/`sheetClosed` open and close the application's modal dialog count.
    AppleSignIn(IAppleSignInDriver* driver, IAppleSignInListener* listener, std::function<void()> sheetOpened,
                std::function<void()> sheetClosed);

    std::string GetDebugName() const override { return "AppleSignIn"; }
    void Abort(int32_t status) override { (void)status; }
    void Send() override { SetStatus(TASK_DONE); }

    // Starts the sign-in sheet; a second start while one is up is ignored.
    void ShowAppleSignIn();
    // Asks whether the stored Apple user id may still be used; nothing without one.
    void AppleSignInAuthenticationState(const std::string& storedAppleUserId);
    bool IsSheetOpen() const { return mSheetOpen; }

private:
    void OnAppleAuthorization(const std::string& appleUserId) override;
    void OnAppleCredentialState(const std::string& appleUserId, AppleCredentialState state) override;

    IAppleSignInDriver* mDriver;
    IAppleSignInListener* mListener;
    std::function<void()> mSheetOpened, mSheetClosed;
    bool mSheetOpen = false;
};

} // namespace Tavo
