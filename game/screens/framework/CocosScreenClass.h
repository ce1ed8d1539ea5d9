#pragma once

#include <new>
#include <string>

#include "engine/base/ObjectFactory.h"
#include "engine/cocostudio/NodeReader.h"

// What every screen class shares: a create() that returns an autoreleased node (null when the
// widget fails to initialise) and a reader, registered in the engine's object factory under
// the class name followed by "Reader", that builds the class for layout nodes naming it.

template <class Screen>
Screen* CreateScreenNode()
{
    Screen* node = new (std::nothrow) Screen();
    if (!node) return nullptr;
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

template <class Screen>
class CocosScreenReader : public cocostudio::NodeReader {
public:
    static cocos2d::Ref* GetInstance()
    {
        static CocosScreenReader* instance = new CocosScreenReader();
        return instance;
    }
    cocos2d::Node* CreateNodeWithFlatBuffers(const cocostudio::NodeData& data) override
    {
        Screen* node = Screen::create();
        if (node) setPropsWithFlatBuffers(node, data);
        return node;
    }
};

template <class Screen>
void RegisterScreenReader(const std::string& className)
{
    cocos2d::ObjectFactory::getInstance()->registerType(
        cocos2d::ObjectFactory::TInfo(className + "Reader", &CocosScreenReader<Screen>::GetInstance));
}

// Registers the readers of the framework's own screen classes (generic popup, loaders, alert,
// tooltip, back key, scrim, and the developer screens in debug-tool builds). Registration is
// explicit rather than by static initialisers, which a static library would drop; the scene
// manager calls it at start-up and a second call changes nothing. Both are defined with the
// folder's screens, in readers/, which sits above every screen they name.
void RegisterFrameworkScreenReaders();
// The menu screens and the results screen (called by RegisterFrameworkScreenReaders).
void RegisterMenuScreenReaders();
