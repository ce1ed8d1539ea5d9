/*
 * Decides which board the player is on and keeps that choice current while the popup is open.
 * Opening runs SelectActiveBoard, which prefers a board the player has already started over the
 * catalogue's best one; from then on Tick drives RefreshActiveBoard, and a reloaded catalogue
 * triggers a new selection. The progress records reached through m_spinBalance and the catalogue
 * together determine the result, and selecting can itself reset a record. The companions are built
 * with a reference back to the controller, so the order of construction matters.
 */
#include "game/features/spinboard/controller/SpinBoardController.h"

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"

namespace Tavo {

namespace {

// Set by the first controller built and cleared only by that same one, so a second controller
// alive beside it neither replaces nor clears it.
SpinBoardController* g_instance = nullptr;

constexpr const char* kPremiumFlowNew = "Premium_SpinBoard";
constexpr const char* kPremiumFlowExisting = "Premium_SpinBoard_Existing";

}  // namespace

void ActiveBoardWatcher::Update()
{
    m_controller.RefreshActiveBoard();
}

void SpinBoardResources::Load() { m_controller.GetServices().resourceGroups({"SPINBOARD_GLOBAL"}, true); }

void SpinBoardResources::Unload() { m_controller.GetServices().resourceGroups({"SPINBOARD_GLOBAL"}, false); }

SpinBoardController::SpinBoardController(SpinBoardServices services) : m_services(std::move(services))
{
    SpinBoardCatalogueServices catalogue;
    catalogue.clock = m_services.balance.clock;
    catalogue.isNetworkReachable = m_services.isNetworkReachable;
    catalogue.startFetch = m_services.fetchBoards;
    m_catalogue = std::make_unique<SpinBoardCatalogue>(std::move(catalogue));
    m_pageState = std::make_unique<SpinBoardPageState>();
    // The companions receive a controller that is still being built: m_spinBalance and
    // m_popupManager are null until their lines below, so the constructors that run before those
    // lines must not ask for either.
    m_highlightController = std::make_unique<SpinBoardHighlightController>(*this);
    m_upgradeProgress = std::make_unique<ActiveBoardUpgradeProgress>(*this);
    m_boardWatcher = std::make_unique<ActiveBoardWatcher>(*this);
    m_purchaseHandler = std::make_unique<SpinBoardPurchaseHandler>(*this);
    m_claimHandler = std::make_unique<SpinBoardRewardClaimHandler>(*this);
    m_spinBalance = SpinBalanceHandle::Create(m_services.balance);
    m_popupManager = std::make_unique<SpinBoardPopupManager>(*this);
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        if (!dispatcher->IsSubscribed(this, SpinBoardMessages::kOpenSpinBoard))
            dispatcher->Subscribe(this, SpinBoardMessages::kOpenSpinBoard);
    }
    if (g_instance == nullptr) g_instance = this;
}

SpinBoardController::~SpinBoardController()
{
    if (g_instance == this) g_instance = nullptr;
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->UnsubscribeAll(this);
    m_updateScheduled = false;
    m_activeBoard.reset();
    m_premiumBoard.reset();
}

SpinBoardController* SpinBoardController::GetInstance()
{
    return g_instance;
}

bool SpinBoardController::IsPremiumBoardEnabled() const
{
    return m_services.isThrottleEnabled.CallOr(false, kPremiumThrottle);
}

void SpinBoardController::OpenSpinBoard(bool userInitiated)
{
    if (!IsNetworkReachable()) {
        if (userInitiated) m_popupManager->ShowNoInternetPopup();
        return;
    }
    if (!SelectActiveBoard()) {
        if (userInitiated) m_popupManager->ShowPopup(m_catalogue->GetState());
        return;
    }
    TrackSpinBoardOpen(*this, userInitiated);
    m_services.clearAutoOpenFlag();
    m_updateScheduled = true;
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) {
        // This subscription lasts from opening to CloseSpinBoard; the check covers a second
        // opening without a close between.
        if (!dispatcher->IsSubscribed(this, SpinBoardMessages::kCatalogueStateChanged))
            dispatcher->Subscribe(this, SpinBoardMessages::kCatalogueStateChanged);
    }
    m_resources.Load();
    m_services.hideTooltip();
    m_services.showView(kView, nullptr);
    // The popup is up: a board that ended or was completed meanwhile is renewed at once.
    RefreshActiveBoard();
}

