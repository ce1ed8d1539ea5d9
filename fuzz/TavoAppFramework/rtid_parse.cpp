// fuzz-deps: tavo_reflection
// Reads arbitrary text as a run-time id in both widths, prints what it got
// and reads that back, against a database holding a few named objects.

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtPooledString.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Populate()
{
    Tavo::RtDb& db = Tavo::RtDb::GetInstance();
    Tavo::RtDbTableDesc desc;
    desc.mName = Tavo::RtPooledString(L"T");
    Tavo::RtDbTable* table = db.GetOrCreateTable(1, &desc);
    for (uint32_t i = 0; i < 4; ++i) {
        const Tavo::RtObjectKey key{i + 1, i + 2, i + 3};
        const Tavo::RtId id = table->AddObject(nullptr, Tavo::RtOwnership::External, false, &key);
        table->SetObjectName(Tavo::RtPooledString(std::wstring(1, static_cast<wchar_t>(L'a' + i))), id);
    }
    Tavo::RtClass::StaticRtClass();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool populated = (Populate(), true);
    (void)populated;

    const std::string narrow(reinterpret_cast<const char*>(data), size);
    const Tavo::RtId id = Tavo::RtId::Parse(narrow);
    const Tavo::RtId resolved = Tavo::RtDb::GetInstance().ResolveNamedId(id);
    Tavo::RtDb::GetInstance().GetObject(id);

    // A key form that named a live object reads back to the same object.
    if (resolved.IsNumeric() && !(Tavo::RtId::Parse(resolved.ToString()) == resolved))
        std::abort();
    // Named ids with both names print and read back to the same names (the
    // wide form is exact; a name cut to nothing at a NUL prints empty).
    if (id.IsNamed() && id.GetObjectNameIndex() != 0 && id.GetTableNameIndex() != 0 &&
        !(Tavo::RtId::Parse(id.ToWString()) == id))
        std::abort();

    std::wstring wide;
    for (size_t i = 0; i + 4 <= size && wide.size() < 4096; i += 4) {
        uint32_t unit = 0;
        for (int b = 0; b < 4; ++b)
            unit |= static_cast<uint32_t>(data[i + b]) << (8 * b);
        wide.push_back(static_cast<wchar_t>(unit & 0x7FFFFFFF));
    }
    const Tavo::RtId wideId = Tavo::RtId::Parse(wide);
    (void)wideId.ToString();
    (void)wideId.ToWString(true);
    return 0;
}
