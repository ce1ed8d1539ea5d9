/*
 * Walks a data tree and a schema tree together and decides whether the data satisfies the schema.
 * Validate sets up the run state, then hands the two roots to ValidateNode, which resolves the
 * schema, checks the type and passes the node to the string, number, object or array check. The
 * container checks call ValidateNode again for their children, so control recurses with the data
 * while both paths grow as text. The step counter, the active list and the errors tree are shared
 * by the whole run, so they must be reset before ValidateNode starts. Failures travel up as false,
 * while their records go straight into the errors tree.
 */
#include "TavoAppFramework/reflection/json/JsonSchemaValidator.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace Tavo {

namespace {

using Node = StructuredData::Node;

// The position of a name is its type code. CheckTypeName compares these codes with node types cast
// to int, so the order must match StructuredData::NodeType.
const char* const kTypeNames[] = {"null", "string", "number", "integer", "boolean", "object", "array"};

// Direct member by exact name. Unlike Node::FindMember an empty name matches
// an empty member name, so "" can be both a property and a required member.
const Node* MemberNamed(const Node* object, const char* name)
{
    if (object == nullptr || !object->IsObject() || name == nullptr)
        return nullptr;
    // A linear search, so with duplicate names the first member wins.
    for (const Node* c = object->ChildrenBegin(); c != object->ChildrenEnd(); c = c->Next()) {
        if (c->GetName() != nullptr && std::strcmp(c->GetName(), name) == 0)
            return c;
    }
    return nullptr;
}

// Gives nameless nodes an empty string, because the result is joined to std::string paths, where a
// null pointer is not allowed.
const char* NameOf(const Node* node)
{
    return node->GetName() != nullptr ? node->GetName() : "";
}

// A bound keyword as a number. Strings, null and containers carry no number,
// so the keyword is treated as absent.
bool ReadNumber(const Node* node, double& out)
{
    if (node == nullptr)
        return false;
    switch (node->GetType()) {
    case StructuredData::NodeType::Int64:
        out = static_cast<double>(node->GetInt64Value());
        return true;
    case StructuredData::NodeType::Double:
        out = node->GetDoubleValue();
        return true;
    case StructuredData::NodeType::Bool:
        out = node->GetBoolValue() ? 1.0 : 0.0;
        return true;
    default:
        return false;
    }
}

// A count keyword as a 32-bit integer; values outside that range are clamped.
bool ReadInt32(const Node* node, int32_t& out)
{
    if (node == nullptr)
        return false;
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    if (node->IsInt64()) {
        // Clamps before the cast: 5000000000 becomes 2147483647 instead of wrapping to an
        // unrelated count.
        const int64_t v = node->GetInt64Value();
        out = static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v));
        return true;
    }
    double d = 0.0;
    if (!ReadNumber(node, d))
        return false;
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(d))
        d = 0.0;
    // The limits are tested first because casting an out-of-range double to an integer is
    // undefined. Values within range lose their fraction, so 2.9 gives 2.
    out = d <= static_cast<double>(lo) ? static_cast<int32_t>(lo)
          : d >= static_cast<double>(hi) ? static_cast<int32_t>(hi)
                                          : static_cast<int32_t>(d);
    return true;
}

// A flag keyword: a boolean by its value, a number when it is not zero.
bool ReadFlag(const Node* node)
{
    double d = 0.0;
    // An absent keyword, or one that holds a string or a container, counts as not set.
    return ReadNumber(node, d) && d != 0.0;
}

// Lets a length be compared with an int32_t bound and printed with %d; anything above 2147483647
// is reported as that value.
int32_t ClampToInt32(uint64_t value)
{
    return value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(value);
}

