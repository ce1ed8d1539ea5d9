/*
 * Runs a login session as a small state machine around the account that AllowLogin stored. State
 * changes go through ChangeState, which stores the new state before it calls the listener, so a
 * listener that asks back sees the new one.
 */
#include "platform/linux/SocialDriver.h"

namespace Tavo {

void LinuxSocialDriver::AllowLogin(const std::string& userId, const std::string& accessToken, bool limitedLogin)
{
    mAllowedUserId = userId;
    mAllowedToken = accessToken;
    mAllowedLimited = limitedLogin;
}

void LinuxSocialDriver::OpenSession()
{
    ChangeState(kSocialSessionOpening);
    if (mAllowedUserId.empty()) {
        ChangeState(kSocialSessionLoginFailed);
        return;
    }
    // Set before the change to open, so the listener already reads the right kind of login.
    mLimitedLogin = mAllowedLimited;
    ChangeState(kSocialSessionOpen);
}

void LinuxSocialDriver::CloseSession()
{
    mLimitedLogin = false;
    // Closing a closed session does not call the listener again.
    if (mState != kSocialSessionClosed)
        ChangeState(kSocialSessionClosed);
}

void LinuxSocialDriver::ExpireSession()
{
    if (mState == kSocialSessionOpen)
        ChangeState(kSocialSessionExpired);
}

std::string LinuxSocialDriver::GetUserId() const
{
    // The stored account outlives the session, so it is hidden here unless the session is open.
    return mState == kSocialSessionOpen ? mAllowedUserId : std::string();
}

std::string LinuxSocialDriver::GetAccessToken() const
{
    return mState == kSocialSessionOpen ? mAllowedToken : std::string();
}

void LinuxSocialDriver::ChangeState(int32_t state)
{
    mState = state;
    if (mListener)
        mListener->OnSocialSessionStateChanged(state);
}

}  // namespace Tavo
