/*
 * Turns scene descriptions into widget trees and finds elements in them by dotted path. Creation
 * looks up the scene's node, then builds elements recursively: resource groups, the widget itself,
 * its properties, its children. Lookups walk the finished tree by the names given during building
 * and answer a miss with a placeholder owned by the builder. Problems are noted in one report
 * string, which each new message overwrites.
 */
#include "TavoAppFramework/widgets/UISceneBuilder.h"

#include <cstdio>

#include "TavoAppFramework/resources/ResourceGroup.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UIPIEffect.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

namespace {

// A placeholder element: keeps the tree operations, ignores drawing, input,
// visibility and geometry, and says it is a null object.
template <typename Element>
class UINullElement : public Element {
public:
    // Passes the arguments on to the element's own constructor, since some elements, such as the
    // button, need a controller.
    template <typename... Args>
    explicit UINullElement(Args... args) : Element(args...) {}
    bool IsNullObject() const override { return true; }
    void Update() override {}
    void UpdateF(float) override {}
    void Draw(Graphics*) override {}
    void SetVisible(bool) override {}
    void SetDisabled(bool) override {}
    void Resize(int, int, int, int) override {}
    void ResizeRect(const TRect<int>&) override {}
    void Move(int, int) override {}
    void GotFocus() override {}
    void LostFocus() override {}
    void KeyChar(wchar_t) override {}
    void KeyDown(int) override {}
    void KeyUp(int) override {}
    void MouseEnter() override {}
    void MouseLeave() override {}
    void MouseMove(int, int) override {}
    void MouseDown(int, int, int) override {}
    void MouseUp(int, int) override {}
    void MouseUp(int, int, int) override {}
    void MouseDrag(int, int) override {}
    void MouseWheel(int) override {}
    void TouchBegan(TouchRecord*) override {}
    void TouchMoved(TouchRecord*) override {}
    void TouchEnded(TouchRecord*) override {}
    void TouchesCancelled() override {}
    bool Contains(int, int) const override { return false; }
    TRect<int> GetInsetRect() const override { return TRect<int>(); }
    bool LoadProperties(const UINode*) override { return std::is_same_v<Element, UIBase>; }
};

// Also deaf to its container's calls, so the shared placeholder does not take on a new picture
// when one is announced.
class UINullImage : public UINullElement<UIImage> {
public:
    void ReleaseImage() override {}
    void ReacquireImage() override {}
    void OnImageChanged() override {}
    void OnContainerReleased() override {}
};

class UINullButton : public UINullElement<UIButton> {
public:
    UINullButton() : UINullElement<UIButton>(static_cast<UIController*>(nullptr)) {}
    void SetPressed(bool) override {}
};

// Store paths start with a dot: "Shop" becomes ".Shop", and ".Shop" stays as it is. An empty name
// stays empty, which FindScene refuses.
std::string UISceneDescriptionPath(const std::string& name) {
    if (name.empty() || name[0] == '.')
        return name;
    return "." + name;
}

// A node without a type counts as a grouping, which has no widget of its own.
std::string UISceneTypeOf(const UINode* node) {
    std::string type = UITypeNames::kGrouping;
    ReadUIString(node, ".TYPE", type);
    return type;
}

}  // namespace

// The placeholders are made once and live as long as the builder. Callers must neither delete one
// nor keep it after the builder is gone.
UILibSceneBuilder::UILibSceneBuilder(int factor)
    : nativeResolution(factor),
      nullBase(std::make_unique<UINullElement<UIBase>>()),
      nullImage(std::make_unique<UINullImage>()),
      nullButton(std::make_unique<UINullButton>()),
      nullText(std::make_unique<UINullElement<UIText>>()) {}

// Defined here because the header only declares the image, button and text classes, and deleting
// them needs their full types.
UILibSceneBuilder::~UILibSceneBuilder() {
    nullText.reset();
    nullButton.reset();
    nullImage.reset();
    nullBase.reset();
}

// The format must take the string first and then at most two ints; unused ints are ignored. Text
// beyond 511 characters is cut off.
void UILibSceneBuilder::Report(const char* format, const std::string& a, int b, int c) {
    char line[512];
    std::snprintf(line, sizeof line, format, a.c_str(), b, c);
    lastReport = line;
}

const UINode* UILibSceneBuilder::FindScene(const std::string& name) const {
    const std::string path = UISceneDescriptionPath(name);
    UIData* data = GetUIData();
    if (path.empty() || data == nullptr)
        return nullptr;
    const UINode* node = data->Find(path.c_str());
    return node != nullptr && node->IsObject() ? node : nullptr;
}

