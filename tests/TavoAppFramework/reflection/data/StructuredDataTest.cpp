/*
 * Exercises StructuredData in memory: building trees through Begin, Add and End calls, looking
 * values up by path or member, and the rules around string storage, load filters, truncation and
 * validation. A tree is a flat run of nodes in write order, where a container's span tells how
 * many nodes it covers, itself included; lookups and child walks hop from sibling to sibling by
 * that span. Names and string values live in a shared pool that can move as it grows, so several
 * tests read strings again after growth. Closing the outermost container finishes a tree, and
 * later additions become further top-level nodes. The validator hook is shared by the whole
 * process, so its fixture saves and restores it.
 */
#include "TavoAppFramework/reflection/data/StructuredData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using Tavo::StructuredData;
using Node = StructuredData::Node;
using NodeType = StructuredData::NodeType;
using State = StructuredData::State;

namespace {

// Root object:
//   a: {b: 7, "a.b": "dotted", list: [10, 20, {deep: true}]}
//   arr: [1, 2, 3]
//   s: "text"
//   d: 2.0
//   i: 2
//   t: true
//   n: null
//   x: "first x"
//   x: 9
class StructuredDataPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters to the tests: duplicate "x" members come as a string and then an
        // integer, and "a.b" sits beside "b" so that a dotted name can be told from a two-step
        // path. With the root this makes 20 nodes.
        tree.BeginObject(nullptr);
        tree.BeginObject("a");
        tree.AddInt64("b", 7);
        tree.AddString("a.b", "dotted");
        tree.BeginArray("list");
        tree.AddInt64(nullptr, 10);
        tree.AddInt64(nullptr, 20);
        tree.BeginObject(nullptr);
        tree.AddBool("deep", true);
        tree.EndObject();
        tree.EndArray();
        tree.EndObject();
        tree.BeginArray("arr");
        tree.AddInt64(nullptr, 1);
        tree.AddInt64(nullptr, 2);
        tree.AddInt64(nullptr, 3);
        tree.EndArray();
        tree.AddString("s", "text");
        tree.AddDouble("d", 2.0);
        tree.AddInt64("i", 2);
        tree.AddBool("t", true);
        tree.AddNull("n");
        tree.AddString("x", "first x");
        tree.AddInt64("x", 9);
        tree.EndObject();
    }

    StructuredData tree;
};

TEST_F(StructuredDataPaths, FinishedTreeShape)
{
    ASSERT_TRUE(tree.IsFinished());
    EXPECT_EQ(tree.GetState(), State::Built);
    const Node* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsObject());
    EXPECT_EQ(root->GetChildCount(), 9u);
    // The span of the root equals the node count because nothing was added after it was closed; a
    // later top-level node would raise just the count.
    EXPECT_EQ(root->GetSpan(), tree.GetNodeCount());
    EXPECT_EQ(tree.GetOpenContainerCount(), 0u);
    // With no container open the depth is -1, one below the value for an open root.
    EXPECT_EQ(tree.GetDepth(), -1);

    // Walking children by span visits the members in order.
    std::string names;
    // Next() moves by the span of the current node. From "a" at node 1, which covers 8 nodes, it
    // lands on "arr" at node 9 without visiting the descendants in between.
    for (const Node* c = root->ChildrenBegin(); c != root->ChildrenEnd(); c = c->Next())
        names += std::string(c->GetName()) + ",";
    EXPECT_EQ(names, "a,arr,s,d,i,t,n,x,x,");
}

