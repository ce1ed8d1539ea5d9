/*
 * Runs the tournament screen with its info and leaderboard tabs, the leaderboard's rows, and the
 * slider that shows a player's loadout and replay button. A tapped row stores its button's world
 * position in its data and sends that data with kOpenSlider; the slider opens there, while the
 * popup arms a dismiss layer whose tap sends kCloseSlider. Rows and slider keep raw pointers to
 * the row data, which has to outlive their use of it. The popup reads the controller's current
 * tour on attach, and its entry button follows the tour's state, the game state and whether the
 * needed content is ready.
 */
#include "game/features/tournaments/screens/TourInfoScreen.h"

#include <algorithm>

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/KruspImageView.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerRecord.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/features/tournaments/screens/TourCostWidgets.h"
#include "game/features/tournaments/screens/TourRewardCells.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// This one table drives both subscribing and unsubscribing, so an id added here is covered in
// both. kDownloadInstalled is left out because the popup subscribes to it only while it waits for
// content.
const int32_t kInfoMessages[] = {TourMessages::kTourStateChanged, TourScreenMessages::kOpenSlider, TourScreenMessages::kCloseSlider,
                                 TourScreenMessages::kTieBreakerOpen, TourScreenMessages::kTieBreakerClose};
// A game state in which the player is choosing a loadout or looking at a round's results.
constexpr int kBoostsGameState = 7;
// A withheld WATCH drawn at half its brightness.
constexpr cocos2d::Color3B kWithheldWatchTint(128, 128, 128);
// In this state, as in kBoostsGameState, an ongoing tour offers no entry: AttachToScene skips the
// content check and UpdateEntryCost hides the cost widget.
constexpr int kGameOverGameState = 10;
// Closing the popup clears the controller's current tour only in this state.
constexpr int kMainMenuGameState = 6;
// The leaderboards' nickname popup.

std::string InfoText(const cocos2d::ui::Text* text)
{
    return text ? text->getString() : std::string();
}

void SetInfoText(cocos2d::Node* under, const char* name, const std::string& value)
{
    if (auto* text = TourChild<cocos2d::ui::Text>(under, name)) text->setString(value);
}

int InfoGameState()
{
    TourFeature* feature = TourScreensFeature();
    // Without a feature the answer is 0, which equals none of the game states tested here.
    return feature ? feature->GetController().GetGameState() : 0;
}

void SendInfoMessage(int32_t id, void* payload)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(id, payload);
}

// Plays a leaderboard row's replay; none, or one that does not play here, gets the notice.
void PlaySliderReplay(const TourReplay* replay)
{
    TourFeature* feature = TourScreensFeature();
    KruspCore::KruspLogic* engine = feature ? feature->GetEngine() : nullptr;
    std::string error;
    // The order of the tests matters: a non-null engine implies a non-null feature, so PlayReplay
    // is reached only with a replay, an engine and a feature. The error text is not shown; each
    // failure gets the same notice.
    if (!replay || !engine || feature->PlayReplay(*replay, *engine, error) != TourReplay::kPlayable)
        ShowTourNotice("Oops!", "Cannot get replay now. Please try again later.");
}

}  // namespace

// ---- a leaderboard row ---------------------------------------------------------------------

CLTourLeaderboardElement::CLTourLeaderboardElement() = default;
CLTourLeaderboardElement::~CLTourLeaderboardElement() = default;

void CLTourLeaderboardElement::LoadMembers()
{
    m_score = TourChild<cocos2d::ui::Text>(this, "Text_HighScore");
    m_name = TourChild<cocos2d::ui::Text>(this, "Text_PlayerName");
    m_rank = TourChild<cocos2d::ui::Text>(this, "Text_Rank");
    m_sliderButton = TourChild<cocos2d::ui::Button>(this, "Btn_LeaderBoardSlider");
    m_playerPanel = TourChild<cocos2d::ui::Layout>(this, "Panel_PlayerData");
    m_tieBreaker = getChildByName("Image_Tiebreaker_Icon");
    m_reward = dynamic_cast<CLTourLeaderboardReward*>(getChildByName("LB_Reward"));
    m_tierLayer = getChildByName("Layer_RankTierBG");
    m_shineLayer = getChildByName("Layer_TournamentLB_Shine");
    if (auto* picture = TourChild<cocos2d::ui::ImageView>(this, "Image_UserProfile"))
        m_picture = std::make_unique<KruspImageView>(picture);
    // The three timelines are retained, so one that is still held from an earlier load is kept.
    // Creating another over it would lose the pointer needed to release it.
    if (!m_tierTimeline)
        m_tierTimeline = CreateRetainedTimeline("Leaderboard/Layer_RankTierBG.csb");
    if (!m_rowTimeline)
        m_rowTimeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb");
    if (!m_shineTimeline)
        m_shineTimeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_TournamentLB_Sheen.csb");
    // Until SetData gives the cell a row, a tap or message 120 does nothing.
    m_row = nullptr;
    if (m_playerPanel) {
        // Touches are passed on to the parent widgets too, so a drag that begins on this panel can
        // still reach a list around it.
        m_playerPanel->setPropagateTouchEvents(true);
        m_playerPanel->setTouchEnabled(true);
        m_playerPanel->addClickEventListener([this](cocos2d::Ref*) { OpenSlider(); });
    }
}

