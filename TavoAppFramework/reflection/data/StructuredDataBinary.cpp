// Binary form of StructuredData: the string pool as one block and the nodes
// with their string pointers turned into pool offsets.
//
// Layout (little-endian): magic "VXSD" as one 32-bit word, version (3), pool
// as a 32-bit length and its bytes, node count, then per node the name offset
// (0 = no name), a type byte and the value. Versions 1 and 2 stored integers
// in 32 bits and container counts in 16 bits; version 1 spans did not count
// the container itself.
//
// Saved files come from disk and may be damaged: every length and offset is
// checked against the data actually present, and a file that is short,
// inconsistent or nested deeper than kMaxBinaryDepth is refused as a whole.

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <cstring>

namespace Tavo {

namespace {

// Name offset and type byte: the least any node record takes.
constexpr size_t kMinNodeRecordBytes = 5;

struct PoolRef {
    size_t nameOffset;
    size_t valueOffset;
    bool hasName;
    bool hasValue;
};

}  // namespace

// Both pool operations give the same result: the strings the nodes use, in
// node order (name, then value), each distinct string once, tails shared.
// They are built into a fresh block, so strings a loader left outside the pool
// are brought in as well and no string is overwritten before it is copied.
void StructuredData::CompactStringPool()
{
    RebuildStringPool();
    if (m_pool.empty())
        m_pool.push_back('\0');
    m_recordedPoolLength = m_pool.size();
    m_state = State::Built;
}

void StructuredData::RebuildStringPool()
{
    std::vector<char> pool;
    pool.reserve(m_pool.size() + 1);
    if (!m_nodes.empty())
        pool.push_back('\0');
    // Each string is appended unless the pool already holds it or holds it as
    // the tail of a longer string.
    StringPoolIndex index;
    const auto internInto = [&pool, &index](const char* text) {
        return index.FindOrAppend(pool, text, std::strlen(text));
    };
    std::vector<PoolRef> refs(m_nodes.size());
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        PoolRef& ref = refs[i];
        ref.hasName = node.m_name != nullptr;
        ref.nameOffset = ref.hasName ? internInto(node.m_name) : 0;
        ref.hasValue = node.m_type == NodeType::String && node.m_value.str != nullptr;
        ref.valueOffset = ref.hasValue ? internInto(node.m_value.str) : 0;
    }
    m_poolShared = true;
    m_recordedPoolLength = m_pool.size();
    // A pool already laid out this way stays where it is, and so do the
    // pointers into it.
    const char* base = m_pool.data();
    const auto same = [&](const char* p, bool has, size_t offset) {
        return has ? p == base + offset : p == nullptr;
    };
    bool unchanged = pool == m_pool;
    for (size_t i = 0; unchanged && i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        unchanged = same(node.m_name, refs[i].hasName, refs[i].nameOffset) &&
                    (node.m_type != NodeType::String ||
                     same(node.m_value.str, refs[i].hasValue, refs[i].valueOffset));
    }
    if (unchanged)
        return;
    m_pool.swap(pool);
    m_poolIndex.Reset();
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        Node& node = m_nodes[i];
        const PoolRef& ref = refs[i];
        node.m_name = ref.hasName ? m_pool.data() + ref.nameOffset : nullptr;
        if (node.m_type == NodeType::String)
            node.m_value.str = ref.hasValue ? m_pool.data() + ref.valueOffset : nullptr;
    }
    m_recordedPoolLength = m_pool.size();
}

void StructuredData::WriteBinary(Buffer& out)
{
    if (m_state == State::Loading || m_state == State::Loaded)
        CompactStringPool();
    SyncOpenSpans();
    if (m_pool.size() > m_recordedPoolLength || !m_poolShared) {
        RebuildStringPool();
    } else {
        // Every stored pointer must be a pool offset; anything else is brought in.
        const char* base = m_pool.data();
        const auto inPool = [&](const char* p) {
            return p == nullptr || (base != nullptr && p >= base && p < base + m_pool.size());
        };
        for (const Node& node : m_nodes) {
            if (!inPool(node.m_name) || (node.m_type == NodeType::String && !inPool(node.m_value.str))) {
                RebuildStringPool();
                break;
            }
        }
    }

    out.WriteUInt32(kBinaryMagic);
    out.WriteInt32(kBinaryVersion);
    out.WriteUInt32(static_cast<uint32_t>(m_pool.size()));
    if (!m_pool.empty())
        out.WriteBytes(m_pool.data(), m_pool.size());
    out.WriteUInt32(static_cast<uint32_t>(m_nodes.size()));
    for (const Node& node : m_nodes)
        WriteBinaryNode(out, node);
}

void StructuredData::WriteBinaryNode(Buffer& out, const Node& node) const
{
    const auto offsetOf = [this](const char* p) -> uint32_t {
        return p == nullptr ? 0u : static_cast<uint32_t>(p - m_pool.data());
    };
    out.WriteUInt32(offsetOf(node.m_name));
    out.WriteByte(static_cast<uint32_t>(node.m_type));
    switch (node.m_type) {
    case NodeType::Null:
        break;
    case NodeType::String:
        out.WriteUInt32(offsetOf(node.m_value.str));
        break;
    case NodeType::Double:
        out.WriteDouble(node.m_value.dbl);
        break;
    case NodeType::Int64:
        out.WriteInt64(node.m_value.i64);
        break;
    case NodeType::Bool:
        out.WriteByte(node.m_value.boolean ? 1u : 0u);
        break;
    case NodeType::Object:
    case NodeType::Array:
        out.WriteUInt32(node.m_value.container.childCount);
        out.WriteUInt32(node.m_value.container.span);
        break;
    }
}

