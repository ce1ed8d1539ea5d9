#pragma once

// Read-only rules over the current quest and the player's progress: what the quest icon has
// to announce, whether a task is unfinished (the once-a-day auto-open), and what the main
// menu's quest icon shows and says.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/features/quests/board/VKQProgress.h"
#include "game/features/quests/board/VKQRecords.h"

namespace Tavo {

enum VKQIconState : int32_t { kVKQIconIdle = 0, kVKQIconTaskCompleted = 1, kVKQIconRewardToBeClaimed = 2,
                              kVKQIconAllTaskCompleted = 3 };

// The badge state of the quest icon (a VKQIconState). A page id that is not a position in
// the quest's page list reads as a page without tasks.
int32_t ComputeVKQIconState(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQInfo>& quest);
bool HasUnfinishedVKQTask(const std::shared_ptr<VKQProgress>& progress, const std::shared_ptr<VKQInfo>& quest);

// The main menu icon's own states: 0 idle, 1 unavailable, 2 task completed, 3 chest waiting,
// 4 all claimed; and the animation of each (looping for 2 and 3).
enum VKQMenuIconState : int32_t { kVKQMenuIconIdle = 0, kVKQMenuIconUnavailable = 1, kVKQMenuIconTaskCompleted = 2,
                                  kVKQMenuIconRewardWaiting = 3, kVKQMenuIconAllClaimed = 4 };
int32_t VKQMenuIconStateOfBadge(int32_t badgeState);
const char* VKQMenuIconAnimation(int32_t iconState);
bool VKQMenuIconAnimationLoops(int32_t iconState);

// What the quest icon knows when it is tapped dimmed or refreshed.
struct VKQIconFacts {
    bool questsEnabled = false;
    bool unlocked = false;       // the player data's quest-unlocked flag
    bool contentReady = false;   // the quest resource groups are on the device
    bool configReceived = false; // the client configuration arrived
    int32_t controllerState = 1;
};

bool IsVKQIconAvailable(const VKQIconFacts& facts);
// The tooltip text of a tap on the dimmed icon; `startFetch` is set when the tap should
// start the quest fetch (never fetched yet and the configuration is there).
std::string ChooseVKQIconMessage(const VKQIconFacts& facts, bool& startFetch);

// Whether a task's link may run: a task leads the player to where it is played (a feature's page,
// the store, the rare-gem offer of a gem task), never to a purchase, a grant, an ad or an outside
// page, whatever command word the quest data names.
bool IsVKQTaskLinkAllowed(const std::string& command);

// ---- the chest's reward tooltip ------------------------------------------------------------
// The line under a page's chest contents: "You've earned" for a completed page before the
// active one, "Complete all the tasks in this area to earn" for the active page, "Complete all
// the tasks above to earn" for a later one.
std::string VKQRewardTipText(const VKQProgress& progress, const VKQInfo& quest, int32_t page);
// The share of the full width the tooltip's background and text take for that many reward
// items (0.68 for one, 0.92 for four); 1 from five items on, where nothing shrinks.
float VKQRewardTipWidthFactor(size_t items);
// The x of each reward item on one row of a container `width` wide (the items' widths in order,
// the currency items' and the rare-gem items' unit widths): an even gap, at most a gap that five
// items would leave, the row centred when the gap is held back.
std::vector<float> VKQRewardTipItemX(float width, const std::vector<float>& itemWidths, float currencyWidth,
                                     float gemWidth, float used);

}  // namespace Tavo
