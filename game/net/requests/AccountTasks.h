#pragma once

// Three requests of the player's account: the wallet refresh the events page
// asks for, the nickname the player typed, and the player's consent to usage
// sharing and targeted advertising.

#include <cstdint>
#include <functional>
#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The currency accounts, inventory, quests and player data the wallet reply feeds.
class IWalletHost {
public:
    virtual ~IWalletHost() = default;
    virtual bool IsThrottleEnabled(const std::string& name) const = 0;
    // The four balances of the reply root, recorded with the reason given.
    virtual void UpdateBalancesFromServer(const StructuredData& reply, const std::string& reason) = 0;
    // A fresh inventory from "$.inventory" (null when absent) becomes the player's.
    virtual void SetInventoryFromServer(const StructuredData::Node* inventory) = 0;
    // "$.questProgress" and "$.user_boostsV2_progress".
    virtual void ReadProgress(const StructuredData& reply) = 0;
};

class VXGetUserWallet : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_GetUserWallet";

    VXGetUserWallet(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, IWalletHost& host);

    void SetUpdateQuestProgress(bool update) { mUpdateQuestProgress = update; }
    // The flag of a "syncwallet" link: the text after its first '=' mentions "true" in any case.
    static bool QuestProgressFlagFromLink(const std::string& link);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

private:
    IWalletHost& mHost;
    bool mUpdateQuestProgress = false;
};

// Registers the player's nickname; every ending posts message 135 with the
// result code: 0 accepted, 1..5 the server's refusal (1 also for an empty
// name, which is never sent), 11 no usable answer.
class VXSetUserProfileName : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_SET_PROFILE_NAME";
    static constexpr int kMessageProfileNameResult = 135;
    static constexpr int32_t kNoAnswer = 11;

    using PostResult = std::function<void(int messageId, int32_t resultCode)>;

    VXSetUserProfileName(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         std::string userName, PostResult post);

    int32_t GetResultCode() const { return mResultCode; }

    RequestSpec BuildRequest() const override;
    void SetStatus(int32_t status) override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    void Send() override;
    std::string RequestBaseUrl() const override;

private:
    std::string mUserName;
    PostResult mPost;
    int32_t mResultCode = kNoAnswer;
};

// Tells the server the player's consent to one tracker, or to all three.
class VXUpdateLegalTrackers : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_UpdateLegalTrackers";
    enum Tracker : int32_t { UsageSharing = 0, ParentTargetedAds = 1, ThirdPartyTargetedAds = 2, AllTrackers = 3 };

    // consent(kind) is the player's consent to that tracker now.
    VXUpdateLegalTrackers(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                          int32_t trackerKind, std::function<bool(int32_t kind)> consent);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;

private:
    int32_t mTrackerKind;
    std::function<bool(int32_t)> mConsent;
};

} // namespace Tavo
