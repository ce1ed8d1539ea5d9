/*
 * Holds the program's rare gem state and connects the tracker's rules to the player data, the
 * resources, the currency, the metrics and the screens. The tracker works on mState, while the
 * harvested gem and the offer timing are kept in the player data, so a change to them is bracketed
 * by LoadStoredFields and StoreStoredFields. Gem configurations come from the shipped records
 * first and from downloaded groups second. The application, the player and several managers may be
 * null, in which case queries give an empty, zero or false answer and actions do nothing.
 */
#include "app/program/raregems/ProgramRareGems.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "app/program/base/LinuxAppResources.h"
#include "app/program/raregems/CharacterMeterCondition.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "engine/base/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/features/content/ResourceGroupTrackers.h"
#include "game/features/content/RareGemConfigRecords.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/raregems/RareGemMetrics.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/net/URLManager.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "TavoAppFramework/app/ConnectionLog.h"

namespace Tavo {

namespace {

// The offer state's screen: nothing of its own to draw, it opens the offer popup and holds the
// controller while the popup shows.
class RareGemOfferScreen : public IFrameworkScreen, public IRareGemOfferController {
public:
    // The controller is held by shared pointer because the popup's view data takes a share of it
    // too, through ShowHarvestView. It is built on a reference to `gems`, so that object must
    // outlive both holders.
    RareGemOfferScreen(ProgramRareGems& gems, bool launchFlagA, bool launchFlagB)
        : mController(std::make_shared<HarvestViewController>(gems.Tracker(), gems, &gems.GetRareGemInfo(),
                                                              launchFlagA, launchFlagB))
    {
    }

