#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace cocos2d {

// Creation functions by class name. Layout readers register here under "<Class>Reader" during
// static initialisation; the layout loader asks for a reader by that name when a layout node
// names a custom class.
class ObjectFactory {
public:
    using Instance = Ref* (*)();
    using InstanceFunc = std::function<Ref*()>;

    struct TInfo {
        TInfo() = default;
        TInfo(const std::string& type, Instance instance) : _class(type), _fun(instance) {}
        TInfo(const std::string& type, InstanceFunc instance) : _class(type), _fun(std::move(instance)) {}
        std::string _class;
        InstanceFunc _fun;
    };

    static ObjectFactory* getInstance();
    // A second registration under one name replaces the first.
    void registerType(const TInfo& info);
    // What the creation function returns (not autoreleased or retained here); null when the
    // name is not registered.
    Ref* createObject(const std::string& name) const;
    bool isRegistered(const std::string& name) const { return _types.count(name) != 0; }
    void unregisterType(const std::string& name) { _types.erase(name); }

private:
    ObjectFactory() = default;
    std::map<std::string, TInfo> _types;
};

} // namespace cocos2d
