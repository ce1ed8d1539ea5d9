#pragma once

namespace KruspCore {

// Observer of the end-of-round phase that sets off the remaining special dudu.
// The rules engine implements it (finishing ends the round) and so do some
// boost-script nodes while they run.
class ILastHurrahLogicHandler {
public:
    virtual ~ILastHurrahLogicHandler() = default;

    virtual void OnLastHurrahStarted() = 0;
    virtual void OnLastHurrahFinished() = 0;
    virtual void OnLastHurrahSettled() = 0;
    // Every handler must agree before the phase may finish.
    virtual bool CanFinishLastHurrah() = 0;
};

} // namespace KruspCore
