#include "engine/cocostudio/NodeReader.h"

#include "engine/cocostudio/CSLoader.h"
#include "engine/2d/Node.h"

namespace cocostudio {

namespace Json = cocos2d::EngineJson;

const EngineJson::JsonNode* NodeData::member(const char* key) const
{
    return _json ? _json->FindMember(key) : nullptr;
}

bool NodeData::has(const char* key) const
{
    return member(key) != nullptr;
}

std::string NodeData::getString(const char* key, const std::string& fallback) const
{
    std::string value;
    return Json::ReadString(member(key), value) ? value : fallback;
}

float NodeData::getFloat(const char* key, float fallback) const
{
    float value;
    return Json::ReadFloat(member(key), value) ? value : fallback;
}

int NodeData::getInt(const char* key, int fallback) const
{
    long long value;
    return Json::ReadInt(member(key), -2147483648LL, 2147483647LL, value) ? static_cast<int>(value) : fallback;
}

bool NodeData::getBool(const char* key, bool fallback) const
{
    bool value;
    return Json::ReadBool(member(key), value) ? value : fallback;
}

cocos2d::Vec2 NodeData::getVec2(const char* key, const cocos2d::Vec2& fallback) const
{
    float v[2];
    return Json::ReadFloats(member(key), v, 2) ? cocos2d::Vec2(v[0], v[1]) : fallback;
}

cocos2d::Size NodeData::getSize(const char* key, const cocos2d::Size& fallback) const
{
    float v[2];
    return Json::ReadFloats(member(key), v, 2) ? cocos2d::Size(v[0], v[1]) : fallback;
}

cocos2d::Rect NodeData::getRect(const char* key, const cocos2d::Rect& fallback) const
{
    float v[4];
    return Json::ReadFloats(member(key), v, 4) ? cocos2d::Rect(v[0], v[1], v[2], v[3]) : fallback;
}

cocos2d::Color3B NodeData::getColor3B(const char* key, const cocos2d::Color3B& fallback) const
{
    cocos2d::Color4B c = getColor4B(key, cocos2d::Color4B(fallback, 255));
    return cocos2d::Color3B(c.r, c.g, c.b);
}

cocos2d::Color4B NodeData::getColor4B(const char* key, const cocos2d::Color4B& fallback) const
{
    const EngineJson::JsonNode* node = member(key);
    if (!node || !node->IsArray() || node->GetChildCount() < 3 || node->GetChildCount() > 4) return fallback;
    uint8_t channels[4] = {255, 255, 255, 255};
    unsigned i = 0;
    for (const EngineJson::JsonNode* c = node->ChildrenBegin(); c != node->ChildrenEnd(); c = c->Next(), ++i) {
        long long v;
        if (!Json::ReadInt(c, 0, 255, v)) return fallback;
        channels[i] = static_cast<uint8_t>(v);
    }
    return cocos2d::Color4B(channels[0], channels[1], channels[2], channels[3]);
}

cocos2d::Node* NodeReader::CreateNodeWithFlatBuffers(const NodeData& data)
{
    cocos2d::Node* node = cocos2d::CSLoader::createNodeOfType(data.getType());
    if (node) setPropsWithFlatBuffers(node, data);
    return node;
}

void NodeReader::setPropsWithFlatBuffers(cocos2d::Node* node, const NodeData& data)
{
    cocos2d::CSLoader::applyProperties(node, data);
}

} // namespace cocostudio
