/*
 * Builds, copies, queries and trims a tree kept as a flat node array plus one string pool. Writer
 * calls pass the load filter, then AppendNode stores a name and a node, and CloseContainer fixes
 * the span that lets readers step over a subtree. Nodes hold raw pointers into the pool, so code
 * that may move the pool has to run RebasePointers before those pointers are used again. The state
 * decides how strings are treated: interned while building, kept as given while loading or loaded.
 * Begin and end calls must pair up, because closing the outermost container is what marks the tree
 * finished.
 */
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include "TavoAppFramework/core/StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Tavo {

namespace {

// Compares addresses as integers, since ordering pointers from unrelated arrays has no defined
// meaning in C++. The end is exclusive and a size of 0 matches nothing.
bool PointsInto(const char* p, const char* base, size_t size)
{
    if (p == nullptr || base == nullptr)
        return false;
    auto pv = reinterpret_cast<uintptr_t>(p);
    auto bv = reinterpret_cast<uintptr_t>(base);
    return pv >= bv && pv < bv + size;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and whole-tree operations

StructuredData::StructuredData() = default;

// An empty root takes the normal writer path: the depth goes from -1 to 0 and back, which leaves
// one node of span 1 and the state Built.
StructuredData::StructuredData(int kind)
{
    if (kind == kEmptyObject) {
        BeginObject(nullptr);
        EndObject();
    } else if (kind == kEmptyArray) {
        BeginArray(nullptr);
        EndArray();
    }
}

StructuredData::StructuredData(const StructuredData& other)
{
    AssignFrom(other);
}

StructuredData& StructuredData::operator=(const StructuredData& other)
{
    AssignFrom(other);
    return *this;
}

StructuredData::~StructuredData() = default;

// The copied nodes still point into the source's pool, so they are shifted to the same offsets in
// the new one. The index is dropped rather than copied; the next interned string makes it index
// the new pool from the start.
void StructuredData::AssignFrom(const StructuredData& other)
{
    if (this == &other)
        return;
    m_pool = other.m_pool;
    m_poolIndex.Reset();
    m_nodes = other.m_nodes;
    m_openStack = other.m_openStack;
    m_recordedPoolLength = other.m_recordedPoolLength;
    m_poolShared = other.m_poolShared;
    m_state = other.m_state;
    m_schema = other.m_schema;
    RebasePointers(other.m_pool.data(), other.m_pool.size(), m_pool.data());
    // Schema links point into whatever validated the source; they stay as they are.
}

// Keeps m_filterSegments and resets only the progress of the match, so a filter set once applies
// to every later load. The state is left to the caller.
void StructuredData::ResetContents()
{
    m_nodes.clear();
    m_openStack.clear();
    m_schema = nullptr;
    m_pool.clear();
    m_poolIndex.Reset();
    m_poolShared = true;
    m_recordedPoolLength = 0;
    m_depth = -1;
    m_filterMatched = -1;
    m_insideFilter = false;
}

void StructuredData::Clear()
{
    ResetContents();
    m_state = State::Building;
}

void StructuredData::ResetForLoad()
{
    Clear();
    m_state = State::Loading;
}

// Replaces the pool without rebasing any node, so it belongs right after ResetForLoad, while no
// node points into the old bytes.
char* StructuredData::PreparePoolForLoad(size_t length)
{
    m_pool.assign(length + 1, '\0');
    m_poolIndex.Reset();
    return m_pool.data();
}

// ---------------------------------------------------------------------------
// Interning

const char* StructuredData::InternString(const char* text)
{
    // In the loader states the caller's pointer is stored as it is, so that memory must outlive
    // the tree's use of it.
    if (m_state == State::Loading || m_state == State::Loaded)
        return text;
    // A null stays null and so remains distinct from "", but the pool still gets its first NUL.
    if (text == nullptr) {
        if (m_pool.empty())
            m_pool.push_back('\0');
        return nullptr;
    }
    return AddPoolString(text, std::strlen(text), false);
}

// Takes bytes that may hold a NUL, and unlike InternString it puts them in the pool in the loader
// states too.
const char* StructuredData::FindOrAddPoolString(const char* bytes, size_t length)
{
    return AddPoolString(bytes, length, true);
}

// Works with an offset until the end because appending may move the pool. For example, adding the
// new string "abc" to a pool of one NUL gives offset 1 and a pool of 5 bytes. Null bytes count as
// the empty string, so the result is never null.
const char* StructuredData::AddPoolString(const char* bytes, size_t length, bool mayHoldNul)
{
    if (bytes == nullptr)
        length = 0;
    if (m_pool.empty())
        m_pool.push_back('\0');

    // The first place the bytes followed by their NUL appear anywhere in the
    // pool: equal earlier strings and tails of longer ones are shared.
    const char* oldBase = m_pool.data();
    const size_t oldSize = m_pool.size();
    size_t offset = 0;
    if (m_state == State::Loading) {
        // A loader may still be writing into the pool: search it as it stands.
        offset = StringPoolIndex::FindBySearch(m_pool, bytes, length);
        if (offset == StringPoolIndex::kNotFound) {
            offset = oldSize;
            if (length != 0)
                m_pool.insert(m_pool.end(), bytes, bytes + length);
            m_pool.push_back('\0');
        }
    } else {
        offset = mayHoldNul ? m_poolIndex.FindOrAppend(m_pool, bytes, length)
                            : m_poolIndex.FindOrAppendText(m_pool, bytes, length);
        if (m_pool.size() != oldSize)
            m_poolShared = false;  // appended, where a tail of an earlier string might have served
    }
    // The old size is needed here: only addresses inside the old block may be shifted, and the
    // pool may have grown since.
    if (m_pool.data() != oldBase)
        RebasePointers(oldBase, oldSize, m_pool.data());
    return m_pool.data() + offset;
}

void StructuredData::RebasePointers(const char* oldBase, size_t oldSize, const char* newBase)
{
    if (oldBase == newBase)
        return;
    // Only pointers into the old pool move; strings a loader left elsewhere stay put.
    for (Node& node : m_nodes) {
        if (PointsInto(node.m_name, oldBase, oldSize))
            node.m_name = newBase + (node.m_name - oldBase);
        // The value is a union, so its bits are a pointer only in String nodes. Without the type
        // check, a number that happened to look like a pool address would be altered.
        if (node.m_type == NodeType::String && PointsInto(node.m_value.str, oldBase, oldSize))
            node.m_value.str = newBase + (node.m_value.str - oldBase);
    }
}

// ---------------------------------------------------------------------------
// Writer

bool StructuredData::AcceptsWrite() const
{
    return m_filterSegments.empty() || m_insideFilter;
}

// Counts the node into the innermost open container only; spans are left to CloseContainer and
// SyncOpenSpans. The returned reference is good until the next append, which may move the array.
StructuredData::Node& StructuredData::AppendNode(const char* name, NodeType type)
{
    // A loader's names stay where it decoded them.
    const char* stored = m_state == State::Loading || m_state == State::Loaded ? name : InternString(name);
    if (!m_openStack.empty())
        m_nodes[m_openStack.back()].m_value.container.childCount += 1;
    m_nodes.push_back(Node(type, stored));
    return m_nodes.back();
}

void StructuredData::BeginObject(const char* name)
{
    BeginContainer(name, NodeType::Object);
}

void StructuredData::BeginArray(const char* name)
{
    BeginContainer(name, NodeType::Array);
}

// Follows the filter by depth. With "$.a.b" the root sets m_filterMatched to 0, "a" at enclosing
// depth 0 raises it to 1, and "b" at enclosing depth 1 raises it to 2 and is the first node kept.
// A "b" directly under the root is compared with "a" and skipped. Unnamed containers, such as
// array elements, never match a segment.
void StructuredData::BeginContainer(const char* name, NodeType type)
{
    if (!AcceptsWrite()) {
        const int32_t enclosingDepth = m_depth;
        m_depth += 1;
        if (enclosingDepth == -1) {
            // The outermost container always passes and is not kept.
            m_filterMatched = 0;
            return;
        }
        const bool matches = enclosingDepth == m_filterMatched && name != nullptr &&
                             static_cast<size_t>(m_filterMatched) < m_filterSegments.size() &&
                             m_filterSegments[static_cast<size_t>(m_filterMatched)] == name;
        if (!matches)
            return;
        m_filterMatched += 1;
        if (static_cast<size_t>(m_filterMatched) < m_filterSegments.size())
            return;
        // Every segment matched: keep this container as a new top-level node.
        m_insideFilter = true;
        m_depth -= 1;  // counted again below, like any kept container
    }

    m_depth += 1;
    // The open stack holds indexes, not pointers, because m_nodes may move as children are added.
    Node& node = AppendNode(name, type);
    node.m_value.container.childCount = 0;
    node.m_value.container.span = 1;
    m_openStack.push_back(static_cast<uint32_t>(m_nodes.size() - 1));
}

void StructuredData::EndObject()
{
    CloseContainer();
}

void StructuredData::EndArray()
{
    CloseContainer();
}

// Runs for skipped containers as well as kept ones, so the depth stays in step with
// BeginContainer.
void StructuredData::CloseContainer()
{
    const int32_t oldDepth = m_depth;
    m_depth -= 1;
    // True once the depth falls below the selected container. With "$.a.b", closing "b" takes the
    // depth from 2 to 1 and m_filterMatched back to 1, so a later sibling "b" can match again.
    // Closing an unmatched container leaves m_filterMatched alone, since its depth was greater
    // than the matched count.
    if (!m_filterSegments.empty() && static_cast<int64_t>(m_filterSegments.size()) > m_depth) {
        m_insideFilter = false;
        if (!(oldDepth > m_filterMatched))
            m_filterMatched = m_depth;
    }
    // The stack is empty when a container skipped by the filter closes. Otherwise the span counts
    // the container itself: opened at index 3 with 6 nodes now present, it gets 3.
    if (!m_openStack.empty()) {
        const uint32_t index = m_openStack.back();
        m_nodes[index].m_value.container.span = static_cast<uint32_t>(m_nodes.size() - index);
        m_openStack.pop_back();
    }
    // Depth 0 is the outermost container, even when a filter kept it out of the nodes. The index
    // serves only building, so its memory is released here.
    if (oldDepth == 0) {
        if (m_state == State::Building) {
            m_state = State::Built;
            m_recordedPoolLength = m_pool.size();
            m_poolIndex.Reset();
        } else {
            m_state = State::Loaded;
        }
    }
}

void StructuredData::SyncOpenSpansNow() const
{
    for (uint32_t index : m_openStack)
        m_nodes[index].m_value.container.span = static_cast<uint32_t>(m_nodes.size() - index);
}

// Room asked for beyond the capacity at least doubles it: with size 90 and capacity 100, 20 more
// reserves 200, while 500 more reserves 590.
void StructuredData::Reserve(size_t nodes, size_t poolBytes)
{
    // Geometric growth, so that many small reserves stay linear in all.
    const auto grow = [](auto& vector, size_t more) {
        const size_t wanted = vector.size() + more;
        if (wanted > vector.capacity())
            vector.reserve(std::max(wanted, vector.capacity() * 2));
    };
    grow(m_nodes, nodes);
    if (m_state == State::Loading)
        return;
    // Pointers into the pool follow it when it moves.
    const char* oldBase = m_pool.data();
    const size_t oldSize = m_pool.size();
    grow(m_pool, poolBytes);
    RebasePointers(oldBase, oldSize, m_pool.data());
}

void StructuredData::AddNull(const char* name)
{
    if (!AcceptsWrite())
        return;
    AppendNode(name, NodeType::Null);
}

// A null value still makes a String node, with a null pointer as its text; readers of the raw
// value must expect that.
void StructuredData::AddString(const char* name, const char* value)
{
    if (!AcceptsWrite())
        return;
    // Interning the name may move the pool; a value taken from this same pool
    // is followed by its offset.
    const bool valueInPool = PointsInto(value, m_pool.data(), m_pool.size());
    const size_t valueOffset = valueInPool ? static_cast<size_t>(value - m_pool.data()) : 0;
    AppendNode(name, NodeType::String);
    const size_t index = m_nodes.size() - 1;
    if (valueInPool)
        value = m_pool.data() + valueOffset;
    const char* interned = InternString(value);
    m_nodes[index].m_value.str = interned;
}

void StructuredData::AddDouble(const char* name, double value)
{
    if (!AcceptsWrite())
        return;
    AppendNode(name, NodeType::Double).m_value.dbl = value;
}

void StructuredData::AddInt64(const char* name, int64_t value)
{
    if (!AcceptsWrite())
        return;
    AppendNode(name, NodeType::Int64).m_value.i64 = value;
}

void StructuredData::AddBool(const char* name, bool value)
{
    if (!AcceptsWrite())
        return;
    Node& node = AppendNode(name, NodeType::Bool);
    // Clears the wider member first, so the bytes of the union that the bool does not cover have a
    // known value.
    node.m_value.i64 = 0;
    node.m_value.boolean = value;
}

// Goes through the public writer calls, so the load filter and interning apply to the copy as
// well. A null node adds nothing.
void StructuredData::AddValue(const char* name, const Node* node)
{
    if (node == nullptr)
        return;
    // Copying from this very tree: work from a snapshot, since appending moves
    // both the nodes and the pool.
    if (!m_nodes.empty() && node >= m_nodes.data() && node < m_nodes.data() + m_nodes.size()) {
        // An open container's span may be out of date, and the copy below relies on spans to know
        // where a subtree ends. The name is copied too, as it may lie in the pool that is about to
        // move. The nested call reads from the snapshot and so does not come back here.
        SyncOpenSpans();
        StructuredData snapshot(*this);
        const std::string nameCopy = name != nullptr ? std::string(name) : std::string();
        AddValue(name != nullptr ? nameCopy.c_str() : nullptr, &snapshot.m_nodes[node - m_nodes.data()]);
        return;
    }

    // Walk the source subtree in document order, closing containers as their
    // spans run out. Iterative so deep trees cannot exhaust the stack.
    std::vector<const Node*> ends;
    const Node* end = node + node->GetSpan();
    for (const Node* n = node; n != end; ++n) {
        // Several containers may end at the same node, hence the loop. For {"a":[1],"b":2} the
        // array at index 1 has span 2, so it is closed on reaching index 3, before "b" is added.
        while (!ends.empty() && ends.back() == n) {
            CloseContainer();
            ends.pop_back();
        }
        const char* nodeName = (n == node) ? name : n->m_name;
        switch (n->m_type) {
        case NodeType::Null: AddNull(nodeName); break;
        case NodeType::String: AddString(nodeName, n->m_value.str); break;
        case NodeType::Double: AddDouble(nodeName, n->m_value.dbl); break;
        case NodeType::Int64: AddInt64(nodeName, n->m_value.i64); break;
        case NodeType::Bool: AddBool(nodeName, n->m_value.boolean); break;
        case NodeType::Object:
        case NodeType::Array:
            BeginContainer(nodeName, n->m_type);
            ends.push_back(n + n->GetSpan());
            break;
        }
    }
    // Containers that end with the subtree itself are still open, because the walk stops before it
    // reaches their end.
    while (!ends.empty()) {
        CloseContainer();
        ends.pop_back();
    }
}

// ---------------------------------------------------------------------------
// Absolute queries

const StructuredData::Node* StructuredData::Find(const char* path) const
{
    // FindPath steps over siblings by span, so open containers must be current first. The "$" is
    // handled here because an empty relative path finds nothing.
    SyncOpenSpans();
    if (path == nullptr || m_nodes.empty() || path[0] != '$')
        return nullptr;
    if (path[1] == '\0')
        return m_nodes.data();
    return m_nodes.data()->FindPath(path + 1);
}

const char* StructuredData::GetString(const char* path, const char* defaultValue) const
{
    return Node::StringOr(Find(path), defaultValue);
}

std::wstring StructuredData::GetWString(const char* path, const std::wstring& defaultValue) const
{
    const Node* node = Find(path);
    if (node == nullptr || !node->IsString())
        return defaultValue;
    // A String node may hold a null pointer, from which a std::string must not be built; it reads
    // as empty text, not as the default.
    return NarrowToWideString(std::string(node->m_value.str != nullptr ? node->m_value.str : ""));
}

int64_t StructuredData::GetInt64(const char* path, int64_t defaultValue) const
{
    return Node::Int64Or(Find(path), defaultValue);
}

double StructuredData::GetDouble(const char* path, double defaultValue) const
{
    return Node::DoubleOr(Find(path), defaultValue);
}

bool StructuredData::GetBool(const char* path, bool defaultValue) const
{
    return Node::BoolOr(Find(path), defaultValue);
}

const StructuredData::Node* StructuredData::GetObject(const char* path) const
{
    const Node* node = Find(path);
    return node != nullptr && node->IsObject() ? node : nullptr;
}

const StructuredData::Node* StructuredData::GetArray(const char* path) const
{
    const Node* node = Find(path);
    return node != nullptr && node->IsArray() ? node : nullptr;
}

// ---------------------------------------------------------------------------
// Load filter

void StructuredData::SetLoadFilterPrefix(const char* path)
{
    // The depth is reset below, which would break the pairing of begin and end calls for a
    // container still open.
    if (!m_openStack.empty()) {
        std::fputs("StructuredData::SetLoadFilterPrefix: open container violation.", stderr);
        return;
    }
    m_filterSegments.clear();
    m_filterMatched = -1;
    m_depth = -1;
    m_insideFilter = false;
    if (path == nullptr || path[0] == '\0')
        return;
    if (path[0] != '$') {
        std::fputs("StructuredData::SetLoadFilterPrefix: filter path must be absolute.", stderr);
        return;
    }
    const char* rest = path + 1;
    if (*rest == '.')
        ++rest;
    if (*rest == '\0')
        return;
    for (;;) {
        const char* dot = std::strchr(rest, '.');
        if (dot == nullptr) {
            m_filterSegments.emplace_back(rest);
            break;
        }
        m_filterSegments.emplace_back(rest, static_cast<size_t>(dot - rest));
        rest = dot + 1;
        if (*rest == '\0')
            break;  // a trailing dot adds no empty segment
    }
    for (size_t i = 0; i < m_filterSegments.size(); ++i)
        std::fprintf(stderr, "load prefix %d %s\n", static_cast<int>(i), m_filterSegments[i].c_str());
}

// ---------------------------------------------------------------------------
// Removing nodes from the end

void StructuredData::RemoveLastNode()
{
    if (m_nodes.empty())
        return;
    SyncOpenSpans();
    const size_t last = m_nodes.size() - 1;
    // An open container that is itself being removed must leave the stack, or its index would
    // point past the end.
    if (!m_openStack.empty() && m_openStack.back() == last)
        m_openStack.pop_back();

    // Walk down from the top level to the removed node; every container on the
    // way holds it in its subtree.
    size_t parent = SIZE_MAX;
    size_t i = 0;
    while (i < last) {
        Node& node = m_nodes[i];
        const size_t span = node.GetSpan();
        if (node.IsContainer() && i + span > last) {
            node.m_value.container.span -= 1;
            // The stack is in rising index order, so a container at or below its top is already
            // there and is not pushed twice.
            if (m_openStack.empty() || i > m_openStack.back())
                m_openStack.push_back(static_cast<uint32_t>(i));
            parent = i;
            i += 1;
        } else {
            // Steps over a whole subtree that ends before the last node; a span of 0 still
            // advances by one, so the walk ends.
            i += span == 0 ? 1 : span;
        }
    }
    if (parent != SIZE_MAX && m_nodes[parent].m_value.container.childCount > 0)
        m_nodes[parent].m_value.container.childCount -= 1;
    m_nodes.pop_back();
}

// Each removal walks down from the top again, keeping spans and counts right after every step. A
// count at or above the current size changes nothing.
void StructuredData::TruncateNodes(size_t count)
{
    while (m_nodes.size() > count)
        RemoveLastNode();
}

// ---------------------------------------------------------------------------
// URL query

void StructuredData::AppendUrlQuery(std::string& out) const
{
    const Node* root = GetRoot();
    if (root == nullptr || !root->IsObject())
        return;
    AppendQueryValue(root, out);
}

}  // namespace Tavo
