#pragma once

#include <string>

#include "game/screens/framework/CocosViewData.h"

namespace cocos2d {
class Node;
}

// What a view needs of the scene manager that owns it: a place in the scene for its tree, the
// views it shows beside itself (currency panel, background), and the reports of its scene
// transitions. The scene manager implements it; views reach it through Get() and never see the
// manager itself.
class ICocosViewHost {
public:
    virtual ~ICocosViewHost() = default;

    // The host of every view: the scene manager's instance (made on first use).
    static ICocosViewHost& Get();

    // Puts a view's root into the scene at the depth named (nothing without a scene).
    virtual void AddNodeToScene(cocos2d::Node* node, const std::string& zDepthName) = 0;
    // Re-sorts the scene's children after a view's depth or order changed.
    virtual void SortSceneNodes() = 0;

    virtual bool IsViewVisible(const std::string& name) const = 0;
    virtual void ShowView(const std::string& name, CocosViewDataPtr userData) = 0;
    virtual void HideView(const std::string& name) = 0;
    virtual void ShowTopPopup() = 0;
    virtual void RefreshToasters() = 0;

    // Reported by a view when a scene's show or hide starts or completes.
    virtual void OnSceneShowStarted(const std::string& animation) = 0;
    virtual void OnSceneShown() = 0;
    virtual void OnSceneHidden() = 0;

protected:
    ICocosViewHost() = default;
    ICocosViewHost(const ICocosViewHost&) = default;
    ICocosViewHost& operator=(const ICocosViewHost&) = default;
};
