#include "game/features/quests/VKQFeature.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "TavoAppFramework/files/FileDriver.h"
#include "game/features/quests/board/VKQRules.h"
#include "game/features/quests/screens/VKQScreens.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/StoreController.h"
#include "game/net/DataTask.h"
#include "game/net/NetAppServices.h"
#include "game/net/requests/QuestTasks.h"
#include "game/screens/common/CLToolTip.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

VKQFeature* gVKQFeature = nullptr;

constexpr int32_t kVKQFeatureMessages[] = {kVKQMsgUserReportAnswered, kVKQProgressChanged, kVKQMsgStateChanged};

}  // namespace

VKQFeature* VKQFeature::GetInstance()
{
    return gVKQFeature;
}

void VKQFeature::ReadReplyProgress(const StructuredData& reply)
{
    if (gVKQFeature != nullptr)
        gVKQFeature->GetController().ParseQuestProgress(reply);
}

namespace {

IFileDriver* VKQFeatureFiles(VKQFeatureServices& services, std::unique_ptr<IFileDriver>& own)
{
    if (!services.files && !services.documentsFolder.empty()) {
        AppFolderLayout layout = AppFolderLayout::UnderRoot(services.documentsFolder);
        layout.mBundlePath = layout.mDocumentsPath = layout.mCachesPath = layout.mApplicationSupportPath =
            services.documentsFolder;
        own = std::make_unique<DiskFileDriver>(layout);
        services.files = own.get();
    }
    return services.files;
}

}  // namespace

VKQFeature::VKQFeature(VKQFeatureServices services)
    : m_services(std::move(services)),
      m_file(VKQFeatureFiles(m_services, m_ownFiles), m_services.documentsFolder + VKQProgress::kFileName,
             m_services.report)
{
    m_file.SetFormat(DataFileFormat::CompactJson);
    VKQServices s;
    s.clock = m_services.clock;
    s.post = [](int id, int64_t) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(id);
    };
    s.questsEnabled = [this] { return m_services.isThrottleEnabled(kThrottle); };
    s.networkAvailable = [this] { return m_services.isNetworkReachable.CallOr(true); };
    s.clientConfigReceived = [this] { return m_configReceived; };
    // The board's art is made by the program itself: it is always on the device.
    s.questResourcesPresent = [] { return true; };
    s.questSceneVisible = [] {
        CocosSceneManager* manager = CocosSceneManager::GetInstance();
        return manager && manager->IsViewVisible(VKQViews::kScene);
    };
    s.trackerUserId = m_services.trackerUserId;
    s.platformId = m_services.platformId;
    s.sendQuestRequest = [this](const VKQFetchRequest&) {
        if (!m_services.network)
            return false;
        Queue(std::make_unique<VXGetVKQCatalogueAndProgressTask>(m_services.network, m_services.urls, *m_controller));
        return true;
    };
    s.showPopup = [](const std::string& title, const std::string& message) { ShowGenericNotice(title, message); };
    s.showQuestScene = [] {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup(VKQViews::kScene);
    };
    // The quest scene opens over the menu: a tooltip shown there goes.
    s.closeTooltips = [] { CLToolTip::Hide(); };
    s.userReportPending = m_services.userReportPending;
    s.flushUserReport = m_services.flushUserReport;
    s.showLoader = m_services.showLoader;
    s.hideLoader = m_services.hideLoader;
    s.storeLastSeen = m_services.storeLastSeen;
    s.lastSeen = m_services.lastSeen;
    s.questUnlocked = m_services.questUnlocked;
    s.crashValue = m_services.crashValue;
    s.tracking.send = [](int eventId, const VKQEventSlots& slots) { GetNetAppServices().TrackCustomEvent(eventId, slots); };
    s.tracking.serverTime = m_services.clock;
    s.tracking.sessionId = GetNetAppServices().GetSessionId();
    s.tracking.userId = m_services.trackerUserId();
    s.tracking.questUnlocked = m_services.questUnlocked;
    s.progressFile = &m_file;
    // The secret treasure's taps and place are drawn once a run, differently each run.
    s.randomSeed = static_cast<uint32_t>(std::time(nullptr) % 2000000000);
    m_controller = std::make_unique<VKQController>(std::move(s));

    RegisterVKQScreenReaders();
    VKQScreenServices& screens = GetVKQScreenServices();
    screens.controller = [this] { return m_controller.get(); };
    screens.claimChest = [this](const std::string& questId, int32_t page, std::function<void()> alreadyClaimed) {
        ClaimChest(questId, page, std::move(alreadyClaimed));
    };
    screens.canRunCommand = m_services.canRunCommand;
    screens.runCommand = m_services.runCommand;
    screens.goToMainMenu = m_services.goToMainMenu;
    screens.questUnlocked = m_services.questUnlocked;
    // A player whose flag is clear meets the board's introduction first.
    screens.questIntroNeeded = [unlocked = m_services.questUnlocked] { return !unlocked.CallOr(true); };
    screens.findProduct = [](const std::string& productId) -> ProductInfo* {
        StoreController* store = StoreController::GetInstance();
        return store && !productId.empty() ? store->GetProductCatalogue().FindProduct(productId) : nullptr;
    };
    screens.claimTreasure = [](ProductInfo* product, std::function<void(PurchaseInfo*)> onState) {
        StoreController* store = StoreController::GetInstance();
        return store && store->ClaimEasterEggReward(product, std::move(onState), "quest") != nullptr;
    };
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Subscribe(this, kMsgClientConfigReceived, 0);
        for (int32_t id : kVKQFeatureMessages)
            dispatcher->Subscribe(this, id, 0);
    }
    gVKQFeature = this;
}

