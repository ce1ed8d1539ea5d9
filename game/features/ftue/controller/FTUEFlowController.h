#pragma once

// Runs one tutorial flow at a time on the tutorial overlay: makes each step current, waits for its
// start message, shows it, waits for what ends it (a tap from the overlay, message 62 or its end
// message), clears the overlay and moves on; after the last step it tells its owner (the FTUE
// manager) that the flow is finished. It subscribes only to the ids the current step needs.
//
// Step functions may end the flow from inside a step (the skip button, a click handler); the
// owner then deletes the flow at once, so nothing here touches a step after running its functions
// unless the flow is still the running one.

#include <cstdint>
#include <functional>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/ftue/controller/FtueOverlay.h"
#include "game/features/ftue/flows/FTUEFlow.h"

namespace Tavo {

class FTUEFlowController : public QZ::Messaging::IHandler {
public:
    enum State : int32_t {
        kStepCurrent = 0,
        kWaitingForStart = 1,
        kWaitingForTapB = 2,
        kWaitingForTapA = 3,
        kWaitingForAction = 4,
        kWaitingForEndMessage = 5,
        kStepEnded = 6,
    };

    FTUEFlowController(QZ::Messaging::Dispatcher& dispatcher, IFtueViews& views, std::function<void()> onFlowFinished);
    ~FTUEFlowController() override;

    // Runs `flow` (at least one step); the caller keeps it and deletes it only after the flow ended.
    void StartFlow(FTUEFlow* flow);
    bool HandleMessage(int32_t messageId, void* payload) override;
    // A tap reported by the overlay; ends a step that waits for a tap.
    void OnTap();
    // Stops the running flow at once; with `notifyManager` the owner hears that it finished.
    void EndFlow(bool notifyManager);

    FTUEFlow* GetFlow() const { return m_flow; }
    int32_t GetState() const { return m_state; }
    size_t GetTargetWidgetCount() const { return m_targetWidgets.size(); }

private:
    void BeginStep();
    void ShowStep();
    void CompleteStep();
    void SubscribeOnce(int32_t id);
    void RestoreTargets();

    QZ::Messaging::Dispatcher& m_dispatcher;
    IFtueViews& m_views;
    std::function<void()> m_onFlowFinished;
    FTUEFlow* m_flow = nullptr;
    int32_t m_state = kStepCurrent;
    std::vector<cocos2d::ui::Widget*> m_targetWidgets;
    IFtueOverlay* m_scene = nullptr;
};

} // namespace Tavo
