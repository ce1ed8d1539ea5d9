/*
 * Draws the lobby's list of contests as cards and picks what the lobby shows in place of the list
 * when there is none: a loading, message or error panel. DecideState reads the controller's
 * switch, the catalogue state, the progress sync state and the network, and ends in SetState or in
 * RefreshTourList, which picks the contests and builds or refreshes the cards. A card reads its
 * contest from the catalogue again on each refresh, works out one display state from the clock and
 * the player's progress, and then ticks once a second while attached. The lobby listens to
 * messages between attach and detach, whereas a card listens from load to unload. OnTap makes a
 * contest the controller's current one before it opens the claim or the information popup, which
 * both work on that contest.
 */
#include "game/features/tournaments/screens/TourLobby.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/curves/GameConstants.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourCostWidgets.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

// Handled by CLTourMenu::HandleMessage. All but the popup and standing messages simply run
// DecideState again, so a new id that should change the panel needs a case there as well as an
// entry here.
const int32_t kLobbyMessages[] = {TourMessages::kClientConfigReceived, TourMessages::kPopupClosed,
                                  TourMessages::kProgressSyncChanged, TourMessages::kCatalogueStateChanged,
                                  TourMessages::kStandingChanged, TourMessages::kScheduleValidated};
// A claimed reward (127) turns the card from its claim to "Reward Claimed".
const int32_t kCardMessages[] = {TourMessages::kTourStateChanged, TourMessages::kResultsTimeMoved,
                                 TourMessages::kRewardClaimed};
constexpr float kLobbyCellGap = 8.0f;
constexpr const char* kLobbyScreen = "TOURNAMENT_LOBBY";
constexpr const char* kLobbyLayout = "Scene_Mainmenu/Layer_Tournament.csb";
// Names the layout the card's timeline is made from. BuildCells creates the card nodes from the
// same path written out in full, so the two have to change together.
constexpr const char* kCardLayout = "Scene_Tournament/Layer_TournamentElement.csb";
// The asset-path registry's entry of the lobby's sheet ("Scene_Tournament/%s.plist").
constexpr int kLobbySheet = 6;
constexpr const char* kCardSheenLayout = "Scene_Tournament/Layer_Sheen.csb";
constexpr const char* kHeaderLayout = "Scene_Mainmenu/Layer_HeaderDecor.csb";
constexpr const char* kHeaderGlow = "animation_GlowLoop";
// The tournament errors the lobby reports.
constexpr int kTourErrorNoInternet = 3;
// Reported by SetState when the network is there but the failure is not the catalogue's.
constexpr int kTourErrorProgressFetch = 4;
constexpr int kTourErrorCatalogueFetch = 5;
// The content check's states in which its files or lists are on their way (or it waits for the
// player to allow the mobile network).
constexpr int32_t kContentWaitingForMobile = 2;
constexpr int32_t kContentDownloadingFiles = 4;

// The layout children are looked up by name and may be null, so the text helpers accept null and
// the callers need no test of their own.
void SetLobbyText(cocos2d::ui::Text* text, const std::string& value)
{
    if (text) text->setString(value);
}

std::string LobbyText(const cocos2d::ui::Text* text)
{
    return text ? text->getString() : std::string();
}

// The IsSubscribed test makes a second call harmless: a handler that is loaded or attached twice
// still gets a message once. With no dispatcher the loop does not run at all.
void SubscribeLobby(QZ::Messaging::IHandler* handler, const int32_t* ids, size_t count)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (size_t i = 0; dispatcher && i < count; ++i)
        if (!dispatcher->IsSubscribed(handler, ids[i])) dispatcher->Subscribe(handler, ids[i], 0);
}

// Removes the handler whatever priority it was registered with, so this does not depend on the 0
// used when subscribing.
void UnsubscribeLobby(QZ::Messaging::IHandler* handler, const int32_t* ids, size_t count)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    for (size_t i = 0; dispatcher && i < count; ++i)
        if (dispatcher->IsSubscribed(handler, ids[i]))
            dispatcher->Unsubscribe(handler, ids[i], QZ::Messaging::Dispatcher::kAnyPriority);
}

}  // namespace

// ---- the card ------------------------------------------------------------------------------

