/*
 * Passes one sign-in request at a time to the platform driver and hands the driver this object as
 * the listener. Both kinds of answer therefore come back through the private methods below before
 * they reach the outer listener.
 */
#include "app/application/parts/AppleSignIn.h"

#include <utility>

namespace Tavo {

AppleSignIn::AppleSignIn(IAppleSignInDriver* driver, IAppleSignInListener* listener,
                         std::function<void()> sheetOpened, std::function<void()> sheetClosed)
    : mDriver(driver), mListener(listener), mSheetOpened(std::move(sheetOpened)), mSheetClosed(std::move(sheetClosed))
{
}

void AppleSignIn::ShowAppleSignIn()
{
    if (mSheetOpen)
        return;
    if (!mDriver || !mDriver->IsAvailable()) {
        // No sheet can come up: the sign-in ends as dismissed.
        if (mListener)
            mListener->OnAppleAuthorization(std::string());
        return;
    }
    // The flag and the scrim go up before the driver is called, so an answer given from inside
    // RequestAuthorization still finds the sheet open and closes it.
    mSheetOpen = true;
    if (mSheetOpened)
        mSheetOpened();
    mDriver->RequestAuthorization(*this);
}

void AppleSignIn::AppleSignInAuthenticationState(const std::string& storedAppleUserId)
{
    if (storedAppleUserId.empty() || !mDriver)
        return;
    mDriver->CheckCredentialState(storedAppleUserId, *this);
}

void AppleSignIn::OnAppleAuthorization(const std::string& appleUserId)
{
    // An answer that comes with no sheet open skips the close callback, which keeps opens and
    // closes paired.
    if (mSheetOpen) {
        mSheetOpen = false;
        if (mSheetClosed)
            mSheetClosed();
    }
    if (mListener)
        mListener->OnAppleAuthorization(appleUserId);
}

void AppleSignIn::OnAppleCredentialState(const std::string& appleUserId, AppleCredentialState state)
{
    if (mListener)
        mListener->OnAppleCredentialState(appleUserId, state);
}

} // namespace Tavo