    bool ShowOffer(const std::string& gem, const RareGemOfferRecord& record, int32_t mode) override
    {
        // The pre-round offer is paid at the streak price, from no inventory entry; what the
        // application's offer record is worth in other modes has no inventory entry here either.
        // A gem the server granted and a contest's first gem come free.
        (void)record;
        // The mode decides only whether the gem is free: kGrantOffer and kFreeTourOffer give true,
        // and any other mode shows the offer as a paid one. The empty key says that no inventory
        // entry backs it.
        const bool free = mode == IRareGemOffers::kGrantOffer || mode == IRareGemOffers::kFreeTourOffer;
        return mController->Show(gem, InventoryEntryKey(), free);
    }
    bool ShowInventoryOffer(const std::string& gem, const InventoryEntryKey& key, bool free) override
    {
        // Here the caller has already decided on the price. ProgramRareGemOffers passes false for
        // the gifts map and true for shares and grants, together with the key of the matching
        // entry.
        return mController->Show(gem, key, free);
    }

private:
    std::shared_ptr<HarvestViewController> mController;
};

}  // namespace

// This is the clock given to mInfo. It reads the same time source as GetActiveMenuGroup, so both
// judge the active menu group by the same time.
double ProgramWallClock::GetCurrentTimeSeconds() const
{
    return static_cast<double>(SystemGofer().GetCurrentTime());
}

// A gem present in both places is answered from the shipped record. The result points into
// whichever store had it and is not owned by the caller; null means that neither knows the id, or
// that its groups are not complete yet.
const RareGemConfig* ProgramRareGems::ConfigSource::GetRareGemConfig(const std::string& id) const
{
    // The shipped gems' records first; then a downloaded gem whose groups the application's
    // content tracker found complete on the device.
    if (const RareGemConfig* shipped = mGems.mRecords ? mGems.mRecords->GetRareGemConfig(id) : nullptr)
        return shipped;
    const RareGemResourceGroups* groups = mGems.mApp ? mGems.mApp->GetRareGemGroups() : nullptr;
    return groups ? groups->GetGemGroupState(id) : nullptr;
}

// mInfo is given pointers to the player's menus and to this object's own config source and clock,
// so those must stay in place for as long as mInfo is used. Without a player it gets null menus.
ProgramRareGems::ProgramRareGems(PlayerDataCache* player)
    : mPlayer(player), mInfo(player ? &player->mRareGemMenus : nullptr, &mConfigSource, &mClock)
{
}

// Brings the shipped records in line with the descriptors of the menu group active now. With no
// active group the records stay as they were. Callers run it before they rely on a gem's
// configuration, since the active group can change with time.
void ProgramRareGems::RefreshConfigRecords()
{
    const RareGemMenuGroup* group = GetActiveMenuGroup();
    if (!mRecords || !group)
        return;
    // The count is read before Refresh changes it, so that only a change is logged. Going from 2
    // ready gems to 3 writes a line; a refresh that ends with 2 again writes none, even if they
    // are different gems.
    const size_t before = mRecords->GetCount();
    const size_t kept = mRecords->Refresh(group->mDescriptors);
    if (kept != before)
        ConnectionLog::LogInfo(__LINE__, "RareGems", "configured rare gems ready: " + std::to_string(kept));
}

void ProgramRareGems::PrepareRound(const std::string& gem)
{
    // The records are refreshed before the assets are loaded, because LoadDynamicArt and the
    // configuration lookup below both depend on them. An empty gem means a round without one: the
    // character is dropped and no assets are loaded.
    RefreshConfigRecords();
    if (gem.empty()) {
        mDropCharacter();
        return;
    }
    Tracker().LoadRareGemAssets(gem, 1);
    if (GetRareGemConfig(gem) != nullptr) {
        const std::string character = GetLinkedCharacter(gem);
        ConnectionLog::LogInfo(__LINE__, "RareGems",
                               "configured rare gem " + gem + " plays" +
                                   (character.empty() ? std::string() : ", with its character " + character));
    }
}

// Remembers the player's own gem only on the first override. With A equipped, replays of B and
// then C still leave A remembered, so a single restore brings A back. The memory is an optional
// because an empty name is a valid value to return to: no gem was equipped.
void ProgramRareGems::OverrideRareGemForReplay(const std::string& gem)
{
    if (!mGemBeforeReplay)
        mGemBeforeReplay = mState.equippedGem;
    Tracker().OverrideRareGem(gem);
}

void ProgramRareGems::RestoreRareGemAfterReplay()
{
    if (!mGemBeforeReplay)
        return;
    // The player's gem comes back as it was equipped, with its price and any display deduction:
    // re-equipping it would charge nothing for the next round.
    const std::string own = *mGemBeforeReplay;
    // The name was copied out above because reset destroys the stored one. Resetting also makes a
    // second restore do nothing until another override.
    mGemBeforeReplay.reset();
    mState.savedGem.clear();
    // When the replay used the gem the player already had, its assets are the right ones and are
    // left loaded.
    if (mState.equippedGem == own)
        return;
    RareGemTracker tracker = Tracker();
    // The replay gem must be unloaded while mState still names it; after the assignment below its
    // name would be lost. The gem is set directly in mState and not through EquipRareGem, which
    // keeps the price and deduction untouched.
    tracker.UnloadRareGemAssets(mState.equippedGem);
    mState.equippedGem = own;
    tracker.LoadRareGemAssets(own, 2);
}

// Gives the record of a gem that brings a character, or null for an empty name, an unknown gem or
// a configuration without a character id. The record stays owned by mOwned. Each entry is a
// separate heap object, so a returned pointer stays valid when records for other gems are added.
OwnedCharacterRecord* ProgramRareGems::FindOwnedRareGem(const std::string& gem)
{
    const RareGemConfig* config = gem.empty() ? nullptr : GetRareGemConfig(gem);
    if (config == nullptr || config->characterId.empty())
        return nullptr;
    // Looking up a new gem inserts an empty slot, which is filled right below. A known gem keeps
    // its record object, and the plays and meter are written again from the current configuration.
    std::unique_ptr<OwnedGem>& owned = mOwned[gem];
    if (!owned)
        owned = std::make_unique<OwnedGem>();
    owned->record.plays = config->characterRepeat;
    // Without a readable condition the meter never fills: the character acts only when the clock
    // runs out.
    owned->meter =
        config->HasCharacterCondition() ? MakeCharacterMeter(config->characterCondition->GetRoot()) : nullptr;
    // The assignment above destroyed the meter of an earlier call, so the record must be pointed
    // at the new one. Code that keeps the meter pointer itself, and not the record, loses it at
    // the next call for the same gem.
    owned->record.meter = owned->meter.get();
    return &owned->record;
}

// An empty optional covers an empty name, an unknown gem and a configuration without a checksum
// alike, so a caller that gets a value can rely on it not being an empty string.
std::optional<std::string> ProgramRareGems::OwnedRareGemChecksum(const std::string& gem)
{
    const RareGemConfig* config = gem.empty() ? nullptr : GetRareGemConfig(gem);
    if (config == nullptr || config->sourceMD5.empty())
        return std::nullopt;
    return config->sourceMD5;
}

const RareGemConfig* ProgramRareGems::GetRareGemConfig(const std::string& id)
{
    return mConfigSource.GetRareGemConfig(id);
}

// Uses the same precedence as ConfigSource::GetRareGemConfig, so a gem's art comes from the same
// place as its configuration. If the two orders differed, a gem known to both could play with
// mismatched art.
void ProgramRareGems::LoadDynamicArt(const std::string& gem, int32_t variant)
{
    // A shipped gem's art is in the bundle; a downloaded one's comes with its content, which the
    // application's content tracker loads once it found the gem's groups complete.
    if (mRecords && mRecords->GetRareGemConfig(gem)) {
        mRecords->LoadArt(gem, variant);
        return;
    }
    if (RareGemResourceGroups* downloaded = mApp ? mApp->GetRareGemGroups() : nullptr)
        downloaded->LoadArt(gem, variant);
}

// With `scaled` the group's name is first turned into the one for the current resolution, and the
// known and loaded checks apply to that name. An unknown or already loaded group is skipped.
void ProgramRareGems::LoadResourceGroup(const std::string& group, bool scaled)
{
    if (!mApp)
        return;
    const std::string name = scaled ? mApp->GetResolutionName(group) : group;
    IAppResources* resources = mApp->GetServices().resources;
    // Queued: the group streams in over the frames while the loadout shows and the round starts;
    // the gem's widget waits for what is left when it is made (GameBoard::LoadStreamedGroup).
    if (resources && resources->IsGroupKnown(name) && !resources->IsGroupLoaded(name))
        resources->PrefetchGroups({name});
}

void ProgramRareGems::UnloadResourceGroup(const std::string& group)
{
    if (!mApp)
        return;
    // Whichever resolution was loaded goes.
    mApp->UnloadResourceGroup(group);
    mApp->UnloadResourceGroup(mApp->GetResolutionName(group));
}

// No gem is named here, so both sources are told to let go of their art, unlike LoadDynamicArt,
// which picks one.
void ProgramRareGems::UnloadDynamicArt()
{
    if (mRecords)
        mRecords->UnloadArt();
    if (RareGemResourceGroups* downloaded = mApp ? mApp->GetRareGemGroups() : nullptr)
        downloaded->UnloadArt(false);
}

// The caller takes over the new screen. The launch flags are also kept in this object, besides
// being passed to the screen's controller.
IFrameworkScreen* ProgramRareGems::CreateOfferScreen(bool launchFlagA, bool launchFlagB)
{
    mLaunchFlagA = launchFlagA;
    mLaunchFlagB = launchFlagB;
    return new RareGemOfferScreen(*this, launchFlagA, launchFlagB);
}

// Copies the persisted fields over those in mState, discarding any unsaved change there. The
// tracker's change has to come between this call and StoreStoredFields; a field added to one of
// the two needs its counterpart in the other.
void ProgramRareGems::LoadStoredFields()
{
    if (!mPlayer)
        return;
    mState.harvestedGem = mPlayer->mCounters.mHarvestedGem;
    mState.offerTiming.mNextRGOffer = mPlayer->mNextRareGemOffer;
    mState.offerTiming.mNumGamesSinceOffer = mPlayer->mGamesSinceRareGemOffer;
}

void ProgramRareGems::StoreStoredFields()
{
    if (!mPlayer)
        return;
    mPlayer->mCounters.mHarvestedGem = mState.harvestedGem;
    mPlayer->mNextRareGemOffer = mState.offerTiming.mNextRGOffer;
    mPlayer->mGamesSinceRareGemOffer = mState.offerTiming.mNumGamesSinceOffer;
}

// More than a query: the stored fields are written back after the choice, so whatever the offer
// rules change in the timing is kept. Refreshing first lets the rules see the gems that are ready
// now.
std::string ProgramRareGems::GetGemToOffer()
{
    RefreshConfigRecords();
    LoadStoredFields();
    const std::string gem = Tracker().ChooseRareGemOffer();
    StoreStoredFields();
    return gem;
}

void ProgramRareGems::ClearNextOfferRareGem()
{
    // The gem to offer next is kept in the player data: cleared there, or the next offer reads it back.
    LoadStoredFields();
    Tracker().ClearNextOfferRareGem();
    StoreStoredFields();
}

bool ProgramRareGems::ActiveRareGemSupportsGemBoosts()
{
    // The special-gem configuration is the active catalogue group's record of the gem.
    RefreshConfigRecords();
    RareGemTracker tracker = Tracker();
    return tracker.SupportsGemBoosts(tracker.GetActiveRareGem());
}

// Starts from reset counters, equips the gem with no inventory entry and then names it as the next
// offer. Setting that name last means that neither the reset nor the equipping can alter it before
// it is stored.
void ProgramRareGems::EquipGiftedGem(const std::string& gem)
{
    LoadStoredFields();
    RareGemTracker tracker = Tracker();
    tracker.ResetCounters();
    tracker.EquipRareGem(gem, 0, InventoryEntryKey());
    tracker.SetNextOfferRareGem(gem);
    StoreStoredFields();
}

void ProgramRareGems::SetNextOfferRareGem(const std::string& gem)
{
    LoadStoredFields();
    Tracker().SetNextOfferRareGem(gem);
    StoreStoredFields();
}

// A round without a gem clears both the name and the share flag, so an earlier round's gem cannot
// be shared afterwards. ProgramRareGemShare reads this name and clears the flag once it has passed
// on a share.
void ProgramRareGems::OnRoundEnded(const std::string& gem)
{
    mLastRoundGem = gem;
    mShareFlag = !gem.empty();
}

// The streak update runs on freshly loaded fields and is stored at once, so it builds on what the
// player data holds and not on what an earlier call left in mState.
void ProgramRareGems::FinishRound(const std::string& gem, bool completed)
{
    LoadStoredFields();
    Tracker().UpdateStreakAfterRound(gem, completed);
    StoreStoredFields();
}

bool ProgramRareGems::IsTutorialRunning()
{
    return mApp != nullptr && mApp->GetGameState() == kStateTutorialIn;
}

// Both tutorial flags must be set; with no profile the offer counts as locked.
bool ProgramRareGems::IsRareGemOfferUnlocked()
{
    return mProfile != nullptr && mProfile->GetFlag(FtueKey::kRareGemsUnlocked) &&
           mProfile->GetFlag(FtueKey::kHarvestAndInventory);
}

// Asks about the resolution-specific file on disk, not whether the group is loaded. Without an
// application or its resources the answer is false.
bool ProgramRareGems::ResourceFileExists(const std::string& name)
{
    IAppResources* resources = mApp ? mApp->GetServices().resources : nullptr;
    return resources != nullptr && resources->IsGroupFileOnDisk(mApp->GetResolutionName(name));
}

bool ProgramRareGems::IsDailyChallengeActive() { return mDailyChallengeRunning(); }

std::string ProgramRareGems::GetDailyChallengeGem() { return mDailyChallengeGem(); }

std::vector<RareGemDescriptor> ProgramRareGems::GetRareGemDescriptors()
{
    const std::vector<RareGemDescriptor>* descriptors = Tracker().GetRareGemDescriptors();
    return descriptors ? *descriptors : std::vector<RareGemDescriptor>();
}

// The result points into the descriptor list itself, whereas GetRareGemDescriptors hands out a
// copy. Don't keep it across a change of the player's menus.
const RareGemDescriptor* ProgramRareGems::GetCatalogueEntry(const std::string& id)
{
    const std::vector<RareGemDescriptor>* descriptors = Tracker().GetRareGemDescriptors();
    return descriptors ? FindRareGemDescriptor(*descriptors, id) : nullptr;
}

bool ProgramRareGems::IsSocialLoggedIn() const
{
    return mPlayer != nullptr && UserTracker(*mPlayer).PlayerIsLoggedIn();
}

// Unlike EquipGiftedGem, this passes on the grant's inventory key and does not itself reset the
// counters, name a next offer or store any fields.
void ProgramRareGems::EquipGrantedRareGem(const std::string& gemId, const InventoryEntryKey& grant)
{
    Tracker().EquipRareGem(gemId, 0, grant);
    ConnectionLog::LogInfo(__LINE__, "RareGems", "granted rare gem equipped: " + gemId);
}

void ProgramRareGems::RecordGameStart(const std::string& boostName)
{
    // An offer accepted since the offer rules ran reset the timing: that is what is kept.
    Tracker().ConsumeRareGemAtRoundStart(boostName.empty() ? "HarvestScreen" : boostName);
    // There is deliberately no LoadStoredFields before this: loading would overwrite the reset
    // timing in mState with the older values from the player data, and the store would then keep
    // those.
    StoreStoredFields();
}

// The group is looked up by the current time on each call, so two calls may give different groups.
// Null means no player or no group active now.
const RareGemMenuGroup* ProgramRareGems::GetActiveMenuGroup()
{
    return mPlayer ? mPlayer->mRareGemMenus.FindActiveGroup(SystemGofer().GetCurrentTime()) : nullptr;
}

// Adding, spending and reading the balance use the same currency index 0 and have to stay in step.
void ProgramRareGems::AddPendingCoins(int64_t amount)
{
    CurrencyManager::GetInstance().AddPendingAmount(0, amount, true);
}

bool ProgramRareGems::SpendCoins(int64_t amount, const std::string& gem, const std::string& detail2,
                                 const std::string& detail3)
{
    return CurrencyManager::GetInstance().Spend(0, amount, "RareGemPurchased", gem, detail2, detail3, true);
}

int64_t ProgramRareGems::GetCoinBalance()
{
    return CurrencyManager::GetInstance().GetBalance(0);
}

// The dispatcher's payload is a plain void pointer, hence the cast. The descriptor is still const
// to its owner, so handlers must only read it. Without a dispatcher the message is dropped.
void ProgramRareGems::SendRareGemMessage(int32_t messageId, const void* descriptor)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(messageId, const_cast<void*>(descriptor));
}

