#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/screens/common/UIFormat.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/data/PlayerRecord.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostPurchaseManagers.h"
#include "game/features/boosts/ContestBoostRequirements.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/boosts/screens/CLBoostOpenCard.h"
#include "game/features/boosts/screens/CLBoostUpgrade.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/InventoryOpenMode.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/CurrencyTrail.h"
#include "game/screens/common/ScreenTexts.h"

namespace {

// Messages of the loadout.
constexpr int32_t kMsgBoostConfigs = 26;
constexpr int32_t kMsgEquipDone = 91;
constexpr int32_t kMsgCardOpening = 88;
constexpr int32_t kMsgBoostAnimationEnded = 89;
// The screen's layout, whose timeline holds the states' animations.
constexpr const char* kLayout = "Scene_Boost/Scene_BoostLoadOut.csb";
constexpr const char* kUpdateKey = "CSBoostLoadOut::UpdateFrame";
// The rare-gem choice's buttons hide again on message 77; the equipped gem changed (85 after
// equipping, 86 after unequipping); a contest's state changed (112); the referee re-checked the
// loadout (115).
constexpr int32_t kMsgHideRareGemChoice = 77;
constexpr int32_t kMsgRareGemEquipped = 85;
constexpr int32_t kMsgRareGemUnequipped = 86;
constexpr int32_t kMsgTourStateChanged = 112;
constexpr int32_t kMsgTourLoadoutChecked = 115;
// The inventory opened from the loadout's rare-gem buttons.
constexpr int32_t kInventoryFromLoadout = 3;
// The picture group of the rare gems' icons.
constexpr int32_t kRareGemImageGroup = 0;

constexpr const char* kClassicBoosts[] = {"Scrambler", "ExtraTime", "Mystery", "Detonator", "Multiplier"};
// The boosts that act through a rare gem.
constexpr const char* kGemerator = "Gemerator";
constexpr const char* kRGDash = "RGDash";
// The popups' button names.
constexpr const char* kGoToMainMenu = "GOTO_MAINMENU";
constexpr const char* kGoToMainMenuTourEnded = "GOTO_MAINMENU_TOURENDED";
constexpr const char* kPlayPositive = "BTN_PLAY_POSITIVE";
constexpr const char* kPlayNegative = "BTN_PLAY_NEGATIVE";
constexpr const char* kProceedReplay = "PROCEED_REPLAY";
// The hint while the opened boost waits for the slot it replaces.
// The contest error of a loadout that breaks the contest's rules ("TOUR_CRITERIA_NOT_MET").
constexpr int32_t kTourCriteriaNotMet = 2;

} // namespace

CSBoostLoadOut::~CSBoostLoadOut()
{
    Tavo::ReleaseTimeline(mTimeline);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
}

CLBoostCard* CSBoostLoadOut::GetSlotCard(int32_t slot) const
{
    return slot >= 0 && slot < 3 ? mSlots[static_cast<size_t>(slot)] : nullptr;
}

void CSBoostLoadOut::LoadMembers()
{
    Tavo::ReleaseTimeline(mTimeline);
    mTimeline = Tavo::CreateRetainedTimeline(kLayout);
    mGrid = Tavo::BoostScreenChild<cocos2d::ui::ScrollView>(this, "ScrollView_Boost");
    mHint = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Contextual");
    mHeader = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_LBResets_Time");
    mTimer = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_TournamentEndTimer");
    if (auto* holder = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(getChildByName("Btn_RGEquip"), "RG_Holder"))
        mGemIcon = std::make_unique<Tavo::KruspImageView>(holder);
    mCardTemplate = getChildByName("Boost_Element_Dummy");
    mOpenPanel = getChildByName("Panel_OpenCard");
    mOpenScrim = getChildByName("Panel_ScrimOpenCard");
    mSlotChoiceScrim = getChildByName("Panel_ScrimSlotChoice");
    mHudScrim = getChildByName("Panel_ScrimHUD");
    mRareGemScrim = getChildByName("Panel_ScrimRG");
    mOpenCard = Tavo::BoostScreenChild<CLBoostOpenCard>(mOpenPanel, "Boost_Element");
    if (mOpenCard)
        mOpenCard->SetLoadOut(this);
    mUpgradePanel = Tavo::BoostScreenChild<CLBoostUpgrade>(this, "FileNode_BoostUpgrade");
    if (mUpgradePanel) {
        mUpgradePanel->SetLoadOut(this);
        mUpgradePanel->setVisible(false);
    }
    for (int32_t i = 0; i < 3; ++i) {
        const std::string name = "FileNode_Card" + std::to_string(i + 1);
        mSlots[static_cast<size_t>(i)] = Tavo::BoostScreenChild<CLBoostCard>(this, name.c_str());
        if (CLBoostCard* card = mSlots[static_cast<size_t>(i)])
            card->SetOwner(this);
    }
    for (const char* scrim :
         {"Panel_ScrimOpenCard", "Panel_ScrimSlotChoice", "Panel_ScrimHUD", "Panel_ScrimRG", "Panel_Boost"})
        if (auto* panel = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, scrim)) {
            panel->setTouchEnabled(true);
            panel->addClickEventListener([this](cocos2d::Ref*) {
                ScreenServiceCalls::PostSound("play_button_press");
                SetScreenState(kMain);
            });
        }
    if (auto* replay = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Replay")) {
        replay->setVisible(false);
        replay->addClickEventListener([this](cocos2d::Ref*) { ShowReplayPopup(); });
    }
    if (auto* play = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Play"))
        play->addClickEventListener([this](cocos2d::Ref*) { OnPlayPressed(); });
    if (auto* home = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Home"))
        home->addClickEventListener([this](cocos2d::Ref*) { OnHomePressed(); });
    if (auto* equip = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_RGEquip"))
        equip->addClickEventListener([this](cocos2d::Ref*) { OnRareGemEquipPressed(); });
    if (auto* unequip = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Unequip"))
        unequip->addClickEventListener([this](cocos2d::Ref*) {
            const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
            services.unequipRareGem();
            RefreshRareGemPanel();
            UpdateContextualText();
            ScreenServiceCalls::PostSound("Play_SFX_New_UnequipBoost");
        });
    if (auto* change = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_Change"))
        change->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("play_button_press");
            CocosSceneManager::GetInstance()->ShowPopup("Inventory",
                                                        std::make_shared<Tavo::InventoryOpenMode>(kInventoryFromLoadout));
        });
    for (const char* name : {"Btn_LB", "Btn_Info"})
        if (auto* button = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, name))
            button->addClickEventListener([](cocos2d::Ref*) { CocosSceneManager::GetInstance()->ShowPopup("TourInfoAndLB"); });
    if (mSlots[0])
        mCardSize = mSlots[0]->getContentSize();
    if (mCardTemplate)
        mCardScale = mCardTemplate->getScaleX();
    RebuildBoostList(false);
    SetBackKeyEnabled(true);
}

void CSBoostLoadOut::Subscribe(bool on)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher)
        return;
    for (int32_t id : {Tavo::BoostPurchase::kMsgSucceeded, Tavo::BoostPurchase::kMsgFailed, kMsgBoostConfigs,
                       Tavo::PurchaseInfo::kMessageStateChanged, kMsgRareGemEquipped, kMsgRareGemUnequipped,
                       kMsgTourStateChanged, kMsgTourLoadoutChecked}) {
        if (on && !dispatcher->IsSubscribed(this, id))
            dispatcher->Subscribe(this, id, 0);
        else if (!on && dispatcher->IsSubscribed(this, id))
            dispatcher->Unsubscribe(this, id, -9999);
    }
    if (!on && dispatcher->IsSubscribed(this, kMsgHideRareGemChoice))
        dispatcher->Unsubscribe(this, kMsgHideRareGemChoice, -9999);
}

