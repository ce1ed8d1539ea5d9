// fuzz-deps: tavo_reflection
// Arbitrary bytes into the JSON reader. Whatever it accepts must write out as
// JSON that reads back into the same tree (numbers compared at the writer's
// precision), in both styles and through the binary form.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace {

using Tavo::StructuredData;
using Node = StructuredData::Node;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "json_reader: %s\n", what);
        std::abort();
    }
}

bool Parse(const std::string& text, StructuredData& out, StructuredData* errors) {
    std::vector<char> copy(text.begin(), text.end());
    return Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), out, errors);
}

std::string Write(const Node* node, bool styled) {
    std::string text;
    Tavo::JsonWriter(styled).WriteToString(text, node);
    return text;
}

bool SameName(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

bool IsNumber(const Node& n) { return n.IsInt64() || n.IsDouble(); }

// A number as the writer puts it, read back as a value (so 10.0 and 10 agree,
// and so do -0 and 0, which the text cannot tell apart once read).
double WrittenValue(const Node& n) {
    const std::string text = Write(&n, false);
    return std::strtod(text.c_str(), nullptr);
}

// Node by node: same shape, names, strings and flags; numbers alike as written.
bool SameAsWritten(const Node* a, const Node* b) {
    if (a == nullptr || b == nullptr) return a == b;
    const uint32_t span = a->GetSpan();
    if (span != b->GetSpan()) return false;
    for (uint32_t i = 0; i < span; ++i) {
        const Node& x = a[i];
        const Node& y = b[i];
        if (IsNumber(x) && IsNumber(y)) {
            if (WrittenValue(x) != WrittenValue(y)) return false;
        } else {
            if (x.GetType() != y.GetType()) return false;
            if (x.IsString() && std::strcmp(x.GetStringValue(), y.GetStringValue()) != 0) return false;
            if (x.IsBool() && x.GetBoolValue() != y.GetBoolValue()) return false;
            if (x.IsContainer() && (x.GetChildCount() != y.GetChildCount())) return false;
        }
        if (i != 0 && !SameName(x.GetName(), y.GetName())) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    Tavo::JsonReader().IsObjectOrArrayText(input.data(), input.data() + input.size());

    StructuredData first;
    StructuredData errors;
    const bool ok = Parse(input, first, &errors);
    Check(first.GetOpenContainerCount() == 0, "a container left open");
    Check(errors.GetOpenContainerCount() == 0, "errors array left open");
    if (!ok) {
        Check(errors.GetRoot() != nullptr && errors.GetRoot()->GetChildCount() == 1, "not exactly one error record");
        return 0;
    }
    Check(errors.IsEmpty(), "errors left after success");

    // The same text read in place inside a loading tree gives the same tree.
    StructuredData loaded;
    loaded.ResetForLoad();
    char* pool = loaded.PreparePoolForLoad(input.size());
    if (size != 0) std::memcpy(pool, input.data(), input.size());
    Check(Tavo::JsonReader().Parse(pool, pool + input.size(), loaded, nullptr), "in-place read failed");
    Check(SameAsWritten(first.GetRoot(), loaded.GetRoot()), "in-place read differs");

    const std::string compact = Write(first.GetRoot(), false);
    StructuredData second;
    Check(Parse(compact, second, nullptr), "compact text does not read back");
    Check(SameAsWritten(first.GetRoot(), second.GetRoot()), "compact text reads back differently");
    // After one round the text is stable.
    const std::string compactAgain = Write(second.GetRoot(), false);
    StructuredData third;
    Check(Parse(compactAgain, third, nullptr), "second compact text does not read back");
    Check(Write(third.GetRoot(), false) == compactAgain, "compact text not stable");

    StructuredData fromStyled;
    Check(Parse(Write(first.GetRoot(), true), fromStyled, nullptr), "styled text does not read back");
    Check(SameAsWritten(first.GetRoot(), fromStyled.GetRoot()), "styled text reads back differently");

    Tavo::Buffer binary;
    loaded.WriteBinary(binary);
    binary.SeekFront();
    StructuredData restored;
    Check(restored.ReadBinary(binary), "binary form does not read back");
    Check(Write(restored.GetRoot(), false) == compact, "binary form reads back differently");
    return 0;
}
