#pragma once

// The UI library's element base and the controller interface that elements
// report user actions to, plus the property readers every element uses: a
// member that is missing, or of another node type, keeps the current value.

#include <string>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class Font;
class Image;
class RtClass;
class RtObject;

using UINode = StructuredData::Node;

// Messages that controllers receive; the scene reader and game screens use the
// marker interface to hold any kind of handler.
class IMessageHandler {
public:
    virtual ~IMessageHandler() = default;
};

// Receives what the user did with elements. The defaults print one line each
// so a controller only overrides what it cares about.
class UIController : public IMessageHandler {
public:
    // Answers whether the message was handled.
    virtual bool OnMessage(const std::string& message);
    // Request to the controller to close itself.
    virtual void OnRemove();
    virtual void OnSlider(const std::string& message, float value);
    virtual void OnCheckbox(const std::string& message, bool state);
};

// A widget of a built scene with the name its description stood under. It
// owns its whole subtree: deleting it deletes its children.
class UIBase : public Widget {
public:
    UIBase();
    ~UIBase() override;

    // Reads the element's properties from its description; the base reads nothing.
    virtual bool LoadProperties(const UINode* node);
    // Called once the element's properties are read and its children added.
    virtual void OnPropertiesLoaded() {}

    // "BOUNDS" then "VISIBLE" of a description, the two properties every element starts with.
    void LoadBoundsAndVisible(const UINode* node);

    std::string name;
};

// ---- typed member readers (relative paths such as ".MSG") ----
bool ReadUIInt(const UINode* node, const char* path, int& value);
bool ReadUINumber(const UINode* node, const char* path, float& value);
bool ReadUIBool(const UINode* node, const char* path, bool& value);
bool ReadUIString(const UINode* node, const char* path, std::string& value);
// Object members "x", "y", "w", "h" / "r", "g", "b", "a"; each missing one keeps its value.
void ReadUIRect(const UINode* node, const char* path, Rect& value);
void ReadUIColor(const UINode* node, const char* path, Color& value);
// r moved and cut to lie inside a w x h area at the origin (sizes never below 0).
Rect ClampRectInto(const Rect& r, int w, int h);
// The object member at path, or null.
const UINode* FindUIObject(const UINode* node, const char* path);
// The resource of a manifest id when it is of the class; null for a missing
// resource or another class.
RtObject* FindUIResource(const char* id, RtClass* cls);

}  // namespace Tavo
