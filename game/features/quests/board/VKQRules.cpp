/*
 * Decides what the quest icon, its message and the reward tip show, from the catalogue records and
 * the player's progress. The functions keep no state between calls and change neither input. Tasks
 * are matched to progress by their position in the page, and pages are walked in ascending id
 * order, so the earliest unclaimed page takes precedence for a waiting reward. The remaining
 * functions filter task links and compute the tip's width and item positions.
 */
#include "game/features/quests/board/VKQRules.h"
#include "game/screens/common/ScreenTexts.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Tavo {

namespace {

// Returns a reference, so a missing page needs an empty vector that outlives the call. For an
// existing page the quest keeps the vector alive, so the result must not be used after the quest
// is gone.
const std::vector<std::shared_ptr<VKQTaskInfo>>& VKQTasksAt(const VKQInfo& quest, int32_t pageId)
{
    static const std::vector<std::shared_ptr<VKQTaskInfo>> none;
    const std::shared_ptr<VKQPageInfo> page = quest.GetPage(pageId);
    return page ? page->GetTasks() : none;
}

// The position serves as the task id. Missing progress or a null task counts as not complete, so a
// true result guarantees that the progress object exists.
bool VKQTaskComplete(const VKQPageProgress& page, const std::shared_ptr<VKQTaskInfo>& task, size_t position)
{
    const std::shared_ptr<VKQTaskProgress> progress = page.GetTaskProgress(static_cast<int32_t>(position));
    return progress && task && progress->progress >= task->target;
}

}  // namespace

// Say page 0 is claimed and page 1 has tasks at 5 of 5 (3 shown) and 2 of 10. The first is
// complete with 2 unseen, so the state is task completed. Once 5 are shown it is idle, and when
// the second task reaches 10 it is reward to be claimed.
int32_t ComputeVKQIconState(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQInfo>& quest)
{
    if (!quest || !progress || progress->GetPages().empty())
        return kVKQIconIdle;
    const int32_t lastPageId = progress->GetPages().rbegin()->first;
    // True once an unclaimed page with tasks has been passed. Later pages can then no longer
    // report a waiting reward, though they can still report a completed task.
    bool openPageSeen = false;
    for (const auto& entry : progress->GetPages()) {
        const VKQPageProgress& page = *entry.second;
        // A claimed last page means the quest is finished, so this is tested before any of its
        // tasks.
        if (page.claimed && entry.first == lastPageId)
            return kVKQIconAllTaskCompleted;
        const auto& tasks = VKQTasksAt(*quest, entry.first);
        // A page without tasks has nothing left to do, so unclaimed it counts as complete and does
        // not hold back later pages.
        if (tasks.empty()) {
            if (page.claimed)
                continue;
            if (!openPageSeen)
                return kVKQIconRewardToBeClaimed;
            continue;
        }
        bool allComplete = true;
        bool anyUnseen = false;
        for (size_t i = 0; i < tasks.size(); ++i) {
            const bool complete = VKQTaskComplete(page, tasks[i], i);
            allComplete = allComplete && complete;
            // The lookup is not checked for null because a complete task always has a progress
            // object. Unseen progress on an unfinished task does not count.
            if (complete && page.GetTaskProgress(static_cast<int32_t>(i))->GetUnseenProgress() > 0)
                anyUnseen = true;
        }
        if (page.claimed)
            continue;
        if (allComplete) {
            if (!openPageSeen)
                return kVKQIconRewardToBeClaimed;
        } else if (anyUnseen) {
            return kVKQIconTaskCompleted;
        }
        openPageSeen = true;
    }
    return kVKQIconIdle;
}

// Claimed flags play no part here, and a page without catalogue tasks never counts as unfinished.
bool HasUnfinishedVKQTask(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQInfo>& quest)
{
    if (!quest || !progress)
        return false;
    for (const auto& entry : progress->GetPages()) {
        const auto& tasks = VKQTasksAt(*quest, entry.first);
        // The test compares before it decrements, so the unsigned index runs from the last task
        // down to 0 and the loop ends there.
        for (size_t i = tasks.size(); i-- > 0;)
            if (!VKQTaskComplete(*entry.second, tasks[i], i))
                return true;
    }
    return false;
}

int32_t VKQMenuIconStateOfBadge(int32_t badgeState)
{
    switch (badgeState) {
    case kVKQIconTaskCompleted: return kVKQMenuIconTaskCompleted;
    case kVKQIconRewardToBeClaimed: return kVKQMenuIconRewardWaiting;
    case kVKQIconAllTaskCompleted: return kVKQMenuIconAllClaimed;
    default: return kVKQMenuIconIdle;
    }
}

const char* VKQMenuIconAnimation(int32_t iconState)
{
    switch (iconState) {
    case kVKQMenuIconTaskCompleted: return "animation_TaskCompleted";
    case kVKQMenuIconRewardWaiting: return "animation_RewardToBeClaimed";
    case kVKQMenuIconAllClaimed: return "animation_AllTaskCompleted";
    default: return "animation_Idle";
    }
}

