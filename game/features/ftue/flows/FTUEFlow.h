#pragma once

// A tutorial flow: an ordered list of steps that the flow controller shows one at a time on the
// tutorial overlay. Each step waits for its start message (0: none), is shown (its onShow adds the
// widgets to highlight), then waits for what its blockOn names, and ends (onComplete). The flow
// also lists the views whose appearance cancels it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/features/ftue/flows/FtueFlowData.h"

namespace cocos2d::ui {
class Widget;
}

namespace KZWMessage {
using eKZWMessageID = int32_t;
}

namespace Tavo {

// What ends a shown step. The two tap values behave the same.
enum FTUE_STEP_BLOCK_ON : int32_t {
    FTUE_STEP_BLOCK_ON_TAP_A = 0,
    FTUE_STEP_BLOCK_ON_TAP_B = 1,
    FTUE_STEP_BLOCK_ON_ACTION = 2,   // message 62
    FTUE_STEP_BLOCK_ON_MESSAGE = 3,  // the step's endMessage (0: never by itself)
    FTUE_STEP_BLOCK_ON_NONE = 4,     // at once after showing
};

// Where the overlay's arrow stands beside a target.
enum FTUE_ARROW : int32_t {
    FTUE_ARROW_NONE = 0,
    FTUE_ARROW_LEFT = 1,
    FTUE_ARROW_RIGHT = 2,
    FTUE_ARROW_TOP = 3,
    FTUE_ARROW_BOTTOM = 4,
};

// An animation played on the overlay's copy of a target; played only when both names are set.
struct FTUEAnimData {
    std::string animationName;
    std::string timelineFile;
    bool loop = false;
};

struct FTUETargetWidget {
    std::string viewName;
    std::string widgetName;
    cocos2d::ui::Widget* widget = nullptr;  // null: looked up by the names when the step is shown
    FTUE_ARROW arrow = FTUE_ARROW_NONE;
    std::shared_ptr<FTUEAnimData> animData;
};

using FtueStepFunction = std::function<void()>;

class FTUEStep {
public:
    FTUEStep(std::string viewName, KZWMessage::eKZWMessageID startMessage, FTUE_STEP_BLOCK_ON blockOn,
             KZWMessage::eKZWMessageID endMessage, FtueStepFunction onShow, FtueStepFunction onComplete,
             FtueStepFunction onBegin, const FTUEStepConfigData* config, int32_t extraPanel);

    std::string GetViewName() const { return m_viewName; }
    KZWMessage::eKZWMessageID GetStartMessage() const { return m_startMessage; }
    FTUE_STEP_BLOCK_ON GetBlockOn() const { return m_blockOn; }
    KZWMessage::eKZWMessageID GetEndMessage() const { return m_endMessage; }
    FtueStepFunction GetOnShow() const { return m_onShow; }
    FtueStepFunction GetOnComplete() const { return m_onComplete; }
    FtueStepFunction GetOnBegin() const { return m_onBegin; }
    const FTUEStepConfigData* GetConfig() const { return m_config; }
    // -1 nothing, 0 the overlay's skip button, 1 the information panel.
    int32_t GetExtraPanel() const { return m_extraPanel; }

private:
    std::string m_viewName;
    KZWMessage::eKZWMessageID m_startMessage;
    FTUE_STEP_BLOCK_ON m_blockOn;
    KZWMessage::eKZWMessageID m_endMessage;
    FtueStepFunction m_onShow;
    FtueStepFunction m_onComplete;
    FtueStepFunction m_onBegin;
    const FTUEStepConfigData* m_config;
    int32_t m_extraPanel;
};

// Receives the scrim actions of the ready-made steps; the overlay scene implements it.
class IFtueScrim {
public:
    virtual ~IFtueScrim() = default;
    virtual void SetScrimVisible(bool visible) = 0;
    virtual void ShowClearScrim() = 0;
};

class FTUEFlow {
public:
    enum CUSTOM_STEPS : int32_t {
        CUSTOM_STEP_HIDE_SCRIM = 0,
        CUSTOM_STEP_SHOW_SCRIM = 1,
        CUSTOM_STEP_SHOW_CLEAR_SCRIM = 2,
    };

    explicit FTUEFlow(std::string name);
    ~FTUEFlow();
    FTUEFlow(const FTUEFlow&) = delete;
    FTUEFlow& operator=(const FTUEFlow&) = delete;

    std::string GetName() const { return m_name; }

    void AddStepHelper(const std::string& viewName, KZWMessage::eKZWMessageID startMessage, FTUE_STEP_BLOCK_ON blockOn,
                       KZWMessage::eKZWMessageID endMessage, FtueStepFunction onShow, FtueStepFunction onComplete,
                       const FTUEStepConfigData* config, int32_t extraPanel, FtueStepFunction onBegin = {});
    // A ready-made scrim step; `scrim` finds the overlay when the step is shown (null result: the
    // step does nothing). A kind other than the three known ones adds nothing.
    void AddStepHelper(CUSTOM_STEPS kind, KZWMessage::eKZWMessageID startMessage, const std::string& viewName,
                       std::function<IFtueScrim*()> scrim);

    void AddCancelView(const std::string& viewName) { m_cancelViews.push_back(viewName); }
    bool IsCancelView(const std::string& viewName) const;

    size_t GetStepCount() const { return m_steps.size(); }
    void ResetSteps() { m_currentStep = 0; }
    // Null past the last step.
    const FTUEStep* GetCurrentStep() const;
    // Empties the targets and moves on; false when there is no next step.
    bool NextStep();
    int32_t GetCurrentStepIndex() const { return m_currentStep; }

    void AddTarget(const std::string& viewName, const std::string& widgetName, FTUE_ARROW arrow,
                   std::shared_ptr<FTUEAnimData> animData = nullptr);
    void AddTarget(cocos2d::ui::Widget* widget, FTUE_ARROW arrow, std::shared_ptr<FTUEAnimData> animData = nullptr);
    const std::vector<FTUETargetWidget>& GetTargets() const { return m_targets; }

private:
    std::string m_name;
    std::vector<std::unique_ptr<FTUEStep>> m_steps;
    int32_t m_currentStep = 0;
    std::vector<FTUETargetWidget> m_targets;
    std::vector<std::string> m_cancelViews;
};

} // namespace Tavo
