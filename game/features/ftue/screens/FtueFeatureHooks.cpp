// The features the tutorial's flows lead the player to, as the running program has them: the
// spin board (its controller and popup), the quest board, the store's free chest, tournaments,
// the load-out, the round and the rare-gem inventory. Each answer is safe when its feature is
// not there: the flow waits, or is completed without being shown, as its rule says.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "engine/2d/Action.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Widget.h"
#include "game/core/api/KruspLogic.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/RareGemInventory.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/InventoryItems.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "game/features/boosts/screens/CLInventoryItem.h"
#include "game/features/boosts/screens/CLInventoryList.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/features/boosts/screens/CSInventory.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "game/features/ftue/screens/FtueFeature.h"
#include "game/features/quests/VKQFeature.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/screens/ProductBuyButton.h"
#include "game/features/store/screens/StoreDialogElement.h"
#include "game/features/store/screens/StoreScene.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/screens/TourModeChooser.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/menus/CSMainMenu.h"

namespace Tavo {

namespace {

// The manager watches the quest board's own state message for the board's flow.
static_assert(FtueMessage::kQuestBoardState == kVKQMsgStateChanged);
// And the store's catalogue's for the free chest's.
static_assert(FtueMessage::kStoreCatalogueState == StoreController::kMessageCatalogueState);

cocos2d::Node* ViewRoot(const std::string& name)
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView(name);
    return view ? view->root : nullptr;
}

template <class T>
T* ViewAs(const std::string& name)
{
    return dynamic_cast<T*>(ViewRoot(name));
}

// The inventory the load-out and the inventory screen show: the tutorial's grant goes to that one
// (the process-wide manager is made only over the system's player data, which the program may
// keep elsewhere).
InventorySyncManager* ShownInventory()
{
    const BoostScreenServices& screens = GetBoostScreenServices();
    if (InventorySyncManager* shown = screens.inventory.CallOr(nullptr))
        return shown;
    return InventorySyncManager::GetInstance();
}

cocos2d::ui::Widget* NamedWidget(cocos2d::Node* under, const std::string& name)
{
    return under && !name.empty() ? dynamic_cast<cocos2d::ui::Widget*>(under->getChildByName(name)) : nullptr;
}

SpinBoardController* Spin()
{
    return SpinBoardController::GetInstance();
}

// The first node of that kind below `under`, depth first.
template <class T>
T* FindNodeOfKind(cocos2d::Node* under)
{
    if (!under) return nullptr;
    for (cocos2d::Node* child : under->getChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (auto* found = FindNodeOfKind<T>(child)) return found;
    }
    return nullptr;
}

void FindBars(cocos2d::Node* under, std::vector<cocos2d::ui::LoadingBar*>& bars)
{
    for (cocos2d::Node* child : under->getChildren()) {
        if (auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(child); bar && bar->getName() == "LoadingBar_DSFillMeter")
            bars.push_back(bar);
        FindBars(child, bars);
    }
}

constexpr int32_t kRegularBoard = 0;
constexpr int32_t kPremiumBoard = 1;
// The uses of the tutorial's rare gem that the player keeps.
constexpr int32_t kTutorialRareGemUses = 2;

} // namespace

// ---- the host's feature rules -------------------------------------------------------------------

bool FtueProfileHost::AreTournamentsEnabled()
{
    return m_calls.isThrottleEnabled("enableTournaments");
}

bool FtueProfileHost::IsQuestBoardAvailable()
{
    VKQFeature* quests = VKQFeature::GetInstance();
    return quests && quests->GetController().IsQuestAvailable();
}

bool FtueProfileHost::IsFreeChestAvailable()
{
    StoreController* store = StoreController::GetInstance();
    if (!store || !store->GetProductCatalogue().IsLoaded()) return false;
    // The lesson leads to the chest the store lists for it: without that product in the catalogue
    // it would wait at the chest page for a chest that never comes.
    const std::unique_ptr<ProductInfo> chest = store->GetProductCatalogue().CloneFtueProduct("chest");
    return chest && chest->IsAvailable();
}

bool FtueProfileHost::SelectActiveSpinBoard()
{
    return Spin() && Spin()->SelectActiveBoard();
}

bool FtueProfileHost::IsSpinBoardUnderWay()
{
    if (!Spin()) return false;
    for (int32_t type : {kRegularBoard, kPremiumBoard}) {
        const SpinBoardProgress* record = Spin()->GetSpinBalance().FindBoard(type);
        if (record && record->boardResetTime > 0) return true;
    }
    return false;
}

void FtueProfileHost::SetFtueSpins(int32_t spins)
{
    if (Spin()) Spin()->GetSpinBalance().Get().SetTutorialSpins(spins);
}

