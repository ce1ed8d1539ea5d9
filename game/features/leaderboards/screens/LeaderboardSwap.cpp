/*
 * Fills up to three leaderboard rows from a ranked list of players and, when the plan holds a
 * rise, slides them to their new places through a small tree of timed steps. Setup prepares
 * everything: BuildRows fills m_rows and the slots, then a delay and a swap step are queued under
 * m_root. A scheduled Update feeds that tree, which calls back BeginStep, RunStep and FinishStep
 * on this object. Nothing advances until both the running and the ready flag are set. Slot i and
 * row i stay paired throughout, even after the elements have changed places on screen.
 */
#include "game/features/leaderboards/screens/LeaderboardSwap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "TavoAppFramework/core/StringUtils.h"
#include "engine/ui/Layout.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/leaderboards/screens/WeeklyLeaderboard.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

namespace {

constexpr const char* kSwapSchedule = "CSLeaderboardSwapUpdate";
constexpr float kRowGap = 5.0f;

// Without a tour controller the answer is false, so the layer falls back to the weekly players.
bool SwapInTournament()
{
    TourController* controller = TourScreensController();
    return controller && controller->IsInTournamentMode();
}

// Strictly greater, as a sort comparison must be: equal scores compare false both ways, and the
// stable sort then keeps their existing order.
bool HigherScore(const PlayerRecord* a, const PlayerRecord* b)
{
    return a->mHighScore > b->mHighScore;
}

}  // namespace

void CSLeaderboardSwap::LoadMembers()
{
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kLoggedIn, LeaderboardMessages::kTasksCancelled});
    m_root = std::make_unique<LeaderboardStep>(this);
    m_running = false;
    m_ready = false;
    m_slots.clear();
    m_panel = LeaderboardChild<cocos2d::ui::Layout>(this, "Panel_Item");
    cocos2d::Node* first = m_panel ? m_panel->getChildByName("FileNode_1") : nullptr;
    // The layout's own node serves only as a measure for size and first position; it is hidden and
    // fresh elements take its place.
    if (first) {
        m_itemSize = first->getContentSize();
        first->setVisible(false);
        cocos2d::Vec2 home = first->getPosition();
        // Each home lies one item height plus the gap below the last: with items 100 high they are
        // at y, y - 105 and y - 210. A failed creation ends the loop, so m_slots can hold fewer
        // than three and its size must be checked before indexing.
        for (int i = 0; i < 3; ++i) {
            auto* element = dynamic_cast<CLLeaderboardElement*>(
                CocosSceneUtils::CreateNodeSized(LeaderboardLayouts::kWeeklyRow, GetOwnerView(), m_itemSize));
            if (!element) break;
            element->setPosition(home);
            m_panel->addChild(element);
            m_slots.push_back(Slot{element, home, cocos2d::Vec2::ZERO});
            home.y -= m_itemSize.height + kRowGap;
        }
    }
    m_risePending = false;
}

void CSLeaderboardSwap::OnViewUnloaded()
{
    // The ids must match those subscribed in LoadMembers, or this handler would stay registered
    // for the one left out.
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kLoggedIn, LeaderboardMessages::kTasksCancelled});
    GetScreenServices().unloadResourceGroup("COCOS_SCENE_HARVEST_GLOBAL");
    GetScreenServices().unloadResourceGroup(
        UppercaseString("COCOS_LEADERBOARD_" + ScreenServiceCalls::ResolutionFolder()));
    // The steps keep a plain pointer to this layer as their owner, so they are dropped with the
    // view. Update, Setup and SkipToEnd test m_root for null for this reason.
    m_root.reset();
}

void CSLeaderboardSwap::AttachToScene()
{
    // During a tournament nothing is built here: the rows appear once Setup is called from
    // elsewhere or one of the subscribed messages arrives.
    if (!SwapInTournament()) Setup(false);
}

void CSLeaderboardSwap::DetachFromScene()
{
    StopUpdates();
}

