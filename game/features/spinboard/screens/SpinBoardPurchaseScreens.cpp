/*
 * Turns spin-board products into prices, pack labels and buy requests, and runs the panel that
 * appears when the player is out of spins. For the premium board, a product is cloned from the
 * view data into the popup and again into its button; a tap returns through the button's listener,
 * goes out as a message and closes the popup. The packs panel is driven by page messages: they
 * open or close it, and while it is open a one-second timer refreshes the countdown and the ad
 * offer and looks for a new spin. Its parent node's visibility is the open or closed state, so
 * that node must stay visible until the outro has ended. Controller and scene manager are looked
 * up at each use and may be null; store and ad calls go through one shared SpinPackServices.
 */
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

// Names the panel's one-second timer. schedule and the unschedule calls must use the same key, or
// the timer would keep running after the panel has closed.
constexpr const char* kAdButtonKey = "AdButtonUpdate";
constexpr const char* kPacksIntro = "animation_SpinsPacksIntro";
constexpr const char* kPacksOutro = "animation_SpinsPacksOutro";
// This id and the next must stay in step in three places: the subscribe list, the unsubscribe list
// and the branches of HandleMessage.
constexpr int32_t kAdEventMessage = 15;
constexpr int32_t kAdRewardReportFailed = 159;

// Counts the first reward element alone and takes its minimum amount. A product with no rewards,
// or whose first entry is null, gives 0.
int64_t FirstRewardAmount(const ProductInfo& product)
{
    const auto rewards = product.GetRewardElements();
    return rewards.empty() || !rewards.front() ? 0 : static_cast<int64_t>(rewards.front()->GetMinAmount());
}

}  // namespace

// --- premium board buy button ---------------------------------------------------------------

PremiumBoardBuyButton::PremiumBoardBuyButton() = default;
PremiumBoardBuyButton::~PremiumBoardBuyButton() = default;

// Works back from the reduced price: 8.0 at a discount of 20 gives 8 * 100 / 80 = 10.0. The early
// return at 100 and above keeps the divisor from reaching zero or turning negative, so 5.0 at 100
// gives 10.0.
double PremiumBoardBuyButton::UndiscountedPrice(double price, float discount)
{
    if (discount == 0.0f) return price;
    if (discount >= 100.0f) return price * 2.0;
    return price * 100.0 / (100.0 - static_cast<double>(discount));
}

void PremiumBoardBuyButton::LoadMembers()
{
    m_buyButton = SpinChild<cocos2d::ui::Button>(this, "BuyButton");
    m_currencyImage = SpinChild<cocos2d::ui::ImageView>(this, "CurrencyImage");
    m_priceText = SpinChild<cocos2d::ui::Text>(this, "PriceText");
    m_struckOutText = SpinChild<cocos2d::ui::Text>(this, "StrikedOutPriceText");
    m_struckOutPanel = SpinChild<cocos2d::ui::Layout>(m_struckOutText, "StrikedOutPanel");
    if (m_buyButton) m_buyButton->addClickEventListener([this](cocos2d::Ref*) { FireBuy(); });
    m_timeline.Load(kLayer);
    // A loaded button starts with no product, so taps do nothing until SetProduct is called.
    m_product.reset();
}

void PremiumBoardBuyButton::OnViewUnloaded()
{
    m_product.reset();
    // Listeners usually capture a plain pointer to their owner, so none may be kept once the view
    // is unloaded.
    m_buyListeners.clear();
    m_timeline.Release();
}

// Takes ownership and frees the previous product, so a pointer got earlier from GetProduct or in a
// buy event is no longer valid. A null product leaves the old texts standing, because Refresh
// returns at once.
void PremiumBoardBuyButton::SetProduct(std::unique_ptr<ProductInfo> product)
{
    m_product = std::move(product);
    Refresh();
}

void PremiumBoardBuyButton::AddBuyListener(const void* owner, Listener listener)
{
    m_buyListeners.emplace_back(owner, std::move(listener));
}

// The owner is compared by address and is never dereferenced. All entries added under it go, and
// the others keep their order.
void PremiumBoardBuyButton::RemoveBuyListeners(const void* owner)
{
    m_buyListeners.erase(std::remove_if(m_buyListeners.begin(), m_buyListeners.end(),
                                        [owner](const auto& entry) { return entry.first == owner; }),
                         m_buyListeners.end());
}