void CLActiveTourElement::LoadMembers()
{
    // Any of these pointers may stay null when the layout lacks the child; the code below tests
    // them before use.
    m_title = TourChild<cocos2d::ui::Text>(this, "TitleText");
    m_endTimeText = TourChild<cocos2d::ui::Text>(this, "EndTimeText");
    m_position = TourChild<cocos2d::ui::Text>(this, "Position_Text");
    m_positionTag = TourChild<cocos2d::ui::ImageView>(this, "Image_PositionTag");
    m_bottomImage = TourChild<cocos2d::ui::ImageView>(this, "Bottom_Text_Image");
    m_bottom = TourChild<cocos2d::ui::Text>(this, "Bottom_Text");
    m_middle = TourChild<cocos2d::ui::Text>(this, "Middle_Text");
    m_labelImage = TourChild<cocos2d::ui::ImageView>(this, "Label_Image");
    m_label = TourChild<cocos2d::ui::Text>(this, "Label_Text");
    m_cost = TourChild<CLTourCost>(this, "Layer_Cost");
    m_root = TourChild<cocos2d::ui::Layout>(this, "Panel_Root");
    m_glow = TourChild<cocos2d::ui::Layout>(this, "Panel_Glow");
    m_sheen = getChildByName("Layer_Sheen");
    if (auto* background = TourChild<cocos2d::ui::ImageView>(this, "BGImage"))
        m_background = std::make_unique<KruspImageView>(background);
    if (auto* icon = TourChild<cocos2d::ui::ImageView>(this, "IconImage"))
        m_icon = std::make_unique<KruspImageView>(icon);
    // Created only when there is none yet. The timeline is retained, so making a second one over
    // the first would leak it.
    if (!m_elementTimeline)
        m_elementTimeline = CreateRetainedTimeline(kCardLayout);
    if (!m_sheenTimeline)
        m_sheenTimeline = CreateRetainedTimeline(kCardSheenLayout);
    if (m_glow) m_glow->setVisible(false);
    if (m_root) {
        m_root->setTouchEnabled(true);
        // The pressed look lasts only for the BEGAN event: any later event, a move included, puts
        // the scale back to 1.0 and hides the glow. The tap itself comes through the click
        // listener below.
        m_root->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            const bool began = type == cocos2d::ui::Widget::TouchEventType::BEGAN;
            m_root->setScale(began ? 0.98f : 1.0f);
            if (m_glow) m_glow->setVisible(began);
        });
        m_root->addClickEventListener([this](cocos2d::Ref*) { OnTap(); });
    }
    // Subscribed at load rather than at attach, so a card that is off the scene still takes its
    // contest's news. OnViewUnloaded ends this.
    SubscribeLobby(this, kCardMessages, std::size(kCardMessages));
}

CLActiveTourElement::~CLActiveTourElement()
{
    // Covers a card destroyed without its view having been unloaded; the timelines are retained
    // and would otherwise outlive it.
    ReleaseTimeline(m_elementTimeline);
    ReleaseTimeline(m_sheenTimeline);
}

void CLActiveTourElement::OnViewUnloaded()
{
    // News and ticks are cut off first, then the running animations are stopped, and only then are
    // the timelines released, because StopSheen and stopAction still use them.
    UnsubscribeLobby(this, kCardMessages, std::size(kCardMessages));
    unschedule("CLActiveTourElementTimers");
    StopSheen();
    if (m_elementTimeline)
        stopAction(m_elementTimeline);
    ReleaseTimeline(m_elementTimeline);
    ReleaseTimeline(m_sheenTimeline);
    m_background.reset();
    m_icon.reset();
}

void CLActiveTourElement::StopSheen()
{
    // Stopping the action alone would leave the shine frozen halfway across the card, so the
    // timeline is also put back to its first frame.
    if (m_sheen)
        m_sheen->stopAllActions();
    if (m_sheenTimeline)
        m_sheenTimeline->gotoFrameAndPause(0);
}

const char* CLActiveTourElement::StateAnimation(int state)
{
    // A reward to claim and a finished contest share one animation; SetDisplayState tells them
    // apart by text and sheen. The default covers joined, not joined and kNone.
    switch (state) {
    case kComputing:
        return "animation_Computing";
    case kClaimReward:
    case kEnded:
        return "animation_Ended";
    case kEndedNotJoined:
        return "animation_EndedNotJoined";
    default:
        return "animation_Ongoing";
    }
}

void CLActiveTourElement::AttachToScene()
{
    // The name is the key by which DetachFromScene and OnViewUnloaded find this callback again, so
    // the three strings must match.
    schedule([this](float) { UpdateTimers(); }, 1.0f, "CLActiveTourElementTimers");
}

void CLActiveTourElement::DetachFromScene()
{
    unschedule("CLActiveTourElementTimers");
    StopSheen();
}

bool CLActiveTourElement::HandleMessage(int32_t messageId, void* payload)
{
    // The payload is the contest's id as a C string. Each card hears the news of every contest, so
    // it compares the id with its own, and a card without a contest ignores the message.
    if ((messageId == TourMessages::kTourStateChanged || messageId == TourMessages::kResultsTimeMoved ||
         messageId == TourMessages::kRewardClaimed) &&
        payload && m_tour && m_tourId == static_cast<const char*>(payload))
        Refresh();
    return true;
}

std::string CLActiveTourElement::GetTitle() const { return LobbyText(m_title); }
std::string CLActiveTourElement::GetStatusText() const { return LobbyText(m_endTimeText); }
std::string CLActiveTourElement::GetMiddleText() const { return LobbyText(m_middle); }
std::string CLActiveTourElement::GetBottomText() const { return LobbyText(m_bottom); }
std::string CLActiveTourElement::GetPositionText() const { return LobbyText(m_position); }
std::string CLActiveTourElement::GetCostText() const { return m_cost ? m_cost->GetText() : std::string(); }

// Passing true restarts the animations even for the same contest, whereas Refresh leaves them
// running unless the state has changed.
bool CLActiveTourElement::SetTournament(const std::string& tourId) { return ShowTournament(tourId, true); }

bool CLActiveTourElement::Refresh() { return ShowTournament(m_tourId, false); }

