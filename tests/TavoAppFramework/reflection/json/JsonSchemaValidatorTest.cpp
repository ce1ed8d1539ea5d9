/*
 * Pins down the exact verdicts, error records and schema links that the schema validator produces.
 * The keyword tables pair a schema with a data document, and one shared routine parses both,
 * validates with and without an errors tree, and compares the records in order. Separate tests
 * cover state that outlives a run, such as links on data nodes and earlier content in the errors
 * tree, along with the limits on depth, records and work. The last group loads the built-in
 * meta-schema and uses it to validate other schemas. Expected messages and paths are compared
 * letter for letter, so a change of wording in the validator has to be matched here.
 */
#include "TavoAppFramework/reflection/json/JsonSchemaValidator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "JsonTestSupport.h"

namespace {

using JsonTest::Compact;
using JsonTest::ParseText;
using Tavo::JsonSchemaValidator;
using Tavo::StructuredData;
using Node = StructuredData::Node;

// One error record flattened to plain strings: the path of the data value, the path of the schema
// that judged it, and the message. The strings are copies, so records stay usable after the errors
// tree is gone.
struct Record {
    std::string property;
    std::string schema;
    std::string message;
    bool operator==(const Record& o) const
    {
        return property == o.property && schema == o.schema && message == o.message;
    }
};

// Lets GoogleTest print readable records when a comparison fails. It has to live in the same
// namespace as the type, or the lookup from inside GoogleTest would not find it.
std::ostream& operator<<(std::ostream& os, const Record& r)
{
    return os << "{" << r.property << " | " << r.schema << " | " << r.message << "}";
}

// The records of the "validationErrors" array (the last one in the tree).
std::vector<Record> RecordsOf(const StructuredData& errors)
{
    std::vector<Record> records;
    const Node* list = nullptr;
    const Node* end = errors.GetRoot() + errors.GetNodeCount();
    // The nodes are walked as one flat run from the root, so the array is found at whatever depth
    // it sits, including inside an object the caller opened. The null test covers a tree without a
    // root.
    for (const Node* n = errors.GetRoot(); n != nullptr && n < end; ++n) {
        // The name is tested for null first, because building a std::string from a null pointer is
        // undefined.
        if (n->IsArray() && n->GetName() != nullptr && std::string(n->GetName()) == "validationErrors")
            list = n;
    }
    // A missing array and an empty one both give an empty result. A caller that needs to tell them
    // apart must look at the tree itself, as RunCase does for failing cases.
    if (list == nullptr)
        return records;
    for (const Node* r = list->ChildrenBegin(); r != list->ChildrenEnd(); r = r->Next()) {
        EXPECT_TRUE(r->IsObject());
        EXPECT_EQ(r->GetChildCount(), 3u);
        records.push_back({r->GetMemberString("property", "<none>"), r->GetMemberString("schema", "<none>"),
                           r->GetMemberString("message", "<none>")});
    }
    return records;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns a tree. After a failed parse the test goes on with whatever the tree
// holds, and the failure shows the offending text.
StructuredData Parsed(const std::string& text)
{
    StructuredData tree;
    EXPECT_TRUE(ParseText(text, tree)) << text;
    return tree;
}

// A failing case may still expect no records: the empty union {"type":[]} rejects the value 1
// without having any alternative that could report a reason.
struct Case {
    const char* schema;
    const char* data;
    bool valid;
    std::vector<Record> records;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << "schema " << c.schema << " data " << c.data;
}

// Runs one case with an errors tree and once more without one: the verdict
// must not depend on whether messages are recorded.
void RunCase(const Case& c)
{
    // Adds the schema and data texts to failures reported below, since many cases share the same
    // assertion lines.
    SCOPED_TRACE(::testing::Message() << c);
    StructuredData schema = Parsed(c.schema);
    StructuredData data = Parsed(c.data);
    StructuredData errors;
    JsonSchemaValidator validator;
    EXPECT_EQ(validator.Validate(data, schema, &errors), c.valid);
    // Success must leave no nodes at all, even if alternatives failed or a reference could not be
    // resolved on the way. A run that fails must have created the array, even when it holds no
    // records.
    if (c.valid) {
        EXPECT_EQ(errors.GetNodeCount(), 0u);
    } else {
        // The errors tree started empty, so the array becomes its root and is found at "$".
        ASSERT_NE(errors.GetArray("$"), nullptr);
        EXPECT_STREQ(errors.GetRoot()->GetName(), "validationErrors");
    }
    EXPECT_EQ(RecordsOf(errors), c.records);

    // The data is parsed afresh because validation stores schema links in the data nodes, and the
    // second run should not start from those of the first. The schema tree is reused.
    StructuredData data2 = Parsed(c.data);
    JsonSchemaValidator silent;
    EXPECT_EQ(silent.Validate(data2, schema, nullptr), c.valid);
}

class KeywordTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeywordTest, RecordsExactly) { RunCase(GetParam()); }

// Integers satisfy "number", but 2.5 does not satisfy "integer". An unknown type name places no
// constraint, just like "any". Messages name the type that was found and then the one required,
// with a fixed "a" before the name, hence "a integer" and "a object".
INSTANTIATE_TEST_SUITE_P(Type, KeywordTest, ::testing::Values(
    Case{R"({"type":"string"})", R"("abc")", true, {}},
    Case{R"({"type":"string"})", "5", false, {{"$", "$", "integer value found, but a string is required"}}},
    Case{R"({"type":"number"})", "5", true, {}},
    Case{R"({"type":"number"})", "2.5", true, {}},
    Case{R"({"type":"integer"})", "2.5", false, {{"$", "$", "number value found, but a integer is required"}}},
    Case{R"({"type":"null"})", "null", true, {}},
    Case{R"({"type":"boolean"})", "null", false, {{"$", "$", "null value found, but a boolean is required"}}},
    Case{R"({"type":"boolean"})", "false", true, {}},
    Case{R"({"type":"object"})", "[1]", false, {{"$", "$", "array value found, but a object is required"}}},
    Case{R"({"type":"array"})", "{}", false, {{"$", "$", "object value found, but a array is required"}}},
    Case{R"({"type":"any"})", "null", true, {}},
    Case{R"({"type":"no-such-type"})", R"("x")", true, {}},
    // Neither a string nor an array: no type constraint.
    Case{R"({"type":5})", "true", true, {}},
    // A type mismatch ends the node: later keywords add nothing.
    Case{R"({"type":"string","minimum":10})", "5", false, {{"$", "$", "integer value found, but a string is required"}}}));

// Alternatives are tried in order, and their records survive only if none matches. A failing type
// name is reported at the union's own schema path, while a schema member is reported at its index.
// For "a" against [{"type":"string","minLength":2},"integer"], the first record therefore points
// to $.type[0] and the second to $.
INSTANTIATE_TEST_SUITE_P(TypeUnion, KeywordTest, ::testing::Values(
    Case{R"({"type":["string","integer"]})", "5", true, {}},
    Case{R"({"type":["string","integer"]})", "true", false,
         {{"$", "$", "boolean value found, but a string is required"},
          {"$", "$", "boolean value found, but a integer is required"}}},
    Case{R"({"type":[{"type":"string","minLength":2},"integer"]})", R"("abc")", true, {}},
    Case{R"({"type":[{"type":"string","minLength":2},"integer"]})", R"("a")", false,
         {{"$", "$.type[0]", "string length (1) is less than minLength (2)"},
          {"$", "$", "string value found, but a integer is required"}}},
    // A matching schema member settles the node without the other keywords ...
    Case{R"({"type":[{"type":"string"}],"minLength":5})", R"("ab")", true, {}},
    // ... a matching type name does not.
    Case{R"({"type":["string"],"minLength":5})", R"("ab")", false,
         {{"$", "$", "string length (2) is less than minLength (5)"}}},
    // Non-string members are schemas: a number places no constraint.
    Case{R"({"type":["string",7]})", "true", true, {}},
    // An empty union matches nothing.
    Case{R"({"type":[]})", "1", false, {}}));

// Following "#" restarts the schema path at the root: the bad member $.child.x is reported at
// $.additionalProperties, without $.properties.child in front. Recursion is fine as long as each
// step moves on to a deeper data value; the circular cases come back to the same value without
// descending. After an unresolvable reference the default schema takes over, so paths below it
// begin with <default>.
INSTANTIATE_TEST_SUITE_P(Ref, KeywordTest, ::testing::Values(
    Case{R"({"type":"object","properties":{"child":{"$ref":"#"}},"additionalProperties":false})",
         R"({"child":{"child":{}}})", true, {}},
    Case{R"({"type":"object","properties":{"child":{"$ref":"#"}},"additionalProperties":false})",
         R"({"child":{"x":1}})", false,
         {{"$.child.x", "$.additionalProperties", "additional property \"x\" found, but not allowed"}}},
    // An unresolvable reference is recorded and accepts anything ...
    Case{R"({"properties":{"a":{"$ref":"other.json"}}})", R"({"a":{"b":1}})", true, {}},
    // ... so its record shows only when something else fails.
    Case{R"({"properties":{"a":{"$ref":"other.json"},"b":{"type":"string"}}})", R"({"a":1,"b":2})", false,
         {{"$.a", "$.properties.a", "unable to resolve $ref to \"other.json\"."},
          {"$.b", "$.properties.b", "integer value found, but a string is required"}}},
    Case{R"({"properties":{"a":{"$ref":"x"}}})", R"({"a":{"b":[]}})", false,
         {{"$.a", "$.properties.a", "unable to resolve $ref to \"x\"."},
          {"$.a.b", "<default>.(additionalProperties)",
           "[StructuredData] Empty object or array encountered, no child"}}},
    // A schema that refers back to itself for the same value fails instead of recursing.
    Case{R"({"type":[{"$ref":"#"}]})", "1", false,
         {{"$", "$", JsonSchemaValidator::kCircularRefMessage}}},
    Case{R"({"type":[{"$ref":"#"},{"$ref":"#"}]})", "1", false,
         {{"$", "$", JsonSchemaValidator::kCircularRefMessage},
          {"$", "$", JsonSchemaValidator::kCircularRefMessage}}}));

// Both bounds are inclusive: "ab" has length 2 and passes a minLength of 2 as well as a maxLength
// of 2.
INSTANTIATE_TEST_SUITE_P(StringLength, KeywordTest, ::testing::Values(
    Case{R"({"minLength":2})", R"("ab")", true, {}},
    Case{R"({"minLength":2})", R"("a")", false, {{"$", "$", "string length (1) is less than minLength (2)"}}},
    Case{R"({"maxLength":2})", R"("ab")", true, {}},
    Case{R"({"maxLength":2})", R"("abc")", false, {{"$", "$", "string length (3) is greater than maxLength (2)"}}},
    // Bytes, not characters: two two-byte characters have length 4.
    Case{R"({"maxLength":3})", "\"\xC3\xA9\xC3\xA9\"", false,
         {{"$", "$", "string length (4) is greater than maxLength (3)"}}},
    Case{R"({"minLength":4})", "\"\xC3\xA9\xC3\xA9\"", true, {}},
    // Only the first failing bound is recorded.
    Case{R"({"minLength":3,"maxLength":1})", R"("ab")", false,
         {{"$", "$", "string length (2) is less than minLength (3)"}}},
    // Length bounds apply to strings only.
    Case{R"({"minLength":5})", "3", true, {}}));

// The exclusive keywords are boolean switches on the bound beside them and hold no limit of their
// own. With minimum 1, the value 1 passes when exclusiveMinimum is false or absent and fails when
// it is true. Messages print values and bounds with six decimals, even if both were written as
// integers.
INSTANTIATE_TEST_SUITE_P(NumberBounds, KeywordTest, ::testing::Values(
    Case{R"({"minimum":1})", "1", true, {}},
    Case{R"({"minimum":1})", "0", false, {{"$", "$", "number (0.000000) is less than minimum (1.000000)"}}},
    Case{R"({"minimum":1,"exclusiveMinimum":true})", "1.5", true, {}},
    Case{R"({"minimum":1,"exclusiveMinimum":true})", "1", false,
         {{"$", "$", "number (1.000000) is less than or equal to exclusive minimum (1.000000)"}}},
    Case{R"({"minimum":1,"exclusiveMinimum":false})", "1", true, {}},
    Case{R"({"maximum":2})", "2", true, {}},
    Case{R"({"maximum":2})", "2.5", false, {{"$", "$", "number (2.500000) is greater than maximum (2.000000)"}}},
    Case{R"({"maximum":2,"exclusiveMaximum":true})", "1.75", true, {}},
    Case{R"({"maximum":2,"exclusiveMaximum":true})", "2", false,
         {{"$", "$", "number (2.000000) is greater than or equal to exclusive maximum (2.000000)"}}},
    // Checks stop at the first failure.
    Case{R"({"minimum":0,"maximum":-5})", "-1", false,
         {{"$", "$", "number (-1.000000) is less than minimum (0.000000)"}}},
    // A bound that is not a number is not applied.
    Case{R"({"minimum":"5"})", "1", true, {}},
    // Bounds do not apply to booleans and null.
    Case{R"({"minimum":5})", "true", true, {}},
    Case{R"({"maximum":5})", "null", true, {}}));

// The quotient has to be whole: 2.5 / 0.5 is 5 and passes, 2.25 / 0.5 is 4.5 and fails. These
// fractions are exact in binary, so rounding does not affect the outcome. The last case breaks
// both keywords and shows that minimum is tested before divisibleBy, as only the first failure is
// recorded.
INSTANTIATE_TEST_SUITE_P(DivisibleBy, KeywordTest, ::testing::Values(
    Case{R"({"divisibleBy":3})", "9", true, {}},
    Case{R"({"divisibleBy":3})", "10", false, {{"$", "$", "number (10.000000) is not evenly divisble by (3.000000)"}}},
    Case{R"({"divisibleBy":0.5})", "2.5", true, {}},
    Case{R"({"divisibleBy":0.5})", "2.25", false,
         {{"$", "$", "number (2.250000) is not evenly divisble by (0.500000)"}}},
    // Zero divides nothing.
    Case{R"({"divisibleBy":0})", "4", false, {{"$", "$", "number (4.000000) is not evenly divisble by (0.000000)"}}},
    Case{R"({"minimum":20,"divisibleBy":3})", "10", false,
         {{"$", "$", "number (10.000000) is less than minimum (20.000000)"}}}));

// Data and schema paths grow side by side. For {"o":{"x":0}} the data path is $.o.x, while the
// schema path also takes in the keyword at each level: $.properties.o.properties.x. The parent
// fails along with its member but adds no record of its own.
INSTANTIATE_TEST_SUITE_P(Properties, KeywordTest, ::testing::Values(
    Case{R"({"type":"object","properties":{"a":{"type":"string"}}})", R"({"a":1})", false,
         {{"$.a", "$.properties.a", "integer value found, but a string is required"}}},
    Case{R"({"type":"object","properties":{"a":{"type":"number"}}})", R"({"a":1})", true, {}},
    // Every member is visited after a failure.
    Case{R"({"properties":{"a":{"type":"string"},"b":{"type":"string"}}})", R"({"a":1,"b":2,"c":"s"})", false,
         {{"$.a", "$.properties.a", "integer value found, but a string is required"},
          {"$.b", "$.properties.b", "integer value found, but a string is required"}}},
    Case{R"({"properties":{"o":{"properties":{"x":{"type":"null"}}}}})", R"({"o":{"x":0}})", false,
         {{"$.o.x", "$.properties.o.properties.x", "integer value found, but a null is required"}}},
    // "properties" that is not an object lists nothing.
    Case{R"({"properties":[{"type":"string"}]})", R"({"0":1})", true, {}}));

// The flag sits in the member's own schema, yet it is the enclosing object that notices the
// absence, so the record's property path names a member the data does not have. A null value
// counts as present. The first case also shows that an empty object, unlike an empty array, draws
// no record for being empty.
INSTANTIATE_TEST_SUITE_P(Required, KeywordTest, ::testing::Values(
    Case{R"({"properties":{"a":{"required":true},"b":{"required":false},"c":{}}})", "{}", false,
         {{"$.a", "$.properties.a", "required property \"a\" is missing."}}},
    Case{R"({"properties":{"a":{"required":true}}})", R"({"a":null})", true, {}},
    Case{R"({"properties":{"a":{"required":true,"type":"string"},"b":{"required":true}}})", R"({"a":1})", false,
         {{"$.a", "$.properties.a", "integer value found, but a string is required"},
          {"$.b", "$.properties.b", "required property \"b\" is missing."}}},
    // Required only concerns objects.
    Case{R"({"properties":{"a":{"required":true}}})", R"("text")", true, {}}));

// The schema path tells an explicit keyword from an implied one: $.additionalProperties when the
// schema has it, $.(additionalProperties) in parentheses when the default schema stands in. With
// true the keyword is explicit, but members are still judged by the default schema, which is why
// {"z":[]} fails there.
INSTANTIATE_TEST_SUITE_P(AdditionalProperties, KeywordTest, ::testing::Values(
    Case{R"({"properties":{"a":{}},"additionalProperties":false})", R"({"a":1})", true, {}},
    Case{R"({"properties":{"a":{}},"additionalProperties":false})", R"({"a":1,"z":2,"y":3})", false,
         {{"$.z", "$.additionalProperties", "additional property \"z\" found, but not allowed"},
          {"$.y", "$.additionalProperties", "additional property \"y\" found, but not allowed"}}},
    // true allows further members.
    Case{R"({"properties":{"a":{}},"additionalProperties":true})", R"({"a":1,"z":2})", true, {}},
    Case{R"({"additionalProperties":true})", R"({"z":[]})", false,
         {{"$.z", "$.additionalProperties", "[StructuredData] Empty object or array encountered, no child"}}},
    // Any other value forbids them.
    Case{R"({"additionalProperties":"no"})", R"({"z":2})", false,
         {{"$.z", "$.additionalProperties", "additional property \"z\" found, but not allowed"}}},
    Case{R"({"additionalProperties":{"type":"integer"}})", R"({"x":1,"y":"s"})", false,
         {{"$.y", "$.additionalProperties", "string value found, but a integer is required"}}},
    // Absent: the default schema, which still refuses empty arrays.
    Case{"{}", R"({"x":{"y":[]}})", false,
         {{"$.x.y", "$.(additionalProperties).(additionalProperties)",
           "[StructuredData] Empty object or array encountered, no child"}}}));

// The schema path shows which rule judged an element: $.items for one schema shared by all
// elements, $.items[1] for a tuple position, $.(additionalItems) past the end of the tuple, and
// $.(items) when the keyword is absent. In [["a"],["b",2]] the 2 is the second element of the
// second array, so it is reported at $[1][1] against $.items.items.
INSTANTIATE_TEST_SUITE_P(Items, KeywordTest, ::testing::Values(
    Case{R"({"items":{"type":"integer"}})", "[1,2]", true, {}},
    Case{R"({"items":{"type":"integer"}})", R"([1,"x",3.5])", false,
         {{"$[1]", "$.items", "string value found, but a integer is required"},
          {"$[2]", "$.items", "number value found, but a integer is required"}}},
    Case{R"({"items":[{"type":"integer"},{"type":"string"}]})", R"([1,"a"])", true, {}},
    Case{R"({"items":[{"type":"integer"},{"type":"string"}]})", R"(["a",1])", false,
         {{"$[0]", "$.items[0]", "string value found, but a integer is required"},
          {"$[1]", "$.items[1]", "integer value found, but a string is required"}}},
    // Items past the tuple without "additionalItems": the default schema.
    Case{R"({"items":[{"type":"integer"}]})", R"([1,null,"x"])", true, {}},
    Case{R"({"items":[{}]})", "[1,[]]", false,
         {{"$[1]", "$.(additionalItems)", "[StructuredData] Empty object or array encountered, no child"}}},
    Case{"{}", "[[]]", false,
         {{"$[0]", "$.(items)", "[StructuredData] Empty object or array encountered, no child"}}},
    // "items" neither object nor array refuses every element.
    Case{R"({"items":5})", "[1,2]", false,
         {{"$[0]", "$.items", "additional item [0] found, but not allowed"},
          {"$[1]", "$.items", "additional item [1] found, but not allowed"}}},
    Case{R"({"items":{"items":{"type":"string"}}})", R"([["a"],["b",2]])", false,
         {{"$[1][1]", "$.items.items", "integer value found, but a string is required"}}}));

// Indexes in paths and messages count from the start of the array, not from the end of the tuple.
// With a tuple of one schema and the data [1,true,3], element 0 is judged by the tuple, element 1
// passes as a boolean, and element 2 fails at $[2].
INSTANTIATE_TEST_SUITE_P(AdditionalItems, KeywordTest, ::testing::Values(
    Case{R"({"items":[{"type":"integer"}],"additionalItems":false})", "[1]", true, {}},
    Case{R"({"items":[{"type":"integer"}],"additionalItems":false})", "[1,true,null]", false,
         {{"$[1]", "$.additionalItems", "additional item [1] found, but not allowed"},
          {"$[2]", "$.additionalItems", "additional item [2] found, but not allowed"}}},
    Case{R"({"items":[{"type":"integer"}],"additionalItems":true})", R"([1,"x"])", true, {}},
    Case{R"({"items":[{"type":"integer"}],"additionalItems":{"type":"boolean"}})", "[1,true]", true, {}},
    Case{R"({"items":[{"type":"integer"}],"additionalItems":{"type":"boolean"}})", "[1,true,3]", false,
         {{"$[2]", "$.additionalItems", "integer value found, but a boolean is required"}}},
    // Only the tuple form consults "additionalItems".
    Case{R"({"items":{"type":"integer"},"additionalItems":false})", "[1,2,3]", true, {}}));

// The limits are inclusive. Unlike the string and number bounds, a failed count does not end the
// checks, so one array can give several records. Their order matters in the comparison: minimum,
// maximum, then the elements or the complaint about an empty array.
INSTANTIATE_TEST_SUITE_P(ItemCounts, KeywordTest, ::testing::Values(
    Case{R"({"minItems":2})", "[1,2]", true, {}},
    Case{R"({"minItems":2})", "[1]", false, {{"$", "$", "array contains 1 items, but the minimum is 2."}}},
    Case{R"({"maxItems":1})", "[1]", true, {}},
    Case{R"({"maxItems":1})", "[1,2]", false, {{"$", "$", "array contains 2 items, but the maximum is 1."}}},
    // Both counts are checked and the elements are still visited.
    Case{R"({"minItems":3,"maxItems":1,"items":{"type":"string"}})", "[1,2]", false,
         {{"$", "$", "array contains 2 items, but the minimum is 3."},
          {"$", "$", "array contains 2 items, but the maximum is 1."},
          {"$[0]", "$.items", "integer value found, but a string is required"},
          {"$[1]", "$.items", "integer value found, but a string is required"}}},
    // An empty array fails even without "minItems".
    Case{"{}", "[]", false, {{"$", "$", "[StructuredData] Empty object or array encountered, no child"}}},
    Case{R"({"minItems":1})", "[]", false,
         {{"$", "$", "array contains 0 items, but the minimum is 1."},
          {"$", "$", "[StructuredData] Empty object or array encountered, no child"}}}));

// Keywords outside the applied set change nothing.
INSTANTIATE_TEST_SUITE_P(NotApplied, KeywordTest, ::testing::Values(
    Case{R"({"enum":[1]})", "2", true, {}},
    Case{R"({"pattern":"^a"})", R"("b")", true, {}},
    Case{R"({"uniqueItems":true})", "[1,1]", true, {}},
    Case{R"({"disallow":"string"})", R"("x")", true, {}},
    Case{R"({"extends":{"type":"string"}})", "1", true, {}},
    Case{R"({"format":"date-time"})", R"("yesterday")", true, {}},
    Case{R"({"patternProperties":{"^a":{"type":"string"}}})", R"({"ab":1})", true, {}},
    Case{R"({"dependencies":{"a":"b"}})", R"({"a":1})", true, {}}));

TEST(JsonSchemaValidatorTest, TypeNamesMapToTypeCodes)
{
    // The position in this list is the expected type code, from 0 for "null" to 6 for "array".
    // Reordering the names would change what the test demands.
    const char* names[] = {"null", "string", "number", "integer", "boolean", "object", "array"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(JsonSchemaValidator::TypeFromName(names[i]), i);
        EXPECT_STREQ(JsonSchemaValidator::TypeName(i), names[i]);
    }
    // The lookup is case-sensitive, and whatever it does not recognise maps to the unconstrained
    // type, including an empty name and a null pointer.
    EXPECT_EQ(JsonSchemaValidator::TypeFromName("any"), JsonSchemaValidator::kAnyType);
    EXPECT_EQ(JsonSchemaValidator::TypeFromName("String"), JsonSchemaValidator::kAnyType);
    EXPECT_EQ(JsonSchemaValidator::TypeFromName(""), JsonSchemaValidator::kAnyType);
    EXPECT_EQ(JsonSchemaValidator::TypeFromName(nullptr), JsonSchemaValidator::kAnyType);
}

TEST(JsonSchemaValidatorTest, ErrorsTreeKeepsEarlierContentAndIsRestoredOnSuccess)
{
    StructuredData schema = Parsed(R"({"properties":{"a":{"type":"number"}}})");
    StructuredData good = Parsed(R"({"a":1})");
    StructuredData bad = Parsed(R"({"a":"x"})");

    StructuredData errors;
    // The object is left open on purpose, so that the validator adds its array as a further member
    // of it. EndObject may follow only after the last run that is meant to write there.
    errors.BeginObject(nullptr);
    errors.AddString("request", "config");
    const std::string before = Compact(errors.GetRoot());
    const size_t countBefore = errors.GetNodeCount();

    EXPECT_TRUE(JsonSchemaValidator().Validate(good, schema, &errors));
    // The node count and the text are both compared with their state before the run, so an array
    // that was started and not taken back would be noticed.
    EXPECT_EQ(errors.GetNodeCount(), countBefore);
    EXPECT_EQ(Compact(errors.GetRoot()), before);

    EXPECT_FALSE(JsonSchemaValidator().Validate(bad, schema, &errors));
    errors.EndObject();
    EXPECT_EQ(Compact(errors.GetRoot()),
              R"({"request":"config","validationErrors":[{"property":"$.a","schema":"$.properties.a",)"
              R"("message":"string value found, but a number is required"}]})");
}

TEST(JsonSchemaValidatorTest, RecordsOfFailedUnionMembersStayWhenTheRunFails)
{
    // The union at $.a succeeds on its second member; its first member's
    // record is dropped, while the failure at $.b keeps its own.
    StructuredData schema = Parsed(
        R"({"properties":{"a":{"type":["string","integer"]},"b":{"type":["string","boolean"]}}})");
    StructuredData data = Parsed(R"({"a":1,"b":2})");
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(data, schema, &errors));
    // Both records carry the path of the union itself, since its members are plain type names and
    // not schemas with a path of their own.
    const std::vector<Record> expected = {
        {"$.b", "$.properties.b", "integer value found, but a string is required"},
        {"$.b", "$.properties.b", "integer value found, but a boolean is required"}};
    EXPECT_EQ(RecordsOf(errors), expected);
}

