#pragma once

#include <vector>

#include "game/core/finisher/IFinisherActor.h"
#include "game/core/finisher/IFinisherAnimHandler.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

class FinisherProp;
class Gem;
class IFinisherConfig;
class IFinisherFrame;
class IFinisherStep;
class IFinisherStepFactory;
class IFinisherUI;
class KruspLogic;

// Runs a finisher after the round clock has run out: its steps one after another, cycle after
// cycle, while props fly from the character to dudu. The actor only reports a prop that reaches
// an untouched gem to the current step; the step decides what happens to the gem.
//
// The host paces the steps: the first step starts when it first reports animation state 0, and
// each later report of 0 starts the next one; a report of 1 stops the finisher. A step that
// reports itself done also moves the actor on, and after the last step of the last cycle the
// actor clears the props and shows the closing frame: the finisher stops when the host reports 1
// once that frame has played (at once when there is no frame or no host to show it).
class FinisherActor : public IDeletable, public IFinisherActor, public IFinisherAnimHandler {
public:
    // Steps come from the factory (null: no step is ever made, and only the host's reports move
    // the finisher on).
    FinisherActor(IFinisherUI* ui, KruspLogic* engine, IFinisherConfig* config, IFinisherStepFactory* steps);
    FinisherActor(const FinisherActor&) = delete;
    FinisherActor& operator=(const FinisherActor&) = delete;
    // A step still held (the actor was not prepared for deletion) goes to the engine's deletion.
    ~FinisherActor() override;

    // Detaches the current step and hands it to the engine's deletion.
    void PrepareForDeletion() override;
    // Tells the host, then replaces the current step by a new one for the next step index.
    virtual void StartNextStep();
    virtual void RequestStop();
    // 0 starts the next step (until the last one is done), 1 stops; anything else does nothing.
    virtual void HandleAnimState(int state);
    // Entering the finisher: the host begins, the actor listens to its animation, the opening
    // frame shows.
    virtual void Begin();
    virtual void UnregisterAnimHandler();
    virtual void End();
    void ClearProps() override;
    virtual void RemoveCollidedProps();
    // One tick of the finisher.
    virtual void Update(float step);
    void UpdateProps(float step) override;
    void RequestProp(Gem* gem, float value) override;
    // The host reports that the prop reached its gem.
    virtual void OnCollide(FinisherProp* prop);
    virtual bool IsStopRequested() const { return m_stopRequested; }
    // Stored and acted on at the next Update.
    void SetAnimState(int state) override { m_animState = state; }

    // The last step of the last cycle is done (the closing frame may still be showing: the act
    // is over once IsStopRequested).
    bool IsFinished() const { return m_finished; }
    int GetStepIndex() const { return m_stepIndex; }
    int GetCycleIndex() const { return m_cycleIndex; }
    int GetStepsPerCycle() const { return m_stepsPerCycle; }
    int GetCycles() const { return m_cycles; }
    int GetAnimState() const { return m_animState; }
    IFinisherStep* GetCurrentStep() const { return m_currentStep; }
    const std::vector<FinisherProp*>& GetActiveProps() const { return m_activeProps; }
    const std::vector<int>& GetRequestedGemIds() const { return m_requestedGemIds; }
    Gem* GetPendingGem() const { return m_pendingGem; }

    // A pending prop is made only when its value is above this.
    static constexpr float kMinPropValue = 0.1f;
    static constexpr int kNoAnimState = -1;

private:
    void ShowFrame(const IFinisherFrame* frame, bool atEnd);
    void ReleaseCurrentStep();

    KruspLogic* m_engine;
    std::vector<FinisherProp*> m_activeProps;
    std::vector<FinisherProp*> m_collidedProps;
    IFinisherConfig* m_config;
    int m_stepsPerCycle = 0;
    int m_stepIndex = 0;
    int m_cycles = 0;
    int m_cycleIndex = 0;
    const IFinisherFrame* m_startFrame = nullptr;
    const IFinisherFrame* m_endFrame = nullptr;
    Gem* m_pendingGem = nullptr;
    float m_pendingValue = 0.0f;
    int m_animState = kNoAnimState;
    bool m_finished = false;
    bool m_stopRequested = false;
    IFinisherStep* m_currentStep = nullptr;
    IFinisherUI* m_ui;
    std::vector<int> m_requestedGemIds;
    IFinisherStepFactory* m_stepFactory;
};

}  // namespace KruspCore
