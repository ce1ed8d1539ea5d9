/*
 * Turns text into trees, trees into text and two trees into a pass or fail result, so that a JSON
 * test can state what it expects in a line or two. Parsing and writing go through JsonReader and
 * JsonWriter, and the error helper reads the separate tree in which the reader leaves its error
 * records. The helpers that walk nodes rely on a tree lying in one contiguous run of nodes, where
 * a node's span covers its whole subtree.
 */
#pragma once

// Small helpers shared by the JSON tests.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace JsonTest {

using Tavo::StructuredData;
using Node = StructuredData::Node;

// Parses a copy of the text (the reader changes the text it reads).
inline bool ParseText(const std::string& text, StructuredData& out, StructuredData* errors = nullptr) {
    // The range is passed by its two ends and has no terminator, so an empty text is simply an
    // empty range.
    std::vector<char> copy(text.begin(), text.end());
    Tavo::JsonReader reader;
    return reader.Parse(copy.data(), copy.data() + copy.size(), out, errors);
}

inline std::string Compact(const Node* node) {
    std::string text;
    Tavo::JsonWriter().WriteToString(text, node);
    return text;
}

inline std::string Styled(const Node* node) {
    std::string text;
    Tavo::JsonWriter(true).WriteToString(text, node);
    return text;
}

// First top-level node with the given name (trees may hold several).
inline const Node* FindTopLevel(const StructuredData& tree, const char* name) {
    // The nodes of all top-level trees lie in one run, so root plus node count is the end of the
    // walk.
    const Node* node = tree.GetRoot();
    const Node* end = node + tree.GetNodeCount();
    for (; node != nullptr && node < end; node = node->Next())
        if (node->GetName() != nullptr && std::strcmp(node->GetName(), name) == 0) return node;
    return nullptr;
}

// The -1 defaults stand for "not filled in"; hasExtra tells a missing extra from one that holds
// -1.
struct ErrorRecord {
    std::string message;
    int64_t type = -1;
    int64_t line = -1;
    int64_t column = -1;
    bool hasExtra = false;
    int64_t extra = -1;
};

// The one record of the "jsonParseErrors" array; fails the test when there
// is not exactly one, or when the record holds members it should not.
inline ErrorRecord OnlyError(const StructuredData& errors) {
    ErrorRecord record;
    const Node* list = FindTopLevel(errors, "jsonParseErrors");
    EXPECT_NE(list, nullptr);
    // EXPECT_NE lets the test run on, so this return keeps the null pointer from being used below.
    if (list == nullptr) return record;
    EXPECT_TRUE(list->IsArray());
    EXPECT_EQ(list->GetChildCount(), 1u);
    const Node* error = list->GetElement(0);
    if (error == nullptr || !error->IsObject()) {
        ADD_FAILURE() << "no error record";
        return record;
    }
    record.message = error->GetMemberString("message", "<none>");
    const Node* token = error->GetMemberObject("token");
    EXPECT_NE(token, nullptr);
    if (token != nullptr) {
        EXPECT_EQ(token->GetChildCount(), 3u);
        record.type = token->GetMemberInt64("type", -1);
        record.line = token->GetMemberInt64("line", -1);
        record.column = token->GetMemberInt64("column", -1);
    }
    const Node* extra = error->FindMember("extra");
    record.hasExtra = extra != nullptr;
    if (extra != nullptr) record.extra = extra->GetInt64Value();
    // The message and token members make 2, and an extra member makes 3, so an unexpected further
    // member fails here.
    EXPECT_EQ(error->GetChildCount(), record.hasExtra ? 3u : 2u);
    return record;
}

inline bool SameName(const char* a, const char* b) {
    // The binary form cannot tell an empty name from none.
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Node-by-node comparison of two subtrees: types, names and exact values.
inline ::testing::AssertionResult SameTree(const Node* a, const Node* b) {
    if (a == nullptr || b == nullptr)
        return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "one side is null";
    // The span counts the node itself, so the loop below starts with the two roots.
    const Node* endA = a + a->GetSpan();
    const Node* endB = b + b->GetSpan();
    if (a->GetSpan() != b->GetSpan()) return ::testing::AssertionFailure() << "spans differ";
    for (size_t i = 0; a + i < endA && b + i < endB; ++i) {
        const Node& x = a[i];
        const Node& y = b[i];
        auto fail = [&]() { return ::testing::AssertionFailure() << "node " << i << " differs"; };
        if (x.GetType() != y.GetType()) return fail() << ": type";
        // The names of the two roots are left out, so subtrees stored under different names can
        // still be equal.
        if (i != 0 && !SameName(x.GetName(), y.GetName())) return fail() << ": name";
        switch (x.GetType()) {
            case StructuredData::NodeType::String:
                if (std::strcmp(x.GetStringValue(), y.GetStringValue()) != 0) return fail() << ": string";
                break;
            case StructuredData::NodeType::Double: {
                const double dx = x.GetDoubleValue(), dy = y.GetDoubleValue();
                // Comparing the bytes tells 0.0 from -0.0 and lets a NaN equal an identical NaN,
                // neither of which == would do.
                if (std::memcmp(&dx, &dy, sizeof dx) != 0) return fail() << ": double";
                break;
            }
            case StructuredData::NodeType::Int64:
                if (x.GetInt64Value() != y.GetInt64Value()) return fail() << ": integer";
                break;
            case StructuredData::NodeType::Bool:
                if (x.GetBoolValue() != y.GetBoolValue()) return fail() << ": bool";
                break;
            // The children get their own turn in the loop. The counts are needed to tell shapes
            // apart: [[1],2] and [[1,2]] both give array, array, 1, 2, but the outer arrays have 2
            // children and 1.
            case StructuredData::NodeType::Object:
            case StructuredData::NodeType::Array:
                if (x.GetChildCount() != y.GetChildCount() || x.GetSpan() != y.GetSpan())
                    return fail() << ": counts";
                break;
            default:
                break;
        }
    }
    return ::testing::AssertionSuccess();
}

// n nested arrays around a 1: [[[1]]] for n = 3.
inline std::string NestedArrays(int n) { return std::string(n, '[') + "1" + std::string(n, ']'); }

}  // namespace JsonTest
