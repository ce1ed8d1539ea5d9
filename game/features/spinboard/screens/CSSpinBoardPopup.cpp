#include "game/features/spinboard/screens/CSSpinBoardPopup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "engine/2d/Action.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardTiles.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/RewardElement.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenMessages.h"

namespace Tavo {

namespace {

namespace Msg = SpinBoardMessages;
namespace ScreenMsg = SpinBoardScreenMessages;

constexpr int32_t kPageNone = 0;
constexpr int32_t kPageRegular = 1;
constexpr int32_t kPagePremium = 2;
constexpr int32_t kPagePreview = 3;
constexpr int32_t kPageClaiming = 4;
constexpr int32_t kPageUnavailable = 5;

constexpr int32_t kPopupMessages[] = {Msg::kActiveBoardChanged, Msg::kCatalogueStateChanged, Msg::kTick,
                                      Msg::kBoardPassCompleted, ScreenMsg::kRewardPopupClosed, Msg::kPaidSpinsChanged,
                                      ScreenMsg::kProductCatalogueChanged, ScreenMessage::kPopupClosedUnhandled,
                                      Msg::kCellPicked, ScreenMsg::kHighlighterLocked, ScreenMsg::kFrenzyUpgradeShown};

const char* const kAmbientNames[] = {"Layer_SheenMiddle", "Layer_SheenBottom", "Layer_BlinkLightsAnim_Top",
                                     "Layer_BlinkLightsAnim_Mid", "Layer_BlinkLightsAnim_Bottom",
                                     "Layer_PremiumButtonAnim", "Layer_RegularButtonAnim"};
const char* const kAmbientLayers[] = {"Scene_SpinBoard/Layer_SheenMiddle.csb", "Scene_SpinBoard/Layer_SheenBottom.csb",
                                      "Scene_SpinBoard/Layer_BlinkLightsAnim_Top.csb",
                                      "Scene_SpinBoard/Layer_BlinkLightsAnim_Mid.csb",
                                      "Scene_SpinBoard/Layer_BlinkLightsAnim_Bottom.csb",
                                      "Scene_SpinBoard/Layer_PremiumButtonAnim.csb",
                                      "Scene_SpinBoard/Layer_PremiumButtonAnim.csb"};
const char* const kAmbientAnimations[] = {"animation_Sheen",       "animation_Sheen",       "animation_BlinkLights",
                                          "animation_BlinkLights", "animation_BlinkLights", "animation_PremiumIdle",
                                          "animation_PremiumIdle"};

void ShowNode(cocos2d::Node* node, bool visible)
{
    if (node) node->setVisible(visible);
}

void SetText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text) text->setString(value);
}

float ScaledWidth(const cocos2d::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

bool IsCrossCurrency(const ProductInfo& product)
{
    return product.GetProductType() != product.GetCurrencyType();
}

}  // namespace

// --- life cycle -----------------------------------------------------------------------------