CSBoostLoadOut::CSBoostLoadOut() = default;

void CSBoostLoadOut::EmptyForeignLoadout()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (!services.isTournamentMode() || !services.currentTourHasBoostRequirements())
        return;
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    if (boosts.GetLoadoutGameMode() == services.currentTourId())
        return;
    boosts.UnequipAll();
    boosts.ClearEquippedBoosts();
}

void CSBoostLoadOut::AttachToScene()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const bool contest = services.isTournamentMode();
    Tavo::ContestBoostRequirements::GetInstance().Load();
    EmptyForeignLoadout();
    Subscribe(true);
    // The timer shows with the first update that has a contest; the alert once the rules are read.
    for (const char* name : {"Text_TournamentEndTimer", "Alert_Rules"})
        if (cocos2d::Node* node = getChildByName(name))
            node->setVisible(false);
    Tavo::BoostManager::GetInstance().LoadCachedConfig();
    // The first loadout holds no boost the tutorial has yet to hand out.
    const Tavo::IBoostTutorial* tutorial = Tavo::GetBoostScreenServices().tutorial();
    Tavo::BoostManager::GetInstance().SeedFirstLoadout(contest, [tutorial](const Tavo::boostV2::BoostConfig& config) {
        return Tavo::IsHeldByTutorial(config, tutorial);
    });
    RefreshRareGemPanel();
    RebuildBoostList(true);
    UpdateContextualText();
    RefreshRulesAlert();
    mFirstShow = true;
    // A contest's loadout is headed by the contest's name; the normal game's by what it asks.
    if (mHeader) {
        const std::string name = contest ? services.currentTourName() : std::string();
        mHeader->setString(name.empty() ? "EQUIP RARE GEM & BOOSTS" : name);
    }
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Send(kMsgExpandCurrency, nullptr);
        dispatcher->Send(kMsgHubLeft, nullptr);
    }
    for (const char* name : {"Btn_LB", "Btn_Info"})
        if (cocos2d::Node* node = getChildByName(name))
            node->setVisible(false);
    mState = kNone;
    if (!isScheduled(kUpdateKey))
        schedule([this](float dt) { UpdateFrame(dt); }, kUpdateKey);
    if (contest && !services.isNetworkAvailable())
        OnTourNetworkLost();
}

void CSBoostLoadOut::PostAttachToScene()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const std::string gem = services.activeRareGem();
    if (!gem.empty())
        services.loadRareGemResources(gem);
    if (services.takeFirstLoadoutShowing())
        TrackLoadoutShown();
    // The main state plays the intro ("animation_Boost"), whose end tells the tutorial.
    SetScreenState(kMain);
    RefreshTournamentButtons();
}

void CSBoostLoadOut::OnViewUnloaded()
{
    GetScreenServices().unloadResourceGroup(kGlobalResourceGroup);
    Tavo::BoostAssets& art = Tavo::BoostAssets::GetInstance();
    art.UnloadMenuArt(art.GetLoadedBoosts());
    mGemIcon.reset();
}