bool StructuredData::ReadBinary(Buffer& in)
{
    ResetContents();
    m_state = State::Built;

    const auto fail = [this]() {
        ResetContents();
        m_state = State::Built;
        return false;
    };

    if (in.GetBytesLeft() < 8)
        return fail();
    if (in.ReadUInt32() != kBinaryMagic)
        return fail();
    const int32_t version = in.ReadInt32();
    if (version > kBinaryVersion)
        return fail();

    if (in.GetBytesLeft() < 4)
        return fail();
    const uint32_t poolLength = in.ReadUInt32();
    if (poolLength > in.GetBytesLeft())
        return fail();
    m_pool.resize(poolLength);
    if (poolLength > 0) {
        in.ReadBytes(m_pool.data(), poolLength);
        // Strings run to their NUL: the block must end with one so no string
        // can run past it.
        if (m_pool.back() != '\0')
            return fail();
    }

    if (in.GetBytesLeft() < 4)
        return fail();
    const uint32_t nodeCount = in.ReadUInt32();
    if (nodeCount > in.GetBytesLeft() / kMinNodeRecordBytes)
        return fail();
    m_nodes.resize(nodeCount);
    for (Node& node : m_nodes) {
        if (!ReadBinaryNode(in, version, node))
            return fail();
    }
    if (!CheckStructure())
        return fail();

    m_recordedPoolLength = m_pool.size();
    return true;
}

bool StructuredData::ReadBinaryNode(Buffer& in, int32_t version, Node& node)
{
    if (in.GetBytesLeft() < kMinNodeRecordBytes)
        return false;
    const uint32_t nameOffset = in.ReadUInt32();
    if (nameOffset != 0 && nameOffset >= m_pool.size())
        return false;
    node.m_name = nameOffset == 0 ? nullptr : m_pool.data() + nameOffset;
    node.m_schema = nullptr;

    const int32_t type = static_cast<int8_t>(in.ReadByte());
    if (type < 0 || type > static_cast<int32_t>(NodeType::Array))
        return false;
    node.m_type = static_cast<NodeType>(type);

    const bool wide = version >= 3;
    node.m_value.i64 = 0;
    switch (node.m_type) {
    case NodeType::Null:
        break;
    case NodeType::String: {
        if (in.GetBytesLeft() < 4)
            return false;
        const uint32_t offset = in.ReadUInt32();
        if (offset >= m_pool.size())
            return false;
        node.m_value.str = m_pool.data() + offset;
        break;
    }
    case NodeType::Double:
        if (in.GetBytesLeft() < 8)
            return false;
        node.m_value.dbl = in.ReadDouble();
        break;
    case NodeType::Int64:
        if (in.GetBytesLeft() < (wide ? 8u : 4u))
            return false;
        node.m_value.i64 = wide ? in.ReadInt64() : static_cast<int64_t>(in.ReadInt32());
        break;
    case NodeType::Bool:
        if (in.GetBytesLeft() < 1)
            return false;
        node.m_value.boolean = in.ReadByte() != 0;
        break;
    case NodeType::Object:
    case NodeType::Array:
        if (wide) {
            if (in.GetBytesLeft() < 8)
                return false;
            node.m_value.container.childCount = in.ReadUInt32();
            node.m_value.container.span = in.ReadUInt32();
        } else {
            if (in.GetBytesLeft() < 4)
                return false;
            const int32_t childCount = in.ReadInt16();
            int32_t span = in.ReadInt16();
            if (version <= 1)
                span += 1;  // version 1 did not count the container itself
            if (childCount < 0 || span < 1)
                return false;
            node.m_value.container.childCount = static_cast<uint32_t>(childCount);
            node.m_value.container.span = static_cast<uint32_t>(span);
        }
        break;
    }
    return true;
}

// Every container's span must stay inside its parent's, its child count must
// match the children its span holds, and nesting must stay within bounds:
// lookups and writers walk children by span and trust these numbers.
bool StructuredData::CheckStructure() const
{
    struct Open {
        size_t end;
        uint32_t expectedChildren;
        uint32_t children;
    };
    std::vector<Open> open;
    const size_t count = m_nodes.size();
    for (size_t i = 0; i < count; ++i) {
        while (!open.empty() && open.back().end == i) {
            if (open.back().children != open.back().expectedChildren)
                return false;
            open.pop_back();
        }
        if (!open.empty())
            open.back().children += 1;
        const Node& node = m_nodes[i];
        if (!node.IsContainer())
            continue;
        const size_t span = node.m_value.container.span;
        if (span == 0 || span > count - i)
            return false;
        if (!open.empty() && i + span > open.back().end)
            return false;
        if (open.size() >= kMaxBinaryDepth)
            return false;
        open.push_back(Open{i + span, node.m_value.container.childCount, 0});
    }
    while (!open.empty()) {
        if (open.back().children != open.back().expectedChildren)
            return false;
        open.pop_back();
    }
    return true;
}

}  // namespace Tavo
