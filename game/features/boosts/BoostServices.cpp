/*
 * Connects the boost manager to the running game: player state goes to the data cache and the
 * profile, popups to the scene manager, and server requests out as tasks. A purchase leaves
 * through StartManageBoost as a task sequence, and the creator set in RegisterBoostTasks builds a
 * manage task together with the manager that hears its ending. Boost data in a reply comes back
 * through BoostNetHost::ReadBoostsV2 to PlayerDataBoosts::ApplyBoostReply, which stores and saves
 * it. The creators hold the host and the boost manager by reference, so both must outlive the
 * factory's use of them.
 */
#include "game/features/boosts/BoostServices.h"

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/RareGemInventory.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/SyncTaskFactory.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

// ---- the player's boost state ----------------------------------------------------------------

int32_t PlayerDataBoosts::GetOwnedLevel(const std::string& boostId) const
{
    return mData.GetBoostLevel(boostId);
}

int32_t PlayerDataBoosts::GetProgress(const std::string& boostId) const
{
    return mData.GetBoostProgress(boostId);
}

// Takes whatever parts the reply carries. Without an inventory object, or without an inventory
// manager, the inventory step is skipped and the boost data is still read.
void PlayerDataBoosts::ApplyBoostReply(const StructuredData& reply)
{
    const StructuredData::Node* inventory = reply.Find("$.inventory");
    if (inventory != nullptr && inventory->IsObject() && mInventory != nullptr) {
        RareGemInventory server;
        server.Load(inventory);
        mInventory->SetInventoryDataFromServerTotal(server);
    }
    // Levels replace the stored ones (and bring their progress); progress alone is merged.
    if (reply.Find("$.boostsV2") != nullptr)
        mData.ReadBoostsV2(reply);
    else
        mData.ReadBoostsV2Progress(reply);
    // One save after both branches, so levels and progress of the same reply are stored together.
    mData.Save();
}

std::string PlayerDataBoosts::GetLoadoutSlot(int32_t slot) const
{
    if (slot < 0 || slot >= BoostManager::kSlotCount)
        return std::string();
    // The profile's slots are used when there is a profile, the in-memory ones otherwise. The
    // range check above must come first: a slot of -1 cast to size_t would be a huge index.
    return (mProfile ? mProfile->mCurrentBoosts : mLoadout)[static_cast<size_t>(slot)];
}

void PlayerDataBoosts::SetLoadoutSlot(int32_t slot, const std::string& boostId)
{
    if (slot < 0 || slot >= BoostManager::kSlotCount)
        return;
    // Both sides of the choice are stored arrays, so this reference writes straight into the
    // profile or the in-memory loadout; a copy would lose the change.
    std::string& kept = (mProfile ? mProfile->mCurrentBoosts : mLoadout)[static_cast<size_t>(slot)];
    // Setting the same boost again ends here and costs no save.
    if (kept == boostId)
        return;
    kept = boostId;
    if (mProfile)
        mData.Save();
}

void PlayerDataBoosts::SetLoadoutGameMode(const std::string& gameModeId)
{
    std::string& kept = mProfile ? mProfile->mCurrentBoostsGameModeId : mGameMode;
    if (kept == gameModeId)
        return;
    kept = gameModeId;
    if (mProfile)
        mData.Save();
}

std::string PlayerDataBoosts::GetLoadoutGameMode() const
{
    return mProfile ? mProfile->mCurrentBoostsGameModeId : mGameMode;
}

bool PlayerDataBoosts::IsLoadoutSeeded() const
{
    // Without a profile the base class answers, and MarkLoadoutSeeded falls back to it in the same
    // way, so the two stay in step.
    return mProfile ? mProfile->mBoostLoadoutSeeded : IBoostPlayer::IsLoadoutSeeded();
}

void PlayerDataBoosts::MarkLoadoutSeeded()
{
    if (!mProfile) {
        IBoostPlayer::MarkLoadoutSeeded();
        return;
    }
    // The flag only goes from false to true here, so the save below runs once and not on repeated
    // calls.
    if (mProfile->mBoostLoadoutSeeded)
        return;
    mProfile->mBoostLoadoutSeeded = true;
    mData.Save();
}

// ---- popups ------------------------------------------------------------------------------------

void SceneBoostPopups::ShowOutOfCurrency(const std::string& currency, const std::string& source)
{
    auto info = std::make_shared<OutofCurrencyPopupInfo>();
    info->currency = currency;
    info->source = source;
    CocosSceneManager::GetInstance()->ShowPopup("OutofCurrency", info);
}

