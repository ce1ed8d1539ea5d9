#pragma once

namespace KruspCore {

// A frame range of the finisher's character animation. The rules core passes both values to the
// host unread; only the host knows what they show.
class IFinisherFrame {
public:
    virtual ~IFinisherFrame() = default;
    virtual int GetStartFrame() const = 0;
    virtual int GetEndFrame() const = 0;
};

}  // namespace KruspCore