bool CSBoostLoadOut::OnPopupClosed(const std::string& popupName)
{
    if (popupName == "Store") {
        if (mStoreRefreshPending)
            RebuildBoostList(true);
        mStoreRefreshPending = false;
    }
    return false;
}

std::string CSBoostLoadOut::GetFTUETargetName(int32_t index)
{
    static const char* const kTargets[] = {"Scrambler", "ExtraTime", "Multiplier", "Mystery",
                                           "Detonator", "Btn_RGEquip", "Btn_Play"};
    return index >= 0 && index < 7 ? kTargets[index] : std::string();
}

cocos2d::ui::Widget* CSBoostLoadOut::GetFTUETarget(int32_t index) const
{
    auto* self = const_cast<CSBoostLoadOut*>(this);
    if (index >= 8 && index <= 10)
        return GetSlotCard(index - 8);
    if (index == 7)
        return mOpenCard;
    if (index == 11)
        return Tavo::BoostScreenChild<cocos2d::ui::Widget>(self, "CurrencyTrailSpawnerNode");
    const std::string name = GetFTUETargetName(index);
    if (index >= 0 && index < 5) {
        for (CLBoostCard* card : mGridCards)
            if (card != nullptr && card->GetElement().id == name)
                return card;
        return nullptr;
    }
    return name.empty() ? nullptr : Tavo::BoostScreenChild<cocos2d::ui::Widget>(self, name.c_str());
}

void CSBoostLoadOut::TrackLoadoutShown()
{
    const Tavo::BoostManagerServices& boostServices = Tavo::BoostManager::GetInstance().GetServices();
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const std::string rank = std::to_string(services.playerRank() + 1);
    std::string medal;
    for (const auto& [id, count] : services.playerMedals())
            if (count != 0 && id >= 1 && id <= Tavo::PlayerRecord::kMedalCount)
                medal = Tavo::PlayerRecord::kMedalNames[id - 1];
    std::vector<std::string> locked;
    std::string ids, levels, owned;
    auto join = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; };
    for (const Tavo::BoostMenuElement& element : mElements) {
        if (element.id.empty())
            continue;
        const bool isLocked = element.locked || element.tutorialLocked;
        if (isLocked) {
            char progress[64];
            std::snprintf(progress, sizeof progress, "%f", static_cast<double>(std::min(element.unlockProgress, 100.0f)));
            locked.push_back(element.id + "," + progress);
        }
        join(owned, isLocked ? "0" : "1");
        join(ids, element.id);
        join(levels, std::to_string(element.level));
    }
    std::vector<std::string> context = boostServices.eventContext.CallOr(std::vector<std::string>());
    context.resize(3);
    constexpr int kText = 15, kEmpty = 0;
    std::vector<std::pair<int, std::string>> shown{{kText, rank}, {kText, medal}};
    for (size_t i = 0; i < 5; ++i)
        shown.emplace_back(kText, i < locked.size() ? locked[i] : std::string());
    for (const std::string& value : context)
        shown.emplace_back(kText, value);
    boostServices.trackEvent(4107, shown);
    std::vector<std::pair<int, std::string>> boosts{{kText, ids}, {kText, levels}, {kText, owned}};
    for (int i = 0; i < 4; ++i)
        boosts.emplace_back(kEmpty, std::string());
    for (const std::string& value : context)
        boosts.emplace_back(kText, value);
    boostServices.trackEvent(4108, boosts);
}

void CSBoostLoadOut::DetachFromScene()
{
    Tavo::ContestBoostRequirements::GetInstance().Clear();
    Subscribe(false);
    if (isScheduled(kUpdateKey))
        unschedule(kUpdateKey);
    if (mRewardTrail) {
        mRewardTrail->Stop();
        mRewardTrail.reset();
    }
}

void CSBoostLoadOut::PlayRewardTrail(int32_t count, int32_t currencyType, cocos2d::Node* node)
{
    if (!node)
        return;
    if (!mRewardTrail)
        mRewardTrail = std::make_unique<CLCurrencyTrail>();
    // The loadout does not keep the currency panel (its header lies where the panel would): the
    // trail brings the panel in for its flight and releases it when it stops.
    mRewardTrail->Play(count, currencyType, cocos2d::Vec2(0, 0), node, currencyType == 0 ? 0.8f : 1.2f, 3.2f);
    mRewardTrail->active = true;
    if (!isScheduled(kUpdateKey))
        schedule([this](float dt) { UpdateFrame(dt); }, kUpdateKey);
}

void CSBoostLoadOut::UpdateFrame(float dt)
{
    if (mRewardTrail && !mRewardTrail->IsFinished()) {
        mRewardTrail->Update(dt);
    } else if (mRewardTrail) {
        mRewardTrail->Stop();
        mRewardTrail.reset();
        mOpened = FindBoostElement(mOpened.id);
        if (mOpenCard)
            mOpenCard->SetBoostElement(mOpened);
    }
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (mTimer && services.isTournamentMode() && services.currentTourState() >= 0) {
        mTimer->setVisible(true);
        mTimer->setString(services.currentTourTimeLeft());
    }
}

