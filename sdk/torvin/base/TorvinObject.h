#pragma once

namespace QZ::Torvin {

// The root of the native layer's objects that are handed around without their own type being
// known (a conductor's login details, say): held by shared pointer, tested with a dynamic cast.
class TorvinObject {
public:
    virtual ~TorvinObject() = default;
};

} // namespace QZ::Torvin
