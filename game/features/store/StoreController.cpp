/*
 * Carries a store visit or a purchase from the request to its result, mostly by reacting to state
 * changes. Calls start work in the catalogue, the gateway or the flow and return; the outcome
 * comes back through HandleMessage, which updates the loader, popups and current purchase. A store
 * opened before its catalogue is loaded is remembered in the m_opening fields and shown, or given
 * up, when the load ends. The main menu's message is the moment when payments and claims left over
 * from an earlier run are taken up, and the catalogue must be loaded by then for them to move.
 */
#include "game/features/store/StoreController.h"

#include <algorithm>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InternalPurchaseGateway.h"
#include "game/features/store/KeptClaims.h"
#include "game/features/store/KeptCurrencyPurchases.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseFlowController.h"
#include "game/features/store/PurchaseObserver.h"
#include "game/features/store/PurchaseRewardGranter.h"
#include "game/features/store/StoreHost.h"
#include "game/features/store/StoreSeams.h"

namespace Tavo {

namespace {

// Not owned: SetInstance only stores the pointer, and the destructor clears it if it still names
// the dying controller.
StoreController* g_storeController = nullptr;

constexpr const char* kStoreOfflineTitle = "No Internet";
constexpr const char* kStoreOfflineText =
    "To access store, please make sure you have internet connection and try again in some time.";
constexpr const char* kStoreUnavailableTitle = "Oops!";
constexpr const char* kStoreUnavailableText = "Store is not available currently. Please try again in some time";
constexpr const char* kClaimOfflineText = "Please connect to the internet to claim your reward";
constexpr const char* kValidationPendingText =
    "Your payment was successful but validation is still pending. Please restart the game to retrive the product.";

// A null product counts as not bought through the platform store.
bool IsIapProduct(const ProductInfo* product)
{
    return product != nullptr && product->GetCurrencyType() == "iap";
}

}  // namespace

StoreController::StoreController(IStoreHost& host, IPurchaseDriver& driver, IStoreRequests* requests,
                                 CurrencyManager& currencies)
    : m_host(host),
      m_requests(requests),
      m_catalogue(std::make_unique<ProductCatalogue>()),
      m_observer(std::make_unique<PurchaseObserver>(host, currencies))
{
    // Created in order of dependence: the granter takes the observer, and the gateway and flow
    // take the granter as well. The members are declared in the same order, so destruction runs
    // backwards and each part goes before the ones it was given.
    m_granter = std::make_unique<PurchaseRewardGranter>(host, currencies, *m_observer);
    m_gateway = std::make_unique<InternalPurchaseGateway>(host, *m_catalogue, *m_observer, *m_granter, currencies);
    m_flow = std::make_unique<PurchaseFlowController>(driver, host, *m_catalogue, *m_observer, *m_granter,
                                                      currencies);
    // Holds a reference to the host, which therefore has to outlive the catalogue.
    m_catalogue->SetClock([&host] { return host.GetAppTime(); });
    // With a dispatcher the change travels as a message that other subscribers can hear too;
    // without one the controller handles it directly, so a waiting store opening still gets its
    // answer.
    m_catalogue->SetLoadStateListener([this](int32_t) {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(kMessageCatalogueState, m_catalogue.get());
        else
            OnCatalogueStateChanged(m_catalogue->GetLoadState());
    });
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : {PurchaseInfo::kMessageStateChanged, kMessageMainMenuShown, kMessageCatalogueState}) {
            // The check keeps the controller from being subscribed twice to one id and handling
            // each change twice.
            if (!dispatcher->IsSubscribed(this, id))
                dispatcher->Subscribe(this, id);
        }
    }
}

StoreController::~StoreController()
{
    // Another controller may have been installed since; that one stays.
    if (g_storeController == this)
        g_storeController = nullptr;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : {kMessageCatalogueState, kMessageMainMenuShown, PurchaseInfo::kMessageStateChanged})
            dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    }
    // The listener captures this controller, so it is removed before the members are torn down.
    m_catalogue->SetLoadStateListener(nullptr);
}

StoreController* StoreController::GetInstance()
{
    return g_storeController;
}

void StoreController::SetInstance(StoreController* controller)
{
    g_storeController = controller;
}

