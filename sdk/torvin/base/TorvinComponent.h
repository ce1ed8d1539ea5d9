#pragma once

#include <string>

namespace QZ::Torvin {

// What every SDK component provides: an id beginning "com.qz.torvin." and the life-cycle
// operations, which do nothing unless a component overrides them.
class TorvinComponent {
public:
    virtual ~TorvinComponent() = default;
    virtual std::string getComponentId() const = 0;
    virtual void setup() {}
    virtual void restore() {}
    virtual void suspend() {}
    virtual void resume() {}
    virtual void cleanup() {}
    virtual void teardown() {}
};

} // namespace QZ::Torvin
