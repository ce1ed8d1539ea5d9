#pragma once

namespace KruspCore {

// Maps a number from an input range to an output range through a shape.
class CurvedVal {
public:
    virtual ~CurvedVal() = default;
    virtual void SetInRange(float min, float max) = 0;
    virtual void SetOutRange(float min, float max) = 0;
    virtual float GetValue(float x) = 0;
};

}  // namespace KruspCore
