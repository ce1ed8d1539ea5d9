/*
 * Keeps the player's and the common data in caches over the disk folders, and lets the connected
 * data manager and its requests reach the rest of the program through small host objects.
 * Construction makes the addresses, caches and hosts. Init then builds the task factory and the
 * manager on top of them and registers the manager's request environment and services for the
 * whole process. Until Init, and again after Shutdown, calls that need the manager do nothing or
 * answer with an empty value, while the caches stay usable. Between the two, Update drives the
 * manager, and callers start its work by sequence name or through the forwarding methods.
 */
#include "platform/linux/app/ProgramDailyChallenge.h"
#include "platform/linux/app/ProgramConnectedData.h"

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/app/AppLiveOps.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/net/requests/MessageCenterTasks.h"
#include "game/app/DeviceIdentity.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerAttributes.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/sync/ConnectedDataManager.h"
#include "game/data/sync/PlayerDataCacheAdapter.h"
#include "game/data/sync/SyncAdapters.h"
#include "game/data/sync/SyncTaskFactory.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/store/ProductInfo.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/TaskSequence.h"
#include "game/net/URLManager.h"
#include "game/net/requests/ClientConfigHost.h"
#include "game/net/requests/GiftTasks.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "platform/linux/KeychainItem.h"
#include "platform/linux/app/ProgramFinishers.h"
#include "platform/linux/app/ProgramUserReport.h"