void CLTourLeaderboardElement::OnViewUnloaded()
{
    // Each timeline is stopped on the node that runs it before it is released: the tier and shine
    // timelines on their own layers, the row timeline on the cell itself.
    if (m_tierTimeline && m_tierLayer)
        m_tierLayer->stopAction(m_tierTimeline);
    if (m_shineTimeline && m_shineLayer)
        m_shineLayer->stopAction(m_shineTimeline);
    if (m_rowTimeline)
        stopAction(m_rowTimeline);
    ReleaseTimeline(m_tierTimeline);
    ReleaseTimeline(m_shineTimeline);
    ReleaseTimeline(m_rowTimeline);
    m_picture.reset();
}

void CLTourLeaderboardElement::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The check keeps a second attach without a detach from subscribing the cell twice.
    if (dispatcher && !dispatcher->IsSubscribed(this, 120)) dispatcher->Subscribe(this, 120, 0);
}

void CLTourLeaderboardElement::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Unsubscribe(this, 120, QZ::Messaging::Dispatcher::kAnyPriority);
}

// The payload of message 120 is compared by address, so the sender has to pass the very
// PlayerRecord this row points to; a copy with the same id would not match.
bool CLTourLeaderboardElement::HandleMessage(int32_t messageId, void* payload)
{
    // 120: the tie-breaker popup asks for the slider of a player's row.
    if (messageId == 120 && m_row && payload == m_row->player) OpenSlider();
    return true;
}

// The player's own row is tested first, so it gets "animation_LBPlayer" even at rank 1. For the
// others the unsigned comparison accepts ranks 1 to 3: rank 3 becomes 2, which is below 3, while
// rank 4 becomes 3, which is not.
std::string CLTourLeaderboardElement::RowAnimation(const TourLeaderboardRow& row, const std::string& userId)
{
    if (row.player && row.player->mId == userId)
        return "animation_LBPlayer";
    // Rank 0 compares as the largest: an unranked row is a plain one.
    return static_cast<uint32_t>(row.rank - 1) < 3u ? "animation_LBTop3" : "animation_LBNormal";
}

