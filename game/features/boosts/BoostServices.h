#pragma once

// The boost manager's services as the game provides them: the player's boost state over the
// player data cache, the popups through the scene manager, and the boost requests' host (the
// configuration download, the manage and progress requests) over the boost manager.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/boosts/BoostManager.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"
#include "game/net/requests/BoostTasks.h"
#include "game/screens/framework/CocosViewData.h"

namespace Tavo {

class Buffer;
class ConnectedDataManager;
class GameProfileSetting;
class INetworkServiceManager;
class InventorySyncManager;
class PlayerDataCache;
class SyncTaskFactory;
class URLManager;

// The player's levels and unlock progress from the player data cache; the server's inventory of a
// reply goes to the inventory sync manager. The loadout lives in the player's profile, a part of
// that data, and each change of it is saved at once, so the next start shows the loadout the
// player left (without a profile it is kept in memory).
class PlayerDataBoosts : public IBoostPlayer {
public:
    PlayerDataBoosts(PlayerDataCache& data, InventorySyncManager* inventory, GameProfileSetting* profile = nullptr)
        : mData(data), mInventory(inventory), mProfile(profile)
    {
    }

    int32_t GetOwnedLevel(const std::string& boostId) const override;
    int32_t GetProgress(const std::string& boostId) const override;
    void ApplyBoostReply(const StructuredData& reply) override;
    std::string GetLoadoutSlot(int32_t slot) const override;
    void SetLoadoutSlot(int32_t slot, const std::string& boostId) override;
    void SetLoadoutGameMode(const std::string& gameModeId) override;
    std::string GetLoadoutGameMode() const override;
    bool IsLoadoutSeeded() const override;
    void MarkLoadoutSeeded() override;

private:
    PlayerDataCache& mData;
    InventorySyncManager* mInventory;
    GameProfileSetting* mProfile;
    std::array<std::string, BoostManager::kSlotCount> mLoadout;
    std::string mGameMode;
};

// User data of the "OutofCurrency" popup.
struct OutofCurrencyPopupInfo : CocosViewData {
    std::string currency;
    std::string source;
};

// "OutofCurrency" and "GenericPopup" through the scene manager.
class SceneBoostPopups : public IBoostPopups {
public:
    void ShowOutOfCurrency(const std::string& currency, const std::string& source) override;
    void ShowMessage(const std::string& title, const std::string& message) override;
};

// What the boost requests ask of the game, answered by the boost manager and the player's data.
class BoostNetHost : public IBoostHost {
public:
    struct Identity {
        Tavo::Seam<std::string()> corvaneId{"BoostNetHost::Identity::corvaneId"};
        Tavo::Seam<std::string()> advertisingId{"BoostNetHost::Identity::advertisingId"};
        Tavo::Seam<std::string()> vendorId{"BoostNetHost::Identity::vendorId"};
        Tavo::Seam<int32_t()> gamesPlayed{"BoostNetHost::Identity::gamesPlayed"};
        // Toasters, quest and boost progress that ride along on a manage reply.
        Tavo::Seam<void(const StructuredData&)> sharedReplyParts{"BoostNetHost::Identity::sharedReplyParts"};
    };

    BoostNetHost(BoostManager& boosts, Identity identity) : mBoosts(boosts), mIdentity(std::move(identity)) {}

    std::string CachedCorvaneId() const override;
    std::string AdvertisingId() const override;
    std::string VendorId() const override;
    int32_t GamesPlayed() const override;
    std::string DocumentsFolder() const override { return mBoosts.GetServices().documentsFolder; }
    void SetConfigReloadFlag() override { mBoosts.SetReloadFlag(); }
    // A download that ends while the boosts are not assembled (before their making, or after their
    // teardown at quit) leaves the cache to the next read: there is no player to read it for.
    void LoadCachedConfig() override
    {
        if (mBoosts.GetServices().player != nullptr)
            mBoosts.LoadCachedConfig();
    }
    void PostMessage(int messageId) override;
    int32_t OwnedBoostLevel(const std::string& boostId) const override;
    void ReadBoostsV2(const StructuredData& reply) override;
    void ApplyBoostUpdate(const StructuredData& reply) override { mBoosts.ApplyBoostServerResponse(reply); }
    void ReadSharedReplyParts(const StructuredData& reply) override;

private:
    BoostManager& mBoosts;
    Identity mIdentity;
};

// The boost requests as task sequences of the connected-data manager: the manage request runs after
// the pending user reports are flushed; the progress request runs on its own.
class ConnectedBoostRequests : public IBoostRequests {
public:
    ConnectedBoostRequests(ConnectedDataManager& data, INetworkServiceManager* network, std::shared_ptr<URLManager> urls,
                           IBoostHost& host, std::function<bool()> reachable)
        : mData(data), mNetwork(network), mUrls(std::move(urls)), mHost(host), mReachable(std::move(reachable))
    {
    }
    bool IsNetworkReachable() const override { return mReachable && mReachable(); }
    // The handler is the manager's own: the task factory hands the ending to the boost manager's
    // unlock or upgrade manager (RegisterBoostTasks).
    void StartManageBoost(const std::string& boostId, bool upgrade, bool skillUnlock,
                          IBoostResponseHandler& handler) override;
    void StartProgressFetch() override;

private:
    ConnectedDataManager& mData;
    INetworkServiceManager* mNetwork;
    std::shared_ptr<URLManager> mUrls;
    IBoostHost& mHost;
    std::function<bool()> mReachable;
};

// Makes the sync task factory build the boost configuration download and the manage requests,
// whose endings reach the boost manager's unlock and upgrade managers.
void RegisterBoostTasks(SyncTaskFactory& factory, INetworkServiceManager* network, std::shared_ptr<URLManager> urls,
                        IBoostHost& host, BoostManager& boosts);

// Reads the shipped "boost_config.json" of the resources through the engine's file reading.
bool ReadShippedBoostConfig(Buffer& out);

// The in-round slots and the round's boosts of the boost manager, for the in-game boost console.
class BoostManagerRoundSource : public IInRoundBoostSource {
public:
    explicit BoostManagerRoundSource(BoostManager& boosts) : mBoosts(boosts) {}
    std::string GetInRoundBoostName(int32_t slot) const override { return mBoosts.GetEquippedBoostName(slot, true); }
    KruspCore::BoostV2* FindRoundBoost(const std::string& name) const override;

private:
    BoostManager& mBoosts;
};

} // namespace Tavo
