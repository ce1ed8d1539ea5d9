#pragma once

namespace KruspCore {

// Told by the finisher's host when a step of the character animation has ended.
class IFinisherAnimHandler {
public:
    // Animation states the host reports.
    static constexpr int kAnimNextStep = 0;  // go on with the next step
    static constexpr int kAnimStop = 1;      // the finisher is over

    virtual ~IFinisherAnimHandler() = default;
    // Any value other than the two above is ignored.
    virtual void SetAnimState(int state) = 0;
};

}  // namespace KruspCore
