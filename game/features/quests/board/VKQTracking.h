#pragma once

// The quest board's telemetry: task progress (4130), quest complete (4132), the snapshot when
// the quest scene opens with new progress (4131) and quest UI actions (4110). Each event has
// ten slots of key type 15; an omitted slot has key type 0 and no text.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/quests/board/VKQProgress.h"

namespace Tavo {

using VKQEventSlots = std::vector<std::pair<int, std::string>>;

struct VKQTrackingContext {
    Tavo::Seam<void(int eventId, const VKQEventSlots& slots)> send{"VKQTrackingContext::send"};
    Tavo::Seam<double()> serverTime{"VKQTrackingContext::serverTime"};
    std::string deviceId;
    std::string userId;
    std::string sessionId;
    // The player record's "vkqUnlocked" as it stands when an event is sent: the board unlocks
    // during a run, and the events after say so.
    Tavo::Seam<bool()> questUnlocked{"VKQTrackingContext::questUnlocked"};
};

enum VKQTrackingEvent : int { kVKQEventAction = 4110, kVKQEventProgress = 4130, kVKQEventSnapshot = 4131,
                              kVKQEventComplete = 4132 };

void TrackQuestProgress(const VKQTrackingContext& context, const std::shared_ptr<VKQInfo>& quest,
                        const std::shared_ptr<VKQProgress>& progress, const VKQChangeFlags& flags);
// Sends 4131 and clears the new-progress flag; nothing when the progress is of another quest.
void TrackQuestSnapshot(const VKQTrackingContext& context, const std::shared_ptr<VKQInfo>& quest,
                        const std::shared_ptr<VKQProgress>& progress);
void TrackQuestAction(const VKQTrackingContext& context, const std::string& action, const std::string& source,
                      int pageIndex, int taskIndex);

// "1|0|0": one claimed flag per page of the quest.
std::string VKQPageClaimedFlags(const VKQInfo& quest, const VKQProgress& progress);
// Slot k (1 to 4) of the snapshot: pages 2k-2 and 2k-1, tasks joined by ':' and pages by '|'.
std::string VKQPagePairText(const VKQInfo& quest, const VKQProgress& progress, int slot);

}  // namespace Tavo
