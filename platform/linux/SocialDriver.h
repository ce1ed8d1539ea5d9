#pragma once

// The social network client of the Linux shell. There is no social network
// here: the session never opens unless a test first allows an account with
// AllowLogin, and then it behaves like a client whose player accepted.

#include <string>

#include "game/data/PlatformServices.h"

namespace Tavo {

class LinuxSocialDriver : public IFacebookDriver {
public:
    void Initialize(const std::string& appId) override { mAppId = appId; }
    void SetFieldList(const std::string& fields) override { mFields = fields; }
    bool IsLimitedLogin() const override { return mLimitedLogin; }
    std::string GetLimitedLoginNonce() const override { return mNonce; }
    void SetLimitedLoginNonce(const std::string& nonce) override { mNonce = nonce; }
    void OpenSession() override;
    void CloseSession() override;
    int32_t GetSessionState() const override { return mState; }
    std::string GetUserId() const override;
    std::string GetAccessToken() const override;
    void SetSessionStateListener(ISocialSessionListener* listener) override { mListener = listener; }

    // The account the next OpenSession logs in; an empty user id withdraws it.
    void AllowLogin(const std::string& userId, const std::string& accessToken, bool limitedLogin = false);
    // Ends an open session as the network would when its token runs out.
    void ExpireSession();

    const std::string& GetAppId() const { return mAppId; }
    const std::string& GetFieldList() const { return mFields; }

private:
    void ChangeState(int32_t state);

    std::string mAppId;
    std::string mFields;
    std::string mAllowedUserId;
    std::string mAllowedToken;
    bool mAllowedLimited = false;
    bool mLimitedLogin = false;
    std::string mNonce;
    int32_t mState = kSocialSessionClosed;
    ISocialSessionListener* mListener = nullptr;
};

}  // namespace Tavo
