#pragma once

#include "game/core/support/IDeletable.h"

namespace KruspCore {

class Gem;
class IFinisherActor;
class IFinisherConfigState;
class IFinisherUI;
class KruspLogic;

// One step of a finisher as its actor drives it: the step picks dudu, asks the actor for props
// towards them and decides what happens to a gem a prop reaches (through its gem modifier). The
// actor hands a step it no longer needs to KruspLogic::DestroyObject after detaching it.
class IFinisherStep : public IDeletable {
public:
    // Every actor tick while the step is not done.
    virtual void Update(float step) = 0;
    // Polled every actor tick before Update; the actor moves on once it is true.
    virtual bool IsDone() const = 0;
    // A prop reached the gem while it was untouched.
    virtual void OnGemHit(Gem* gem) = 0;
    // Called once before the actor lets the step go: the step stops listening to the host.
    virtual void Detach() = 0;
};

// Makes the steps of a finisher. The finisher's screen side supplies it with the actor, so the
// rules core needs no knowledge of how a step animates.
class IFinisherStepFactory {
public:
    virtual ~IFinisherStepFactory() = default;
    // A new step for the step record (which may be null), or null when none can be made.
    virtual IFinisherStep* CreateStep(IFinisherUI* ui, KruspLogic* engine, IFinisherActor* actor,
                                      IFinisherConfigState* stepRecord) = 0;
};

}  // namespace KruspCore
