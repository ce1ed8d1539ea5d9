/*
 * Drives a finisher from one Update per tick: props move first, then a stored animation report is
 * acted on, then the current step is checked and run. Steps begin either from a host report or
 * because the previous one is done, and both ways go through StartNextStep. Props run beside the
 * steps: a request waits in a single slot, becomes an active prop at the next tick, and moves to
 * the collided list on a hit, to be removed after the walk.
 */
#include "game/core/finisher/FinisherActor.h"

#include <algorithm>
#include <string>

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/FinisherProp.h"
#include "game/core/finisher/IFinisherConfig.h"
#include "game/core/finisher/IFinisherFrame.h"
#include "game/core/finisher/IFinisherStep.h"
#include "game/core/finisher/IFinisherUI.h"
#include "game/core/gems/Gem.h"

namespace KruspCore {

FinisherActor::FinisherActor(IFinisherUI* ui, KruspLogic* engine, IFinisherConfig* config,
                             IFinisherStepFactory* steps)
    : m_engine(engine), m_config(config), m_ui(ui), m_stepFactory(steps) {
    // Without a config the counts stay 0, so the first step that reports itself done leads
    // straight to the closing.
    if (m_config != nullptr) {
        m_stepsPerCycle = m_config->GetStateCount();
        m_cycles = m_config->GetLoopState();
        m_startFrame = m_config->GetIntroFrame();
        m_endFrame = m_config->GetExitFrame();
    }
}

FinisherActor::~FinisherActor() { ReleaseCurrentStep(); }

void FinisherActor::ReleaseCurrentStep() {
    if (m_currentStep == nullptr) return;
    IFinisherStep* step = m_currentStep;
    // Cleared before the step is detached, so a call back into the actor finds no step to release
    // a second time.
    m_currentStep = nullptr;
    step->Detach();
    if (m_engine != nullptr) m_engine->DestroyObject(step);
}

void FinisherActor::PrepareForDeletion() {
    ReleaseCurrentStep();
    IDeletable::PrepareForDeletion();
}

void FinisherActor::ShowFrame(const IFinisherFrame* frame, bool atEnd) {
    if (m_ui == nullptr || frame == nullptr) return;
    m_ui->ShowFrame(frame->GetStartFrame(), frame->GetEndFrame(), atEnd);
}

void FinisherActor::StartNextStep() {
    if (m_ui != nullptr) m_ui->OnStepStarted(m_stepIndex);
    IFinisherConfigState* record = m_config != nullptr ? m_config->GetState(m_stepIndex) : nullptr;
    // From here the index names the following step, one ahead of the running one. In a cycle of 3
    // it is 3 during the last step, which is how Update sees that the cycle is over.
    ++m_stepIndex;
    ReleaseCurrentStep();
    if (m_stepFactory != nullptr) {
        m_currentStep = m_stepFactory->CreateStep(m_ui, m_engine, this, record);
    }
}

void FinisherActor::RequestStop() {
    m_stopRequested = true;
    End();
}

void FinisherActor::HandleAnimState(int state) {
    // Once the last step is done no step follows: the actor only waits for the closing to end.
    if (state == kAnimNextStep && !m_finished) {
        StartNextStep();
    } else if (state == kAnimStop) {
        RequestStop();
    }
}

void FinisherActor::Begin() {
    if (m_ui != nullptr) {
        m_ui->OnFinisherBegin();
        m_ui->AddAnimHandler(this);
    }
    ShowFrame(m_startFrame, false);
}

void FinisherActor::UnregisterAnimHandler() {
    if (m_ui != nullptr) m_ui->RemoveAnimHandler(this);
}

void FinisherActor::End() {
    if (m_ui != nullptr) m_ui->OnFinisherEnd();
    RemoveCollidedProps();
    ClearProps();
}

void FinisherActor::Update(float step) {
    UpdateProps(step);

    if (m_animState != kNoAnimState) {
        HandleAnimState(m_animState);
        // Dropped once handled, so one report starts one step and not one on every tick.
        m_animState = kNoAnimState;
    }

    if (m_currentStep != nullptr && !m_finished && m_currentStep->IsDone()) {
        if (m_stepIndex < m_stepsPerCycle) {
            StartNextStep();
            // The new step gets its first Update on the next tick.
            return;
        }
        // With 2 cycles the first pass ends with 0 < 1 and starts over, the second with 1 < 1 and
        // goes on to the closing. A count of 0 or 1 gives one pass.
        if (m_cycleIndex < m_cycles - 1) {
            ++m_cycleIndex;
            m_stepIndex = 0;
            StartNextStep();
            return;
        }
        // The steps are done; the act closes with the closing frame, and only the host's report
        // that it has been shown stops the finisher. With nothing to show it stops at once.
        ClearProps();
        // Keeps this branch from running again, as the done step stays current and goes on being
        // updated below.
        m_finished = true;
        if (m_ui != nullptr && m_endFrame != nullptr) {
            ShowFrame(m_endFrame, true);
        } else {
            RequestStop();
        }
        return;
    }

    if (m_currentStep != nullptr) m_currentStep->Update(step);
    if (m_ui != nullptr) m_ui->Tick();
}

void FinisherActor::UpdateProps(float step) {
    if (m_pendingGem != nullptr && m_pendingValue > kMinPropValue) {
        FinisherProp* prop =
            m_ui != nullptr ? m_ui->MakeProp(this, m_pendingGem, m_config != nullptr && m_config->GetPropVisibility(),
                                             m_pendingValue)
                            : nullptr;
        if (prop != nullptr) m_activeProps.push_back(prop);
        // The slot is emptied even when no prop was made, and the gem's id stays in the requested
        // list, so that gem is not tried again.
        m_pendingGem = nullptr;
        m_pendingValue = 0.0f;
    }
    // The host may report collisions while props move; those only join the collided list, so the
    // active list does not change under this walk.
    for (size_t i = 0; i < m_activeProps.size(); ++i) m_activeProps[i]->Update(step);
    RemoveCollidedProps();
}

void FinisherActor::RequestProp(Gem* gem, float value) {
    if (gem == nullptr) return;
    const int id = gem->GetId();
    // An id is accepted once in the actor's life. The slot holds one gem, so a request for another
    // gem before the next tick replaces the waiting one.
    if (std::find(m_requestedGemIds.begin(), m_requestedGemIds.end(), id) != m_requestedGemIds.end()) return;
    m_pendingGem = gem;
    m_pendingValue = value;
    m_requestedGemIds.push_back(id);
}

void FinisherActor::OnCollide(FinisherProp* prop) {
    if (prop == nullptr) return;
    Gem* gem = prop->GetTarget();
    if (gem != nullptr) {
        if (m_engine != nullptr && m_engine->KeepsReplayLog()) {
            m_engine->LogReplay("\nREPLAY : FinisherActor::OnCollide row: " + std::to_string(gem->GetRow()) +
                                " col: " + std::to_string(gem->GetColumn()));
        }
        // The step hears of the hit at once, while the prop itself waits for RemoveCollidedProps.
        if (gem->IsUntouched() && m_currentStep != nullptr) m_currentStep->OnGemHit(gem);
    }
    // A prop reported twice is removed once: the host may delete it when it is removed.
    if (std::find(m_collidedProps.begin(), m_collidedProps.end(), prop) == m_collidedProps.end()) {
        m_collidedProps.push_back(prop);
    }
}

void FinisherActor::RemoveCollidedProps() {
    while (!m_collidedProps.empty()) {
        FinisherProp* prop = m_collidedProps.back();
        // Taken off both lists before Remove, after which the pointer may no longer be valid.
        m_collidedProps.pop_back();
        auto it = std::find(m_activeProps.begin(), m_activeProps.end(), prop);
        if (it != m_activeProps.end()) m_activeProps.erase(it);
        prop->Remove();
    }
}

void FinisherActor::ClearProps() {
    // Collided props are still in the active list, so they go first; otherwise they would get
    // Remove twice.
    RemoveCollidedProps();
    while (!m_activeProps.empty()) {
        FinisherProp* prop = m_activeProps.back();
        m_activeProps.pop_back();
        prop->Remove();
    }
}

}  // namespace KruspCore