void CSSpinBoardPopup::LoadMembers()
{
    m_disableTouch = SpinChild<cocos2d::ui::Layout>(this, "Panel_DisableTouch");
    m_regularPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_RegularBoard");
    m_premiumPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_PremiumBoard");
    m_boardPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_SpinBoard");
    m_close = SpinChild<cocos2d::ui::Button>(this, "Btn_Close");
    m_help = SpinChild<cocos2d::ui::Button>(this, "Btn_Help");
    m_claim = SpinChild<cocos2d::ui::Button>(this, "btn_Claim");
    m_freeClaim = SpinChild<cocos2d::ui::Button>(this, "btn_FreeSpinClaim");
    m_premiumSwitch = SpinChild<cocos2d::ui::Button>(this, "Btn_PremiumSpinBoard");
    m_regularSwitch = SpinChild<cocos2d::ui::Button>(this, "Btn_RegularSpinBoard");
    m_resetMessage = SpinChild<cocos2d::ui::Text>(this, "Text_BoardResetMessage");
    m_resetTimer = SpinChild<cocos2d::ui::Text>(this, "Text_BoardResetTimer");
    m_spinsLeft = SpinChild<cocos2d::ui::Text>(this, "Text_SpinsLeftMessage");
    m_nextFreeSpin = SpinChild<cocos2d::ui::Text>(this, "Text_NextFreeSpin");
    m_nextFreeSpinTimer = SpinChild<cocos2d::ui::Text>(this, "Text_NextFreeSpin_Timer");
    m_freeSpinAvailable = SpinChild<cocos2d::ui::Text>(this, "Text_FreeSpinAvailable");
    m_freeSpinMessage = SpinChild<cocos2d::ui::Text>(this, "Text_FreeSpinMessage");
    m_premiumHeader = SpinChild<cocos2d::ui::Text>(this, "Text_PremiumSpinHeaderDescription");
    m_moreRewardsNumber = SpinChild<cocos2d::ui::Text>(this, "Text_MoreRewardsNumber");
    m_moreRewardsMessage = SpinChild<cocos2d::ui::Text>(this, "Text_MoreRewardsMessage");
    m_freeSpinsTag = SpinChild<cocos2d::ui::ImageView>(this, "BG_FreeSpinsTag");
    m_freeSpinsTagText = SpinChild<cocos2d::ui::Text>(m_freeSpinsTag, "Text_FreeSpinsTag");
    m_premiumBoardTime = SpinChild<cocos2d::ui::Text>(this, "Text_PremiumBoardTime");
    m_purchaseButton = SpinChild<PremiumBoardBuyButton>(this, "FileNode_PurchaseButton");
    m_networkLoader = SpinChild<CLSpinBoardNetworkLoader>(this, "Layer_NetworkLoader");
    m_regularLeft = SpinChild<CLFrenzyProgressBar>(this, "FileNode_RegularFillMeterL");
    m_regularRight = SpinChild<CLFrenzyProgressBar>(this, "FileNode_RegularFillMeterR");
    m_premiumLeft = SpinChild<CLFrenzyProgressBar>(this, "FileNode_PremiumFillMeterL");
    m_premiumRight = SpinChild<CLFrenzyProgressBar>(this, "FileNode_PremiumFillMeterR");
    m_spinPacks = SpinChild<CLSpinPacksPanel>(this, "Layer_SpinsPacks");
    m_spinPacksPanel = SpinChild<cocos2d::ui::Layout>(this, "Panel_SpinPacks");
    m_tiles.clear();
    m_tiles.reserve(kSpinBoardCellCount);
    for (int i = 0; i < kSpinBoardCellCount; ++i)
        m_tiles.push_back(SpinChild<CLBoardTile>(m_boardPanel, "Tile" + std::to_string(i + 1)));
    m_tileStates.clear();
    m_tileStates.reserve(kSpinBoardCellCount);
    m_highlighter = SpinChild<CLTileHighlighter>(this, "Tile_Highlighter");
    m_fx = getChildByName("Layer_FX");
    m_fxArrow = SpinChild<cocos2d::ui::ImageView>(m_fx, "Image_Arrow");
    for (size_t i = 0; i < kAmbientCount; ++i) {
        cocos2d::Node* under = i == kPremiumAnim ? static_cast<cocos2d::Node*>(m_premiumSwitch)
                               : i == kRegularAnim ? static_cast<cocos2d::Node*>(m_regularSwitch) : this;
        m_ambient[i] = under ? under->getChildByName(kAmbientNames[i]) : nullptr;
    }
    m_alert = getChildByName("Layer_Alert");
    m_claimGlows[0] = SpinChild<CLClaimButtonGlow>(m_claim, "Layer_Btn_ClaimGlow");
    m_claimGlows[1] = SpinChild<CLClaimButtonGlow>(m_freeClaim, "Layer_Btn_ClaimGlow");

    m_fxTimeline.Load("Scene_SpinBoard/Layer_FX.csb");
    for (size_t i = 0; i < kAmbientCount; ++i) m_ambientTimelines[i].Load(kAmbientLayers[i]);

    // The board fits the regular board panel.
    if (auto* scalable = SpinChild<cocos2d::ui::Layout>(this, "Panel_Root_Scalable"); scalable && m_regularPanel && m_boardPanel) {
        const cocos2d::Size r = m_regularPanel->getContentSize();
        const cocos2d::Size b = m_boardPanel->getContentSize();
        const float bx = b.width * m_boardPanel->getScaleX();
        const float by = b.height * m_boardPanel->getScaleY();
        if (bx > 0.0f && by > 0.0f) {
            const float s = std::min(r.width * m_regularPanel->getScaleX() / bx, r.height * m_regularPanel->getScaleY() / by);
            if (s != 1.0f) {
                scalable->setScaleX(s);
                scalable->setScaleY(s);
            }
        }
    }
    if (m_fx) m_fx->setLocalZOrder(30);
    if (m_highlighter) m_highlighter->setLocalZOrder(30);
    SetBackKeyEnabled(true);
    SpinSound("SpinBoard_Tap_Spins_Icon");
}

namespace {

// The application's music at the profile's volume times `share`.
void SetSpinBoardMusic(float share)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    const SpinBoardServices& services = controller->GetServices();
    services.setMusicVolume(services.profileMusicVolume() * share);
}

} // namespace

void CSSpinBoardPopup::AttachToScene()
{
    SetSpinBoardMusic(1.0f / 3.0f);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher)
        for (int32_t id : kPopupMessages)
            if (!dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
    ShowPage(kPageNone, true);
}

void CSSpinBoardPopup::PostAttachToScene()
{
    if (m_close)
        m_close->addClickEventListener([](cocos2d::Ref*) {
            if (SpinBoardController* controller = SpinBoardScreensController()) controller->CloseSpinBoard();
        });
    if (m_help)
        m_help->addClickEventListener([](cocos2d::Ref*) {
            if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ShowPopup(SpinBoardViews::kHowToPlay);
        });
    for (cocos2d::ui::Button* button : {m_claim, m_freeClaim})
        if (button)
            button->addTouchEventListener([this](cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type) {
                OnClaimTouch(sender, static_cast<int>(type));
            });
    if (m_premiumSwitch)
        m_premiumSwitch->addClickEventListener([this](cocos2d::Ref*) {
            SpinSound("SpinBoard_Tap_DailySpin_DeluxeSpin");
            ShowPage(kPagePreview, false);
        });
    if (m_regularSwitch)
        m_regularSwitch->addClickEventListener([this](cocos2d::Ref*) {
            SpinSound("SpinBoard_Tap_DailySpin_DeluxeSpin");
            ShowPage(kPageRegular, false);
        });
    if (m_purchaseButton) {
        m_purchaseButton->RemoveBuyListeners(this);
        m_purchaseButton->AddBuyListener(this, [this](ProductInfo* product) { OnPremiumBuy(product); });
    }
}

