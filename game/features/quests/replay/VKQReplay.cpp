/*
 * Turns the gap between saved and shown quest progress into a tree of animation nodes, and plays
 * the task panels' part of it. BuildVKQReplay takes scene nodes from a factory and task nodes from
 * the VKQTaskAnimator objects, starting at the active page and going on past pages whose chest is
 * ready; news further down goes to pendingPages. An animator counts up while its node runs and
 * marks the progress seen when the node ends. Amounts are fixed when the tree is built, so it must
 * be built before that happens.
 */
#include "game/features/quests/replay/VKQReplay.h"

#include <cstdio>

namespace Tavo {

namespace {

float VKQWithinPageShare(size_t pageCount, float notchShift)
{
    const float reach = notchShift > 0.0f ? 0.7f - notchShift : 0.7f;
    return reach / static_cast<float>(pageCount);
}

std::unique_ptr<VKQAnimationNode> VKQGroupOf(const VKQReplayInputs& in)
{
    return in.sceneNode ? in.sceneNode(kVKQGroup) : nullptr;
}

// A group of the page's task nodes of one kind; null when no task has one. `sum` adds the
// tasks' page shares.
std::unique_ptr<VKQAnimationNode> VKQTaskGroup(const VKQReplayInputs& in, int32_t page, int32_t kind, float* sum)
{
    std::unique_ptr<VKQAnimationNode> group = VKQGroupOf(in);
    if (!group || !in.pageTasks)
        return nullptr;
    for (VKQTaskAnimator* task : in.pageTasks(page)) {
        std::unique_ptr<VKQAnimationNode> node = task ? task->CreateAnimationNode(kind) : nullptr;
        if (!node)
            continue;
        // Tasks of one group play side by side.
        node->Data().blocking = false;
        if (sum)
            *sum += node->Data().amount;
        group->AddChild(std::move(node));
    }
    // An empty group is dropped, so callers can take a non-null result as something to play.
    return group->Children().empty() ? nullptr : std::move(group);
}

void VKQAppendScene(const VKQReplayInputs& in, VKQAnimationNode& parent, int32_t kind, float amount = 0.0f)
{
    std::unique_ptr<VKQAnimationNode> node = in.sceneNode ? in.sceneNode(kind) : nullptr;
    if (!node)
        return;
    node->Data().amount = amount;
    parent.AddChild(std::move(node));
}

}  // namespace

VKQTaskAnimator::VKQTaskAnimator(std::shared_ptr<VKQProgress> progress, std::shared_ptr<VKQTaskInfo> task,
                                 int32_t page, int32_t index)
    : m_progress(std::move(progress)), m_task(std::move(task)), m_page(page), m_index(index)
{
    const std::shared_ptr<VKQTaskProgress> done = Progress();
    // The counter starts at the progress already seen and stays there until a node counts it up.
    m_shownCount = done ? done->shownProgress : 0;
}

std::shared_ptr<VKQTaskProgress> VKQTaskAnimator::Progress() const
{
    return m_progress ? m_progress->GetTaskProgress(m_page, m_index) : nullptr;
}

bool VKQTaskAnimator::IsComplete() const
{
    const std::shared_ptr<VKQTaskProgress> done = Progress();
    return done && m_task && done->progress >= m_task->target;
}

std::string VKQTaskAnimator::CounterText() const
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d/%d", m_shownCount, GetTarget());
    return text;
}

std::unique_ptr<VKQAnimationNode> VKQTaskAnimator::CreateAnimationNode(int32_t kind)
{
    // Made whatever the task's progress; BuildVKQReplay checks whether the page still has its
    // unlock to play.
    if (kind == kVKQPageUnlock)
        return VKQAnimationNode::Create(this, kind, true, 1, 1.0f);
    if (kind != kVKQTaskProgress && kind != kVKQTaskComplete)
        return nullptr;
    const std::shared_ptr<VKQTaskProgress> done = Progress();
    if (!done || !m_task || m_task->target <= 0 || done->GetUnseenProgress() < 1)
        return nullptr;
    // Unseen progress yields a node for just one of the two kinds, so a task is never counted
    // twice in the mascot's walk.
    const bool complete = done->progress >= m_task->target;
    if (complete != (kind == kVKQTaskComplete))
        return nullptr;
    const std::shared_ptr<VKQPageProgress> page = m_progress->GetPageProgress(m_page);
    const float taskCount = page && page->GetTaskCount() > 0 ? static_cast<float>(page->GetTaskCount()) : 1.0f;
    std::unique_ptr<VKQAnimationNode> node = VKQAnimationNode::Create(this, kind, true, 1, 1.0f);
    const float unseen = static_cast<float>(done->GetUnseenProgress());
    // The task's part of the page in percent: 3 unseen of a target of 10, on a page of 5 tasks, is
    // 3 x 100 / 10 / 5 = 6.
    node->Data().amount = unseen * 100.0f / static_cast<float>(m_task->target) / taskCount;
    node->Data().count = unseen;
    return node;
}