bool CSBoostLoadOut::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == kMsgBoostConfigs) {
        RebuildBoostList(true);
    } else if (messageId == Tavo::BoostPurchase::kMsgSucceeded) {
        const auto* id = static_cast<const std::string*>(payload);
        ShowUnlockPanel(FindBoostElement(id ? *id : std::string()));
    } else if (messageId == Tavo::PurchaseInfo::kMessageStateChanged) {
        const auto* purchase = static_cast<const Tavo::PurchaseInfo*>(payload);
        if (purchase && purchase->IsRewarded())
            mStoreRefreshPending = true;
    } else if (messageId == Tavo::BoostPurchase::kMsgFailed) {
        RebuildBoostList(true);
        SetScreenState(kMain);
    } else if (messageId == kMsgHideRareGemChoice) {
        for (const char* name : {"Btn_Unequip", "Btn_Change", "Panel_Coins"})
            if (cocos2d::Node* node = getChildByName(name))
                node->setVisible(false);
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Unsubscribe(this, kMsgHideRareGemChoice, -9999);
    } else if (messageId == kMsgRareGemEquipped || messageId == kMsgRareGemUnequipped) {
        // A gem equipped or taken off elsewhere (the item box over the screen) changes what the
        // hint asks for as well as the gem's panel.
        RefreshRareGemPanel();
        UpdateContextualText();
    } else if (messageId == kMsgTourStateChanged) {
        RefreshTournamentButtons();
    } else if (messageId == kMsgTourLoadoutChecked) {
        RefreshRulesAlert();
    }
    return true;
}

bool CSBoostLoadOut::OnBackKey()
{
    if (mState == kMain)
        OnHomePressed();
    else if (mState == kCardOpen || mState == kChoosingSlot)
        SetScreenState(kMain);
    else if (mState == kPanel && mUpgradePanel)
        mUpgradePanel->OnBackKey();
    else if (mState == kPanel)
        SetScreenState(kMain);
    return true;
}

// ---- the grid --------------------------------------------------------------------------------

std::vector<const Tavo::boostV2::BoostConfig*> CSBoostLoadOut::GetOrderedBoostConfigs()
{
    const std::map<std::string, const Tavo::boostV2::BoostConfig*> configs = Tavo::BoostManager::GetInstance().GetConfigs();
    std::vector<const Tavo::boostV2::BoostConfig*> ordered;
    for (const char* id : kClassicBoosts) {
        const auto found = configs.find(id);
        ordered.push_back(found != configs.end() ? found->second : nullptr);
    }
    std::vector<const Tavo::boostV2::BoostConfig*> rest;
    for (const auto& [id, config] : configs)
        if (std::find(std::begin(kClassicBoosts), std::end(kClassicBoosts), id) == std::end(kClassicBoosts))
            rest.push_back(config);
    std::stable_sort(rest.begin(), rest.end(), [](const auto* a, const auto* b) {
        return a != nullptr && b != nullptr && b->order > a->order;
    });
    ordered.insert(ordered.end(), rest.begin(), rest.end());
    return ordered;
}

Tavo::BoostMenuElement CSBoostLoadOut::FindBoostElement(const std::string& id) const
{
    for (const Tavo::BoostMenuElement& element : mElements)
        if (element.id == id)
            return element;
    return Tavo::BoostMenuElement();
}

void CSBoostLoadOut::RebuildBoostList(bool refreshCards)
{
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    Tavo::BoostAssets& art = Tavo::BoostAssets::GetInstance();
    art.LoadMenuArt(boosts);
    mElements.clear();
    const Tavo::IBoostTutorial* tutorial = Tavo::GetBoostScreenServices().tutorial();
    for (const Tavo::boostV2::BoostConfig* config : GetOrderedBoostConfigs()) {
        Tavo::BoostMenuElement element;
        element.Fill(config, boosts, art, tutorial);
        mElements.push_back(std::move(element));
    }
    LayoutBoostGrid();
    if (refreshCards)
        RefreshEquippedBoostCards();
}

void CSBoostLoadOut::LayoutBoostGrid()
{
    if (!mGrid)
        return;
    const size_t n = mElements.size();
    const size_t rows = (n + kColumns - 1) / kColumns;
    const float width = mGrid->getContentSize().width * mGrid->getScaleX();
    const float height = mGrid->getContentSize().height * mGrid->getScaleY();
    const float cw = mCardSize.width * mCardScale;
    const float ch = mCardSize.height * mCardScale;
    const float gx = (width - kColumns * cw) / (kColumns + 1);
    const float gy = 0.7f * (height - 2 * ch) / 3;
    const float inner = std::max(height, static_cast<float>(rows) * ch + static_cast<float>(rows + 1) * gy);
    float x = gx;
    float y = static_cast<float>(rows == 0 ? 0 : rows - 1) * ch + static_cast<float>(rows) * gy;
    for (size_t i = 0; i < n; ++i) {
        CLBoostCard* card = i < mGridCards.size() ? mGridCards[i] : nullptr;
        if (!card) {
            card = dynamic_cast<CLBoostCard*>(
                CocosSceneUtils::CreateNodeSized(CLBoostCard::kLayout, GetOwnerView(), mCardSize));
            if (!card)
                break;
            // A card made after the view's activation binds its members now.
            card->LoadMembers();
            card->setScale(mCardScale);
            card->SetOwner(this);
            mGrid->addChild(card);
            mGridCards.push_back(card);
        }
        card->setPosition(cocos2d::Vec2(x + cw / 2, y + ch / 2));
        if (i % kColumns == kColumns - 1) {
            x = gx;
            y -= ch + gy;
        } else {
            x += gx + cw;
        }
    }
    // Empty cells complete the last row, so the grid reads as whole rows of cards.
    const size_t fillers = rows * kColumns - n;
    for (size_t j = 0; j < fillers; ++j) {
        cocos2d::Node* filler = j < mFillers.size() ? mFillers[j] : nullptr;
        if (!filler) {
            filler = CocosSceneUtils::CreateNodeSized(kFillerLayout, GetOwnerView(), mCardSize);
            if (!filler)
                break;
            filler->setScale(mCardScale);
            mGrid->addChild(filler);
            mFillers.push_back(filler);
        }
        filler->setPosition(cocos2d::Vec2(x + cw / 2, y + ch / 2));
        x += gx + cw;
    }
    while (mGridCards.size() > n) {
        CLBoostCard* card = mGridCards.back();
        mGridCards.pop_back();
        if (CocosView* view = GetOwnerView())
            view->UnregisterLifeCycleNode(card);
        mGrid->removeChild(card, true);
    }
    while (mFillers.size() > fillers) {
        mGrid->removeChild(mFillers.back(), true);
        mFillers.pop_back();
    }
    if (mCardTemplate)
        mCardTemplate->setVisible(false);
    mGrid->setInnerContainerSize(cocos2d::Size(width, inner));
    CocosSceneUtils::RefreshLayout(mGrid);
}

