// fuzz-deps: krusp_core
// Arbitrary text through the JSON reader into an end-of-round score record, which is then written
// again and read back: the second reading must give the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/replay/GameSessionReport.h"

namespace {

std::string Write(const Tavo::GameSessionReport& report) {
    Tavo::StructuredData tree;
    report.WriteTo(tree);
    std::string text;
    Tavo::JsonWriter().WriteToString(text, tree.GetRoot());
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData tree;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr)) return 0;

    Tavo::GameSessionReport report;
    if (!report.ReadFrom(tree.GetRoot())) return 0;
    const std::string first = Write(report);

    Tavo::StructuredData again;
    std::string copy = first;
    if (!Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), again, nullptr)) std::abort();
    Tavo::GameSessionReport back(again.GetRoot());
    if (Write(back) != first) std::abort();
    return 0;
}