// True means only that a request was started; the list or the failure arrives later through
// OnProductListReceived or OnProductListFailed.
bool StoreController::FetchProductList()
{
    // Nothing is asked for while the player has no services id and still carries the default user
    // id; either one being real is enough.
    if (m_host.GetPlayerServicesId().empty() && m_host.GetUserId() == "_DEFAULTUSER_")
        return false;
    if (m_requests == nullptr) {
        if (m_host.GetNetworkService() == nullptr)
            return false;
        // The state changes before the task is queued, so the outcome is always written after it
        // and not overwritten by it.
        m_catalogue->SetLoadState(ProductCatalogue::kRequested);
        // The task receives this controller as its product list host: it reads Targeting and Now
        // from it and reports back to the StructuredData overload.
        m_host.AddTaskSequence("GetProductList", std::make_unique<VXGetProductListTask>(
                                                     m_host.GetNetworkService(), m_host.GetUrlManager(), *this));
        return true;
    }
    m_catalogue->SetLoadState(ProductCatalogue::kRequested);
    // The callback captures this controller, which has to live until the reply comes. An empty
    // optional stands for a failed request, whereas an empty string would still go to the parser.
    m_requests->FetchProductList([this](std::optional<std::string> reply) {
        if (reply)
            OnProductListReceived(*reply);
        else
            OnProductListFailed();
    });
    return true;
}

void StoreController::OnProductListReceived(const std::string& reply)
{
    m_catalogue->SetDefaultFtueFreeChestSku(m_host.GetTutorialFreeChestSku());
    // Product details are requested from the platform driver only for a list that parsed.
    if (m_catalogue->ParseProductListText(reply))
        m_catalogue->RequestStoreProductInfo(m_flow->GetDriver());
}

void StoreController::OnProductListReceived(const StructuredData& reply)
{
    m_catalogue->SetDefaultFtueFreeChestSku(m_host.GetTutorialFreeChestSku());
    if (m_catalogue->ParseProductList(&reply))
        m_catalogue->RequestStoreProductInfo(m_flow->GetDriver());
}

ProductListTargeting StoreController::Targeting() const
{
    return m_host.GetProductListTargeting();
}

int64_t StoreController::Now() const
{
    return m_host.GetUnixTime();
}

void StoreController::OnProductListFailed()
{
    // For a store opening that waits, this state ends in the unavailable popup of
    // OnCatalogueStateChanged.
    m_catalogue->SetLoadState(ProductCatalogue::kRequestFailed);
}

bool StoreController::IsStoreReady() const
{
    return m_host.IsNetworkReachable() && m_catalogue->IsLoaded();
}

void StoreController::OpenStore(const std::string& tab, const std::string& source, bool flag)
{
    // Counted once per request: a store that first waits for its catalogue is still one visit.
    m_host.CountStoreVisit();
    ShowOrLoadStore(tab, source, flag);
}

void StoreController::ShowOrLoadStore(const std::string& tab, const std::string& source, bool flag)
{
    const std::string view = tab == "LTO" ? "LTOStore" : "Store";
    // Tested before the network, so a view that is already queued can still change its tab while
    // offline.
    if (m_host.IsPopupQueued(view)) {
        m_host.SelectStoreTab(view, tab);
        return;
    }
    if (!m_host.IsNetworkReachable()) {
        m_host.ShowPopup(kStoreOfflineTitle, kStoreOfflineText);
        return;
    }
    // The full store replaces a queued limited-time view; opening "LTO" does not close the full
    // store in return.
    if (view == "Store" && m_host.IsPopupQueued("LTOStore"))
        m_host.ClosePopup("LTOStore");
    if (m_catalogue->IsLoaded()) {
        m_host.ShowStoreView(view, tab, source, flag);
        return;
    }
    if (!FetchProductList()) {
        m_host.ShowPopup(kStoreUnavailableTitle, kStoreUnavailableText);
        return;
    }
    // Remembers the request until OnCatalogueStateChanged sees the load end and calls this method
    // again with the same tab and source.
    m_openingStore = true;
    m_openingTab = tab;
    m_openingSource = source;
    m_host.ShowNetworkLoader("Loading Store");
}

void StoreController::ShowStandaloneProductInfo(const ProductInfo& product)
{
    // A queued popup is closed first, so that the new product replaces the old one instead of
    // lining up behind it.
    if (m_host.IsPopupQueued("StandaloneProductInfo"))
        m_host.ClosePopup("StandaloneProductInfo");
    m_host.ShowProductInfo(product.Clone());
}

