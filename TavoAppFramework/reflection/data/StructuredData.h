#pragma once

// The framework's value tree: one flat array of fixed-size nodes in document
// order plus one byte pool holding every name and string value.
//
// Readers query it with path strings: "$" is the first node, ".name" steps
// into an object member, "['a.b']" into a member whose name holds dots or
// brackets, "[3]" into an array element ("$.result", "$.sst[0]").
//
// Children of a container C are the nodes C+1 .. C+span-1; walk them with
//   for (auto* c = n->ChildrenBegin(); c != n->ChildrenEnd(); c = c->Next())
// The writer counts a node into its parent only; the spans of the containers
// still open are brought up to date whenever the tree hands out a node (root,
// index or path), so a walk from there sees what was written so far.
//
// Node and string pointers handed out stay valid until the tree changes: any
// addition may grow the node array or the pool and move them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StringPoolIndex.h"

namespace Tavo {

class Buffer;

class StructuredData {
public:
    // The numbers are also the type byte of the binary form.
    enum class NodeType : uint32_t {
        Null = 0,
        String = 1,
        Double = 2,
        Int64 = 3,
        Bool = 4,
        Object = 5,
        Array = 6,
    };

    enum class State : uint32_t {
        Loading = 0,   // a loader is decoding text in place in the pool
        Building = 1,  // the append-only writer is adding nodes
        Loaded = 2,    // finished by a loader; strings are where it decoded them
        Built = 3,     // finished by the writer or read from the binary form
    };

    // Constructor kinds.
    static constexpr int kEmptyObject = 1;
    static constexpr int kEmptyArray = 2;

    // Nesting accepted from the binary form; deeper files are refused.
    static constexpr uint32_t kMaxBinaryDepth = 512;

    // Version written by WriteBinary; ReadBinary accepts every version up to it.
    static constexpr int32_t kBinaryVersion = 3;

    // The four characters "VXSD" with the first one in the most significant byte.
    static constexpr uint32_t kBinaryMagic = (uint32_t('V') << 24) | (uint32_t('X') << 16) |
                                             (uint32_t('S') << 8) | uint32_t('D');

    class Node {
    public:
        Node();  // a null node with no name and no schema link

        NodeType GetType() const { return m_type; }
        bool IsNull() const { return m_type == NodeType::Null; }
        bool IsString() const { return m_type == NodeType::String; }
        bool IsDouble() const { return m_type == NodeType::Double; }
        bool IsInt64() const { return m_type == NodeType::Int64; }
        bool IsBool() const { return m_type == NodeType::Bool; }
        bool IsObject() const { return m_type == NodeType::Object; }
        bool IsArray() const { return m_type == NodeType::Array; }
        bool IsContainer() const { return IsObject() || IsArray(); }

        // Member name, or null for array elements and roots.
        const char* GetName() const { return m_name; }

        // Raw values; each gives 0 / null / false when the node has another type.
        const char* GetStringValue() const { return IsString() ? m_value.str : nullptr; }
        double GetDoubleValue() const { return IsDouble() ? m_value.dbl : 0.0; }
        int64_t GetInt64Value() const { return IsInt64() ? m_value.i64 : 0; }
        bool GetBoolValue() const { return IsBool() ? m_value.boolean : false; }
        uint32_t GetChildCount() const { return IsContainer() ? m_value.container.childCount : 0; }
        // 1 + the nodes of the subtree for containers, 1 for scalars.
        uint32_t GetSpan() const { return IsContainer() ? m_value.container.span : 1; }

        // Child walking (valid only on nodes inside a tree's node array).
        const Node* ChildrenBegin() const { return this + 1; }
        const Node* ChildrenEnd() const { return this + GetSpan(); }
        const Node* Next() const { return this + GetSpan(); }

        // Schema node that last validated this node (set by a validator).
        const Node* GetSchemaLink() const { return m_schema; }
        void SetSchemaLink(const Node* schemaNode) const { m_schema = schemaNode; }