bool CSLeaderboardSwap::HandleMessage(int32_t messageId, void*)
{
    // Either message can mean a different player list, so the rows are rebuilt in their final
    // order, with no steps queued.
    if (messageId == LeaderboardMessages::kLoggedIn || messageId == LeaderboardMessages::kTasksCancelled) {
        StopUpdates();
        BuildRows(true);
        StartUpdates();
    }
    return true;
}

void CSLeaderboardSwap::StartUpdates()
{
    // An interval of 0 runs the callback every frame. The key is what lets StopUpdates remove it
    // again.
    schedule([this](float dt) { Update(dt); }, 0.0f, kSwapSchedule);
}

void CSLeaderboardSwap::StopUpdates()
{
    unschedule(kSwapSchedule);
}

void CSLeaderboardSwap::SetRunning(bool running)
{
    if (running && !m_running && m_risePending && m_root && !m_root->GetChildren().empty())
        ScreenServiceCalls::Log("leaderboard rows: the old order is shown, the rise waits");
    m_running = running;
}

void CSLeaderboardSwap::Update(float dt)
{
    // Both flags are needed: running alone does not start the delay while the layer is not yet
    // ready.
    if (m_running && m_ready && m_root)
        m_root->Update(dt);
}

void CSLeaderboardSwap::Setup(bool withoutAnimation)
{
    StopUpdates();
    BuildRows(withoutAnimation);
    // BuildRows has just decided m_risePending, so it must run before this test. The delay blocks
    // its later siblings, which keeps the old order on screen for a second before the swap step
    // begins.
    if (m_risePending && !withoutAnimation && m_root) {
        m_root->AddChild(std::make_unique<LeaderboardStep>(this, LeaderboardStep::kDelay, 1, true, 1.0f));
        m_root->AddChild(std::make_unique<LeaderboardStep>(this, kSwapStep, 1, true, 0.4f));
    }
    StartUpdates();
}

// The tournament branch sorts a list of pointers and leaves the board as it was. The weekly branch
// reorders the player list itself and returns pointers into it, so they are good only while that
// list is neither resized nor reordered.
std::vector<PlayerRecord*> CSLeaderboardSwap::SortedSource()
{
    std::vector<PlayerRecord*> source;
    if (SwapInTournament()) {
        TourFeature* feature = TourScreensFeature();
        TourLeaderboard* board = feature ? feature->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
        if (board)
            for (const auto& entry : board->GetEntries())
                if (entry) source.push_back(entry.get());
        std::stable_sort(source.begin(), source.end(), HigherScore);
    } else if (PlayerDataCache* data = LeaderboardPlayerData()) {
        auto& players = UserTracker(*data).GetUserList();
        std::stable_sort(players.begin(), players.end(),
                         [](const PlayerRecord& a, const PlayerRecord& b) { return a.mHighScore > b.mHighScore; });
        for (PlayerRecord& p : players) source.push_back(&p);
    }
    return source;
}

