/*
 * Both calls answer the listener before they return, from the registered account id and its
 * revoked flag.
 */
#include "services/linux/AppleSignIn.h"

namespace Tavo {

void LinuxAppleSignIn::RequestAuthorization(IAppleSignInListener& listener)
{
    // Signing in again lifts a revocation; without an account the flag stays and the listener gets
    // an empty id.
    if (!mAccount.empty())
        mRevoked = false;
    listener.OnAppleAuthorization(mAccount);
}

void LinuxAppleSignIn::CheckCredentialState(const std::string& appleUserId, IAppleSignInListener& listener)
{
    AppleCredentialState state = AppleCredentialState::NotFound;
    if (!appleUserId.empty() && appleUserId == mAccount)
        state = mRevoked ? AppleCredentialState::Revoked : AppleCredentialState::Authorized;
    listener.OnAppleCredentialState(appleUserId, state);
}

}  // namespace Tavo
