#pragma once

namespace KruspCore {

class FinisherActor;
class FinisherProp;
class Gem;
class IFinisherAnimHandler;

// The host side of a finisher: it draws the character, the frames and the props. The actor tells
// it what happens; the host answers through the actor's SetAnimState (an animation step ended),
// RequestProp (send a prop towards a gem) and OnCollide (a prop reached its gem).
class IFinisherUI {
public:
    virtual ~IFinisherUI() = default;

    // A step of the current cycle starts (steps count from 0 in each cycle).
    virtual void OnStepStarted(int stepIndex) = 0;
    virtual void OnFinisherBegin() = 0;
    virtual void OnFinisherEnd() = 0;
    virtual void AddAnimHandler(IFinisherAnimHandler* handler) = 0;
    virtual void RemoveAnimHandler(IFinisherAnimHandler* handler) = 0;
    // Shows a frame range; atEnd is false for the opening frame, true for the closing one.
    virtual void ShowFrame(int startFrame, int endFrame, bool atEnd) = 0;
    // The animation steps of a finisher step (FinisherStateController) listen here: when an
    // animation started by PlayActorAnimation ends, the host calls each listener's SetAnimState
    // with the phase it was played in.
    virtual void AddActorHandler(IFinisherAnimHandler* handler) = 0;
    virtual void RemoveActorHandler(IFinisherAnimHandler* handler) = 0;
    // Plays the character's frames first..last in a phase: 2 a step's intro, 3 its action, 4 its
    // exit.
    virtual void PlayActorAnimation(int firstFrame, int lastFrame, int phase) = 0;
    // Once per actor update, after the actor's own work.
    virtual void Tick() = 0;
    // A new prop flying from the character towards the gem, or null when the host makes none. The
    // host owns the props it makes; the actor holds one only until it calls RemoveProp for it.
    virtual FinisherProp* MakeProp(FinisherActor* actor, Gem* gem, bool propVisibility, float value) = 0;
    // One tick of a prop's flight towards its gem (seconds = the tick's step / 100; x, y = the
    // gem's display position).
    virtual void MoveProp(FinisherProp* prop, Gem* gem, float value, float seconds, float x, float y) = 0;
    // The prop leaves the board. The actor forgets it before this call returns; the host may
    // delete it here.
    virtual void RemoveProp(FinisherProp* prop) = 0;
};

}  // namespace KruspCore