void SceneBoostPopups::ShowMessage(const std::string& title, const std::string& message)
{
    ShowGenericNotice(title, message);
}

// ---- the requests' host ----------------------------------------------------------------------

std::string BoostNetHost::CachedCorvaneId() const { return mIdentity.corvaneId.CallOr(std::string()); }

std::string BoostNetHost::AdvertisingId() const { return mIdentity.advertisingId.CallOr(std::string()); }

std::string BoostNetHost::VendorId() const { return mIdentity.vendorId.CallOr(std::string()); }

// 0 is the fallback given to CallOr, as the empty string is for the ids above.
int32_t BoostNetHost::GamesPlayed() const { return mIdentity.gamesPlayed.CallOr(0); }

void BoostNetHost::PostMessage(int messageId)
{
    // With no dispatcher the message is dropped, not kept for later.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Post(messageId);
}

int32_t BoostNetHost::OwnedBoostLevel(const std::string& boostId) const
{
    return mBoosts.GetBoostLevel(boostId, BoostManager::kLevelModeOwned);
}

void BoostNetHost::ReadBoostsV2(const StructuredData& reply)
{
    // The services may have no player, for example before the boosts are assembled; the boost data
    // of the reply is then not applied here.
    if (IBoostPlayer* player = mBoosts.GetServices().player)
        player->ApplyBoostReply(reply);
}

void BoostNetHost::ReadSharedReplyParts(const StructuredData& reply) { mIdentity.sharedReplyParts(reply); }

// ---- requests through the connected-data manager ----------------------------------------------

void ConnectedBoostRequests::StartManageBoost(const std::string& boostId, bool upgrade, bool skillUnlock,
                                              IBoostResponseHandler& handler)
{
    (void)handler;
    // An upgrade sends only the boost id, so skillUnlock matters for unlocks alone.
    if (upgrade)
        mData.StartUpgradeBoostSequence(boostId);
    else
        mData.StartUnlockBoostSequence(boostId, skillUnlock);
}

void ConnectedBoostRequests::StartProgressFetch()
{
    // This task is built right here, which is why RegisterBoostTasks sets no creator for progress
    // requests.
    mData.AddTaskSequence("VXGetBoostProgressTask", std::make_unique<VXGetBoostProgressTask>(mNetwork, mUrls, mHost));
}

void RegisterBoostTasks(SyncTaskFactory& factory, INetworkServiceManager* network, std::shared_ptr<URLManager> urls,
                        IBoostHost& host, BoostManager& boosts)
{
    // The shared pointer is captured by value and keeps the URL manager alive as long as the
    // creator exists; the network pointer is raw and owned elsewhere.
    factory.SetCreator(SyncTask::BoostConfig, [network, urls, &host](const SyncTaskArgs&) -> std::unique_ptr<IDataTask> {
        return std::make_unique<VXGetBoostConfig>(network, urls, host);
    });
    factory.SetCreator(SyncTask::ManageBoost,
                       [network, urls, &host, &boosts](const SyncTaskArgs& args) -> std::unique_ptr<IDataTask> {
                           // Texts: the boost id and the unlock kind ("" upgrade, "skill", "cost").
                           if (args.mTexts.empty())
                               return nullptr;
                           // A missing second text reads as empty and so means an upgrade. Texts
                           // of {id} give an upgrade, {id, "skill"} a skill unlock, and {id,
                           // "cost"} an unlock with the skill flag false.
                           const std::string kind = args.mTexts.size() > 1 ? args.mTexts[1] : std::string();
                           const bool upgrade = kind.empty();
                           // The two managers are different classes, so both branches are cast to
                           // the shared handler interface to give the choice one type.
                           IBoostResponseHandler& handler =
                               upgrade ? static_cast<IBoostResponseHandler&>(boosts.GetUpgradeManager())
                                       : static_cast<IBoostResponseHandler&>(boosts.GetUnlockManager());
                           return std::make_unique<VXManageBoostTask>(network, urls, host, handler, args.mTexts[0],
                                                                      upgrade, kind == "skill");
                       });
}

bool ReadShippedBoostConfig(Buffer& out)
{
    cocos2d::Data data;
    // On failure the function returns before touching the buffer, so the caller's buffer keeps
    // what it held.
    if (!cocos2d::FileUtils::getInstance()->getResourceFileData(BoostManager::kShippedConfigName, &data))
        return false;
    out.SetDataBytes(data.getBytes(), data.getSize());
    return true;
}

KruspCore::BoostV2* BoostManagerRoundSource::FindRoundBoost(const std::string& name) const
{
    return mBoosts.FindInGameBoost(name);
}

} // namespace Tavo
