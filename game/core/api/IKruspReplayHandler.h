#pragma once

#include <string>

namespace KruspCore {

// The one observer of replay-only happenings (the in-game screen).
class IKruspReplayHandler {
public:
    virtual ~IKruspReplayHandler() = default;

    // A recorded answer to the end-of-round offer was reached; the replay
    // pauses until the host answers through KruspLogic::RecordRozazi.
    virtual void OnReplayRozazi(const std::string& name, bool accepted) = 0;
    virtual void OnReplayMarker() = 0;
    // A recorded gem entry waits for a gem that has not appeared in time.
    virtual void OnReplayStalled() = 0;
};

} // namespace KruspCore