// Fills the cell from one leaderboard row. A null row stops the shine and clears m_row, so taps do
// nothing, but the texts of the row before it remain.
void CLTourLeaderboardElement::SetData(TourLeaderboardRow* row)
{
    // A reused cell stops the shine of the row it showed before.
    if (m_shineTimeline && m_shineTimeline->isPlaying()) {
        if (m_shineLayer)
            m_shineLayer->stopAction(m_shineTimeline);
        // Going back to frame 0 returns the layer to the animation's start. Only the player's own
        // row starts the shine again further down.
        m_shineTimeline->gotoFrameAndPause(0);
    }
    m_row = row;
    if (!row || !row->player) return;
    TourController* controller = TourScreensController();
    const bool own = controller && row->player->mId == controller->GetUserId();
    if (m_reward) {
        // The reward panel shows on the player's own row once its reward is claimed.
        bool claimed = false;
        // The claim is looked up for the player's own row only, so other players' rows pass
        // claimed as false.
        if (own && row->rewardTier) {
            auto progress = TourScreensProgress();
            const auto info = progress && controller ? progress->GetProgressInfo(controller->GetCurrentTourId()) : nullptr;
            claimed = info && info->claimed;
        }
        // The panel needs both a reward tier and a true result from SetReward. Without a tier
        // SetReward is not called at all, so whatever the panel held before is just hidden.
        m_reward->setVisible(row->rewardTier && m_reward->SetReward(&row->rewardTier, claimed));
    }
    std::string name = own ? std::string("YOU") : row->player->mName;
    // The length is counted in bytes, not letters, so a name in two-byte letters is cut after half
    // as many of them. The dots come on top of the limit.
    if (name.size() > kMaxNameLength)
        name = name.substr(0, kMaxNameLength) + "...";
    // Names come from other players: drawn in their printable form (a cut sequence included).
    name = PrintablePlayerName(name);
    if (m_name)
        m_name->setString(name);
    // The shine loops, so it has to be stopped when the cell is reused, as is done at the top.
    if (own)
        PlayTimelineAnimation(m_shineTimeline, m_shineLayer, "animation_Shine", true);
    if (m_score)
        m_score->setString(WideToNarrowString(FormatGroupedInt64(row->player->mHighScore)));
    if (m_rank)
        m_rank->setString(std::to_string(row->rank));
    if (m_tieBreaker)
        m_tieBreaker->setVisible(row->isTied);
    if (m_picture)
        ShowPlayerPictureOverDefault(*m_picture, row->player->mProfilePicPath);
    PlayTimelineAnimation(m_rowTimeline, this, RowAnimation(*row, controller ? controller->GetUserId() : std::string()),
                          false);
    // No tier gives -1, which like any index above 2 ends in "animation_RankTierNormal"; 0, 1 and
    // 2 pick gold, silver and bronze.
    const int tierIndex = row->rewardTier ? row->rewardTier->GetIndex() : -1;
    m_tierAnimation = tierIndex == 0   ? "animation_RankTierGold"
                      : tierIndex == 1 ? "animation_RankTierSilver"
                      : tierIndex == 2 ? "animation_RankTierBronze"
                                       : "animation_RankTierNormal";
    PlayTimelineAnimation(m_tierTimeline, m_tierLayer, m_tierAnimation, false);
}

std::string CLTourLeaderboardElement::GetRankText() const { return InfoText(m_rank); }
std::string CLTourLeaderboardElement::GetNameText() const { return InfoText(m_name); }
std::string CLTourLeaderboardElement::GetScoreText() const { return InfoText(m_score); }

void CLTourLeaderboardElement::OpenSlider()
{
    if (!m_row) return;
    cocos2d::Node* anchor = m_sliderButton ? static_cast<cocos2d::Node*>(m_sliderButton) : this;
    // The point is kept in world space because the slider can have a different parent; Open
    // converts it into that parent's space. Without a slider button the cell's own position is
    // used.
    const cocos2d::Vec2 world = anchor->getParent() ? anchor->getParent()->convertToWorldSpace(anchor->getPosition())
                                                     : anchor->getPosition();
    m_row->sliderAnchor[0] = world.x;
    m_row->sliderAnchor[1] = world.y;
    // The message carries one pointer, so the anchor travels inside the row data. It has to be
    // written before sending, as Open reads it from there.
    SendInfoMessage(TourScreenMessages::kOpenSlider, m_row);
}

// ---- the slider ----------------------------------------------------------------------------

namespace {
// What an empty slot shows, and the picture group the boosts' pictures come from.
constexpr const char* kSliderNoBoostPicture = "Common/No_BoostBG.png";
constexpr const char* kSliderNoRareGemPicture = "Common/N_RGIcon_BG.png";
constexpr int kSliderBoostPictureGroup = 1;
}  // namespace

void CLTourLeaderboardSlider::LoadMembers()
{
    m_watch = TourChild<cocos2d::ui::Button>(this, "Btn_WatchReplay");
    if (m_watch) {
        // The button stays disabled until RefreshWatchButton finds a replay that can be watched,
        // which is first asked when the intro ends.
        m_watch->setEnabled(false);
        m_watch->addClickEventListener([this](cocos2d::Ref*) { OnWatchReplay(); });
    }
    // The old wrapper is dropped first, so a newly loaded layout without this image does not leave
    // one pointing at the previous widget. The boost slots below are handled the same way.
    m_rareGem.reset();
    if (auto* view = TourChild<cocos2d::ui::ImageView>(this, "LB_RG"))
        m_rareGem = std::make_unique<KruspImageView>(view);
    for (int i = 0; i < kBoostSlots; ++i) {
        m_boosts[i].reset();
        if (auto* view = TourChild<cocos2d::ui::ImageView>(this, ("LB_Boost" + std::to_string(i)).c_str()))
            m_boosts[i] = std::make_unique<KruspImageView>(view);
        m_levels[i] = TourChild<cocos2d::ui::Text>(this, ("Level_Boost" + std::to_string(i)).c_str());
    }
    m_tieBreaker = TourChild<cocos2d::ui::Text>(this, "Text_Score_Name");
    m_row = nullptr;
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_Tournament_LBSlider.csb");
    // The slider stays hidden until a kOpenSlider message brings it a row.
    setVisible(false);
}

