#pragma once

#include <string>

#include "engine/2d/Node.h"
#include "engine/cocostudio/LayoutSchema.h"

namespace cocostudio {

// Free data a layout attaches to one placed node: a custom property text the node's class reads
// (a reusable layer uses it for the picture of this one placement, as a sprite-frame name).
// Layouts give it as {"type": "ComExtensionData", "customProperty": "..."} in a node's
// "components"; a placement's component replaces the one of the layout it places.
class ComExtensionData : public cocos2d::Component {
public:
    static constexpr const char* kComponentName = LayoutSchema::kExtensionDataComponent;

    static ComExtensionData* create();
    // The node's component of this kind; null when it has none.
    static ComExtensionData* of(const cocos2d::Node* node);
    // The node's custom property text; empty when it has no such component.
    static std::string customPropertyOf(const cocos2d::Node* node);

    const std::string& getCustomProperty() const { return _customProperty; }
    void setCustomProperty(const std::string& text) { _customProperty = text; }

private:
    ComExtensionData() = default;
    std::string _customProperty;
};

} // namespace cocostudio