bool CLActiveTourElement::ShowTournament(const std::string& tourId, bool restart)
{
    // Has to be worked out before m_tourId and m_tour are overwritten below, since it compares the
    // new id with what the card showed until now.
    const bool sameContest = m_tour != nullptr && tourId == m_tourId;
    m_tourId = tourId;
    TourController* controller = TourScreensController();
    m_tour = controller ? controller->GetTourCatalogue().GetTourInfo(tourId) : nullptr;
    // The contest is no longer in the catalogue, or there is no controller. The texts keep their
    // last values, and with m_tour null the ticks and the messages do nothing until a contest is
    // set again.
    if (!m_tour) {
        StopSheen();
        return true;
    }

    auto progress = TourScreensProgress();
    auto info = progress ? progress->GetProgressInfo(tourId) : nullptr;
    // Having a progress record is what counts as having joined. It decides the price, retry or
    // joining, and most of the state choice below.
    const bool joined = info != nullptr;
    if (m_cost) m_cost->SetCost(joined, joined ? m_tour->GetRetryCost() : m_tour->GetJoiningCost());
    SetLobbyText(m_title, m_tour->GetName());
    if (m_labelImage) m_labelImage->setVisible(!m_tour->GetLabel().empty());
    SetLobbyText(m_label, m_tour->GetLabel());
    m_endTime = static_cast<int64_t>(m_tour->GetEndTime());
    m_rewardExpiryTime = static_cast<int64_t>(m_tour->GetExpiryTime());

    const int standing = progress ? progress->GetStanding(tourId) : 0;
    auto tier = m_tour->GetTierForRank(standing);
    bool hasReward = tier && tier->GetReward();
    const double now = controller->Now();
    bool over = false;
    bool expired = false;
    // The clock alone does not end a contest for the card: until the catalogue's state has reached
    // kEnded, the results count as still being computed. The comparison relies on the numeric
    // order of the states.
    if (now >= static_cast<double>(m_endTime)) {
        over = m_tour->GetState() >= TourInfo::kEnded;
        expired = now >= static_cast<double>(m_rewardExpiryTime);
    }
    // Someone who has not joined has no reward to claim, even if the tier looked up for standing 0
    // has one.
    if (info) {
        SetStanding(standing);
        if (progress->IsRewardClaimed(tourId)) hasReward = false;
    } else {
        hasReward = false;
    }
    // Take an end time of 1000 and a reward expiry of 5000. A joined player sees kJoined at 900,
    // kComputing at 1200 while the catalogue has not reached kEnded, then kClaimReward, or kEnded
    // once claimed or without a reward, and kEndedNotJoined at 6000. A player who has not joined
    // sees kNotJoined at 900, kEnded at 1200 and kEndedNotJoined at 6000. So kEndedNotJoined
    // covers each expired contest, joined or not.
    int state = kNotJoined;
    if (now < static_cast<double>(m_endTime)) state = joined ? kJoined : kNotJoined;
    else if (joined && !expired) state = !over ? kComputing : (hasReward ? kClaimReward : kEnded);
    else state = expired ? kEndedNotJoined : kEnded;
    // A card taking news of the same contest in the same state keeps its animations running: a
    // refresh of the lobby would otherwise flash every card. A reused card, or a changed state,
    // starts them afresh, the sheen of what the card showed before stopped.
    const bool animate = restart || !sameContest || state != m_state;
    // Comes before ShowArt and SetDisplayState, since either may start a sheen of its own that
    // this call would stop again.
    if (animate) StopSheen();
    ShowArt(animate);
    SetDisplayState(state, animate);
    return true;
}

void CLActiveTourElement::ShowArt(bool shine)
{
    // A negative category, or one past the end of the table, falls back to the last backdrop. With
    // four backdrops, categories -1 and 7 would both give index 3. The same index picks the
    // position tag further down, so the tag table needs at least as many entries as the backdrop
    // table.
    const int category = m_tour->GetCategory();
    const size_t art = category >= 0 && category < static_cast<int>(kTournamentBackdropImages.size())
                           ? static_cast<size_t>(category)
                           : kTournamentBackdropImages.size() - 1;
    const std::string backer(kTournamentBackdropImages[art]);
    // A contest with its own picture gets the position tag of entry 1 whatever its category, and
    // no category shine.
    if (!m_tour->GetBgUrl().empty()) {
        // The category's own backer stands in until the contest's picture has come, and stays
        // when it never comes.
        if (m_background) {
            m_background->LoadTexture(backer, kTextureSourceFrame);
            m_background->SetImage(KruspImageCache::GetImageEntry(kTourPictureGroup, m_tour->GetBgUrl(), false, false));
        }
        if (m_positionTag)
            m_positionTag->loadTexture(std::string(kTournamentPositionTags[1]),
                                       cocos2d::ui::Widget::TextureResType::PLIST);
    } else {
        if (m_background)
            m_background->LoadTexture(backer, kTextureSourceFrame);
        if (m_positionTag)
            m_positionTag->loadTexture(std::string(kTournamentPositionTags[art]),
                                       cocos2d::ui::Widget::TextureResType::PLIST);
        // The vip and rare cards drawn in their own art shine.
        if (shine && (category == 0 || category == 1))
            PlayTimelineAnimation(m_sheenTimeline, m_sheen, "animation_Shine", true);
    }
    if (!m_icon)
        return;
    const std::string defaultIcon(kTournamentDefaultIcon);
    // Loaded each time, also on a refresh, so a reused card does not keep the icon of the contest
    // it showed before.
    m_icon->LoadTexture(defaultIcon, kTextureSourceFrame);
    // A contest's own icon replaces the default once it has come.
    if (!m_tour->GetIconUrl().empty())
        m_icon->SetImage(KruspImageCache::GetImageEntry(kTourPictureGroup, m_tour->GetIconUrl(), false, false));
}