TEST(JsonSchemaValidatorTest, PassingNodesRememberTheirSchemaNode)
{
    StructuredData schema = Parsed(R"({"properties":{"a":{"type":"integer"},"list":{"items":{}}}})");
    StructuredData data = Parsed(R"({"a":1,"b":true,"list":[2]})");
    ASSERT_TRUE(JsonSchemaValidator().Validate(data, schema, nullptr));
    // The links are compared by address: they point at nodes of the schema tree and are not
    // copies. The schema therefore has to outlive any use of the links stored in the data.
    EXPECT_EQ(data.GetRoot()->GetSchemaLink(), schema.GetRoot());
    EXPECT_EQ(data.Find("$.a")->GetSchemaLink(), schema.Find("$.properties.a"));
    EXPECT_EQ(data.Find("$.list")->GetSchemaLink(), schema.Find("$.properties.list"));
    EXPECT_EQ(data.Find("$.list[0]")->GetSchemaLink(), schema.Find("$.properties.list.items"));
    // No schema lists "b" and there is no additionalProperties, so the member was judged by the
    // shared default schema and links to its root.
    EXPECT_EQ(data.Find("$.b")->GetSchemaLink(), JsonSchemaValidator::GetDefaultSchema().GetRoot());

    // A failing node keeps no link.
    StructuredData bad = Parsed(R"({"a":"x"})");
    EXPECT_FALSE(JsonSchemaValidator().Validate(bad, schema, nullptr));
    EXPECT_EQ(bad.Find("$.a")->GetSchemaLink(), nullptr);
    // The root fails because its member failed, so it gets no link either.
    EXPECT_EQ(bad.GetRoot()->GetSchemaLink(), nullptr);
}

