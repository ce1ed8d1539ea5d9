#pragma once

namespace KruspCore {

class ScoreValue;

// Round-level notifications of the rules engine. Every operation does nothing
// by default so that an observer overrides only what it cares about.
class IKruspLogicHandler {
public:
    virtual ~IKruspLogicHandler() = default;

    virtual void OnGameStarted() {}
    virtual void OnGameFinished() {}
    virtual void OnGameQuit() {}
    virtual void OnGamePaused() {}
    virtual void OnGameResumed() {}
    // A queued score value has just been paid out (once per value, in queue order).
    virtual void OnPointsScored(ScoreValue* value) { (void)value; }
    virtual void OnBlockingEventAdded() {}
};

} // namespace KruspCore