TEST_F(StructuredDataPaths, PathTable)
{
    // The type is compared for paths that are found, and intValue just for integer nodes; the
    // zeros in other rows are placeholders.
    struct Case {
        const char* path;
        bool found;
        NodeType type;
        int64_t intValue;  // for integer results
    };
    const Case cases[] = {
        {"$", true, NodeType::Object, 0},
        {"$.a", true, NodeType::Object, 0},
        {"$.a.b", true, NodeType::Int64, 7},
        {"$.a['a.b']", true, NodeType::String, 0},
        {"$['a'].b", true, NodeType::Int64, 7},
        {"$.a.list[1]", true, NodeType::Int64, 20},
        {"$.a.list[2].deep", true, NodeType::Bool, 0},
        {"$.a.list[ 2].deep", true, NodeType::Bool, 0},  // strtol skips leading space
        {"$.arr[]", true, NodeType::Int64, 1},            // no digits reads element 0
        {"$.arr[+2]", true, NodeType::Int64, 3},
        {"$.arr[3]", false, NodeType::Null, 0},
        {"$.arr[-1]", false, NodeType::Null, 0},
        {"$.arr[1x]", false, NodeType::Null, 0},
        {"$.arr[1", false, NodeType::Null, 0},
        {"$.arr.b", false, NodeType::Null, 0},  // name step on an array
        {"$.a[0]", false, NodeType::Null, 0},   // index step on an object
        {"$.missing", false, NodeType::Null, 0},
        {"$.A", false, NodeType::Null, 0},  // names are case-sensitive
        {"$.a.b.c", false, NodeType::Null, 0},
        {"$x", false, NodeType::Null, 0},
        {"$/a", false, NodeType::Null, 0},
        {"a", false, NodeType::Null, 0},
        {"", false, NodeType::Null, 0},
        {"$['a\\'b']", false, NodeType::Null, 0},
        {"$['a", false, NodeType::Null, 0},
        {"$['a'x]", false, NodeType::Null, 0},  // quote not followed by ']' reads as index
        {"$.x", true, NodeType::String, 0},     // first of two members named x
        {"$.n", true, NodeType::Null, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Node* node = tree.Find(c.path);
        // Whether a node exists is separate from its type: "$.n" must give a node of type Null,
        // while a failed path gives a null pointer. The ASSERT also protects the dereference
        // below.
        ASSERT_EQ(node != nullptr, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(node->GetType(), c.type);
        if (c.type == NodeType::Int64) {
            EXPECT_EQ(node->GetInt64Value(), c.intValue);
        }
    }
    EXPECT_EQ(tree.Find(nullptr), nullptr);
    EXPECT_STREQ(tree.GetString("$.a['a.b']"), "dotted");
    EXPECT_EQ(tree.Find("$"), tree.GetRoot());
}

TEST_F(StructuredDataPaths, TypedGettersConvertOnlyWhereAllowed)
{
    EXPECT_STREQ(tree.GetString("$.s", "def"), "text");
    EXPECT_STREQ(tree.GetString("$.i", "def"), "def");
    // Without a second argument the default is a null pointer, so callers that omit it must be
    // ready for null on a type mismatch as well as on a missing path.
    EXPECT_EQ(tree.GetString("$.i"), nullptr);

    EXPECT_EQ(tree.GetInt64("$.i", -1), 2);
    // The stored value is 2.0, which would fit an integer exactly, yet the default is returned.
    // Widening works in one direction, from integer to double.
    EXPECT_EQ(tree.GetInt64("$.d", -1), -1);  // a double is not an integer
    EXPECT_EQ(tree.GetInt64("$.s", -1), -1);

    EXPECT_DOUBLE_EQ(tree.GetDouble("$.d", -1.0), 2.0);
    EXPECT_DOUBLE_EQ(tree.GetDouble("$.i", -1.0), 2.0);  // integers widen to double
    EXPECT_DOUBLE_EQ(tree.GetDouble("$.t", -1.0), -1.0);

    EXPECT_TRUE(tree.GetBool("$.t", false));
    // Asked twice with opposite defaults: getting the default back both times shows that the
    // integer 1 is not converted. One call alone could not tell a conversion from a default.
    EXPECT_TRUE(tree.GetBool("$.arr[0]", true));    // integer 1 is not a bool
    EXPECT_FALSE(tree.GetBool("$.arr[0]", false));
    EXPECT_FALSE(tree.GetBool("$.s", false));

    EXPECT_EQ(tree.GetObject("$.a"), tree.Find("$.a"));
    EXPECT_EQ(tree.GetObject("$.arr"), nullptr);
    // The container getters return the very node that Find gives, or null when the kind differs;
    // an object is not accepted as an array or the reverse.
    EXPECT_EQ(tree.GetArray("$.arr"), tree.Find("$.arr"));
    EXPECT_EQ(tree.GetArray("$.a"), nullptr);

    EXPECT_EQ(tree.GetWString("$.s"), L"text");
    EXPECT_EQ(tree.GetWString("$.i", L"fallback"), L"fallback");
}

TEST_F(StructuredDataPaths, RelativeAndMemberGetters)
{
    const Node* a = tree.Find("$.a");
    ASSERT_NE(a, nullptr);
    // Relative paths start with their first step, a dot or a bracket, and have no leading "$".
    // They are resolved among the children of the node they are called on.
    EXPECT_EQ(a->GetInt64(".b", 0), 7);
    EXPECT_TRUE(a->GetBool(".list[2].deep", false));
    EXPECT_EQ(a->GetArray(".list"), tree.Find("$.a.list"));
    EXPECT_EQ(a->GetObject(".list[2]"), tree.Find("$.a.list[2]"));
    EXPECT_STREQ(a->GetString("['a.b']"), "dotted");
    EXPECT_EQ(a->GetWString("['a.b']"), L"dotted");
    EXPECT_DOUBLE_EQ(a->GetDouble(".b", 0.0), 7.0);
    // Null or empty relative paths never name the node itself.
    EXPECT_EQ(a->FindPath(""), nullptr);
    EXPECT_EQ(a->FindPath(nullptr), nullptr);
    // An empty path finds nothing, so a typed getter falls back to its default rather than reading
    // the node itself.
    EXPECT_EQ(a->GetInt64("", 5), 5);

    const Node* root = tree.GetRoot();
    EXPECT_EQ(root->FindMember("s"), tree.Find("$.s"));
    // An empty name matches no member, even in a tree that holds one added under an empty name.
    EXPECT_EQ(root->FindMember(""), nullptr);
    EXPECT_EQ(root->FindMember(nullptr), nullptr);
    EXPECT_STREQ(root->GetMemberString("s", nullptr), "text");
    EXPECT_EQ(root->GetMemberInt64("i", 0), 2);
    // The member getters follow the same conversion rule as the path getters: the integer 2 is
    // delivered as 2.0.
    EXPECT_DOUBLE_EQ(root->GetMemberDouble("i", 0.0), 2.0);
    EXPECT_DOUBLE_EQ(root->GetMemberDouble("d", 0.0), 2.0);
    EXPECT_TRUE(root->GetMemberBool("t", false));
    EXPECT_EQ(root->GetMemberObject("a"), a);
    EXPECT_EQ(root->GetMemberArray("arr"), tree.Find("$.arr"));
    EXPECT_EQ(root->GetMemberArray("a"), nullptr);
    // The first x (a string) decides even though a later x is an integer.
    EXPECT_EQ(root->GetMemberInt64("x", -3), -3);
    // Members of something that is not an object give the default.
    EXPECT_EQ(tree.Find("$.arr")->GetMemberInt64("x", -4), -4);
}

TEST_F(StructuredDataPaths, GetElementBounds)
{
    const Node* arr = tree.Find("$.arr");
    ASSERT_NE(arr, nullptr);
    EXPECT_EQ(arr->GetElement(0)->GetInt64Value(), 1);
    EXPECT_EQ(arr->GetElement(2)->GetInt64Value(), 3);
    // "arr" has three elements, so 3 is the first index past the end and yields null instead of
    // the node that follows the array.
    EXPECT_EQ(arr->GetElement(3), nullptr);
    // The cast gives 4294967295, the largest index; it must be rejected like any other index past
    // the end.
    EXPECT_EQ(arr->GetElement(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_EQ(tree.Find("$.a")->GetElement(0), nullptr);  // objects have no elements
    const Node* list = tree.Find("$.a.list");
    // The element at index 2 is an object behind two scalars; both ways of addressing it lead to
    // the same node.
    EXPECT_EQ(list->GetElement(2), tree.Find("$.a.list[2]"));
}

TEST(StructuredData, EmptyTreeAndScalarRoot)
{
    StructuredData empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsFinished());
    EXPECT_EQ(empty.GetRoot(), nullptr);
    EXPECT_EQ(empty.Find("$"), nullptr);
    // Queries on a tree without nodes are allowed and yield the default, so callers need no check
    // for emptiness first.
    EXPECT_EQ(empty.GetInt64("$", 12), 12);

    StructuredData scalar;
    scalar.AddInt64(nullptr, 42);
    // A lone scalar can serve as the root, and "$" finds it although the tree does not count as
    // finished.
    ASSERT_NE(scalar.Find("$"), nullptr);
    EXPECT_EQ(scalar.GetInt64("$", 0), 42);
    EXPECT_FALSE(scalar.IsFinished());  // only closing a container finishes a tree
}

TEST(StructuredData, ElementWalkBeyond65535)
{
    // More elements than a 16-bit counter can hold. The values equal their indexes, so an index
    // cut to 16 bits would show up: 65536 would read 0.
    StructuredData tree;
    tree.BeginArray(nullptr);
    for (int64_t i = 0; i < 70000; ++i)
        tree.AddInt64(nullptr, i);
    tree.EndArray();
    EXPECT_EQ(tree.GetInt64("$[69999]", -1), 69999);
    EXPECT_EQ(tree.GetInt64("$[65536]", -1), 65536);
    // The last valid index is 69999; the lookup one past it must stop at the end of the array.
    EXPECT_EQ(tree.Find("$[70000]"), nullptr);
}

TEST(StructuredData, KindConstructors)
{
    // The constructor argument yields a tree whose root container is already closed, which is why
    // it is finished and has span 1.
    StructuredData object(StructuredData::kEmptyObject);
    EXPECT_TRUE(object.IsFinished());
    EXPECT_EQ(object.GetState(), State::Built);
    ASSERT_NE(object.GetObject("$"), nullptr);
    EXPECT_EQ(object.GetRoot()->GetChildCount(), 0u);
    EXPECT_EQ(object.GetRoot()->GetSpan(), 1u);

    // Values added afterwards become top-level nodes after the root.
    object.AddInt64("later", 5);
    EXPECT_EQ(object.GetNodeCount(), 2u);
    EXPECT_EQ(object.GetRoot()->GetSpan(), 1u);
    // "later" exists as node 1 but is not a member of the root, so a path from "$" does not reach
    // it.
    EXPECT_EQ(object.GetInt64("$.later", -1), -1);

    StructuredData array(StructuredData::kEmptyArray);
    EXPECT_TRUE(array.IsFinished());
    ASSERT_NE(array.GetArray("$"), nullptr);

    // With an argument that is neither of the two constants the tree starts out like a
    // default-constructed one: no nodes and not finished.
    StructuredData other(7);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_FALSE(other.IsFinished());
}

TEST(StructuredData, ValueTypesAndText)
{
    StructuredData tree;
    tree.BeginArray(nullptr);
    tree.AddNull(nullptr);
    tree.AddString(nullptr, "plain & text");
    tree.AddDouble(nullptr, 1.5);
    tree.AddDouble(nullptr, 1e20);
    tree.AddInt64(nullptr, std::numeric_limits<int64_t>::min());
    tree.AddBool(nullptr, false);
    tree.AddBool(nullptr, true);
    tree.BeginObject(nullptr);
    tree.EndObject();
    tree.EndArray();

    // Doubles are printed with six significant digits and trailing zeros are kept: 1.5 gives
    // "1.50000" and 1e20 switches to the exponent form. The last entry stands for the empty
    // object, since containers have no value text.
    const char* expected[] = {"null", "plain & text", "1.50000", "1.00000e+20", "-9223372036854775808",
                              "false", "true", ""};
    const Node* root = tree.GetRoot();
    ASSERT_EQ(root->GetChildCount(), 8u);
    for (uint32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(root->GetElement(i)->ValueToString(), expected[i]);
    }
    std::string appended = "x=";
    root->GetElement(2)->AppendValueText(appended);
    // AppendValueText adds to what the string already holds, while ValueToString returns the text
    // on its own.
    EXPECT_EQ(appended, "x=1.50000");
}

TEST(StructuredData, WideStringWidensBytesWithoutDecoding)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    // These two bytes are one character in UTF-8, but the result is expected to have two units,
    // one for each byte.
    tree.AddString("e", "\xC3\xA9");
    tree.EndObject();
    const std::wstring wide = tree.GetWString("$.e");
    ASSERT_EQ(wide.size(), 2u);
    // The byte must be widened as unsigned. Where char is signed, a plain conversion would extend
    // the sign and give 0xFFFFFFC3 with a 32-bit wchar_t.
    EXPECT_EQ(static_cast<uint32_t>(wide[0]), 0xC3u);
    EXPECT_EQ(static_cast<uint32_t>(wide[1]), 0xA9u);
}

// The writer shares equal whole strings; the pool as the binary form writes it
// (CompactStringPool) also shares tails of longer strings.
TEST(StructuredData, InterningSharesEqualStringsAndCompactingSharesTails)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddString("k", "abc");
    const size_t afterAbc = tree.GetPoolLength();
    tree.AddString("k", "bc");  // tail of "abc", kept apart while writing
    const size_t afterBc = tree.GetPoolLength();
    // "bc" costs two letters and a NUL, hence 3 more bytes; its name "k" is already in the pool
    // and adds nothing.
    EXPECT_EQ(afterBc, afterAbc + 3);
    tree.AddString("k", "abc");
    // The second "abc" equals a whole stored string and is reused, so the length does not move.
    EXPECT_EQ(tree.GetPoolLength(), afterBc);
    tree.AddString("", "");
    EXPECT_EQ(tree.GetPoolLength(), afterBc);
    tree.EndObject();

    const Node* root = tree.GetRoot();
    const Node* first = root->ChildrenBegin();
    ASSERT_NE(first, nullptr);
    const Node* second = first->Next();
    const Node* third = second->Next();
    const Node* fourth = third->Next();
    EXPECT_STREQ(second->GetStringValue(), "bc");
    // These compare addresses, not text: equal strings must be the same pool entry, for values and
    // names alike.
    EXPECT_EQ(third->GetStringValue(), first->GetStringValue());
    EXPECT_EQ(first->GetName(), second->GetName());
    // Empty strings and names sit at pool offset 0.
    EXPECT_EQ(fourth->GetStringValue(), tree.GetPoolData());
    EXPECT_EQ(fourth->GetName(), tree.GetPoolData());
    EXPECT_EQ(tree.GetPoolData()[0], '\0');

    tree.CompactStringPool();
    // Compaction drops the separate copy of "bc", which brings the length back to what it was
    // before those 3 bytes were added.
    EXPECT_EQ(tree.GetPoolLength(), afterAbc);
    // The string addresses are read again from the nodes, because compaction lays the pool out
    // anew and repoints the nodes.
    first = tree.GetRoot()->ChildrenBegin();
    second = first->Next();
    EXPECT_EQ(second->GetStringValue(), first->GetStringValue() + 1);
    EXPECT_EQ(first->Next()->Next()->GetStringValue(), first->GetStringValue());

    // The pool moves as it grows; stored pointers follow it.
    for (int i = 0; i < 500; ++i)
        tree.AddString(nullptr, ("value number " + std::to_string(i)).c_str());
    EXPECT_STREQ(tree.GetRoot()->GetMemberString("k"), "abc");
    EXPECT_STREQ(tree.GetNode(tree.GetNodeCount() - 1)->GetStringValue(), "value number 499");
    // The given length is 3, without the NUL. Finding the existing entry after so much growth
    // shows that the lookup for equal strings still matches the pool's present position.
    EXPECT_EQ(tree.FindOrAddPoolString("abc", 3), tree.GetRoot()->GetMemberString("k"));
    // Null stays null, so "no name" remains distinct from the empty string.
    EXPECT_EQ(tree.InternString(nullptr), nullptr);
}

// Room reserved ahead moves the pool; the strings the nodes hold follow it.
TEST(StructuredData, ReserveKeepsStringsReadable)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddString("name", "first value");
    // Called while the root is still open, and again below once it is closed; in both states the
    // strings already stored must remain readable and the open container must accept further
    // members.
    tree.Reserve(100, 1 << 20);
    tree.AddString("other", "second value");
    tree.EndObject();
    tree.Reserve(100, 1 << 21);
    EXPECT_STREQ(tree.GetString("$.name"), "first value");
    EXPECT_STREQ(tree.GetString("$.other"), "second value");
    EXPECT_EQ(tree.GetRoot()->GetSpan(), 3u);
}

