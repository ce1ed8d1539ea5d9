/*
 * Checks a parsed layout against tables of the types and properties it may use, before anything is
 * built from it. ValidateDocument tests the version and the top-level members, has NodeValidator
 * walk the tree from the root, and ends with ValidateAnimation, which can also be called alone.
 * The tables are static, built on first use and only read afterwards; each property names a Kind,
 * and CheckValue turns that Kind into a test and a message. Checking stops at the first problem.
 * The error text is written only on a refusal, so callers must go by the returned bool and not by
 * an empty string.
 */
#include "engine/cocostudio/LayoutSchema.h"

#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace cocostudio {
namespace LayoutSchema {

namespace {

using cocos2d::EngineJson::JsonNode;
namespace Json = cocos2d::EngineJson;

// The forms a value can take. For Children, Rules and Components, CheckValue tests only the outer
// array or object, and NodeValidator walks the contents. A new Kind needs its own case in
// CheckValue, or its values are refused as not understood.
enum class Kind { String, Number, NonNegative, Bool, Int, Vec2, Size, Rect, Color3, Color4, Enum, Children, Rules, Components };

// One permitted property. The defaults let most table rows give just a key and a Kind. Both ends
// of the Int range are allowed values, and doubles hold these whole-number bounds exactly.
struct PropSpec {
    const char* key;
    Kind kind;
    std::vector<const char*> values = {};  // Enum names
    double lo = 0, hi = 0;                 // Int range
};

const std::vector<PropSpec>& CommonProps()
{
    // In the Int rows the {} fills the place of the Enum names so that the two numbers land in lo
    // and hi: {"opacity", Kind::Int, {}, 0, 255} accepts 0 and 255 and refuses 256.
    static const std::vector<PropSpec> props = {
        {"type", Kind::String},       {"name", Kind::String},      {"customClass", Kind::String},
        {"size", Kind::Size},         {"position", Kind::Vec2},    {"positionZ", Kind::Number},
        {"anchor", Kind::Vec2},       {"scale", Kind::Vec2},       {"rotation", Kind::Number},
        {"visible", Kind::Bool},      {"z", Kind::Int, {}, -1e6, 1e6}, {"tag", Kind::Int, {}, -2147483648.0, 2147483647.0},
        {"color", Kind::Color3},      {"opacity", Kind::Int, {}, 0, 255}, {"renderPass", Kind::Int, {}, 0, 15},
        {"layout", Kind::Rules},      {"children", Kind::Children}, {"components", Kind::Components},
    };
    return props;
}

// Looked up only for types whose widget flag is set. Sprite is not a widget, so it lists flipX and
// flipY among its own properties.
const std::vector<PropSpec>& WidgetProps()
{
    static const std::vector<PropSpec> props = {
        {"touchEnabled", Kind::Bool}, {"swallowTouches", Kind::Bool}, {"propagateTouches", Kind::Bool},
        {"enabled", Kind::Bool},      {"bright", Kind::Bool},         {"flipX", Kind::Bool},
        {"flipY", Kind::Bool},        {"ignoreSize", Kind::Bool},     {"callbackName", Kind::String},
        {"callbackType", Kind::Enum, {"Click", "Touch", "Event"}},
    };
    return props;
}

// Shared rows, copied into each table that uses them, so the accepted words and the rectangle form
// stay the same for every type that takes these keys.
const PropSpec kTextureType{"textureType", Kind::Enum, {"file", "frame"}};
const PropSpec kScale9{"scale9", Kind::Rect};

const std::vector<PropSpec>& LayoutProps()
{
    static const std::vector<PropSpec> props = {
        {"backgroundColor", Kind::Color3}, {"backgroundOpacity", Kind::Int, {}, 0, 255},
        {"backgroundImage", Kind::String}, kTextureType, kScale9, {"clipping", Kind::Bool},
        {"layoutType", Kind::Enum, {"absolute", "vertical", "horizontal"}},
    };
    return props;
}

// Used by ScrollView and ListView together with LayoutProps. PageView takes LayoutProps alone, so
// "direction" or "bounce" on a PageView is refused as unknown.
const std::vector<PropSpec>& ScrollProps()
{
    static const std::vector<PropSpec> props = {
        {"direction", Kind::Enum, {"none", "vertical", "horizontal", "both"}},
        {"innerSize", Kind::Size},
        {"bounce", Kind::Bool},
        {"inertia", Kind::Bool},
    };
    return props;
}

// What one type accepts beyond CommonProps: WidgetProps when the flag is set, then the shared
// groups, then its own rows. The groups are pointers to function-local statics, which stay valid
// once built.
struct TypeSpec {
    const char* type;
    bool widget;
    std::vector<const std::vector<PropSpec>*> groups;
    std::vector<PropSpec> own;
};

// A type must be listed here to be accepted in a layout. The same key may mean different things in
// different types: "direction" takes "left" or "right" for a LoadingBar but "none", "vertical",
// "horizontal" or "both" for a ScrollView, and "percent" is a whole number only for a Slider.
const std::vector<TypeSpec>& Types()
{
    static const std::vector<TypeSpec> types = {
        {"Node", false, {}, {}},
        {"Sprite",
         false,
         {},
         {{"image", Kind::String}, kTextureType, {"flipX", Kind::Bool}, {"flipY", Kind::Bool}, kScale9}},
        {"Particle", false, {}, {{"file", Kind::String}}},
        {"ProjectNode", false, {}, {{"file", Kind::String}}},
        {"Widget", true, {}, {}},
        {"ImageView", true, {}, {{"image", Kind::String}, kTextureType, kScale9}},
        {"Text",
         true,
         {},
         {{"text", Kind::String},
          {"font", Kind::String},
          {"fontSize", Kind::NonNegative},
          {"areaSize", Kind::Size},
          {"hAlign", Kind::Enum, {"left", "center", "right"}},
          {"vAlign", Kind::Enum, {"top", "center", "bottom"}},
          {"textColor", Kind::Color4},
          {"overflow", Kind::Enum, {"none", "clamp", "shrink", "resizeHeight"}},
          {"outline", Kind::Int, {}, 0, 64},
          {"outlineColor", Kind::Color4}}},
        {"Button",
         true,
         {},
         {{"normal", Kind::String},
          {"pressed", Kind::String},
          {"disabled", Kind::String},
          kTextureType,
          kScale9,
          {"title", Kind::String},
          {"titleFont", Kind::String},
          {"titleFontSize", Kind::NonNegative},
          {"titleColor", Kind::Color3},
          {"pressedAction", Kind::Bool},
          {"zoomScale", Kind::Number},
          {"disabledColor", Kind::Color3}}},
        {"Layout", true, {&LayoutProps()}, {}},
        {"Panel", true, {&LayoutProps()}, {}},
        {"ScrollView", true, {&LayoutProps(), &ScrollProps()}, {}},
        {"ListView",
         true,
         {&LayoutProps(), &ScrollProps()},
         {{"itemsMargin", Kind::NonNegative},
          {"gravity", Kind::Enum, {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"}}}},
        {"PageView", true, {&LayoutProps()}, {{"scrollTime", Kind::NonNegative}}},
        {"LoadingBar",
         true,
         {},
         {{"image", Kind::String},
          kTextureType,
          kScale9,
          {"percent", Kind::Number},
          {"direction", Kind::Enum, {"left", "right"}}}},
        {"Slider",
         true,
         {},
         {{"bar", Kind::String},
          {"progressBar", Kind::String},
          {"ball", Kind::String},
          kTextureType,
          {"percent", Kind::Int, {}, 0, 1e6},
          {"maxPercent", Kind::Int, {}, 1, 1e6}}},
        {"CheckBox",
         true,
         {},
         {{"background", Kind::String}, {"cross", Kind::String}, kTextureType, {"selected", Kind::Bool}}},
    };
    return types;
}

// Keys allowed inside a node's "layout" object. Edge distances and percentX or percentY may be
// negative; percentWidth and percentHeight may not.
const std::vector<PropSpec>& RulesProps()
{
    static const std::vector<PropSpec> props = {
        {"horizontalEdge", Kind::Enum, {"none", "left", "right", "center"}},
        {"verticalEdge", Kind::Enum, {"none", "bottom", "top", "center"}},
        {"left", Kind::Number}, {"right", Kind::Number}, {"top", Kind::Number}, {"bottom", Kind::Number},
        {"percentX", Kind::Number}, {"percentY", Kind::Number},
        {"percentWidth", Kind::NonNegative}, {"percentHeight", Kind::NonNegative},
        {"stretchWidth", Kind::Bool}, {"stretchHeight", Kind::Bool},
    };
    return props;
}

// Matches the exact spelling, case included, so "sprite" does not find "Sprite". The result points
// into the static table and must not be freed.
const TypeSpec* FindType(const std::string& type)
{
    for (const TypeSpec& spec : Types())
        if (type == spec.type) return &spec;
    return nullptr;
}

// Compares the characters, since the key from the JSON and the literal in the table are different
// pointers even when their text is equal.
const PropSpec* FindProp(const std::vector<PropSpec>& props, const char* key)
{
    for (const PropSpec& spec : props)
        if (std::strcmp(spec.key, key) == 0) return &spec;
    return nullptr;
}

// True for an array whose length lies within the two counts and whose elements are all whole
// numbers from 0 to 255. With counts 3 and 4, [255, 128, 0] and [255, 128, 0, 64] pass, while
// [255, 128] fails on length and [256, 0, 0] on range.
bool ByteColour(const JsonNode* node, unsigned minCount, unsigned maxCount)
{
    if (!node || !node->IsArray() || node->GetChildCount() < minCount || node->GetChildCount() > maxCount) return false;
    for (const JsonNode* c = node->ChildrenBegin(); c != node->ChildrenEnd(); c = c->Next()) {
        long long v;
        if (!Json::ReadInt(c, 0, 255, v)) return false;
    }
    return true;
}

// Empty when the value fits its declared form; otherwise what is wrong with it.
std::string CheckValue(const PropSpec& spec, const JsonNode* value)
{
    // Scratch space for the readers: the values are read to prove that they can be, then dropped.
    // Four floats are enough for the longest form, Rect.
    float f[4];
    double number;
    long long integer;
    bool flag;
    std::string text;
    switch (spec.kind) {
    case Kind::String: return Json::ReadString(value, text) ? "" : "must be a string";
    case Kind::Number: return Json::ReadFloat(value, f[0]) ? "" : "must be a finite number";
    // The comparison runs only after a successful read, so f[0] is never looked at while unset.
    // The same order protects Size and Rect below.
    case Kind::NonNegative: return Json::ReadFloat(value, f[0]) && f[0] >= 0 ? "" : "must be a number of at least 0";
    case Kind::Bool: return Json::ReadBool(value, flag) ? "" : "must be true or false";
    case Kind::Int:
        return Json::ReadInt(value, static_cast<long long>(spec.lo), static_cast<long long>(spec.hi), integer)
                   ? ""
                   : "must be a whole number from " + std::to_string(static_cast<long long>(spec.lo)) + " to " +
                         std::to_string(static_cast<long long>(spec.hi));
    case Kind::Vec2: return Json::ReadFloats(value, f, 2) ? "" : "must be two numbers";
    case Kind::Size:
        return Json::ReadFloats(value, f, 2) && f[0] >= 0 && f[1] >= 0 ? "" : "must be two numbers of at least 0";
    // The position may be negative; only the width and height must be at least 0.
    case Kind::Rect:
        return Json::ReadFloats(value, f, 4) && f[2] >= 0 && f[3] >= 0 ? ""
                                                                       : "must be four numbers [x, y, width, height]";
    case Kind::Color3: return ByteColour(value, 3, 3) ? "" : "must be three whole numbers from 0 to 255";
    case Kind::Color4: return ByteColour(value, 3, 4) ? "" : "must be three or four whole numbers from 0 to 255";
    case Kind::Enum:
        // A value that is not a string and a string outside the list both end at the message
        // below. For textureType, "File" gives: must be one of "file", "frame".
        if (Json::ReadString(value, text))
            for (const char* allowed : spec.values)
                if (text == allowed) return "";
        {
            std::string list;
            for (const char* allowed : spec.values) list += std::string(list.empty() ? "" : ", ") + "\"" + allowed + "\"";
            return "must be one of " + list;
        }
    case Kind::Children: return value && value->IsArray() ? "" : "must be an array of nodes";
    case Kind::Rules: return value && value->IsObject() ? "" : "must be an object";
    case Kind::Components: return value && value->IsArray() ? "" : "must be an array of components";
    }
    (void)number;
    return "is not understood";
}

// Walks one node tree. It holds references to the caller's file name and error text, so it must
// not outlive the call that made it. The node count runs over the whole tree, so a new document
// needs a new validator.
struct NodeValidator {
    const std::string& fileName;
    std::string& error;
    int nodes = 0;

    // Returns false so that a check can report and leave in a single statement.
    bool fail(const std::string& path, const std::string& problem) {
        error = fileName + ": node '" + path + "': " + problem;
        return false;
    }

    // Checks the node itself in full, then its children in order. The index is the node's position
    // among its siblings and stands in for a name in messages: the second child of "Card", when
    // its name is empty or not yet read, is reported as 'Card/#1'.
    bool validate(const JsonNode* node, const std::string& parentPath, int index, int depth) {
        std::string path = parentPath.empty() ? "" : parentPath + "/";
        std::string fallbackPath = path + "#" + std::to_string(index);
        if (!node || !node->IsObject()) return fail(fallbackPath, "a node must be an object");
        // Counted before the members are read, so an oversized tree is refused at the first node
        // past the limit.
        if (++nodes > kMaxNodes) return fail(fallbackPath, "more than " + std::to_string(kMaxNodes) + " nodes");
        // The root has depth 0, so a node at exactly kMaxDepth still passes. The test comes before
        // the recursion below and so bounds how deep the calls can nest.
        if (depth > kMaxDepth) return fail(fallbackPath, "nested more than " + std::to_string(kMaxDepth) + " deep");

        std::string name;
        const JsonNode* nameNode = node->FindMember("name");
        if (!nameNode) return fail(fallbackPath, "missing \"name\"");
        if (!Json::ReadString(nameNode, name)) return fail(fallbackPath, "\"name\" must be a string");
        // From here on messages use the real name. An empty name is accepted and replaced by the
        // index, which keeps the path of such a node from ending in a bare slash.
        path += name.empty() ? "#" + std::to_string(index) : name;

        std::string type;
        const JsonNode* typeNode = node->FindMember("type");
        if (!typeNode) return fail(path, "missing \"type\"");
        if (!Json::ReadString(typeNode, type)) return fail(path, "\"type\" must be a string");
        // The type must be settled before the loop, since it decides which property tables apply.
        const TypeSpec* spec = FindType(type);
        if (!spec) return fail(path, "unknown type '" + type + "'");

        std::set<std::string> seen;
        for (const JsonNode* member = node->ChildrenBegin(); member != node->ChildrenEnd(); member = member->Next()) {
            const char* key = member->GetName() ? member->GetName() : "";
            // FindMember hands back a single member for a key, so with a repeated key the value
            // checked here might not be the one used later. Refusing repeats removes the doubt.
            if (!seen.insert(key).second) return fail(path, "property '" + std::string(key) + "' given twice");
            // The tables are tried from the most general to the type's own, and the first match
            // wins. A row added to a type under a key that CommonProps already has would therefore
            // never be reached.
            const PropSpec* prop = FindProp(CommonProps(), key);
            if (!prop && spec->widget) prop = FindProp(WidgetProps(), key);
            for (size_t g = 0; !prop && g < spec->groups.size(); ++g) prop = FindProp(*spec->groups[g], key);
            if (!prop) prop = FindProp(spec->own, key);
            if (!prop) return fail(path, "unknown property '" + std::string(key) + "' for type '" + type + "'");
            std::string problem = CheckValue(*prop, member);
            if (!problem.empty()) return fail(path, "\"" + std::string(key) + "\" " + problem);
            // CheckValue has just shown that the value is an object, or an array for components,
            // so the nested checks can go through its members directly.
            if (prop->kind == Kind::Rules && !validateRules(member, path)) return false;
            if (prop->kind == Kind::Components && !validateComponents(member, path)) return false;
        }
        // Only presence is tested here; the loop above has already checked that a given "file" is
        // a string. Other properties with a path, such as a Sprite's "image", may be left out.
        if ((type == "Particle" || type == "ProjectNode") && !node->FindMember("file"))
            return fail(path, "missing \"file\"");
        // The loop has already established that "children" is an array. A missing or empty one
        // makes the node a leaf.
        if (const JsonNode* children = node->FindMember("children")) {
            int childIndex = 0;
            for (const JsonNode* child = children->ChildrenBegin(); child != children->ChildrenEnd();
                 child = child->Next(), ++childIndex)
                if (!validate(child, path, childIndex, depth + 1)) return false;
        }
        return true;
    }

    // Each component is {"type": <known kind>, ...its own members}; a kind at most once a node (so
    // the list stays as short as the kinds are few).
    bool validateComponents(const JsonNode* list, const std::string& path) {
        std::set<std::string> kinds;
        int index = 0;
        for (const JsonNode* c = list->ChildrenBegin(); c != list->ChildrenEnd(); c = c->Next(), ++index) {
            const std::string where = "component #" + std::to_string(index);
            std::string kind;
            if (!c->IsObject() || !Json::ReadString(c->FindMember("type"), kind))
                return fail(path, where + " needs a \"type\" string");
            // With one known kind and no repeats, a list that passes has at most one entry. A new
            // kind needs its own member checks below, as these fit only the extension data.
            if (kind != kExtensionDataComponent) return fail(path, where + ": unknown component type '" + kind + "'");
            if (!kinds.insert(kind).second) return fail(path, "component '" + kind + "' given twice");
            std::string text;
            for (const JsonNode* member = c->ChildrenBegin(); member != c->ChildrenEnd(); member = member->Next()) {
                const std::string key = member->GetName() ? member->GetName() : "";
                if (key == "type") continue;
                if (key != "customProperty")
                    return fail(path, "component '" + kind + "': unknown member '" + key + "'");
                if (!Json::ReadString(member, text))
                    return fail(path, "component '" + kind + "': \"customProperty\" must be a string");
            }
        }
        return true;
    }

    // Rules are flat key and value pairs, so CheckValue is enough for each. An empty object
    // passes.
    bool validateRules(const JsonNode* rules, const std::string& path) {
        for (const JsonNode* member = rules->ChildrenBegin(); member != rules->ChildrenEnd(); member = member->Next()) {
            const char* key = member->GetName() ? member->GetName() : "";
            const PropSpec* prop = FindProp(RulesProps(), key);
            if (!prop) return fail(path, "unknown layout rule '" + std::string(key) + "'");
            std::string problem = CheckValue(*prop, member);
            if (!problem.empty()) return fail(path, "layout rule \"" + std::string(key) + "\" " + problem);
        }
        return true;
    }
};

} // namespace

// Asks the same table that validation uses, so the two cannot disagree about which types exist.
bool IsKnownType(const std::string& type)
{
    return FindType(type) != nullptr;
}

// Checks from the outside in, and each step relies on the one before: the members are looked up
// only once the document is known to be an object, and the animation is checked only after the
// whole tree has passed.
bool ValidateDocument(const JsonNode* document, const std::string& fileName, std::string& error)
{
    if (!document || !document->IsObject()) {
        error = fileName + ": a layout must be a JSON object";
        return false;
    }
    long long version;
    const JsonNode* versionNode = document->FindMember("version");
    if (!versionNode || !Json::ReadInt(versionNode, 1, 1000000, version)) {
        error = fileName + ": missing or bad \"version\"";
        return false;
    }
    // Tested before the member names, so a file of a later version is reported as too new and not
    // for some member this version does not know.
    if (version > kVersion) {
        error = fileName + ": layout version " + std::to_string(version) + " is newer than this program reads";
        return false;
    }
    for (const JsonNode* member = document->ChildrenBegin(); member != document->ChildrenEnd(); member = member->Next()) {
        std::string key = member->GetName() ? member->GetName() : "";
        if (key != "version" && key != "root" && key != "animation") {
            error = fileName + ": unknown top-level member '" + key + "'";
            return false;
        }
    }
    const JsonNode* root = document->FindMember("root");
    if (!root) {
        error = fileName + ": missing \"root\"";
        return false;
    }
    NodeValidator validator{fileName, error};
    // The empty parent path marks the root, so paths in messages start with the root's name, or
    // with "#0" when that name is empty.
    if (!validator.validate(root, "", 0, 0)) return false;
    return ValidateAnimation(document, fileName, error);
}

// A missing animation is valid, and so is a null or non-object document, because this check covers
// the animation alone; ValidateDocument refuses such documents itself.
bool ValidateAnimation(const JsonNode* document, const std::string& fileName, std::string& error)
{
    const JsonNode* animation = document && document->IsObject() ? document->FindMember("animation") : nullptr;
    if (!animation) return true;
    auto fail = [&](const std::string& problem) {
        error = fileName + ": animation: " + problem;
        return false;
    };
    if (!animation->IsObject()) return fail("must be an object");
    // Stays 0 when the file gives no duration, and then frame 0 is the only one accepted. It has
    // to be read before the lists, as every frame below is measured against it.
    long long duration = 0;
    if (const JsonNode* d = animation->FindMember("duration"); d && !Json::ReadInt(d, 0, 1000000, duration))
        return fail("\"duration\" must be a whole number of frames from 0 to 1000000");
    float speed;
    if (const JsonNode* s = animation->FindMember("speed"); s && (!Json::ReadFloat(s, speed) || speed < 0))
        return fail("\"speed\" must be a number of at least 0");
    for (const JsonNode* member = animation->ChildrenBegin(); member != animation->ChildrenEnd(); member = member->Next()) {
        std::string key = member->GetName() ? member->GetName() : "";
        if (key != "duration" && key != "speed" && key != "animations" && key != "timelines" && key != "events")
            return fail("unknown member '" + key + "'");
        // Settles that the three lists are arrays, so the loops below can walk them without
        // testing again.
        if (key != "duration" && key != "speed" && !member->IsArray()) return fail("\"" + key + "\" must be an array");
    }
    // Captures the duration by reference. The last frame counts as inside: with a duration of 60,
    // frame 60 passes and 61 does not.
    auto frameIn = [&](const JsonNode* n, long long& out) { return Json::ReadInt(n, 0, duration, out); };
    std::string text;
    if (const JsonNode* list = animation->FindMember("animations")) {
        int i = 0;
        for (const JsonNode* a = list->ChildrenBegin(); a != list->ChildrenEnd(); a = a->Next(), ++i) {
            long long start, end;
            std::string where = "animation #" + std::to_string(i);
            if (!a->IsObject() || !Json::ReadString(a->FindMember("name"), text) || text.empty())
                return fail(where + " needs a non-empty \"name\"");
            where = "animation '" + text + "'";
            // Equal start and end frames are allowed, giving an animation of one frame.
            if (!frameIn(a->FindMember("start"), start) || !frameIn(a->FindMember("end"), end) || start > end)
                return fail(where + " needs \"start\" and \"end\" frames with start <= end <= duration");
        }
    }
    if (const JsonNode* list = animation->FindMember("timelines")) {
        int i = 0;
        for (const JsonNode* t = list->ChildrenBegin(); t != list->ChildrenEnd(); t = t->Next(), ++i) {
            std::string where = "timeline #" + std::to_string(i);
            std::string property;
            if (!t->IsObject() || !Json::ReadString(t->FindMember("node"), text) || text.empty())
                return fail(where + " needs a \"node\" name");
            if (!Json::ReadString(t->FindMember("property"), property)) return fail(where + " needs a \"property\"");
            // How many numbers a keyframe value holds; the largest, 3, is the size of v below. An
            // unknown property also gets 1 here, but is refused before that is used.
            unsigned arity = property == "position" || property == "scale" ? 2 : property == "color" ? 3 : 1;
            bool known = property == "position" || property == "scale" || property == "rotation" ||
                         property == "opacity" || property == "color" || property == "visible";
            if (!known) return fail(where + ": unknown property '" + property + "'");
            const JsonNode* frames = t->FindMember("frames");
            if (!frames || !frames->IsArray()) return fail(where + " needs a \"frames\" array");
            for (const JsonNode* f = frames->ChildrenBegin(); f != frames->ChildrenEnd(); f = f->Next()) {
                long long frame;
                bool tween;
                if (!f->IsObject() || !frameIn(f->FindMember("frame"), frame))
                    return fail(where + ": every keyframe needs a \"frame\" within the duration");
                const JsonNode* value = f->FindMember("value");
                float v[3];
                // For "visible" the bool is only scratch, borrowed from the tween check. The other
                // properties are read as one float or as an array of the property's length.
                bool ok = property == "visible" ? Json::ReadBool(value, tween)
                          : arity == 1           ? Json::ReadFloat(value, v[0])
                                                 : Json::ReadFloats(value, v, arity);
                // Opacity may be fractional here, so 127.5 passes, unlike a node's own "opacity",
                // which is an Int.
                if (ok && property == "opacity") ok = v[0] >= 0 && v[0] <= 255;
                // Reading floats does not limit the range, so a colour is checked again as whole
                // bytes: [255, 300, 0] gets through the first read and is refused here.
                if (ok && property == "color") ok = ByteColour(value, 3, 3);
                if (!ok) return fail(where + ": keyframe " + std::to_string(frame) + " has a bad \"value\"");
                // "tween" may be left out; when given, it must be a bool.
                if (const JsonNode* tw = f->FindMember("tween"); tw && !Json::ReadBool(tw, tween))
                    return fail(where + ": \"tween\" must be true or false");
            }
        }
    }
    // Events are held to the same frame range as keyframes. They have no order or uniqueness rule
    // here, so several may share a frame.
    if (const JsonNode* list = animation->FindMember("events")) {
        for (const JsonNode* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next()) {
            long long frame;
            if (!e->IsObject() || !frameIn(e->FindMember("frame"), frame) || !Json::ReadString(e->FindMember("name"), text))
                return fail("every event needs a \"frame\" within the duration and a \"name\"");
        }
    }
    return true;
}

} // namespace LayoutSchema
} // namespace cocostudio
