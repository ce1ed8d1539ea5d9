// fuzz-deps: krusp_data
// A boost menu group of the server's reply (and its saved form in the common data file): any JSON
// through the parse, the save and the reload.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/BoostMenuGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData document;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr) || !document.GetRoot())
        return 0;
    Tavo::BoostMenuGroup group;
    group.Parse(document.GetRoot());
    Tavo::StructuredData saved;
    saved.BeginObject();
    group.Serialize(saved);
    saved.EndObject();
    Tavo::BoostMenuGroup reloaded;
    reloaded.Deserialize(saved.GetRoot());
    // Reading the input as a saved form too.
    reloaded.Deserialize(document.GetRoot());
    return 0;
}
