/*
 * Holds the steps of a flow, a cursor to the current one and the targets gathered for it. The flow
 * only stores and advances: the controller reads the current step, runs its functions, which may
 * add targets, and calls NextStep when it ends.
 */
#include "game/features/ftue/flows/FTUEFlow.h"

#include <utility>

namespace Tavo {

// The config is kept as a plain pointer, so the data it points to must outlive the step.
FTUEStep::FTUEStep(std::string viewName, KZWMessage::eKZWMessageID startMessage, FTUE_STEP_BLOCK_ON blockOn,
                   KZWMessage::eKZWMessageID endMessage, FtueStepFunction onShow, FtueStepFunction onComplete,
                   FtueStepFunction onBegin, const FTUEStepConfigData* config, int32_t extraPanel)
    : m_viewName(std::move(viewName)),
      m_startMessage(startMessage),
      m_blockOn(blockOn),
      m_endMessage(endMessage),
      m_onShow(std::move(onShow)),
      m_onComplete(std::move(onComplete)),
      m_onBegin(std::move(onBegin)),
      m_config(config),
      m_extraPanel(extraPanel)
{
}

FTUEFlow::FTUEFlow(std::string name) : m_name(std::move(name)) {}

FTUEFlow::~FTUEFlow() = default;

void FTUEFlow::AddStepHelper(const std::string& viewName, KZWMessage::eKZWMessageID startMessage,
                             FTUE_STEP_BLOCK_ON blockOn, KZWMessage::eKZWMessageID endMessage, FtueStepFunction onShow,
                             FtueStepFunction onComplete, const FTUEStepConfigData* config, int32_t extraPanel,
                             FtueStepFunction onBegin)
{
    // Each step is allocated on its own, so a pointer from GetCurrentStep stays valid when the
    // vector grows.
    m_steps.push_back(std::make_unique<FTUEStep>(viewName, startMessage, blockOn, endMessage, std::move(onShow),
                                                 std::move(onComplete), std::move(onBegin), config, extraPanel));
}

void FTUEFlow::AddStepHelper(CUSTOM_STEPS kind, KZWMessage::eKZWMessageID startMessage, const std::string& viewName,
                             std::function<IFtueScrim*()> scrim)
{
    // Without this test an unknown kind such as 3 would end up in SetScrimVisible(false) and hide
    // the scrim.
    if (kind != CUSTOM_STEP_HIDE_SCRIM && kind != CUSTOM_STEP_SHOW_SCRIM && kind != CUSTOM_STEP_SHOW_CLEAR_SCRIM)
        return;
    FtueStepFunction onShow = [kind, scrim = std::move(scrim)] {
        IFtueScrim* overlay = scrim ? scrim() : nullptr;
        if (!overlay) return;
        if (kind == CUSTOM_STEP_SHOW_CLEAR_SCRIM)
            overlay->ShowClearScrim();
        else
            overlay->SetScrimVisible(kind == CUSTOM_STEP_SHOW_SCRIM);
    };
    // Blocking on nothing makes the controller complete the step in the same call that shows it.
    AddStepHelper(viewName, startMessage, FTUE_STEP_BLOCK_ON_NONE, 0, std::move(onShow), {}, nullptr, -1);
}

bool FTUEFlow::IsCancelView(const std::string& viewName) const
{
    for (const std::string& view : m_cancelViews)
        if (view == viewName) return true;
    return false;
}

const FTUEStep* FTUEFlow::GetCurrentStep() const
{
    if (m_currentStep < 0 || static_cast<size_t>(m_currentStep) >= m_steps.size())
        return nullptr;
    return m_steps[static_cast<size_t>(m_currentStep)].get();
}

// With three steps, moving from index 1 to 2 gives true and from 2 to 3 gives false, after which
// GetCurrentStep gives null. Targets are dropped here, after onComplete and before the next
// onBegin, so one added in onComplete never reaches the next step.
bool FTUEFlow::NextStep()
{
    m_targets.clear();
    ++m_currentStep;
    return static_cast<size_t>(m_currentStep) < m_steps.size();
}

void FTUEFlow::AddTarget(const std::string& viewName, const std::string& widgetName, FTUE_ARROW arrow,
                         std::shared_ptr<FTUEAnimData> animData)
{
    m_targets.push_back(FTUETargetWidget{viewName, widgetName, nullptr, arrow, std::move(animData)});
}

// The controller uses this pointer without a lookup and again when it restores the widget, so the
// widget must live until the step is over.
void FTUEFlow::AddTarget(cocos2d::ui::Widget* widget, FTUE_ARROW arrow, std::shared_ptr<FTUEAnimData> animData)
{
    m_targets.push_back(FTUETargetWidget{{}, {}, widget, arrow, std::move(animData)});
}

} // namespace Tavo
