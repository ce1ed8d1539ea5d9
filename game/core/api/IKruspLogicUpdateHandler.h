#pragma once

namespace KruspCore {

// Called at the start, middle (after the gem events of the tick exist) and end of every tick.
class IKruspLogicUpdateHandler {
public:
    virtual ~IKruspLogicUpdateHandler() = default;

    virtual void OnUpdateStarted() {}
    virtual void OnBoardUpdated() {}
    virtual void OnUpdateFinished() {}
};

} // namespace KruspCore
