// fuzz-deps: krusp_store tavo_reflection
// The kept reward claims read from a player file of any JSON: at most the most kept, each of a
// claim's kind with a transaction id and a sku of a sane length, no id and no entry twice; what
// was read saves and reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/store/KeptClaims.h"

using Tavo::KeptClaims;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    KeptClaims kept;
    kept.Load(file.GetRoot());
    const auto& records = kept.Records();
    if (records.size() > KeptClaims::kMostKept)
        __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i) {
        const KeptClaims::Record& record = records[i];
        if (!KeptClaims::IsKeptKind(record.kind) || record.transactionId.empty() || record.sku.empty() ||
            record.transactionId.size() > KeptClaims::kLongestText || record.sku.size() > KeptClaims::kLongestText ||
            record.featureId.size() > KeptClaims::kLongestText)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j) {
            if (records[j].transactionId == record.transactionId ||
                (records[j].kind == record.kind && records[j].featureId == record.featureId))
                __builtin_trap();
        }
    }
    Tavo::StructuredData saved;
    saved.BeginObject();
    kept.Save(saved);
    saved.EndObject();
    KeptClaims again;
    again.Load(saved.GetRoot());
    if (again.Records() != records)
        __builtin_trap();
    return 0;
}
