#pragma once

#include "game/core/support/IPoolObject.h"

namespace KruspCore {

// A board event: something on the board that takes time. The engine starts it once and then
// advances it once per tick until it reports itself finished. Events are pooled and retired only
// as a whole list, so Update must do nothing once the event has finished.
class IKruspEvent : public IPoolObject {
public:
    // Called once, when the engine takes the event from its start queue.
    virtual void Start() = 0;
    // One logic tick; step is the engine's speed factor.
    virtual void Update(float step) = 0;
    virtual bool IsFinished() const = 0;
    // True for the explode events that blast dudu across the board.
    virtual bool IsBlastEvent() const { return false; }
};

}  // namespace KruspCore