// Works out the player's old and new place, counted from 0 with -1 for unknown, lets PlanSwap
// choose the entries to show, and resets every slot to its home.
void CSLeaderboardSwap::BuildRows(bool withoutAnimation)
{
    m_risePending = false;
    const bool tournament = SwapInTournament();
    PlayerDataCache* data = LeaderboardPlayerData();
    std::string effectiveId;
    int32_t oldPos = -1, newPos = -1;
    if (tournament) {
        TourController* controller = TourScreensController();
        TourFeature* feature = TourScreensFeature();
        auto progress = TourScreensProgress();
        TourLeaderboard* board = feature ? feature->GetLeaderboards().GetCurrentTourLeaderboard() : nullptr;
        effectiveId = controller ? controller->GetUserId() : std::string();
        if (progress && board && controller) {
            // The standing before this round's verdict moved it.
            const int standing = progress->GetPreviousStanding(controller->GetCurrentTourId());
            // Standings count from 1 and places from 0: a standing of 4 becomes 3, and 0 or less
            // becomes -1.
            oldPos = standing > 0 ? standing - 1 : -1;
            newPos = board->GetRankOf(effectiveId) - 1;
        }
    } else if (data) {
        UserTracker users(*data);
        effectiveId = users.GetUserId();
        auto& players = users.GetUserList();
        if (withoutAnimation)
            std::stable_sort(players.begin(), players.end(),
                             [](const PlayerRecord& a, const PlayerRecord& b) { return a.mHighScore > b.mHighScore; });
        // The weekly list still has its old order here, which is the only record of the old place.
        // SortedSource reorders it, so it must not be called before this search.
        for (size_t i = 0; i < players.size(); ++i)
            if (players[i].mId == effectiveId) {
                oldPos = static_cast<int32_t>(i);
                break;
            }
        const PlayerRecord* current = users.GetCurrentUser();
        if (current)
            for (size_t i = 0; i < players.size(); ++i)
                if (players[i].mHighScore <= current->mHighScore) {
                    newPos = static_cast<int32_t>(i);
                    break;
                }
    }
    const std::vector<PlayerRecord*> source = SortedSource();
    const SwapPlan plan = PlanSwap(oldPos, newPos, withoutAnimation);
    m_rise = plan.rise;
    m_risePending = plan.rise > 0;
    m_rows.clear();
    m_localRow = -1;
    for (const SwapPlan::Pair& pair : plan.pairs) {
        // A planned entry outside the list is skipped, so a short list gives fewer rows and the
        // spare slots are hidden below.
        if (pair.entry < 0 || static_cast<size_t>(pair.entry) >= source.size()) continue;
        WeeklyLeaderboardRow row;
        row.player = source[static_cast<size_t>(pair.entry)];
        row.isLocal = row.player->mId == effectiveId || row.player->mId == WeeklyRows::kDefaultUserId;
        row.rival = row.player->mRival;
        // The row carries its previous place, not its sorted one; ShowFinalRanks puts in the new
        // rank later.
        row.index = pair.previous;
        row.tournament = tournament;
        if (row.isLocal && m_localRow < 0) m_localRow = static_cast<int32_t>(m_rows.size());
        m_rows.push_back(row);
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        CLLeaderboardElement* element = m_slots[i].element;
        element->setVisible(i < m_rows.size());
        element->setPosition(m_slots[i].home);
        m_slots[i].target = cocos2d::Vec2::ZERO;
        // Addresses into m_rows are taken only now that it has stopped growing; a push_back after
        // this could move the rows.
        if (i < m_rows.size())
            element->SetData(&m_rows[i]);
        if (cocos2d::Node* arrow = element->getChildByName("Btn_LeaderBoardSlider")) arrow->setVisible(false);
        if (cocos2d::Node* gem = element->getChildByName("Panel_LBElement_RG")) gem->setVisible(false);
    }
}

void CSLeaderboardSwap::BeginStep(LeaderboardStep* step)
{
    if (step->GetType() != kSwapStep || m_slots.size() < 3) return;
    const SwapTargets targets = PlanSwapTargets(m_rise, m_localRow);
    // Each target is the index of the slot whose home this row moves to; a negative one leaves the
    // row where it is.
    for (size_t i = 0; i < 3; ++i)
        if (targets.target[i] >= 0) m_slots[i].target = m_slots[static_cast<size_t>(targets.target[i])].home;
    m_baseScale = m_slots[2].element->getScaleX();
    ScreenServiceCalls::PostSound("Play_SFX_New_Postgame_PositionRise");
    ScreenServiceCalls::Log("leaderboard rows: the player's row rises " + std::to_string(m_rise) +
                            (m_rise == 1 ? " place" : " places"));
}

