// Class objects of the reflection symbol classes.

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtProtocol.h"
#include "TavoAppFramework/reflection/types/RAttribute.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"

namespace Reflection {

using Tavo::RtClass;
using Tavo::RtObject;

RtClass* RSymbol::StaticRtClass()
{
    static RtClass* cls = nullptr;
    if (cls != nullptr)
        return cls;
    RtClass::GetOrCreate(cls, "Reflection::RSymbol", &RtObject::StaticRtClass, &RSymbol::Create);
    cls->AddProtocol(new Tavo::RtIdProtocol(Tavo::RtIdProtocol::GetRtIdDelegate(&RSymbol::GetRtIdOf)));
    return cls;
}

#define TAVO_REFLECTION_CLASS_OBJECT(Class, Super, Factory)                                         \
    RtClass* Class::StaticRtClass()                                                                 \
    {                                                                                               \
        static RtClass* cls = nullptr;                                                              \
        return RtClass::GetOrCreate(cls, "Reflection::" #Class, &Super::StaticRtClass, Factory);    \
    }                                                                                               \
    RtClass* Class::GetRtClass() const { return StaticRtClass(); }

#define TAVO_REFLECTION_FACTORY(Class) \
    RtObject* Class::Create() { return new Class(); }

RtClass* RSymbol::GetRtClass() const { return StaticRtClass(); }
TAVO_REFLECTION_FACTORY(RSymbol)

// Abstract bases: their factories make nothing.
TAVO_REFLECTION_CLASS_OBJECT(RType, RSymbol, nullptr)
TAVO_REFLECTION_CLASS_OBJECT(RNamedType, RType, nullptr)

TAVO_REFLECTION_CLASS_OBJECT(RSimpleType, RType, &RSimpleType::Create)
TAVO_REFLECTION_CLASS_OBJECT(RReferenceType, RType, &RReferenceType::Create)
TAVO_REFLECTION_CLASS_OBJECT(RFunctionType, RType, &RFunctionType::Create)
TAVO_REFLECTION_CLASS_OBJECT(RCustomType, RType, &RCustomType::Create)
TAVO_REFLECTION_CLASS_OBJECT(RUnknownNamedType, RNamedType, &RUnknownNamedType::Create)
TAVO_REFLECTION_CLASS_OBJECT(RClass, RNamedType, &RClass::Create)
TAVO_REFLECTION_CLASS_OBJECT(RClassRef, RNamedType, &RClassRef::Create)
TAVO_REFLECTION_CLASS_OBJECT(REnum, RNamedType, &REnum::Create)
TAVO_REFLECTION_CLASS_OBJECT(REnumRef, RNamedType, &REnumRef::Create)
TAVO_REFLECTION_CLASS_OBJECT(RClassMember, RSymbol, &RClassMember::Create)
TAVO_REFLECTION_CLASS_OBJECT(RField, RClassMember, &RField::Create)
TAVO_REFLECTION_CLASS_OBJECT(RProperty, RClassMember, &RProperty::Create)
TAVO_REFLECTION_CLASS_OBJECT(RMethod, RClassMember, &RMethod::Create)
TAVO_REFLECTION_CLASS_OBJECT(REvent, RClassMember, &REvent::Create)
TAVO_REFLECTION_CLASS_OBJECT(RAncestor, RClassMember, &RAncestor::Create)
TAVO_REFLECTION_CLASS_OBJECT(REnumMember, RSymbol, &REnumMember::Create)
TAVO_REFLECTION_CLASS_OBJECT(RAttribute, RSymbol, &RAttribute::Create)

TAVO_REFLECTION_FACTORY(RSimpleType)
TAVO_REFLECTION_FACTORY(RReferenceType)
TAVO_REFLECTION_FACTORY(RFunctionType)
TAVO_REFLECTION_FACTORY(RCustomType)
TAVO_REFLECTION_FACTORY(RUnknownNamedType)
TAVO_REFLECTION_FACTORY(RClass)
TAVO_REFLECTION_FACTORY(RClassRef)
TAVO_REFLECTION_FACTORY(REnum)
TAVO_REFLECTION_FACTORY(REnumRef)
TAVO_REFLECTION_FACTORY(RClassMember)
TAVO_REFLECTION_FACTORY(RField)
TAVO_REFLECTION_FACTORY(RProperty)
TAVO_REFLECTION_FACTORY(RMethod)
TAVO_REFLECTION_FACTORY(REvent)
TAVO_REFLECTION_FACTORY(RAncestor)
TAVO_REFLECTION_FACTORY(REnumMember)
TAVO_REFLECTION_FACTORY(RAttribute)

#undef TAVO_REFLECTION_CLASS_OBJECT
#undef TAVO_REFLECTION_FACTORY

void CreateSymbolClassObjects()
{
    RSymbol::StaticRtClass();
    RType::StaticRtClass();
    RSimpleType::StaticRtClass();
    RReferenceType::StaticRtClass();
    RFunctionType::StaticRtClass();
    RCustomType::StaticRtClass();
    RNamedType::StaticRtClass();
    RUnknownNamedType::StaticRtClass();
    RClass::StaticRtClass();
    RClassRef::StaticRtClass();
    REnum::StaticRtClass();
    REnumRef::StaticRtClass();
    RClassMember::StaticRtClass();
    RField::StaticRtClass();
    RProperty::StaticRtClass();
    RMethod::StaticRtClass();
    REvent::StaticRtClass();
    RAncestor::StaticRtClass();
    REnumMember::StaticRtClass();
    RAttribute::StaticRtClass();
}

namespace {

// All twenty class objects exist from start-up on, in the order above.
[[maybe_unused]] const bool gSymbolClassesCreated = [] {
    CreateSymbolClassObjects();
    return true;
}();

}  // namespace

}  // namespace Reflection