void ProgramRareGems::SetPendingGrant(const InventoryEntryKey& grant)
{
    if (InventorySyncManager* sync = InventorySyncManager::GetInstance())
        sync->SetPendingGrant(grant);
}

InventoryEntryKey ProgramRareGems::GetPendingGrant()
{
    InventorySyncManager* sync = InventorySyncManager::GetInstance();
    return sync ? sync->GetPendingGrant() : InventoryEntryKey();
}

// The grant is consumed together with its report: if no reporter can be made, ConsumePendingGrant
// is not called on the manager and the grant stays pending. The reporter takes this object as its
// source of context.
void ProgramRareGems::ConsumePendingGrant(const std::string& itemType, const std::string& gem)
{
    InventorySyncManager* sync = InventorySyncManager::GetInstance();
    if (!sync)
        return;
    std::unique_ptr<InventoryMetricsReporter> reporter = InventoryMetricsReporter::Create(
        *this, "Consumption", "RareGem", itemType, gem, InventoryMetricsReporter::kPaidSlot);
    if (reporter)
        sync->ConsumePendingGrant(*reporter);
}

// The inventory's and the rare gems' reports name the server environment and the play session.
std::string ProgramRareGems::GetEnvironmentLabel() const
{
    return mApp ? mApp->GetEnvironmentLabel() : std::string();
}

