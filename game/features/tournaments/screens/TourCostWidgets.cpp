/*
 * Shows what a tournament entry costs and carries out the entry. Both widgets share the helpers
 * that turn a currency and an amount into words, icon or FREE, with an amount of zero meaning
 * free. CLTourCost shows the cost its caller hands to SetCost, while CLTourEntryCost reads it from
 * the controller's current tournament and compares again on every update. Its button runs whatever
 * handler was set; the game-end panel sets one that leads to EnterTourRound, which charges the
 * player before starting the round.
 */
#include "game/features/tournaments/screens/TourCostWidgets.h"

#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr const char* kEntryCostLayout = "Tournament_Common/Layer_TournamentCost.csb";

const char* JoinOrRetry(bool retry) { return retry ? "RETRY" : "JOIN"; }

void SetText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text) text->setString(value);
}

// The currency's icon where the sprite frames have it; an unknown key leaves the image as it was.
void ShowCurrencyIcon(cocos2d::ui::ImageView* image, const std::string& currency)
{
    const std::string frame = CocosAssetPaths::GetCurrencyIconPath(currency);
    if (image && !frame.empty() && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
}

// The amount with its currency's icon, or the FREE mark for a free entry.
void ShowAmount(cocos2d::ui::Text* amountText, cocos2d::ui::ImageView* image, cocos2d::Node* freeMark,
                const std::string& currency, int64_t amount)
{
    // Only exactly zero counts as free. A negative amount is shown as 0 with its icon, because
    // casting -1 to an unsigned type would print a huge number.
    const bool free = amount == 0;
    if (!free) {
        SetText(amountText, UIFormat::FormatCompactNumber(static_cast<uint64_t>(amount < 0 ? 0 : amount), false));
        ShowCurrencyIcon(image, currency);
    }
    if (amountText) amountText->setVisible(!free);
    if (image) image->setVisible(!free);
    if (freeMark) freeMark->setVisible(free);
}

std::string CostLine(bool retry, const std::string& currency, int64_t amount)
{
    return std::string(JoinOrRetry(retry)) + " " +
           (amount != 0 ? UIFormat::FormatCompactNumber(static_cast<uint64_t>(amount < 0 ? 0 : amount), false) + " " +
                              currency
                        : std::string("FREE"));
}

}  // namespace

CLTourCost::~CLTourCost()
{
    ReleaseTimeline(m_timeline);
}

void CLTourCost::LoadMembers()
{
    m_joinRetry1 = TourChild<cocos2d::ui::Text>(this, "JoinRetry_Text_01");
    m_joinRetry2 = TourChild<cocos2d::ui::Text>(this, "JoinRetry_Text_02");
    m_amountText = TourChild<cocos2d::ui::Text>(this, "Currency_Text");
    m_currencyImage = TourChild<cocos2d::ui::ImageView>(this, "Currency_Image");
    m_free = getChildByName("Text_Free");
    // SetCost can run LoadMembers ahead of the view's own call, so a timeline that already exists
    // is kept rather than retained a second time.
    if (!m_timeline) m_timeline = CreateRetainedTimeline(kLooksLayout);
}

void CLTourCost::OnViewUnloaded()
{
    ReleaseTimeline(m_timeline);
}

void CLTourCost::SetCost(bool isRetry, const TourCostRecord& cost)
{
    // A card may be given its tournament before its own members were looked up.
    if (!m_joinRetry1) LoadMembers();
    m_isRetry = isRetry;
    m_currency = cost.first;
    m_amount = cost.second;
    SetText(m_joinRetry1, JoinOrRetry(isRetry));
    SetText(m_joinRetry2, JoinOrRetry(isRetry));
    // A free entry leaves the previous amount and icon loaded; the look played below, or
    // ShowAmount, puts FREE in their place.
    if (m_amount != 0) {
        SetText(m_amountText, UIFormat::FormatCompactNumber(static_cast<uint64_t>(m_amount < 0 ? 0 : m_amount), false));
        ShowCurrencyIcon(m_currencyImage, m_currency);
    }
    // The look shows the amount and its icon, or FREE in their place; without its timeline the
    // widget shows them itself.
    if (!PlayTimelineAnimation(m_timeline, this, m_amount != 0 ? "animation_TCurrency" : "animation_TFREE", false))
        ShowAmount(m_amountText, m_currencyImage, m_free, m_currency, m_amount);
}

