/*
 * Turns raw bytes into a JSON tree and then reads typed values out of its nodes, reporting failure
 * through the return value. Parse builds the tree; the readers take single nodes and treat a null
 * pointer as a failed read, so a missing node needs no check by the caller. The number readers
 * share one path: ReadFloats calls ReadFloat, which like ReadInt goes through ReadNumber, where
 * the type and finiteness checks sit. Outputs are written last, after the checks have passed.
 */
#include "engine/base/JsonHelpers.h"

#include <cmath>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "engine/base/Data.h"

namespace cocos2d {
namespace EngineJson {

bool Parse(const Data& data, Tavo::StructuredData& tree, std::string& error)
{
    if (data.isNull()) {
        error = "empty file";
        return false;
    }
    // The reader decodes strings in place, so it gets a private, writable copy.
    std::vector<char> text(data.getBytes(), data.getBytes() + data.getSize());
    text.push_back('\0');
    Tavo::StructuredData errors(Tavo::StructuredData::kEmptyObject);
    Tavo::JsonReader reader;
    // The end pointer leaves out the added terminator. A parse that reports success but leaves no
    // root also counts as a failure.
    if (!reader.Parse(text.data(), text.data() + data.getSize(), tree, &errors) || !tree.GetRoot()) {
        const char* message = errors.GetString("$.jsonParseErrors[0].message", nullptr);
        long long line = errors.GetInt64("$.jsonParseErrors[0].token.line", 0);
        // A missing message or a line of 0 just drops that part of the text.
        error = std::string("not valid JSON") + (message ? std::string(": ") + message : std::string()) +
                (line > 0 ? " (line " + std::to_string(line) + ")" : std::string());
        return false;
    }
    return true;
}

bool ReadNumber(const JsonNode* node, double& out)
{
    if (!node) return false;
    double value;
    if (node->IsDouble())
        value = node->GetDoubleValue();
    else if (node->IsInt64())
        value = static_cast<double>(node->GetInt64Value());
    else
        return false;
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ReadFloat(const JsonNode* node, float& out)
{
    double value;
    // Values beyond float range would become infinities in the scene graph.
    if (!ReadNumber(node, value) || std::fabs(value) > 1.0e30) return false;
    out = static_cast<float>(value);
    return true;
}

// Works on the double, so 3.0 passes as 3 while 3.5 fails the floor test. Integers beyond 2^53 may
// already be rounded by then.
bool ReadInt(const JsonNode* node, long long lo, long long hi, long long& out)
{
    double value;
    if (!ReadNumber(node, value) || value != std::floor(value)) return false;
    if (value < static_cast<double>(lo) || value > static_cast<double>(hi)) return false;
    out = static_cast<long long>(value);
    return true;
}

bool ReadBool(const JsonNode* node, bool& out)
{
    if (!node || !node->IsBool()) return false;
    out = node->GetBoolValue();
    return true;
}

bool ReadString(const JsonNode* node, std::string& out)
{
    if (!node || !node->IsString()) return false;
    out = node->GetStringValue();
    return true;
}

// Collects into a temporary first, so a bad third element leaves out as it was. The count check
// comes before the loop and keeps i inside values.
bool ReadFloats(const JsonNode* node, float* out, unsigned count)
{
    if (!node || !node->IsArray() || node->GetChildCount() != count) return false;
    std::vector<float> values(count);
    unsigned i = 0;
    for (const JsonNode* child = node->ChildrenBegin(); child != node->ChildrenEnd(); child = child->Next(), ++i)
        if (!ReadFloat(child, values[i])) return false;
    for (i = 0; i < count; ++i) out[i] = values[i];
    return true;
}

const char* TypeName(const JsonNode* node)
{
    if (!node) return "nothing";
    switch (node->GetType()) {
    case Tavo::StructuredData::NodeType::Null: return "null";
    case Tavo::StructuredData::NodeType::String: return "a string";
    case Tavo::StructuredData::NodeType::Double:
    case Tavo::StructuredData::NodeType::Int64: return "a number";
    case Tavo::StructuredData::NodeType::Bool: return "a boolean";
    case Tavo::StructuredData::NodeType::Object: return "an object";
    case Tavo::StructuredData::NodeType::Array: return "an array";
    }
    return "unknown";
}

} // namespace EngineJson
} // namespace cocos2d