VKQFeature::~VKQFeature()
{
    if (gVKQFeature == this)
        gVKQFeature = nullptr;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
    GetVKQScreenServices() = VKQScreenServices();
}

void VKQFeature::Queue(std::unique_ptr<IDataTask> task)
{
    if (task)
        m_incoming.push_back(std::move(task));
}

void VKQFeature::Update(IHttpDriver* http)
{
    for (auto& task : m_incoming)
        m_tasks.push_back(std::move(task));
    m_incoming.clear();
    std::vector<std::unique_ptr<IDataTask>> kept;
    for (auto& task : m_tasks) {
        task->Update(http);
        if (!IsFinalTaskStatus(task->GetStatus()))
            kept.push_back(std::move(task));
    }
    m_tasks.swap(kept);
}

void VKQFeature::ClaimChest(const std::string& questId, int32_t page, std::function<void()> alreadyClaimed)
{
    const std::shared_ptr<VKQInfo> quest = m_controller->GetQuest(questId);
    const std::shared_ptr<VKQPageInfo> info = quest ? quest->GetPage(page) : nullptr;
    StoreController* store = StoreController::GetInstance();
    if (!info || !info->GetReward() || !store) {
        // Nothing can claim it here: the replay must not wait for a popup that never comes.
        if (alreadyClaimed)
            alreadyClaimed();
        return;
    }
    const std::string claimed = questId + "," + std::to_string(page);
    if (std::find(m_claimedPages.begin(), m_claimedPages.end(), claimed) == m_claimedPages.end())
        m_claimedPages.push_back(claimed);
    store->ClaimQuestReward(info->GetReward().get(), [alreadyClaimed](PurchaseInfo* purchase) {
        if (purchase && purchase->GetState() == PurchaseInfo::kAlreadyClaimed && alreadyClaimed)
            alreadyClaimed();
    }, questId, page);
}

void VKQFeature::ResendKeptClaims()
{
    // Offline the claim would only fail again, with a popup the player did not ask for; what the
    // quests' data shows gone is dropped all the same.
    const bool reachable = m_services.isNetworkReachable.CallOr(true);
    const bool serverListed = m_controller->GetCatalogue().IsRead();
    KeptClaims& claims = KeptClaims::GetInstance();
    bool dropped = false;
    const std::vector<KeptClaims::Record> kept = claims.Records();
    for (const KeptClaims::Record& record : kept) {
        if (record.kind != PurchaseInfo::kQuestClaim ||
            std::find(m_claimedPages.begin(), m_claimedPages.end(), record.featureId) != m_claimedPages.end())
            continue;
        std::shared_ptr<VKQInfo> quest;
        std::shared_ptr<VKQPageInfo> info;
        int32_t pageNumber = -1;
        const size_t comma = record.featureId.rfind(',');
        if (comma != std::string::npos && comma != 0 && comma + 1 != record.featureId.size()) {
            char* end = nullptr;
            const long page = std::strtol(record.featureId.c_str() + comma + 1, &end, 10);
            if (*end == '\0' && page >= 0 && page <= 1000) {
                pageNumber = static_cast<int32_t>(page);
                quest = m_controller->GetQuest(record.featureId.substr(0, comma));
                info = quest ? quest->GetPage(pageNumber) : nullptr;
            }
        }
        if (!info || !info->GetReward() || info->GetReward()->GetSku() != record.sku) {
            // The server's quests no longer hold that page's chest: the claim can never be
            // answered, so it is not kept (a new claim of a page whose reward changed takes a
            // transaction of its own). Before the quests' data came nothing is known gone.
            if (serverListed && claims.Forget(record.transactionId))
                dropped = true;
            continue;
        }
        if (reachable)
            ClaimChest(quest->questId, pageNumber, nullptr);
    }
    if (dropped)
        m_services.saveUserData();
}

void VKQFeature::FetchAfterConfiguration()
{
    // The manager may hear the configuration's message before this feature does.
    m_configReceived = true;
    m_controller->FetchQuestData();
}

bool VKQFeature::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kMsgClientConfigReceived) {
        m_configReceived = true;
        if (!m_services.fetchedByManager)
            m_controller->FetchQuestData();
        return true;
    }
    int64_t word = 0;
    if (messageId == kVKQMsgUserReportAnswered) {
        if (payload != nullptr) {
            word = *static_cast<const int32_t*>(payload);
        } else {
            // Posted without its status: the report is through once nothing is pending any more.
            if (m_services.userReportPending())
                return true;
            word = 2;
        }
    }
    m_controller->HandleMessage(messageId, word);
    // The quests' data is back: a chest claim an earlier run did not hear answered goes again, and
    // one of a quest the data no longer holds is dropped. A reply without a running quest brings
    // no progress, only the board's new state.
    if (messageId == kVKQProgressChanged ||
        (messageId == kVKQMsgStateChanged && m_controller->GetState() != kVKQFetching &&
         m_controller->GetCatalogue().IsRead()))
        ResendKeptClaims();
    return true;
}

}  // namespace Tavo
