// fuzz-deps: krusp_store tavo_reflection
// The kept free-coins ad reports read from a player file of any JSON: at most the most kept, each
// with a transaction id of a sane length, no transaction twice; what was read saves and reads
// back to the same records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/store/KeptFreeCoinAdReports.h"

using Tavo::KeptFreeCoinAdReports;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData file;
    Tavo::JsonReader reader;
    reader.Parse(text.data(), text.data() + text.size(), file, nullptr);
    KeptFreeCoinAdReports kept;
    kept.Load(file.GetRoot());
    const auto& records = kept.Records();
    if (records.size() > KeptFreeCoinAdReports::kMostKept)
        __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string& id = records[i].transactionId;
        if (id.empty() || id.size() > KeptFreeCoinAdReports::kLongestText)
            __builtin_trap();
        for (size_t j = 0; j < i; ++j) {
            if (records[j].transactionId == id)
                __builtin_trap();
        }
    }
    Tavo::StructuredData saved;
    saved.BeginObject();
    kept.Save(saved);
    saved.EndObject();
    KeptFreeCoinAdReports again;
    again.Load(saved.GetRoot());
    if (again.Records() != records)
        __builtin_trap();
    return 0;
}
