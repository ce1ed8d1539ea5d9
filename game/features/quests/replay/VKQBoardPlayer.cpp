/*
 * Plays the quest board's replay by acting as the handler of its animation nodes. Start builds the
 * node tree and keeps the replays of other pages for OnAutoScrollEnded; Update then ticks the
 * current root, whose nodes call back into StartAnimation and UpdateAnimation to move the mascot
 * and fire the hooks. A chest claim holds the replay until the page is marked claimed from outside
 * the tree. Touches are blocked from Play until the root is done.
 */
#include "game/features/quests/replay/VKQBoardPlayer.h"

#include <algorithm>

#include "game/features/quests/board/VKQController.h"

namespace Tavo {

VKQBoardPlayer::VKQBoardPlayer(VKQController& controller, VKQBoardPlayerHooks hooks, float notchShift)
    : m_controller(controller), m_hooks(std::move(hooks)), m_notchShift(notchShift)
{
}

VKQBoardPlayer::~VKQBoardPlayer() = default;

size_t VKQBoardPlayer::PageCount() const
{
    const std::shared_ptr<VKQInfo> quest = m_controller.GetQuestInfo();
    return quest ? quest->GetPages().size() : 0;
}

void VKQBoardPlayer::Start(const std::function<std::vector<VKQTaskAnimator*>(int32_t page)>& pageTasks)
{
    const std::shared_ptr<VKQProgress> progress = m_controller.GetProgress();
    const size_t n = PageCount();
    if (n == 0)
        return;
    // This is time per unit of position, not units per second. The board spans 100 units, so a
    // page is 100 / n and takes 4 seconds whatever n is: with five pages, 20 units at 0.2 seconds
    // each.
    m_moveSpeed = 0.04f * static_cast<float>(n);
    m_currentPage = progress->GetActivePageId();
    m_position = VKQMascotRestPosition(*progress, n, m_notchShift);
    VKQReplayInputs inputs;
    inputs.quest = m_controller.GetQuestInfo();
    inputs.progress = progress;
    inputs.notchShift = m_notchShift;
    // CreateAnimationNode returns null for kVKQGroup, so groups are made here.
    inputs.sceneNode = [this](int32_t kind) {
        if (kind == kVKQGroup)
            return VKQAnimationNode::Create(this, kind, true, 1, 1.0f);
        return CreateAnimationNode(kind);
    };
    inputs.pageTasks = pageTasks;
    VKQReplay replay = BuildVKQReplay(inputs);
    m_pending = std::move(replay.pendingPages);
    m_lastPendingPage = replay.lastPendingPage;
    if (m_currentPage < m_lastPendingPage) {
        m_newsBelowShown = true;
        m_hooks.showNewsBelow(true);
    }
    Play(std::move(replay.root));
}

void VKQBoardPlayer::Play(std::unique_ptr<VKQAnimationNode> node)
{
    m_current = std::move(node);
    if (m_current)
        m_hooks.blockTouches(true);
}

std::unique_ptr<VKQAnimationNode> VKQBoardPlayer::CreateAnimationNode(int32_t kind)
{
    switch (kind) {
    case kVKQPause:
    case kVKQMascotWalk:
    case kVKQMascotNextPage:
    case kVKQChestClaim: return VKQAnimationNode::Create(this, kind, true, 1, 1.0f);
    case kVKQChestHit: return VKQAnimationNode::Create(this, kind, true, 1, 2.0f);
    default: return nullptr;
    }
}

void VKQBoardPlayer::StartAnimation(VKQAnimationNode& node, float)
{
    if (!m_active)
        return;
    VKQAnimationData& data = node.Data();
    const size_t n = PageCount();
    switch (data.id) {
    case kVKQMascotWalk:
        data.start = m_position;
        m_hooks.setMascotState(kMascotWalking);
        m_hooks.sound("Play_KruspQuest_CharacterMoveDown");
        data.duration = data.amount * m_moveSpeed;
        break;
    case kVKQMascotNextPage: {
        if (n == 0 || static_cast<size_t>(m_currentPage) + 1 >= n) {
            node.Finish();
            return;
        }
        data.start = m_position;
        const int32_t next = m_currentPage + 1;
        // The way is measured from the present position to the top of the next page. With five
        // pages, next 2 and the mascot at 30, it is 2 * 100 / 5 - 30 = 10 units, or 2 seconds; a
        // notch shift of 0.5 adds another 10.
        data.amount = static_cast<float>(next) * 100.0f / static_cast<float>(n) - data.start;
        if (m_notchShift > 0.0f)
            data.amount += 100.0f / static_cast<float>(n) * m_notchShift;
        if (n > 1)
            m_hooks.scrollToPage(next, 1.0f);
        m_currentPage = next;
        m_hooks.setMascotState(kMascotWalking);
        data.duration = data.amount * m_moveSpeed;
        break;
    }
    case kVKQChestHit: {
        const bool last = static_cast<size_t>(m_controller.GetProgress()->GetActivePageId()) + 1 >= n;
        m_hooks.setMascotState(last ? kMascotLastHit : kMascotHit);
        break;
    }
    case kVKQChestClaim:
        m_controller.GetProgress()->WriteFile();
        // Set before the hook runs, so a popup that closes during the call is still recognised.
        m_chestClaimPending = true;
        m_hooks.claimChest(m_currentPage);
        break;
    default: break;
    }
}

void VKQBoardPlayer::UpdateAnimation(VKQAnimationNode& node, float)
{
    VKQAnimationData& data = node.Data();
    switch (data.id) {
    // A group has no time of its own: finishing at once makes it wait for its children, which then
    // decide when it ends.
    case kVKQGroup: node.Finish(); break;
    case kVKQPause:
    case kVKQChestHit: node.FinishIfElapsed(); break;
    case kVKQMascotWalk:
    case kVKQMascotNextPage: {
        // At the end the full amount is used, so a long frame cannot overshoot. From start 20 with
        // amount 10 and duration 2, an elapsed 0.5 gives 22.5.
        const bool over = data.elapsed >= data.duration;
        const float walked = over || data.duration <= 0.0f ? data.amount : data.elapsed / data.duration * data.amount;
        m_position = data.start + walked;
        if (over) {
            node.Finish();
            m_hooks.setMascotState(kMascotIdle);
        }
        break;
    }
    case kVKQChestClaim: {
        // Polls the flag that MarkCurrentPageClaimed sets. A missing page ends the node, as its
        // flag could never come.
        const std::shared_ptr<VKQPageProgress> page = m_controller.GetProgress()->GetPageProgress(m_currentPage);
        if (!page || page->IsClaimed())
            node.Finish();
        break;
    }
    default: break;
    }
}

void VKQBoardPlayer::EndAnimation(VKQAnimationNode&, float) {}

void VKQBoardPlayer::Update(float seconds)
{
    if (!m_current)
        return;
    m_current->Update(seconds);
    if (m_current->GetState() < VKQAnimationNode::kDone)
        return;
    // The root is dropped at kDone, before the update that would report its end to EndAnimation,
    // which does nothing here. Progress is saved and the badge recomputed once the whole replay is
    // over.
    m_current.reset();
    m_hooks.blockTouches(false);
    m_controller.GetProgress()->WriteFile();
    m_controller.RecomputeBadgeState();
}

void VKQBoardPlayer::OnAutoScrollEnded()
{
    if (m_newsBelowShown && m_currentPage >= m_lastPendingPage) {
        m_newsBelowShown = false;
        m_hooks.showNewsBelow(false);
    }
    // A running replay is not replaced; the page's own replay stays in m_pending for a later
    // scroll end.
    if (m_current)
        return;
    const auto found = m_pending.find(m_currentPage);
    if (found == m_pending.end() || found->second->GetState() >= VKQAnimationNode::kDone)
        return;
    // Taken out before the erase, which would destroy the node with its map entry. Erasing it also
    // keeps the page from replaying on the next scroll.
    std::unique_ptr<VKQAnimationNode> node = std::move(found->second);
    m_pending.erase(found);
    Play(std::move(node));
}

void VKQBoardPlayer::MarkCurrentPageClaimed()
{
    if (const std::shared_ptr<VKQPageProgress> page = m_controller.GetProgress()->GetPageProgress(m_currentPage))
        page->SetClaimed();
}

void VKQBoardPlayer::OnChestPopupClosed()
{
    // Closing a popup that no claim node asked for must not mark the current page as claimed.
    if (!m_chestClaimPending)
        return;
    m_chestClaimPending = false;
    MarkCurrentPageClaimed();
    if (m_active)
        m_hooks.setMascotState(kMascotIdle);
}

void VKQBoardPlayer::OnChestAlreadyClaimed()
{
    MarkCurrentPageClaimed();
}

}  // namespace Tavo