void CSBoostLoadOut::RefreshEquippedBoostCards()
{
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    for (int32_t slot = 0; slot < 3; ++slot) {
        CLBoostCard* card = mSlots[static_cast<size_t>(slot)];
        const std::string id = boosts.GetEquippedBoostName(slot, false);
        const Tavo::BoostMenuElement element = id.empty() ? Tavo::BoostMenuElement() : FindBoostElement(id);
        // Every slot is reported, empty ones too: the tournament referee knows the loadout only
        // from these reports.
        Tavo::BoostSlotChangedMessage message{slot, std::string(), 0};
        if (id.empty()) {
            if (card)
                card->SetBoostElement(Tavo::BoostMenuElement());
        } else if (element.id.empty() || element.locked) {
            // Equipping the empty id reports the emptied slot itself.
            boosts.EquipBoostAtSlot("", slot);
            if (card)
                card->SetBoostElement(Tavo::BoostMenuElement());
            continue;
        } else {
            if (card) {
                card->SetBoostElement(element);
                card->SetCardState(Tavo::kCardEquippedSlot, true);
            }
            message.boostId = id;
            message.ownedLevel = element.level;
        }
        // The payload lives for the delivery; receivers copy what they keep.
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(Tavo::BoostManager::kMsgSlotChanged, &message);
    }
    for (size_t i = 0; i < mGridCards.size() && i < mElements.size(); ++i)
        mGridCards[i]->SetBoostElement(mElements[i]);
}

void CSBoostLoadOut::RefreshRareGemPanel()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const bool equipped = !services.activeRareGem().empty();
    auto show = [this](const char* name, bool visible) {
        if (cocos2d::Node* node = getChildByName(name))
            node->setVisible(visible);
    };
    show("Panel_RGEquip", !equipped);
    show("Panel_Coins", equipped);
    if (mGemIcon) {
        if (equipped)
            mGemIcon->SetImage(Tavo::KruspImageCache::GetImageEntry(kRareGemImageGroup, services.activeRareGem(), false, false));
        mGemIcon->GetImageView()->setVisible(equipped);
    }
    if (auto* button = Tavo::BoostScreenChild<cocos2d::ui::Button>(this, "Btn_RGEquip")) {
        // The invitation is the button's label while no gem is equipped.
        if (cocos2d::Node* invite = button->getChildByName("Text_RGInvite"))
            invite->setVisible(!equipped);
        // The two frames belong to the shipped menu sheet; without it the button keeps its look.
        const char* frame = equipped ? "Common/N_RGIcon_Equipped.png" : "Common/N_RGIcon_BG.png";
        if (cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
            button->loadTextureNormal(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    }
    if (equipped) {
        auto* coins = Tavo::BoostScreenChild<cocos2d::ui::Text>(getChildByName("Panel_Coins"), "Text_RGCoins");
        if (coins)
            coins->setString(Tavo::UIFormat::FormatSoftPrice(services.activeRareGemPrice()));
    }
    show("Btn_Unequip", false);
    show("Btn_Change", false);
}

void CSBoostLoadOut::OnRareGemEquipPressed()
{
    ScreenServiceCalls::PostSound("Play_SFX_New_EquipBoost");
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (services.activeRareGem().empty()) {
        CocosSceneManager::GetInstance()->ShowPopup("Inventory",
                                                    std::make_shared<Tavo::InventoryOpenMode>(kInventoryFromLoadout));
        return;
    }
    for (const char* name : {"Btn_Unequip", "Btn_Change", "Panel_Coins"})
        if (cocos2d::Node* node = getChildByName(name))
            node->setVisible(true);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && !dispatcher->IsSubscribed(this, kMsgHideRareGemChoice))
        dispatcher->Subscribe(this, kMsgHideRareGemChoice, 0);
}

void CSBoostLoadOut::RefreshTournamentButtons()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (!services.isTournamentMode())
        return;
    const bool canPlay = services.canPlayCurrentTour();
    if (cocos2d::Node* board = getChildByName("Btn_LB"))
        board->setVisible(canPlay);
    if (cocos2d::Node* info = getChildByName("Btn_Info"))
        info->setVisible(!canPlay);
}