void CSSpinBoardPopup::DetachFromScene()
{
    SetSpinBoardMusic(1.0f);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher)
        for (int32_t id : kPopupMessages)
            if (dispatcher->IsSubscribed(this, id)) dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    if (m_purchaseButton) m_purchaseButton->RemoveBuyListeners(this);
    if (m_highlighter) {
        m_highlighter->setVisible(false);
        m_highlighter->unscheduleAllCallbacks();
    }
    StopAmbient();
    if (SpinBoardController* controller = SpinBoardScreensController()) controller->GetPageState().Clear();
    SpinSound("SpinBoard_Tap_Exit");
}

void CSSpinBoardPopup::OnViewUnloaded()
{
    m_fxTimeline.Release();
    for (SpinTimeline& timeline : m_ambientTimelines) timeline.Release();
    if (SpinBoardController* controller = SpinBoardScreensController()) controller->GetResources().Unload();
    ReleaseSpinBoardImages();
}

bool CSSpinBoardPopup::OnBackKey()
{
    if (CurrentPage() != kPageClaiming)
        if (SpinBoardController* controller = SpinBoardScreensController()) controller->CloseSpinBoard();
    return true;
}

cocos2d::ui::Layout* CSSpinBoardPopup::MeterArea(const std::string& name, const CLFrenzyProgressBar* meter) const
{
    auto* area = SpinChild<cocos2d::ui::Layout>(const_cast<CSSpinBoardPopup*>(this), name);
    if (!area) return nullptr;
    // The meters are layers of their own, which a copy of the area does not carry: the area gets a
    // hidden copy of the shown meter's fill bar, in the meter's place, for the tutorial to fill on
    // its copy of the area. Each ask replaces the last copy, so it follows the board shown.
    if (cocos2d::Node* old = area->getChildByName(kMeterFillBar); old && old->getParent() == area)
        old->removeFromParent();
    cocos2d::ui::LoadingBar* bar = meter ? meter->GetBar() : nullptr;
    auto* copy = bar ? dynamic_cast<cocos2d::ui::LoadingBar*>(bar->clone()) : nullptr;
    if (!copy) return area;
    copy->setPosition(area->convertToNodeSpace(bar->convertToWorldSpace(bar->getAnchorPointInPoints())));
    copy->setPercent(0.0f);
    copy->setVisible(false);
    area->addChild(copy, 0, kMeterFillBar);
    return area;
}

cocos2d::Node* CSSpinBoardPopup::GetTutorialTarget(int index) const
{
    switch (index) {
    case 0: return m_claim && m_claim->isVisible() ? static_cast<cocos2d::Node*>(m_claim) : m_freeClaim;
    case 1: return m_premiumSwitch;
    case 2: return m_purchaseButton;
    case 3: return m_spinsLeft;
    case 4: return MeterArea("Frenzy_Meter_Left", m_premiumPanel && m_premiumPanel->isVisible() ? m_premiumLeft : m_regularLeft);
    case 5: return MeterArea("Frenzy_Meter_Right", m_premiumPanel && m_premiumPanel->isVisible() ? m_premiumRight : m_regularRight);
    default: return nullptr;
    }
}

bool CSSpinBoardPopup::IsBoardAnimationPlaying() const
{
    CocosView* view = GetOwnerView();
    return view && view->timeline && view->timeline->isPlaying();
}

// --- messages -------------------------------------------------------------------------------