void VKQTaskAnimator::StartAnimation(VKQAnimationNode& node, float)
{
    m_current = &node;
    m_timelinePlays = false;
    const int32_t kind = node.Data().id;
    if (kind == kVKQPageUnlock) {
        m_timelinePlays = m_hooks.playUnlock.CallOr(false);
        return;
    }
    const std::shared_ptr<VKQTaskProgress> done = Progress();
    // The count-up adds to this fixed start, because MarkSeen changes shownProgress at the end.
    node.Data().start = done ? static_cast<float>(done->shownProgress) : 0.0f;
    if (kind == kVKQTaskProgress || kind == kVKQTaskComplete)
        m_hooks.sound(kind == kVKQTaskComplete ? "Play_KruspQuest_QuestComplete" : "Play_KruspQuest_QuestProgress");
}

void VKQTaskAnimator::UpdateAnimation(VKQAnimationNode& node, float)
{
    const VKQAnimationData& data = node.Data();
    if (data.id == kVKQTaskProgress || data.id == kVKQTaskComplete) {
        // From start 2 with count 3, half the duration gives 2 + int(1.5) = 3. Past the duration
        // the whole count is used, which also keeps a zero duration out of the division.
        const float part = data.elapsed < data.duration ? data.elapsed / data.duration * data.count : data.count;
        m_shownCount = static_cast<int32_t>(data.start) + static_cast<int32_t>(part);
    }
    // A timeline the panel plays ends the node itself.
    if (m_timelinePlays)
        return;
    // The panel is asked once the count-up is over. A true answer hands it the node's end;
    // otherwise the node finishes on time below.
    if (data.id == kVKQTaskComplete && data.elapsed > data.duration && m_hooks.playCompleted()) {
        m_timelinePlays = true;
        return;
    }
    node.FinishIfElapsed();
}

void VKQTaskAnimator::FinishPlayed(int32_t kind)
{
    // A late or repeated call, or one for another kind, must not end the node now playing.
    if (!m_current || !m_timelinePlays || m_current->Data().id != kind)
        return;
    m_timelinePlays = false;
    m_current->Finish();
}

void VKQTaskAnimator::EndAnimation(VKQAnimationNode& node, float)
{
    if (m_current == &node) {
        m_current = nullptr;
        m_timelinePlays = false;
    }
    // The flag belongs to the page, so the first unlock node to end sets it. Returning here leaves
    // the task's progress unseen for its own count-up.
    if (node.Data().id == kVKQPageUnlock) {
        if (const std::shared_ptr<VKQPageProgress> page = m_progress ? m_progress->GetPageProgress(m_page) : nullptr)
            page->SetHasPlayedUnlockAnim(true);
        return;
    }
    if (const std::shared_ptr<VKQTaskProgress> done = Progress()) {
        // Mark first, then read: the counter settles on the updated value even if the last update
        // fell short of it.
        done->MarkSeen();
        m_shownCount = done->shownProgress;
    }
}

// Example: 4 pages, active page 1, 40 percent shown, notch 0.1: 25 + 0.15 x 40 + 25 x 0.1 = 33.5.
// The notch moves a page's start down but not the end of its tasks' stretch, which stays at 70
// percent of the page.
float VKQMascotRestPosition(const VKQProgress& progress, size_t pageCount, float notchShift)
{
    if (pageCount == 0)
        return 0.0f;
    const int32_t active = progress.GetActivePageId();
    const float n = static_cast<float>(pageCount);
    float position = 100.0f / n * static_cast<float>(active);
    if (const std::shared_ptr<VKQPageProgress> page = progress.GetPageProgress(active))
        position += VKQWithinPageShare(pageCount, notchShift) * page->GetAverageShownPercent();
    if (notchShift > 0.0f)
        position += 100.0f / n * notchShift;
    return position;
}

