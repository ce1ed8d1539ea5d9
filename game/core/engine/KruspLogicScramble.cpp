// The two boost effects that rearrange the whole board, and the feedback they send their boost.

#include <memory>
#include <vector>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/events/ScrambleEvent.h"
#include "game/core/events/UnScrambleEvent.h"

namespace KruspCore {

void KruspLogic::ScrambleBoard(const std::string& name) {
    if (!boardReady_) return;
    CancelPendingSwaps();
    AddBlockingEvent(scrambleEventPool_->AcquireStarted());
    if (boostLogic_) boostLogic_->NotifyBoostListeners(name, std::vector<Gem*>());
}

void KruspLogic::UnScrambleBoard(const std::string& name) {
    if (!boardReady_) return;
    CancelPendingSwaps();
    matchingEnabled_ = false;
    RefillBoard(true, false);
    AddBlockingEvent(unScrambleEventPool_->AcquireStarted(name));
}

void KruspLogic::SendBoostFeedback(const std::string& name, const std::vector<ActionQueue*>& records) {
    BoostFeedbackQueue queue;
    queue.reserve(records.size());
    // The queue owns the records from here on, whether or not anybody is told.
    for (ActionQueue* record : records) queue.push_back(std::shared_ptr<ActionQueue>(record));
    BoostV2* boost = boostLogic_ ? boostLogic_->FindBoost(name) : nullptr;
    if (boost != nullptr) boost->NotifyFeedbackListeners(queue);
}

}  // namespace KruspCore