bool CSSpinBoardPopup::HandleMessage(int32_t messageId, void* payload)
{
    SpinBoardController* controller = SpinBoardScreensController();
    switch (messageId) {
    case ScreenMessage::kPopupClosedUnhandled:
        if (payload && std::string(static_cast<const char*>(payload)) == SpinBoardViews::kCelebration) {
            if (controller && controller->GetActiveBoard())
                controller->GetPageState().SetPageFromBoardType(controller->GetActiveBoard()->type);
            ShowPage(kPageNone, false);
        }
        break;
    case ScreenMsg::kProductCatalogueChanged:
        if (CurrentPage() == kPageRegular) RefreshPremiumButton();
        break;
    case Msg::kCatalogueStateChanged:
        if (payload && m_boardPanel && !m_boardPanel->isVisible() && m_networkLoader) {
            const int32_t state = *static_cast<const int32_t*>(payload);
            if (state != SpinBoardCatalogue::kLoaded) m_networkLoader->ShowCatalogueState(state);
        }
        break;
    case Msg::kActiveBoardChanged:
        if (payload) {
            ShowNode(m_boardPanel, true);
            if (m_networkLoader) m_networkLoader->PlayState(CLSpinBoardNetworkLoader::kHidden);
            ShowPage(kPageNone, false);
        } else {
            ShowPage(kPageUnavailable, false);
            ShowNode(m_boardPanel, false);
            if (m_networkLoader) {
                m_networkLoader->PlayState(CLSpinBoardNetworkLoader::kInfo);
                m_networkLoader->SetErrorText(kUnavailableText);
            }
        }
        break;
    case Msg::kTick: RefreshTimers(); break;
    case Msg::kBoardPassCompleted:
        ShowPage(kPageUnavailable, false);
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance()) manager->ShowPopup(SpinBoardViews::kCelebration);
        SpinSound("SpinBoard_Board_Clear");
        break;
    case Msg::kCellPicked:
        if (!payload) break;
        SpinSound("SpinBoard_Board_Tap_Claim");
        SetPage(kPageClaiming);
        ShowNode(m_disableTouch, true);
        SetClaimButtonsEnabled(false);
        RefreshSpinsLeft();
        RefreshTimers();
        break;
    case ScreenMsg::kHighlighterLocked:
        SpinSound("SpinBoard_Reward_Popup");
        if (controller) {
            const int32_t cell = controller->GetRewardClaimHandler().GetClaim().cellIndex;
            SpinBoardTileState tile;
            if (cell >= 0 && cell < static_cast<int32_t>(m_tileStates.size())) tile = m_tileStates[static_cast<size_t>(cell)];
            if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
                manager->ShowPopup(SpinBoardViews::kReward, std::make_shared<SpinBoardTileViewData>(tile));
        }
        break;
    case ScreenMsg::kRewardPopupClosed: {
        if (!payload) break;
        const auto& claim = *static_cast<const SpinBoardClaimInfo*>(payload);
        if (claim.state == kClaimClaimed) {
            PlayTileEffect("animation_ClaimVFX", claim.cellIndex);
            if (claim.cellIndex >= 0 && claim.cellIndex < kSpinBoardCellCount && m_tiles[static_cast<size_t>(claim.cellIndex)])
                m_tiles[static_cast<size_t>(claim.cellIndex)]->PlayClaiming();
        } else if (claim.state >= kClaimAlreadyUsed && claim.state <= kClaimFreeSpinUsed) {
            RestoreBoardAfterClaim();
        }
        break;
    }
    case ScreenMsg::kFrenzyUpgradeShown:
        if (controller) {
            const std::vector<int32_t> upgraded = controller->GetUpgradeProgress().GetUpgradeList();
            if (!upgraded.empty()) {
                const int32_t tile = upgraded.front();
                PlayTileEffect("animation_UpgradeVFX", tile);
                if (tile >= 0 && tile < kSpinBoardCellCount && m_tiles[static_cast<size_t>(tile)])
                    m_tiles[static_cast<size_t>(tile)]->PlayUpgrade();
                SpinSound("SpinBoard_Reward_Tile_Upgrade");
            }
        }
        break;
    case Msg::kPaidSpinsChanged:
        // The spin buttons too: which one shows follows the spins there are.
        RefreshSpinsLeft();
        RefreshTimers();
        break;
    default: break;
    }
    return true;
}

// --- pages ----------------------------------------------------------------------------------

int32_t CSSpinBoardPopup::CurrentPage() const
{
    SpinBoardController* controller = SpinBoardScreensController();
    return controller ? controller->GetPageState().GetPage() : kPageNone;
}

void CSSpinBoardPopup::SetPage(int32_t page)
{
    if (SpinBoardController* controller = SpinBoardScreensController()) controller->GetPageState().SetPage(page);
}

void CSSpinBoardPopup::SetPanelsVisible(bool regular, bool premium)
{
    ShowNode(m_regularPanel, regular);
    ShowNode(m_premiumPanel, premium);
}

void CSSpinBoardPopup::HidePremiumOffer()
{
    m_offerShown = false;
    ShowNode(m_purchaseButton, false);
    ShowNode(m_freeSpinsTag, false);
    SetText(m_premiumHeader, std::string());
    SetText(m_moreRewardsNumber, std::string());
    SetText(m_moreRewardsMessage, std::string());
    SetText(m_premiumBoardTime, std::string());
}

void CSSpinBoardPopup::ShowPage(int32_t state, bool intro)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (state != kPageNone) SetPage(state);
    const int32_t page = CurrentPage();
    const int32_t previous = controller ? controller->GetPageState().GetPreviousPage() : kPageNone;
    if (page != kPagePreview)
        HidePremiumOffer();
    switch (page) {
    case kPageRegular:
        if (intro) {
            SetPanelsVisible(true, false);
            if (controller && controller->IsNewBoard()) {
                SpinSound("SpinBoard_Board_Reset");
                PlayBoardAnimation("animation_BoardIntro_Reset");
            } else {
                PlayBoardAnimation("animation_BoardIntro");
            }
        } else if (previous == kPageRegular || previous == kPageClaiming || previous == kPageUnavailable) {
            ShowNode(m_premiumPanel, false);
            PlayBoardAnimation("animation_BoardReset");
            SpinSound("SpinBoard_Board_Reset");
        } else if (previous == kPagePreview) {
            SetPanelsVisible(true, true);
            PlayBoardAnimation("animation_BoardPreviewToRegular");
        } else {
            SetPanelsVisible(true, true);
            SpinSound("SpinBoard_Board_Reset");
            PlayBoardAnimation("animation_Regular");
        }
        break;
    case kPagePremium:
        if (intro) {
            ShowNode(m_regularPanel, false);
            PlayBoardAnimation("animation_BoardIntro");
        } else if (previous == kPagePreview) {
            SetPanelsVisible(true, true);
            SpinSound("SpinBoard_Purchase_Deluxe");
            PlayBoardAnimation("animation_Premium");
        } else {
            ShowNode(m_regularPanel, false);
            PlayBoardAnimation("animation_BoardReset");
            SpinSound("SpinBoard_Board_Reset");
        }
        break;
    case kPagePreview:
        SetPanelsVisible(true, true);
        PlayBoardAnimation("animation_PremiumPreview");
        break;
    case kPageClaiming:
        ShowNode(m_disableTouch, true);
        SetClaimButtonsEnabled(false);
        break;
    case kPageUnavailable:
        SetClaimButtonsEnabled(false);
        if (previous == kPageRegular) RefreshPremiumButton();
        break;
    default: break;
    }
    RefreshSpinsLeft();
    RefreshTimers();
}

