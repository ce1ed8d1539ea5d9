#pragma once

namespace KruspCore {

class HypercubeCreateEvent;
class HypercubeExplodeEvent;

// Observer of the hypercube logic (the in-game board). A handler told of an explosion may add its
// own listener to the event before the event starts on the next tick.
class IHypercubeLogicHandler {
public:
    virtual ~IHypercubeLogicHandler() = default;

    virtual void OnHypercubeCreated(HypercubeCreateEvent* event) = 0;
    virtual void OnHypercubeExploded(HypercubeExplodeEvent* event) = 0;
};

}  // namespace KruspCore