TEST(JsonSchemaValidatorTest, EmptyTrees)
{
    // An empty schema tree places no constraint.
    StructuredData emptySchema;
    StructuredData data = Parsed(R"({"a":"x"})");
    EXPECT_TRUE(JsonSchemaValidator().Validate(data, emptySchema, nullptr));

    // An empty data tree has nothing that could pass.
    StructuredData emptyData;
    StructuredData schema = Parsed("{}");
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(emptyData, schema, &errors));
    // With no value to point at, the record uses the root path on both sides.
    const std::vector<Record> expected = {{"$", "$", "no data to validate"}};
    EXPECT_EQ(RecordsOf(errors), expected);
}

TEST(JsonSchemaValidatorTest, DefaultSchemaIsOneSharedEmptyObject)
{
    JsonSchemaValidator validator;
    const StructuredData& schema = JsonSchemaValidator::GetDefaultSchema();
    // The same object must come back on each call, because data nodes judged by the default schema
    // keep the address of its root node.
    EXPECT_EQ(&schema, &JsonSchemaValidator::GetDefaultSchema());
    ASSERT_EQ(schema.GetNodeCount(), 1u);
    EXPECT_TRUE(schema.GetRoot()->IsObject());
    EXPECT_TRUE(schema.IsFinished());
}