void CSBoostLoadOut::RefreshRulesAlert()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (!services.isTournamentMode())
        return;
    if (cocos2d::Node* alert = getChildByName("Alert_Rules"))
        alert->setVisible(!services.isTourLoadoutValid());
}

void CSBoostLoadOut::UpdateContextualText()
{
    if (!mHint)
        return;
    // While the slots shake the hint says what they wait for.
    if (mState == kChoosingSlot) {
        mHint->setVisible(true);
        mHint->setString(ScreenTexts::kSlotChoiceHint);
        return;
    }
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const bool boosts = Tavo::BoostManager::GetInstance().HasEquippedBoost(false);
    const bool gem = !services.activeRareGem().empty();
    const char* text = !boosts ? (gem ? ScreenTexts::kEquipFreeBoostsHint : ScreenTexts::kEquipGemAndBoostsHint)
                               : (gem ? "" : ScreenTexts::kEquipGemHint);
    mHint->setVisible(*text != '\0');
    if (*text)
        mHint->setString(text);
}

// ---- states and card actions ---------------------------------------------------------------------

std::string CSBoostLoadOut::StateAnimation(int32_t state, int32_t slot)
{
    switch (state) {
    case kCardOpen:
        return "animation_OpenCard";
    case kMoving:
        return "animation_Move_toSlot" + std::to_string(slot + 1);
    case kChoosingSlot:
        return "animation_SlotsShake";
    case kPanel:
        return "animation_CardUpgrade";
    default:
        return "animation_Boost";
    }
}

void CSBoostLoadOut::SetScreenState(int32_t state, int32_t slot)
{
    if (state == mState)
        return;
    const bool choiceChanged = (state == kChoosingSlot) != (mState == kChoosingSlot);
    mState = state;
    // The opened card shows while it is open or waits for the slot to replace, over a scrim of
    // the whole screen that takes every tap; while it waits, its scrim lies below the hint and the
    // slots, which the player taps to choose, and HOME, PLAY and the rare gem wait under theirs.
    if (mOpenPanel)
        mOpenPanel->setVisible(state == kCardOpen || state == kMoving || state == kChoosingSlot);
    if (mOpenScrim)
        mOpenScrim->setVisible(state == kCardOpen || state == kMoving);
    if (mSlotChoiceScrim)
        mSlotChoiceScrim->setVisible(state == kChoosingSlot);
    for (cocos2d::Node* scrim : {mHudScrim, mRareGemScrim})
        if (scrim)
            scrim->setVisible(state == kChoosingSlot);
    const bool cardUp = state == kCardOpen || state == kMoving || state == kChoosingSlot;
    // The rare gem's REMOVE and CHANGE reach below its scrim: an opened card closes that choice.
    if (cardUp)
        for (const char* name : {"Btn_Unequip", "Btn_Change"})
            if (cocos2d::Node* node = getChildByName(name))
                node->setVisible(false);
    if (choiceChanged)
        UpdateContextualText();
    if (mUpgradePanel)
        mUpgradePanel->setVisible(state == kPanel);
    const std::string animation = StateAnimation(state, slot);
    if (Tavo::PlayTimelineAnimation(mTimeline, this, animation, state == kChoosingSlot,
                                    [this](const std::string& name) { OnTimelineAnimationEnded(name); })) {
        mTimeline->setAnimationStartedCallback([this](const std::string& name) { OnTimelineAnimationStarted(name); });
        return;
    }
    // Without the animation its follow-up happens at once.
    if (animation == "animation_OpenCard")
        OnTimelineAnimationStarted(animation);
    OnTimelineAnimationEnded(animation);
}

void CSBoostLoadOut::PostBoostIntroShown()
{
    if (!mTimeline || mTimeline->getPlayingName() != "animation_Boost")
        return;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgBoostAnimationEnded, nullptr);
}

void CSBoostLoadOut::OnTimelineAnimationStarted(const std::string& name)
{
    if (name != "animation_OpenCard")
        return;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgCardOpening, nullptr);
}

void CSBoostLoadOut::OnTimelineAnimationEnded(const std::string& name)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (name == "animation_Boost") {
        if (dispatcher)
            dispatcher->Send(kMsgBoostAnimationEnded, nullptr);
        return;
    }
    static const std::string kMove = "animation_Move_toSlot";
    if (name.size() != kMove.size() + 1 || name.compare(0, kMove.size(), kMove) != 0)
        return;
    const int32_t slot = name.back() - '1';
    if (slot < 0 || slot > 2)
        return;
    EquipOpenCardAtSlot(slot);
    if (dispatcher)
        dispatcher->Send(kMsgEquipDone, nullptr);
    SetScreenState(kMain);
}

void CSBoostLoadOut::OnBoostCardSelected(const Tavo::BoostMenuElement& element)
{
    if (mState == kChoosingSlot) {
        // Only a boost in a slot names the slot to replace.
        const int32_t slot = Tavo::BoostManager::GetInstance().FindSlotOfBoost(element.id, false);
        if (element.id.empty() || slot < 0 || slot >= Tavo::BoostManager::kSlotCount)
            return;
        ScreenServiceCalls::PostSound("Play_SFX_New_SwappingBoost");
        SetScreenState(kMoving, slot);
        return;
    }
    ScreenServiceCalls::PostSound("Play_SFX_New_BoostInfoPopUpOpen");
    SetScreenState(kCardOpen);
    mOpened = element;
    if (mOpenCard)
        mOpenCard->SetBoostElement(element);
    // The card opened: its name for the tutorial (the opening's start follows with its own message).
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        std::string opened = element.id;
        dispatcher->Send(kMsgBoostAnnounced, opened.data());
    }
}