TEST(StructuredData, AddStringFromOwnPoolSurvivesGrowth)
{
    // AddString stores a name as well as a value. If storing the name moves the pool, a value
    // pointer into the old pool would dangle, so the call has to cope with arguments from its own
    // storage.
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddString("source", "shared value");
    // Using a string of this very tree as the value while the name grows the pool.
    for (int i = 0; i < 64; ++i) {
        // Fetched again in each round, because the previous AddString may have moved the pool and
        // left the old pointer stale. The lookup works although the root is still open.
        const char* value = tree.GetRoot()->GetMemberString("source");
        tree.AddString(("name" + std::to_string(i)).c_str(), value);
    }
    tree.EndObject();
    EXPECT_STREQ(tree.GetString("$.name63"), "shared value");
    EXPECT_STREQ(tree.GetString("$.name0"), "shared value");
}

TEST(StructuredData, CopiesAreIndependent)
{
    StructuredData source;
    source.BeginObject(nullptr);
    source.AddString("name", "value");
    source.BeginArray("list");
    source.AddInt64(nullptr, 3);
    source.EndArray();
    source.EndObject();

    StructuredData copy(source);
    EXPECT_EQ(copy.GetState(), State::Built);
    EXPECT_EQ(copy.GetNodeCount(), source.GetNodeCount());
    EXPECT_STREQ(copy.GetString("$.name"), "value");
    // EXPECT_NE on two char pointers compares addresses. The texts are equal, and different
    // addresses show that the copy has a pool of its own.
    EXPECT_NE(copy.GetString("$.name"), source.GetString("$.name"));  // points into its own pool
    EXPECT_EQ(copy.GetInt64("$.list[0]", 0), 3);

    StructuredData assigned;
    assigned = source;
    // Clearing the source is the real test of independence: a copy that still pointed into the
    // source's pool would lose its strings here.
    source.Clear();
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_STREQ(assigned.GetString("$.name"), "value");
    EXPECT_STREQ(copy.GetString("$.name"), "value");
    // Assigning a tree to itself must not release the pool before it is copied.
    assigned = assigned;
    EXPECT_STREQ(assigned.GetString("$.name"), "value");
}