// Deep data nests the validation as deeply; past the limit it fails with a
// record at the level where it stopped.
TEST(JsonSchemaValidatorTest, NestingDepthIsLimited)
{
    const int limit = JsonSchemaValidator::kMaxDepth;
    StructuredData schema = Parsed("{}");

    // This can pass only if the innermost array holds something, as the default schema refuses an
    // empty array at any level.
    StructuredData shallow = Parsed(JsonTest::NestedArrays(limit - 1));
    EXPECT_TRUE(JsonSchemaValidator().Validate(shallow, schema, nullptr));

    // Parsed must accept this text too, so the parser has to allow at least 50 levels more than
    // the validator does.
    StructuredData deep = Parsed(JsonTest::NestedArrays(limit + 50));
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(deep, schema, &errors));
    std::string dataPath = "$";
    std::string schemaPath = "$";
    // The root is level 0 and the run stops at level limit, so each path gets limit steps. With a
    // limit of 2 they would be $[0][0] and $.(items).(items). The enclosing arrays fail as well
    // but add no records, which leaves exactly one.
    for (int i = 0; i < limit; ++i) {
        dataPath += "[0]";
        schemaPath += ".(items)";
    }
    const std::vector<Record> expected = {{dataPath, schemaPath, JsonSchemaValidator::kTooDeepMessage}};
    EXPECT_EQ(RecordsOf(errors), expected);
}