CLTourLeaderboardSlider::~CLTourLeaderboardSlider() { ReleaseTimeline(m_timeline); }

void CLTourLeaderboardSlider::OnViewUnloaded()
{
    m_rareGem.reset();
    for (auto& boost : m_boosts)
        boost.reset();
    // The timeline runs on the slider itself and is stopped there before it is released.
    if (m_timeline)
        stopAction(m_timeline);
    ReleaseTimeline(m_timeline);
}

// Checks the replay at once and then every 3 seconds, so the button follows a later change in what
// TourScreensReplayWatchable answers. The timer runs until the slider is closed, detached or
// opened for another row.
void CLTourLeaderboardSlider::OnIntroFinished()
{
    RefreshWatchButton();
    schedule([this](float) { RefreshWatchButton(); }, 3.0f, "CLTourLeaderboardSliderWatch");
}

void CLTourLeaderboardSlider::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (int32_t id : {TourScreenMessages::kOpenSlider, TourScreenMessages::kCloseSlider})
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
}

void CLTourLeaderboardSlider::DetachFromScene()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : {TourScreenMessages::kOpenSlider, TourScreenMessages::kCloseSlider})
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
    unschedule("CLTourLeaderboardSliderWatch");
}

bool CLTourLeaderboardSlider::HandleMessage(int32_t messageId, void* payload)
{
    // The payload is cast unchecked, so a sender of kOpenSlider has to pass a TourLeaderboardRow.
    // A null payload is ignored.
    if (messageId == TourScreenMessages::kOpenSlider && payload) {
        Open(static_cast<TourLeaderboardRow*>(payload));
    } else if (messageId == TourScreenMessages::kCloseSlider) {
        // m_row stays set after closing, so it is stopping the timer that ends the refreshes of
        // the hidden slider.
        unschedule("CLTourLeaderboardSliderWatch");
        setVisible(false);
    }
    return true;
}

// Places the slider beside the tapped row, fills it and plays its intro. It can be called while
// already open for another row, so it resets what that row left behind.
void CLTourLeaderboardSlider::Open(TourLeaderboardRow* row)
{
    m_row = row;
    if (!row || !row->player) return;
    if (getParent()) {
        const cocos2d::Vec2 local =
            getParent()->convertToNodeSpace(cocos2d::Vec2(row->sliderAnchor[0], row->sliderAnchor[1]));
        // Moves left by the full width and down by half the height from the row's anchor. With a
        // slider of 400 by 200 and a local anchor of (900, 300), the position becomes (500, 200).
        setPosition(cocos2d::Vec2(local.x - getContentSize().width, local.y - getContentSize().height / 2));
    }
    setVisible(true);
    ShowLoadout(*row->player);
    if (m_tieBreaker)
        m_tieBreaker->setString(row->isTied ? std::to_string(row->player->mSecondaryScore) : std::string());
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // The replay is offered once the slider has opened.
    unschedule("CLTourLeaderboardSliderWatch");
    // Clears the state left by the row shown before, so the button cannot be pressed for the new
    // row until its own replay has been checked.
    if (m_watch) {
        m_watch->setBright(false);
        m_watch->setEnabled(false);
    }
    const char* intro =
        row->isTied ? "animation_SliderIntro_WithTieBreaker" : "animation_SliderIntro_WithoutTieBreaker";
    // If the intro cannot be played, no end callback will come, so the finishing step is run
    // directly. Without that the watch button would stay disabled.
    if (!PlayTimelineAnimation(m_timeline, this, intro, false, [this](const std::string&) { OnIntroFinished(); }))
        OnIntroFinished();
}