TEST(StructuredData, AddValueDeepCopies)
{
    StructuredData source;
    source.BeginObject(nullptr);
    source.AddString("s", "text");
    source.BeginArray("arr");
    source.BeginObject(nullptr);
    source.AddDouble("d", 0.25);
    source.EndObject();
    source.BeginArray(nullptr);
    source.EndArray();
    source.EndArray();
    source.EndObject();

    StructuredData target;
    target.BeginObject(nullptr);
    // The copied node takes the name given here, not the one it had: the unnamed source root
    // becomes "copy", and the scalar "d" below becomes "number".
    target.AddValue("copy", source.GetRoot());
    target.AddValue("number", source.Find("$.arr[0].d"));
    target.EndObject();
    EXPECT_TRUE(target.IsFinished());
    EXPECT_STREQ(target.GetString("$.copy.s"), "text");
    EXPECT_DOUBLE_EQ(target.GetDouble("$.copy.arr[0].d", 0), 0.25);
    EXPECT_EQ(target.GetArray("$.copy.arr[1]")->GetChildCount(), 0u);
    EXPECT_DOUBLE_EQ(target.GetDouble("$.number", 0), 0.25);
    // The root counts itself, the 6 nodes of the copied source and the single number: 1 + 6 + 1 =
    // 8. Spans of enclosing containers must therefore grow by whole subtrees.
    EXPECT_EQ(target.GetRoot()->GetSpan(), target.GetNodeCount());

    // Copying a container into an empty tree finishes it.
    StructuredData fresh;
    // The copied container brings its own end with it, so no End call is needed for the tree to
    // count as finished.
    fresh.AddValue(nullptr, source.GetRoot());
    EXPECT_TRUE(fresh.IsFinished());
    EXPECT_EQ(fresh.GetNodeCount(), source.GetNodeCount());

    // Copying a subtree of the same tree into itself.
    StructuredData self;
    self.BeginObject(nullptr);
    self.BeginObject("inner");
    self.AddString("k", "v");
    self.EndObject();
    // The source pointer lies in the same node storage that grows during the copy, so AddValue
    // must not depend on it staying valid while it appends.
    self.AddValue("again", self.Find("$.inner"));
    self.EndObject();
    EXPECT_STREQ(self.GetString("$.again.k"), "v");
    EXPECT_STREQ(self.GetString("$.inner.k"), "v");
}

