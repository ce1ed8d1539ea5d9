/*
 * Cuts type texts down to the names the builder looks types up by, and forwards function and named
 * type requests to it. The text helpers look only at characters and do not check that the result
 * names a registered type. The forwarding functions accept a null builder and then return null.
 */
#include "TavoAppFramework/reflection/types/TypeNameHelpers.h"

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

#include <vector>

namespace Reflection {

std::string CRefManualTypeBuilder::StripPointerFromTypeName(const std::string& typeName)
{
    if (typeName.empty()) {
        Tavo::DebugTrace("CRefManualTypeBuilder::StripPointerFromTypeName: empty type name, probably resulting from "
                         "a GetType<T>() without an inTypeName argument");
        return std::string();
    }
    const char last = typeName.back();
    // One character goes per call: "Foo**" becomes "Foo*". Nothing is trimmed, so "Foo *" keeps
    // its space.
    if (last == '&' || last == '*')
        return typeName.substr(0, typeName.size() - 1);
    return typeName;
}

std::string CRefManualTypeBuilder::GetInnerTemplateTypeName(const std::string& typeName)
{
    if (typeName.empty()) {
        Tavo::DebugTrace("CRefManualTypeBuilder::GetInnerTemplateTypeName: empty type name, probably resulting from "
                         "a GetType<T>() without an inTypeName argument");
        return std::string();
    }
    if (typeName.back() != '>')
        return typeName;
    const std::string withoutClose = typeName.substr(0, typeName.size() - 1);
    // The first '<' pairs with the final '>' already cut off, so nested arguments stay whole:
    // "A<B<C>>" gives "B<C>".
    const std::size_t open = withoutClose.find('<');
    if (open == std::string::npos)
        return typeName;
    return Tavo::TrimString(withoutClose.substr(open + 1));
}

RFunctionType* MakeFunctionType(IRefManualSymbolBuilder* builder, uint32_t callKind, RType* thisType,
                                RType* returnType, std::initializer_list<RType*> argumentTypes)
{
    if (builder == nullptr)
        return nullptr;
    return builder->GetFunctionType(callKind, thisType, returnType, std::vector<RType*>(argumentTypes));
}

RNamedType* GetNamedTypeByName(IRefManualSymbolBuilder* builder, const std::string& name)
{
    return builder != nullptr ? builder->GetNamedType(name) : nullptr;
}

}  // namespace Reflection