// Asks the application singleton and not mApp, so the answer does not depend on mApp being set.
// GetClientVersionCode does the same and falls back to 0.
std::string ProgramRareGems::GetAssetsBaseUrl()
{
    const WinJXApp* app = WinJXApp::GetInstance();
    const std::shared_ptr<URLManager> urls = app ? app->GetServices().urls : nullptr;
    return urls ? urls->GetAssetsUrl() : std::string();
}

int32_t ProgramRareGems::GetClientVersionCode()
{
    const WinJXApp* app = WinJXApp::GetInstance();
    return app && app->GetServices().data ? app->GetServices().data->GetClientVersionCode() : 0;
}

std::string ProgramRareGems::GetSessionId() const
{
    return SessionData::GetInstance().GetSessionId();
}

// Without a player the user id is empty and the purchase and game counts keep the context's
// defaults; the session and device ids are filled in regardless.
RareGemReportContext ProgramRareGems::GetReportContext()
{
    RareGemReportContext context;
    context.environment = GetEnvironmentLabel();
    context.userId = GetUserId();
    context.sessionId = GetSessionId();
    if (mPlayer) {
        context.numPurchases = mPlayer->mCounters.mNumPurchases;
        context.gamesPlayed = mPlayer->mCounters.mGamesPlayed;
    }
    context.deviceId = MetricsManager::GetInstance().GetDeviceId();
    return context;
}

