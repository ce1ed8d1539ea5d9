#pragma once

// The framework's value types as the reflection model knows them, and their
// registration.
//
// The records give the in-memory layout that the registered members
// describe; the geometry and colour types of the rendering code keep the same
// layout, so their values can be reached through these classes.

#include <cstdint>

namespace Reflection {

class IRefManualSymbolBuilder;
class RClass;

struct PointRecord {
    int32_t mX = 0;
    int32_t mY = 0;
};
struct FPointRecord {
    float mX = 0;
    float mY = 0;
};
struct DPointRecord {
    double mX = 0;
    double mY = 0;
};
struct RectRecord {
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};
struct FRectRecord {
    float mX = 0;
    float mY = 0;
    float mWidth = 0;
    float mHeight = 0;
};
struct DRectRecord {
    double mX = 0;
    double mY = 0;
    double mWidth = 0;
    double mHeight = 0;
};
struct ColorRecord {
    int32_t mRed = 0;
    int32_t mGreen = 0;
    int32_t mBlue = 0;
    int32_t mAlpha = 255;
};
struct Vector2Record {
    float x = 0;
    float y = 0;
};
struct Vector3Record {
    float x = 0;
    float y = 0;
    float z = 0;
};

// Registers "Point", "FPoint", "DPoint", "Rect", "FRect", "DRect", "Color",
// "TavoVector2", "TavoVector3" and "CurvedVal" in the process-wide database,
// in that order. Called when the database is made.
void RegisterFrameworkTypes();

// Member callbacks of the value types.
void BuildPointMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildFPointMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildDPointMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildRectMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildFRectMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildDRectMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildColorMembers(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildVector2Members(IRefManualSymbolBuilder* builder, RClass* cls);
void BuildVector3Members(IRefManualSymbolBuilder* builder, RClass* cls);

}  // namespace Reflection
