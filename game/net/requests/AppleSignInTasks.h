#pragma once

// Sign in with Apple: the task that starts the platform's sign-in (or checks
// the stored credential at launch), the server validation of the Apple id,
// the settling of a conflict between two profiles the player chose from, and
// the link of the Apple id to the social-network profile.
//
// The server learns only a client-derived Apple id here; it must not take it
// as proof of identity.

#include <cstdint>
#include <string>

#include "game/net/DataTask.h"
#include "game/net/requests/SignedRequests.h"
#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The connected-data manager, the player data and the application.
class IAppleSignInHost {
public:
    static constexpr int kMessageSignedInWithoutSocial = 110;

    virtual ~IAppleSignInHost() = default;
    virtual void StartAppleSignIn() = 0;
    virtual void CheckAppleSignInState() = 0;
    virtual std::string SellId() const = 0;
    // Switches the player data to this user id.
    virtual void SetupForUser(const std::string& userId, bool resuming) = 0;
    // The common data's "LastSignedinAppleID".
    virtual void SetLastSignedInAppleId(const std::string& appleId) = 0;
    virtual bool PlayerDataIsAppleSignIn() const = 0;
    // Raises the popup-pending flag and shows the profile popup; an empty
    // userId selects the two profile buttons, a user id "Overwrite"/"Cancel".
    virtual void ShowProfileChoicePopup(const std::string& title, const std::string& message,
                                        const std::string& appleId, const std::string& currentProfileId,
                                        const std::string& conflictProfileId, const std::string& userId) = 0;
    // The display rank of an XP total, counted from 0.
    virtual int32_t PlayerRankFromXp(int64_t xp) const = 0;
    // How long ago a server time was, for the profile popup.
    virtual std::string FormatTimeSince(int64_t serverTime) const = 0;
    // The quest and tournament progress are discarded at their next update.
    virtual void ResetFeatureProgress() = 0;
    virtual void PostMessage(int messageId) = 0;
};

// Starts the platform step and ends at once: the outcome reaches the manager
// through the sign-in driver.
class AppleSignInAuthorizeTask : public ConnectedDataTask {
public:
    AppleSignInAuthorizeTask(IAppleSignInHost& host, bool checkOnly);
    std::string GetDebugName() const override { return "AppleSignInAuthorizeTask"; }
    void Send() override;

private:
    IAppleSignInHost& mHost;
    bool mCheckOnly;
};

class VXValidateAppleSignIn : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_ValidateAppleSignIn";

    VXValidateAppleSignIn(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                          IAppleSignInHost& host, std::string appleId, bool resuming);

    const std::string& CurrentProfileId() const { return mCurrentProfileId; }
    const std::string& ConflictProfileId() const { return mConflictProfileId; }

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void SwitchToPrimary(const std::string& primaryId, bool resuming);
    bool ShowConflict(const StructuredData& reply);

    IAppleSignInHost& mHost;
    std::string mAppleId;
    bool mResuming;
    std::string mCurrentProfileId;
    std::string mConflictProfileId;
};

class VXSyncProfiles : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_SyncProfiles";

    VXSyncProfiles(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                   IAppleSignInHost& host, std::string appleId, std::string selectedProfileId,
                   std::string conflictedProfileId, std::string sourceFbId);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    IAppleSignInHost& mHost;
    ProfileSyncArgs mArgs;
};

class VXCreateAppleLink : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_CreateAppleLink";

    VXCreateAppleLink(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                      std::string appleId);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    std::string mAppleId;
};

} // namespace Tavo