// Null means that nothing was started: the sku is unknown, the network is missing, or the gateway
// returned none. Otherwise the purchase is only under way, and its result comes through state
// changes.
PurchaseInfo* StoreController::PurchaseProduct(const std::string& sku, int32_t kind,
                                               PurchaseInfo::StateCallback callback,
                                               const std::string& cartInstanceId, bool limitedTime)
{
    ProductInfo* product = m_catalogue->FindProduct(sku);
    if (product == nullptr)
        return nullptr;
    if (limitedTime)
        product->SetStoreSection("LTO");
    // Quest claims are let through offline; RetryPurchase makes the same exception, so the two
    // conditions belong together.
    if (kind != PurchaseInfo::kQuestClaim && !m_host.IsNetworkReachable()) {
        m_host.ShowPopup(kStoreOfflineTitle, std::string(kPurchaseWithoutNetworkText));
        return nullptr;
    }
    PurchaseInfo* purchase = nullptr;
    // On the platform road the kind passed in is not used: the purchase is created as kCurrency,
    // which RetryPurchase later checks to choose the same road again.
    if (IsIapProduct(product)) {
        purchase = m_observer->CreatePurchase(product, m_observer->NewFreshId(), PurchaseInfo::kCurrency,
                                              cartInstanceId, "");
        m_flow->StartPurchase(*purchase);
    } else {
        purchase = m_gateway->Purchase(product, kind, cartInstanceId, "");
    }
    if (purchase != nullptr && callback)
        purchase->SetStateCallback(std::move(callback));
    return purchase;
}

PurchaseInfo* StoreController::InitiateAdPurchase(const std::string& sku, const std::string& cartInstanceId)
{
    return m_gateway->InitiateADPurchaseForProduct(sku, cartInstanceId);
}

// Shared by the tournament, easter egg and quest claims. The kind and the feature id together find
// an unanswered earlier claim, so callers must pass the same feature id for the same reward every
// time.
PurchaseInfo* StoreController::Claim(ProductInfo* product, int32_t kind, PurchaseInfo::StateCallback callback,
                                     const std::string& featureId)
{
    if (product == nullptr)
        return nullptr;
    // An entry whose claim is kept unanswered is claimed again under that claim's transaction,
    // which the server pays once: a fresh one would be refused as claimed once the first came.
    const KeptClaims::Record* kept = KeptClaims::GetInstance().Find(kind, featureId);
    PurchaseInfo* purchase = nullptr;
    // The sku has to agree as well: a kept claim for another product must not lend its transaction
    // to this one.
    if (kept != nullptr && kept->sku == product->GetSku()) {
        // Copied out, because the record belongs to KeptClaims and the purchase calls below should
        // not depend on it staying unchanged.
        const std::string transactionId = kept->transactionId;
        // Still in flight: its answer is what the new claim waits for.
        PurchaseInfo* earlier = m_observer->FindPurchaseByTransactionId(transactionId);
        if (earlier != nullptr && earlier->IsInProgress()) {
            purchase = earlier;
        } else {
            // The earlier purchase is known to this run but no longer in progress, so it is marked
            // as retrying before the request goes out again under its id.
            if (earlier != nullptr)
                earlier->SetState(PurchaseInfo::kRetrying);
            purchase = m_gateway->SendInternalPurchaseRequest(product, transactionId, kind, "", featureId);
        }
    } else {
        purchase = m_gateway->Purchase(product, kind, "", featureId);
    }
    // An empty callback leaves the one already set in place, which matters when an earlier
    // purchase is handed back.
    if (purchase != nullptr && callback)
        purchase->SetStateCallback(std::move(callback));
    return purchase;
}

PurchaseInfo* StoreController::ClaimRewardProduct(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                                  const std::string& featureId)
{
    if (product == nullptr)
        return nullptr;
    // Of the three claim methods only this one stops for a missing network; easter egg and quest
    // claims go straight on to Claim.
    if (!m_host.IsNetworkReachable()) {
        m_host.ShowPopup(kStoreOfflineTitle, std::string(kPurchaseWithoutNetworkText));
        return nullptr;
    }
    return Claim(product, PurchaseInfo::kTournamentClaim, std::move(callback), featureId);
}