// False also when the scene was found but added nothing to the container. A grouping scene's own
// group list is not loaded on this way; LoadStreamGroups does that.
bool UILibSceneBuilder::CreateScene(const std::string& name, UIController* controller, WidgetContainer* container) {
    const UINode* node = FindScene(name);
    if (node == nullptr) {
        Report("UILibSceneBuilder: failed to create scene %s because passed data was not an SD object", name);
        return false;
    }
    if (!BuildScene(node, controller, container, name)) {
        Report("UILibSceneBuilder: failed to create scene %s", name);
        return false;
    }
    return true;
}

// The new element is in no container yet, so the caller has to place or delete it. A grouping
// scene gives null without a report.
UIBase* UILibSceneBuilder::CreateObject(const std::string& name, UIController* controller) {
    const UINode* node = FindScene(name);
    if (node == nullptr) {
        Report("UILibSceneBuilder: failed to create object %s because passed data was not an SD object", name);
        return nullptr;
    }
    return BuildElement(node, controller, name);
}

bool UILibSceneBuilder::BuildScene(const UINode* node, UIController* controller, WidgetContainer* container,
                                   const std::string& scenePath) {
    if (container == nullptr)
        return false;
    // Success means that at least one element was added: if one of two children has an unknown
    // type, the other still makes the scene count as built.
    const size_t before = container->GetChildren().size();
    if (UISceneTypeOf(node) != UITypeNames::kGrouping) {
        if (UIBase* element = BuildElement(node, controller, scenePath))
            container->AddWidget(element);
    } else if (const UINode* children = FindUIObject(node, ".CHILDREN")) {
        for (const UINode* c = children->ChildrenBegin(); c != children->ChildrenEnd(); c = c->Next()) {
            if (!c->IsString())
                continue;
            const std::string childName = c->GetStringValue();
            // The child list holds only names, in the order of adding; each child's description is
            // a member of the parent node under that name.
            const UINode* childNode = node->FindMember(childName.c_str());
            if (UIBase* element = BuildElement(childNode, controller, scenePath + "." + childName))
                container->AddWidget(element);
        }
    }
    return container->GetChildren().size() != before;
}

bool UILibSceneBuilder::LoadGroupsOf(const UINode* node) {
    const UINode* groups = FindUIObject(node, ".STREAM_GROUPS");
    bool all = true;
    if (groups == nullptr)
        return true;
    for (const UINode* g = groups->ChildrenBegin(); g != groups->ChildrenEnd(); g = g->Next()) {
        // A failure does not end the loop, so the remaining groups are still loaded.
        if (g->IsString() && !LoadGroup(g->GetStringValue()))
            all = false;
    }
    return all;
}

UIBase* UILibSceneBuilder::BuildElement(const UINode* node, UIController* controller, const std::string& path) {
    if (node == nullptr || !node->IsObject())
        return nullptr;
    // Groups come before the properties, which may name resources in them. A failed group is only
    // reported, and the element is built all the same.
    if (!LoadGroupsOf(node))
        Report("Failed to create widget because of failure to load asset group - %s", path);
    const std::string type = UISceneTypeOf(node);
    // Only the root of a scene may be a grouping. Further down it yields no element and its
    // children are not built.
    if (type == UITypeNames::kGrouping)
        return nullptr;
    // The callback is asked first, so it can replace a built-in type as well as add new ones; null
    // from it falls through to the built-in types.
    UIBase* element = createCallback != nullptr ? createCallback(type, controller) : nullptr;
    if (element == nullptr)
        element = CreateElement(type, controller);
    if (element == nullptr)
        return nullptr;
    // FindObject compares this name. A std::string must not be made from a null pointer, hence the
    // empty text.
    element->name = node->GetName() != nullptr ? node->GetName() : "";
    element->LoadProperties(node);
    if (const UINode* children = FindUIObject(node, ".CHILDREN")) {
        for (const UINode* c = children->ChildrenBegin(); c != children->ChildrenEnd(); c = c->Next()) {
            if (!c->IsString())
                continue;
            const std::string childName = c->GetStringValue();
            if (UIBase* child = BuildElement(node->FindMember(childName.c_str()), controller, path + "." + childName))
                element->AddWidget(child);
        }
    }
    // Runs once all children are attached, and, through the recursion, for the children before
    // their parent.
    element->OnPropertiesLoaded();
    return element;
}

UIBase* UILibSceneBuilder::CreateElement(const std::string& typeName, UIController* controller) {
    if (typeName == UITypeNames::kButton)
        return new UIButton(controller);
    if (typeName == UITypeNames::kImage)
        return new UIImage();
    if (typeName == UITypeNames::kSlider)
        return new UISlider(controller);
    if (typeName == UITypeNames::kCheckBox)
        return new UICheckBox(controller);
    if (typeName == UITypeNames::kText)
        return new UIText();
    if (typeName == UITypeNames::kParticles)
        return new UIPIEffect();  // plays on its own: the controller is not passed on
    // Types without a branch above, kScroller and kSliderButton among them, can only come from the
    // callback.
    return nullptr;
}

