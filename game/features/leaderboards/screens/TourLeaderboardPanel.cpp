/*
 * Drives the tournament leaderboard list from load state to scrolled rows. The first
 * setVisible(true) runs InitList, which sets up the list, asks the service for the current board,
 * draws through OnLBDataUpdated and then subscribes to changes; later change messages for the
 * current tournament enter OnLBDataUpdated again. That method chooses between the error layer, the
 * loading layer and the rows, and once rows are drawn it either opens the tie-breaker popup or
 * turns on auto-update. The cells point into m_rows, so rebuilding that vector and refilling the
 * list belong together. DetachFromScene clears m_initialised, so the next show starts over.
 */
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"

#include <algorithm>

#include "engine/cocostudio/ActionTimeline.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/leaderboards/screens/TourNetworkLoader.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/ingame/base/GameObjective.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

TourLeaderboard* CurrentTourLeaderboard()
{
    TourFeature* feature = TourScreensFeature();
    return feature ? feature->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
}

bool CurrentTourOngoing()
{
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    return tour && tour->GetState() == TourInfo::kOngoing;
}

}  // namespace

float TourLeaderboardScrollPercent(int32_t rank, int32_t rowCount, int32_t itemNodes)
{
    // An empty list, or a rank outside 1 to rowCount, gives the negative answer that makes
    // ScrollToPlayer leave the list where it is.
    if (rank < 1 || rowCount <= 0 || rank > rowCount) return -1.0f;
    // With 10 nodes half is 4, so for rank 20 top is 16 and, with 50 rows, the result is 16 * 100
    // / 42, about 38 percent. Rank 3 does not exceed half, so top is 0 and the list stays at its
    // start.
    const int32_t half = itemNodes < 2 ? -1 : (itemNodes - 2) / 2;
    const int32_t top = rank > half ? rank - half : 0;
    // The first test also keeps the divisor at 1 or more. Near the end the quotient can pass 100,
    // as for rank 50 of 50 with 10 nodes (46 * 100 / 42), hence the cap.
    if (rowCount > itemNodes - 2 && top >= 1)
        return std::min(static_cast<float>(top) * 100.0f / static_cast<float>(rowCount - itemNodes + 2), 100.0f);
    return 0.0f;
}

CLTourLeaderboard::~CLTourLeaderboard()
{
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTourLeaderboard::SetTieBreakerPopupSeen(bool seen)
{
    SetLeaderboardFlag(kTieBreakerSeenKey, seen);
}

void CLTourLeaderboard::LoadMembers()
{
    // The placeholder row is never shown; it only supplies the size that InitList gives the list
    // and CreateCell gives each row node.
    m_dummy = LeaderboardChild<CLTourLeaderboardElement>(this, "LB_Dummy_Item");
    if (m_dummy) {
        m_dummy->setVisible(false);
        m_itemSize = m_dummy->getContentSize();
    }
    m_info = getChildByName("LB_Element_Info");
    m_list = LeaderboardChild<cocos2d::ui::UIScrollViewExtended>(this, "ScrollView_LB_extended");
    m_errorLayer = LeaderboardChild<CLTourNetworkLoader>(this, "Layer_TournamentError");
    if (m_errorLayer) {
        // A hidden parent would hide the layer whatever its own visibility, so both are switched
        // on; the Off mode is what keeps it out of view until a state is set.
        if (m_errorLayer->getParent()) m_errorLayer->getParent()->setVisible(true);
        m_errorLayer->SetState(kTourLoaderOff, "", nullptr);
        m_errorLayer->setVisible(true);
    }
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kTourLeaderboard);
}

void CLTourLeaderboard::OnViewUnloaded()
{
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTourLeaderboard::AttachToScene()
{
    if (m_info) m_info->setVisible(false);
    // The information screen may show its leaderboard tab before the panel is attached; a list
    // that first show already drew stays.
    if (m_list && !m_initialised) m_list->setVisible(false);
    // May be null when there is no feature or no current board; InitList looks again in that case.
    m_leaderboard = CurrentTourLeaderboard();
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kTutorialEnded});
}

void CLTourLeaderboard::DetachFromScene()
{
    // Makes the next setVisible(true) run InitList again, which also restores the change
    // subscription dropped below.
    m_initialised = false;
    // Auto-update has to stop before the pointer is cleared, as the panel has no other handle to
    // the board it was started on.
    if (m_leaderboard) m_leaderboard->SetAutoUpdate(false);
    m_leaderboard = nullptr;
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kTourLeaderboardChanged, LeaderboardMessages::kTutorialEnded});
}

