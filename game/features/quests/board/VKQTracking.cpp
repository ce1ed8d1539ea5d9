/*
 * Turns quest and progress data into text slots and hands them to the context's send seam as
 * ten-slot events. The slot lists leave through VKQSend, which fixes their length. Position
 * carries the meaning, since filled slots share one key, so a value that does not apply keeps its
 * place as an empty slot. TrackQuestSnapshot also changes its input: it clears the progress
 * object's new-progress flag.
 */
#include "game/features/quests/board/VKQTracking.h"

#include <cstdio>

namespace Tavo {

namespace {

constexpr int kVKQSlotKey = 15;

std::string VKQServerTimeText(const VKQTrackingContext& context)
{
    return std::to_string(context.serverTime.CallOr(0.0));
}

std::string VKQQuestSpan(const VKQInfo& quest)
{
    return std::to_string(quest.startTime) + "|" + std::to_string(quest.endTime);
}

// The format must take exactly two ints. Two 32-bit values need at most 11 characters each, so a
// one-character separator and the terminator bring the text to 24 of the 48 bytes.
std::string VKQPairOfInts(int a, int b, const char* format)
{
    char text[48];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

void VKQSend(const VKQTrackingContext& context, int eventId, VKQEventSlots slots)
{
    slots.resize(10, {0, std::string()});
    context.send(eventId, slots);
}

std::string VKQPageTasksText(const VKQProgress& progress, int32_t pageId)
{
    const std::shared_ptr<VKQPageProgress> page = progress.GetPageProgress(pageId);
    std::string text;
    const size_t count = page ? page->GetTaskCount() : 0;
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<VKQTaskProgress> task = page->GetTaskProgress(static_cast<int32_t>(i));
        if (i != 0)
            text += ':';
        // A missing task counts as 0 so that the tasks after it keep their position: progress 3,
        // missing, 5 reads "3:0:5".
        text += std::to_string(task ? task->progress : 0);
    }
    return text;
}

}  // namespace

std::string VKQPageClaimedFlags(const VKQInfo& quest, const VKQProgress& progress)
{
    std::string flags;
    for (size_t i = 0; i < quest.GetPages().size(); ++i) {
        // The lookup goes by the page's own index, while the flag's place in the text follows the
        // page list. A page without progress reads as '0'.
        const std::shared_ptr<VKQPageProgress> page = progress.GetPageProgress(quest.GetPages()[i]->GetIndex());
        if (i != 0)
            flags += '|';
        flags += page && page->claimed ? '1' : '0';
    }
    return flags;
}

std::string VKQPagePairText(const VKQInfo& quest, const VKQProgress& progress, int slot)
{
    // Slot 2 starts at page 2 and slot 4 at page 6. With five pages, slot 3 holds page 4 alone,
    // without a '|', and slot 4 is empty because 6 >= 5.
    const int32_t first = 2 * slot - 2;
    const int32_t pageCount = static_cast<int32_t>(quest.GetPages().size());
    if (first >= pageCount || first >= 8)
        return std::string();
    std::string text = VKQPageTasksText(progress, first);
    if (first + 1 < pageCount)
        text += "|" + VKQPageTasksText(progress, first + 1);
    return text;
}

void TrackQuestProgress(const VKQTrackingContext& context, const std::shared_ptr<VKQInfo>& quest,
                        const std::shared_ptr<VKQProgress>& progress, const VKQChangeFlags& flags)
{
    if (!quest || !progress)
        return;
    // Starts false for an empty list, which would otherwise pass as all done.
    bool allDone = !flags.empty();
    bool anyJustDone = false;
    int visited = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        for (size_t j = 0; j < flags[i].size(); ++j) {
            const int32_t flag = flags[i][j];
            // Four cases are told apart: 0 or less is neither done nor reported, 1 is reported as
            // progress, 3 is reported and counts as just done, and 2 counts as done without an
            // event.
            anyJustDone = anyJustDone || flag == 3;
            allDone = allDone && flag > 1;
            ++visited;
            if (flag <= 0)
                continue;
            const std::shared_ptr<VKQTaskInfo> task = quest->GetTaskInfo(static_cast<int32_t>(i), static_cast<int32_t>(j));
            const std::shared_ptr<VKQTaskProgress> done =
                progress->GetTaskProgress(static_cast<int32_t>(i), static_cast<int32_t>(j));
            if (!task || !done)
                break;
            if (flag == 1 || flag == 3) {
                VKQSend(context, kVKQEventProgress,
                        {{kVKQSlotKey, VKQPairOfInts(done->progress, task->target - done->progress, "%d|%d")},
                         {kVKQSlotKey, std::string(VKQFeatureShortName(task->feature)) + "|" + task->categoryType},
                         {kVKQSlotKey, task->categoryValue},
                         {kVKQSlotKey, quest->questId},
                         {kVKQSlotKey, VKQPairOfInts(static_cast<int>(i), static_cast<int>(j), "%d|%d")},
                         {kVKQSlotKey, VKQQuestSpan(*quest)},
                         {kVKQSlotKey, VKQServerTimeText(context)},
                         {kVKQSlotKey, context.deviceId},
                         {kVKQSlotKey, context.userId},
                         {kVKQSlotKey, context.sessionId}});
            }
        }
    }
    // Flags {{2,3},{2}} send the event with 3 visited tasks. {{3,1}} does not, as one task is
    // still open, and neither does {{2,2}}, so a quest that was already complete is not announced
    // again.
    if (anyJustDone && allDone) {
        // The two empty slots keep the time and the three ids in the last four places, where the
        // progress event has them too.
        VKQSend(context, kVKQEventComplete,
                {{kVKQSlotKey, quest->questId},
                 {kVKQSlotKey, VKQPageClaimedFlags(*quest, *progress)},
                 {kVKQSlotKey, std::to_string(visited)},
                 {kVKQSlotKey, VKQQuestSpan(*quest)},
                 {0, std::string()},
                 {0, std::string()},
                 {kVKQSlotKey, VKQServerTimeText(context)},
                 {kVKQSlotKey, context.deviceId},
                 {kVKQSlotKey, context.userId},
                 {kVKQSlotKey, context.sessionId}});
    }
}