TEST(JsonSchemaValidatorTest, RecursiveSchemaFollowsDeepObjectsUpToTheLimit)
{
    StructuredData schema = Parsed(R"({"type":"object","properties":{"n":{"$ref":"#"}}})");
    // Wraps an empty object in the given number of levels: 2 gives {"n":{"n":{}}}, which is three
    // objects in all. The empty innermost object is acceptable, so depth alone decides the
    // outcome.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "{\"n\":";
        text += "{}";
        text += std::string(levels, '}');
        return text;
    };
    StructuredData ok = Parsed(nested(JsonSchemaValidator::kMaxDepth - 1));
    EXPECT_TRUE(JsonSchemaValidator().Validate(ok, schema, nullptr));
    StructuredData tooDeep = Parsed(nested(JsonSchemaValidator::kMaxDepth + 10));
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(tooDeep, schema, &errors));
    const std::vector<Record> records = RecordsOf(errors);
    // The size is asserted before indexing, so a run without records ends the test here and does
    // not read past the vector.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, JsonSchemaValidator::kTooDeepMessage);
    EXPECT_EQ(records[0].schema, "$");  // reached through "$ref": "#"
}

TEST(JsonSchemaValidatorTest, RecordsAreCappedButEveryFailureCounts)
{
    const uint32_t cap = JsonSchemaValidator::kMaxRecords;
    StructuredData schema = Parsed(R"({"items":{"type":"string"}})");
    std::string text = "[";
    // Each of the cap + 40 numbers breaks the string rule, so 40 more failures occur than may be
    // recorded.
    for (uint32_t i = 0; i < cap + 40; ++i)
        text += i == 0 ? "1" : ",1";
    text += "]";
    StructuredData data = Parsed(text);
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(data, schema, &errors));
    const std::vector<Record> records = RecordsOf(errors);
    ASSERT_EQ(records.size(), cap);
    EXPECT_EQ(records.front().property, "$[0]");
    // The earliest failures are the ones kept. With a cap of 100, the records would run from $[0]
    // to $[99] and the remaining 40 would leave no trace.
    EXPECT_EQ(records.back().property, "$[" + std::to_string(cap - 1) + "]");

    // Only the last element is wrong: it still fails the run past the cap.
    text = "[";
    for (uint32_t i = 0; i < cap + 40; ++i)
        text += i == 0 ? "\"s\"" : ",\"s\"";
    text += ",2]";
    StructuredData lastBad = Parsed(text);
    EXPECT_FALSE(JsonSchemaValidator().Validate(lastBad, schema, nullptr));
}

