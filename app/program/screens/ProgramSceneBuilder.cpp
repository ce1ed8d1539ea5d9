/*
 * Finishes a scene builder, with its size class and element callback in place, before handing it
 * to the application's slot. While reading a scene the builder calls back into
 * CreateProgramUIElement.
 */
#include "app/program/screens/ProgramSceneBuilder.h"

#include <memory>

#include "TavoAppFramework/widgets/MultilineEditWidget.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "app/application/WinJXApp.h"
#include "engine/platform/AssetPathResolver.h"

namespace Tavo {

void MakeProgramSceneBuilder(WinJXApp& app, AppFeatureSlot<UILibSceneBuilder>& builder)
{
    auto made = std::make_unique<UILibSceneBuilder>(app.GetScreenSizeClass());
    // The folder goes back in as it stands; the call is there for the size class.
    AssetPathResolver::SetResolutionFolder(AssetPathResolver::GetResolutionFolder(), app.GetScreenSizeClass());
    made->SetCreateCallback(&CreateProgramUIElement);
    builder.Set(std::move(made));
}

UIBase* CreateProgramUIElement(const std::string& typeName, UIController* controller)
{
    (void)controller;
    if (typeName == "TaggableMultilineEditWidget")
        return new TaggableMultilineEditWidget();
    // The comparison is exact, so a name differing only in case also gives null.
    return nullptr;
}

}  // namespace Tavo
