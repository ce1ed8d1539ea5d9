#include "TavoAppFramework/reflection/types/FrameworkTypes.h"

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/reflection/types/CurvedValReflection.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

#include <cstddef>
#include <string>

namespace Reflection {

namespace {

struct FieldDesc {
    const char* name;
    int32_t offset;
    const char* displayName;
    // Up to two extra string attributes (name, value); null names are unused.
    const char* extraName[2];
    const char* extraValue[2];
};

RType* Int32Type(IRefManualSymbolBuilder* builder)
{
    return builder->GetSimpleType(RSimpleType::kSignedInt, 4);
}
RType* FloatType(IRefManualSymbolBuilder* builder)
{
    return builder->GetSimpleType(RSimpleType::kFloat, 4);
}
RType* DoubleType(IRefManualSymbolBuilder* builder)
{
    return builder->GetSimpleType(RSimpleType::kFloat, 8);
}

void Attach(IRefManualSymbolBuilder* builder, RSymbol* symbol, const char* name, const char* value)
{
    symbol->AttachAttribute(builder->AddAttribute(name, RAttributeValue::FromString(value)));
}

// Fields with their property-grid attributes, and the class marked as a
// plain value for the property grid.
template <std::size_t N>
void AddGridFields(IRefManualSymbolBuilder* builder, RClass* cls, RType* type, const FieldDesc (&fields)[N])
{
    for (const FieldDesc& desc : fields) {
        RField* field = builder->AddField(cls, desc.name, desc.offset, type);
        Attach(builder, field, "DisplayName", desc.displayName);
        for (int i = 0; i < 2; ++i) {
            if (desc.extraName[i] != nullptr)
                Attach(builder, field, desc.extraName[i], desc.extraValue[i]);
        }
    }
    Attach(builder, cls, "PropGrid.PodType", "true");
}

#define TAVO_OFFSET(Record, member) static_cast<int32_t>(offsetof(Record, member))

}  // namespace

void BuildPointMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(PointRecord, mX), "X", {"PropGrid.LinkedAxisY", nullptr}, {"mY", nullptr}},
        {"mY", TAVO_OFFSET(PointRecord, mY), "Y", {"PropGrid.LinkedAxisX", nullptr}, {"mX", nullptr}},
    };
    AddGridFields(builder, cls, Int32Type(builder), fields);
}

void BuildFPointMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(FPointRecord, mX), "X", {}, {}},
        {"mY", TAVO_OFFSET(FPointRecord, mY), "Y", {}, {}},
    };
    AddGridFields(builder, cls, FloatType(builder), fields);
}

void BuildDPointMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(DPointRecord, mX), "X", {}, {}},
        {"mY", TAVO_OFFSET(DPointRecord, mY), "Y", {}, {}},
    };
    AddGridFields(builder, cls, DoubleType(builder), fields);
}

void BuildRectMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(RectRecord, mX), "X", {"PropGrid.LinkedAxisY", nullptr}, {"mY", nullptr}},
        {"mY", TAVO_OFFSET(RectRecord, mY), "Y", {"PropGrid.LinkedAxisX", nullptr}, {"mX", nullptr}},
        {"mWidth", TAVO_OFFSET(RectRecord, mWidth), "W", {"PropGrid.LinkedAxisY", nullptr}, {"mHeight", nullptr}},
        {"mHeight", TAVO_OFFSET(RectRecord, mHeight), "H", {"PropGrid.LinkedAxisX", nullptr}, {"mWidth", nullptr}},
    };
    AddGridFields(builder, cls, Int32Type(builder), fields);
}

void BuildFRectMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(FRectRecord, mX), "X", {}, {}},
        {"mY", TAVO_OFFSET(FRectRecord, mY), "Y", {}, {}},
        {"mWidth", TAVO_OFFSET(FRectRecord, mWidth), "W", {}, {}},
        {"mHeight", TAVO_OFFSET(FRectRecord, mHeight), "H", {}, {}},
    };
    AddGridFields(builder, cls, FloatType(builder), fields);
}

void BuildDRectMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mX", TAVO_OFFSET(DRectRecord, mX), "X", {}, {}},
        {"mY", TAVO_OFFSET(DRectRecord, mY), "Y", {}, {}},
        {"mWidth", TAVO_OFFSET(DRectRecord, mWidth), "W", {}, {}},
        {"mHeight", TAVO_OFFSET(DRectRecord, mHeight), "H", {}, {}},
    };
    AddGridFields(builder, cls, DoubleType(builder), fields);
}

void BuildColorMembers(IRefManualSymbolBuilder* builder, RClass* cls)
{
    const FieldDesc fields[] = {
        {"mRed", TAVO_OFFSET(ColorRecord, mRed), "R", {"PropGrid.MaxVal", "PropGrid.MinVal"}, {"255", "0"}},
        {"mGreen", TAVO_OFFSET(ColorRecord, mGreen), "G", {"PropGrid.MaxVal", "PropGrid.MinVal"}, {"255", "0"}},
        {"mBlue", TAVO_OFFSET(ColorRecord, mBlue), "B", {"PropGrid.MaxVal", "PropGrid.MinVal"}, {"255", "0"}},
        {"mAlpha", TAVO_OFFSET(ColorRecord, mAlpha), "A", {"PropGrid.MaxVal", "PropGrid.MinVal"}, {"255", "0"}},
    };
    AddGridFields(builder, cls, Int32Type(builder), fields);
}

void BuildVector2Members(IRefManualSymbolBuilder* builder, RClass* cls)
{
    RType* type = FloatType(builder);
    builder->AddField(cls, "x", TAVO_OFFSET(Vector2Record, x), type);
    builder->AddField(cls, "y", TAVO_OFFSET(Vector2Record, y), type);
}

void BuildVector3Members(IRefManualSymbolBuilder* builder, RClass* cls)
{
    RType* type = FloatType(builder);
    builder->AddField(cls, "x", TAVO_OFFSET(Vector3Record, x), type);
    builder->AddField(cls, "y", TAVO_OFFSET(Vector3Record, y), type);
    builder->AddField(cls, "z", TAVO_OFFSET(Vector3Record, z), type);
}

#undef TAVO_OFFSET

void RegisterFrameworkTypes()
{
    struct Row {
        const char* name;
        RMemberCallback callback;
        uint32_t size;
    };
    static const Row kRows[] = {
        {"Point", &BuildPointMembers, sizeof(PointRecord)},
        {"FPoint", &BuildFPointMembers, sizeof(FPointRecord)},
        {"DPoint", &BuildDPointMembers, sizeof(DPointRecord)},
        {"Rect", &BuildRectMembers, sizeof(RectRecord)},
        {"FRect", &BuildFRectMembers, sizeof(FRectRecord)},
        {"DRect", &BuildDRectMembers, sizeof(DRectRecord)},
        {"Color", &BuildColorMembers, sizeof(ColorRecord)},
        {"TavoVector2", &BuildVector2Members, sizeof(Vector2Record)},
        {"TavoVector3", &BuildVector3Members, sizeof(Vector3Record)},
        {"CurvedVal", &BuildCurvedValMembers, sizeof(Tavo::CurvedVal)},
    };
    for (const Row& row : kRows) {
        RSymbolDatabase* database = RSymbolDatabase::GetInstance();
        // Registering twice (a call made before the database existed, which
        // then registered these itself) must not make a second class.
        if (database == nullptr || database->FindClass(row.name) != nullptr)
            continue;
        CRefManualSymbolBuilder* builder = database->GetManualBuilder();
        if (builder == nullptr)
            continue;
        builder->RegisterClass(row.name, row.callback, row.size, 0);
    }
}

}  // namespace Reflection