void CSSpinBoardPopup::PlayBoardAnimation(const std::string& name)
{
    CocosView* view = GetOwnerView();
    cocostudio::timeline::ActionTimeline* timeline = view ? view->timeline : nullptr;
    if (!timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name)) {
        OnBoardAnimationStarted();
        OnBoardAnimationEnded();
        return;
    }
    stopAllActions();
    runAction(timeline);
    // Events of the play's first frames must reach the board too.
    timeline->setFrameEventCallFunc([this](cocostudio::timeline::Frame* frame) { OnBoardFrameEvent(frame); });
    timeline->setAnimationStartedCallback([this](const std::string&) { OnBoardAnimationStarted(); });
    timeline->setAnimationFinishedCallback([this](const std::string&) { OnBoardAnimationEnded(); });
    timeline->play(name, false);
}

void CSSpinBoardPopup::OnBoardAnimationStarted()
{
    CocosView* view = GetOwnerView();
    if (view && view->timeline)
        view->timeline->setFrameEventCallFunc([this](cocostudio::timeline::Frame* frame) { OnBoardFrameEvent(frame); });
    StopAmbient();
    // Stopped, the middle sheen would stand still where its sweep was.
    ShowNode(m_ambient[kSheenMiddle], false);
}

void CSSpinBoardPopup::OnBoardAnimationEnded()
{
    SendScreenMessage(ScreenMsg::kBoardAnimationEnded);
    CocosView* view = GetOwnerView();
    if (view && view->timeline) view->timeline->clearFrameEventCallFunc();
    RestartAmbientAnimations();
}

void CSSpinBoardPopup::OnBoardFrameEvent(cocostudio::timeline::Frame* frame)
{
    // The engine's event frames belong to the timeline's target: an event names the node it
    // stands for ("Panel_SpinBoard").
    auto* event = dynamic_cast<cocostudio::timeline::EventFrame*>(frame);
    if (!event) return;
    const bool boardEvent = event->getEvent() == "Panel_SpinBoard" ||
                            (event->getNode() && event->getNode()->getName() == "Panel_SpinBoard");
    if (!boardEvent) return;
    switch (CurrentPage()) {
    case kPageRegular:
        ShowNode(m_regularSwitch, false);
        RefreshPremiumButton();
        BuildTiles(false);
        ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the regular board's tiles are dealt");
        break;
    case kPagePremium:
        ShowNode(m_regularSwitch, false);
        ShowNode(m_premiumSwitch, false);
        BuildTiles(false);
        ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the premium board's tiles are dealt");
        break;
    case kPagePreview:
        ShowNode(m_premiumSwitch, false);
        ShowNode(m_regularSwitch, true);
        ShowPremiumPreview();
        break;
    default: break;
    }
}

void CSSpinBoardPopup::StopAmbient()
{
    for (size_t i : {size_t(kSheenMiddle), size_t(kSheenBottom), size_t(kBlinkTop), size_t(kBlinkMid), size_t(kPremiumAnim)})
        if (m_ambient[i]) m_ambient[i]->stopAllActions();
}

void CSSpinBoardPopup::RestartAmbientAnimations()
{
    for (size_t i = 0; i < kAmbientCount; ++i) m_ambientTimelines[i].Play(m_ambient[i], kAmbientAnimations[i], true);
    // The middle sheen sweeps the line of the preview's offer under the board; on a board's own
    // page nothing stands there and the sweeping light alone reads as a grey block.
    ShowNode(m_ambient[kSheenMiddle], CurrentPage() == kPagePreview);
}

void CSSpinBoardPopup::RefreshPremiumButton()
{
    ShowNode(m_premiumSwitch, false);
    ShowNode(m_alert, false);
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller || !controller->IsPremiumBoardEnabled()) return;
    const SpinBoardServices& services = controller->GetServices();
    if (!services.isRegularSpinBoardTutorialDone.CallOr(true))
        return;
    const int32_t tutorialStep = services.tutorialSpinBoardStep.CallOr(0);
    if (tutorialStep >= 1 && tutorialStep <= 6) return;
    const std::shared_ptr<SpinBoardInfo> premium = controller->GetPremiumBoard();
    ProductInfo* product =
        premium && !premium->premiumBoardSku.empty() ? services.findProduct(premium->premiumBoardSku) : nullptr;
    if (product && product->GetProductType() == "premiumboard" && IsCrossCurrency(*product)) {
        if (m_premiumSwitch) m_premiumSwitch->setEnabled(true);
        ShowNode(m_ambient[kPremiumAnim], true);
        ShowNode(m_alert, !premium->ftue && premium->spinBoardId != controller->GetSpinBalance().GetBoardId(kSpinBoardPremium));
        SendScreenMessage(ScreenMsg::kPremiumSwitchEnabled);
    } else {
        if (m_premiumSwitch) m_premiumSwitch->setEnabled(false);
        ShowNode(m_ambient[kPremiumAnim], false);
    }
    ShowNode(m_premiumSwitch, true);
}

