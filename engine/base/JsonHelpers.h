#pragma once

#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace cocos2d {

class Data;

// Small readers over the framework's JSON trees for the engine layer's own file formats (layouts
// and sprite sheets). Each returns false, without touching the output, when the value has the
// wrong JSON type or is not finite.
namespace EngineJson {

using JsonNode = Tavo::StructuredData::Node;

// Parses bytes as JSON; on failure `error` says where.
bool Parse(const Data& data, Tavo::StructuredData& tree, std::string& error);
bool ReadNumber(const JsonNode* node, double& out);
bool ReadFloat(const JsonNode* node, float& out);
// A whole number within [lo, hi].
bool ReadInt(const JsonNode* node, long long lo, long long hi, long long& out);
bool ReadBool(const JsonNode* node, bool& out);
bool ReadString(const JsonNode* node, std::string& out);
// An array of exactly `count` finite numbers.
bool ReadFloats(const JsonNode* node, float* out, unsigned count);
// Name of the JSON type, for messages.
const char* TypeName(const JsonNode* node);

} // namespace EngineJson
} // namespace cocos2d
