#pragma once

// The boost requests: the boost configuration download (kept in its cache
// file), the upgrade or unlock of one boost, the player's boost progress and
// a reset of the player's boosts. The boost manager, the upgrade and unlock
// managers and the player data own the formats; these tasks hand replies on.
//
// Every ending of a manage request reaches its handler, a cancel included, so
// the busy state of an upgrade or unlock always ends.

#include <cstdint>
#include <memory>
#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// The boost manager, the player data cache and the connected-data manager.
class IBoostHost {
public:
    static constexpr int kMessageBoostConfigChanged = 26;

    virtual ~IBoostHost() = default;
    // The connected-data manager's copy of the identity platform's id.
    virtual std::string CachedCorvaneId() const = 0;
    virtual std::string AdvertisingId() const = 0;
    virtual std::string VendorId() const = 0;
    virtual int32_t GamesPlayed() const = 0;
    virtual std::string DocumentsFolder() const = 0;
    // A new configuration was cached: the next load must read it.
    virtual void SetConfigReloadFlag() = 0;
    // Reads the cache (outside a round, while the reload flag is set).
    virtual void LoadCachedConfig() = 0;
    virtual void PostMessage(int messageId) = 0;
    // The level the player owns (0 or less: not owned).
    virtual int32_t OwnedBoostLevel(const std::string& boostId) const = 0;
    // "$.boostsV2": boost id to level.
    virtual void ReadBoostsV2(const StructuredData& reply) = 0;
    // Currency totals, "$.inventory" and "$.boostsV2"; the player data is saved.
    virtual void ApplyBoostUpdate(const StructuredData& reply) = 0;
    // Toasters, quest progress and boost progress that ride along on a reply.
    virtual void ReadSharedReplyParts(const StructuredData& reply) = 0;
};

// The upgrade and unlock managers.
class IBoostResponseHandler {
public:
    virtual ~IBoostResponseHandler() = default;
    virtual void OnBoostSucceeded(const std::string& boostId, const StructuredData& reply) = 0;
    // The reply or the failure data; null when there is none (not sent, cancelled).
    virtual void OnBoostFailed(const std::string& boostId, const StructuredData* data) = 0;
};

class VXGetBoostConfig : public VXRequestTask {
public:
    static constexpr const char* kChannel = "BOOST_CONFIG";

    VXGetBoostConfig(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, IBoostHost& host);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    IBoostHost& mHost;
};

class VXManageBoostTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_MANAGE_BOOST_TASK";

    // upgrade: to the next level; otherwise an unlock paid by skill or by cost.
    VXManageBoostTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                      IBoostHost& host, IBoostResponseHandler& handler, std::string boostId, bool upgrade,
                      bool skillUnlock);

    RequestSpec BuildRequest() const override;
    // The crash-report key: the boost id and the action ("_UpgradeToLevel_3", "_SkillUnlock", "_CostUnlock").
    std::string StepKey() const;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    // Also the ending of a reply that is no JSON (a proxy's page, a picture): the base task fails it
    // here, so the handler hears its one ending and gives the held spend back.
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    void Send() override;

private:
    void Step(const char* step) const;

    IBoostHost& mHost;
    IBoostResponseHandler& mHandler;
    std::string mBoostId;
    bool mUpgrade;
    bool mSkillUnlock;
    std::string mStepKey;  // empty until sent
};

class VXGetBoostProgressTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_GET_BOOST_PROGRESS_TASK";

    VXGetBoostProgressTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                           IBoostHost& host);

    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    IBoostHost& mHost;
};

class VXResetBoostTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_RESET_BOOST_TASK";

    VXResetBoostTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, IBoostHost& host);

    RequestSpec BuildRequest() const override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

private:
    IBoostHost& mHost;
};

} // namespace Tavo