// Listeners are given the button's own product, not a copy; one that needs it for longer must
// clone it.
void PremiumBoardBuyButton::FireBuy()
{
    if (!m_product) return;
    // A listener may close the popup that holds this button: run over a copy.
    const auto listeners = m_buyListeners;
    for (const auto& entry : listeners) entry.second(m_product.get());
}

void PremiumBoardBuyButton::PlayAnimation(const std::string& name)
{
    m_timeline.Play(this, name, true);
}

std::string PremiumBoardBuyButton::GetPriceText() const
{
    return m_priceText ? m_priceText->getString() : std::string();
}

std::string PremiumBoardBuyButton::GetStruckOutText() const
{
    return m_struckOutText ? m_struckOutText->getString() : std::string();
}

// Picks one of three looks: free, discounted or full price. The currency type decides the rest:
// "iap" means real money with a currency symbol, and any other value is taken as a game currency
// with an icon.
void PremiumBoardBuyButton::Refresh()
{
    if (!m_product) return;
    const ProductInfo& product = *m_product;
    const bool iap = product.GetCurrencyType() == "iap";
    // Tested before any formatting, since "FREE" needs neither icon nor symbol. A real-money
    // product priced 0 does not come here and is shown as an ordinary price.
    if (!iap && product.GetPrice() == 0.0) {
        if (m_priceText) m_priceText->setString("FREE");
        if (m_struckOutText) m_struckOutText->setVisible(false);
        PlayAnimation("animation_IAP_NotDiscounted");
        return;
    }
    const float discount = product.GetDiscount();
    const double full = UndiscountedPrice(product.GetPrice(), discount);
    std::string struckOut;
    std::string price;
    if (!iap) {
        if (m_currencyImage)
            m_currencyImage->loadTexture(CocosAssetPaths::GetCurrencyIconPath(product.GetCurrencyType()),
                                         cocos2d::ui::Widget::TextureResType::PLIST);
        // The cast drops the fraction: a price of 75 at a discount of 20 works out at 93.75 and is
        // shown as 93.
        struckOut = UIFormat::FormatSoftPrice(static_cast<int64_t>(full));
        price = UIFormat::FormatSoftPrice(static_cast<int64_t>(product.GetPrice()));
    } else {
        // The symbol is taken from the store's localized price and put before both numbers, so the
        // old and the new price are written alike.
        const std::string symbol = UIFormat::FindCurrencySymbol(product.GetLocalizedPrice());
        struckOut = symbol + FormatFloat(static_cast<float>(full), 6);
        price = symbol + FormatFloat(static_cast<float>(product.GetPrice()), 6);
    }
    if (discount > 0.0f) {
        if (m_priceText) m_priceText->setString(price);
        if (m_struckOutText) m_struckOutText->setString(struckOut);
        // The panel is stretched to the width of the struck-out text, so this must come after
        // setString; measured earlier, it would fit the previous price.
        if (m_struckOutPanel && m_struckOutText)
            m_struckOutPanel->setContentSize(cocos2d::Size(m_struckOutText->getContentSize().width,
                                                           m_struckOutPanel->getContentSize().height));
        PlayAnimation(iap ? "animation_IAP_Discounted" : "animation_Discounted");
    } else {
        // With a discount of 0 the full price equals the price, so this string is the plain price.
        if (m_priceText) m_priceText->setString(struckOut);
        PlayAnimation(iap ? "animation_IAP_NotDiscounted" : "animation_NotDiscounted");
    }
}

// --- premium board purchase popup -----------------------------------------------------------

PremiumBoardPurchasePopup::PremiumBoardPurchasePopup() = default;
PremiumBoardPurchasePopup::~PremiumBoardPurchasePopup() = default;