void CLActiveTourElement::SetDisplayState(int state, bool animate)
{
    // The previous state moves only on a real change. After a claim the card goes from
    // kClaimReward to kEnded, and further refreshes in kEnded leave m_previousState at
    // kClaimReward, so "Reward Claimed" stays on the card.
    if (state != m_state) m_previousState = m_state;
    m_state = state;
    if (animate) PlayTimelineAnimation(m_elementTimeline, this, StateAnimation(state), false);
    if (m_positionTag) m_positionTag->setVisible(state == kNone || state == kJoined || state == kClaimReward || state == kEnded);
    switch (state) {
    case kNotJoined:
    case kJoined:
        SetLobbyText(m_middle, "");
        SetLobbyText(m_bottom, "");
        // The bottom text's plate shows only under a bottom text.
        if (m_bottomImage) m_bottomImage->setVisible(false);
        break;
    case kComputing:
        // The end time has passed by now, so the end label reads "Ended" while the bottom text
        // counts down to the results.
        SetLobbyText(m_middle, "Your results are loading...");
        SetLobbyText(m_bottom, "");
        if (m_bottomImage) m_bottomImage->setVisible(false);
        UpdateEndTimeText();
        UpdateResultsWaitText();
        break;
    case kClaimReward:
        SetLobbyText(m_middle, "Claim your Reward");
        SetLobbyText(m_bottom, "");
        if (m_bottomImage) m_bottomImage->setVisible(false);
        // Written directly because UpdateEndTimeText does nothing while the label is hidden; this
        // way the text is right even if the label is shown later.
        SetLobbyText(m_endTimeText, "Ended");
        UpdateEndTimeText();
        // A reward waiting to be claimed calls for the tap with its own sheen.
        if (animate) PlayTimelineAnimation(m_sheenTimeline, m_sheen, "animation_ClaimRewardCTA", true);
        UpdateRewardExpiryText();
        break;
    case kEnded:
        SetLobbyText(m_middle, m_previousState == kClaimReward ? "Reward Claimed" : "");
        SetLobbyText(m_bottom, "");
        if (m_bottomImage) m_bottomImage->setVisible(false);
        UpdateEndTimeText();
        break;
    case kEndedNotJoined:
        SetLobbyText(m_middle, "");
        SetLobbyText(m_bottom, "Expired");
        if (m_bottomImage) m_bottomImage->setVisible(true);
        UpdateEndTimeText();
        break;
    default:
        break;
    }
    // Fills in the countdown at once instead of leaving the card blank until the first tick. For
    // the joined and not joined states this is the only place here that writes the end time.
    if (m_tour) UpdateTimers();
}

void CLActiveTourElement::UpdateTimers()
{
    if (!m_tour) return;
    // Each state follows one clock: the reward's expiry, the results time, or the contest's end.
    // The other texts keep what SetDisplayState wrote.
    if (m_state == kClaimReward || m_state == kEnded) UpdateRewardExpiryText();
    else if (m_state == kComputing) UpdateResultsWaitText();
    else UpdateEndTimeText();
}

void CLActiveTourElement::UpdateEndTimeText()
{
    // The formatter sets the flag to tell whether time is left; once it is false, the word "Ended"
    // replaces the countdown.
    if (!m_endTimeText || !m_endTimeText->isVisible()) return;
    bool running = false;
    const std::string left = UIFormat::FormatTimeRemainingEx(running, m_endTime, 0);
    m_endTimeText->setString(running ? left : std::string("Ended"));
}

void CLActiveTourElement::UpdateResultsWaitText()
{
    if (!m_tour) return;
    // The results time is read from the contest on each call, so a moved time shows at the next
    // tick. When it has passed, the line is cleared but the card stays in kComputing, since only
    // ShowTournament picks a new state.
    bool running = false;
    const std::string left =
        UIFormat::FormatTimeRemainingEx(running, static_cast<int64_t>(m_tour->GetResultsTime()), 0);
    if (!running) {
        SetLobbyText(m_bottom, "");
        if (m_bottomImage) m_bottomImage->setVisible(false);
        return;
    }
    SetLobbyText(m_bottom, "This should take " + left);
    if (m_bottomImage) m_bottomImage->setVisible(true);
}

void CLActiveTourElement::UpdateRewardExpiryText()
{
    bool running = false;
    const std::string left = UIFormat::FormatTimeRemainingEx(running, m_rewardExpiryTime, 0);
    // Once the reward has run out the countdown and its plate go away. The card in kEndedNotJoined
    // is left alone because its bottom text is the word "Expired".
    if (!running) {
        if (m_state != kEndedNotJoined) {
            SetLobbyText(m_bottom, "");
            if (m_bottomImage) m_bottomImage->setVisible(false);
        }
        return;
    }
    // A finished card passes here every second too, but has no reward to count down to, so its
    // bottom text stays empty.
    if (m_state != kClaimReward) return;
    SetLobbyText(m_bottom, "Reward expires in " + left);
    if (m_bottomImage) m_bottomImage->setVisible(true);
}

void CLActiveTourElement::SetStanding(int standing)
{
    // A standing below 1 means there is no rank yet: 0 shows "?", while 1 and above go to the
    // ordinal formatter.
    SetLobbyText(m_position, standing < 1 ? std::string("?") : UIFormat::FormatOrdinal(standing));
}

