/*
 * Runs one finisher step as a small state machine driven by two inputs: the host's reports that an
 * animation ended, and the actor's ticks. A report is parked in m_pendingPhase, and the next
 * Update turns it into a phase change and the next animation. During the action phase Update also
 * draws gems from the stream and asks the actor for props in bursts. Setup builds the modifier,
 * picker and stream that this relies on, and ReleaseManagers takes them apart in the reverse order
 * of dependence.
 */
#include "game/core/finisher/FinisherStateController.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/GemModifierManager.h"
#include "game/core/finisher/GemPickerManager.h"
#include "game/core/finisher/IFinisherActor.h"
#include "game/core/finisher/IFinisherConfigState.h"
#include "game/core/finisher/IFinisherFrame.h"
#include "game/core/finisher/IFinisherUI.h"
#include "game/core/finisher/IGemModifier.h"
#include "game/core/pickers/GemStream.h"
#include "game/core/pickers/IGemPicker.h"

namespace KruspCore {

FinisherStateController::FinisherStateController(IFinisherUI* ui, KruspLogic* logic, IFinisherActor* actor,
                                                 IFinisherConfigState* state)
    : m_actor(actor), m_ui(ui) {
    // Listening starts before Setup, because Setup already plays the intro and the step leaves
    // that phase only when its end is reported.
    if (m_ui != nullptr) m_ui->AddActorHandler(this);
    Setup(logic, state);
}

FinisherStateController::~FinisherStateController() {
    m_stream.reset();
    // After PrepareForDeletion both pointers are null, so nothing is deleted twice.
    delete m_modifierManager;
    delete m_pickerManager;
}

void FinisherStateController::ReleaseManagers() {
    m_stream.reset();
    m_modifier = nullptr;
    m_picker = nullptr;
    // The members are cleared before the managers are handed over, so a repeated call or the
    // destructor finds nothing left to release.
    GemModifierManager* modifiers = m_modifierManager;
    GemPickerManager* pickers = m_pickerManager;
    m_modifierManager = nullptr;
    m_pickerManager = nullptr;
    if (m_logic != nullptr) {
        if (modifiers != nullptr) m_logic->DestroyObject(modifiers);
        if (pickers != nullptr) m_logic->DestroyObject(pickers);
    } else {
        delete modifiers;
        delete pickers;
    }
}

void FinisherStateController::PrepareForDeletion() {
    ReleaseManagers();
    IDeletable::PrepareForDeletion();
}

// Expects the step's own phases (0 to 2), not the animation phases: 2 is EXIT here, while an
// animation played in phase 2 is the intro.
std::string FinisherStateController::GetPhaseName(int phase) {
    switch (phase) {
        case kPhaseIntro: return "INTRO";
        case kPhaseAction: return "ACTION";
        case kPhaseExit: return "EXIT";
        default: return "NONE";
    }
}

void FinisherStateController::Setup(KruspLogic* logic, IFinisherConfigState* state) {
    m_logic = logic;
    m_state = state;
    m_modifierManager = new GemModifierManager();
    m_pickerManager = new GemPickerManager();
    if (state != nullptr) {
        m_modifier = m_modifierManager->Create(logic, state->GetGemModifierKind());
        if (m_modifier != nullptr) {
            // The configuration keeps its records; the modifier owns copies.
            for (const GemData* entry : state->GetGemModifierList()) {
                if (entry != nullptr) m_modifier->AddGemData(new GemData(entry->GetKind(), entry->GetValue()));
            }
        }
        m_picker = m_pickerManager->Init(logic, state);
        if (m_picker != nullptr) {
            for (const IGemPicker::Row& row : state->GetPatternRows()) m_picker->AddRow(row);
            m_picker->Prepare();
            // Without a picker the stream stays null, and Update then asks for no props.
            m_stream = std::make_unique<GemStream>(m_picker);
        }
        m_propsPerBurst = state->GetNumProps();
        m_propSpeed = static_cast<float>(state->GetPropSpeed());
        m_burstInterval = static_cast<float>(state->GetPropCreationRate());
        m_actionIterations = state->GetIteration();
    }
    // The first burst comes on the first action tick.
    m_burstTimer = m_burstInterval;
    m_phase = kPhaseIntro;
    Play(kAnimStepIntro);
}

void FinisherStateController::Play(int phase) {
    if (m_ui == nullptr) return;
    const IFinisherFrame* frames = nullptr;
    if (m_state != nullptr) {
        frames = phase == kAnimStepIntro    ? m_state->GetIntroAnimation()
                 : phase == kAnimStepAction ? m_state->GetActionAnimation()
                                            : m_state->GetExitAnimation();
    }
    // The host is called even without frames, as a range of 0 to 0, since the step waits for the
    // end of this phase to be reported.
    m_ui->PlayActorAnimation(frames != nullptr ? frames->GetStartFrame() : 0,
                             frames != nullptr ? frames->GetEndFrame() : 0, phase);
}

void FinisherStateController::Update(float step) {
    if (m_finished) return;
    if (m_pendingPhase == kAnimStepIntro || m_pendingPhase == kAnimStepAction) Advance();
    // Cleared on every tick, so one report advances the step once, and values other than 2 and 3
    // are dropped.
    m_pendingPhase = kPhaseNone;
    if (m_phase != kPhaseAction) return;
    if (m_stream == nullptr) {
        m_burstTimer += step;
        return;
    }
    m_stream->Refill();
    m_burstTimer += step;
    if (m_burstTimer < m_burstInterval) return;
    for (int i = 0; i < m_propsPerBurst; ++i) {
        Gem* gem = m_stream->Next();
        if (m_actor != nullptr) m_actor->RequestProp(gem, m_propSpeed);
    }
    // Restarts from zero without carrying the excess over: with an interval of 10 and steps of 4
    // the timer runs 4, 8, 12, so bursts come every third tick.
    m_burstTimer = 0.0f;
}

void FinisherStateController::Advance() {
    if (m_phase == kPhaseExit) {
        Play(kAnimStepExit);
        return;
    }
    if (m_phase == kPhaseIntro) {
        m_phase = kPhaseAction;
    } else if (m_phase != kPhaseAction) {
        return;
    }
    // With 2 iterations, the end of the intro starts loop 1, the end of loop 1 starts loop 2, and
    // the end of loop 2 starts the exit. With 0 the intro leads straight to the exit.
    if (m_loopsDone < m_actionIterations) {
        Play(kAnimStepAction);
        ++m_loopsDone;
        return;
    }
    m_loopsDone = 0;
    m_phase = kPhaseExit;
    Play(kAnimStepExit);
}

void FinisherStateController::ApplyModifier(Gem* gem) {
    if (m_modifier != nullptr && gem != nullptr) m_modifier->Apply(gem);
}

void FinisherStateController::OnAnimationFinished(int phase) {
    if (phase == kAnimStepExit) {
        Finish();
        return;
    }
    // Holds a single report; a second one before the next Update replaces the first.
    m_pendingPhase = phase;
}

void FinisherStateController::Detach() {
    if (m_ui != nullptr) m_ui->RemoveActorHandler(this);
}

IFinisherStep* FinisherStateControllerFactory::CreateStep(IFinisherUI* ui, KruspLogic* engine, IFinisherActor* actor,
                                                          IFinisherConfigState* stepRecord) {
    return new FinisherStateController(ui, engine, actor, stepRecord);
}

}  // namespace KruspCore