PurchaseInfo* StoreController::ClaimEasterEggReward(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                                    const std::string& featureId)
{
    return Claim(product, PurchaseInfo::kEasterEggClaim, std::move(callback), featureId);
}

PurchaseInfo* StoreController::ClaimQuestReward(ProductInfo* product, PurchaseInfo::StateCallback callback,
                                                const std::string& quest, int32_t number)
{
    // Quest "daily" with number 3 gives the feature id "daily,3". Kept claims are looked up by
    // this text, so with another format an unanswered claim would no longer be found and would go
    // out under a fresh transaction.
    return Claim(product, PurchaseInfo::kQuestClaim, std::move(callback),
                 FormatString("%s,%d", quest.c_str(), number));
}

// The answer tells whether the purchase was found, not whether it succeeded. Depending on the
// state, the call shows a popup or sets the purchase going again.
bool StoreController::ShowPurchaseResult(const std::string& transactionId)
{
    PurchaseInfo* purchase = m_observer->FindPurchaseByTransactionId(transactionId);
    if (purchase == nullptr)
        return false;
    const int32_t state = purchase->GetState();
    if ((state == PurchaseInfo::kNoNetwork && purchase->GetPreviousState() >= PurchaseInfo::kUnused) ||
        state == PurchaseInfo::kValidationFailed) {
        // With a platform transaction id there is a receipt to confirm, so only the validation is
        // repeated; starting over could ask the player to pay again. Without an id the whole
        // purchase is retried.
        if (purchase->platformTransactionId.empty())
            RetryPurchase(purchase);
        else
            m_flow->ValidateReceipt(purchase->platformTransactionId, purchase->receipt);
    } else if (state == PurchaseInfo::kRewardFailed) {
        m_host.ShowPopup("Error", kValidationPendingText);
    } else if (state == PurchaseInfo::kRewarded) {
        m_host.ShowPopup("Success", "Your purchase was successful.");
    } else if (state >= PurchaseInfo::kCancelled && state <= PurchaseInfo::kFailed) {
        // A range test: it relies on the order of the PurchaseInfo states, so a state inserted
        // between these two would be retried as well.
        RetryPurchase(purchase);
    } else {
        m_host.ShowPopup("Failed", "Purchase was failed!");
    }
    return true;
}

// False means that no retry took place, because the purchase or its product is missing or the
// network is. A quest claim is retried even offline.
bool StoreController::RetryPurchase(PurchaseInfo* purchase)
{
    if (purchase == nullptr || purchase->GetProduct() == nullptr)
        return false;
    if (m_host.IsNetworkReachable() || purchase->GetKind() == PurchaseInfo::kQuestClaim) {
        // Read before the next line overwrites it; the check for an invalid product needs the old
        // state.
        const int32_t before = purchase->GetState();
        purchase->SetState(PurchaseInfo::kRetrying);
        // Both conditions count: a platform product handed out as a claim has another kind and is
        // retried with the game server, not paid for.
        if (IsIapProduct(purchase->GetProduct()) && purchase->GetKind() == PurchaseInfo::kCurrency) {
            // An invalid product stays invalid: asking the store again would only fail again.
            if (before != PurchaseInfo::kInvalidProduct)
                m_flow->StartPurchase(*purchase);
        } else {
            m_gateway->RetryPurchase(purchase->transactionId);
        }
        return true;
    }
    // A purchase with a feature id gets the wording for a reward, any other the wording for a
    // purchase.
    m_host.ShowPopup(kStoreOfflineTitle,
                     purchase->GetFeatureId().empty() ? std::string(kPurchaseWithoutNetworkText) : kClaimOfflineText);
    return false;
}

bool StoreController::RetryPurchaseById(const std::string& transactionId)
{
    return RetryPurchase(m_observer->FindPurchaseByTransactionId(transactionId));
}

// Looks only at the observer's current purchase, which OnPurchaseStateChanged clears once that
// purchase is finished.
bool StoreController::IsPurchaseInProgress() const
{
    return m_observer->GetCurrentPurchase() != nullptr;
}