std::string CLTourCost::GetText() const { return CostLine(m_isRetry, m_currency, m_amount); }

// Each check that can end the entry without cost comes before the charge, and the round starts
// only after the charge has answered. Neither the charge nor the start is given the tour argument:
// it supplies the tracked id, the progress lookup and the currency named in the popup.
void EnterTourRound(const TourInfo& tour)
{
    TourFeature* feature = TourScreensFeature();
    if (!feature) return;
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // A first entry asks for the nickname the leaderboards show; nothing is charged until the
    // player has one.
    if (GetTourScreenServices().needsNickname()) {
        CocosSceneManager::GetInstance()->ShowPopup("NameEntry", nullptr);
        TrackTourAction("FTUE_CREATE_PROFILE", "TOURNAMENT_FTUE", tour.GetTourId());
        return;
    }
    // The contest's criteria are not judged here: the way in leads to the loadout, where the
    // player can change what breaks them, and the loadout's Play judges the whole loadout.
    // No round to start: nothing is charged for one.
    if (!GetTourScreenServices().playCurrentTour.Wired()) return;
    // The entry is charged once; a balance below the cost opens the out-of-currency popup.
    const int charged = feature->GetEntryCost().ChargeEntryCost(feature->GetController(), CurrencyManager::GetInstance());
    if (charged == TourEntryCostHandler::kNotEnoughCurrency) {
        auto progress = TourScreensProgress();
        // Missing progress, or no record for this tournament, counts as not joined, so the popup
        // then names the joining currency instead of the retry currency.
        const bool joined = progress && progress->GetProgressInfo(tour.GetTourId());
        const std::string currency = (joined ? tour.GetRetryCost() : tour.GetJoiningCost()).first;
        CocosSceneManager::GetInstance()->ShowPopup("OutofCurrency",
                                                    std::make_shared<OutOfCurrencyViewData>(currency, "TOURNAMENT"));
        return;
    }
    // An entry the handler reports as already charged still leads to the round; other results end
    // here.
    if (charged != TourEntryCostHandler::kEntered && charged != TourEntryCostHandler::kAlreadyCharged) return;
    GetTourScreenServices().playCurrentTour();
}

void CLTourEntryCost::SetGameEndPanel()
{
    SetType(kGameEnd);
    // The results screen hides its PLAY AGAIN after a tournament round: this button plays the
    // current tournament again while it runs.
    SetEnterHandler([this] {
        // The tournament is looked up on each click rather than captured, so a button still on
        // screen after the tournament has ended does nothing.
        TourController* controller = TourScreensController();
        auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
        if (tour && tour->GetState() == TourInfo::kOngoing && m_state != kShownOnly) EnterTourRound(*tour);
    });
}

void CLTourEntryCost::LoadMembers()
{
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline(kEntryCostLayout);
    m_isRetry = false;
    // This selects the information panel, so SetGameEndPanel has to be called after LoadMembers or
    // its choice of panel is overwritten.
    SetType(kInfoScreen);
}

void CLTourEntryCost::OnViewUnloaded()
{
    if (!m_timeline) return;
    m_timeline->stop();
    m_timeline->release();
    // With the pointer null, PlayStateAnimation plays nothing and a later LoadMembers creates a
    // new timeline.
    m_timeline = nullptr;
}