void SpinBoardController::CloseSpinBoard()
{
    m_updateScheduled = false;
    m_services.closeView(kView);
    // Receivers get kActiveBoardChanged with a null payload here and have to accept it.
    SetActiveBoard(nullptr);
    if (auto* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Unsubscribe(this, SpinBoardMessages::kCatalogueStateChanged, QZ::Messaging::Dispatcher::kAnyPriority);
}

void SpinBoardController::Tick()
{
    if (!m_updateScheduled) return;
    // Goes out whatever the page is; the page is read afterwards, so a change made by a receiver
    // already counts for the watcher.
    SpinBoardMessages::Send(SpinBoardMessages::kTick);
    const SpinBoardState page = m_pageState->GetPage();
    if (page == 1 || page == 2) m_boardWatcher->Update();
}

bool SpinBoardController::IsTutorialFlow(const char* newUserFlow, const char* existingUserFlow) const
{
    const std::string flow = m_services.currentTutorialFlow.CallOr(std::string());
    return flow == newUserFlow || flow == existingUserFlow;
}

bool SpinBoardController::SelectActiveBoard()
{
    // Dropped first, so an early return leaves no outdated premium offer.
    m_premiumBoard.reset();
    if (m_catalogue->GetState() != SpinBoardCatalogue::kLoaded) return false;
    std::shared_ptr<SpinBoardInfo> candidate;
    if (IsPremiumBoardEnabled()) candidate = GetBoardFromProgress(kSpinBoardPremium);
    if (!candidate) candidate = GetBoardFromProgress(kSpinBoardRegular);
    // Tutorial boards are left out here; this function picks one only when a progress record names
    // it.
    if (!candidate) candidate = FindHighestPriorityBoard(kSpinBoardRegular, false);
    if (!candidate) {
        SetActiveBoard(nullptr);
        m_catalogue->FetchBoards(false, nullptr);
        return false;
    }
    if (candidate->type == kSpinBoardRegular && IsPremiumBoardEnabled())
        m_premiumBoard = FindHighestPriorityBoard(kSpinBoardPremium, IsTutorialFlow(kPremiumFlowNew, kPremiumFlowExisting));
    // The page is set before the board, so receivers of kActiveBoardChanged find the page that
    // belongs to it.
    m_pageState->SetPageFromBoardType(candidate->type);
    SetActiveBoard(candidate);
    return true;
}

void SpinBoardController::SetActiveBoard(std::shared_ptr<SpinBoardInfo> board)
{
    // Needs both boards, so a null board is announced even when none was active. For an equal id
    // the object already held stays in place, even if the catalogue now has another one for that
    // id.
    if (m_activeBoard && board && m_activeBoard->spinBoardId == board->spinBoardId) return;
    m_activeBoard = std::move(board);
    SpinBoardMessages::Send(SpinBoardMessages::kActiveBoardChanged, m_activeBoard.get());
}

std::shared_ptr<SpinBoardInfo> SpinBoardController::FindHighestPriorityBoard(int32_t type, bool ftue) const
{
    std::shared_ptr<SpinBoardInfo> best;
    int32_t bestPriority = 0;
    const double now = Now();
    for (const auto& [id, board] : m_catalogue->GetBoards()) {
        if (!board || board->type != type || board->ftue != ftue) continue;
        // An equal priority passes, so with 3, 5 and 5 the last one wins. A board whose endTime
        // equals the current time has ended: at 1000 an endTime of 1000 is out, 1001 is in.
        if (board->priority < bestPriority || !(now < static_cast<double>(board->endTime))) continue;
        best = board;
        bestPriority = board->priority;
    }
    return best;
}

std::shared_ptr<SpinBoardInfo> SpinBoardController::GetBoardFromProgress(int32_t type)
{
    SpinBoardProgress* record = m_spinBalance->FindBoard(type);
    if (record == nullptr || record->boardId.empty()) return nullptr;
    // Tested before completion: a board that is both finished and past its time is given up
    // instead of starting another pass.
    if (record->HasEnded(Now())) {
        record->Reset(true);
        return nullptr;
    }
    if (record->IsComplete()) record->Reset(false);
    if (auto board = m_catalogue->FindBoard(record->boardId)) return board;
    // Both reports read record->boardId, so they have to come before the reset.
    TrackSpinBoardError(*this, "InvalidBoardProgress", "SpinBoard", record->boardId);
    m_services.crashValue("SpinBoardError_InvalidBoardProgress",
                          m_services.reportUserId.CallOr(std::string()) + "_" + record->boardId);
    record->Reset(true);
    return nullptr;
}

int64_t SpinBoardController::GetBoardEndTime(const SpinBoardInfo* board) const
{
    if (board == nullptr) return 0;
    // Asks by type and id; without a match the result is 0, which RefreshActiveBoard takes as
    // ended.
    const SpinBoardProgress* record = m_spinBalance->FindBoardEntry(board->type, board->spinBoardId);
    if (record == nullptr) return 0;
    if (board->type == kSpinBoardPremium || board->ftue) return record->boardResetTime;
    if (board->type == kSpinBoardRegular) return board->endTime;
    return 0;
}

void SpinBoardController::RefreshActiveBoard()
{
    const auto active = m_activeBoard;
    if (!active) return;
    SpinBoardProgress* record = m_spinBalance->FindBoard(active->type);
    if (record == nullptr) return;
    if (active->type == kSpinBoardRegular && active->ftue) {
        const bool tutorialDone = m_services.isRegularSpinBoardTutorialDone.CallOr(false);
        // A tutorial board is held until its tutorial is done or 3 cells are claimed; with the
        // tutorial open and 2 claimed, neither the end time nor completion is looked at.
        if (!tutorialDone && record->claimedCount < 3) return;
    }
    const bool ended = Now() >= static_cast<double>(GetBoardEndTime(active.get()));
    const bool complete = record->IsComplete();
    if (!ended && !complete) return;
    // Both flags are worked out before this because Reset changes the record they come from. If
    // the board is ended and complete, ended wins: the record is reset as ended and a new
    // selection follows, without kBoardPassCompleted.
    record->Reset(ended);
    if (ended)
        SelectActiveBoard();
    else
        SpinBoardMessages::Send(SpinBoardMessages::kBoardPassCompleted);
}

bool SpinBoardController::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == SpinBoardMessages::kOpenSpinBoard) {
        // A view already queued is not opened a second time; only its board is chosen anew.
        if (m_services.isViewQueued(kView))
            SelectActiveBoard();
        else
            OpenSpinBoard(true);
    } else if (messageId == SpinBoardMessages::kCatalogueStateChanged && payload != nullptr) {
        const SpinBoardState page = m_pageState->GetPage();
        // The payload is the catalogue state. Page 5 counts here too, though Tick does not run the
        // watcher on it.
        if (*static_cast<const int32_t*>(payload) == SpinBoardCatalogue::kLoaded && (page == 1 || page == 2 || page == 5))
            SelectActiveBoard();
    }
    return true;
}