void CLActiveTourElement::OnTap()
{
    TourController* controller = TourScreensController();
    if (!controller) return;
    // Scores still in the user report may move the player's standing: the progress is read again
    // first, and the next tap acts on it.
    if (GetTourScreenServices().userReportHasPendingData()) {
        controller->GetProgressHandler().SyncProgress(controller->GetUserId(), true, false);
        return;
    }
    // Handled before the network check, so a claim is handed to the service without the "No
    // Internet" notice from here.
    if (m_state == kClaimReward) {
        auto progress = TourScreensProgress();
        // The tier is looked up again at the tap, because the standing may have moved since the
        // card was drawn. With no tier, no reward or no claim service wired, the tap does nothing.
        auto tier = m_tour && progress ? m_tour->GetTierForRank(progress->GetStanding(m_tourId)) : nullptr;
        if (tier && tier->GetReward() && GetTourScreenServices().claimReward.Wired()) {
            // Set before the claim starts: when the chest popup closes, the lobby opens the
            // information popup for the controller's current contest.
            controller->SetCurrentTour(m_tourId);
            GetTourScreenServices().claimReward(m_tourId);
            TrackTourAction("BTN_TOURNAMENT_CLAIM_REWARD", kLobbyScreen, m_tourId);
        }
        return;
    }
    if (!TourScreensNetworkAvailable()) {
        ShowTourNotice("No Internet", "Please make sure you are connected to the internet in order to play in champions mode.");
        return;
    }
    // Must come before CanPlayCurrentTour, which asks about the contest set here.
    controller->SetCurrentTour(m_tourId);
    const bool leaderboard = (m_state == kJoined || m_state == kEnded) && controller->CanPlayCurrentTour();
    // The numbers are the tabs of CSTourInfoAndLB: 1 is the information tab and 2 the leaderboard.
    // A contest not joined opens on 1, a joined one that can be played on 2.
    ShowTourInfo(leaderboard ? 2 : 1);
}

// ---- the lobby -----------------------------------------------------------------------------

void CLTourMenu::LoadMembers()
{
    m_history = TourChild<cocos2d::ui::Button>(this, "Btn_History");
    m_help = TourChild<cocos2d::ui::Button>(this, "Btn_Help_Tournament");
    m_debugTimer = TourChild<cocos2d::ui::Text>(this, "Debug_Text_Timer");
    m_errorPlace = TourChild<cocos2d::ui::Layout>(this, "Panel_TournamentError");
    // Found through its interface. If the layout has no such layer, or it is of another type, the
    // pointer is null and SetErrorLayer just records the mode and text.
    m_errorLayer = dynamic_cast<IGameEndTourErrorLayer*>(FindChild(this, "Layer_TournamentError"));
    m_list = TourChild<cocos2d::ui::ScrollView>(this, "ScrollView_ActiveTours_extended");
    ListenToNetwork(true);
    if (!m_menuTimeline)
        m_menuTimeline = CreateRetainedTimeline(kLobbyLayout);
    if (!m_headerTimeline)
        m_headerTimeline = CreateRetainedTimeline(kHeaderLayout);
    m_headerDecor = TourChild<cocos2d::Node>(this, "Layer_HeaderDecor");
    if (m_history) {
        m_history->setVisible(true);
        m_history->addClickEventListener([](cocos2d::Ref*) {
            CocosSceneManager::GetInstance()->ShowPopup(TourViews::kHistory, nullptr);
            TrackTourAction("BTN_TOURNAMENT_HISTORY", kLobbyScreen, "");
        });
    }
    if (m_help)
        m_help->addClickEventListener([](cocos2d::Ref*) {
            CocosSceneManager::GetInstance()->ShowPopup(TourViews::kHelp, std::make_shared<CocosFlagData>(true));
        });
    if (m_debugTimer) m_debugTimer->setVisible(false);
    // The sample panel in the layout is there to be measured. A panel of 300 by 100 at scale 0.5
    // gives a cell size of 150 by 50; BuildCells uses the height.
    if (auto* sample = TourChild<cocos2d::ui::Layout>(this, "Panel_ElementContainer")) {
        m_cellSize = cocos2d::Size(sample->getContentSize().width * sample->getScaleX(),
                                   sample->getContentSize().height * sample->getScaleY());
        sample->setVisible(false);
    }
    if (m_list) {
        m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
        m_list->setPropagateTouchEvents(true);
    }
    m_tourIds.clear();
    AddLobbySheet();
    SetState(kLoading, false, "");
}

// The cards' backers and place tags are the lobby's own sheet, held while the lobby is loaded.
void CLTourMenu::AddLobbySheet()
{
    const std::string& sheet = CocosAssetPaths::GetInstance().SpriteSheet(kLobbySheet);
    // The flag ties the removal to this addition: a sheet that was not added here, because its
    // path is empty or its file is absent, is not removed by RemoveLobbySheet either.
    if (m_sheetAdded || sheet.empty() || !cocos2d::FileUtils::getInstance()->isFileExist(sheet))
        return;
    cocos2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    m_sheetAdded = true;
    ScreenServiceCalls::Log("tournament lobby: its sheet " + sheet + " is added");
}

void CLTourMenu::RemoveLobbySheet()
{
    if (!m_sheetAdded)
        return;
    const std::string& sheet = CocosAssetPaths::GetInstance().SpriteSheet(kLobbySheet);
    cocos2d::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    m_sheetAdded = false;
    ScreenServiceCalls::Log("tournament lobby: its sheet " + sheet + " is removed");
}