// Keeps the (data, schema) pair on the active list for the length of a call.
class ActiveScope {
public:
    ActiveScope(std::vector<std::pair<const Node*, const Node*>>& active, const Node* data, const Node* schema)
        : m_active(active)
    {
        m_active.emplace_back(data, schema);
    }
    // Popping in the destructor covers every return path of ValidateNode, and scopes nest, so the
    // entry removed is the one this object added.
    ~ActiveScope() { m_active.pop_back(); }
    // A copy would pop a second entry that belongs to an outer call.
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    std::vector<std::pair<const Node*, const Node*>>& m_active;
};

}  // namespace

JsonSchemaValidator::JsonSchemaValidator()
{
    // Builds the shared schema up front, so it already exists when validation falls back on it.
    GetDefaultSchema();
}

const StructuredData& JsonSchemaValidator::GetDefaultSchema()
{
    // Built once; a function-local static is initialised safely even when the
    // first validations run on several threads at once.
    static const StructuredData schema(StructuredData::kEmptyObject);
    return schema;
}

int JsonSchemaValidator::TypeFromName(const char* name)
{
    if (name != nullptr) {
        // The match is exact and case-sensitive. "any" is not in the table, so it leaves the loop
        // like an unknown name does.
        for (int i = 0; i < kAnyType; ++i) {
            if (std::strcmp(name, kTypeNames[i]) == 0)
                return i;
        }
    }
    return kAnyType;
}

const char* JsonSchemaValidator::TypeName(int type)
{
    return type >= 0 && type < kAnyType ? kTypeNames[type] : "unknown";
}

bool JsonSchemaValidator::LoadMetaSchema(StructuredData& out)
{
    out.ResetForLoad();
    const char* text = GetMetaSchemaText();
    const size_t length = std::strlen(text);
    // The tree's strings are decoded in place inside its own pool.
    char* pool = out.PreparePoolForLoad(length);
    // The built-in text is constant and the reader changes its input, so it gets a copy. The
    // terminator is not copied; the end pointer marks where the text stops.
    std::memcpy(pool, text, length);
    JsonReader reader;
    return reader.Parse(pool, pool + length, out, nullptr);
}

bool JsonSchemaValidator::ValidateTree(const StructuredData& data, const StructuredData& schema,
                                       StructuredData* errors)
{
    JsonSchemaValidator validator;
    return validator.Validate(data, schema, errors);
}

size_t JsonSchemaValidator::ErrorMark() const
{
    // The node count serves as a position: TruncateErrors with the same number later drops
    // whatever was appended in between.
    return m_errors != nullptr ? m_errors->GetNodeCount() : 0;
}

void JsonSchemaValidator::TruncateErrors(size_t mark)
{
    if (m_errors != nullptr)
        m_errors->TruncateNodes(mark);
}

void JsonSchemaValidator::AddError(const std::string& dataPath, const std::string& schemaPath,
                                   const std::string& message)
{
    if (m_errors == nullptr)
        return;
    const Node* list = m_errors->GetNode(m_listIndex);
    // Only the record is dropped at the limit. Callers return false on their own, so the outcome
    // of the run does not depend on it.
    if (list != nullptr && list->IsArray() && list->GetChildCount() >= kMaxRecords)
        return;
    AppendRecord(dataPath, schemaPath, message);
}

void JsonSchemaValidator::AppendRecord(const std::string& dataPath, const std::string& schemaPath,
                                       const std::string& message)
{
    if (m_errors == nullptr)
        return;
    // Records are array elements and so have no name. Validate has to have opened the list before
    // this runs.
    m_errors->BeginObject(nullptr);
    m_errors->AddString("property", dataPath.c_str());
    m_errors->AddString("schema", schemaPath.c_str());
    m_errors->AddString("message", message.c_str());
    m_errors->EndObject();
}