void CSBoostLoadOut::ShowUnlockPanel(const Tavo::BoostMenuElement& element)
{
    SetScreenState(kPanel);
    mOpened = element;
    if (mUpgradePanel) {
        mUpgradePanel->ShowBoost(element);
        return;
    }
    // Without the panel the celebration is dismissed at once.
    OnBoostUpgraded(element.id, !(element.locked || element.tutorialLocked));
}

void CSBoostLoadOut::PrepareUpgrade()
{
    // A trail of an earlier upgrade still flying stops; the card shows the element as it is now.
    if (!mRewardTrail)
        return;
    mRewardTrail->Stop();
    mOpened = FindBoostElement(mOpened.id);
    if (mOpenCard)
        mOpenCard->SetBoostElement(mOpened);
}

void CSBoostLoadOut::OnBoostUpgraded(const std::string& id, bool upgrade)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher) {
        dispatcher->Send(kMsgUpgradePanelClosed, nullptr);
        // The tutorial reads the boost's name as a zero-terminated text.
        std::string announced = id;
        dispatcher->Send(kMsgBoostAnnounced, announced.data());
        bool refreshed = true;
        dispatcher->Send(kMsgLoadoutRefreshed, &refreshed);
    }
    if (upgrade) {
        // The list as it still is holds the reward of the upgrade just bought: the card shows it
        // while its trail flies, and the rebuilt element once the trail has landed.
        mOpened = FindBoostElement(id);
        if (mOpenCard)
            mOpenCard->SetBoostElement(mOpened);
        PlayRewardTrail(std::min(mOpened.upgradeRewardAmount, 10),
                        Tavo::CurrencyAccount::GetCurrencyTypeFromString(mOpened.upgradeRewardType),
                        mOpenCard ? mOpenCard->GetRewardedCurrencyImage() : nullptr);
        RebuildBoostList(true);
        // Without a trail (no reward picture) nothing would refresh the card later.
        if (!mRewardTrail) {
            mOpened = FindBoostElement(id);
            if (mOpenCard)
                mOpenCard->SetBoostElement(mOpened);
        }
    } else {
        RebuildBoostList(true);
        mOpened = FindBoostElement(id);
        if (mOpenCard)
            mOpenCard->SetBoostElement(mOpened);
    }
    SetScreenState(kCardOpen);
    BoostLevelMessage level{id, FindBoostElement(id).level};
    if (dispatcher)
        dispatcher->Send(kMsgBoostLevelChanged, &level);
}

void CSBoostLoadOut::UseOpenedBoost()
{
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    if (boosts.IsBoostEquipped(mOpened.id)) {
        ScreenServiceCalls::PostSound("play_boost_bad_click");
        boosts.ShowBoostErrorPopup(1);
        SetScreenState(kMain);
        return;
    }
    const int32_t slot = boosts.FindFirstEmptySlot(false);
    if (slot < 0) {
        if (mOpenCard)
            mOpenCard->EnterReplaceMode();
        SetScreenState(kChoosingSlot);
        ScreenServiceCalls::PostSound("play_boost_bad_click");
        return;
    }
    SetScreenState(kMoving, slot);
    ScreenServiceCalls::PostSound("Play_SFX_New_EquipBoost");
}

void CSBoostLoadOut::EquipOpenCardAtSlot(int32_t slot)
{
    CLBoostCard* card = mSlots[static_cast<size_t>(slot)];
    const std::string previous = card ? card->GetElement().id : std::string();
    Tavo::BoostManager::GetInstance().EquipBoostAtSlot(mOpened.id, slot);
    if (card) {
        card->SetBoostElement(FindBoostElement(mOpened.id));
        card->SetCardState(Tavo::kCardEquippedSlot, true);
    }
    for (CLBoostCard* grid : mGridCards) {
        if (grid->GetElement().id == mOpened.id) {
            grid->SetCardState(Tavo::kCardEquipped, true);
            if (previous.empty())
                break;
        } else if (!previous.empty() && grid->GetElement().id == previous) {
            grid->SetCardState(Tavo::kCardUnlocked, true);
        }
    }
    UpdateContextualText();
}

void CSBoostLoadOut::RemoveOpenedBoost()
{
    ScreenServiceCalls::PostSound("Play_SFX_New_UnequipBoost");
    SetScreenState(kMain);
    const int32_t slot = Tavo::BoostManager::GetInstance().UnequipBoost(mOpened.id);
    if (CLBoostCard* card = GetSlotCard(slot))
        card->SetBoostElement(Tavo::BoostMenuElement());
    for (CLBoostCard* grid : mGridCards)
        if (grid->GetElement().id == mOpened.id) {
            grid->SetCardState(Tavo::kCardUnlocked, true);
            break;
        }
    UpdateContextualText();
}

void CSBoostLoadOut::CloseOpenCard()
{
    ScreenServiceCalls::PostSound("Play_SFX_New_BoostInfoPopUpClose");
    SetScreenState(kMain);
}

// ---- leaving the screen -------------------------------------------------------------------------