// Empties all the slots before filling them, because the slider is reused: a player with fewer
// boosts than the one before would otherwise show some of the other's pictures and levels.
void CLTourLeaderboardSlider::ShowLoadout(const PlayerRecord& player)
{
    for (int i = 0; i < kBoostSlots; ++i) {
        if (m_boosts[i])
            m_boosts[i]->LoadTexture(kSliderNoBoostPicture, kTextureSourceFrame);
        if (m_levels[i])
            m_levels[i]->setString(std::string());
    }
    if (m_rareGem)
        m_rareGem->LoadTexture(kSliderNoRareGemPicture, kTextureSourceFrame);
    // Boosts beyond kBoostSlots are not shown, and slots beyond the player's boosts keep the empty
    // picture.
    const size_t used = std::min<size_t>(kBoostSlots, player.mBoosts.size());
    for (size_t i = 0; i < used; ++i) {
        const PlayerRecord::BoostEntry& boost = player.mBoosts[i];
        if (m_boosts[i])
            m_boosts[i]->SetImage(KruspImageCache::GetImageEntry(kSliderBoostPictureGroup, boost.mId, false, false));
        // A boost at its highest level reads "Max"; one this device does not know has the
        // usual eleven levels.
        const bool atMax = boost.mLevel >= GetTourScreenServices().maxBoostLevel(boost.mId);
        // With a highest level of 11, level 11 or above reads "Max" and level 10 reads "LVL 10".
        if (m_levels[i])
            m_levels[i]->setString(atMax ? std::string("Max") : "LVL " + std::to_string(boost.mLevel));
    }
    // The gems the game ships are drawn from its own sheet, the others from their downloaded picture.
    if (m_rareGem)
        ShowRareGemPicture(*m_rareGem, player.mRareGemUsed);
}

std::string CLTourLeaderboardSlider::GetLevelText(int slot) const
{
    // A slot outside the range reads as empty text instead of indexing past the array.
    return slot >= 0 && slot < kBoostSlots ? InfoText(m_levels[slot]) : std::string();
}

std::string CLTourLeaderboardSlider::GetTieBreakerText() const
{
    return InfoText(m_tieBreaker);
}

bool CLTourLeaderboardSlider::IsWatchEnabled() const
{
    return m_watch && m_watch->isEnabled();
}

void CLTourLeaderboardSlider::RefreshWatchButton()
{
    // A missing row or player counts as not watchable, and both are tested before the player is
    // dereferenced.
    const bool usable = m_row && m_row->player && TourScreensReplayWatchable(*m_row->player);
    if (m_watch) {
        m_watch->setBright(usable);
        m_watch->setEnabled(usable);
        // The button has no picture of its own for a replay withheld (a rival that played no
        // round, or one this device cannot play): it dims, so that it does not look offered.
        m_watch->setColor(usable ? cocos2d::Color3B::WHITE : kWithheldWatchTint);
    }
}

// Uses the replay held in the player's record when it can be read and has at least one move.
// Otherwise it asks FetchReplay for it by player id and current tour id, with PlaySliderReplay as
// the callback. If FetchReplay returns false, PlaySliderReplay is called with null and shows the
// notice.
void CLTourLeaderboardSlider::OnWatchReplay()
{
    TourFeature* feature = TourScreensFeature();
    if (!feature || !m_row || !m_row->player) return;
    TourReplay replay;
    std::string error;
    const bool read = TourReplay::ReadTree(m_row->player->GetReplayData().GetRoot(), replay, error);
    if (read && replay.header.moveCount >= 1) PlaySliderReplay(&replay);
    else if (!feature->FetchReplay(m_row->player->mId, feature->GetController().GetCurrentTourId(), PlaySliderReplay))
        PlaySliderReplay(nullptr);
    // The slider is closed in each of these cases, without waiting for a fetched replay to arrive.
    // The message also makes the popup disarm its dismiss layer.
    SendInfoMessage(TourScreenMessages::kCloseSlider, nullptr);
}

// ---- the popup -----------------------------------------------------------------------------