VKQReplay BuildVKQReplay(const VKQReplayInputs& in)
{
    VKQReplay replay;
    if (!in.quest || !in.progress || in.quest->GetPages().empty())
        return replay;
    const size_t n = in.quest->GetPages().size();
    const float share = VKQWithinPageShare(n, in.notchShift);
    std::unique_ptr<VKQAnimationNode> root = VKQGroupOf(in);
    if (!root)
        return replay;
    int32_t i = in.progress->GetActivePageId();
    // Goes on only while chests are ready. If pages 0 and 1 are complete and unclaimed and page 2
    // is half done, all three are in the root and i ends at 3. An active page outside the quest
    // skips both loops.
    while (i >= 0 && static_cast<size_t>(i) < n) {
        const std::shared_ptr<VKQPageProgress> page = in.progress->GetPageProgress(i);
        if (page && !page->HasPlayedUnlockAnim()) {
            if (std::unique_ptr<VKQAnimationNode> unlock = VKQTaskGroup(in, i, kVKQPageUnlock, nullptr)) {
                root->AddChild(std::move(unlock));
                VKQAppendScene(in, *root, kVKQPause);
            }
        }
        float s4 = 0.0f;
        float s3 = 0.0f;
        if (std::unique_ptr<VKQAnimationNode> completed = VKQTaskGroup(in, i, kVKQTaskComplete, &s4))
            root->AddChild(std::move(completed));
        if (std::unique_ptr<VKQAnimationNode> counted = VKQTaskGroup(in, i, kVKQTaskProgress, &s3))
            root->AddChild(std::move(counted));
        // The sums are page percent and the walk needs column percent: 6 x 0.175 = 1.05 for 4
        // pages. A sum of 0.1 or less gets no walk.
        if (s4 + s3 > 0.1f) {
            VKQAppendScene(in, *root, kVKQMascotWalk, (s4 + s3) * share);
            VKQAppendScene(in, *root, kVKQPause);
        }
        const std::shared_ptr<VKQPageInfo> info = in.quest->GetPage(i);
        const bool chestReady = page && info && !page->IsClaimed() && page->GetTotalProgress() == info->GetTotalTarget();
        // Advanced before the break, so the pending loop below starts after the last page put in
        // the root.
        ++i;
        if (!chestReady)
            break;
        VKQAppendScene(in, *root, kVKQChestHit);
        VKQAppendScene(in, *root, kVKQChestClaim);
        VKQAppendScene(in, *root, kVKQPause);
        if (static_cast<size_t>(i) < n) {
            VKQAppendScene(in, *root, kVKQMascotNextPage);
            const std::shared_ptr<VKQPageProgress> next = in.progress->GetPageProgress(i);
            // Only progress already shown is walked here; the next round of the loop adds the walk
            // for the page's unseen progress.
            const float percent = next ? next->GetAverageShownPercent() : 0.0f;
            if (percent > 0.1f)
                VKQAppendScene(in, *root, kVKQMascotWalk, percent * share);
        }
    }
    // These pages get no mascot walk, so their sums are not collected.
    for (int32_t p = i; p >= 0 && static_cast<size_t>(p) < n; ++p) {
        std::unique_ptr<VKQAnimationNode> group = VKQGroupOf(in);
        if (!group)
            break;
        bool completes = false;
        if (std::unique_ptr<VKQAnimationNode> completed = VKQTaskGroup(in, p, kVKQTaskComplete, nullptr)) {
            group->AddChild(std::move(completed));
            completes = true;
        }
        if (std::unique_ptr<VKQAnimationNode> counted = VKQTaskGroup(in, p, kVKQTaskProgress, nullptr))
            group->AddChild(std::move(counted));
        if (group->Children().empty())
            continue;
        // Pages where tasks merely count up stay pending but do not move this mark.
        if (completes)
            replay.lastPendingPage = p;
        replay.pendingPages[p] = std::move(group);
    }
    if (!root->Children().empty())
        replay.root = std::move(root);
    return replay;
}

}  // namespace Tavo