        // Relative path lookups (".isPopup", "[0]", "['a.b'].c"); a null or
        // empty path gives the default: it never names the node itself.
        const Node* FindPath(const char* path) const;
        const char* GetString(const char* path, const char* defaultValue = nullptr) const;
        std::wstring GetWString(const char* path, const std::wstring& defaultValue = std::wstring()) const;
        int64_t GetInt64(const char* path, int64_t defaultValue = 0) const;
        double GetDouble(const char* path, double defaultValue = 0.0) const;
        bool GetBool(const char* path, bool defaultValue = false) const;
        const Node* GetObject(const char* path) const;
        const Node* GetArray(const char* path) const;

        // Direct member by exact name; the first member of that name decides.
        const Node* FindMember(const char* name) const;
        const char* GetMemberString(const char* name, const char* defaultValue = nullptr) const;
        int64_t GetMemberInt64(const char* name, int64_t defaultValue = 0) const;
        double GetMemberDouble(const char* name, double defaultValue = 0.0) const;
        bool GetMemberBool(const char* name, bool defaultValue = false) const;
        const Node* GetMemberObject(const char* name) const;
        const Node* GetMemberArray(const char* name) const;

        // index-th element of an array node (from 0), or null.
        const Node* GetElement(uint32_t index) const;

        // Scalar as text: "null", the string bytes, "%#g", "%lld", "true"/"false";
        // containers give nothing.
        void AppendValueText(std::string& out) const;
        std::string ValueToString() const;

    private:
        Node(NodeType type, const char* name) : m_type(type), m_name(name), m_value{}, m_schema(nullptr) {}

        static const char* StringOr(const Node* node, const char* defaultValue);
        static int64_t Int64Or(const Node* node, int64_t defaultValue);
        static double DoubleOr(const Node* node, double defaultValue);
        static bool BoolOr(const Node* node, bool defaultValue);
        friend class StructuredData;

        struct ContainerCounts {
            uint32_t childCount;
            uint32_t span;
        };
        union Value {
            const char* str;
            double dbl;
            int64_t i64;
            bool boolean;
            ContainerCounts container;
        };

        NodeType m_type;
        const char* m_name;
        Value m_value;
        mutable const Node* m_schema;
    };

    // Runs a schema validation: instance tree, schema tree, errors tree or null.
    // The JSON-schema validator (JsonSchemaValidator) is registered from the
    // start; tools and tests may put another one in its place.
    using ValidatorHook =
        std::function<bool(const StructuredData& instance, const StructuredData& schema, StructuredData* errors)>;
    // Returns the previously registered hook; an empty hook unregisters.
    static ValidatorHook SetValidatorHook(ValidatorHook hook);
    static bool HasValidatorHook();

    StructuredData();
    // kEmptyObject / kEmptyArray: a finished tree with one empty root; any other kind: empty.
    explicit StructuredData(int kind);
    StructuredData(const StructuredData& other);
    StructuredData& operator=(const StructuredData& other);
    ~StructuredData();

    // Copies pool, nodes, open stack, recorded pool length, state and schema;
    // the load filter and the depth stay as they are.
    void AssignFrom(const StructuredData& other);

    void Clear();
    void ResetForLoad();

    bool IsEmpty() const { return m_nodes.empty(); }
    bool IsFinished() const { return m_state == State::Loaded || m_state == State::Built; }
    State GetState() const { return m_state; }
    const Node* GetRoot() const
    {
        SyncOpenSpans();
        return m_nodes.empty() ? nullptr : m_nodes.data();
    }
    size_t GetNodeCount() const { return m_nodes.size(); }
    size_t GetNodeCountOf() const { return GetNodeCount(); }
    const Node* GetNode(size_t index) const
    {
        SyncOpenSpans();
        return index < m_nodes.size() ? &m_nodes[index] : nullptr;
    }
    int32_t GetDepth() const { return m_depth; }
    size_t GetOpenContainerCount() const { return m_openStack.size(); }
    const StructuredData* GetSchema() const { return m_schema; }

    // Writer. Names may be null (array elements, roots).
    void BeginObject(const char* name = nullptr);
    void BeginArray(const char* name = nullptr);
    void BeginContainer(const char* name, NodeType type);
    void EndObject();
    void EndArray();
    void AddNull(const char* name);
    void AddString(const char* name, const char* value);
    void AddDouble(const char* name, double value);
    void AddInt64(const char* name, int64_t value);
    void AddBool(const char* name, bool value);
    // Deep copy of a node of any tree under the given name.
    void AddValue(const char* name, const Node* node);

