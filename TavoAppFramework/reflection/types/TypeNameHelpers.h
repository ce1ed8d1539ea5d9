#pragma once

// Helpers for registration code: type texts to the names the builder needs,
// and function types from a list of argument types.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Reflection {

class IRefManualSymbolBuilder;
class RFunctionType;
class RNamedType;
class RType;

class CRefManualTypeBuilder {
public:
    // "RtSerialCommand*" -> "RtSerialCommand", "int&" -> "int": one trailing
    // '*' or '&' removed; other names unchanged, "" for "".
    static std::string StripPointerFromTypeName(const std::string& typeName);
    // "RtWeakPtr<Image>" -> "Image", "std::vector< Foo >" -> "Foo": the text
    // between the first '<' and a final '>', trimmed; names without both are
    // returned unchanged, "" for "".
    static std::string GetInnerTemplateTypeName(const std::string& typeName);
};

// The builder's function type of those argument types, in order.
RFunctionType* MakeFunctionType(IRefManualSymbolBuilder* builder, uint32_t callKind, RType* thisType,
                                RType* returnType, std::initializer_list<RType*> argumentTypes);

// The builder's named type for a name.
RNamedType* GetNamedTypeByName(IRefManualSymbolBuilder* builder, const std::string& name);

}  // namespace Reflection
