#pragma once

#include <memory>
#include <string>

#include "game/core/finisher/IFinisherAnimHandler.h"
#include "game/core/finisher/IFinisherStep.h"

namespace KruspCore {

class Gem;
class GemModifierManager;
class GemPickerManager;
class GemStream;
class IFinisherActor;
class IFinisherConfigState;
class IGemModifier;
class IGemPicker;
class IFinisherUI;
class KruspLogic;

// One step of a finisher character's act: the character plays the step's intro animation, loops
// its action animation the configured number of times while props are thrown at dudu the step's
// gem picker chooses, plays the exit animation and then reports itself done. A prop that reaches
// an untouched gem hands it to the step's gem modifier, which changes it through the rules core.
//
// The host tells the step that one of its animations has ended through SetAnimState (the
// animation's phase: 2 intro, 3 action, 4 exit); the step moves on at its next Update, except
// after the exit, which finishes it at once. Everything is counted in logic ticks, so a replayed
// round acts on the same dudu.
//
// Props are asked of the actor with RequestProp (gem, prop speed): the actor's name for what the
// step's own description calls queueing a prop.
class FinisherStateController : public IFinisherStep, public IFinisherAnimHandler {
public:
    static constexpr int kPhaseNone = -1;
    static constexpr int kPhaseIntro = 0;
    static constexpr int kPhaseAction = 1;
    static constexpr int kPhaseExit = 2;
    // The phases the step's animations are played in (the actor's own intro and exit are 0, 1).
    static constexpr int kAnimStepIntro = 2;
    static constexpr int kAnimStepAction = 3;
    static constexpr int kAnimStepExit = 4;

    // Listens to the host's actor animations, then sets the step up from its record (which may be
    // null: a step without picker, modifier or loops that only plays, and without frames, its
    // animations).
    FinisherStateController(IFinisherUI* ui, KruspLogic* logic, IFinisherActor* actor, IFinisherConfigState* state);
    FinisherStateController(const FinisherStateController&) = delete;
    FinisherStateController& operator=(const FinisherStateController&) = delete;
    // Managers still held (the step was not prepared for deletion) are deleted with it.
    ~FinisherStateController() override;

    // Hands the modifier and picker managers to the rules core's deletion and forgets them.
    void PrepareForDeletion() override;
    static std::string GetPhaseName(int phase);
    virtual void Finish() { m_finished = true; }
    virtual void Update(float step) override;
    virtual void Advance();
    bool IsDone() const override { return m_finished; }
    bool IsFinished() const { return m_finished; }
    // Hands the gem to the step's modifier (nothing without one).
    virtual void ApplyModifier(Gem* gem);
    void OnGemHit(Gem* gem) override { ApplyModifier(gem); }
    // An animation of the given phase ended: the exit finishes the step now, anything else is
    // acted on at the next Update.
    virtual void OnAnimationFinished(int phase);
    void SetAnimState(int state) override { OnAnimationFinished(state); }
    // Stops listening to the host.
    void Detach() override;

    int GetPhase() const { return m_phase; }
    int GetPendingPhase() const { return m_pendingPhase; }
    int GetLoopsDone() const { return m_loopsDone; }
    int GetActionIterations() const { return m_actionIterations; }
    int GetPropsPerBurst() const { return m_propsPerBurst; }
    float GetBurstInterval() const { return m_burstInterval; }
    float GetBurstTimer() const { return m_burstTimer; }
    float GetPropSpeed() const { return m_propSpeed; }
    IGemModifier* GetModifier() const { return m_modifier; }
    IGemPicker* GetPicker() const { return m_picker; }

private:
    void Setup(KruspLogic* logic, IFinisherConfigState* state);
    void Play(int phase);
    void ReleaseManagers();

    // The stream reads the picker, which the picker manager owns: it goes first.
    std::unique_ptr<GemStream> m_stream;
    IGemModifier* m_modifier = nullptr;
    IGemPicker* m_picker = nullptr;
    float m_burstInterval = 0.0f;
    float m_burstTimer = 0.0f;
    int m_propsPerBurst = 0;
    float m_propSpeed = 0.0f;
    int m_actionIterations = 0;
    IFinisherActor* m_actor;
    int m_loopsDone = 0;
    int m_phase = kPhaseNone;
    IFinisherConfigState* m_state = nullptr;
    bool m_finished = false;
    GemPickerManager* m_pickerManager = nullptr;
    GemModifierManager* m_modifierManager = nullptr;
    IFinisherUI* m_ui;
    int m_pendingPhase = kPhaseNone;
    KruspLogic* m_logic = nullptr;
};

// The steps of a finisher whose act changes the board: each step is a FinisherStateController.
class FinisherStateControllerFactory : public IFinisherStepFactory {
public:
    IFinisherStep* CreateStep(IFinisherUI* ui, KruspLogic* engine, IFinisherActor* actor,
                              IFinisherConfigState* stepRecord) override;
};

}  // namespace KruspCore