// 1: the regular board's tutorial may run; 0: it is completed without being shown.
int32_t FtueProfileHost::StartRegularSpinBoardTutorial()
{
    SpinBoardController* spin = Spin();
    if (!spin) return 0;
    SpinBalance& balance = spin->GetSpinBalance().Get();
    const SpinBoardProgress* premium = spin->GetSpinBalance().FindBoard(kPremiumBoard);
    if (premium && !premium->loadedBoardId.empty()) return 0;  // the player has met the premium board
    const SpinBoardProgress* regular = spin->GetSpinBalance().FindBoard(kRegularBoard);
    if (regular && regular->boardResetTime >= 1) {
        if (regular->claimedCount > 2 || spin->Now() >= static_cast<double>(regular->boardResetTime)) return 0;
        if (regular->boardId.empty()) return 0;
        const auto board = spin->GetCatalogue().FindBoard(regular->boardId);
        return board && board->ftue && balance.GetSpinTotal() >= 3 - regular->claimedCount ? 1 : 0;
    }
    if (regular && !regular->loadedBoardId.empty()) return 0;
    const auto board = spin->FindHighestPriorityBoard(kRegularBoard, true);
    if (!board) return 0;
    spin->SetActiveBoard(board);
    const int32_t reward = spin->GetCatalogue().GetFtueSpinReward();
    if (reward > 0) {
        balance.SetTutorialSpins(reward);
        int32_t total = balance.GetSpinTotal();
        QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
        if (dispatcher) dispatcher->Send(152, &total);
    }
    m_calls.startSpinBoardTutorial(board->spinBoardId);
    return 1;
}

// 1: the premium board's tutorial may run; 0: completed unseen; -1: it waits.
int32_t FtueProfileHost::StartPremiumSpinBoardTutorial()
{
    SpinBoardController* spin = Spin();
    if (!spin) return -1;
    const SpinBoardProgress* premium = spin->GetSpinBalance().FindBoard(kPremiumBoard);
    if (premium && !premium->loadedBoardId.empty()) return 0;
    if (!spin->IsPremiumBoardEnabled()) return -1;
    const auto board = spin->FindHighestPriorityBoard(kPremiumBoard, true);
    if (!board) return 0;
    spin->SetPremiumBoard(board);
    return 1;
}

int32_t FtueProfileHost::GetRegularBoardClaimedCells()
{
    const SpinBoardProgress* record = Spin() ? Spin()->GetSpinBalance().FindBoard(kRegularBoard) : nullptr;
    return record ? record->claimedCount : 0;
}

int32_t FtueProfileHost::GetSpinTotal()
{
    return Spin() ? Spin()->GetSpinBalance().Get().GetSpinTotal() : 0;
}

int32_t FtueProfileHost::GetFtueSpinReward()
{
    return Spin() ? Spin()->GetCatalogue().GetFtueSpinReward() : 0;
}

int32_t FtueProfileHost::GetPremiumBoardMinutes()
{
    const auto board = Spin() ? Spin()->GetPremiumBoard() : nullptr;
    return board ? static_cast<int32_t>(board->premiumBoardDurationTime) : -1;
}

void FtueProfileHost::UseTemporaryInventory(bool use)
{
    if (InventorySyncManager* sync = ShownInventory()) sync->SetUseTemporaryCopy(use);
}

void FtueProfileHost::GrantTutorialRareGem(const std::string& gem)
{
    if (gem.empty()) return;
    // The inventory shows exactly the tutorial's grant while the tutorial leads through it.
    if (InventorySyncManager* sync = ShownInventory()) {
        RareGemInventory inventory;
        inventory.AddGrant(gem);
        inventory.SetShowOffers(false);
        sync->SetUseTemporaryCopy(true);
        sync->SetTemporaryCopy(inventory);
    }
    m_calls.grantRareGem(gem, kTutorialRareGemUses);
}

void FtueProfileHost::EquipTutorialRareGem(const std::string& gem)
{
    if (!gem.empty()) m_calls.equipRareGem(gem);
}

bool FtueProfileHost::IsOpenCardUpgradeInCurrency2()
{
    // The load-out's tutorial target 7 is its open card: the boost it shows, upgraded next for
    // currency 2.
    auto* loadOut = ViewAs<CSBoostLoadOut>("BoostLoadOutView");
    const CLBoostOpenCard* card = loadOut ? loadOut->GetOpenCard() : nullptr;
    if (!card || card->GetElement().id.empty()) return false;
    return BoostManager::GetInstance().IsNextUpgradePaidIn(card->GetElement().id, 2);
}

void FtueProfileHost::SendLoadOutBoostAnimation()
{
    if (auto* loadOut = ViewAs<CSBoostLoadOut>("BoostLoadOutView"))
        loadOut->PostBoostIntroShown();
}