namespace Tavo {

namespace {

// The keychain item of the identity platform's id the server confirmed.
constexpr const char* kIdentityItem = "VtrKruspCorvaneID";

// Who the player is to the game server: the id the server confirmed at the
// identity upgrade, else the application's synthetic id.
class ProgramIdentity {
public:
    ProgramIdentity(std::string keychainFolder, std::function<std::string()> syntheticId)
        : mFolder(std::move(keychainFolder)), mSyntheticId(std::move(syntheticId))
    {
    }
    // The keychain is read at each call and nothing is cached here, so an id written by Set shows
    // in the next Get. The condition groups as (empty and supplier present): a stored "A" gives
    // "A", nothing stored gives the synthetic id, and nothing stored with no supplier gives an
    // empty string.
    std::string Get() const
    {
        KeychainItem item(mFolder, kIdentityItem);
        const std::string confirmed = item.IsValid() ? item.GetValue("value") : std::string();
        return confirmed.empty() && mSyntheticId ? mSyntheticId() : confirmed;
    }
    // Bypasses the keychain, so it keeps giving the application's own id even after a confirmed
    // one was stored.
    std::string Synthetic() const { return mSyntheticId ? mSyntheticId() : std::string(); }
    void Set(const std::string& id) const
    {
        KeychainItem item(mFolder, kIdentityItem);
        // When the item cannot be opened the id is dropped without a report, and Get goes on with
        // the synthetic id.
        if (item.IsValid())
            item.SetValue("value", id);
    }

private:
    std::string mFolder;
    std::function<std::string()> mSyntheticId;
};

// The request environment under the manager's: identity, build and device.
class ProgramEnvironment final : public IRequestEnvironment {
public:
    ProgramEnvironment(const ProgramIdentity& identity, std::string clientVersion, PlayerDataCache& player)
        : mIdentity(identity), mClientVersion(std::move(clientVersion)), mPlayer(player)
    {
    }
    // The login answers here are constants. The real login state is the manager's, which
    // IsPlayerLoggedIn asks directly.
    bool PlayerIsLoggedIn() const override { return false; }
    std::string GetUserId() const override { return mPlayer.GetCurrentUserId(); }
    bool IsLimitedLogin() const override { return false; }
    std::string GetAccessToken() const override { return {}; }
    int64_t GetAccessTokenExpiry() const override { return 0; }
    bool PlayerIsAppleSignIn() const override { return false; }
    std::string GetAppleId() const override { return {}; }
    // The two ids differ only once one was confirmed: this one prefers the keychain's, the
    // secondary one is the synthetic id in either case.
    std::string GetCorvaneId() const override { return mIdentity.Get(); }
    std::string GetSecondaryId() const override { return mIdentity.Synthetic(); }
    // Stores into the slot that GetCorvaneId reads, so what changes afterwards is that answer and
    // not GetSecondaryId's.
    void SetSecondaryId(const std::string& id) override { mIdentity.Set(id); }
    std::string GetClientVersionString() const override { return mClientVersion; }
    // atoi stops at the first character that is not a digit: "12.3.4" gives 12, and a text without
    // leading digits gives 0.
    int GetClientBuild() const override { return std::atoi(mClientVersion.c_str()); }
    std::string GetHardwareModel() const override { return Tavo::GetHardwareModel(); }
    std::string GetOsVersion() const override { return "Linux"; }
    int GetLoginState() const override { return 0; }
    void RequestAuthentication() override {}
    void OnSessionExpired() override {}
    void ShowForcedUpdate(const std::string&, const std::string&) override {}
    void SetCrashReportValue(const std::string&, const std::string&) override {}

private:
    // Held by reference, as in the other hosts: Parts declares the identity and the player before
    // them, so both outlive their users.
    const ProgramIdentity& mIdentity;
    std::string mClientVersion;
    PlayerDataCache& mPlayer;
};

// The application as the manager sees it on this program.
class ProgramSyncHost final : public ISyncAppHost {
public:
    ProgramSyncHost(const ProgramIdentity& identity, int32_t versionCode, std::function<void()> fetchProductList)
        : mIdentity(identity), mVersionCode(versionCode), mFetchProductList(std::move(fetchProductList))
    {
    }
    void FetchProductList() override
    {
        // The callback is optional; without one the request for the product list is simply
        // ignored.
        if (mFetchProductList)
            mFetchProductList();
    }
    std::string GetCorvaneId() const override { return mIdentity.Get(); }
    std::string GetSecondaryId() const override { return mIdentity.Synthetic(); }
    void SetSecondaryId(const std::string& id) override
    {
        // An empty id is skipped so that it cannot overwrite a confirmed id already in the
        // keychain.
        if (!id.empty())
            mIdentity.Set(id);
    }
    // Both version questions get the one number that Parts parsed from the client version text.
    int32_t GetBundleVersionNumber() const override { return mVersionCode; }
    int32_t GetAppVersionCode() const override { return mVersionCode; }
    std::string GetDeviceId() const override { return GetRequestDeviceId(); }
    bool IsFinisherSwitchOn() const override { return ProgramFinishers::Get().IsFinisherSwitchOn(); }

private:
    const ProgramIdentity& mIdentity;
    int32_t mVersionCode;
    std::function<void()> mFetchProductList;
};

// What the client configuration request needs of the program.
class ProgramConfigHost final : public IClientConfigHost {
public:
    ProgramConfigHost(const ProgramIdentity& identity, PlayerDataCache& player, std::string documents,
                      std::function<bool(const std::string&, std::string&)> readPackFile)
        : mIdentity(identity), mPlayer(player), mDocuments(std::move(documents)), mReadPackFile(std::move(readPackFile))
    {
    }
    bool ReadShippedMenus(std::string& text) const override
    {
        // Without a reader the answer is false and the text stays untouched, the same way a caller
        // learns that there are no shipped menus.
        return mReadPackFile && mReadPackFile("default_menus.json", text);
    }
    // The server's switches ("$.throttles") are kept with the player data.
    void SetSwitches(const std::map<std::string, bool>& switches) override { mPlayer.mThrottles = switches; }
    void SetVorlakiParameters(const VorlakiParameters& p) override
    {
        // The values go into the player cache through the reporter; this call does not save them,
        // SavePlayerData is separate.
        PlayerAttributeReporter::ApplyTargetingParameters(mPlayer, p.facebookConnected, p.lastSku,
                                                          p.daySinceLastPurchase, p.arps, p.daySinceLastOpen);
    }
    std::string CachedCorvaneId() const override { return mIdentity.Get(); }
    std::string DocumentsFolder() const override { return mDocuments; }
    void PostMessage(int messageId) override
    {
        // With no dispatcher running the message is dropped, not queued for later.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    int64_t DeviceClock() const override { return static_cast<int64_t>(std::time(nullptr)); }
    std::string CurrentUserId() const override { return mPlayer.GetCurrentUserId(); }
    void SavePlayerData() override { mPlayer.Save(); }
    void ClearRareGemMenu() override { mPlayer.mRareGemMenus.Clear(); }
    void AddRareGemMenuGroup(const ReplyNode& group) override { mPlayer.mRareGemMenus.AddMenuGroupFromServer(&group); }
    // The player's spins ("$.dailySpin") belong to the spin board's balance.
    void LoadSpinBalance(const ReplyNode* node) override
    {
        // The balance lives in the spin board, so with no board instance the server's record is
        // passed over.
        if (SpinBoardController* spinBoard = SpinBoardController::GetInstance())
            spinBoard->GetSpinBalance().LoadBalance(node);
    }
    // Today's ad spins per board ("$.adCapData.dailySpin"); a missing record clears it.
    void LoadSpinAdCap(const ReplyNode* node) override
    {
        if (SpinBoardController* spinBoard = SpinBoardController::GetInstance())
            spinBoard->GetSpinBalance().LoadAdSpinCount(node);
    }
    // The server's feature switches of the last configuration (a switch it did not send is off).
    // Answered: the daily challenge's, the message center's, and whether the data of a player who
    // never logged in is kept by the server (then its wallet, inventory and spins come with the
    // configuration). The features behind the others are not in this program's configuration path yet.
    bool IsServerSwitchOn(const std::string& name) const override
    {
        // Names outside these three answer false even if the server sent them as on. With
        // {"dailyChallenge": true, "other": true} stored, the first gives true and "other" gives
        // false.
        if (name != "dailyChallenge" && name != "enableSaveNCUserData" && name != "enableMessageCenter") return false;
        // Looked up with find because operator[] would insert a missing name into the player's
        // map, and this is only a question.
        auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    // The message center's switch and tabs go to the running live operations.
    void SetMessageCenterEnabled(bool enabled) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->SetEnabled(enabled);
    }
    void ReadMessageConfigs(const ReplyNode* configs) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->ApplyConfig(configs);
    }
    // The feature promotions (".featurePromo") go to the running live operations.
    void ReadFeaturePromotions(const StructuredData& reply) override { ApplyLiveOpsClientConfig(reply); }
    void ApplyDailyChallengeConfig(const StructuredData* reply) override
    {
        // The challenge is looked up at each call, so a configuration that arrives while there is
        // no instance has no effect on it.
        if (ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance())
            challenge->LoadConfigs(reply);
    }
    void SetDailyChallengeProhibitedReason(const std::string& reason) override
    {
        if (ProgramDailyChallenge* challenge = ProgramDailyChallenge::GetInstance())
            challenge->SetProhibitedReason(reason);
    }

private:
    const ProgramIdentity& mIdentity;
    PlayerDataCache& mPlayer;
    std::string mDocuments;
    std::function<bool(const std::string&, std::string&)> mReadPackFile;
};

// The message-list and clear requests of the message center, answered into the running live
// operations.
class ProgramMessageCenterHost final : public IMessageCenterHost {
public:
    ProgramMessageCenterHost(const ProgramIdentity& identity, PlayerDataCache& player)
        : mIdentity(identity), mPlayer(player)
    {
    }
    // Unlike the configuration host, this one looks up whatever name it is asked for; a name not
    // in the map counts as off.
    bool IsServerSwitchOn(const std::string& name) const override
    {
        auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    std::string CachedCorvaneId() const override { return mIdentity.Get(); }
    void SetSecondaryIdPresent(bool) override {}
    void PostMessage(int messageId) override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    void ReadMessageLists(const StructuredData& reply) override
    {
        MessageCenterManager* center = GetRunningMessageCenter();
        // The lists are parsed into the center's configuration object, so without one there is
        // nowhere to put the reply and it is ignored.
        if (center == nullptr || center->GetConfig() == nullptr)
            return;
        // Parsing comes before the refresh, so that the refresh works on the new lists.
        center->GetConfig()->ParseMessages(reply);
        center->Refresh();
    }
    std::vector<std::string> MessageIdsOfTab(int32_t tab) override
    {
        std::vector<std::string> ids;
        MessageCenterManager* center = GetRunningMessageCenter();
        const MessageCenterConfig* config = center ? center->GetConfig() : nullptr;
        // The config test sits in the loop condition, so a missing center or configuration yields
        // an empty list. Rows without a message are skipped, which means the result can be shorter
        // than the tab's row count.
        for (int32_t row = 0; config && row < config->GetMessageCount(tab); ++row)
            if (const IMessageCenterMsg* message = config->GetMessage(tab, row))
                ids.push_back(message->GetMessageId());
        return ids;
    }
    void OnClearMessagesSucceeded(const StructuredData& reply) override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->OnClearSucceeded(reply);
    }
    void OnClearMessagesFailed() override
    {
        if (MessageCenterManager* center = GetRunningMessageCenter())
            center->OnClearFailed();
    }

private:
    const ProgramIdentity& mIdentity;
    PlayerDataCache& mPlayer;
};

} // namespace

std::string NewProgramInstallId()
{
    // Install ids come from the same generator as transaction ids, so a change to that generator
    // changes both.
    return NewProgramTransactionId();
}

// Each price stands twice, as display text and as a number, and nothing ties the two together:
// change both at once.
std::vector<PlatformProductRecord> ProgramStoreCatalogue()
{
    // The ids are the prefix plus a fixed ending: a prefix "p" gives "p.coins.small". The prefix
    // must match the one the store code uses to recognise its products.
    const std::string prefix = ProductInfo::GetStoreIdPrefix();
    return {{prefix + ".coins.small", L"Pile of coins", L"1000 coins", L"$0.99", 0.99f},
            {prefix + ".coins.large", L"Chest of coins", L"6000 coins", L"$4.99", 4.99f},
            // A finisher sold in the store for the round it is offered in (product 101).
            {prefix + ".finishers.101", L"Gem Blaster", L"A finisher for this round", L"$0.99", 0.99f}};
}

namespace {

AppFolderLayout ProgramLayout(const ProgramConnectedData::Settings& settings)
{
    // UnderRoot fills the whole layout first and the three configured folders then replace its
    // choices. In the other order it would undo them; paths not named here keep what it derived
    // from the documents folder.
    AppFolderLayout layout = AppFolderLayout::UnderRoot(settings.documentsFolder);
    layout.mDocumentsPath = settings.documentsFolder;
    layout.mCachesPath = settings.cachesFolder;
    layout.mApplicationSupportPath = settings.appSupportFolder;
    return layout;
}

} // namespace

// Members are constructed in the order they are declared, whatever the initialiser list says. The
// caches take the file driver's address and the hosts take references to the identity and the
// player, so those must stay declared first. The report callbacks capture this object's address,
// so it has to stay where it was made, which the owning pointer ensures.
struct ProgramConnectedData::Parts {
    explicit Parts(const Settings& settings)
        : files(ProgramLayout(settings)),
          player(&files),
          common(&files, CommonDataCache::AppVersion{std::atoi(settings.clientVersion.c_str()), settings.clientVersion}),
          adapter(player),
          identity(settings.keychainFolder, settings.syntheticId),
          environment(identity, settings.clientVersion, player),
          host(identity, std::atoi(settings.clientVersion.c_str()), settings.fetchProductList),
          configHost(identity, player, settings.documentsFolder, settings.readPackFile),
          messageCenterHost(identity, player),
          reports(player, [this] { return identity.Get(); }, [this] { return identity.Synthetic(); },
                  [this] { return manager && manager->mSyncingOnLaunch; })
    {
        // Runs after all members are constructed, so no member's constructor may count on an
        // initialised file driver.
        files.Init();
    }