void ProgramRareGems::SendRareGemReport(const RareGemMetricsRecord& record)
{
    MetricsManager& metrics = MetricsManager::GetInstance();
    // The fields below go into the report opened here, so another report must not be started
    // before SubmitReport. If it cannot be created, nothing is added or sent.
    if (!metrics.CreateReport(RareGemMetricsRecord::kReportName, RareGemMetricsRecord::kReportVersion))
        return;
    metrics.AddReportString("Environment", record.mEnvironment);
    metrics.SetSnsUserId(record.mUserId);
    metrics.AddReportString("SessionID", record.mSessionId);
    metrics.AddDeviceId("DeviceID");
    metrics.AddReportString("RareGemOffered", record.mGemId);
    metrics.AddReportInt64("Streak", record.mStreak);
    metrics.AddReportInt64("Harvested", record.mHarvested ? 1 : 0);
    metrics.AddReportInt64("TransactionCount", record.mTransactionCount);
    metrics.AddReportInt64("GemPurchasePrice", record.mPrice);
    metrics.AddReportInt64("TotalXP", record.mTotalXP);
    metrics.AddReportString("GemSource", record.mSource);
    metrics.SubmitReport();
}

void ProgramRareGems::TrackCustomEvent(int32_t eventType, const std::vector<std::pair<int32_t, std::string>>& values)
{
    std::vector<std::pair<int, std::string>> slots(values.begin(), values.end());
    GetNetAppServices().TrackCustomEvent(eventType, slots);
}