void CSSpinBoardPopup::OnPremiumBuy(ProductInfo* product)
{
    if (!product) return;
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    if (controller->GetPremiumBoard()) {
        controller->GetPurchaseHandler().BeginPurchase(product->Clone());
        return;
    }
    SpinBoardPopup popup;
    popup.title = "Oops!";
    popup.message = kUnavailableText;
    popup.buttons.push_back({"OK", ""});
    controller->GetServices().showPopup(popup);
}

void CSSpinBoardPopup::ShowPremiumPreview()
{
    SpinBoardController* controller = SpinBoardScreensController();
    const std::shared_ptr<SpinBoardInfo> board = controller ? controller->GetPremiumBoard() : nullptr;
    if (!board) return;
    SetText(m_premiumHeader, board->previewText);
    SetText(m_moreRewardsNumber, board->offerText1);
    SetText(m_moreRewardsMessage, " " + board->offerText2);
    if (m_moreRewardsNumber && m_moreRewardsMessage && m_moreRewardsNumber->getParent()) {
        const float width = m_moreRewardsNumber->getParent()->getContentSize().width;
        const float number = ScaledWidth(m_moreRewardsNumber);
        const float x = (width - (number + ScaledWidth(m_moreRewardsMessage))) * 0.5f;
        m_moreRewardsNumber->setPositionX(x);
        m_moreRewardsMessage->setPositionX(x + number);
    }
    SetText(m_premiumBoardTime, board->durationText);
    const SpinBoardServices& services = controller->GetServices();
    if (ProductInfo* product = services.findProduct.CallOr(nullptr, board->premiumBoardSku)) {
        if (m_purchaseButton) {
            m_purchaseButton->SetProduct(product->Clone());
            m_offerShown = true;
            ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the preview offers the premium board");
        }
        const auto rewards = product->GetRewardElements();
        const int64_t amount = rewards.empty() || !rewards.front() ? 0 : static_cast<int64_t>(rewards.front()->GetMinAmount());
        ShowNode(m_freeSpinsTag, amount >= 1);
        if (amount >= 1 && m_freeSpinsTagText) {
            char text[64];
            if (amount < 2) std::snprintf(text, sizeof(text), "%d EXTRA SPIN", 1);
            else std::snprintf(text, sizeof(text), "%lld EXTRA SPINS", static_cast<long long>(amount));
            m_freeSpinsTagText->setString(text);
        }
    }
    const int32_t span = board->GetSpinsForUpgradeLevel(1);
    for (CLFrenzyProgressBar* meter : Meters(kSpinBoardPremium))
        if (meter) meter->SetProgress(span, false, nullptr, 0.0f);
    BuildTiles(true);
}

SpinBoardProgress* CSSpinBoardPopup::ActiveProgress(const SpinBoardInfo& board) const
{
    SpinBoardController* controller = SpinBoardScreensController();
    return controller ? controller->GetSpinBalance().FindBoardEntry(board.type, board.spinBoardId) : nullptr;
}

void CSSpinBoardPopup::BuildTiles(bool preview)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    std::shared_ptr<SpinBoardInfo> board;
    const SpinBoardProgress* progress = nullptr;
    if (preview) {
        board = controller->GetPremiumBoard();
        if (m_highlighter) {
            m_highlighter->setVisible(false);
            m_highlighter->unscheduleAllCallbacks();
        }
    } else {
        board = controller->GetActiveBoard();
        if (board) {
            progress = ActiveProgress(*board);
            RefreshFrenzyBarProgress(false);
            StartHighLightCursor();
        }
    }
    if (!board) return;
    const size_t count = std::min(board->boardEntries.size(), static_cast<size_t>(kSpinBoardCellCount));
    m_tileStates.assign(count, SpinBoardTileState());
    for (size_t i = 0; i < count; ++i) {
        SpinBoardTileState& record = m_tileStates[i];
        record.boardType = board->type;
        record.upgraded = progress && progress->IsUpgraded(static_cast<int>(i));
        record.claimed = progress && progress->IsClaimed(static_cast<int>(i));
        record.element = board->boardEntries[i];
    }
    // Tiles past the board's entries show nothing rather than a stale record.
    for (size_t i = 0; i < m_tiles.size(); ++i)
        if (m_tiles[i]) m_tiles[i]->SetTileState(i < count ? &m_tileStates[i] : nullptr);
    if (m_fxArrow)
        m_fxArrow->loadTexture(board->type != kSpinBoardRegular ? "Scene_SpinBoard/Tile_UpgradeFrame01.png"
                                                                : "Scene_SpinBoard/Tile_UpgradeFrame_Regular01.png",
                               cocos2d::ui::Widget::TextureResType::PLIST);
    controller->GetSpinBalance().SetBoardId(board->type, board->spinBoardId);
}

// --- cursor and claim -----------------------------------------------------------------------

void CSSpinBoardPopup::StartHighLightCursor()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!m_highlighter || !controller) return;
    m_highlighter->unscheduleAllCallbacks();
    const float interval = static_cast<float>(controller->GetCatalogue().GetTileHighlightMSec()) / 1000.0f;
    m_highlighter->schedule([this](float) { HighlighterStep(); }, interval, kHighlighterKey);
}

