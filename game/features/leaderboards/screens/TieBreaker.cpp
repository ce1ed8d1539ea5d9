/*
 * Runs the tie-break popup of a tournament leaderboard and the tool tip that goes with it. The
 * popup finds the neighbour tied with the local player, puts the better ranked of the two on the
 * left, plays an intro followed by a loop, and on dismissal closes itself and sends the opponent
 * on in a message. The tool tip owns a retained timeline from loading to unloading, and is shown
 * and hidden by messages it receives only while attached to the scene.
 */
#include "game/features/leaderboards/screens/TieBreaker.h"

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/data/PlayerRecord.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

// ---- the popup ------------------------------------------------------------------------------

void CSTieBreaker::LoadMembers()
{
    // The leaderboard must be set before GetOpponent is called below, because that method searches
    // it.
    TourFeature* feature = TourScreensFeature();
    m_leaderboard = feature ? feature->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
    // FillProfile appends to this list, so a second load would otherwise keep the views of the
    // first.
    m_imageViews.clear();
    m_dismiss = LeaderboardChild<cocos2d::ui::Layout>(this, "Panel_Dismiss");
    // A cocos2d layout ignores touches until this is set, and the click listener added below would
    // never be called.
    if (m_dismiss) m_dismiss->setTouchEnabled(true);
    const PlayerRecord* local = m_leaderboard ? m_leaderboard->GetOwnEntry() : nullptr;
    const PlayerRecord* opponent = GetOpponent();
    const PlayerRecord* winner = local;
    const PlayerRecord* other = opponent;
    // A smaller rank is better: with the opponent at 3 and the local player at 4 the opponent
    // moves to the left and the texts change. In all other cases, a missing opponent included, the
    // local player stays on the left under the layout's own texts.
    if (local && opponent && m_leaderboard->GetRankOf(opponent->mId) < m_leaderboard->GetRankOf(local->mId)) {
        if (auto* header = LeaderboardChild<cocos2d::ui::Text>(this, "Text_Header")) header->setString("UH OH!");
        if (auto* text = LeaderboardChild<cocos2d::ui::Text>(this, "Text_Description"))
            text->setString("Your Opponent won the tie!");
        winner = opponent;
        other = local;
    }
    FillProfile(winner, "Panel_PlayerProfile_Left");
    FillProfile(other, "Panel_PlayerProfile_Right");
    if (m_dismiss) m_dismiss->addClickEventListener([this](cocos2d::Ref*) { OnDismissClicked(); });
}

CSTieBreaker::CSTieBreaker() = default;
CSTieBreaker::~CSTieBreaker() = default;

void CSTieBreaker::OnViewUnloaded()
{
    m_imageViews.clear();
}

const PlayerRecord* CSTieBreaker::GetOpponent() const
{
    const PlayerRecord* local = m_leaderboard ? m_leaderboard->GetOwnEntry() : nullptr;
    if (!local) return nullptr;
    // The neighbour above when tied, else the one below (the leaderboard looks at one side a call).
    const PlayerRecord* above = m_leaderboard->GetTiedNeighbour(local, false);
    // Null when neither neighbour is tied; the right-hand profile is then left unfilled.
    return above ? above : m_leaderboard->GetTiedNeighbour(local, true);
}

void CSTieBreaker::FillProfile(const PlayerRecord* entry, const char* panelName)
{
    cocos2d::Node* panel = getChildByName(panelName);
    // Without an entry the panel keeps whatever the layout shows.
    if (!panel || !entry) return;
    if (auto* picture = LeaderboardChild<cocos2d::ui::ImageView>(panel, "Image_ProfilePicture")) {
        // The picture shows once downloaded; until then, or without an address, the placeholder.
        auto view = std::make_unique<KruspImageView>(picture);
        if (!entry->mProfilePicPath.empty())
            view->SetImage(KruspImageCache::GetImageEntry(kPictureGroup, entry->mProfilePicPath, false, true));
        // The list keeps the view alive; it would otherwise be destroyed at the end of this block.
        m_imageViews.push_back(std::move(view));
    }
    TourController* controller = TourScreensController();
    const bool own = controller && entry->mId == controller->GetUserId();
    if (auto* name = LeaderboardChild<cocos2d::ui::Text>(panel, "Text_Player"))
        name->setString(own ? std::string("YOU") : Nickname::Printable(entry->mName));
    if (auto* score = LeaderboardChild<cocos2d::ui::Text>(panel, "Text_Score"))
        score->setString(std::to_string(entry->mSecondaryScore));
}

void CSTieBreaker::AttachToScene()
{
    CocosView* view = GetOwnerView();
    auto* timeline = view ? view->timeline : nullptr;
    // If the intro cannot be played, no end callback will come, so its end is reported by hand and
    // the loop still gets its chance to start.
    if (!PlayLeaderboardAnimation(this, timeline, "animation_Intro", false,
                                  [this](const std::string& name) { OnAnimationEnd(name); }))
        OnAnimationEnd("animation_Intro");
}

void CSTieBreaker::OnAnimationEnd(const std::string& name)
{
    CocosView* view = GetOwnerView();
    if (name == "animation_Intro" && view)
        PlayLeaderboardAnimation(this, view->timeline, "animation_loop", true);
}

void CSTieBreaker::OnDismissClicked()
{
    // The payload must outlive the close: take it first.
    auto* opponent = const_cast<PlayerRecord*>(GetOpponent());
    // The view's name is also read before the close. A popup without an owner view is closed under
    // its default name.
    CocosView* view = GetOwnerView();
    CocosSceneManager::GetInstance()->ClosePopup(view ? view->name : std::string(kViewName));
    SendLeaderboardMessage(LeaderboardMessages::kTieBreakerDismissed, opponent);
}

// ---- the tool tip ---------------------------------------------------------------------------

CLTieBreakerToolTip::~CLTieBreakerToolTip()
{
    // Covers a tool tip that is destroyed without having been unloaded.
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTieBreakerToolTip::LoadMembers()
{
    // Loading again replaces the timeline, and the old one is retained, so it has to be released
    // before the pointer is overwritten.
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kTieBreakerTip);
}

void CLTieBreakerToolTip::OnViewUnloaded()
{
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTieBreakerToolTip::AttachToScene()
{
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kTieBreakerOpen, LeaderboardMessages::kTieBreakerClose});
}

void CLTieBreakerToolTip::DetachFromScene()
{
    // The ids must be the same as in AttachToScene, or the tool tip would stay subscribed to the
    // one left out.
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kTieBreakerOpen, LeaderboardMessages::kTieBreakerClose});
}

bool CLTieBreakerToolTip::HandleMessage(int32_t messageId, void*)
{
    if (messageId == LeaderboardMessages::kTieBreakerClose) {
        setVisible(false);
    } else if (messageId == LeaderboardMessages::kTieBreakerOpen) {
        setVisible(true);
        // Only intros that really started are counted.
        if (PlayLeaderboardAnimation(this, m_timeline, "animation_ToolTipIntro", false)) ++m_intros;
    }
    return true;
}

}  // namespace Tavo