void CLTourMenu::OnViewUnloaded()
{
    // The network listener goes first so that no change of status reaches a half-unloaded lobby.
    // The cards go before the sheet, because their backers and tags are drawn from its frames.
    ListenToNetwork(false);
    ClearCells();
    RemoveLobbySheet();
    // Setting the pointer to null after the release matters twice: it prevents a second release,
    // and it lets LoadMembers create the timeline again.
    if (m_menuTimeline) {
        m_menuTimeline->stop();
        m_menuTimeline->release();
        m_menuTimeline = nullptr;
    }
    if (m_headerTimeline) {
        m_headerTimeline->stop();
        m_headerTimeline->release();
        m_headerTimeline = nullptr;
    }
    m_headerDecor = nullptr;
}

void CLTourMenu::ListenToNetwork(bool on)
{
    const Delegate<NetworkStatusTracker::NetworkStatus, NetworkStatusTracker::NetworkStatus> listener(
        this, &CLTourMenu::OnNetworkStatusChanged);
    // The old listener is taken off before a new one is added, so turning listening on twice
    // leaves one registration. Turning it off ends with a null tracker, which the next call skips.
    if (m_networkTracker) m_networkTracker->GetNetworkStatusChanged().Remove(listener);
    TourFeature* feature = on ? TourScreensFeature() : nullptr;
    m_networkTracker = feature ? feature->GetNetworkTracker() : nullptr;
    if (m_networkTracker) m_networkTracker->GetNetworkStatusChanged().Add(listener);
}

void CLTourMenu::OnNetworkStatusChanged(NetworkStatusTracker::NetworkStatus, NetworkStatusTracker::NetworkStatus newStatus)
{
    // Only the status of value 0 acts. Any other status leaves the error panel up until the player
    // presses REFRESH or a message brings a new decision.
    if (static_cast<int>(newStatus) == 0) SetState(kError, false, "");
}

void CLTourMenu::AttachToScene()
{
    SubscribeLobby(this, kLobbyMessages, std::size(kLobbyMessages));
    // The header glows for as long as the lobby is shown.
    if (m_headerDecor && m_headerTimeline && m_headerTimeline->IsAnimationInfoExists(kHeaderGlow)) {
        // The same action must not be run twice on a node, so whatever still runs from an earlier
        // showing is stopped first.
        m_headerDecor->stopAllActions();
        m_headerDecor->runAction(m_headerTimeline);
        m_headerTimeline->play(kHeaderGlow, true);
    }
    // Scores waiting in the user report may have moved the player's standings: the progress is
    // read again before the lobby decides what to show.
    TourController* controller = TourScreensController();
    // Asked for only once the catalogue is loaded; otherwise DecideState deals with the missing
    // catalogue.
    if (controller && controller->GetTourCatalogue().IsLoaded() && GetTourScreenServices().userReportHasPendingData())
        controller->GetProgressHandler().SyncProgress(controller->GetUserId(), true, false);
    DecideState();
    if (m_list) m_savedScrollY = m_list->getInnerContainerPosition().y;
}

void CLTourMenu::DetachFromScene()
{
    // Messages sent while the lobby is hidden are missed; DecideState in AttachToScene makes up
    // for them by reading everything again.
    UnsubscribeLobby(this, kLobbyMessages, std::size(kLobbyMessages));
    // The cards themselves stay. On the next attach RefreshTourList fills the ids again and
    // compares them with the cards, so an unchanged list is kept.
    m_tourIds.clear();
    if (m_headerDecor && m_headerTimeline) m_headerDecor->stopAction(m_headerTimeline);
    // The next decision applies its state even when it equals the one before hiding.
    m_state = kNone;
}

bool CLTourMenu::HandleMessage(int32_t messageId, void* payload)
{
    switch (messageId) {
    // A new standing is written into its card in place. The whole list is decided again only when
    // the contest has expired or its reward is claimed, the cases in which a card may have to
    // leave the list.
    case TourMessages::kStandingChanged: {
        const std::string tourId = payload ? static_cast<const char*>(payload) : "";
        TourController* controller = TourScreensController();
        auto progress = TourScreensProgress();
        for (CLActiveTourElement* cell : m_cells)
            if (cell->GetTourId() == tourId) {
                cell->SetStanding(progress ? progress->GetStanding(tourId) : 0);
                break;
            }
        auto tour = controller ? controller->GetTourCatalogue().GetTourInfo(tourId) : nullptr;
        if (tour && (tour->GetState() == TourInfo::kExpired || (progress && progress->IsRewardClaimed(tourId))))
            DecideState();
        break;
    }
    case TourMessages::kPopupClosed: {
        TourController* controller = TourScreensController();
        const std::string view = payload ? static_cast<const char*>(payload) : "";
        if (!controller || view != "ChestOpeningSequence" || !controller->IsClaimFlowActive()) break;
        // Cleared before the popup opens, so a later chest sequence that does not belong to a
        // claim does not open the contest again.
        controller->SetClaimFlowActive(false);
        if (controller->GetCurrentTourInfo()) ShowTourInfo(controller->CanPlayCurrentTour() ? 2 : 1);
        break;
    }
    case TourMessages::kClientConfigReceived:
    case TourMessages::kProgressSyncChanged:
    case TourMessages::kCatalogueStateChanged:
    case TourMessages::kScheduleValidated:
        DecideState();
        break;
    default:
        break;
    }
    return true;
}

std::string CLTourMenu::GetErrorText() const { return m_errorText; }

