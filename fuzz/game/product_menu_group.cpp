// fuzz-deps: krusp_data
// Arbitrary bytes as a product menu group, both as the server sends one and as
// the common data file keeps one. Reading must never crash, and a group read
// either way must save and load again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/ProductMenuGroup.h"

namespace {

void SaveAndLoad(const Tavo::ProductMenuGroup& group)
{
    Tavo::StructuredData saved;
    saved.BeginObject();
    group.Serialize(saved);
    saved.EndObject();
    Tavo::ProductMenuGroup loaded;
    loaded.Deserialize(saved.GetRoot());
    if (loaded.GetEntries().size() != group.GetEntries().size())
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Tavo::StructuredData document;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + size, document, nullptr))
        return 0;
    Tavo::ProductMenuGroup fromServer;
    fromServer.Parse(document.GetRoot());
    SaveAndLoad(fromServer);
    Tavo::ProductMenuGroup fromFile;
    fromFile.Deserialize(document.GetRoot());
    SaveAndLoad(fromFile);
    return 0;
}