    // Absolute path queries ("$", "$.a.b", "$.list[2]"); defaults on any failure.
    const Node* Find(const char* path) const;
    const char* GetString(const char* path, const char* defaultValue = nullptr) const;
    std::wstring GetWString(const char* path, const std::wstring& defaultValue = std::wstring()) const;
    int64_t GetInt64(const char* path, int64_t defaultValue = 0) const;
    double GetDouble(const char* path, double defaultValue = 0.0) const;
    bool GetBool(const char* path, bool defaultValue = false) const;
    const Node* GetObject(const char* path) const;
    const Node* GetArray(const char* path) const;

    // Room for `nodes` more nodes and `poolBytes` more pool bytes, so that a
    // reader that knows the size of its input grows neither step by step.
    // The pool is left alone while a loader decodes text inside it.
    void Reserve(size_t nodes, size_t poolBytes);

    // Appends the root object's members as "?a=1&b=text" (or "&..." when out is not empty).
    void AppendUrlQuery(std::string& out) const;

    // Restricts the following loads to the subtree at an absolute path ("$.a.b").
    void SetLoadFilterPrefix(const char* path);

    // Validates this tree against a schema tree (this tree itself when null).
    // Fails, with an error record, when no validator is registered.
    bool Validate(const StructuredData* schema, StructuredData* errors);

    // Removes nodes from the end; containers around the removal point are reopened.
    void TruncateNodes(size_t count);
    void RemoveLastNode();

    // The pointer a node stores for a name or string value.
    const char* InternString(const char* text);
    const char* FindOrAddPoolString(const char* bytes, size_t length);

    // String pool access for loaders that decode text in place (after ResetForLoad):
    // the pool becomes length zero bytes plus one terminating NUL; returns its start.
    char* PreparePoolForLoad(size_t length);
    const char* GetPoolData() const { return m_pool.data(); }
    size_t GetPoolLength() const { return m_pool.size(); }
    size_t GetRecordedPoolLength() const { return m_recordedPoolLength; }

    // Binary form. WriteBinary may compact or rebuild the pool (pointers taken
    // before are invalid afterwards). ReadBinary replaces the tree and refuses
    // wrong magic, newer versions, truncated or inconsistent data (tree left empty).
    void WriteBinary(Buffer& out);
    bool ReadBinary(Buffer& in);
    void CompactStringPool();
    void RebuildStringPool();
    void WriteBinaryNode(Buffer& out, const Node& node) const;

private:
    bool AcceptsWrite() const;
    const char* AddPoolString(const char* bytes, size_t length, bool mayHoldNul);
    Node& AppendNode(const char* name, NodeType type);
    void CloseContainer();
    // Gives every open container the span of what it holds so far.
    void SyncOpenSpans() const
    {
        if (!m_openStack.empty())
            SyncOpenSpansNow();
    }
    void SyncOpenSpansNow() const;
    void RebasePointers(const char* oldBase, size_t oldSize, const char* newBase);
    bool ReadBinaryNode(Buffer& in, int32_t version, Node& node);
    bool CheckStructure() const;
    void AppendQueryValue(const Node* node, std::string& out) const;
    void ResetContents();

    std::vector<char> m_pool;
    // Finds strings already in m_pool while a tree is built; dropped whenever
    // the pool is replaced and once the tree is finished. Whole strings only:
    // the binary form's pool, which also shares tails of longer strings, is
    // made by RebuildStringPool when the tree is written.
    StringPoolIndex m_poolIndex{StringPoolIndex::Sharing::kWholeStrings};
    // False once the writer appended a string the pool may already have held
    // as the tail of a longer one: WriteBinary then rebuilds the pool.
    bool m_poolShared = true;
    // Mutable for the spans of open containers only (SyncOpenSpans).
    mutable std::vector<Node> m_nodes;
    State m_state = State::Building;
    size_t m_recordedPoolLength = 0;
    std::vector<uint32_t> m_openStack;
    int32_t m_depth = -1;
    const StructuredData* m_schema = nullptr;

    // Load filter.
    std::vector<std::string> m_filterSegments;
    int32_t m_filterMatched = -1;
    bool m_insideFilter = false;
};

}  // namespace Tavo