void FtueProfileHost::UnequipBoost(const std::string& boost)
{
    BoostManager::GetInstance().UnequipBoost(boost);
}

void FtueProfileHost::ClearFirstBoostSlotFor(const std::string& boost)
{
    BoostManager& boosts = BoostManager::GetInstance();
    boosts.UnequipBoost(boost);
    const std::string first = boosts.GetEquippedBoostName(0, false);
    if (!first.empty())
        boosts.UnequipBoost(first);
}

bool FtueProfileHost::IsBoostEquipped(const std::string& boost)
{
    return BoostManager::GetInstance().IsBoostEquipped(boost);
}

void FtueProfileHost::ClearEquippedBoosts()
{
    BoostManager::GetInstance().UnequipAll();
}

void FtueProfileHost::TrackTourAction(const std::string& action, const std::string& screen)
{
    Tavo::TrackTourAction(action, screen, std::string());
}

void FtueProfileHost::TrackCustomEvent(int32_t eventId, const std::vector<std::string>& values)
{
    if (!m_calls.trackCustomEvent.Wired()) return;
    constexpr int32_t kTextKey = 15;
    std::vector<std::pair<int32_t, std::string>> slots;
    for (const std::string& value : values) slots.emplace_back(kTextKey, value);
    m_calls.trackCustomEvent(eventId, slots);
}

void FtueProfileHost::TrackTutorialStep(const std::string& step) const
{
    if (!m_calls.trackCustomEvent.Wired()) return;
    constexpr int32_t kStepEvent = 3647;
    constexpr int32_t kTextKey = 15;
    constexpr int32_t kCoins = 0;
    const double spent = m_calls.lifetimeSpent();
    const long long coins = static_cast<long long>(m_calls.displayedCurrency(kCoins));
    // Keys 2 to 5 are sent empty, with no type.
    m_calls.trackCustomEvent(kStepEvent, {{kTextKey, step},
                                          {0, ""},
                                          {0, ""},
                                          {0, ""},
                                          {0, ""},
                                          {kTextKey, FormatString("%lf", spent)},
                                          {kTextKey, FormatString("%lld", coins)},
                                          {kTextKey, m_calls.deviceId()},
                                          {kTextKey, m_calls.userId()},
                                          {kTextKey, ""}});
}

// ---- the flows' screen operations ---------------------------------------------------------------

cocos2d::ui::Widget* FtueScreenActions::GetTargetWidget(const std::string& view, int32_t index, bool reveal)
{
    cocos2d::ui::Widget* widget = nullptr;
    if (view == "SpinBoard") {
        if (auto* popup = ViewAs<CSSpinBoardPopup>("SpinBoard"))
            widget = dynamic_cast<cocos2d::ui::Widget*>(popup->GetTutorialTarget(index));
    } else if (view == "BoostLoadOutView") {
        auto* loadOut = ViewAs<CSBoostLoadOut>(view);
        widget = index == 7 ? NamedWidget(loadOut, "Panel_OpenCard") : loadOut ? loadOut->GetFTUETarget(index) : nullptr;
    } else if (view == "BoostOpenCard") {
        widget = index == 0 ? NamedWidget(NamedWidget(ViewRoot("BoostLoadOutView"), "Panel_OpenCard"), "Btn_Use") : nullptr;
    } else if (view == "BoostConsole") {
        auto* hud = ViewAs<CSInGameUI>("GameUI");
        auto* console = hud ? dynamic_cast<CLInGameBoostConsole*>(hud->FindTutorialNode(3)) : nullptr;
        widget = console ? console->GetFTUETargetWidget(index) : nullptr;
    } else if (view == "GameEnd") {
        widget = index == 2 ? NamedWidget(ViewRoot(view), "Panel_Shards") : nullptr;
    } else if (view == "PlayMode") {
        auto* mode = FindNodeOfKind<CLGameplayMode>(ViewRoot("MainMenu"));
        widget = mode ? dynamic_cast<cocos2d::ui::Widget*>(mode->GetTutorialTarget(index)) : nullptr;
    } else if (view == "Store") {
        // The chest tab's button, then the tutorial's free chest: its cell, buy button and price.
        auto* store = ViewAs<StoreScene>("Store");
        StoreDialogElement* cell = store && index > 0 ? store->FindTutorialProductElement() : nullptr;
        ProductBuyButton* buy = cell ? cell->GetBuyButton() : nullptr;
        if (index == 0 && store) widget = store->GetTabButton("chest");
        else if (index == 1) widget = cell;
        else if ((index == 2 || index == 3) && buy) widget = dynamic_cast<cocos2d::ui::Widget*>(buy->GetTutorialElement(index - 2));
    } else if (view == "ChestInfo") {
        static const char* const kParts[] = {"ButtonClose", "BuyButton", "PriceText"};
        widget = index >= 0 && index < 3 ? NamedWidget(ViewRoot(view), kParts[index]) : nullptr;
    }
    if (widget && reveal) widget->setVisible(true);
    return widget;
}