void CLTourMenu::SetErrorLayer(int mode, const std::string& text, bool refresh)
{
    m_errorMode = mode;
    m_errorText = text;
    // The place around the layer is hidden in kErrorOff, yet the layer is still told of that mode
    // below. A null callback means the layer has no refresh to offer.
    if (m_errorPlace)
        m_errorPlace->setVisible(mode != kErrorOff);
    // The lobby's modes are the layer's: it plays the mode's animation and labels its text.
    if (m_errorLayer)
        m_errorLayer->ShowTourError(mode, text, refresh ? std::function<void()>([this] { OnRefresh(); }) : nullptr);
}

void CLTourMenu::PlayStateAnimation(int state)
{
    // The states other than the list share one animation. If the layout lacks it, the method
    // returns before stopping the animation that is running.
    const char* animation = state == kTourList ? "animation_Tournament" : "animation_Error";
    if (!m_menuTimeline || !m_menuTimeline->IsAnimationInfoExists(animation)) return;
    stopAllActions();
    runAction(m_menuTimeline);
    m_menuTimeline->play(animation, false);
}

void CLTourMenu::SetState(int state, bool keepScroll, const std::string& message)
{
    // The old scroll position is put back only while it still lies within the rebuilt list.
    if (m_state == kTourList && keepScroll && m_list && m_savedScrollY <= m_list->getInnerContainerSize().height) {
        // This stands before the early return below because refreshing a shown list leaves the
        // state at kTourList. With a saved position of -40, an inner height of 600 and a rebuilt
        // list at -200, the list moves to -40; a list already at -20 is left there.
        const cocos2d::Vec2 position = m_list->getInnerContainerPosition();
        if (position.y < m_savedScrollY) m_list->setInnerContainerPosition(cocos2d::Vec2(position.x, m_savedScrollY));
    }
    // Setting the same state again does nothing, which spares the animation and the error
    // tracking. kUnavailable is the exception, because its reason can change between a banned
    // player and tournaments being switched off.
    if (state == m_state && state != kUnavailable) return;
    m_state = state;
    PlayStateAnimation(state);
    // Read once, so the text shown and the error tracked below agree.
    const bool network = TourScreensNetworkAvailable();
    bool listShown = false;
    bool historyEnabled = false;
    switch (state) {
    case kUnavailable:
        if (GetTourScreenServices().playerBanned())
            SetErrorLayer(kErrorBanned, "", false);
        else
            SetErrorLayer(kErrorText, "Krusp Champions is currently not available, please check back soon", false);
        break;
    case kLoading:
        SetErrorLayer(kErrorLoading, "", false);
        break;
    case kTourList:
        SetErrorLayer(kErrorOff, "", false);
        listShown = true;
        historyEnabled = true;
        break;
    case kMessage:
        SetErrorLayer(kErrorText, message, false);
        historyEnabled = true;
        break;
    default:
        if (network) SetErrorLayer(kErrorFailed, "An error occured while loading Contests", true);
        else SetErrorLayer(kErrorNoNetwork, "Check your device settings and then REFRESH", true);
        // A missing network wins over the state: kCatalogueError is reported as 3 when offline and
        // as 5 when online, while kError online is reported as 4.
        TrackTourError(!network ? kTourErrorNoInternet
                                : state == kCatalogueError ? kTourErrorCatalogueFetch : kTourErrorProgressFetch,
                       kLobbyScreen, "");
        break;
    }
    if (m_history) m_history->setEnabled(historyEnabled);
    if (m_list) m_list->setVisible(listShown);
}

void CLTourMenu::DecideState()
{
    TourController* controller = TourScreensController();
    // A player the server bars from tournaments gets no list, whatever the switch says.
    if (!controller || !controller->IsTournamentsEnabled() || GetTourScreenServices().playerBanned()) {
        SetState(kUnavailable, false, "");
        return;
    }
    const int catalogue = controller->GetTourCatalogue().GetState();
    auto progress = TourScreensProgress();
    // A missing progress counts as 0, which leads to the loading panel unless the catalogue's
    // fetch has failed.
    const int sync = progress ? progress->GetSyncState() : 0;
    const bool network = TourScreensNetworkAvailable();
    // With the catalogue loaded, a sync state of 2 shows the list, 0 shows loading and 1 calls no
    // SetState at all, so a list on screen stays while the progress is read again. Any other value
    // is an error.
    if (catalogue == TourCatalogue::kLoaded && sync == 2) {
        if (!network) SetState(kError, false, "");
        else RefreshTourList();
    } else if (catalogue == TourCatalogue::kFetchFailed) {
        // A failed catalogue outweighs whatever the progress sync says.
        SetState(kCatalogueError, false, "");
    } else if (catalogue == TourCatalogue::kInitial || catalogue == TourCatalogue::kFetching || sync == 0) {
        // Without a network nothing would end the loading, so the error panel with its REFRESH is
        // shown instead.
        SetState(network ? kLoading : kCatalogueError, false, "");
    } else if (sync != 1) {
        SetState(kError, false, "");
    }
}

