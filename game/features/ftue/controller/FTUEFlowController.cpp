/*
 * Drives a flow as a state machine: StartFlow opens the overlay, BeginStep makes a step current,
 * ShowStep puts it up, and CompleteStep clears it and either begins the next step or calls
 * EndFlow. HandleMessage and OnTap push it forward, and act only when m_state is waiting for the
 * event that arrived. A step's functions can end the flow from inside these methods, so the
 * methods that run them keep a local copy of the flow pointer and compare it with m_flow before
 * going on.
 */
#include "game/features/ftue/controller/FTUEFlowController.h"

#include <cstring>
#include <string>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/ftue/flows/FtueMessages.h"

namespace Tavo {

namespace {

// Exact comparison with a C string payload; null matches nothing. Lengths are compared first, so
// "Shop" against "ShopPopup" fails on 4 and 9 before memcmp reads a byte.
bool ViewNameMatches(const std::string& viewName, const void* payload)
{
    const char* text = static_cast<const char*>(payload);
    return text && viewName.size() == std::strlen(text) && std::memcmp(viewName.data(), text, viewName.size()) == 0;
}

} // namespace

FTUEFlowController::FTUEFlowController(QZ::Messaging::Dispatcher& dispatcher, IFtueViews& views,
                                       std::function<void()> onFlowFinished)
    : m_dispatcher(dispatcher), m_views(views), m_onFlowFinished(std::move(onFlowFinished))
{
}

FTUEFlowController::~FTUEFlowController() = default;

// An id may already be subscribed here: an end message stays subscribed after its step, until
// EndFlow, and a later step can use the same id.
void FTUEFlowController::SubscribeOnce(int32_t id)
{
    if (!m_dispatcher.IsSubscribed(this, id))
        m_dispatcher.Subscribe(this, id, 0);
}

void FTUEFlowController::StartFlow(FTUEFlow* flow)
{
    // An empty flow is turned away before any state changes, and the finish callback is not called
    // for it.
    if (!flow || flow->GetStepCount() == 0)
        return;
    m_flow = flow;
    m_flow->ResetSteps();
    m_scene = m_views.ShowOverlay(*this);
    if (m_scene)
        m_scene->SetOverlayVisible(false);
    BeginStep();
}

void FTUEFlowController::BeginStep()
{
    const FTUEStep* step = m_flow ? m_flow->GetCurrentStep() : nullptr;
    if (!step) return;
    FTUEFlow* flow = m_flow;
    m_state = kStepCurrent;
    // The subscription is made before onBegin runs, so a start message sent from inside onBegin
    // already finds this handler waiting.
    if (step->GetStartMessage() != 0) {
        m_state = kWaitingForStart;
        SubscribeOnce(step->GetStartMessage());
    }
    // The getter returns a copy, which keeps the function object alive through the call even if
    // the call gets the flow deleted.
    if (FtueStepFunction onBegin = step->GetOnBegin())
        onBegin();
    // onBegin may have shown the step (a message it sent) or ended the flow.
    if (m_flow == flow && m_state == kStepCurrent && flow->GetCurrentStep() == step)
        ShowStep();
}

void FTUEFlowController::ShowStep()
{
    FTUEFlow* flow = m_flow;
    const FTUEStep* step = flow ? flow->GetCurrentStep() : nullptr;
    if (!step) return;
    // Must come before the switch: a step whose end message equals its start message subscribes to
    // that id again below, and a later removal would take that subscription away.
    if (step->GetStartMessage() != 0 && m_dispatcher.IsSubscribed(this, step->GetStartMessage()))
        m_dispatcher.Unsubscribe(this, step->GetStartMessage(), QZ::Messaging::Dispatcher::kAnyPriority);

    const FTUE_STEP_BLOCK_ON blockOn = step->GetBlockOn();
    switch (blockOn) {
    case FTUE_STEP_BLOCK_ON_TAP_A: m_state = kWaitingForTapA; break;
    case FTUE_STEP_BLOCK_ON_TAP_B: m_state = kWaitingForTapB; break;
    case FTUE_STEP_BLOCK_ON_ACTION:
        m_state = kWaitingForAction;
        SubscribeOnce(FtueMessage::kTutorialActionDone);
        break;
    case FTUE_STEP_BLOCK_ON_MESSAGE:
        if (step->GetEndMessage() != 0) {
            m_state = kWaitingForEndMessage;
            SubscribeOnce(step->GetEndMessage());
        }
        break;
    default: break;
    }

    const FTUEStepConfigData* config = step->GetConfig();
    const int32_t extraPanel = step->GetExtraPanel();
    if (FtueStepFunction onShow = step->GetOnShow())
        onShow();
    // m_flow is compared first so that the flow is dereferenced only while it is still the running
    // one.
    if (m_flow != flow || flow->GetCurrentStep() != step)
        return;  // the step's function ended the flow

    if (m_scene) {
        if (config)
            m_scene->ShowMessage(config->message, config->boxType, config->hasPostScrim, config->hasIntro, config->posY,
                                 config->targetOpacity, config->targetDuration);
        else
            m_scene->ShowMessage({}, FTUE_BOX_NONE, false, true, -1.0f, 0.25f, 1.0f);
    }
    // Read after onShow, which is where a step adds its targets. A widget that cannot be found is
    // skipped and the step is shown without it.
    for (const FTUETargetWidget& target : flow->GetTargets()) {
        cocos2d::ui::Widget* widget = target.widget ? target.widget : m_views.FindWidget(target.viewName, target.widgetName);
        if (!widget) continue;
        if (m_scene) m_scene->CloneWidget(widget, target.arrow, target.animData);
        m_targetWidgets.push_back(widget);
    }
    // Called outside the condition below, where a non-null config would short-circuit the call and
    // the panel would not appear.
    const bool panelShown = m_scene && m_scene->ShowExtraPanel(extraPanel);
    // With no config, panel or target the overlay stays hidden; a listed target counts even when
    // its widget was not found.
    if (m_scene && (config || panelShown || !flow->GetTargets().empty()))
        m_scene->SetOverlayVisible(true);
    // Support reads how far a player got in a lesson; steps count from 1.
    ConnectionLog::LogInfo(
        __LINE__, "FTUE", "flow " + flow->GetName() + " shows step " + std::to_string(flow->GetCurrentStepIndex() + 1));
    // Kept last, since CompleteStep can begin the next step or end the flow before it returns.
    // Consecutive steps of this kind therefore run nested within one call.
    if (blockOn == FTUE_STEP_BLOCK_ON_NONE)
        CompleteStep();
}

bool FTUEFlowController::HandleMessage(int32_t messageId, void* payload)
{
    const FTUEStep* step = m_flow ? m_flow->GetCurrentStep() : nullptr;
    if (!step) return true;
    if (m_state == kWaitingForStart && messageId == step->GetStartMessage()) {
        // The payload is read as text only for ids that carry a view name; kPopupAttached starts
        // the step whatever view it concerns.
        if (FtueMessage::CarriesViewName(messageId) && messageId != FtueMessage::kPopupAttached &&
            !ViewNameMatches(step->GetViewName(), payload))
            return true;
        ShowStep();
        // Returning here keeps the message that showed the step from also ending it when both ids
        // are equal.
        return true;
    }
    if (messageId == FtueMessage::kTutorialActionDone && m_state == kWaitingForAction) {
        CompleteStep();
        return true;
    }
    if (m_state == kWaitingForEndMessage && messageId == step->GetEndMessage()) {
        // For an end message other than these, the id alone ends the step and the payload is not
        // looked at.
        const bool compared = messageId == FtueMessage::kSceneShown || messageId == FtueMessage::kPopupShown ||
                              messageId == FtueMessage::kPopupClosedUnhandled ||
                              messageId == FtueMessage::kSceneAttached;
        if (compared && !ViewNameMatches(step->GetViewName(), payload))
            return true;
        CompleteStep();
    }
    return true;
}

void FTUEFlowController::OnTap()
{
    if (m_state == kWaitingForTapA || m_state == kWaitingForTapB)
        CompleteStep();
}

// Emptying the list makes a second call harmless: after the last step CompleteStep calls this, and
// then EndFlow does.
void FTUEFlowController::RestoreTargets()
{
    for (cocos2d::ui::Widget* widget : m_targetWidgets)
        m_views.RestoreWidget(widget);
    m_targetWidgets.clear();
}

void FTUEFlowController::CompleteStep()
{
    FTUEFlow* flow = m_flow;
    const FTUEStep* step = flow ? flow->GetCurrentStep() : nullptr;
    // EndFlow leaves m_state unchanged, so a tap arriving after the flow ended can still get this
    // far; the null step stops it.
    if (!step) return;
    if (FtueStepFunction onComplete = step->GetOnComplete())
        onComplete();
    if (m_flow != flow) return;  // onComplete ended the flow
    if (m_state == kWaitingForAction && m_dispatcher.IsSubscribed(this, FtueMessage::kTutorialActionDone))
        m_dispatcher.Unsubscribe(this, FtueMessage::kTutorialActionDone, QZ::Messaging::Dispatcher::kAnyPriority);
    RestoreTargets();
    if (m_scene) {
        m_scene->SetOverlayVisible(false);
        m_scene->HideStep();
    }
    m_state = kStepEnded;
    if (flow->NextStep())
        BeginStep();
    else
        EndFlow(true);
}

void FTUEFlowController::EndFlow(bool notifyManager)
{
    while (m_dispatcher.UnsubscribeAll(this)) {
    }
    RestoreTargets();
    // Cleared before the callback, so that methods further up the call stack see that their flow
    // has ended.
    m_flow = nullptr;
    if (m_scene) {
        m_scene->SetOverlayVisible(true);
        m_views.HideOverlay();
        m_scene = nullptr;
    }
    // Comes last because the owner may delete the flow or start another one in the callback, and
    // the cleanup above would then hit the new flow.
    if (notifyManager && m_onFlowFinished)
        m_onFlowFinished();
}

} // namespace Tavo
