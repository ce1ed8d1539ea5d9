// Node-level lookups of StructuredData: relative paths, members, elements and
// the text form of scalar values.

#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tavo {

namespace {

using Node = StructuredData::Node;

// First direct member whose name is exactly the given bytes.
const Node* MemberByName(const Node* node, const char* name, size_t length)
{
    // Null is answered here because FindPath passes on whatever its previous step found.
    if (node == nullptr || !node->IsObject())
        return nullptr;
    // The walk is linear and in stored order, so with duplicate names the first member wins.
    for (const Node* child = node->ChildrenBegin(); child < node->ChildrenEnd(); child = child->Next()) {
        const char* childName = child->GetName();
        // The name is not NUL-terminated when it comes from a path, so both ends are checked: for
        // ".ab.c" the length is 2, and a child "abc" matches two bytes but is rejected by the 'c'
        // at index 2. The comparison must come first, as it proves that the child's name has at
        // least that many bytes.
        if (childName != nullptr && std::strncmp(childName, name, length) == 0 && childName[length] == '\0')
            return child;
    }
    return nullptr;
}

// Elements have no direct addressing: reaching index n takes n steps from the first child, so a
// loop over indexes costs quadratic time.
const Node* ElementAt(const Node* node, uint32_t index)
{
    if (node == nullptr || !node->IsArray() || index >= node->GetChildCount())
        return nullptr;
    const Node* child = node->ChildrenBegin();
    const Node* end = node->ChildrenEnd();
    for (uint32_t i = 0; i < index && child < end; ++i)
        child = child->Next();
    return child < end ? child : nullptr;
}

std::wstring WidenString(const char* text)
{
    return NarrowToWideString(std::string(text != nullptr ? text : ""));
}

}  // namespace

StructuredData::Node::Node()
    : m_type(NodeType::Null)
    , m_name(nullptr)
    , m_schema(nullptr)
{
    m_value.i64 = 0;
}

// Each step replaces the current node, and every step must start with '.' or '[', the first
// included: ".items[2]['x.y']" goes to member items, its third element, then member "x.y", while
// "items" finds nothing. An empty path gives null, not this node.
const StructuredData::Node* StructuredData::Node::FindPath(const char* path) const
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    const Node* node = this;
    const char* p = path;
    while (*p != '\0') {
        // A failed lookup is noticed here if more path follows; if it was the last step, the null
        // is simply returned at the end.
        if (node == nullptr)
            return nullptr;
        if (*p == '.') {
            const char* name = ++p;
            // A plain name stops at the next '.' or '[', so names holding these characters need
            // the quoted form.
            while (*p != '\0' && *p != '.' && *p != '[')
                ++p;
            node = MemberByName(node, name, static_cast<size_t>(p - name));
        } else if (*p == '[') {
            if (p[1] == '\'') {
                const char* name = p + 2;
                // The first quote ends the name; there is no escape for a quote inside it.
                const char* quote = std::strchr(name, '\'');
                if (quote != nullptr && quote[1] == ']') {
                    node = MemberByName(node, name, static_cast<size_t>(quote - name));
                    p = quote + 2;
                    continue;
                }
                // Not a quoted name after all: read as an index, which fails below.
            }
            char* after = nullptr;
            const long index = std::strtol(p + 1, &after, 10);
            if (after == nullptr || *after != ']')
                return nullptr;
            // A negative index fails through the cast: "[-1]" becomes 4294967295, which ElementAt
            // refuses as out of range.
            node = ElementAt(node, static_cast<uint32_t>(index));
            p = after + 1;
        } else {
            return nullptr;
        }
    }
    return node;
}

// Typed readers shared by the path and member getters: each answers the
// default when the node is missing or of another kind.
const char* StructuredData::Node::StringOr(const Node* node, const char* defaultValue)
{
    // The result is the node's own pointer, not a copy, and a pool rebuild that replaces the block
    // leaves it dangling. A string node that holds null answers null, not the default.
    return node != nullptr && node->IsString() ? node->m_value.str : defaultValue;
}

int64_t StructuredData::Node::Int64Or(const Node* node, int64_t defaultValue)
{
    // Doubles are not truncated: a stored 3.0 gives the default.
    return node != nullptr && node->IsInt64() ? node->m_value.i64 : defaultValue;
}

double StructuredData::Node::DoubleOr(const Node* node, double defaultValue)
{
    if (node == nullptr)
        return defaultValue;
    if (node->IsDouble())
        return node->m_value.dbl;
    // Integers are accepted because the JSON reader stores "3" as an Int64 and "3.0" as a double.
    // Magnitudes above 2^53 may be rounded.
    if (node->IsInt64())
        return static_cast<double>(node->m_value.i64);
    return defaultValue;
}

bool StructuredData::Node::BoolOr(const Node* node, bool defaultValue)
{
    return node != nullptr && node->IsBool() ? node->m_value.boolean : defaultValue;
}

const char* StructuredData::Node::GetString(const char* path, const char* defaultValue) const
{
    return StringOr(FindPath(path), defaultValue);
}