void CLTourLeaderboard::setVisible(bool visible)
{
    if (visible) {
        std::string animation;
        if (!m_initialised) {
            InitList();
            // On the first show a player who has joined the current tournament gets the idle
            // animation and others the intro. Later shows play the intro only when the panel was
            // hidden, so repeated calls while visible play nothing.
            TourController* controller = TourScreensController();
            animation = controller && controller->HasJoinedTour(controller->GetCurrentTourId()) ? "animation_Idle"
                                                                                                : "animation_Intro";
        } else if (!isVisible()) {
            animation = "animation_Intro";
        }
        if (!animation.empty()) {
            m_lastAnimation = PlayLeaderboardAnimation(this, m_timeline, animation, false) ? animation : std::string();
        }
    }
    // The base call comes last because the isVisible() test above needs the visibility from before
    // this call.
    cocos2d::ui::Widget::setVisible(visible);
}

void CLTourLeaderboard::InitList()
{
    // Set before the first redraw, which may ask for visibility again.
    m_initialised = true;
    if (m_list) {
        m_list->setObserver(this);
        m_list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
        m_list->setItemSize(m_itemSize);
    }
    // The load is requested before the state is read, so OnLBDataUpdated below draws whatever
    // state the request left.
    if (TourFeature* feature = TourScreensFeature()) feature->GetLeaderboards().EnsureCurrentLoaded(true);
    // Covers a show that comes before AttachToScene, or a board that did not exist yet at that
    // time.
    if (!m_leaderboard) m_leaderboard = CurrentTourLeaderboard();
    OnLBDataUpdated();
    // Changes made before this point are covered by the direct OnLBDataUpdated call just above.
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kTourLeaderboardChanged});
}

void CLTourLeaderboard::OnLBDataUpdated()
{
    // A missing board is treated like one with nothing to show, so it ends in the error layer
    // instead of an endless loading state.
    const int state = m_leaderboard ? m_leaderboard->GetLoadState() : TourLeaderboard::kNothingToShow;
    TourController* controller = TourScreensController();
    const std::string tourId = controller ? controller->GetCurrentTourId() : std::string();
    if (state == TourLeaderboard::kNothingToShow) {
        if (m_list) m_list->setVisible(false);
        const bool online = LeaderboardNetworkAvailable();
        const int code = online ? 6 : 3;
        if (m_errorLayer)
            m_errorLayer->SetState(online ? kTourLoaderError : kTourLoaderNoWifi,
                                   online ? "An error occurred while loading the Leaderboard"
                                          : "Check your device settings and then REFRESH",
                                   [](cocos2d::Ref*) {
                                       // The board is looked up at the moment of the press, so the
                                       // stored action holds no pointer that could outlive the
                                       // board or refer to an earlier tournament's.
                                       if (TourFeature* feature = TourScreensFeature())
                                           if (TourLeaderboard* board = feature->GetLeaderboards().GetCurrentTourLeaderboard())
                                               feature->GetLeaderboards().Refresh(*board);
                                   });
        TrackTourError(code, "TOURNAMENT_LEADEBOARD", tourId);
    } else if (state == TourLeaderboard::kLoading) {
        if (m_list) m_list->setVisible(false);
        if (m_errorLayer) m_errorLayer->SetState(kTourLoaderLoading, "", nullptr);
    } else if (state == TourLeaderboard::kLoaded) {
        // The list stays hidden while its rows are replaced and appears only after the error layer
        // is switched off.
        if (m_list) m_list->setVisible(false);
        BuildRows();
        if (m_errorLayer) m_errorLayer->SetState(kTourLoaderOff, "", nullptr);
        if (m_list) m_list->setVisible(true);
        ScrollToPlayer();
        // When the popup opens, auto-update is not started here; HandleMessage starts it once the
        // popup's ending message arrives.
        if (CheckTieBreaker()) return;
        AutoUpdateWhileOngoing();
    }
}