void CSTourInfoAndLB::LoadMembers()
{
    m_close = TourChild<cocos2d::ui::Button>(this, "Btn_Close");
    m_info = TourChild<cocos2d::ui::Button>(this, "Btn_Info");
    m_lb = TourChild<cocos2d::ui::Button>(this, "Btn_LB");
    m_tieBreaker = TourChild<cocos2d::ui::Button>(this, "Btn_TieBreaker");
    m_infoPanel = getChildByName("Tournament_Info");
    m_lbPanel = getChildByName("Tournament_LB");
    m_timer = TourChild<cocos2d::ui::Text>(this, "Text_Timer");
    m_dlc = TourChild<cocos2d::ui::Text>(this, "Text_DLC");
    m_dismiss = TourChild<cocos2d::ui::Layout>(this, "Scene_Info_Dismiss");
    if (auto* icon = TourChild<cocos2d::ui::ImageView>(this, "Image_TournamentIcon"))
        m_icon = std::make_unique<KruspImageView>(icon);
    m_cost = TourChild<CLTourEntryCost>(this, "Layer_Cost");
    if (m_close) m_close->addClickEventListener([this](cocos2d::Ref*) { Close(); });
    if (m_info) m_info->addClickEventListener([this](cocos2d::Ref*) { ShowTab(kInfoTab, false); });
    if (m_lb) m_lb->addClickEventListener([this](cocos2d::Ref*) { ShowTab(kLeaderboardTab, false); });
    // The cost widget owns the entry button; the popup only hears of a press through this handler,
    // and OnPlay decides whether it counts.
    if (m_cost) m_cost->SetEnterHandler([this] { OnPlay(); });
    if (m_dismiss)
        m_dismiss->addClickEventListener([this](cocos2d::Ref*) {
            // m_pendingDismiss holds the closing message of the overlay opened last, the slider or
            // the tie-breaker, and 0 when neither is waiting to be closed. The close sound plays
            // in either case.
            if (m_pendingDismiss != 0) SendInfoMessage(m_pendingDismiss, nullptr);
            ScreenServiceCalls::PostSound("Play_generic_close");
        });
    if (m_tieBreaker)
        m_tieBreaker->addClickEventListener([](cocos2d::Ref*) {
            ScreenServiceCalls::PostSound("Play_generic_tap");
            SendInfoMessage(TourScreenMessages::kTieBreakerOpen, nullptr);
        });
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    // The tie-breaker button is offered only when the current tour has an objective of a type
    // other than "score".
    if (m_tieBreaker) m_tieBreaker->setVisible(tour && tour->GetObjective() && tour->GetObjective()->type != "score");
    // The tour is read afresh in AttachToScene, and the content counts as not ready until
    // CheckContent has run for it.
    m_tour.reset();
    m_contentReady = false;
    m_checkingContent = false;
    if (!m_sheenTimeline)
        m_sheenTimeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_Tournament_InfoSheen.csb");
    // Both stay hidden until AttachToScene has something to show in them.
    if (m_cost) m_cost->setVisible(false);
    if (m_timer) m_timer->setVisible(false);
}

void CSTourInfoAndLB::CheckContent()
{
    // Starts from ready and lets each failed requirement clear it. A tour without criteria, or
    // whose criteria name no gem and no boost, is therefore ready at once.
    m_contentReady = true;
    auto criteria = m_tour ? m_tour->GetCriteria() : nullptr;
    auto gem = criteria ? criteria->GetRGCriterion() : nullptr;
    if (gem && gem->IsSpecificRareGem() && !gem->GetRareGemName().empty())
        m_contentReady = GetTourScreenServices().rareGemContentReady(gem->GetRareGemName());
    // Every boost the rules name must have its in-round art here (an unnamed boost is any boost).
    if (!criteria) return;
    // The loop goes on after a failure, so loadBoostGameArt is called for every named boost and
    // not just up to the first one that is missing.
    for (const auto& boost : criteria->GetBoostCriteria())
        if (boost && boost->IsNamedBoost() && !GetTourScreenServices().loadBoostGameArt(boost->GetBoostId()))
            m_contentReady = false;
}

CSTourInfoAndLB::~CSTourInfoAndLB() { ReleaseTimeline(m_sheenTimeline); }

void CSTourInfoAndLB::OnViewUnloaded()
{
    // The sheen's actions are stopped before the timeline they use is released.
    if (cocos2d::Node* sheen = getChildByName("Layer_Tournament_InfoSheen"))
        sheen->stopAllActions();
    ReleaseTimeline(m_sheenTimeline);
    m_icon.reset();
}