// Each level offers two alternatives that both recurse into the rest of the
// document and both fail at its end: without a budget the work doubles per level.
TEST(JsonSchemaValidatorTest, ExponentialUnionsGiveUp)
{
    // The member "b" never occurs in the data, so both alternatives fail at every level, but each
    // one also goes down into "a". That makes two visits to the next level for each visit to this
    // one.
    StructuredData schema = Parsed(R"({"type":[{"properties":{"a":{"$ref":"#"},"b":{"required":true}}},
                                              {"properties":{"a":{"$ref":"#"},"b":{"required":true}}}]})");
    std::string text;
    // Without a limit on the work, 40 levels would mean about 2^40 visits to the innermost object,
    // roughly a trillion, and the test would not finish in reasonable time.
    const int levels = 40;
    for (int i = 0; i < levels; ++i)
        text += "{\"a\":";
    text += "{}" + std::string(levels, '}');
    StructuredData data = Parsed(text);
    StructuredData errors;
    EXPECT_FALSE(JsonSchemaValidator().Validate(data, schema, &errors));
    const std::vector<Record> records = RecordsOf(errors);
    ASSERT_FALSE(records.empty());
    // The extra one leaves room for the closing record about giving up, which has to appear even
    // when the cap has already been reached.
    EXPECT_LE(records.size(), JsonSchemaValidator::kMaxRecords + 1);
    // The giving-up record is placed at the root, wherever the run happened to stop. The
    // parentheses around Record keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(records.back(), (Record{"$", "$", JsonSchemaValidator::kTooManyStepsMessage}));
}