void CSSpinBoardPopup::HighlighterStep()
{
    SpinBoardController* controller = SpinBoardScreensController();
    const int32_t page = CurrentPage();
    if (!controller || (page != kPageRegular && page != kPagePremium) || IsBoardAnimationPlaying()) {
        for (CLClaimButtonGlow* glow : m_claimGlows) ShowNode(glow, false);
        return;
    }
    const int32_t tile = controller->GetHighlightController().PickNextCell();
    if (tile < 0 || tile >= kSpinBoardCellCount) return;
    m_cursorTile = tile;
    PlaceOverTile(m_highlighter, tile);
    ShowNode(m_highlighter, true);
    for (CLClaimButtonGlow* glow : m_claimGlows) ShowNode(glow, true);
    SetClaimButtonsEnabled(true);
}

void CSSpinBoardPopup::PlaceOverTile(cocos2d::Node* node, int32_t tile) const
{
    if (!node || tile < 0 || tile >= kSpinBoardCellCount || !m_tiles[static_cast<size_t>(tile)]) return;
    const CLBoardTile* target = m_tiles[static_cast<size_t>(tile)];
    node->setPosition(target->getPositionX(), target->getContentSize().height * static_cast<float>(4 - tile / 5));
}

void CSSpinBoardPopup::OnClaimTouch(cocos2d::Ref* sender, int touchType)
{
    if (sender != m_claim && sender != m_freeClaim) return;
    if (touchType != static_cast<int>(cocos2d::ui::Widget::TouchEventType::BEGAN) &&
        touchType != static_cast<int>(cocos2d::ui::Widget::TouchEventType::ENDED))
        return;
    const int32_t page = CurrentPage();
    if ((page != kPageRegular && page != kPagePremium) || IsBoardAnimationPlaying()) return;
    SpinBoardController* controller = SpinBoardScreensController();
    int32_t tile = controller ? controller->GetHighlightController().GetCurrentCell() : -1;
    if (tile < 0 || tile >= static_cast<int32_t>(m_tileStates.size()) || m_tileStates[static_cast<size_t>(tile)].claimed)
        return;
    Msg::Send(Msg::kCellPicked, &tile);
}

void CSSpinBoardPopup::SetClaimButtonsEnabled(bool enabled)
{
    for (cocos2d::ui::Button* button : {m_claim, m_freeClaim})
        if (button) button->setEnabled(enabled);
}

void CSSpinBoardPopup::PlayTileEffect(const std::string& name, int32_t tile)
{
    PlaceOverTile(m_fx, tile);
    ConnectionLog::LogInfo(__LINE__, "SpinBoard",
                           "spin board: the tile effect " + name + " plays over tile " + std::to_string(tile));
    // Without the effect the sequence goes on as if it had played.
    if (!m_fxTimeline.Play(m_fx, name, false, [this](const std::string&) { OnTileEffectEnded(); }))
        FinishTileEffect(name);
}

void CSSpinBoardPopup::OnTileEffectEnded()
{
    FinishTileEffect(m_fxTimeline.LastStarted());
}

void CSSpinBoardPopup::FinishTileEffect(const std::string& name)
{
    if (name == "animation_ClaimVFX") {
        SendScreenMessage(ScreenMsg::kTileEffectEnded);
    } else if (name == "animation_UpgradeVFX") {
        if (SpinBoardController* controller = SpinBoardScreensController()) {
            const auto upgraded = controller->GetUpgradeProgress().GetUpgradeList();
            if (!upgraded.empty() && upgraded.front() >= 0 && upgraded.front() < kSpinBoardCellCount &&
                m_tiles[static_cast<size_t>(upgraded.front())])
                m_tiles[static_cast<size_t>(upgraded.front())]->ResetZOrder();
        }
        SendScreenMessage(Msg::kUpgradeShown);
    } else {
        return;
    }
    RefreshFrenzyBarProgress(true);
}

std::array<CLFrenzyProgressBar*, 2> CSSpinBoardPopup::Meters(int32_t boardType) const
{
    if (boardType != kSpinBoardRegular) return {m_premiumLeft, m_premiumRight};
    return {m_regularLeft, m_regularRight};
}

void CSSpinBoardPopup::RefreshFrenzyBarProgress(bool animate)
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    ActiveBoardUpgradeProgress& progress = controller->GetUpgradeProgress();
    float percent = progress.GetProgress() * 100.0f;
    const int32_t span = progress.GetStepSize();
    const auto meters = Meters(progress.GetBoardType());
    if (!animate) {
        SendScreenMessage(ScreenMsg::kFrenzySet, &percent);
        for (CLFrenzyProgressBar* meter : meters)
            if (meter) meter->SetProgress(span, false, nullptr, percent);
        return;
    }
    if (!progress.GetUpgradeList().empty()) {
        percent = 100.0f;
        auto* reached = cocos2d::CallFunc::create([] {
            ConnectionLog::LogInfo(__LINE__, "SpinBoard", "spin board: the frenzy meter is full");
            SendScreenMessage(ScreenMsg::kFrenzyUpgradeReached);
        });
        if (meters[0]) meters[0]->SetProgress(0, true, reached, percent);
        else reached->execute();
        if (meters[1]) meters[1]->SetProgress(0, true, nullptr, percent);
        SendScreenMessage(ScreenMsg::kFrenzyAnimating, &percent);
        return;
    }
    SendScreenMessage(ScreenMsg::kFrenzyAnimating, &percent);
    auto* restored = cocos2d::CallFunc::create([this] {
        RestoreBoardAfterClaim();
        SendScreenMessage(ScreenMsg::kFrenzyAnimationEnded);
    });
    if (meters[0]) meters[0]->SetProgress(span, true, restored, percent);
    else restored->execute();
    if (meters[1]) meters[1]->SetProgress(span, true, nullptr, percent);
}