void CSTourInfoAndLB::AttachToScene()
{
    if (m_cost) m_cost->setVisible(false);
    if (m_timer) m_timer->setVisible(false);
    PlayTimelineAnimation(m_sheenTimeline, getChildByName("Layer_Tournament_InfoSheen"), "animation_Shine", true);
    TourController* controller = TourScreensController();
    m_tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    // Without a current tour the popup closes before it starts its timer or subscribes to
    // messages. DetachFromScene tests each subscription first, so it can run after this early exit
    // too.
    if (!m_tour) {
        Close();
        return;
    }
    CocosView* view = GetOwnerView();
    const auto* data = view ? CocosViewDataAs<TourTabViewData>(view->userData) : nullptr;
    // Tab 0, or no view data, leaves the choice to the popup: the leaderboard if the player has
    // progress in this tour, otherwise the info tab.
    int tab = data ? data->tab : 0;
    if (tab == 0) {
        auto progress = TourScreensProgress();
        tab = progress && progress->GetProgressInfo(m_tour->GetTourId()) ? kLeaderboardTab : kInfoTab;
    }
    // m_tour has to be set by now, since ShowTab reads its state to decide on the leaderboard
    // button.
    ShowTab(tab, true);
    SetInfoText(this, "Text_TournamentName", m_tour->GetName());
    SetInfoText(this, "Text_Description", m_tour->GetDescription());
    if (m_icon) {
        // The default icon is put up first, so there is a picture while the tour's own is being
        // fetched, and it stays if the tour has no icon address.
        m_icon->LoadTexture(std::string(kTournamentDefaultIcon), kTextureSourceFrame);
        if (!m_tour->GetIconUrl().empty())
            m_icon->SetImage(KruspImageCache::GetImageEntry(kTourPictureGroup, m_tour->GetIconUrl(), false, false));
    }
    if (m_dlc) m_dlc->setVisible(false);
    const int gameState = InfoGameState();
    m_checkingContent = false;
    if (gameState != kBoostsGameState && gameState != kGameOverGameState && m_tour->GetState() == TourInfo::kOngoing) {
        // A ready result is kept between attaches and not checked again; LoadMembers resets it.
        if (!m_contentReady) CheckContent();
        if (!m_contentReady) {
            m_checkingContent = true;
            if (m_dlc) m_dlc->setString(kContentLoadingText);
            QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
            // The subscription is made only when something is missing. HandleMessage then repeats
            // the check each time a download is installed.
            if (dispatcher && !dispatcher->IsSubscribed(this, TourScreenMessages::kDownloadInstalled))
                dispatcher->Subscribe(this, TourScreenMessages::kDownloadInstalled, 0);
        }
        if (m_dlc) m_dlc->setVisible(!m_contentReady);
    }
    // This has to follow the content check, because m_contentReady decides between play and wait.
    // It also has to follow ShowTab, whose choice for the leaderboard button it can replace.
    UpdateEntryCost();
    // Brings the tour's text up to date for the first display. The timer below only copies
    // GetTimeLeftText into the widget and does not work the text out itself.
    m_tour->UpdateTimeLeftText();
    if (m_timer) {
        m_timer->setString(m_tour->GetTimeLeftText());
        m_timer->setVisible(true);
    }
    schedule(
        [this](float) {
            if (m_tour && m_timer) m_timer->setString(m_tour->GetTimeLeftText());
        },
        1.0f, "CSTourInfoAndLBTimer");
    SetBackKeyEnabled(true);
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (int32_t id : kInfoMessages)
        if (dispatcher && !dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
}

void CSTourInfoAndLB::DetachFromScene()
{
    unschedule("CSTourInfoAndLBTimer");
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : kInfoMessages)
            if (dispatcher->IsSubscribed(this, id))
                dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
        // This subscription exists only if the popup had to wait for content, so it is tested
        // apart from the table.
        if (dispatcher->IsSubscribed(this, TourScreenMessages::kDownloadInstalled))
            dispatcher->Unsubscribe(this, TourScreenMessages::kDownloadInstalled, QZ::Messaging::Dispatcher::kAnyPriority);
    }
}

bool CSTourInfoAndLB::OnBackKey()
{
    Close();
    return true;
}

// The tabs' names in the tournament tracking.
const char* CSTourInfoAndLB::TabName(int tab) { return tab == kInfoTab ? "TOURNAMENT_INFO" : "TOURNAMENT_LEADERBOARD"; }

void CSTourInfoAndLB::Close()
{
    TourController* controller = TourScreensController();
    // Tracking comes first because it reads the current tour id, which the next step may clear.
    TrackTourAction("CLOSE", TabName(m_tab), controller ? controller->GetCurrentTourId() : std::string());
    // Only from the main menu is the current tour given up on closing. In the other game states it
    // stays set for the controller.
    if (controller && InfoGameState() == kMainMenuGameState) controller->ClearCurrentTour();
    CocosSceneManager::GetInstance()->ClosePopup(TourViews::kInfoAndLeaderboard);
}

void CSTourInfoAndLB::ShowTab(int tab, bool onOpen)
{
    // Where the player came from: on opening the screen that opened it (the history waiting
    // behind it, else the view in front), afterwards the tab left.
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    // Read before m_tab changes, so that it names the tab being left.
    std::string source = TabName(m_tab);
    if (onOpen)
        source =
            manager->IsPopupQueued(TourViews::kHistory) ? std::string(TourViews::kHistory) : manager->GetTopViewName();
    m_tab = tab;
    const bool info = tab == kInfoTab;
    if (m_infoPanel) m_infoPanel->setVisible(info);
    if (m_lbPanel) m_lbPanel->setVisible(!info);
    // Each tab button shows only while the other tab is open, since it leads there. The
    // leaderboard button is also withheld while the results are being computed.
    if (m_info) m_info->setVisible(!info);
    if (m_lb) m_lb->setVisible(info && !(m_tour && m_tour->GetState() == TourInfo::kComputingResults));
    TourController* controller = TourScreensController();
    TrackTourAction(info ? "INFO_BTN" : "LEADERBOARD_BTN", source,
                    controller ? controller->GetCurrentTourId() : std::string());
}