void TrackQuestSnapshot(const VKQTrackingContext& context, const std::shared_ptr<VKQInfo>& quest,
                        const std::shared_ptr<VKQProgress>& progress)
{
    if (!quest || !progress || progress->GetQuestId() != quest->questId)
        return;
    VKQSend(context, kVKQEventSnapshot,
            {{kVKQSlotKey, VKQPagePairText(*quest, *progress, 1)},
             {kVKQSlotKey, VKQPagePairText(*quest, *progress, 2)},
             {kVKQSlotKey, VKQPagePairText(*quest, *progress, 3)},
             {kVKQSlotKey, VKQPagePairText(*quest, *progress, 4)},
             {kVKQSlotKey, VKQPageClaimedFlags(*quest, *progress)},
             {kVKQSlotKey, quest->questId},
             {kVKQSlotKey, VKQServerTimeText(context)},
             {kVKQSlotKey, context.deviceId},
             {kVKQSlotKey, context.userId},
             {kVKQSlotKey, context.sessionId}});
    progress->ClearNewProgress();
}

void TrackQuestAction(const VKQTrackingContext& context, const std::string& action, const std::string& source,
                      int pageIndex, int taskIndex)
{
    VKQEventSlots slots = {{kVKQSlotKey, action},
                           {kVKQSlotKey, source},
                           {kVKQSlotKey, context.questUnlocked.CallOr(false) ? "Unlocked" : "Locked"}};
    // A page index of -1 stands for an action without a task, and taskIndex is then ignored. Page
    // 2 with task 0 gives "2-0".
    if (pageIndex != -1)
        slots.push_back({kVKQSlotKey, VKQPairOfInts(pageIndex, taskIndex, "%d-%d")});
    else
        slots.push_back({0, std::string()});
    // Four slots are filled so far; padding to seven makes the three ids land in the last three of
    // the ten places.
    slots.resize(7, {0, std::string()});
    slots.push_back({kVKQSlotKey, context.deviceId});
    slots.push_back({kVKQSlotKey, context.userId});
    slots.push_back({kVKQSlotKey, context.sessionId});
    VKQSend(context, kVKQEventAction, slots);
}

}  // namespace Tavo