void PremiumBoardPurchasePopup::LoadMembers()
{
    m_buyButton = SpinChild<PremiumBoardBuyButton>(this, "FileNode_PurchaseButton");
    m_closeButton = SpinChild<cocos2d::ui::Button>(this, "ButtonClose");
    m_durationText = SpinChild<cocos2d::ui::Text>(this, "Text_Duration");
    CocosView* view = GetOwnerView();
    // View data that is absent or of another type leaves m_product null. The popup then still
    // loads and can be closed, but UpdateView fills in nothing.
    const auto* data = view ? dynamic_cast<const PremiumBoardProductData*>(view->userData.get()) : nullptr;
    // The popup keeps its own clone, so it does not depend on how long the view data lives.
    m_product = data && data->product ? data->product->Clone() : nullptr;
    if (m_buyButton) m_buyButton->AddBuyListener(this, [this](ProductInfo* product) { OnBuyButtonPressed(product); });
    if (m_closeButton)
        m_closeButton->addClickEventListener([](cocos2d::Ref*) {
            if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(SpinBoardViews::kPremiumPurchase);
        });
}

void PremiumBoardPurchasePopup::AttachToScene()
{
    UpdateView();
}

// The button gets its product before the controller is looked up, so the price appears even
// without a controller. The duration text needs the premium board to be found in the catalogue and
// otherwise keeps its present text.
void PremiumBoardPurchasePopup::UpdateView()
{
    if (!m_product) return;
    if (m_buyButton) m_buyButton->SetProduct(m_product->Clone());
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    const std::shared_ptr<SpinBoardInfo> board =
        controller->GetCatalogue().FindBoard(controller->GetSpinBalance().GetBoardId(kSpinBoardPremium));
    if (board && m_durationText) m_durationText->setString(board->durationText);
}

void PremiumBoardPurchasePopup::OnBuyButtonPressed(ProductInfo* product)
{
    if (!product) return;
    // The message is delivered at once: its receiver reads the copy and keeps none of it.
    const std::unique_ptr<ProductInfo> copy = product->Clone();
    SpinBoardMessages::Send(SpinBoardMessages::kBuyProduct, copy.get());
    // Closing comes last: the product belongs to the button inside this popup, so it has to be
    // copied and sent first.
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ClosePopup(SpinBoardViews::kPremiumPurchase);
}

void PremiumBoardPurchasePopup::OnViewUnloaded()
{
    // The listener added in LoadMembers captures this popup, so it is taken off under the same
    // owner key.
    if (m_buyButton) m_buyButton->RemoveBuyListeners(this);
    m_product.reset();
}

// --- spin pack ------------------------------------------------------------------------------

void CLSpinPack::LoadMembers()
{
    m_timeline.Load("Scene_SpinBoard/Layer_SpinPacks_Purchase.csb");
    m_amountText = SpinChild<cocos2d::ui::Text>(this, "Text_SpinsAmount");
    m_purchaseButton = SpinChild<ProductBuyButton>(this, "Layer_PurchaseButton");
}

void CLSpinPack::OnViewUnloaded()
{
    m_timeline.Release();
}

void CLSpinPack::AttachToScene()
{
    if (!m_purchaseButton) return;
    // Removing first keeps a repeated attach from registering a second listener, which would start
    // two purchases for one tap.
    m_purchaseButton->RemoveListeners(this);
    m_purchaseButton->AddBuyListener(this, [this](ProductInfo* product) { OnBuy(product); });
}

void CLSpinPack::DetachFromScene()
{
    if (m_purchaseButton) m_purchaseButton->RemoveListeners(this);
}

// A first reward of 50 reads "50 SPINS"; a product without rewards reads "0 SPINS". The button
// gets a clone, so the caller keeps its product.
void CLSpinPack::SetProduct(const ProductInfo& product)
{
    if (m_amountText) m_amountText->setString(std::to_string(FirstRewardAmount(product)) + " SPINS");
    if (m_purchaseButton) m_purchaseButton->SetProduct(product.Clone());
}

std::string CLSpinPack::GetAmountText() const
{
    return m_amountText ? m_amountText->getString() : std::string();
}

// Goes straight to the purchase handler instead of sending a message as the premium popup does.
// The handler receives its own clone, and the panel stays open; it closes later, when
// CheckFreeSpin finds a spin.
void CLSpinPack::OnBuy(ProductInfo* product)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (product && controller) controller->GetPurchaseHandler().BeginPurchase(product->Clone());
}

// --- spin packs panel -----------------------------------------------------------------------

SpinPackServices& GetSpinPackServices()
{
    // Built on first use and shared by the whole program, so hooks set through the returned
    // reference hold for later panels too.
    static SpinPackServices services;
    return services;
}

