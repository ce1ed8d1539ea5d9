/*
 * Supplies the printing defaults for controllers, the widget base that frees its subtree, and the
 * readers that copy typed members of a scene description into element fields. The scalar readers
 * follow one pattern: a null node, a missing path or a wrong node type returns false and leaves
 * the output alone, so a caller puts its default in the variable first. LoadBoundsAndVisible
 * builds on them and is meant to be called from an element's own LoadProperties.
 */
#include "TavoAppFramework/widgets/UIBase.h"

#include <algorithm>
#include <cstdio>

#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"
#include "TavoAppFramework/reflection/types/PropertyReaders.h"
#include "TavoAppFramework/resources/ResourceManager.h"

namespace Tavo {

// False tells the sender that the message was not handled; an override that consumes it returns
// true.
bool UIController::OnMessage(const std::string& message) {
    std::printf("Message: %s\n", message.c_str());
    return false;
}

void UIController::OnRemove() { std::printf("Remove\n"); }

void UIController::OnSlider(const std::string& message, float value) {
    std::printf("Slider: %s, %g\n", message.c_str(), static_cast<double>(value));
}

void UIController::OnCheckbox(const std::string& message, bool state) {
    std::printf("Checkbox: %s, %s\n", message.c_str(), state ? "TRUE" : "FALSE");
}

UIBase::UIBase() { mClips = false; }

UIBase::~UIBase() { RemoveAllWidgets(true, true); }

bool UIBase::LoadProperties(const UINode* /*node*/) { return true; }

// Both values start from what the widget holds, so a description without BOUNDS or VISIBLE applies
// the present rectangle and visibility again.
void UIBase::LoadBoundsAndVisible(const UINode* node) {
    Rect r(mX, mY, mWidth, mHeight);
    ReadUIRect(node, ".BOUNDS", r);
    Resize(r.mX, r.mY, r.mWidth, r.mHeight);
    bool visible = mVisible;
    ReadUIBool(node, ".VISIBLE", visible);
    SetVisible(visible);
}

// A double node is refused rather than rounded; ReadUINumber takes both kinds.
bool ReadUIInt(const UINode* node, const char* path, int& value) {
    const UINode* member = node != nullptr ? node->FindPath(path) : nullptr;
    if (member == nullptr || !member->IsInt64())
        return false;
    value = static_cast<int>(member->GetInt64Value());
    return true;
}

bool ReadUINumber(const UINode* node, const char* path, float& value) {
    const UINode* member = node != nullptr ? node->FindPath(path) : nullptr;
    if (member == nullptr)
        return false;
    if (member->IsInt64())
        value = static_cast<float>(member->GetInt64Value());
    else if (member->IsDouble())
        value = static_cast<float>(member->GetDoubleValue());
    else
        return false;
    return true;
}

// An integer 0 or 1 does not count as a bool and leaves the value as it was.
bool ReadUIBool(const UINode* node, const char* path, bool& value) {
    const UINode* member = node != nullptr ? node->FindPath(path) : nullptr;
    if (member == nullptr || !member->IsBool())
        return false;
    value = member->GetBoolValue();
    return true;
}

bool ReadUIString(const UINode* node, const char* path, std::string& value) {
    const UINode* member = node != nullptr ? node->FindPath(path) : nullptr;
    if (member == nullptr || !member->IsString())
        return false;
    value = member->GetStringValue();
    return true;
}

// The framework's rectangle and colour readers, with what the element holds as the default: a
// missing record or member, or one that is no integer, leaves that part as it was.
void ReadUIRect(const UINode* node, const char* path, Rect& value) {
    const Reflection::RectRecord held{value.mX, value.mY, value.mWidth, value.mHeight};
    Reflection::RectRecord read;
    ReadRectProperty(node, read, path, held);
    value = Rect(read.mX, read.mY, read.mWidth, read.mHeight);
}

void ReadUIColor(const UINode* node, const char* path, Color& value) {
    const Reflection::ColorRecord held{value.mRed, value.mGreen, value.mBlue, value.mAlpha};
    Reflection::ColorRecord read;
    ReadColorProperty(node, read, path, held);
    value = Color(read.mRed, read.mGreen, read.mBlue, read.mAlpha);
}

// The corner is clamped first, then the size is cut to what is left beyond it. With w = 30 and h =
// 40, the rectangle (-10, 5, 50, 50) becomes (0, 5, 30, 35). A corner past the far edge ends on
// that edge with size 0.
Rect ClampRectInto(const Rect& r, int w, int h) {
    const int x = std::max(0, std::min(r.mX, w));
    const int y = std::max(0, std::min(r.mY, h));
    return Rect(x, y, std::max(0, std::min(r.mWidth, w - x)), std::max(0, std::min(r.mHeight, h - y)));
}

// Arrays and plain values count as missing too, not just absent paths.
const UINode* FindUIObject(const UINode* node, const char* path) {
    const UINode* member = node != nullptr ? node->FindPath(path) : nullptr;
    return member != nullptr && member->IsObject() ? member : nullptr;
}

RtObject* FindUIResource(const char* id, RtClass* cls) {
    return cls != nullptr ? FindResourceObject(id, cls) : nullptr;
}

}  // namespace Tavo