    DiskFileDriver files;
    PlayerDataCache player;
    CommonDataCache common;
    PlayerDataCacheAdapter adapter;
    ProgramIdentity identity;
    ProgramEnvironment environment;
    ProgramSyncHost host;
    ProgramConfigHost configHost;
    ProgramMessageCenterHost messageCenterHost;
    // Null until Init and again after Shutdown; most methods test this pointer to know whether
    // they can work. The reports' launch-sync callback tests it too and answers false without a
    // manager.
    std::unique_ptr<ConnectedDataManager> manager;
    ProgramUserReports reports;
    // Left to plain member destruction, the factory would go before the manager, which holds a
    // pointer to it. Shutdown therefore resets these pointers in an order of its own.
    std::unique_ptr<SyncTaskFactory> factory;
    std::unique_ptr<ManagerRequestEnvironment> managerEnvironment;
    std::unique_ptr<ManagerNetAppServices> managerServices;
    std::unique_ptr<BoostNetHost> boostHost;
    std::unique_ptr<ConnectedBoostRequests> boostRequests;
};

// The settings are moved into the member, so the body must read mSettings and not the emptied
// parameter. The loopback port is read once here; changing the setting later does not affect this
// object.
ProgramConnectedData::ProgramConnectedData(Settings settings)
    : mSettings(std::move(settings)), mLoopbackPort(GetLoopbackServerPortSetting())
{
    mUrls = std::make_shared<URLManager>(mSettings.registryWrite);
    // Port 0 means no loopback server, and the addresses then stay as the URL manager made them.
    if (mLoopbackPort != 0)
        mUrls->SetLoopbackEnvironment(mLoopbackPort);
    mParts = std::make_unique<Parts>(mSettings);
}

ProgramConnectedData::~ProgramConnectedData()
{
    // Does nothing more if Shutdown was already called, because the manager is gone by then.
    Shutdown();
}

PlayerDataCache* ProgramConnectedData::GetPlayerData() const
{
    // Shutdown leaves the caches in place, so the pointer stays usable until this object is
    // destroyed.
    return mParts ? &mParts->player : nullptr;
}

CommonDataCache* ProgramConnectedData::GetCommonData() const
{
    return mParts ? &mParts->common : nullptr;
}

IDailyChallenge* ProgramConnectedData::GetDailyChallenge(int32_t which)
{
    (void)which;
    // There is one challenge, so each value of the argument gives the same instance, or null when
    // none exists.
    return ProgramDailyChallenge::GetInstance();
}

std::string ProgramConnectedData::GetMetricsServerUrl() const
{
    // Empty unless the loopback server is used. No slash is inserted, so the root address has to
    // end with one: "R/" becomes "R/metrics/batch".
    return mLoopbackPort != 0 ? mUrls->GetHostRootUrl() + "metrics/batch" : std::string();
}

void ProgramConnectedData::Init()
{
    // A second Init while the manager exists changes nothing, so the registered pointers are not
    // replaced under running requests. After a Shutdown it builds everything anew.
    if (!mParts || mParts->manager)
        return;
    // The application made the process-wide network service in the step before.
    INetworkServiceManager* network = &NetworkServiceManager::GetInstance();
    SyncTaskFactory::Hosts hosts;
    // The hosts are passed as plain pointers into Parts and the finishers' instance; the factory
    // does not own them.
    hosts.clientConfig = &mParts->configHost;
    hosts.messageCenter = &mParts->messageCenterHost;
    ProgramFinishers::Get().SetDocumentsFolder(mSettings.documentsFolder);
    hosts.finishers = &ProgramFinishers::Get();
    mParts->factory = std::make_unique<SyncTaskFactory>(network, mUrls, hosts);
    for (SyncTask kind : {SyncTask::SendUserReport, SyncTask::SendDefaultUserReport}) {
        // Creators run when a sequence needs the task, not here. Both report kinds share one
        // maker, so they differ in nothing that is decided at this point.
        mParts->factory->SetCreator(kind, [this, network](const SyncTaskArgs&) {
            return mParts->reports.MakeTask(network, mUrls);
        });
    }
    mParts->factory->SetCreator(SyncTask::RareGemShare, [this, network](const SyncTaskArgs& args) {
        // The gem is read when the task is made, which is why StartRareGemShare stores it before
        // it calls the manager.
        return std::make_unique<VXRareGemShareTask>(network, mUrls, mShareGem, args.mTexts);
    });
    ConnectedDataManager::Services services;
    services.host = &mParts->host;
    services.playerData = &mParts->adapter;
    services.commonData = &mParts->common;
    services.tasks = mParts->factory.get();
    services.network = network;
    services.urls = mUrls;
    // Taken once: the manager gets whichever dispatcher exists at this moment, so the dispatcher
    // has to be set up before Init.
    services.dispatcher = QZ::Messaging::GetDispatcher();
    services.http = mSettings.http;
    mParts->manager = std::make_unique<ConnectedDataManager>(services);
    // Wraps the program's own environment, so this object needs both the manager and the
    // environment alive for as long as it is registered.
    mParts->managerEnvironment = std::make_unique<ManagerRequestEnvironment>(*mParts->manager, &mParts->environment);
    mParts->managerServices = std::make_unique<ManagerNetAppServices>(*mParts->manager, nullptr);
    // Both are registered before the manager's Init, so that requests it may start already find
    // them.
    SetRequestEnvironment(mParts->managerEnvironment.get());
    SetNetAppServices(mParts->managerServices.get());
    mParts->manager->Init();
}

void ProgramConnectedData::Update()
{
    if (mParts && mParts->manager)
        mParts->manager->Update();
    // The pump runs even without a manager, and after the manager's update when there is one.
    if (mSettings.pump)
        mSettings.pump();
}

void ProgramConnectedData::ResumeSequences()
{
    if (mParts && mParts->manager)
        mParts->manager->ResumeSession();
}

void ProgramConnectedData::StartSequence(const std::string& name)
{
    if (!mParts || !mParts->manager)
        return;
    // Names that match none of the branches are ignored without a report.
    if (name == "INIT_SYNC_SEQ") {
        // Syncing is switched on before the sequence starts, so the sequence never begins with it
        // off.
        mParts->manager->SetSyncEnabled(true);
        mParts->manager->StartInitSyncSequence();
    } else if (name == "INIT_COPPA_SEQ") {
        mParts->manager->StartInitCoppaSequence();
    } else if (name == "FLUSH_USER_REPORTS") {
        // The flag is the whole difference from the round report below, which passes false to stay
        // in the background.
        mParts->manager->FlushPendingUserReports(true, nullptr);
    } else if (name == "SEND_ROUND_REPORT") {
        // After a round the report goes in the background: the results screen stays usable.
        mParts->manager->FlushPendingUserReports(false, nullptr);
    }
}

void ProgramConnectedData::AddTaskSequence(const std::string& sequenceName, const std::string& taskName,
                                           const std::string& argument)
{
    (void)argument;
    if (!mParts || !mParts->manager)
        return;
    // The server time task is the one task that can be added by name; with another name no
    // sequence is added.
    if (taskName == "VXGetCurrentServerTimeTask")
        mParts->manager->AddTaskSequence(
            sequenceName, std::make_unique<VXGetCurrentServerTimeTask>(&NetworkServiceManager::GetInstance(), mUrls));
}

void ProgramConnectedData::ApplyStatsSetting()
{
    if (mParts && mParts->manager)
        mParts->manager->ApplyStatsSetting();
}

void ProgramConnectedData::ApplyStoredMenuConfig()
{
    // Needs only the caches and the configuration host, not the manager, so stored menus can be
    // applied before Init.
    if (!mParts)
        return;
    // The request task only reads its caches here; it is never sent.
    VXGetClientConfigTask task(&NetworkServiceManager::GetInstance(), mUrls, mParts->configHost);
    task.ApplyCachedMenus();
}

void ProgramConnectedData::StartSession(const std::string& userId)
{
    SessionData::GetInstance().StartSession(userId);
}

void ProgramConnectedData::StartRareGemShare(const std::string& gem, const std::vector<std::string>& friendIds)
{
    if (!mParts || !mParts->manager)
        return;
    mShareGem = gem;
    mParts->manager->StartRareGemShare(friendIds);
}

void ProgramConnectedData::SaveUserData(bool switchToDefaultUser)
{
    if (mParts && mParts->manager)
        mParts->manager->SaveUserData(switchToDefaultUser);
}

void ProgramConnectedData::LoadUserData(const std::string& id, bool appleUser)
{
    if (!mParts)
        return;
    // The load comes first, so that the id set after it is not replaced by what the load reads.
    // For a user who is not an Apple user the loaded value stays.
    mParts->player.Load(id);
    if (appleUser)
        mParts->player.mAppleUserId = id;
}

void ProgramConnectedData::DeleteLocalUserData()
{
    if (mParts)
        mParts->player.DeleteAllUserFiles();
}

void ProgramConnectedData::SetupForUser(const std::string& id, bool flag)
{
    if (mParts && mParts->manager)
        mParts->manager->SetupForUser(id, flag);
}

void ProgramConnectedData::OnFocusGained()
{
    if (mParts && mParts->manager)
        mParts->manager->OnAppGotFocus();
}

void ProgramConnectedData::OnFocusLost()
{
    if (mParts && mParts->manager)
        mParts->manager->OnAppLostFocus();
}

void ProgramConnectedData::RecordClientVersionCode()
{
    if (mParts && mParts->manager)
        mParts->manager->StoreClientVersionCode();
}

int32_t ProgramConnectedData::GetClientVersionCode() const
{
    // 0 stands for "no manager yet", so callers should not take it for a real version.
    return mParts && mParts->manager ? mParts->manager->GetClientVersionCode() : 0;
}

std::string ProgramConnectedData::GetServerUrl() const
{
    return mUrls->GetServerUrl();
}

std::string ProgramConnectedData::GetWebPagesUrl() const
{
    return mUrls->GetHostRootUrl();
}

std::string ProgramConnectedData::TakeLastSocialId()
{
    if (!mParts)
        return {};
    std::string id;
    // Swapping with an empty string hands the id out once: a stored "a" is returned by the first
    // call and the next one gets an empty string. Only the cache in memory is cleared, nothing is
    // saved here.
    id.swap(mParts->common.mLastLoggedInSocialId);
    return id;
}

std::string ProgramConnectedData::TakeLastAppleId()
{
    if (!mParts)
        return {};
    std::string id;
    id.swap(mParts->common.mLastSignedInAppleId);
    return id;
}

bool ProgramConnectedData::IsResumingLogin() const
{
    return mParts && mParts->manager && mParts->manager->IsResumePending();
}

bool ProgramConnectedData::IsLoginPending() const
{
    return mParts && mParts->manager && mParts->manager->IsLoginPending();
}

bool ProgramConnectedData::IsPlayerLoggedIn() const
{
    // Without a manager the player counts as logged out, so ask after Init.
    return mParts && mParts->manager && mParts->manager->GetLoginState() == ELoginState::LOGGED_IN;
}

bool ProgramConnectedData::IsAppleSignedIn() const
{
    return mParts && mParts->manager && mParts->manager->GetAppleSignInState() == EAppleSignInState::SIGNED_IN;
}

std::string ProgramConnectedData::GetUserId() const
{
    return mParts ? mParts->player.GetCurrentUserId() : std::string();
}

std::string ProgramConnectedData::GetDeviceId() const
{
    return GetRequestDeviceId();
}

bool ProgramConnectedData::IsFeatureUnlocked(const std::string& step) const
{
    // The program has no first-time flow that unlocks features; the rare-gem offers are open.
    return step == "RareGemOfferA" || step == "RareGemOfferB";
}

bool ProgramConnectedData::HasPendingUserReport() const
{
    return mParts && mParts->manager && mParts->manager->IsUserReportPending();
}

void ProgramConnectedData::StartUpdateLegalTrackers(int32_t reason)
{
    if (mParts && mParts->manager)
        mParts->manager->StartUpdateLegalTrackersSequence(reason, nullptr);
}

// Call after Init. The returned object belongs to Parts and lives until Shutdown or the next
// AttachBoosts, and `boosts` must outlive it because the host and the requests refer to it.
IBoostRequests* ProgramConnectedData::AttachBoosts(BoostManager& boosts)
{
    if (!mParts || !mParts->manager || !mParts->factory)
        return nullptr;
    INetworkServiceManager* network = &NetworkServiceManager::GetInstance();
    BoostNetHost::Identity identity;
    // Functions are handed over instead of values, so a request gets the id and the count of games
    // as they are when it asks.
    identity.corvaneId = [this] { return mParts->identity.Get(); };
    identity.vendorId = [] { return GetRequestDeviceId(); };
    identity.gamesPlayed = [this] { return mParts->player.mCounters.mGamesPlayed; };
    identity.sharedReplyParts = [](const StructuredData& reply) { VKQFeature::ReadReplyProgress(reply); };
    // The host is made before the tasks are registered and the requests built, as both receive a
    // reference to it.
    mParts->boostHost = std::make_unique<BoostNetHost>(boosts, std::move(identity));
    RegisterBoostTasks(*mParts->factory, network, mUrls, *mParts->boostHost, boosts);
    IHttpDriver* http = mSettings.http;
    // The driver pointer is captured by itself; no driver counts as no network.
    mParts->boostRequests = std::make_unique<ConnectedBoostRequests>(
        *mParts->manager, network, mUrls, *mParts->boostHost, [http] { return http && http->IsNetworkAvailable(); });
    return mParts->boostRequests.get();
}

void ProgramConnectedData::OnTerminate()
{
    // Has to come before Shutdown, since without a manager nothing is saved. False keeps the
    // current user instead of switching to the default one.
    if (mParts && mParts->manager)
        mParts->manager->SaveUserData(false);
}

void ProgramConnectedData::Shutdown()
{
    if (!mParts || !mParts->manager)
        return;
    // The process-wide pointers are cleared first, so nothing can reach the two objects destroyed
    // below. Those go before the manager because they hold references to it.
    SetNetAppServices(nullptr);
    SetRequestEnvironment(nullptr);
    mParts->managerServices.reset();
    mParts->managerEnvironment.reset();
    mParts->manager.reset();
    // Swept after the manager is gone but before the factory and the boost host, which boost tasks
    // were registered with.
    ConnectedDataTaskSequence::DeleteFinishedTasks();
    mParts->boostRequests.reset();
    mParts->factory.reset();
    // Last, because the boost requests and the factory's creators were both given a reference to
    // it.
    mParts->boostHost.reset();
}

} // namespace Tavo
