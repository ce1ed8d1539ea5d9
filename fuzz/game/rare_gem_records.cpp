// fuzz-deps: krusp_core
// Arbitrary text as a rare gem's configuration file, as the client configuration's rare-gem
// catalogue and as the stored catalogue of the player data. Reading must never fail hard, and the
// stored catalogue must settle: once written and read back, writing it again gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"

namespace {

std::string Stored(const Tavo::RareGemCatalogue& catalogue) {
    Tavo::StructuredData writer;
    writer.BeginObject();
    catalogue.Save(writer);
    writer.EndObject();
    std::string text;
    Tavo::JsonWriter().WriteToString(text, writer.GetRoot());
    return text;
}

// Reads stored text back into a fresh catalogue and writes it again.
std::string Reload(const std::string& stored) {
    std::string copy = stored;
    Tavo::StructuredData tree;
    if (!Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), tree, nullptr)) std::abort();
    Tavo::RareGemCatalogue catalogue;
    catalogue.Load(tree.GetRoot());
    return Stored(catalogue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int screenClass = 1; screenClass <= 3; ++screenClass) {
        auto config = Tavo::ReadRareGemConfig("fuzz", text, screenClass);
        if (config != nullptr && config->gemId != "fuzz") std::abort();
    }

    std::string copy = text;
    Tavo::StructuredData tree;
    if (!Tavo::JsonReader().Parse(copy.data(), copy.data() + copy.size(), tree, nullptr)) return 0;

    Tavo::RareGemCatalogue fromServer;
    fromServer.ReplaceFromServer(tree.GetRoot());
    for (const auto& group : fromServer.GetGroups()) {
        for (const auto& descriptor : group->mDescriptors) {
            if (descriptor.mCosts.empty()) std::abort();  // the base price is always the first
            (void)descriptor.GetCost(static_cast<int32_t>(descriptor.mCosts.size()));
        }
        if (group->mKangaLevels.empty()) std::abort();
    }
    const std::string serverStored = Reload(Stored(fromServer));
    if (Reload(serverStored) != serverStored) std::abort();

    Tavo::RareGemCatalogue fromFile;
    fromFile.Load(tree.GetRoot());
    const std::string fileStored = Reload(Stored(fromFile));
    if (Reload(fileStored) != fileStored) std::abort();
    return 0;
}
