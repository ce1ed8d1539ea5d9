#pragma once

// The UI library's scene builder the game's scenes are read with: at the application's
// screen-size class, with the art folder to match and the one custom element the scenes name.

#include <string>

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class UIBase;
class UIController;
class UILibSceneBuilder;
class WinJXApp;

// Made at the application's "UIData" step.
void MakeProgramSceneBuilder(WinJXApp& app, AppFeatureSlot<UILibSceneBuilder>& builder);

// The scene builder's maker of custom elements: "TaggableMultilineEditWidget", nothing else.
UIBase* CreateProgramUIElement(const std::string& typeName, UIController* controller);

}  // namespace Tavo