void CLTourMenu::RefreshTourList()
{
    TourController* controller = TourScreensController();
    if (!controller || !controller->IsTournamentsEnabled()) {
        SetState(kUnavailable, false, "");
        return;
    }
    m_tourIds.clear();
    const auto tours = controller->GetTourCatalogue().GetTours();
    auto progress = TourScreensProgress();
    // Leaves with the ids empty and the panel unchanged; a later sync message runs the decision
    // again.
    if (!progress) return;
    for (const auto& [id, tour] : tours) {
        if (!tour) continue;
        const int state = tour->GetState();
        auto info = progress->GetProgressInfo(id);
        // Contests not started or ongoing are listed for everyone. One whose results are being
        // computed needs a progress record, and an ended one also needs an unclaimed reward and a
        // tier for the player's rank. So a joined contest that ended in a tier stays listed until
        // its reward is claimed.
        bool listed = state == TourInfo::kNotStarted || state == TourInfo::kOngoing;
        if (state == TourInfo::kComputingResults && info) listed = true;
        if (state == TourInfo::kEnded && info && !progress->IsRewardClaimed(id) &&
            tour->GetTierForRank(progress->GetStanding(id)))
            listed = true;
        if (listed) m_tourIds.push_back(id);
    }
    std::sort(m_tourIds.begin(), m_tourIds.end(), [controller](const std::string& a, const std::string& b) {
        return controller->CompareActiveTours(a, b);
    });
    // Saved before the cards are rebuilt, as the rebuild may move the list; SetState puts the
    // position back afterwards.
    if (m_list) m_savedScrollY = m_list->getInnerContainerPosition().y;
    const bool hadCells = !m_cells.empty();
    // The same contests in the same order keep their cards, each taking its state in place: a
    // card built anew would drop the press of a finger resting on it (the news of a claimed cup's
    // standing, which each of its leaderboards brings, changes no card).
    std::vector<std::string> shown;
    for (CLActiveTourElement* cell : m_cells)
        shown.push_back(cell->GetTourId());
    // Order counts as well: cards A, B against ids A, B are refreshed in place, while ids B, A or
    // a third contest lead to a full rebuild.
    if (hadCells && shown == m_tourIds) {
        for (CLActiveTourElement* cell : m_cells)
            cell->Refresh();
    } else {
        BuildCells();
    }
    // Scroll is kept only if there were cards before. This call also comes first for an empty
    // list: it moves the state to kTourList, so the kMessage call after it is a real change and
    // shows its text again.
    SetState(kTourList, hadCells, "");
    if (m_tourIds.empty())
        SetState(kMessage, false, "There are no contests running right now. Please check back soon.");
}

void CLTourMenu::ClearCells()
{
    DropTourCells(GetOwnerView(), m_list, m_cells);
}

void CLTourMenu::BuildCells()
{
    ClearCells();
    CocosView* view = GetOwnerView();
    if (!view || !m_list) return;
    // The width follows the list and the height the measured sample panel; 110 stands in when the
    // layout had no sample to measure.
    const cocos2d::Size size(m_list->getContentSize().width, m_cellSize.height > 0 ? m_cellSize.height : 110.0f);
    std::vector<cocos2d::Node*> nodes;
    for (const std::string& id : m_tourIds) {
        auto* cell = dynamic_cast<CLActiveTourElement*>(
            CocosSceneUtils::CreateNodeSized("Scene_Tournament/Layer_TournamentElement.csb", view, size));
        // A card that cannot be created is skipped. The cards then no longer match m_tourIds, so
        // the next RefreshTourList builds them anew.
        if (!cell) continue;
        // The contest is set before the card is stacked, so its texts and art are in place when it
        // first appears.
        cell->SetTournament(id);
        m_cells.push_back(cell);
        nodes.push_back(cell);
    }
    StackTourCells(m_list, nodes, size.height, kLobbyCellGap);
}

void CLTourMenu::OnRefresh()
{
    // Offline the press does nothing, and the error panel with its button stays as it is.
    if (!TourScreensNetworkAvailable()) return;
    TourFeature* feature = TourScreensFeature();
    TourController* controller = TourScreensController();
    if (!controller || !feature) return;
    // Without the client configuration there is no catalogue to ask for: the configuration is
    // asked for again, and its arrival (message 29) fetches the rest. A content download under
    // way, or a configuration request already sent, holds the REFRESH back: what a new request
    // would start is coming.
    if (!feature->IsClientConfigReceived()) {
        const TourScreenServices& services = GetTourScreenServices();
        // States 2 to 4 inclusive hold the refresh back, so 3 waits and 5 goes on. If the service
        // is not wired the fallback 0 lies outside the range and the request is sent.
        const int32_t content = services.contentDownloadState.CallOr(0);
        if ((content >= kContentWaitingForMobile && content <= kContentDownloadingFiles) ||
            services.clientConfigRequestPending.CallOr(false)) {
            ConnectionLog::LogInfo(
                __LINE__, "Tournaments",
                "lobby refresh held back: content download in state " + std::to_string(content) +
                    (services.clientConfigRequestPending.CallOr(false) ? ", configuration requested" : ""));
            return;
        }
        // The stalled download is dropped before the configuration is requested again. This point
        // is reached only when the content state lies outside the waiting range, so a download
        // under way is not dropped.
        services.dropStalledContentDownload();
        services.fetchClientConfig();
        ConnectionLog::LogInfo(__LINE__, "Tournaments", "lobby refresh asks for the client configuration");
        return;
    }
    // A loaded catalogue needs just the progress read again, as after a failed sync. In
    // kCatalogueError, or with no catalogue loaded, both are fetched.
    if (controller->GetTourCatalogue().IsLoaded() && m_state != kCatalogueError)
        controller->GetProgressHandler().SyncProgress(controller->GetUserId(), true, false);
    else
        controller->FetchTourConfigAndProgress(true);
}

}  // namespace Tavo