bool JsonSchemaValidator::Validate(const StructuredData& data, const StructuredData& schema, StructuredData* errors)
{
    m_errors = errors;
    // A schema tree without a root is replaced by the empty object, so ValidateNode and "$ref"
    // have a root to work with.
    m_rootSchema = schema.GetRoot() != nullptr ? schema.GetRoot() : GetDefaultSchema().GetRoot();
    m_rootSchemaPath = "$";
    m_active.clear();
    m_steps = 0;
    // The budget grows with the data: a tree of 10 nodes gets 50000 + 64 * 10 = 50640 node checks.
    m_maxSteps = kStepBase + kStepsPerNode * data.GetNodeCount();

    size_t before = 0;
    if (errors != nullptr) {
        // Taken before BeginArray, so it is both the index of the new list node and the mark for
        // removing the list again on success.
        before = errors->GetNodeCount();
        errors->BeginArray("validationErrors");
        m_listIndex = before;
    }

    bool result = false;
    if (data.GetRoot() == nullptr)
        AddError("$", "$", "no data to validate");
    else
        result = ValidateNode(data.GetRoot(), m_rootSchema, "$", "$");
    // Checks cut short by the budget leave no record of their own; say it once here.
    if (!result && m_steps >= m_maxSteps)
        AppendRecord("$", "$", kTooManyStepsMessage);

    if (errors != nullptr) {
        // Removes the list node itself along with any records left by checks that did not decide
        // the result. On failure the list is closed and kept.
        if (result)
            errors->TruncateNodes(before);
        else
            errors->EndArray();
    }
    // The errors tree belongs to the caller, so no pointer to it is held after the run.
    m_errors = nullptr;
    return result;
}

bool JsonSchemaValidator::CheckTypeName(const Node* data, const char* name, const std::string& dataPath,
                                        const std::string& schemaPath)
{
    const int required = TypeFromName(name);
    const int actual = static_cast<int>(data->GetType());
    // An Int64 node (3) has code 3 while "number" gives 2, and the last condition lets it pass.
    // The reverse does not hold: a Double node fails "integer" even when its value is whole.
    if (required == kAnyType || required == actual ||
        (required == static_cast<int>(StructuredData::NodeType::Double) && data->IsInt64()))
        return true;
    AddError(dataPath, schemaPath,
             FormatString("%s value found, but a %s is required", TypeName(actual), name));
    return false;
}