// Both panels are searched for the same child names, so a change of type has to look up every
// member pointer again; otherwise the cost would be written into the hidden panel.
void CLTourEntryCost::SetType(TYPE type)
{
    m_type = type;
    cocos2d::Node* first = getChildByName("Panel_Cost_Type_1");
    cocos2d::Node* second = getChildByName("Panel_Cost_Type_2");
    m_panel = type == kGameEnd ? second : first;
    if (first) first->setVisible(m_panel == first);
    if (second) second->setVisible(m_panel == second);
    m_button = TourChild<cocos2d::ui::Button>(m_panel, "Btn_Cost");
    m_label1 = TourChild<cocos2d::ui::Text>(m_panel, "Text_Id_01");
    m_label2 = TourChild<cocos2d::ui::Text>(m_panel, "Text_Id_02");
    m_costText = TourChild<cocos2d::ui::Text>(m_panel, "Text_Cost");
    m_currencyImage = TourChild<cocos2d::ui::ImageView>(m_panel, "Image_Currency");
    m_free = m_panel ? m_panel->getChildByName("Text_Free") : nullptr;
    RefreshCost();
    // Without this the engine would not call update, which is what notices a join learned of late.
    scheduleUpdate();
    if (m_button)
        m_button->addClickEventListener([this](cocos2d::Ref*) {
            // m_enter is read at the click, so the handler may be set before or after SetType and
            // the latest one counts. With none set, the click does nothing.
            if (m_enter) m_enter();
        });
}

void CLTourEntryCost::RefreshCost()
{
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    if (tour && tour->GetState() == TourInfo::kOngoing) {
        // m_isRetry is stored together with the cost it selects, so update can later compare it
        // with the joined state to see whether the shown cost is out of date.
        m_isRetry = controller->HasJoinedTour(tour->GetTourId());
        const TourCostRecord cost = m_isRetry ? tour->GetRetryCost() : tour->GetJoiningCost();
        m_currency = cost.first;
        m_amount = cost.second;
    }
    ShowAmount(m_costText, m_currencyImage, m_free, m_currency, m_amount);
}

void CLTourEntryCost::update(float dt)
{
    cocos2d::ui::Widget::update(dt);
    if (m_state != kOffered && m_state != kShownOnly) return;
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    // A joined state equal to m_isRetry means nothing has changed. After a join the two differ
    // once, RefreshCost makes them equal again, and so the animation restarts a single time
    // instead of on every frame.
    if (!tour || tour->GetState() != TourInfo::kOngoing || controller->HasJoinedTour(tour->GetTourId()) == m_isRetry)
        return;
    RefreshCost();
    PlayStateAnimation(m_state);
}

void CLTourEntryCost::SetState(int32_t state)
{
    m_state = state;
    // The refresh has to come first: the animation name depends on m_amount and the labels on
    // m_isRetry.
    RefreshCost();
    PlayStateAnimation(state);
    if (m_button) m_button->setEnabled(state != kShownOnly);
}

void CLTourEntryCost::PlayStateAnimation(int32_t state)
{
    std::string name;
    if (state == kOffered || state == kShownOnly) {
        name = m_amount != 0 ? "animation_cost" : "animation_free";
        SetText(m_label1, JoinOrRetry(m_isRetry));
        SetText(m_label2, JoinOrRetry(m_isRetry));
    } else if (state == kComputing) {
        name = "animation_computing";
    }
    if (name.empty()) return;
    // An offered entry costing 25 on the game-end panel plays "animation_cost_type_2"; the
    // computing state on the information panel plays "animation_computing_type_1".
    name += m_type == kGameEnd ? "_type_2" : "_type_1";
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(name)) return;
    // The timeline may still be running from the previous state and must be stopped before it is
    // run again. The retain taken at its creation keeps it alive when the node lets go of it here.
    stopAllActions();
    runAction(m_timeline);
    m_timeline->play(name, false);
}

std::string CLTourEntryCost::GetText() const { return CostLine(m_isRetry, m_currency, m_amount); }

}  // namespace Tavo