void CLTourLeaderboard::BuildRows()
{
    // The slider beside a row reads that row and its entry, both replaced here: it closes first.
    if (!m_rows.empty())
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Send(TourScreenMessages::kCloseSlider, nullptr);
    // Cells were handed addresses of elements in this vector and those become invalid here. The
    // setItemCount call at the end tells the list about the new rows.
    m_rows.clear();
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    if (m_leaderboard) {
        // The leaderboard keeps its entries sorted by score, highest first, from the parse on.
        int32_t rank = 0;
        for (const auto& entry : m_leaderboard->GetEntries()) {
            if (!entry) continue;
            TourLeaderboardRow row;
            row.player = entry.get();
            // Ranks are consecutive positions among the non-null entries: tied players still get
            // different numbers, and the tie shows only through isTied.
            row.rank = ++rank;
            row.rewardTier = tour ? tour->GetTierForRank(rank) : nullptr;
            // The row borrows its player from the leaderboard, which keeps ownership, so rows must
            // be rebuilt whenever the entries are replaced.
            row.isTied = m_leaderboard->IsTied(entry.get());
            m_rows.push_back(std::move(row));
        }
    }
    if (m_list) m_list->setItemCount(static_cast<int>(m_rows.size()));
}

void CLTourLeaderboard::ScrollToPlayer()
{
    TourController* controller = TourScreensController();
    if (!m_list || !m_leaderboard || !controller) return;
    // Runs after BuildRows because the percentage depends on the new row count and on the number
    // of row nodes the list holds.
    const int32_t rank = m_leaderboard->GetRankOf(controller->GetUserId());
    const float percent = TourLeaderboardScrollPercent(rank, static_cast<int32_t>(m_rows.size()),
                                                       static_cast<int32_t>(m_list->getItems().size()));
    if (percent < 0.0f) return;
    m_lastPercent = percent;
    m_list->jumpToPercentVertical(percent);
    m_list->setInnerContainerPosition(m_list->getInnerContainerPosition(), true);
}

bool CLTourLeaderboard::CheckTieBreaker()
{
    TourController* controller = TourScreensController();
    auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    auto objective = tour ? tour->GetObjective() : nullptr;
    // Score objectives never lead to the popup, and without a tournament or objective there is
    // nothing to decide on.
    if (!objective || GameObjectiveTracker::IsScoreObjective(objective->type)) return false;
    const PlayerRecord* local = m_leaderboard ? m_leaderboard->GetOwnEntry() : nullptr;
    // A non-null local entry implies m_leaderboard is set, so it can be used here unchecked. The
    // seen flag is only read; it is written when the ending message reaches HandleMessage.
    if (!local || !m_leaderboard->IsTied(local) || LeaderboardFlag(kTieBreakerSeenKey)) return false;
    CocosSceneManager::GetInstance()->ShowPopup("TieBreaker");
    return true;
}

void CLTourLeaderboard::AutoUpdateWhileOngoing()
{
    // A finished tournament is not polled: the periodic fetch starts only while the tour's state
    // is ongoing.
    if (m_leaderboard && CurrentTourOngoing()) m_leaderboard->SetAutoUpdate(true);
}

bool CLTourLeaderboard::HandleMessage(int32_t messageId, void* payload)
{
    const char* text = static_cast<const char*>(payload);
    // The payload is read as a C string only after the message id has matched, since other
    // messages may carry something else.
    if (messageId == LeaderboardMessages::kTutorialEnded && text && std::string(text) == "TieBreaker") {
        SetTieBreakerPopupSeen(true);
        AutoUpdateWhileOngoing();
    } else if (messageId == LeaderboardMessages::kTourLeaderboardChanged && text) {
        TourController* controller = TourScreensController();
        // Compares the id's characters, not the pointers. A change to another tournament's board
        // causes no redraw.
        if (controller && controller->GetCurrentTourId() == text) OnLBDataUpdated();
    }
    return true;
}

cocos2d::Node* CLTourLeaderboard::CreateCell()
{
    return CocosSceneUtils::CreateNodeSized(LeaderboardLayouts::kTourRow, GetOwnerView(), m_itemSize);
}

void CLTourLeaderboard::UpdateCell(cocos2d::ui::UIScrollViewExtended*, int index, cocos2d::Node* cell)
{
    auto* element = dynamic_cast<CLTourLeaderboardElement*>(cell);
    // The element receives a pointer into m_rows, not a copy. The index test covers a cell
    // requested for a position the current rows no longer have.
    if (element && index >= 0 && static_cast<size_t>(index) < m_rows.size()) element->SetData(&m_rows[static_cast<size_t>(index)]);
}

}  // namespace Tavo