bool JsonSchemaValidator::ValidateNode(const Node* data, const Node* schema, const std::string& dataPath,
                                       const std::string& schemaPathIn)
{
    if (data == nullptr)
        return false;
    if (schema == nullptr)
        schema = GetDefaultSchema().GetRoot();

    // Points at the caller's path so that the usual case without "$ref" copies no string.
    // resolvedPath is declared at this level because the reference taken below must outlive the
    // branch that fills it.
    const std::string* schemaPathRef = &schemaPathIn;
    std::string resolvedPath;
    if (const Node* ref = MemberNamed(schema, "$ref")) {
        if (ref->IsString() && std::strcmp(ref->GetStringValue(), "#") == 0) {
            // The root replaces the referring schema completely, so other keywords beside "$ref"
            // are not applied. The schema path starts again at "$" as well.
            schema = m_rootSchema;
            schemaPathRef = &m_rootSchemaPath;
        } else {
            // Adds a record but does not fail the node by itself; checking goes on against the
            // schema without constraints.
            AddError(dataPath, schemaPathIn,
                     FormatString("unable to resolve $ref to \"%s\".", ref->ValueToString().c_str()));
            schema = GetDefaultSchema().GetRoot();
            resolvedPath = "<default>";
            schemaPathRef = &resolvedPath;
        }
    }
    const std::string& schemaPath = *schemaPathRef;

    // Past the budget every further check fails at once (Validate records why).
    if (m_steps >= m_maxSteps)
        return false;
    ++m_steps;
    // Each call in progress holds one entry, so the list size is the current nesting depth.
    if (m_active.size() >= static_cast<size_t>(kMaxDepth)) {
        AddError(dataPath, schemaPath, kTooDeepMessage);
        return false;
    }
    // Calls for the same data node sit together on top of the active list;
    // meeting the same schema again there can only repeat for ever.
    for (auto it = m_active.rbegin(); it != m_active.rend() && it->first == data; ++it) {
        if (it->second == schema) {
            AddError(dataPath, schemaPath, kCircularRefMessage);
            return false;
        }
    }
    // Entered only after the checks above, since the circular test would otherwise find this
    // call's own entry.
    ActiveScope scope(m_active, data, schema);

    if (const Node* type = MemberNamed(schema, "type")) {
        if (type->IsString()) {
            if (!CheckTypeName(data, type->GetStringValue(), dataPath, schemaPath))
                return false;
        } else if (type->IsArray()) {
            // Alternatives that fail leave records before a later one matches; the mark lets those
            // be dropped. If none matches they stay, so true against ["string", "integer"] leaves
            // two records.
            const size_t mark = ErrorMark();
            bool matched = false;
            uint32_t index = 0;
            for (const Node* c = type->ChildrenBegin(); c != type->ChildrenEnd(); c = c->Next(), ++index) {
                if (c->IsString()) {
                    // A matching name only ends the search. The length, range and member keywords
                    // of this schema are still applied below.
                    if (CheckTypeName(data, c->GetStringValue(), dataPath, schemaPath)) {
                        matched = true;
                        break;
                    }
                } else if (ValidateNode(data, c, dataPath, schemaPath + FormatString(".type[%u]", index))) {
                    // A schema member of the union settles the node on its own.
                    TruncateErrors(mark);
                    // Skips the other keywords of this schema, and the data node keeps the schema
                    // link set by the nested call.
                    return true;
                }
            }
            if (!matched)
                return false;
            TruncateErrors(mark);
        }
    }

    bool ok = true;
    switch (data->GetType()) {
    case StructuredData::NodeType::String:
        ok = ValidateString(data, schema, dataPath, schemaPath);
        break;
    case StructuredData::NodeType::Double:
    case StructuredData::NodeType::Int64:
        ok = ValidateNumber(data, schema, dataPath, schemaPath);
        break;
    case StructuredData::NodeType::Object:
        ok = ValidateObject(data, schema, dataPath, schemaPath);
        break;
    case StructuredData::NodeType::Array:
        ok = ValidateArray(data, schema, dataPath, schemaPath);
        break;
    // Null and boolean nodes have no keywords beyond "type", so they pass here.
    default:
        break;
    }
    if (!ok)
        return false;
    // Set only after all checks passed. Children link themselves in their own calls, so those that
    // passed keep their link even when the parent fails.
    data->SetSchemaLink(schema);
    return true;
}

bool JsonSchemaValidator::ValidateString(const Node* data, const Node* schema, const std::string& dataPath,
                                         const std::string& schemaPath)
{
    // Counts bytes up to the terminator, so a character that takes two bytes in UTF-8 adds 2 to
    // the length.
    const int32_t length = ClampToInt32(std::strlen(data->GetStringValue()));
    int32_t bound = 0;
    if (ReadInt32(MemberNamed(schema, "minLength"), bound) && length < bound) {
        AddError(dataPath, schemaPath,
                 FormatString("string length (%d) is less than minLength (%d)", length, bound));
        // Returns at the first broken rule, so a string gives at most one record here.
        return false;
    }
    if (ReadInt32(MemberNamed(schema, "maxLength"), bound) && length > bound) {
        AddError(dataPath, schemaPath,
                 FormatString("string length (%d) is greater than maxLength (%d)", length, bound));
        return false;
    }
    return true;
}

