// fuzz-deps: tavo_reflection
// Arbitrary bytes as a schema and a document (split at the first NUL byte;
// without one the same text serves as both). Validation must finish without
// crashing, give the same verdict with and without an errors tree, leave a
// successful run's errors tree empty, and the text must also be checked
// against the built-in meta-schema.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonSchemaValidator.h"

namespace {

void ParseInto(const uint8_t* data, size_t size, Tavo::StructuredData& out)
{
    std::vector<char> text(data, data + size);
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), out, nullptr);
}

void Check(const Tavo::StructuredData& instance, const Tavo::StructuredData& schema)
{
    Tavo::StructuredData errors;
    const bool withErrors = Tavo::JsonSchemaValidator().Validate(instance, schema, &errors);
    const bool silent = Tavo::JsonSchemaValidator().Validate(instance, schema, nullptr);
    if (withErrors != silent)
        std::abort();
    if (withErrors && errors.GetNodeCount() != 0)
        std::abort();
    if (!withErrors && errors.GetArray("$") == nullptr)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tavo::StructuredData meta;
    if (meta.IsEmpty() && !Tavo::JsonSchemaValidator::LoadMetaSchema(meta))
        std::abort();

    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    Tavo::StructuredData schema;
    Tavo::StructuredData instance;
    if (split != nullptr) {
        ParseInto(data, static_cast<size_t>(split - data), schema);
        ParseInto(split + 1, size - static_cast<size_t>(split - data) - 1, instance);
    } else {
        ParseInto(data, size, schema);
        ParseInto(data, size, instance);
    }
    Check(instance, schema);
    Check(schema, meta);
    return 0;
}
