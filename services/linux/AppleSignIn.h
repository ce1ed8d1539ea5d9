#pragma once

// Sign in with Apple on the Linux shell: unavailable, and every sheet is
// dismissed, unless a test registers an Apple account first. A stored user id
// is authorised only while it is the registered account.

#include <string>

#include "game/data/PlatformServices.h"

namespace Tavo {

class LinuxAppleSignIn : public IAppleSignInDriver {
public:
    bool IsAvailable() const override { return !mAccount.empty(); }
    void RequestAuthorization(IAppleSignInListener& listener) override;
    void CheckCredentialState(const std::string& appleUserId, IAppleSignInListener& listener) override;

    // The account the sheet signs in; empty removes it.
    void RegisterAccount(const std::string& appleUserId) { mAccount = appleUserId; }
    // Marks the registered account as revoked (checks answer Revoked).
    void RevokeAccount() { mRevoked = true; }

private:
    std::string mAccount;
    bool mRevoked = false;
};

}  // namespace Tavo
