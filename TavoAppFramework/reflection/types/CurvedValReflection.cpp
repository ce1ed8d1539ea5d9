#include "TavoAppFramework/reflection/types/CurvedValReflection.h"

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/core/Delegate.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

namespace Reflection {

namespace {

using CurveCommandDelegate = Tavo::Delegate2<Tavo::CurvedVal*, Tavo::RtSerialCommand*>;

CurveCommandDelegate& GetterDelegate()
{
    static CurveCommandDelegate delegate(&CurvedValDataGet);
    return delegate;
}

CurveCommandDelegate& SetterDelegate()
{
    static CurveCommandDelegate delegate(&CurvedValDataSet);
    return delegate;
}

}  // namespace

void CurvedValDataGet(Tavo::CurvedVal* curve, Tavo::RtSerialCommand* command)
{
    if (curve == nullptr || command == nullptr || command->mWriter == nullptr)
        return;
    command->mWriter->WriteString(command->mKey, curve->GetCurveText(), false);
}

void CurvedValDataSet(Tavo::CurvedVal* curve, Tavo::RtSerialCommand* command)
{
    if (curve == nullptr || command == nullptr || command->mReader == nullptr)
        return;
    Tavo::RtonDocument& reader = *command->mReader;
    const uint32_t pos = reader.LocateValue(command->mMemberName);
    if (pos == 0)
        return;
    curve->SetCurve(reader.ValueToText(pos, std::string()));
}

void BuildCurvedValMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    RType* voidType = builder->GetSimpleType(RSimpleType::kVoid, 0);
    RType* commandPointer = builder->GetReferenceType(
        RReferenceType::kPointer,
        builder->GetNamedType(CRefManualTypeBuilder::StripPointerFromTypeName("RtSerialCommand*")), 0);
    RFunctionType* commandType =
        MakeFunctionType(builder, RFunctionType::kDelegate, cls, voidType, {commandPointer});

    RMethod* getter = builder->AddMethod(cls, "Data_CmdPropertyGet", &GetterDelegate(), commandType, true);
    RMethod* setter = builder->AddMethod(cls, "Data_CmdPropertySet", &SetterDelegate(), commandType, true);
    RType* text = builder->GetCustomType(RCustomType::kString, builder->GetSimpleType(RSimpleType::kChar, 1),
                                         nullptr, false);
    builder->AddProperty(cls, "Data", text, getter, setter);
}

}  // namespace Reflection