void CSTourInfoAndLB::SetCostState(int state)
{
    // Kept here as well as in the widget, because OnPlay tests it before letting a press through.
    m_costState = state;
    // The widget's states are the screen's: offered, shown only, results being computed.
    if (m_cost) m_cost->SetState(state);
}

bool CSTourInfoAndLB::IsCostShown() const
{
    return m_cost && m_cost->isVisible();
}

// Chooses what the cost widget shows. While results are computed, only a player who joined sees
// it. An ongoing tour shows it as play, or as waiting if content is missing, unless the player is
// choosing a loadout or looking at results. In the remaining cases it is hidden and m_costState
// keeps its last value.
void CSTourInfoAndLB::UpdateEntryCost()
{
    if (!m_tour || !m_cost) return;
    TourController* controller = TourScreensController();
    auto progress = TourScreensProgress();
    const bool joined = progress && progress->GetProgressInfo(m_tour->GetTourId());
    const int gameState = InfoGameState();
    if (m_tour->GetState() == TourInfo::kComputingResults) {
        SetCostState(kCostComputing);
        m_cost->setVisible(joined);
    } else if (m_tour->GetState() == TourInfo::kOngoing && gameState != kBoostsGameState &&
               gameState != kGameOverGameState) {
        SetCostState(m_contentReady ? kCostPlay : kCostWaitForContent);
        m_cost->setVisible(true);
    } else {
        m_cost->setVisible(false);
    }
    // On the info tab this overrides what ShowTab set for the leaderboard button: it is shown if
    // the controller says the current tour can be played.
    if (m_tab == kInfoTab && m_lb && controller) m_lb->setVisible(controller->CanPlayCurrentTour());
}

CLTourInfo* CSTourInfoAndLB::GetInfoPanel() const
{
    // Null when the layout has no such panel or the panel is of another type.
    return dynamic_cast<CLTourInfo*>(m_infoPanel);
}

void CSTourInfoAndLB::OnPlay()
{
    TourFeature* feature = TourScreensFeature();
    // A press counts only in kCostPlay, so no round is entered while content is awaited or results
    // are being computed.
    if (!feature || !m_tour || m_costState != kCostPlay) return;
    EnterTourRound(*m_tour);
}

bool CSTourInfoAndLB::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    case TourMessages::kTourStateChanged:
        // The payload is the changed tour's id as a C string, compared by content. Changes to
        // other tours, and messages without an id, are ignored.
        if (m_tour && payload && m_tour->GetTourId() == static_cast<const char*>(payload)) UpdateEntryCost();
        break;
    case TourScreenMessages::kDownloadInstalled:
        // Ignored unless the popup is still waiting. The subscription is not dropped once the
        // content is ready, so later installs end here.
        if (!m_checkingContent || m_contentReady) break;
        CheckContent();
        // An installed download need not be the last one needed, so the popup keeps waiting until
        // the whole check passes.
        if (!m_contentReady) break;
        if (m_dlc) m_dlc->setString(kContentLoadedText);
        // With m_contentReady now true, this turns the cost widget from waiting to play.
        UpdateEntryCost();
        break;
    case TourScreenMessages::kOpenSlider:
    case TourScreenMessages::kTieBreakerOpen:
        if (m_dismiss) m_dismiss->setTouchEnabled(true);
        // Pairs the overlay just opened with the message that closes it, which a tap on the
        // dismiss layer will send.
        m_pendingDismiss = messageId == TourScreenMessages::kOpenSlider ? TourScreenMessages::kCloseSlider
                                                                         : TourScreenMessages::kTieBreakerClose;
        break;
    case TourScreenMessages::kCloseSlider:
    case TourScreenMessages::kTieBreakerClose:
        // Cleared here and not in the tap handler, because the closing message can also come from
        // elsewhere, such as OnWatchReplay. The layer stops taking touches, so the widgets it
        // covers can be reached again.
        m_pendingDismiss = 0;
        if (m_dismiss) m_dismiss->setTouchEnabled(false);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace Tavo