TEST(StructuredData, WriterMisuseStaysConsistent)
{
    StructuredData tree;
    tree.EndObject();  // nothing open: no node changes
    EXPECT_TRUE(tree.IsEmpty());
    tree.BeginObject(nullptr);
    tree.AddInt64("a", 1);
    // An open tree can be queried as far as it has been written; being unfinished affects the
    // state, not the lookups.
    EXPECT_FALSE(tree.IsFinished());  // a Begin without its End
    EXPECT_EQ(tree.GetOpenContainerCount(), 1u);
    EXPECT_EQ(tree.GetInt64("$.a", 0), 1);
}

TEST(StructuredData, UrlQuery)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    // The members cover the different treatments: scalars become name=value, arrays join their
    // elements with commas, the object member "d" leaves no trace, and an empty array still yields
    // "e=".
    tree.AddInt64("a", 1);
    tree.AddString("b", "x y&z");
    tree.BeginArray("c");
    tree.AddInt64(nullptr, 1);
    tree.AddInt64(nullptr, 2);
    tree.EndArray();
    tree.BeginObject("d");
    tree.AddInt64("skipped", 1);
    tree.EndObject();
    tree.AddDouble("f", 1.5);
    tree.AddNull("g");
    tree.BeginArray("e");
    tree.EndArray();
    tree.AddBool("", true);  // no usable name: left out
    tree.EndObject();

    std::string query;
    tree.AppendUrlQuery(query);
    // The string had no question mark, so the first parameter opens with "?" and the rest use "&".
    // In the value, the space becomes %20 and the ampersand %26, since a bare ampersand would
    // start a new parameter.
    EXPECT_EQ(query, "?a=1&b=x%20y%26z&c=1,2&f=1.50000&g=null&e=");

    std::string continued = "path?k=v";
    tree.AppendUrlQuery(continued);
    // The string already contains a "?", so the first parameter is joined with "&" instead.
    EXPECT_EQ(continued, "path?k=v&a=1&b=x%20y%26z&c=1,2&f=1.50000&g=null&e=");

    StructuredData arrayRoot(StructuredData::kEmptyArray);
    std::string untouched = "u";
    arrayRoot.AppendUrlQuery(untouched);
    // Parameters need names, and the root of this tree is an array, so the string is left as it
    // was.
    EXPECT_EQ(untouched, "u");
}