void CSSpinBoardPopup::RestoreBoardAfterClaim()
{
    SpinBoardController* controller = SpinBoardScreensController();
    const std::shared_ptr<SpinBoardInfo> board = controller ? controller->GetActiveBoard() : nullptr;
    if (board) {
        if (const SpinBoardProgress* progress = ActiveProgress(*board)) {
            RefreshFrenzyBarProgress(false);
            for (size_t i = 0; i < m_tileStates.size(); ++i) {
                SpinBoardTileState& record = m_tileStates[i];
                const bool upgraded = progress->IsUpgraded(static_cast<int>(i));
                const bool claimed = progress->IsClaimed(static_cast<int>(i));
                if (record.upgraded == upgraded && record.claimed == claimed) continue;
                record.upgraded = upgraded;
                record.claimed = claimed;
                if (i < m_tiles.size() && m_tiles[i]) m_tiles[i]->SetTileState(&record);
            }
        }
        controller->GetPageState().SetPageFromBoardType(board->type);
    }
    ShowNode(m_disableTouch, false);
}

// --- texts ----------------------------------------------------------------------------------

void CSSpinBoardPopup::RefreshSpinsLeft()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller || !m_spinsLeft) return;
    const int32_t spins = controller->GetSpinBalance().Get().GetSpinTotal();
    char text[64];
    if (spins == 1) std::snprintf(text, sizeof(text), "YOU HAVE 1 SPIN LEFT");
    else std::snprintf(text, sizeof(text), "YOU HAVE %d SPINS LEFT", spins);
    m_spinsLeft->setString(text);
}

void CSSpinBoardPopup::RefreshTimers()
{
    SpinBoardController* controller = SpinBoardScreensController();
    if (!controller) return;
    std::string message;
    std::string timer;
    if (const std::shared_ptr<SpinBoardInfo> board = controller->GetActiveBoard()) {
        const int64_t end = controller->GetBoardEndTime(board.get());
        const bool premium = board->type == kSpinBoardPremium;
        const double now = controller->Now();
        if (static_cast<double>(end) > now) {
            timer = UIFormat::FormatTimeRemaining(end, 1);
            const double left = static_cast<double>(end) - now;
            if (left != 0.0 && m_resetTimer)
                m_resetTimer->setTextColor(std::trunc(left / 60.0) > 60.0 ? cocos2d::Color4B(255, 255, 255, 255)
                                                                          : cocos2d::Color4B(255, 48, 0, 255));
            message = premium ? "EXPIRES IN " : "BOARD RESETS IN ";
        } else {
            message = premium ? "BOARD EXPIRED" : "BOARD RESETS IN 00:00";
        }
    }
    SetText(m_resetMessage, message);
    SetText(m_resetTimer, timer);
    if (m_resetTimer && m_resetTimer->getParent()) {
        cocos2d::Node* line = m_resetTimer->getParent();
        const float messageWidth = ScaledWidth(m_resetMessage), timerWidth = ScaledWidth(m_resetTimer);
        line->setContentSize(cocos2d::Size(messageWidth + timerWidth, line->getContentSize().height));
        CocosSceneUtils::RefreshLayout(line);
        // The line is as wide as its two texts: the time left follows the message inside it.
        if (m_resetMessage && m_resetMessage->getParent() == line)
            m_resetMessage->setPositionX(messageWidth * m_resetMessage->getAnchorPoint().x);
        m_resetTimer->setPositionX(messageWidth + timerWidth * m_resetTimer->getAnchorPoint().x);
    }
    const SpinBalance& balance = controller->GetSpinBalance().Get();
    if (controller->HasFreeSpinAvailable()) {
        const bool none = balance.GetSpinTotal() == 0;
        ShowNode(m_nextFreeSpin, false);
        ShowNode(m_nextFreeSpinTimer, false);
        ShowNode(m_freeSpinAvailable, true);
        ShowNode(m_freeSpinMessage, none);
        ShowNode(m_spinsLeft, !none);
        ShowNode(m_claim, false);
        ShowNode(m_freeClaim, true);
    } else {
        ShowNode(m_nextFreeSpin, true);
        ShowNode(m_nextFreeSpinTimer, true);
        ShowNode(m_freeSpinAvailable, false);
        ShowNode(m_freeSpinMessage, false);
        ShowNode(m_spinsLeft, true);
        ShowNode(m_claim, true);
        ShowNode(m_freeClaim, false);
        // No next free spin scheduled: no countdown (rather than the time since 1970).
        const int64_t nextFree = balance.GetNextFreeTime();
        SetText(m_nextFreeSpinTimer, nextFree > 0 ? UIFormat::FormatTimeRemaining(nextFree, 1) : std::string());
    }
    // The preview sells the premium board rather than spinning the regular one: its price button
    // stands where the claim buttons do, once the preview has its product, and the regular
    // board's free spin is not spoken of under it.
    const bool offer = m_offerShown && CurrentPage() == kPagePreview;
    ShowNode(m_purchaseButton, offer);
    if (offer)
        for (cocos2d::Node* node : std::initializer_list<cocos2d::Node*>{
                 m_claim, m_freeClaim, m_freeSpinAvailable, m_freeSpinMessage, m_nextFreeSpin, m_nextFreeSpinTimer})
            ShowNode(node, false);
}

}  // namespace Tavo