ProductCatalogue::GroupPtr StoreController::GetTopPriorityActiveGroup()
{
    ProductCatalogue::GroupPtr best;
    for (std::string_view type : kRewardTypesShortList) {
        ProductCatalogue::GroupPtr group = m_catalogue->GetActiveGroup(std::string(type), m_host.GetAppTime());
        // The lowest number wins, and the strict comparison lets the earlier type in the list win
        // a tie: priorities 5, 2 and 2 select the second group.
        if (group && (!best || group->GetPriority() < best->GetPriority()))
            best = group;
    }
    return best;
}

bool StoreController::HandleMessage(int32_t messageId, void* payload)
{
    // The catalogue's state is read from the catalogue itself, not from the payload; only a
    // purchase change needs its payload and is skipped when that is null. The answer is true for
    // every id.
    if (messageId == kMessageMainMenuShown)
        ProcessPendingPayment();
    else if (messageId == kMessageCatalogueState)
        OnCatalogueStateChanged(m_catalogue->GetLoadState());
    else if (messageId == PurchaseInfo::kMessageStateChanged && payload != nullptr)
        OnPurchaseStateChanged(*static_cast<PurchaseInfo*>(payload));
    return true;
}

void StoreController::OnCatalogueStateChanged(int32_t state)
{
    // Applied on each change to loaded, whether or not a store opening is waiting.
    if (state == ProductCatalogue::kLoaded && m_host.IsHappyHourForced())
        SetGroupForced(std::string(kSaleTagHappyHour), true);
    // These two states are steps on the way, so a waiting opening keeps waiting; any other state
    // settles it.
    if (!m_openingStore || state == ProductCatalogue::kPendingDetails || state == ProductCatalogue::kRequested)
        return;
    // Cleared before ShowOrLoadStore, which may begin a new wait and set it again.
    m_openingStore = false;
    if (state == ProductCatalogue::kLoaded)
        ShowOrLoadStore(m_openingTab, m_openingSource, false);
    else
        m_host.ShowPopup(kStoreUnavailableTitle, kStoreUnavailableText);
    // A purchase still under way keeps its loader up.
    if (m_loaderHolders.empty())
        m_host.HideNetworkLoader();
}

// The loader is one for all: only the last purchase that showed it, once it ends, takes it down
// (a claim that showed none, answered meanwhile, leaves it to the purchase still running).
void StoreController::ReleaseLoader(const PurchaseInfo& purchase)
{
    // Example: purchases A and B both showed the loader. When A ends, B is still in the set and
    // the loader stays; when B ends, the set is empty and it goes, unless a store opening is
    // waiting behind it. Erasing a purchase that never showed it gives 0 and changes nothing.
    if (m_loaderHolders.erase(&purchase) != 0 && m_loaderHolders.empty() && !m_openingStore)
        m_host.HideNetworkLoader();
}

void StoreController::OnPurchaseStateChanged(PurchaseInfo& purchase)
{
    const int32_t state = purchase.GetState();
    const bool realMoney = purchase.GetKind() == PurchaseInfo::kCurrency;
    if (!purchase.IsInProgress())
        ReleaseLoader(purchase);
    // Quest claims run without a loader. A purchase that starts and is later retried is in the set
    // once, so a single release is enough.
    if ((state == PurchaseInfo::kStarted || state == PurchaseInfo::kRetrying) &&
        purchase.GetKind() != PurchaseInfo::kQuestClaim) {
        m_loaderHolders.insert(&purchase);
        m_host.ShowNetworkLoader(realMoney ? "Payment In Progress" : "");
    }
    if (purchase.IsInProgress() && realMoney && state == PurchaseInfo::kPaymentComplete) {
        // Inserted here too, so that a purchase which did not pass through the start states also
        // holds the loader it shows.
        m_loaderHolders.insert(&purchase);
        m_host.ShowNetworkLoader("Validating Purchase");
    }
    if (purchase.IsFinished()) {
        m_host.ShowPurchaseResultDialog(purchase);
        // Another purchase may finish while the current one still runs, so only the current one
        // clears the slot. ProcessPendingPayment does nothing until the slot is empty.
        if (m_observer->GetCurrentPurchase() == &purchase)
            m_observer->SetCurrentPurchase(nullptr);
    }
}