std::wstring StructuredData::Node::GetWString(const char* path, const std::wstring& defaultValue) const
{
    const Node* node = FindPath(path);
    return node != nullptr && node->IsString() ? WidenString(node->m_value.str) : defaultValue;
}

int64_t StructuredData::Node::GetInt64(const char* path, int64_t defaultValue) const
{
    return Int64Or(FindPath(path), defaultValue);
}

double StructuredData::Node::GetDouble(const char* path, double defaultValue) const
{
    return DoubleOr(FindPath(path), defaultValue);
}

bool StructuredData::Node::GetBool(const char* path, bool defaultValue) const
{
    return BoolOr(FindPath(path), defaultValue);
}

const StructuredData::Node* StructuredData::Node::GetObject(const char* path) const
{
    const Node* node = FindPath(path);
    // A missing node and one of another kind both give null, so callers cannot tell them apart.
    return node != nullptr && node->IsObject() ? node : nullptr;
}

const StructuredData::Node* StructuredData::Node::GetArray(const char* path) const
{
    const Node* node = FindPath(path);
    return node != nullptr && node->IsArray() ? node : nullptr;
}

// The name is taken whole, not as a path: "a.b" looks for a member with exactly that name.
const StructuredData::Node* StructuredData::Node::FindMember(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    return MemberByName(this, name, std::strlen(name));
}

const char* StructuredData::Node::GetMemberString(const char* name, const char* defaultValue) const
{
    return StringOr(FindMember(name), defaultValue);
}

int64_t StructuredData::Node::GetMemberInt64(const char* name, int64_t defaultValue) const
{
    return Int64Or(FindMember(name), defaultValue);
}

double StructuredData::Node::GetMemberDouble(const char* name, double defaultValue) const
{
    return DoubleOr(FindMember(name), defaultValue);
}

bool StructuredData::Node::GetMemberBool(const char* name, bool defaultValue) const
{
    return BoolOr(FindMember(name), defaultValue);
}

const StructuredData::Node* StructuredData::Node::GetMemberObject(const char* name) const
{
    const Node* node = FindMember(name);
    return node != nullptr && node->IsObject() ? node : nullptr;
}

const StructuredData::Node* StructuredData::Node::GetMemberArray(const char* name) const
{
    const Node* node = FindMember(name);
    return node != nullptr && node->IsArray() ? node : nullptr;
}

const StructuredData::Node* StructuredData::Node::GetElement(uint32_t index) const
{
    return ElementAt(this, index);
}

void StructuredData::Node::AppendValueText(std::string& out) const
{
    // The longest integer, -9223372036854775808, takes 20 characters and the NUL.
    char text[31];
    switch (m_type) {
    case NodeType::Null:
        out += "null";
        break;
    case NodeType::String:
        if (m_value.str != nullptr)
            out += m_value.str;
        break;
    case NodeType::Double:
        // Six significant digits, with the '#' keeping the point and trailing zeros: 1.0 gives
        // "1.00000" and 1234567.0 gives "1.23457e+06". The text therefore may not read back as the
        // same double.
        std::snprintf(text, sizeof(text), "%#g", m_value.dbl);
        out += text;
        break;
    case NodeType::Int64:
        std::snprintf(text, sizeof(text), "%" PRId64, m_value.i64);
        out += text;
        break;
    case NodeType::Bool:
        out += m_value.boolean ? "true" : "false";
        break;
    case NodeType::Object:
    // Containers add no text, so ValueToString gives an empty string for them.
    case NodeType::Array:
        break;
    }
}

std::string StructuredData::Node::ValueToString() const
{
    std::string text;
    AppendValueText(text);
    return text;
}

// ---------------------------------------------------------------------------
// URL query values

void StructuredData::AppendQueryValue(const Node* node, std::string& out) const
{
    switch (node->m_type) {
    case NodeType::Object:
        // Members become name=value pairs; nested objects are left out.
        for (const Node* member = node->ChildrenBegin(); member < node->ChildrenEnd(); member = member->Next()) {
            if (member->m_name == nullptr || member->m_name[0] == '\0' || member->IsObject())
                continue;
            // The separator depends on what the output already holds: {"a":1,"b":[2,3]} written to
            // an empty string gives "?a=1&b=2,3", but with text already there the first pair
            // starts with '&'.
            out += out.empty() ? '?' : '&';
            out += URLEncode(member->m_name);
            out += '=';
            AppendQueryValue(member, out);
        }
        break;
    case NodeType::Array: {
        bool first = true;
        for (const Node* element = node->ChildrenBegin(); element < node->ChildrenEnd(); element = element->Next()) {
            // The comma depends on position, not on text written, so an empty string still keeps
            // its place: ["a","","b"] gives "a,,b".
            if (!first)
                out += ',';
            first = false;
            AppendQueryValue(element, out);
        }
        break;
    }
    case NodeType::String:
        if (node->m_value.str != nullptr)
            out += URLEncode(node->m_value.str);
        break;
    default:
        // Numbers, booleans and nulls are written without URL encoding; a null member becomes
        // name=null.
        node->AppendValueText(out);
        break;
    }
}

}  // namespace Tavo