// The view data takes over this share of the controller, which keeps it alive while the popup uses
// it. With no scene manager nothing is shown.
void ProgramRareGems::ShowHarvestView(std::shared_ptr<IHarvestOfferController> controller)
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup(HarvestViewController::kViewName, std::make_shared<HarvestViewData>(std::move(controller)));
}

void ProgramRareGems::ShowBoostLoadout(const std::string& entryName)
{
    if (mApp)
        mApp->ShowBoostLoadout(entryName);
}

void ProgramRareGems::ReturnToMainMenu()
{
    if (mApp)
        mApp->SetGameState(kStateMainMenu);
}

// The Tavo:: qualifier is needed: without it the name would find this method and call itself
// without end. A missing mResources gives false even for an id in the manifest.
bool ProgramRareGems::ResourceExists(const std::string& path)
{
    // A resource id the manifest knows, or a file of the bundle.
    return mResources != nullptr && !path.empty() && (Tavo::ResourceExists(path) || mResources->FileExists(path));
}

// Returns the key under which the picture can be loaded, or an empty string if it cannot be had.
// The first successful call for an id uploads the pixels; later ones stop at the cache check while
// the texture is still there.
std::string ProgramRareGems::PreparePicture(const std::string& resourceId)
{
    // The bundle keeps a configured gem's pictures as textures, which the engine cannot read as
    // files: the picture's pixels go into the engine's texture cache under its id, which the
    // engine's file loads look up before any file.
    cocos2d::TextureCache* cache = cocos2d::Director::getInstance()->getTextureCache();
    if (resourceId.empty() || cache->getTextureForKey(resourceId) != nullptr)
        return resourceId;
    auto* image = mResources ? static_cast<Image*>(FindResourceObject(resourceId.c_str(), Image::StaticRtClass())) : nullptr;
    MemoryImage* pixels = image ? image->ToMemoryImage() : nullptr;
    cocos2d::Texture2D* texture =
        pixels ? cocos2d::Texture2D::createFromARGBWords(pixels->GetPixels(), pixels->GetWidth(), pixels->GetHeight())
               : nullptr;
    if (texture == nullptr)
        return std::string();
    cache->addTexture(texture, resourceId);
    // Gives up the reference held since the texture was created; the cache's own keeps it alive
    // from here. Releasing before addTexture could destroy the texture before the cache has it.
    texture->release();
    return resourceId;
}