// Handles at most one item per call, and the rest wait for the next call. Payments in the
// observer's queue come first; kept purchases are resent only when that queue is empty.
void StoreController::ProcessPendingPayment()
{
    if (!m_catalogue->IsLoaded() || m_observer->GetCurrentPurchase() != nullptr)
        return;
    auto& records = m_observer->GetPendingRecords();
    if (records.empty()) {
        ResendKeptPurchase();
        return;
    }
    // A copy, since pop_front destroys the element.
    const PendingPurchaseRecord record = records.front();
    records.pop_front();
    // The product is looked up in the catalogue, which is why the method returns early until that
    // is loaded.
    auto adopted = std::make_unique<PurchaseInfo>(record, *m_catalogue, [this] { return m_observer->NewFreshId(); });
    // A premium board's feature id is not taken from the record but set to the board id the host
    // has now.
    if (adopted->GetProduct() != nullptr && adopted->GetProduct()->GetProductType() == "premiumboard")
        adopted->SetFeatureId(m_host.GetPremiumSpinBoardId());
    // The record has already left the queue, so a cancelled payment is dropped here and never
    // reaches the observer.
    if (adopted->GetState() == PurchaseInfo::kCancelled)
        return;
    // Ownership moves to the observer and the local pointer is empty from here on; the returned
    // pointer is the one to use.
    PurchaseInfo* purchase = m_observer->AddPurchase(std::move(adopted));
    // A finished payment only needs its result shown, while a paid one still needs its receipt
    // confirmed. In any other state it is merely added to the observer.
    if (purchase->IsFinished())
        m_host.ShowPurchaseResultDialog(*purchase);
    else if (purchase->GetState() == PurchaseInfo::kPaymentComplete)
        m_flow->ValidateReceipt(purchase->platformTransactionId, purchase->receipt);
}

void StoreController::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["isHappyHour"] = m_catalogue->IsHappyHourActive(m_host.GetAppTime()) ? "1" : "0";
}

// A currency purchase an earlier run sent without hearing the answer goes again under its own
// transaction, one at a time; the server charges it once and answers what it charged. One for a
// product the catalogue no longer lists cannot be sent again and is forgotten.
void StoreController::ResendKeptPurchase()
{
    KeptCurrencyPurchases& kept = KeptCurrencyPurchases::GetInstance();
    for (const KeptCurrencyPurchases::Record& record : kept.Records()) {
        // The observer already has this transaction, so it was taken up in this run and must not
        // be sent a second time.
        if (m_observer->FindPurchaseByTransactionId(record.transactionId) != nullptr)
            continue;
        ProductInfo* product = m_catalogue->FindProduct(record.sku);
        // A platform product is forgotten like a missing one, because this road sends to the game
        // server only.
        if (product == nullptr || IsIapProduct(product)) {
            kept.Forget(record.transactionId);
            m_host.SaveUserData();
            // Returning at once also ends the loop over the list that Forget has just changed.
            return;
        }
        // Copied, because sending may change the kept list while the loop's reference still points
        // into it.
        const KeptCurrencyPurchases::Record resent = record;
        // Made current, so ProcessPendingPayment starts nothing else until this one has finished;
        // the next kept purchase follows on a later call.
        m_observer->SetCurrentPurchase(m_gateway->SendInternalPurchaseRequest(
            product, resent.transactionId, PurchaseInfo::kCurrency, resent.cartInstanceId, resent.featureId));
        return;
    }
    // The secret treasure's claim is a catalogue product's: it goes again from here under its
    // transaction, which the server grants once (the other claims go from their features, whose
    // data names their products).
    if (!m_host.IsNetworkReachable())
        return;
    for (const KeptClaims::Record& record : KeptClaims::GetInstance().Records()) {
        if (record.kind != PurchaseInfo::kEasterEggClaim ||
            m_observer->FindPurchaseByTransactionId(record.transactionId) != nullptr)
            continue;
        ProductInfo* product = m_catalogue->FindProduct(record.sku);
        // Unlike a currency purchase, a claim whose product is not listed is kept and passed over,
        // so it can still go out once the catalogue has the product.
        if (product == nullptr)
            continue;
        const KeptClaims::Record resent = record;
        // Not made current, so a running claim does not hold back pending payments. The return
        // below limits it to one claim per call.
        m_gateway->SendInternalPurchaseRequest(product, resent.transactionId, PurchaseInfo::kEasterEggClaim, "",
                                               resent.featureId);
        return;
    }
}

}  // namespace Tavo