CLSpinPacksPanel::~CLSpinPacksPanel()
{
    // Shown while waiting for the catalogue: counted down so the loader does not stay up.
    if (m_loaderShown)
        if (SpinBoardController* controller = SpinBoardScreensController())
            controller->GetServices().hideLoader();
}

void CLSpinPacksPanel::LoadMembers()
{
    m_purchasePanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_Purchase");
    m_watchAdButton = SpinChild<cocos2d::ui::Button>(this, "Button_WatchAD");
    m_nextFreeSpinText = SpinChild<cocos2d::ui::Text>(this, "Text_NextFreeSpin");
    m_nextFreeSpinTimerText = SpinChild<cocos2d::ui::Text>(this, "Text_NextFreeSpin_Timer");
    m_packsPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_SpinPacks");
    m_watchAdPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_SpinPack_WatchAdd");
    m_noAdPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_SpinPack_NoAdd");
    m_packs.clear();
    for (int32_t i = 1; i <= kPackCount; ++i) {
        CLSpinPack* pack = SpinChild<CLSpinPack>(this, "SpinPack_" + std::to_string(i));
        // Packs start hidden and LayoutPacks shows those that have a product. With two products,
        // SpinPack_3 stays hidden.
        if (pack) pack->setVisible(false);
        // A pack that was not found is stored as null, so index i always stands for SpinPack_(i +
        // 1) and the list has kPackCount entries. Code that walks the list must check for null.
        m_packs.push_back(pack);
    }
    if (m_watchAdButton) {
        m_watchAdButton->setVisible(false);
        m_watchAdButton->addClickEventListener([this](cocos2d::Ref*) { OnWatchAdClicked(); });
    }
    if (m_watchAdPanel) m_watchAdPanel->setVisible(false);
    if (m_noAdPanel) m_noAdPanel->setVisible(true);
}

void CLSpinPacksPanel::AttachToScene()
{
    // The catalogue message is not in this list; ShowPacks subscribes to it when it has to wait
    // for the products.
    SpinSubscribe(this, {SpinBoardMessages::kPageChanged, kAdRewardReportFailed, kAdEventMessage});
    GetSpinPackServices().adOfferDisplayed();
}

// The timeline is loaded first because applying the page may start the intro at once. The current
// page is read here since a change sent before the panel subscribed would not have reached it.
void CLSpinPacksPanel::PostAttachToScene()
{
    m_timeline.Load("Scene_SpinBoard/Layer_SpinsPacks.csb");
    if (SpinBoardController* controller = SpinBoardScreensController())
        OnSpinBoardStateChanged(controller->GetPageState().GetPage());
}

void CLSpinPacksPanel::DetachFromScene()
{
    m_timeline.Release();
    unschedule(kAdButtonKey);
    // The catalogue wait ends with the panel's visit too (the dispatcher keeps a plain pointer).
    SpinUnsubscribe(this, {SpinBoardMessages::kPageChanged, kAdRewardReportFailed, kAdEventMessage,
                           SpinBoardScreenMessages::kProductCatalogueChanged});
}

// Pages 1 and 2 open the panel if it is closed and the player has no spin; page 3 slides it out.
// Other pages change nothing.
void CLSpinPacksPanel::OnSpinBoardStateChanged(int32_t page)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    cocos2d::Node* parent = getParent();
    if (page == 1 || page == 2) {
        // A visible parent means the panel is already open, or still sliding out, so a repeated
        // page message neither replays the intro nor restarts the timer.
        if (!parent || parent->isVisible() || controller->HasAnySpin()) return;
        parent->setVisible(true);
        // cocos2d keeps the old callback when a key is scheduled again, so a timer left running
        // would go on using the page it captured earlier.
        unschedule(kAdButtonKey);
        if (m_watchAdButton) m_watchAdButton->setVisible(false);
        if (m_watchAdPanel) m_watchAdPanel->setVisible(false);
        if (m_noAdPanel) m_noAdPanel->setVisible(true);
        // The timer first fires after a second; this fills in the countdown for the time before
        // that.
        UpdateTimerText();
        schedule(
            [this, page](float) {
                // The ad offer is brought up to date on page 1 alone. On page 2 the panel keeps
                // the no-ad look set above.
                if (page == 1) UpdateWatchAdButton();
                CheckFreeSpin();
            },
            1.0f, kAdButtonKey);
        PlayPacksAnimation(0);
    } else if (page == 3 && parent && parent->isVisible()) {
        PlayPacksAnimation(1);
    }
}