// No gem has an inventory entry of its own here, so the empty key is the answer for any id.
InventoryEntryKey ProgramRareGems::GetInventoryGrant(const std::string& gemId)
{
    (void)gemId;
    return InventoryEntryKey();
}

std::string ProgramRareGems::GetUserId() const
{
    return mPlayer ? mPlayer->GetCurrentUserId() : std::string();
}

// Repeats the lookup of GetActiveMenuGroup because that method is not const and this one is. A gem
// outside the active group has no limits, which differs from limits of zero.
std::optional<RareGemSlotLimits> ProgramRareGems::FindSlotLimits(const std::string& gemName) const
{
    const RareGemMenuGroup* group =
        mPlayer ? mPlayer->mRareGemMenus.FindActiveGroup(SystemGofer().GetCurrentTime()) : nullptr;
    const RareGemDescriptor* descriptor = group ? FindRareGemDescriptor(group->mDescriptors, gemName) : nullptr;
    if (!descriptor)
        return std::nullopt;
    return RareGemSlotLimits{descriptor->mGrantMax, descriptor->mShareMax};
}

void ProgramRareGems::SendInventoryEvent(const InventoryMetricsRecord& record)
{
    // Follows the same sequence as SendRareGemReport: create, add the fields, submit, with nothing
    // sent when creation fails.
    MetricsManager& metrics = MetricsManager::GetInstance();
    if (!metrics.CreateReport("Inventory", "1.0"))
        return;
    metrics.SetSnsUserId(record.userId);
    metrics.AddReportString("Source", record.source);
    metrics.AddReportString("SourceType", record.sourceType);
    metrics.AddReportString("ItemType", record.itemType);
    metrics.AddReportString("ItemSubtype", record.itemSubtype);
    metrics.AddReportInt64("Quantity", record.quantity);
    metrics.SubmitReport();
}

}  // namespace Tavo