void CSLeaderboardSwap::SetBackgroundScale(CLLeaderboardElement* element, float scale)
{
    if (!element) return;
    for (cocos2d::Node* background : {element->GetNormalBackground(), element->GetTop3Background()})
        if (background)
            background->setScaleX(scale);
}

void CSLeaderboardSwap::RunStep(LeaderboardStep* step, float dt)
{
    GameEndAnimation* record = step->GetRecord();
    if (step->GetType() != kSwapStep || !record) return;
    // At 0.1 s of 0.4 s, t is 0.25: a moving row has covered a quarter of its way and the local
    // row's background is about 0.035 wider. The sine peaks at 0.05 halfway and returns to 0 at
    // the end. Time is added after drawing, so the first frame shows the rows at home.
    if (record->elapsed <= record->duration) {
        const float t = record->duration > 0.0f ? record->elapsed / record->duration : 1.0f;
        for (Slot& slot : m_slots)
            if (slot.target != cocos2d::Vec2::ZERO) slot.element->setPosition(slot.home * (1.0f - t) + slot.target * t);
        if (m_localRow >= 0 && static_cast<size_t>(m_localRow) < m_slots.size())
            SetBackgroundScale(m_slots[static_cast<size_t>(m_localRow)].element,
                               m_baseScale + 0.05f * std::sin(3.14159265f * t));
        record->elapsed += dt;
        return;
    }
    step->Complete();
    if (m_slots.size() >= 3) SetBackgroundScale(m_slots[2].element, m_baseScale);
    if (m_localRow >= 0 && static_cast<size_t>(m_localRow) < m_slots.size())
        SetBackgroundScale(m_slots[static_cast<size_t>(m_localRow)].element, m_baseScale);
    // The last drawn frame usually stops short of t = 1, so the rows are set exactly on their
    // targets.
    for (Slot& slot : m_slots)
        if (slot.target != cocos2d::Vec2::ZERO) slot.element->setPosition(slot.target);
}

// Ranks are found by player, not by slot position, because the slide moves the elements but not
// their order in m_slots. A player no longer in the list keeps the rank already shown.
void CSLeaderboardSwap::ShowFinalRanks(bool flag)
{
    const std::vector<PlayerRecord*> source = SortedSource();
    for (size_t i = 0; i < m_slots.size() && i < m_rows.size(); ++i) {
        const auto found = std::find(source.begin(), source.end(), m_rows[i].player);
        if (found == source.end()) continue;
        m_slots[i].element->SetRank(static_cast<int32_t>(found - source.begin()) + 1);
        m_slots[i].element->SetupAnimationStates(flag);
        if (cocos2d::Node* arrow = m_slots[i].element->getChildByName("Btn_LeaderBoardSlider")) arrow->setVisible(false);
        if (cocos2d::Node* gem = m_slots[i].element->getChildByName("Panel_LBElement_RG")) gem->setVisible(false);
    }
}

void CSLeaderboardSwap::FinishStep(LeaderboardStep* step)
{
    if (step->GetType() != kSwapStep) return;
    // With the targets cleared, a later SkipToEnd moves no row.
    for (Slot& slot : m_slots) slot.target = cocos2d::Vec2::ZERO;
    ShowFinalRanks(false);
    // The base scale is kept (not zeroed): a skip after the end gives the rows their scale back.
    m_running = false;
    ScreenServiceCalls::Log("leaderboard rows: the rise is over");
}

// Jumps to the end state: moving rows land on their targets and the new ranks appear. It destroys
// the queued steps, so it must not be called from inside a step callback.
void CSLeaderboardSwap::SkipToEnd()
{
    m_running = false;
    if (m_slots.size() == 3) SetBackgroundScale(m_slots[2].element, m_baseScale);
    for (Slot& slot : m_slots)
        if (slot.target != cocos2d::Vec2::ZERO) slot.element->setPosition(slot.target);
    ShowFinalRanks(true);
    if (m_root) m_root->ClearChildren();
}

}  // namespace Tavo
