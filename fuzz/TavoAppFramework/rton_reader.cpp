// fuzz-deps: tavo_reflection
// Arbitrary bytes loaded as an RTON file and, when they load, the whole
// document walked: every member and element, every typed getter, the reader
// cursor, and the getters at every position of the indexed data. Nothing may
// read outside the data, hang, or allocate beyond what the input justifies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonTypeCodes.h"

namespace {

void ReadEveryWay(const Tavo::RtonDocument& doc, std::uint32_t pos) {
    doc.GetBool(pos, false);
    doc.GetInt32(pos, 0);
    doc.GetUInt32(pos, 0);
    doc.GetInt64(pos, 0);
    doc.GetUInt64(pos, 0);
    doc.GetFloat(pos, 0.0f);
    doc.GetDouble(pos, 0.0);
    if (const char* text = doc.GetCString(pos))
        (void)std::string(text);
    doc.ValueToText(pos, "");
    doc.ValueToWText(pos, L"");
    doc.GetRtId(pos, Tavo::RtId());
}

void Walk(const Tavo::RtonDocument& doc, std::uint32_t pos, std::uint32_t depth) {
    if (depth > Tavo::RtonDocument::kMaxNesting + 1)
        std::abort();  // the loader bounds nesting
    ReadEveryWay(doc, pos);
    if (doc.IsObject(pos)) {
        std::uint32_t members = 0;
        for (std::uint32_t entry = doc.GetFirstMember(pos); entry != 0; entry = doc.GetNextMember(entry)) {
            if (++members > doc.GetIndexedData().GetSize())
                std::abort();  // links only move forward
            const std::string key = doc.GetMemberKey(entry);
            const std::uint32_t found = doc.FindMember(pos, key);
            if (found == 0 && doc.GetIndexedData().GetData()[entry] == Tavo::RtonCode::kIxKeyString)
                std::abort();  // an inline narrow key is always found by its own name
            Walk(doc, doc.SkipValue(entry), depth + 1);
        }
    } else if (doc.IsArray(pos)) {
        const std::uint32_t count = doc.GetArraySize(pos);
        if (count > doc.GetIndexedData().GetSize())
            std::abort();  // slots are checked against the input
        for (std::uint32_t i = 0; i < count; ++i)
            Walk(doc, doc.GetElement(pos, i), depth + 1);
        if (doc.GetElement(pos, count) != 0)
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::RtonDocument doc(data, size);
    if (!doc.IsValid()) {
        if (doc.GetError().empty() || doc.GetIndexedData().GetSize() != 0)
            std::abort();
        return 0;
    }
    // Each byte of input yields a bounded number of indexed bytes.
    if (doc.GetIndexedData().GetSize() > 16 * static_cast<std::uint64_t>(size) + 64)
        std::abort();

    Walk(doc, doc.GetRoot(), 1);

    // The cursor, driven by the first bytes of the input.
    if (!doc.BeginReading())
        std::abort();
    for (std::size_t i = 0; i < size && i < 64; ++i) {
        std::uint32_t count = 0;
        switch (data[i] & 3) {
        case 0:
            doc.EnterObject(std::string(1, static_cast<char>(data[i] >> 2)));
            break;
        case 1:
            doc.EnterArray(std::string(1, static_cast<char>(data[i] >> 2)), count);
            break;
        case 2:
            ReadEveryWay(doc, doc.LocateValue(std::string(1, static_cast<char>(data[i] >> 2))));
            break;
        default:
            doc.Leave();
            break;
        }
    }

    // Queries at arbitrary positions stay inside the data.
    const std::uint32_t indexedSize = doc.GetIndexedData().GetSize();
    for (std::uint32_t pos = 0; pos < indexedSize && pos < 4096; ++pos) {
        ReadEveryWay(doc, pos);
        doc.FindMember(pos, "a");
        doc.GetElement(pos, 0);
        doc.GetNextMember(pos);
        doc.GetMemberKey(pos);
    }
    return 0;
}