cocos2d::ui::Widget* FtueScreenActions::GetInventoryGrantWidget(const std::string& gem)
{
    const auto* inventory = ViewAs<CSInventory>(CSInventory::kViewName);
    const CLInventoryList* list = inventory ? inventory->GetList() : nullptr;
    if (!list) return nullptr;
    // The granted gem's card among the grants, the last in the list's order: a gift or a share of
    // the same gem is not the grant the lesson hands out.
    const std::vector<CLInventoryItem*> grants = list->GetCellsOfKind(Tavo::InventoryItem::kKindGrant);
    for (auto it = grants.rbegin(); it != grants.rend(); ++it)
        if ((*it)->isVisible() && (*it)->GetItemData()->GetKey().mGemId == gem)
            return *it;
    return nullptr;
}

bool FtueScreenActions::IsTargetUsable(const std::string& view, int32_t index)
{
    cocos2d::ui::Widget* widget = GetTargetWidget(view, index);
    return widget && widget->isVisible() && widget->isEnabled();
}

void FtueScreenActions::PlayCurrencyTrail(int32_t particles, int32_t currency)
{
    auto* loadOut = ViewAs<CSBoostLoadOut>("BoostLoadOutView");
    if (!loadOut || loadOut->GetRewardTrail())
        return;
    // From the load-out's trail spawner, its tutorial target 11 (none without it).
    loadOut->PlayRewardTrail(particles, currency, loadOut->GetFTUETarget(11));
}

void FtueScreenActions::RefreshLoadOut(bool /*rareGemButton*/)
{
    if (auto* loadOut = ViewAs<CSBoostLoadOut>("BoostLoadOutView")) {
        loadOut->RefreshRareGemPanel();
        loadOut->RefreshEquippedBoostCards();
    }
}

// The round's rules stand still while a step points at the console; play stays as it was.
void FtueScreenActions::SetRoundPaused(bool paused)
{
    GameBoard* board = m_board ? m_board() : nullptr;
    if (!board) return;
    if (paused)
        board->GetEngine().Pause();
    else
        board->GetEngine().Resume();
}

bool FtueScreenActions::IsPlayEnabled()
{
    GameBoard* board = m_board ? m_board() : nullptr;
    return board && board->GetEngine().IsRunning();
}

std::string FtueScreenActions::GetPlayModeLayout()
{
    return CLGameplayMode::GetTutorialAsset(3);
}

void FtueScreenActions::ScrollMainMenuToPage(int32_t page)
{
    if (auto* menu = ViewAs<CSMainMenu>("MainMenu")) menu->ScrollToPage(page);
}

bool FtueScreenActions::HasSpinBoard()
{
    return ViewAs<CSSpinBoardPopup>("SpinBoard") != nullptr;
}

bool FtueScreenActions::IsSpinBoardAnimationPlaying()
{
    auto* popup = ViewAs<CSSpinBoardPopup>("SpinBoard");
    return popup && popup->IsBoardAnimationPlaying();
}

void FtueScreenActions::RefreshPremiumButton()
{
    if (auto* popup = ViewAs<CSSpinBoardPopup>("SpinBoard")) popup->RefreshPremiumButton();
}

void FtueScreenActions::ScheduleOnce(const std::string& key, float seconds, std::function<void()> fn)
{
    // The overlay carries the timer: it lives as long as the tutorial's views.
    CSFTUEScene* overlay = FtueSceneViews::FindOverlay();
    if (!overlay || !fn) return;
    overlay->scheduleOnce([fn](float) { fn(); }, seconds, key);
}

bool FtueScreenActions::FillFrenzyMeters(std::function<void()> done)
{
    CSFTUEScene* overlay = FtueSceneViews::FindOverlay();
    cocos2d::Node* container = overlay ? overlay->getChildByName("Panel_WidgetContainer") : nullptr;
    if (!container) return false;
    std::vector<cocos2d::ui::LoadingBar*> bars;
    FindBars(container, bars);
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i]->setPercent(0.0f);
        bars[i]->setVisible(true);  // the spin board keeps its copy for this fill hidden
        cocos2d::CallFunc* end = i == 0 && done ? cocos2d::CallFunc::create(done) : nullptr;
        CocosSceneUtils::UpdateProgressBarProgress(bars[i], 100.0f / 3.0f, true, 0.5f, 1.0f, 0.0f, end);
    }
    return !bars.empty();
}

} // namespace Tavo