TEST(StructuredData, UrlQueryNestedArraysAndObjectElements)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.BeginArray("v");
    tree.AddString(nullptr, "a b");
    tree.BeginArray(nullptr);
    tree.AddInt64(nullptr, 2);
    tree.AddInt64(nullptr, 3);
    tree.EndArray();
    tree.BeginObject(nullptr);
    tree.AddInt64("k", 4);
    tree.EndObject();
    tree.EndArray();
    tree.EndObject();
    std::string query;
    tree.AppendUrlQuery(query);
    // The nested array is flattened into the same comma list. The object element contributes its
    // members as parameters of their own, which leaves a comma before "&k=4".
    EXPECT_EQ(query, "?v=a%20b,2,3,&k=4");
}

TEST(StructuredData, LoadFilterKeepsOnlyTheNamedSubtree)
{
    StructuredData tree;
    // Set before the root is opened, because the filter takes effect for containers opened
    // afterwards.
    tree.SetLoadFilterPrefix("$.a.b");
    // {a: {b: {c: 1}, x: 2}, b: {}}
    tree.BeginObject(nullptr);
    tree.BeginObject("a");
    tree.BeginObject("b");
    tree.AddInt64("c", 1);
    tree.EndObject();
    tree.AddInt64("x", 2);
    tree.EndObject();
    // This "b" has the path "$.b", not "$.a.b", so an equal last name is not enough to be kept.
    tree.BeginObject("b");
    tree.EndObject();
    tree.EndObject();

    // Just "b" and its member "c" are stored. The enclosing root and "a" leave no nodes, so "b"
    // becomes the root and "c" is reached as "$.c", without the filtered prefix.
    ASSERT_EQ(tree.GetNodeCount(), 2u);
    EXPECT_TRUE(tree.IsFinished());
    EXPECT_STREQ(tree.GetRoot()->GetName(), "b");
    EXPECT_EQ(tree.GetInt64("$.c", 0), 1);
    EXPECT_EQ(tree.GetRoot()->GetSpan(), 2u);

    // The filter stays for later loads; a filtered path reaching a scalar keeps nothing.
    tree.SetLoadFilterPrefix("$.a");
    // Clear removes the nodes but keeps the filter, so the build below is filtered by "$.a". Its
    // match is the scalar 5 and not a container, hence the tree stays empty.
    tree.Clear();
    tree.BeginObject(nullptr);
    tree.AddInt64("a", 5);
    tree.EndObject();
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(StructuredData, LoadFilterRetainsEveryMatch)
{
    StructuredData tree;
    tree.SetLoadFilterPrefix("$.item");
    tree.BeginObject(nullptr);
    tree.BeginObject("item");
    tree.AddInt64("n", 1);
    tree.EndObject();
    tree.BeginArray("other");
    tree.BeginObject("item");  // wrong depth: not retained
    tree.AddInt64("n", 99);
    tree.EndObject();
    tree.EndArray();
    tree.BeginObject("item");
    tree.AddInt64("n", 2);
    tree.EndObject();
    tree.EndObject();

    // Both matching objects are kept side by side at top level, each with one member, which makes
    // 4 nodes. The first is the root, so "$.n" reads 1, and the second has to be reached by node
    // index.
    ASSERT_EQ(tree.GetNodeCount(), 4u);
    EXPECT_EQ(tree.GetInt64("$.n", 0), 1);
    // One operand is a std::string, so this compares the text of the name and not its address.
    EXPECT_EQ(tree.GetNode(2)->GetName(), std::string("item"));
    EXPECT_EQ(tree.GetNode(3)->GetInt64Value(), 2);
}

TEST(StructuredData, LoadFilterMisuse)
{
    // Three ways in which a filter request has no effect; in all of them the tree is then built as
    // if no filter had been set.
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.SetLoadFilterPrefix("$.a");  // open container: ignored
    tree.AddInt64("kept", 1);
    tree.EndObject();
    EXPECT_EQ(tree.GetInt64("$.kept", 0), 1);

    StructuredData relative;
    relative.SetLoadFilterPrefix("a.b");  // not absolute: filter stays off
    relative.BeginObject(nullptr);
    relative.AddInt64("v", 3);
    relative.EndObject();
    EXPECT_EQ(relative.GetInt64("$.v", 0), 3);

    StructuredData rootOnly;
    rootOnly.SetLoadFilterPrefix("$");  // "$" alone: no filter
    rootOnly.BeginObject(nullptr);
    rootOnly.AddInt64("v", 4);
    rootOnly.EndObject();
    EXPECT_EQ(rootOnly.GetInt64("$.v", 0), 4);
}

TEST(StructuredData, TruncateReopensContainers)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.AddInt64("x", 1);
    tree.BeginArray("y");
    tree.AddInt64(nullptr, 1);
    tree.AddInt64(nullptr, 2);
    tree.EndArray();
    tree.EndObject();
    ASSERT_EQ(tree.GetNodeCount(), 5u);

    // The argument is the number of nodes to keep: the root and "x" stay, while "y" and its two
    // elements go.
    tree.TruncateNodes(2);
    ASSERT_EQ(tree.GetNodeCount(), 2u);
    EXPECT_EQ(tree.GetRoot()->GetChildCount(), 1u);
    EXPECT_EQ(tree.GetRoot()->GetSpan(), 2u);
    // The cut lies inside the root, so the root is open again with its child count and span
    // reduced to what is left. It needs another EndObject, which follows below.
    EXPECT_EQ(tree.GetOpenContainerCount(), 1u);
    EXPECT_EQ(tree.GetState(), State::Built);
    tree.EndObject();
    EXPECT_EQ(tree.GetOpenContainerCount(), 0u);

    // Cutting to zero removes the root as well, so no container is left to reopen.
    tree.TruncateNodes(0);
    EXPECT_TRUE(tree.IsEmpty());
    tree.TruncateNodes(0);  // nothing left: no effect
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(StructuredData, RemovingInsideClosedObjectReopensEveryEnclosingContainer)
{
    StructuredData tree;
    tree.BeginObject(nullptr);
    tree.BeginObject("a");
    tree.BeginObject("b");
    tree.AddInt64("c", 1);
    tree.AddInt64("d", 2);
    tree.EndObject();
    tree.EndObject();
    tree.EndObject();

    // The last node is "d", inside "b", inside "a", inside the root. All three were closed and are
    // opened again, since the removal point lies within each of them.
    tree.RemoveLastNode();
    EXPECT_EQ(tree.GetOpenContainerCount(), 3u);
    EXPECT_EQ(tree.Find("$.a.b")->GetChildCount(), 1u);
    EXPECT_EQ(tree.Find("$.a")->GetChildCount(), 1u);
    // Spans shrink along the whole chain, for the root from 5 to 4, while the child counts of "a"
    // and the root stay the same because their direct children are unchanged.
    EXPECT_EQ(tree.GetRoot()->GetSpan(), 4u);
    // Writing goes on at the removal point.
    tree.AddInt64("e", 3);
    EXPECT_EQ(tree.GetInt64("$.a.b.e", 0), 3);
    // Spans of open containers are kept current during writing, so the root already counts "e"
    // before any End call.
    EXPECT_EQ(tree.GetRoot()->GetSpan(), 5u);
}

TEST(StructuredData, ClearAndResetForLoad)
{
    StructuredData tree(StructuredData::kEmptyObject);
    tree.Clear();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(tree.GetState(), State::Building);
    // Clear empties the pool completely, including the NUL at offset 0 that stands for empty
    // strings.
    EXPECT_EQ(tree.GetPoolLength(), 0u);
    EXPECT_EQ(tree.GetRecordedPoolLength(), 0u);

    tree.ResetForLoad();
    EXPECT_EQ(tree.GetState(), State::Loading);
    // A loader puts its text in the pool and points nodes at it.
    char* pool = tree.PreparePoolForLoad(8);
    // Eight bytes: the name "k" with its NUL, then "value" with its NUL, which the literal
    // supplies. The value therefore begins at offset 2.
    std::memcpy(pool, "k\0value", 8);
    tree.BeginObject(nullptr);
    tree.AddString(pool, pool + 2);
    tree.EndObject();
    // Closing the root moves a tree from Loading to Loaded, where a tree built by the ordinary
    // calls would become Built.
    EXPECT_EQ(tree.GetState(), State::Loaded);
    EXPECT_EQ(tree.GetString("$.k"), pool + 2);  // no copy was made
}

// Isolates tests from the process-wide hook: it is taken out before each test and put back
// afterwards, so a validator registered elsewhere neither affects these tests nor gets lost.
class ValidatorHookTest : public ::testing::Test {
protected:
    void SetUp() override { previous = StructuredData::SetValidatorHook(nullptr); }
    void TearDown() override { StructuredData::SetValidatorHook(previous); }
    // Holds what SetValidatorHook returned in SetUp, namely the hook that was installed until
    // then; TearDown hands it back.
    StructuredData::ValidatorHook previous;
};

TEST_F(ValidatorHookTest, NoValidatorFailsWithRecord)
{
    StructuredData tree(StructuredData::kEmptyObject);
    StructuredData errors;
    EXPECT_FALSE(StructuredData::HasValidatorHook());
    // Without a hook, validation fails rather than passing unchecked. The reason goes into the
    // error tree if one is given, and a null pointer for it is accepted.
    EXPECT_FALSE(tree.Validate(nullptr, &errors));
    EXPECT_FALSE(tree.Validate(nullptr, nullptr));
    EXPECT_EQ(tree.GetSchema(), nullptr);
    const Node* list = errors.GetArray("$");
    ASSERT_NE(list, nullptr);
    // The error tree has an array as its root, which carries a name even though it lies at top
    // level; the entries are objects with a "message" member.
    EXPECT_STREQ(list->GetName(), "validationErrors");
    EXPECT_NE(errors.GetString("$[0].message"), nullptr);
}

TEST_F(ValidatorHookTest, RegisteredValidatorDecides)
{
    StructuredData tree(StructuredData::kEmptyObject);
    StructuredData schema(StructuredData::kEmptyObject);
    const StructuredData* seenSchema = nullptr;
    bool verdict = false;
    StructuredData::SetValidatorHook(
        [&](const StructuredData& instance, const StructuredData& s, StructuredData* errors) {
            // The lambda captures locals by reference, so it must not be called once the test body
            // has ended; TearDown replaces it. It also reads verdict at call time, which lets the
            // test change the outcome without registering again.
            seenSchema = &s;
            instance.GetRoot()->SetSchemaLink(s.GetRoot());
            return verdict;
        });
    EXPECT_FALSE(tree.Validate(&schema, nullptr));
    EXPECT_EQ(seenSchema, &schema);
    // A failed validation does not record the schema, even though the hook has already set a link
    // on the root node.
    EXPECT_EQ(tree.GetSchema(), nullptr);

    verdict = true;
    EXPECT_TRUE(tree.Validate(&schema, nullptr));
    // Success records the address of the schema tree, so the schema has to outlive its use through
    // GetSchema and the node links.
    EXPECT_EQ(tree.GetSchema(), &schema);
    EXPECT_EQ(tree.GetRoot()->GetSchemaLink(), schema.GetRoot());

    // Without a schema tree the tree itself serves as the schema.
    EXPECT_TRUE(tree.Validate(nullptr, nullptr));
    EXPECT_EQ(seenSchema, &tree);
}

}  // namespace