TEST(JsonSchemaValidatorTest, LargeWellFormedDocumentPasses)
{
    StructuredData schema = Parsed(R"({"type":"array","items":{"type":"object","properties":{
        "id":{"type":"integer","required":true},"name":{"type":["string","null"]},
        "tags":{"type":"array","items":{"type":"string"}}},"additionalProperties":false}})");
    std::string text = "[";
    // Each element adds six nodes, about 18000 in total, which must stay within the work budget.
    // Every null name first fails the "string" alternative and then matches "null", so 3000 failed
    // alternatives must leave nothing behind in the errors tree.
    for (int i = 0; i < 3000; ++i) {
        if (i != 0)
            text += ",";
        text += "{\"id\":" + std::to_string(i) + ",\"name\":null,\"tags\":[\"a\",\"b\"]}";
    }
    text += "]";
    StructuredData data = Parsed(text);
    StructuredData errors;
    EXPECT_TRUE(JsonSchemaValidator().Validate(data, schema, &errors));
    EXPECT_EQ(errors.GetNodeCount(), 0u);
}

TEST(JsonSchemaValidatorTest, StructuredDataValidateUsesTheValidatorWithoutSetUp)
{
    // The test installs nothing itself: the validator has to be connected already for
    // StructuredData::Validate to work.
    EXPECT_TRUE(StructuredData::HasValidatorHook());
    StructuredData schema = Parsed(R"({"type":"object","properties":{"a":{"type":"string"}}})");

    StructuredData bad = Parsed(R"({"a":1})");
    StructuredData errors;
    EXPECT_FALSE(bad.Validate(&schema, &errors));
    // A tree remembers its schema only after passing. The pointer is the caller's own tree, as the
    // comparison with &schema below shows, so that tree must stay alive as long as the pointer is
    // used.
    EXPECT_EQ(bad.GetSchema(), nullptr);
    const std::vector<Record> expected = {
        {"$.a", "$.properties.a", "integer value found, but a string is required"}};
    EXPECT_EQ(RecordsOf(errors), expected);

    StructuredData good = Parsed(R"({"a":"x"})");
    StructuredData errors2;
    EXPECT_TRUE(good.Validate(&schema, &errors2));
    EXPECT_EQ(good.GetSchema(), &schema);
    EXPECT_EQ(errors2.GetNodeCount(), 0u);
    EXPECT_EQ(good.Find("$.a")->GetSchemaLink(), schema.Find("$.properties.a"));
}

// ---------------------------------------------------------------------------
// The built-in meta-schema