UIBase* UILibSceneBuilder::GetObject(const std::string& path, WidgetContainer* root) {
    return FindObject(path, root, path);
}

// Takes one name off the path per call. For ".Panel.Ok" the head is "Panel" and the rest ".Ok";
// the next call finds "Ok" with nothing left and returns it. The outer path is handed along
// unchanged so that a report shows the full path asked for. The result is never null.
UIBase* UILibSceneBuilder::FindObject(const std::string& path, WidgetContainer* root, const std::string& outerPath) {
    size_t start = 0;
    while (start < path.size() && path[start] == '.')
        ++start;
    if (root == nullptr || start >= path.size()) {
        Report("UILibSceneBuilder: failed to get object %s due to invalid arguments", outerPath);
        return nullBase.get();
    }
    const size_t dot = path.find('.', start);
    const std::string head = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    const std::string rest = dot == std::string::npos ? std::string() : path.substr(dot);
    for (Widget* child : root->GetChildren()) {
        auto* element = dynamic_cast<UIBase*>(child);
        if (element == nullptr || element->name != head)
            continue;
        if (rest.empty())
            return element;
        // The first child with the name decides: a later sibling of the same name is not tried if
        // the rest is missing below this one.
        return FindObject(rest, element, outerPath);
    }
    Report("UILibSceneBuilder: failed to get object %s because it was not found in the scene", outerPath);
    return nullBase.get();
}

// Never null. An element of another type also gives the image placeholder, but without a report,
// as GetObject did find something.
UIImage* UILibSceneBuilder::GetImage(const std::string& path, WidgetContainer* root) {
    auto* found = dynamic_cast<UIImage*>(GetObject(path, root));
    return found != nullptr ? found : nullImage.get();
}

UIButton* UILibSceneBuilder::GetButton(const std::string& path, WidgetContainer* root) {
    auto* found = dynamic_cast<UIButton*>(GetObject(path, root));
    return found != nullptr ? found : nullButton.get();
}

UIText* UILibSceneBuilder::GetText(const std::string& path, WidgetContainer* root) {
    auto* found = dynamic_cast<UIText*>(GetObject(path, root));
    return found != nullptr ? found : nullText.get();
}

bool UILibSceneBuilder::LoadStreamGroups(const std::string& sceneName) {
    const UINode* node = FindScene(sceneName);
    // An unknown scene has nothing to load and counts as success.
    if (node == nullptr)
        return true;
    return LoadGroupsOf(node);
}

int UILibSceneBuilder::GetGroupResolution(const std::string& groupName) const {
    // A name "<anything>_<digits>x" (x in either case), matched by hand: a library regular
    // expression recurses once per character and a downloaded scene can name a group of any
    // length. The digits run from the last '_' to the closing x; like the pattern's ".", the
    // part before it holds no line break.
    if (groupName.size() < 3 || (groupName.back() != 'x' && groupName.back() != 'X'))
        return -1;
    const std::size_t underscore = groupName.rfind('_');
    // Without a line break the search gives npos, the largest value, so the last test does not
    // reject the name. "Shop_x" fails the middle one: underscore 4 plus 2 reaches the size 6, so
    // there are no digits.
    if (underscore == std::string::npos || underscore + 2 >= groupName.size() ||
        groupName.find_first_of("\n\r") < underscore)
        return -1;
    // For "Shop_2x" the underscore is at 4 and the size 7, which leaves 7 - 4 - 2 = 1 digit, "2".
    const std::string digits = groupName.substr(underscore + 1, groupName.size() - underscore - 2);
    if (digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // Nine digits fit a 32-bit int; std::stoi throws when the value does not fit.
    if (digits.size() > 9)
        return -1;  // no factor is that large; keeps the conversion in range
    return std::stoi(digits);
}

bool UILibSceneBuilder::LoadGroup(const std::string& groupName) {
    const int r = GetGroupResolution(groupName);
    // A mismatch is only reported and the load goes on. With a native resolution of 4, "Shop_3x"
    // is reported, while "Shop_2x", "Shop_4x" and the plain "Shop" are not.
    if (r != -1 && r != 2 && r != nativeResolution) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "UILibSceneBuilder: attempting to load group %s which does not match the native resolution of "
                      "%dX or fallback resolution %d\n",
                      groupName.c_str(), nativeResolution, 2);
        lastReport = line;
    }
    // A loader replaces the resource manager entirely. Its -1 for an unknown group and 0 for a
    // failed one both become false.
    if (groupLoader != nullptr)
        return groupLoader->LoadGroupByName(groupName) == 1;
    ResourceManager* manager = GetAppResourceManager();
    if (manager == nullptr)
        return false;
    ResourceGroup* group = manager->FindGroup(groupName);
    if (group == nullptr)
        return false;
    if (group->IsLoaded())
        return true;
    return group->Load();
}

}  // namespace Tavo
