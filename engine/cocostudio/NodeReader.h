#pragma once

#include <functional>
#include <string>

#include "engine/base/JsonHelpers.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/ui/Widget.h"

namespace cocos2d {
class Node;
}

namespace cocostudio {

namespace EngineJson = cocos2d::EngineJson;

// One node of a layout file as a reader sees it: already validated when a reader gets it, so the
// getters only fall back to their defaults for properties that are absent.
class NodeData {
public:
    NodeData(const EngineJson::JsonNode* json, std::string fileName, std::string path)
        : _json(json), _fileName(std::move(fileName)), _path(std::move(path)) {}

    const std::string& getFileName() const { return _fileName; }
    // Names from the root down, joined by '/'.
    const std::string& getPath() const { return _path; }
    std::string getType() const { return getString("type"); }
    std::string getName() const { return getString("name"); }
    std::string getCustomClass() const { return getString("customClass"); }

    bool has(const char* key) const;
    std::string getString(const char* key, const std::string& fallback = std::string()) const;
    float getFloat(const char* key, float fallback = 0.0f) const;
    int getInt(const char* key, int fallback = 0) const;
    bool getBool(const char* key, bool fallback = false) const;
    cocos2d::Vec2 getVec2(const char* key, const cocos2d::Vec2& fallback) const;
    cocos2d::Size getSize(const char* key, const cocos2d::Size& fallback) const;
    cocos2d::Rect getRect(const char* key, const cocos2d::Rect& fallback) const;
    cocos2d::Color3B getColor3B(const char* key, const cocos2d::Color3B& fallback) const;
    cocos2d::Color4B getColor4B(const char* key, const cocos2d::Color4B& fallback) const;
    const EngineJson::JsonNode* getJson() const { return _json; }
    const EngineJson::JsonNode* member(const char* key) const;

private:
    const EngineJson::JsonNode* _json;
    std::string _fileName;
    std::string _path;
};

// What the layout loader needs of a reader.
class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() = default;
    // Makes the node of a layout node (properties applied); null when it cannot.
    virtual cocos2d::Node* CreateNodeWithFlatBuffers(const NodeData& data) = 0;
    // Applies the layout's properties of the declared type to a node made by the reader.
    virtual void setPropsWithFlatBuffers(cocos2d::Node* node, const NodeData& data) = 0;
};

// The base of custom-class readers. The default creation makes a node of the declared type;
// a custom reader creates its own class and then calls setPropsWithFlatBuffers, which applies
// every property the node's class understands (a property of another class is skipped).
//
// Name kept from the screen code: the creation operation is called CreateNodeWithFlatBuffers
// everywhere the screens use it, though layouts here are JSON.
class NodeReader : public cocos2d::Ref, public NodeReaderProtocol {
public:
    NodeReader() = default;
    cocos2d::Node* CreateNodeWithFlatBuffers(const NodeData& data) override;
    void setPropsWithFlatBuffers(cocos2d::Node* node, const NodeData& data) override;
};

// Implemented by custom classes whose layouts name callbacks ("callbackName" with a
// "callbackType" of "Click", "Touch" or "Event"). The loader asks the nearest enclosing custom
// class for each named callback; the defaults supply none.
class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;
    virtual cocos2d::ui::Widget::ccWidgetTouchCallback onLocateTouchCallback(const std::string& callBackName) {
        return nullptr;
    }
    virtual cocos2d::ui::Widget::ccWidgetClickCallback onLocateClickCallback(const std::string& callBackName) {
        return nullptr;
    }
    virtual cocos2d::ui::Widget::ccWidgetEventCallback onLocateEventCallback(const std::string& callBackName) {
        return nullptr;
    }
};

} // namespace cocostudio