bool JsonSchemaValidator::ValidateNumber(const Node* data, const Node* schema, const std::string& dataPath,
                                         const std::string& schemaPath)
{
    // Integers are compared as doubles, so above 2^53 neighbouring values can become equal:
    // 9007199254740993 is checked as 9007199254740992.
    const double value =
        data->IsInt64() ? static_cast<double>(data->GetInt64Value()) : data->GetDoubleValue();
    double bound = 0.0;
    if (ReadNumber(MemberNamed(schema, "minimum"), bound)) {
        // The exclusive flag only modifies "minimum"; without that keyword it is never read.
        const bool exclusive = ReadFlag(MemberNamed(schema, "exclusiveMinimum"));
        // Written as a negated comparison so that NaN fails; value < bound would be false for NaN
        // and let it through. With minimum 5, the value 5 passes normally and fails when
        // exclusive.
        if (exclusive ? !(value > bound) : !(value >= bound)) {
            AddError(dataPath, schemaPath,
                     FormatString("number (%f) is less than%s minimum (%f)", value,
                                  exclusive ? " or equal to exclusive" : "", bound));
            return false;
        }
    }
    if (ReadNumber(MemberNamed(schema, "maximum"), bound)) {
        const bool exclusive = ReadFlag(MemberNamed(schema, "exclusiveMaximum"));
        if (exclusive ? !(value < bound) : !(value <= bound)) {
            AddError(dataPath, schemaPath,
                     FormatString("number (%f) is greater than%s maximum (%f)", value,
                                  exclusive ? " or equal to exclusive" : "", bound));
            return false;
        }
    }
    if (ReadNumber(MemberNamed(schema, "divisibleBy"), bound)) {
        // 7.5 by 2.5 leaves 0 and passes, 7 by 2 leaves 1 and fails. A zero divisor gives NaN,
        // which is unequal to 0.0, so the number fails.
        if (std::fmod(value, bound) != 0.0) {
            AddError(dataPath, schemaPath,
                     FormatString("number (%f) is not evenly divisble by (%f)", value, bound));
            return false;
        }
    }
    return true;
}

bool JsonSchemaValidator::ValidateObject(const Node* data, const Node* schema, const std::string& dataPath,
                                         const std::string& schemaPath)
{
    const Node* properties = MemberNamed(schema, "properties");
    const Node* additional = MemberNamed(schema, "additionalProperties");
    const Node* anything = GetDefaultSchema().GetRoot();
    // A failure is remembered rather than returned, so one run reports every faulty member it can.
    bool ok = true;

    for (const Node* member = data->ChildrenBegin(); member != data->ChildrenEnd(); member = member->Next()) {
        const char* name = NameOf(member);
        const std::string memberPath = dataPath + "." + name;
        // If "properties" is absent or not an object, the lookup finds nothing and each member is
        // treated as additional.
        if (const Node* property = MemberNamed(properties, name)) {
            if (!ValidateNode(member, property, memberPath, schemaPath + ".properties." + name))
                ok = false;
        } else if (additional == nullptr) {
            if (!ValidateNode(member, anything, memberPath, schemaPath + ".(additionalProperties)"))
                ok = false;
        } else if (additional->IsObject() || (additional->IsBool() && additional->GetBoolValue())) {
            const Node* memberSchema = additional->IsObject() ? additional : anything;
            if (!ValidateNode(member, memberSchema, memberPath, schemaPath + ".additionalProperties"))
                ok = false;
        } else {
            AddError(memberPath, schemaPath + ".additionalProperties",
                     FormatString("additional property \"%s\" found, but not allowed", name));
            ok = false;
        }
    }

    // The loop above sees only members that exist, so missing ones have to be found from the
    // schema side. This is also why an empty object passes unless a property is required.
    if (properties != nullptr && properties->IsObject()) {
        for (const Node* property = properties->ChildrenBegin(); property != properties->ChildrenEnd();
             property = property->Next()) {
            const char* name = NameOf(property);
            // The flag is read from the property's own node, before any "$ref" in it is followed.
            // With {"properties": {"id": {"required": true}}} and the data {}, the record names
            // "$.id".
            if (ReadFlag(MemberNamed(property, "required")) && MemberNamed(data, name) == nullptr) {
                AddError(dataPath + "." + name, schemaPath + ".properties." + name,
                         FormatString("required property \"%s\" is missing.", name));
                ok = false;
            }
        }
    }
    return ok;
}

