#pragma once

namespace KruspCore {

class Gem;

// The finisher actor as its steps see it: they ask it for props and may drive or clear the props
// in flight.
class IFinisherActor {
public:
    virtual ~IFinisherActor() = default;
    // Makes the pending prop (if its value allows) and moves every prop in flight by one tick.
    virtual void UpdateProps(float step) = 0;
    // Asks for one prop towards the gem; each gem gets at most one prop per finisher.
    virtual void RequestProp(Gem* gem, float value) = 0;
    // Takes every prop off the board.
    virtual void ClearProps() = 0;
};

}  // namespace KruspCore