// Mode 0 fills the packs and plays the intro; mode 1 plays the outro.
void CLSpinPacksPanel::PlayPacksAnimation(int mode)
{
    if (mode == 0) {
        const auto& loaded = GetSpinPackServices().catalogueLoaded;
        ShowPacks(loaded.CallOr(true));
    }
    // If the outro cannot start, its end is handled directly; otherwise the parent would stay
    // visible and the timer would go on. A failed intro needs no such step, as the end handler
    // ignores it.
    if (!m_timeline.Play(this, mode == 1 ? kPacksOutro : kPacksIntro, false,
                         [this](const std::string& name) { OnPacksAnimationFinished(name); }) &&
        mode == 1)
        OnPacksAnimationFinished(kPacksOutro);
}

void CLSpinPacksPanel::OnPacksAnimationFinished(const std::string& name)
{
    if (name != kPacksOutro) return;
    if (getParent()) getParent()->setVisible(false);
    unschedule(kAdButtonKey);
}

// Called with false, it hides the packs, shows the loader and waits for the catalogue message;
// HandleMessage calls it again with true once the products are there. Called with true, it takes
// the loader down and fills the packs.
void CLSpinPacksPanel::ShowPacks(bool catalogueLoaded)
{
    m_packsLoaded = catalogueLoaded ? 1 : 0;
    SpinBoardController* controller = SpinBoardScreensController();
    if (!catalogueLoaded) {
        if (m_packsPanel) m_packsPanel->setVisible(false);
        // The flag allows one showLoader per wait, so the single hideLoader that follows, here or
        // in the destructor, balances it.
        if (controller && !m_loaderShown) {
            controller->GetServices().showLoader("");
            m_loaderShown = true;
        }
        SpinSubscribe(this, {SpinBoardScreenMessages::kProductCatalogueChanged});
        return;
    }
    if (m_loaderShown && controller)
        controller->GetServices().hideLoader();
    m_loaderShown = false;
    m_products = GetSpinPackServices().spinPackProducts();
    // Extra products are dropped: with five products and three packs, the first three are shown.
    const size_t count = std::min(m_products.size(), m_packs.size());
    for (size_t i = 0; i < count; ++i)
        if (m_packs[i] && m_products[i]) m_packs[i]->SetProduct(*m_products[i]);
    if (m_products.empty()) {
        if (m_packsPanel) m_packsPanel->setVisible(false);
        return;
    }
    LayoutPacks();
    if (m_packsPanel) m_packsPanel->setVisible(true);
}

// Centres the shown packs across three slots. With a width of 200 and a gap of 20, three packs
// stand at 0, 220 and 440; two start at 1 * 220 / 2 = 110 and stand at 110 and 330. A single pack
// is centred on the purchase panel instead: 640 / 2 - 200 / 2 = 220. The width of the first pack
// is used for them all.
void CLSpinPacksPanel::LayoutPacks()
{
    const size_t count = std::min(m_products.size(), m_packs.size());
    if (count == 0 || !m_packs[0]) return;
    const float panelWidth = m_purchasePanel ? m_purchasePanel->getContentSize().width : 0.0f;
    const float width = m_packs[0]->getContentSize().width;
    for (size_t i = 0; i < count; ++i) {
        if (!m_packs[i]) continue;
        const float x = count == 1 ? panelWidth / 2 - width / 2
                                   : static_cast<float>(i) * (width + kPackGap) +
                                         static_cast<float>(kPackCount - static_cast<int32_t>(count)) * (width + kPackGap) /
                                             static_cast<float>(count);
        m_packs[i]->setPositionX(x);
        m_packs[i]->setVisible(true);
    }
}

// More than a query: it also records the active board as the source of the ad reward. An ad is
// offered while the limit is not reached, an ad is available and no earned ad spin is waiting to
// be used.
bool CLSpinPacksPanel::ShouldOfferAd()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return false;
    SpinBalance& balance = controller->GetSpinBalance().Get();
    if (const auto board = controller->GetActiveBoard()) balance.SetAdRewardSource(board->spinBoardId);
    return !balance.IsAdSpinLimitReached() && GetSpinPackServices().rewardedAdAvailable() &&
           balance.GetFreeAdSpins() < 1;
}

