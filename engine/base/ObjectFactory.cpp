/*
 * Keeps one process-wide table from names to creation functions and builds objects through it.
 */
#include "engine/base/ObjectFactory.h"

namespace cocos2d {

ObjectFactory* ObjectFactory::getInstance()
{
    static ObjectFactory instance;
    return &instance;
}

void ObjectFactory::registerType(const TInfo& info)
{
    // Lets createObject call any entry it finds without a check.
    if (info._class.empty() || !info._fun) return;
    _types[info._class] = info;
}

Ref* ObjectFactory::createObject(const std::string& name) const
{
    auto it = _types.find(name);
    return it == _types.end() ? nullptr : it->second._fun();
}

} // namespace cocos2d
