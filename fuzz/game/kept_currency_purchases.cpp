// fuzz-deps: krusp_store tavo_reflection
// The kept currency purchases read from a player file of any JSON: at most the most kept,
// each with a transaction id and a sku of a sane length and no id twice; what was read
// saves and reads back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/store/KeptCurrencyPurchases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    Tavo::KeptCurrencyPurchases kept;
    kept.Load(file.GetRoot());
    const auto& records = kept.Records();
    if (records.size() > Tavo::KeptCurrencyPurchases::kMostKept)
        __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].transactionId.empty() || records[i].sku.empty() || records[i].transactionId.size() > 128 ||
            records[i].sku.size() > 128)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j) {
            if (records[j].transactionId == records[i].transactionId)
                __builtin_trap();
        }
    }
    Tavo::StructuredData saved;
    saved.BeginObject();
    kept.Save(saved);
    saved.EndObject();
    Tavo::KeptCurrencyPurchases again;
    again.Load(saved.GetRoot());
    if (again.Records() != records)
        __builtin_trap();
    return 0;
}