class MetaSchemaTest : public ::testing::Test {
protected:
    // Loads a fresh copy for each test. A fatal failure in SetUp makes GoogleTest skip the test
    // body, so the tests can rely on a loaded tree.
    void SetUp() override { ASSERT_TRUE(JsonSchemaValidator::LoadMetaSchema(meta)); }

    // The roles shift here: the schema under test is the data, and the meta-schema is what it is
    // validated against. The records are copied strings and remain valid after the local trees are
    // destroyed.
    std::vector<Record> Check(const std::string& schemaText, bool expectValid)
    {
        StructuredData candidate = Parsed(schemaText);
        StructuredData errors;
        EXPECT_EQ(JsonSchemaValidator().Validate(candidate, meta, &errors), expectValid) << schemaText;
        return RecordsOf(errors);
    }

    StructuredData meta;
};

TEST_F(MetaSchemaTest, LoadsAsFinishedTreeNamingDraft3)
{
    EXPECT_TRUE(meta.IsFinished());
    EXPECT_EQ(meta.GetState(), StructuredData::State::Loaded);
    // The path "$.$schema" means the member named "$schema" below the root; only the first dollar
    // sign stands for the root.
    EXPECT_STREQ(meta.GetString("$.$schema"), JsonSchemaValidator::kMetaSchemaAddress);
    EXPECT_STREQ(meta.GetString("$.id"), JsonSchemaValidator::kMetaSchemaAddress);
    EXPECT_STREQ(meta.GetString("$.type"), "object");
    EXPECT_NE(meta.GetObject("$.properties.additionalProperties"), nullptr);

    // Loading again replaces the earlier content.
    const size_t count = meta.GetNodeCount();
    ASSERT_TRUE(JsonSchemaValidator::LoadMetaSchema(meta));
    // An unchanged node count shows that the second load did not append to the first.
    EXPECT_EQ(meta.GetNodeCount(), count);
}

TEST_F(MetaSchemaTest, ValidatesItself)
{
    // A second copy serves as the data, so the data and schema roles belong to separate trees in
    // this run.
    StructuredData copy;
    ASSERT_TRUE(JsonSchemaValidator::LoadMetaSchema(copy));
    StructuredData errors;
    EXPECT_TRUE(JsonSchemaValidator().Validate(copy, meta, &errors));
    EXPECT_EQ(errors.GetNodeCount(), 0u);
    // Also as its own schema tree.
    EXPECT_TRUE(meta.Validate(nullptr, nullptr));
}

TEST_F(MetaSchemaTest, AcceptsWellFormedSchemas)
{
    // The arrays in these schemas all hold at least one element. An empty one, such as "enum":[],
    // would be refused like any other empty array in data.
    const char* schemas[] = {
        "{}",
        R"({"type":"object","properties":{"result":{"type":"integer","required":true,"minimum":0},
            "items":{"type":"array","items":{"type":"string","maxLength":64},"minItems":1}},
            "additionalProperties":false})",
        R"({"type":["string",{"type":"object"}],"minLength":1,"default":"x","title":"t"})",
        R"({"items":[{"type":"integer"},{"$ref":"#"}],"additionalItems":{"type":"boolean"}})",
        R"({"minimum":1,"exclusiveMinimum":true,"maximum":9.5,"exclusiveMaximum":false,"divisibleBy":0.5})",
        R"({"$ref":"#","enum":[1,"a"],"extends":[{"type":"object"}],"disallow":["null"]})",
    };
    for (const char* text : schemas)
        EXPECT_EQ(Check(text, true), std::vector<Record>{}) << text;
}

TEST_F(MetaSchemaTest, RejectsBrokenSchemasWithRecords)
{
    struct Broken {
        const char* schema;
        std::vector<Record> records;
    };
    // The meta-schema refers back to itself, which restarts schema paths at the root:
    // "required":"yes" inside a property is reported at $.properties.required. Where it allows
    // alternatives, each failed one adds a record. For {"additionalProperties":5}, the reference
    // to a whole schema fails at $ because 5 is no object, and the boolean alternative fails at
    // the keyword's own path. With {"items":{"maxItems":1.5}}, the first alternative gets as far
    // as the bad value inside, while the second only wants an array.
    const Broken cases[] = {
        {"[1]", {{"$", "$", "array value found, but a object is required"}}},
        {R"({"type":5})",
         {{"$.type", "$.properties.type", "integer value found, but a string is required"},
          {"$.type", "$.properties.type", "integer value found, but a array is required"}}},
        {R"({"properties":{"a":{"required":"yes"}}})",
         {{"$.properties.a.required", "$.properties.required", "string value found, but a boolean is required"}}},
        {R"({"minLength":-1})",
         {{"$.minLength", "$.properties.minLength", "number (-1.000000) is less than minimum (0.000000)"}}},
        {R"({"divisibleBy":0})",
         {{"$.divisibleBy", "$.properties.divisibleBy",
           "number (0.000000) is less than or equal to exclusive minimum (0.000000)"}}},
        {R"({"additionalProperties":5})",
         {{"$.additionalProperties", "$", "integer value found, but a object is required"},
          {"$.additionalProperties", "$.properties.additionalProperties",
           "integer value found, but a boolean is required"}}},
        {R"({"items":{"maxItems":1.5}})",
         {{"$.items.maxItems", "$.properties.maxItems", "number value found, but a integer is required"},
          {"$.items", "$.properties.items", "object value found, but a array is required"}}},
    };
    for (const Broken& c : cases)
        EXPECT_EQ(Check(c.schema, false), c.records) << c.schema;
}

}  // namespace
