#pragma once

#include <string>

#include "game/core/actions/ActionNode.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"

namespace KruspCore {

class GenericBlockingEvent;

// Converts randomly chosen dudu ("count" dudu of "from") into "to" (a gem kind or a colour) for the
// owning boost. The dudu change only as the boost's view reports each conversion's visual as
// arrived; converting two or more holds the board until all have been reported.
//
// For the rare-gem dash the conversion waits for the board to settle (the non-cascading-dudu
// event picks the dudu later); the node takes over the records that event hands to the boost and
// applies them the same way.
//
// A round without a view (or a view that never answers) would hold the board for ever, so a
// conversion whose visuals have not all arrived after kFeedbackWaitTicks updates is applied
// without them. The wait counts engine updates, so a replay applies at the same tick.
class ActionConvertRandomGemNode : public ActionNode, public IBoostV2Handler, public IKruspLogicUpdateHandler {
public:
    // Updates to wait for a view before the conversions are applied without it.
    static constexpr int kFeedbackWaitTicks = 300;

    explicit ActionConvertRandomGemNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    ~ActionConvertRandomGemNode() override;
    static std::string GetActionName() { return "ActionConvertRandomGem"; }
    ProcessableNode* Execute() override;

    // The view reports one record as shown: the conversion it names is applied (through a recorded
    // replay entry) when its gem is still untouched.
    void OnBoostVisualArrived(ActionQueue* record) override;
    // While a dash conversion is under way, the records of the converted dudu are this node's.
    void HandleBoostFeedbackQueue(const BoostFeedbackQueue& queue) override;

    void OnUpdateStarted() override;
    void OnUpdateFinished() override;

    bool IsRegistered() const { return m_registered; }
    int GetConvertedCount() const { return m_convertedCount; }
    int GetAppliedCount() const { return m_appliedCount; }
    int GetMoveId() const { return m_moveId; }
    GenericBlockingEvent* GetBlockingEvent() const { return m_blockingEvent; }
    size_t GetPendingCount() const { return m_pending.size(); }
    bool IsAwaitingDashRecords() const { return m_awaitingDash; }

private:
    void Subscribe();
    void LetGoOfBlockingEvent();
    void Apply(const ActionQueue& record);

    bool m_registered = false;
    bool m_updateRegistered = false;
    int m_convertedCount = 0;
    GenericBlockingEvent* m_blockingEvent = nullptr;
    int m_appliedCount = 0;
    int m_moveId = -1;
    // The records of the last run not yet reported, and the updates waited for them.
    BoostFeedbackQueue m_pending;
    int m_waitedTicks = 0;
    // A dash conversion was asked for and its records have not come yet.
    bool m_awaitingDash = false;
};

} // namespace KruspCore
