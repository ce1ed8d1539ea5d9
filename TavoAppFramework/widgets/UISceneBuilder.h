#pragma once

// Builds UI scenes from their descriptions in the UI data store and finds
// their elements again by dotted paths of element names. Failed lookups hand
// out shared placeholder elements (null objects) in place of null.

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

class UIButton;
class UIImage;
class UIText;

class ISceneBuilder {
public:
    virtual ~ISceneBuilder() = default;
    virtual bool CreateScene(const std::string& name, UIController* controller, WidgetContainer* container) = 0;
    virtual UIBase* CreateObject(const std::string& name, UIController* controller) = 0;
    virtual UIBase* GetObject(const std::string& path, WidgetContainer* root) = 0;
};

// Element type names of scene descriptions.
struct UITypeNames {
    static constexpr const char* kImage = "Image";
    static constexpr const char* kButton = "Button";
    static constexpr const char* kSlider = "Slider";
    static constexpr const char* kSliderButton = "SliderButton";
    static constexpr const char* kCheckBox = "CheckBox";
    static constexpr const char* kText = "Text";
    static constexpr const char* kParticles = "PIE";
    static constexpr const char* kScroller = "Scroller";
    static constexpr const char* kGrouping = "DEFAULT_ELEMENT";
};

// Creates loaded groups of resources by name; the application's resource
// manager answers it. Separate so a scene can be built with no manager.
class IUIGroupLoader {
public:
    virtual ~IUIGroupLoader() = default;
    // -1 unknown group, 0 failed, 1 loaded (or already loaded).
    virtual int LoadGroupByName(const std::string& name) = 0;
};

class UILibSceneBuilder : public ISceneBuilder {
public:
    using CreateCallback = UIBase* (*)(const std::string& typeName, UIController* controller);

    explicit UILibSceneBuilder(int nativeResolution);
    ~UILibSceneBuilder() override;

    bool CreateScene(const std::string& name, UIController* controller, WidgetContainer* container) override;
    UIBase* CreateObject(const std::string& name, UIController* controller) override;
    UIBase* GetObject(const std::string& path, WidgetContainer* root) override;
    UIImage* GetImage(const std::string& path, WidgetContainer* root);
    UIButton* GetButton(const std::string& path, WidgetContainer* root);
    UIText* GetText(const std::string& path, WidgetContainer* root);
    UIBase* CreateElement(const std::string& typeName, UIController* controller);
    bool LoadStreamGroups(const std::string& sceneName);
    bool LoadGroup(const std::string& groupName);
    void SetCreateCallback(CreateCallback callback) { createCallback = callback; }

    // The factor of a group name ending "_<digits>x" (either case), else -1.
    int GetGroupResolution(const std::string& groupName) const;
    // Where group loads go; without one, groups load through the application's resource manager.
    void SetGroupLoader(IUIGroupLoader* loader) { groupLoader = loader; }
    // The last message reported (tests and diagnostics).
    const std::string& GetLastReport() const { return lastReport; }

    CreateCallback createCallback = nullptr;
    int nativeResolution;

private:
    bool BuildScene(const UINode* node, UIController* controller, WidgetContainer* container,
                    const std::string& scenePath);
    UIBase* BuildElement(const UINode* node, UIController* controller, const std::string& path);
    const UINode* FindScene(const std::string& name) const;
    UIBase* FindObject(const std::string& path, WidgetContainer* root, const std::string& outerPath);
    void Report(const char* format, const std::string& a, int b = 0, int c = 0);
    bool LoadGroupsOf(const UINode* node);

    std::unique_ptr<UIBase> nullBase;
    std::unique_ptr<UIImage> nullImage;
    std::unique_ptr<UIButton> nullButton;
    std::unique_ptr<UIText> nullText;
    IUIGroupLoader* groupLoader = nullptr;
    std::string lastReport;
};

}  // namespace Tavo
