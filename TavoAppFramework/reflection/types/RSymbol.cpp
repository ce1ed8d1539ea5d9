#include "TavoAppFramework/reflection/types/RSymbol.h"

#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/reflection/runtime/RtPooledString.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"

namespace Reflection {

namespace {

Tavo::RtDbTable* SymbolTable()
{
    Tavo::RtDb& db = Tavo::RtDb::GetInstance();
    if (Tavo::RtDbTable* table = db.GetTable(RSymbol::kSymbolTableIndex))
        return table;
    Tavo::RtDbTableDesc desc;
    desc.mName = Tavo::RtPooledString(L"System.ReflectionSymbols");
    desc.mDisplayName = "System.ReflectionSymbols";
    return db.GetOrCreateTable(RSymbol::kSymbolTableIndex, &desc);
}

}  // namespace

RSymbol::RSymbol()
{
    // The table never destroys a symbol: symbols belong to their owners.
    if (Tavo::RtDbTable* table = SymbolTable())
        mRtId = table->AddObject(this, Tavo::RtOwnership::External, true);
}

RSymbol::~RSymbol()
{
    if (!mRtId.IsNull()) {
        if (Tavo::RtDbTable* table = Tavo::RtDb::GetInstance().GetTable(kSymbolTableIndex))
            table->ReleaseObject(mRtId);
    }
    mRtId.Clear();
}

RAttribute* RSymbol::FindAttribute(const std::string& name) const
{
    return mAttributes.Find(name);
}

bool RSymbol::AttachAttribute(RAttribute* attribute)
{
    if (attribute == nullptr)
        return false;
    if (mAttributes.IsMapped(attribute->mName)) {
        delete attribute;
        return false;
    }
    mAttributes.Add(attribute->mName, attribute);
    return true;
}

Tavo::RtId RSymbol::GetRtIdOf(Tavo::RtObject* object)
{
    if (object == nullptr || !object->IsA(StaticRtClass()))
        return Tavo::RtId();
    return static_cast<RSymbol*>(object)->mRtId;
}

}  // namespace Reflection