void CLSpinPacksPanel::UpdateWatchAdButton()
{
    const bool show = ShouldOfferAd();
    // Compared with the button's present state before it changes, so the log gets a line when the
    // offer appears and not at each tick.
    if (m_watchAdButton && show && !m_watchAdButton->isVisible())
        ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the spin packs offer an ad for a spin");
    if (m_watchAdButton) m_watchAdButton->setVisible(show);
    if (m_watchAdPanel) m_watchAdPanel->setVisible(show);
    if (m_noAdPanel) m_noAdPanel->setVisible(!show);
    GetSpinPackServices().setAdOfferPending(show);
}

// Runs at each tick. Once the controller reports a spin, the outro starts; until then the
// countdown is refreshed.
void CLSpinPacksPanel::CheckFreeSpin()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    const SpinBalance& balance = controller->GetSpinBalance().Get();
    if (balance.HasFreeSpin()) TrackSpinsInflow(*controller, 1, "DailySpinPayout", balance.GetRegularBoardId(), "");
    if (controller->HasAnySpin()) PlayPacksAnimation(1);
    else UpdateTimerText();
}

void CLSpinPacksPanel::UpdateTimerText()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller || !m_nextFreeSpinTimerText) return;
    const int64_t nextFree = controller->GetSpinBalance().Get().GetNextFreeTime();
    // A next free time of zero or less shows an empty timer text.
    m_nextFreeSpinTimerText->setString(nextFree > 0 ? UIFormat::FormatTimeRemaining(nextFree, 1) : std::string());
}

void CLSpinPacksPanel::OnWatchAdClicked()
{
    const SpinPackServices& services = GetSpinPackServices();
    // No ad to show: no reward is left pending for it.
    if (!services.showRewardedAd.Wired()) return;
    services.setPendingAdReward();
    services.showRewardedAd([this](bool success, int32_t amount) { OnAdFinished(success, amount); });
}

// The balance is changed only after a watched ad, but the pending reward is dropped in both cases.
// The panel does not close here; that is left to the timer's check.
void CLSpinPacksPanel::OnAdFinished(bool success, int32_t amount)
{
    // The server is told of the reward; the free ad spins only let the board be spun, and the
    // claim is still the server's to accept.
    const SpinPackServices& services = GetSpinPackServices();
    if (success) {
        services.reportAdReward();
        if (SpinBoardController* controller = SpinBoardScreensController())
            controller->GetSpinBalance().Get().SetFreeAdSpins(amount);
    }
    services.dropPendingAdReward();
}

bool CLSpinPacksPanel::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == SpinBoardMessages::kPageChanged && payload) {
        // The payload is cast without a check, so senders of the page message must pass a
        // SpinBoardPageState.
        OnSpinBoardStateChanged(static_cast<SpinBoardPageState*>(payload)->GetPage());
    } else if (messageId == SpinBoardScreenMessages::kProductCatalogueChanged) {
        const auto& loaded = GetSpinPackServices().catalogueLoaded;
        // The message tells of a change, not of a finished load, so the hook is asked again. If
        // the catalogue is still not loaded, the subscription and the loader stay for the next
        // message.
        if (loaded.CallOr(true)) {
            SpinUnsubscribe(this, {SpinBoardScreenMessages::kProductCatalogueChanged});
            ShowPacks(true);
        }
    } else if (messageId == kAdEventMessage) {
        GetSpinPackServices().adWatched(payload);
    } else if (messageId == kAdRewardReportFailed) {
        auto info = CocosGenericPopUpInfo::Create();
        info->title = "Error!";
        info->message = "Ad rewards only available when connected to the Internet.  Please check your network connection and try again.";
        CocosGenericPopUpButtonInfo* buttons = CocosGenericPopUpButtonInfo::Create();
        buttons->SetPositiveButton("RETRY", "RETRY");
        buttons->SetNegativeButton("CLOSE", "");
        info->SetButtonInfo(buttons);
        // Captures nothing, so the popup may outlive the panel. The string compared is the
        // button's id, the second argument of SetPositiveButton.
        info->clickCallback = [](const std::string& button) {
            // The same reward again, under its own transaction: the server grants it once.
            if (button == "RETRY")
                GetSpinPackServices().resendAdRewards();
        };
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ShowPopup("GenericPopup", info);
    }
    return true;
}

}  // namespace Tavo
