#pragma once

namespace KruspCore {

// Lets the host hold the end of the round (the last hurrah waits while any
// delegate is busy, e.g. while an animation still plays).
class IKruspLogicDelegate {
public:
    virtual ~IKruspLogicDelegate() = default;

    virtual bool IsBusy() = 0;
};

} // namespace KruspCore
