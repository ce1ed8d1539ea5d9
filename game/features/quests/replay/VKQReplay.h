#pragma once

// The quest board's replay of everything since the player last looked: pages that unlocked, task
// progress counting up, tasks completing, the mascot walking down the column, a finished page's
// chest claimed and the walk on to the next page. VKQTaskAnimator is the task panel's side (its
// kinds 2, 3 and 4 and the counter it shows); BuildVKQReplay assembles the tree the scene plays.
//
// Positions are percentages of the page column: 0 is the top of the first page, 100 the bottom
// of the last; page a starts at 100 / n x a for n pages. Within a page the tasks carry the
// mascot through 70 percent of its share; the walk to the next page covers the rest.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/quests/board/VKQProgress.h"
#include "game/features/quests/replay/VKQAnimationNode.h"

namespace Tavo {

enum VKQReplayKind : int32_t {
    kVKQGroup = 0,
    kVKQPause = 1,
    kVKQPageUnlock = 2,
    kVKQTaskProgress = 3,
    kVKQTaskComplete = 4,
    kVKQMascotWalk = 5,
    kVKQMascotNextPage = 6,
    kVKQChestHit = 7,
    kVKQChestClaim = 8,
};

// What a drawn panel adds to its animations: their sounds, and its own timelines for the page's
// unlock and the completed look. A play hook answers true when the panel plays the timeline; the
// panel then ends the node with FinishPlayed once the timeline is over.
struct VKQTaskPanelHooks {
    Tavo::Seam<void(const std::string& soundEvent)> sound{"VKQTaskPanelHooks::sound"};
    Tavo::Seam<bool()> playUnlock{"VKQTaskPanelHooks::playUnlock"};
    Tavo::Seam<bool()> playCompleted{"VKQTaskPanelHooks::playCompleted"};
};

// One task panel's animations. The panel draws ShownCount(); without a panel (or a timeline) a
// node ends when its time is up.
class VKQTaskAnimator : public IVKQAnimationHandler {
public:
    VKQTaskAnimator(std::shared_ptr<VKQProgress> progress, std::shared_ptr<VKQTaskInfo> task, int32_t page,
                    int32_t index);
    void SetPanelHooks(VKQTaskPanelHooks hooks) { m_hooks = std::move(hooks); }
    // The panel's timeline of the current node of that kind is over: the node finishes (the
    // page's unlock marks the page's flag when the node ends).
    void FinishPlayed(int32_t kind);

    std::unique_ptr<VKQAnimationNode> CreateAnimationNode(int32_t kind) override;
    void StartAnimation(VKQAnimationNode& node, float seconds) override;
    void UpdateAnimation(VKQAnimationNode& node, float seconds) override;
    void EndAnimation(VKQAnimationNode& node, float seconds) override;

    // The counter the panel shows: the seen progress, or the count-up while a node plays.
    int32_t ShownCount() const { return m_shownCount; }
    int32_t GetTarget() const { return m_task ? m_task->target : 0; }
    bool IsComplete() const;
    int32_t GetPage() const { return m_page; }
    int32_t GetIndex() const { return m_index; }
    const std::shared_ptr<VKQTaskInfo>& GetTask() const { return m_task; }
    const std::shared_ptr<VKQProgress>& GetProgress() const { return m_progress; }
    // "%d/%d" of the shown count and the goal.
    std::string CounterText() const;

private:
    std::shared_ptr<VKQTaskProgress> Progress() const;

    std::shared_ptr<VKQProgress> m_progress;
    std::shared_ptr<VKQTaskInfo> m_task;
    int32_t m_page;
    int32_t m_index;
    int32_t m_shownCount = 0;
    VKQTaskPanelHooks m_hooks;
    // The node this panel plays (null when none) and whether its timeline runs.
    VKQAnimationNode* m_current = nullptr;
    bool m_timelinePlays = false;
};

// What the builder needs of the scene: the scene's own node factory (kinds 0, 1, 5 to 8) and the
// task animators of each page. The board player fills these in for each replay it builds (no
// seams: nothing outside the quest board sets them).
struct VKQReplayInputs {
    std::shared_ptr<VKQInfo> quest;
    std::shared_ptr<VKQProgress> progress;
    float notchShift = 0.0f;
    std::function<std::unique_ptr<VKQAnimationNode>(int32_t kind)> sceneNode;
    std::function<std::vector<VKQTaskAnimator*>(int32_t page)> pageTasks;
};

struct VKQReplay {
    std::unique_ptr<VKQAnimationNode> root;                            // null: nothing new
    std::map<int32_t, std::unique_ptr<VKQAnimationNode>> pendingPages;  // played when scrolled to
    int32_t lastPendingPage = -1;
};

VKQReplay BuildVKQReplay(const VKQReplayInputs& inputs);

// The mascot's place in the column from the saved state (percent).
float VKQMascotRestPosition(const VKQProgress& progress, size_t pageCount, float notchShift);

}  // namespace Tavo