// Idle, all-claimed and unknown states do not loop.
bool VKQMenuIconAnimationLoops(int32_t iconState)
{
    return iconState == kVKQMenuIconTaskCompleted || iconState == kVKQMenuIconRewardWaiting;
}

bool IsVKQIconAvailable(const VKQIconFacts& facts)
{
    return facts.unlocked && facts.questsEnabled && facts.contentReady && facts.controllerState == 3;
}

// The order of the tests sets the priority: disabled quests hide the unlock hint, and that hint
// hides any loading text. The case where everything is ready is not singled out and gets the
// back-soon text, so this suits only an icon that IsVKQIconAvailable rejects.
std::string ChooseVKQIconMessage(const VKQIconFacts& facts, bool& startFetch)
{
    static const char* const kBackSoon = "Krusp Quest will be back soon!";
    static const char* const kLoading = "Hang on. Krusp Quest is loading...";
    startFetch = false;
    if (!facts.questsEnabled)
        return kBackSoon;
    if (!facts.unlocked)
        return "Play a few more games to unlock Krusp Quest";
    // The only path that asks for a fetch. In state 1 without a received config, the player sees
    // the loading text while content is not ready, but no fetch starts.
    if (facts.configReceived && facts.controllerState == 1) {
        startFetch = true;
        return kLoading;
    }
    if (facts.controllerState == 2 || !facts.contentReady)
        return kLoading;
    return kBackSoon;
}

bool IsVKQTaskLinkAllowed(const std::string& command)
{
    // The words of the link registry that take the player to where a task is played: a contest,
    // the weekly leaderboard and the rare-gem offer a gem task adds after it, the events page, the
    // daily challenge, the spin board, the store, the item box and the boosts. A task's link comes
    // from the quest data on the server; the registry also knows words that buy, grant currency or
    // items, play an ad or open an outside page, and a task's tap must never do any of that on
    // the data's say, so a word not listed here runs nothing, whatever the registry can run.
    static const char* const kTaskWords[] = {"opentournament", "openweeklylb",  "openeventspage",
                                             "dailychallenge", "openspinboard", "openstore",
                                             "rgoffer",        "openinventory", "openboostsscreen"};
    // Only the part before the first "=" is compared, so "openstore=chest" passes as "openstore".
    // Without "=" the whole command is the word, and it must match exactly, including case.
    const std::string word = command.substr(0, command.find('='));
    return std::find(std::begin(kTaskWords), std::end(kTaskWords), word) != std::end(kTaskWords);
}

std::string VKQRewardTipText(const VKQProgress& progress, const VKQInfo& quest, int32_t page)
{
    const int32_t active = progress.GetActivePageId();
    const std::shared_ptr<VKQPageProgress> done = progress.GetPageProgress(page);
    const std::shared_ptr<VKQPageInfo> info = quest.GetPage(page);
    // Full progress alone is not enough: a full page that is still the active one falls through to
    // the next test.
    if (done && info && done->GetTotalProgress() == info->GetTotalTarget() && page < active)
        return ScreenTexts::kQuestEarned;
    if (page == active)
        return ScreenTexts::kQuestCompleteThisArea;
    return ScreenTexts::kQuestCompleteAbove;
}

// Grows by 0.08 per item: 1 item gives 0.68 and 3 give 0.84. From 5 items on the result is exactly
// 1, which also absorbs rounding.
float VKQRewardTipWidthFactor(size_t items)
{
    const float factor = static_cast<float>(items) / 5.0f * 0.4f + 0.6f;
    return factor > 0.99f ? 1.0f : factor;
}

// The gap is limited to what a row of four currency items and one gem would leave, so short rows
// stay together in the middle. With width 600, currency 80 and gem 100 the limit is 180 / 6 = 30.
// Two items of 80 (used 160) would spread by about 147, so the gap is 30, the extra left margin
// 175, and the items start at 205 and 315.
std::vector<float> VKQRewardTipItemX(float width, const std::vector<float>& itemWidths, float currencyWidth,
                                     float gemWidth, float used)
{
    std::vector<float> xs;
    if (itemWidths.empty())
        return xs;
    // One more gap than items, because there is one at each end of the row.
    const float slots = static_cast<float>(itemWidths.size() + 1);
    const float even = (width - used) / slots;
    const float most = std::max(0.0f, (width - (4.0f * currencyWidth + gemWidth)) / 6.0f);
    const float gap = std::min(even, most);
    const float left = even > most ? (even - most) * slots * 0.5f : 0.0f;
    float x = gap + left;
    for (const float itemWidth : itemWidths) {
        xs.push_back(x);
        x += itemWidth + gap;
    }
    return xs;
}

}  // namespace Tavo