void CSBoostLoadOut::ShowLoadOutPopup(const std::string& title, const std::string& message,
                                      const std::string& yesLabel, const std::string& yes,
                                      const std::string& noLabel, const std::string& no)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle(title);
    info->SetMessage(message);
    auto* buttons = CocosGenericPopUpButtonInfo::Create();
    buttons->SetPositiveButton(yesLabel, yes);
    buttons->SetNegativeButton(noLabel, no);
    info->SetButtonInfo(buttons);
    info->clickCallback = [this](std::string button) { OnPopupButton(button); };
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ShowPopup("GenericPopup", info);
}

bool CSBoostLoadOut::PassesContestChecks()
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (!services.isTournamentMode())
        return true;
    if (!services.isNetworkAvailable()) {
        OnTourNetworkLost();
        return false;
    }
    if (!services.isTourLoadoutValid()) {
        if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
            manager->ShowPopup("InvalidTourCriteriaPopup");
        services.trackTourError(kTourCriteriaNotMet, "BoostLoadOut");
        return false;
    }
    // Computing its results, ended or expired: the contest cannot be played any more.
    const int32_t state = services.currentTourState();
    if (state > 1) {
        ShowContestEndedPopup(services.currentTourName());
        return false;
    }
    return true;
}

void CSBoostLoadOut::OnPlayPressed()
{
    if (!PassesContestChecks())
        return;
    Tavo::BoostManager& boosts = Tavo::BoostManager::GetInstance();
    const bool gemerator = boosts.IsBoostEquipped(kGemerator);
    const bool dash = boosts.IsBoostEquipped(kRGDash);
    if (!gemerator && !dash) {
        StartRound();
        return;
    }
    const std::string names = gemerator && dash ? FindBoostElement(kGemerator).displayName + "," +
                                                      FindBoostElement(kRGDash).displayName
                              : FindBoostElement(gemerator ? kGemerator : kRGDash).displayName;
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const bool withGem = !services.activeRareGem().empty();
    if (withGem && services.rareGemSupportsGemBoosts()) {
        StartRound();
        return;
    }
    const std::string message =
        withGem ? "A " + names + " Boost will not function for this equipped rare gem.\nDo you still want to proceed?"
                : "A " + names + " Boost will not function when a rare gem is not equipped.\nDo you still want to proceed?";
    ShowLoadOutPopup("WARNING!!", message, "YES", kPlayPositive, "NO", kPlayNegative);
}

void CSBoostLoadOut::StartRound()
{
    // The equipped rare gem is paid when the round starts: without the coins for it the player
    // stays here (the balance is signed 64-bit, the price a 32-bit counter).
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    const bool withGem = !services.activeRareGem().empty();
    const int64_t price = withGem ? services.activeRareGemPrice() : 0;
    const Tavo::CurrencyManager* currency = Tavo::BoostManager::GetInstance().GetServices().currency;
    const int64_t balance = (currency ? *currency : Tavo::CurrencyManager::GetInstance()).GetBalance(0);
    if (withGem && balance < price) {
        ScreenServiceCalls::PostSound("play_boost_bad_click");
        Tavo::BoostManager::GetInstance().ShowOutOfCurrencyPopup(Tavo::CurrencyManager::GetCurrencyString(0), " PLAY");
        return;
    }
    ScreenServiceCalls::PostSound("Play_SFX_New_BoostButtonPress");
    services.playRound();
}

void CSBoostLoadOut::OnHomePressed()
{
    ScreenServiceCalls::PostSound("play_button_press");
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (services.isTournamentMode()) {
        ShowLoadOutPopup("ARE YOU SURE?",
                         "Return to the Krusp Champions Lobby? Your contest cost and Rare Gem purchase will be refunded.",
                         "YES", kGoToMainMenu, "NO", "");
        return;
    }
    if (!services.activeRareGem().empty()) {
        ShowLoadOutPopup("ARE YOU SURE?", "Return to the leaderboard and cancel your Rare Gem purchase?", "YES",
                         kGoToMainMenu, "NO", "");
        return;
    }
    services.undoPreRoundSpending();
    services.goHome();
}

void CSBoostLoadOut::OnPopupButton(const std::string& button)
{
    const Tavo::BoostScreenServices& services = Tavo::GetBoostScreenServices();
    if (button == kGoToMainMenu || button == kGoToMainMenuTourEnded) {
        if (services.isTournamentMode())
            services.trackTourAction("TOURNAMENT_HOME", kViewName);
        services.goHome();
        services.undoPreRoundSpending();
    } else if (button == kPlayPositive) {
        StartRound();
    } else if (button == kProceedReplay) {
        ScreenServiceCalls::PostSound("play_button_press");
        services.playLastGameReplay();
    }
}

void CSBoostLoadOut::ShowContestEndedPopup(const std::string& tourName)
{
    if (!std::exchange(mFirstShow, false))
        return;
    ShowLoadOutPopup(tourName + " has ended",
                     "The Contest you are trying to play has ended. A new one can be played from the lobby", "OK",
                     kGoToMainMenuTourEnded, "", "");
}

void CSBoostLoadOut::OnTourNetworkLost()
{
    ShowGenericNotice("No Internet", "Please make sure you are connected to the internet in order to play in champions mode.");
}

void CSBoostLoadOut::ShowReplayPopup()
{
    ShowLoadOutPopup("LAST GAME REPLAY",
                     "If RG, Rozazi and Boosts assets for replay are available, replay will be opened", "PROCEED",
                     kProceedReplay, "CANCEL", "CANCEL");
}