bool SpinBoardController::CanPurchasePremiumBoard() const
{
    const int kind = m_services.tutorialUserKind.CallOr(-1);
    const auto completed = [this](const char* flow) { return m_services.isTutorialFlowCompleted.CallOr(false, flow); };
    // Each kind has to have completed its own flow; the fallback -1 from a missing service fits
    // neither and ends in false.
    const bool tutorialDone = (kind == 0 && completed(kPremiumFlowNew)) || (kind == 1 && completed(kPremiumFlowExisting));
    if (!tutorialDone) return false;
    const SpinBoardProgress* premium = m_spinBalance->FindBoard(kSpinBoardPremium);
    if (premium != nullptr && !premium->HasEnded(Now())) return false;
    const auto board = FindHighestPriorityBoard(kSpinBoardPremium, false);
    if (!board || board->premiumBoardSku.empty())
        return false;
    const ProductInfo* product = m_services.findProduct(board->premiumBoardSku);
    // The store keeps the cross-currency flag (type differs from the cost currency, set again
    // by the platform store's details) as IsPurchasable.
    return product != nullptr && product->GetProductType() == "premiumboard" && product->IsPurchasable();
}

void SpinBoardController::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["canPurchasePremiumBoard"] = FormatString("%d", CanPurchasePremiumBoard() ? 1 : 0);
}

bool SpinBoardController::HasFreeSpinAvailable() const
{
    const SpinBalance& balance = m_spinBalance->Get();
    return balance.GetFreeAdSpins() > 0 || balance.HasFreeSpin();
}

bool SpinBoardController::HasAnySpin() const
{
    return HasFreeSpinAvailable() || m_spinBalance->Get().GetSpinTotal() > 0;
}

bool SpinBoardController::IsNewBoard() const
{
    if (!m_activeBoard) return false;
    const SpinBoardProgress* record = m_spinBalance->FindBoard(m_activeBoard->type);
    if (record != nullptr && record->claimedCount > 0) return false;
    // With no cell claimed yet, the board is new if the stored id differs: stored A and active B
    // gives true, stored A and active A gives false.
    return m_spinBalance->GetBoardId(m_activeBoard->type) != m_activeBoard->spinBoardId;
}

void SpinBoardController::SendClaim(const SpinBoardClaimInfo& claim)
{
    // A claim reported as not sent is ended at once as unanswered; otherwise its state would stay
    // kClaimRunning and Claim would refuse a retry.
    if (!m_services.sendClaim(claim))
        m_claimHandler->OnClaimReply(nullptr, false);
}

void SpinBoardController::ApplyWallet(const StructuredData::Node& wallet)
{
    if (m_services.applyWallet)
        m_services.applyWallet(wallet);
    else
        CurrencyManager::GetInstance().UpdateBalancesFromServerJson(&wallet, "Server sync", "SpinBoardClaim", "", "", true);
}

void SpinBoardController::ApplyInventory(const StructuredData::Node& inventory)
{
    m_services.applyInventory(inventory);
}

} // namespace Tavo
