#pragma once

// Checks a StructuredData tree against a JSON schema (draft 3) that is itself
// a StructuredData tree.
//
// Applied keywords: "$ref" (only "#", the schema root, resolves), "type"
// (a name or a union array of names and schemas; "any" and unknown names
// accept everything, an integer passes "number"), "minLength", "maxLength"
// (in bytes), "minimum", "maximum", "exclusiveMinimum", "exclusiveMaximum",
// "divisibleBy", "properties", "required", "additionalProperties", "items",
// "additionalItems", "minItems", "maxItems". Other draft-3 keywords (pattern,
// enum, uniqueItems, dependencies, disallow, extends, format,
// patternProperties) are not applied. An empty array never validates.
//
// Each failed rule appends one record to the array "validationErrors" of the
// errors tree: { "property": data path, "schema": schema path, "message" }.
// Data paths look like "$.list[2].name"; schema paths grow by the subschema
// followed (".properties.name", ".items[0]", ".additionalProperties",
// ".type[1]", ".(additionalProperties)" for the default schema, ...). A record
// names the value at fault and the schema that rejected it; for a missing
// required member that is the member's would-be path and its property schema,
// for a member or item that is not allowed the member's path and the
// "additionalProperties" / "additionalItems" keyword.
// A successful run leaves the errors tree with the nodes it had before.
//
// "additionalProperties" and "additionalItems" hold a schema, or true to
// allow further members / items as draft 3 defines; any other value forbids
// them.
//
// Malformed schemas cannot run away: nesting deeper than kMaxDepth fails with
// kTooDeepMessage, a "$ref" that comes back to the same schema for the same
// value fails with kCircularRefMessage, and a run that needs too many node
// checks fails with kTooManyStepsMessage (one record at "$"). At most
// kMaxRecords records are kept.
//
// One validator serves one Validate call.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class JsonSchemaValidator {
public:
    using Node = StructuredData::Node;

    // Type codes: the node types 0-6, and kAnyType for "any" and unknown names.
    static constexpr int kAnyType = 7;

    // Validation steps nested deeper than this (members, items, type unions)
    // fail instead of exhausting the stack.
    static constexpr int kMaxDepth = 128;
    static constexpr const char* kTooDeepMessage = "schema validation nested deeper than 128 levels";
    static constexpr const char* kCircularRefMessage = "circular $ref: the schema refers back to itself for the same value";
    // Node checks allowed in one run: kStepBase + kStepsPerNode per data node.
    // Type unions whose members recurse through "$ref" could otherwise retry
    // whole subtrees at every level.
    static constexpr uint64_t kStepBase = 50000;
    static constexpr uint64_t kStepsPerNode = 64;
    static constexpr const char* kTooManyStepsMessage = "schema validation gave up: too many steps";
    // Records kept per run; further failures still fail the run but are not
    // recorded (every record costs a search of the errors tree's pool).
    static constexpr uint32_t kMaxRecords = 256;

    // The address in the built-in meta-schema's "$schema" and "id".
    static constexpr const char* kMetaSchemaAddress = "http://json-schema.org/draft-03/schema#";

    JsonSchemaValidator();

    // Validates data's root against schema's root (an empty schema tree places
    // no constraint; an empty data tree fails). With an errors tree the records
    // go into a "validationErrors" array appended there; on success the
    // errors tree is truncated back to its node count before the call.
    // Nodes that pass keep the schema node that validated them (schema link).
    bool Validate(const StructuredData& data, const StructuredData& schema, StructuredData* errors);

    // One data node against one schema node.
    bool ValidateNode(const Node* data, const Node* schema, const std::string& dataPath,
                      const std::string& schemaPath);

    // Appends one record when an errors tree is set and holds fewer than
    // kMaxRecords records of this run.
    void AddError(const std::string& dataPath, const std::string& schemaPath, const std::string& message);

    // "null", "string", "number", "integer", "boolean", "object", "array"
    // give 0-6; every other text, and null, gives kAnyType.
    static int TypeFromName(const char* name);
    // The name of a type code 0-6 ("unknown" otherwise).
    static const char* TypeName(int type);

    // The process-wide schema that places no constraint (one empty object).
    static const StructuredData& GetDefaultSchema();

    // The built-in draft-3 meta-schema as JSON text.
    static const char* GetMetaSchemaText();
    // Resets out for loading and reads the built-in meta-schema into it;
    // the reader's result.
    static bool LoadMetaSchema(StructuredData& out);

    // What StructuredData::Validate runs: a fresh validator's Validate.
    static bool ValidateTree(const StructuredData& data, const StructuredData& schema, StructuredData* errors);

private:
    bool CheckTypeName(const Node* data, const char* name, const std::string& dataPath,
                       const std::string& schemaPath);
    bool ValidateString(const Node* data, const Node* schema, const std::string& dataPath,
                        const std::string& schemaPath);
    bool ValidateNumber(const Node* data, const Node* schema, const std::string& dataPath,
                        const std::string& schemaPath);
    bool ValidateObject(const Node* data, const Node* schema, const std::string& dataPath,
                        const std::string& schemaPath);
    bool ValidateArray(const Node* data, const Node* schema, const std::string& dataPath,
                       const std::string& schemaPath);
    // Appends a record even past kMaxRecords.
    void AppendRecord(const std::string& dataPath, const std::string& schemaPath, const std::string& message);
    size_t ErrorMark() const;
    void TruncateErrors(size_t mark);

    const Node* m_rootSchema = nullptr;
    std::string m_rootSchemaPath = "$";
    StructuredData* m_errors = nullptr;
    uint64_t m_steps = 0;
    uint64_t m_maxSteps = 0;
    size_t m_listIndex = 0;  // the "validationErrors" array in the errors tree
    // (data node, schema node) of every ValidateNode call in progress.
    std::vector<std::pair<const Node*, const Node*>> m_active;
};

}  // namespace Tavo