bool JsonSchemaValidator::ValidateArray(const Node* data, const Node* schema, const std::string& dataPath,
                                        const std::string& schemaPath)
{
    const uint32_t count = data->GetChildCount();
    bool ok = true;
    int32_t bound = 0;
    // Both sides are widened to int64_t because bound is signed and count is not; a bound of -1
    // would otherwise turn into a huge unsigned number.
    if (ReadInt32(MemberNamed(schema, "minItems"), bound) && int64_t(bound) > int64_t(count)) {
        AddError(dataPath, schemaPath,
                 FormatString("array contains %u items, but the minimum is %d.", count, bound));
        ok = false;
    }
    if (ReadInt32(MemberNamed(schema, "maxItems"), bound) && int64_t(bound) < int64_t(count)) {
        AddError(dataPath, schemaPath,
                 FormatString("array contains %u items, but the maximum is %d.", count, bound));
        ok = false;
    }
    // Applies whatever the schema says, even with "minItems" 0. With "minItems" 1 an empty array
    // therefore gives two records.
    if (count == 0) {
        AddError(dataPath, schemaPath, "[StructuredData] Empty object or array encountered, no child");
        return false;
    }

    const Node* items = MemberNamed(schema, "items");
    const Node* additional = MemberNamed(schema, "additionalItems");
    const Node* anything = GetDefaultSchema().GetRoot();
    // Walks the tuple form's schemas alongside the elements.
    const Node* tupleItem = items != nullptr && items->IsArray() ? items->ChildrenBegin() : nullptr;
    const Node* tupleEnd = items != nullptr && items->IsArray() ? items->ChildrenEnd() : nullptr;

    uint32_t index = 0;
    for (const Node* element = data->ChildrenBegin(); element != data->ChildrenEnd();
         element = element->Next(), ++index) {
        const std::string elementPath = dataPath + FormatString("[%u]", index);
        const Node* elementSchema = nullptr;
        std::string elementSchemaPath;
        // Doubles as the refusal flag and as the suffix of the schema path in the record; null
        // means elementSchema has been chosen.
        const char* refusedBy = nullptr;

        if (items == nullptr) {
            elementSchema = anything;
            elementSchemaPath = schemaPath + ".(items)";
        } else if (items->IsObject()) {
            elementSchema = items;
            elementSchemaPath = schemaPath + ".items";
        } else if (items->IsArray() && tupleItem != tupleEnd) {
            elementSchema = tupleItem;
            elementSchemaPath = schemaPath + FormatString(".items[%u]", index);
            // Advances once per element, which keeps index equal to the tuple position used in the
            // schema path.
            tupleItem = tupleItem->Next();
        } else if (items->IsArray()) {
            // "additionalItems" matters only here, after a tuple has run out; with a single schema
            // in "items" it has no effect.
            if (additional == nullptr) {
                elementSchema = anything;
                elementSchemaPath = schemaPath + ".(additionalItems)";
            } else if (additional->IsObject() || (additional->IsBool() && additional->GetBoolValue())) {
                elementSchema = additional->IsObject() ? additional : anything;
                elementSchemaPath = schemaPath + ".additionalItems";
            } else {
                refusedBy = ".additionalItems";
            }
        } else {
            // "items" is present but is neither a schema nor a tuple, so each element is refused.
            refusedBy = ".items";
        }

        if (refusedBy != nullptr) {
            AddError(elementPath, schemaPath + refusedBy,
                     FormatString("additional item [%u] found, but not allowed", index));
            ok = false;
        } else if (!ValidateNode(element, elementSchema, elementPath, elementSchemaPath)) {
            // The loop goes on, so later elements are still checked and can add their own records.
            ok = false;
        }
    }
    return ok;
}

}  // namespace Tavo
