/*
 * Makes the component under one fixed name and finds it again by that name, with empty text for a
 * node that lacks it.
 */
#include "engine/cocostudio/ComExtensionData.h"

namespace cocostudio {

ComExtensionData* ComExtensionData::create()
{
    auto* component = new ComExtensionData();
    component->setName(kComponentName);
    component->autorelease();
    return component;
}

ComExtensionData* ComExtensionData::of(const cocos2d::Node* node)
{
    // The cast also gives null when another class's component holds this name.
    return node ? dynamic_cast<ComExtensionData*>(node->getComponent(kComponentName)) : nullptr;
}

std::string ComExtensionData::customPropertyOf(const cocos2d::Node* node)
{
    const ComExtensionData* component = of(node);
    return component ? component->getCustomProperty() : std::string();
}

} // namespace cocostudio
