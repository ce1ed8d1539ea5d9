/*
 * Fills rectangle and colour records from a structured data node, one component at a time. Each
 * component's current value serves as its own fallback, so a partly filled node gives a mix of
 * data and defaults.
 */
#include "TavoAppFramework/reflection/types/PropertyReaders.h"

namespace Tavo {

namespace {

void ReadComponent(const StructuredData::Node* record, const char* path, int32_t& component)
{
    // The 64-bit value is cut to its low 32 bits: 4294967301 is stored as 5.
    component = static_cast<int32_t>(record->GetInt64(path, component));
}

}  // namespace

void ReadRectProperty(const StructuredData::Node* node, Reflection::RectRecord& out, const char* path,
                      const Reflection::RectRecord& defaultValue)
{
    // Copied before the lookup, so a null node or missing path returns with the complete default.
    out = defaultValue;
    const StructuredData::Node* record = node != nullptr ? node->FindPath(path) : nullptr;
    if (record == nullptr)
        return;
    ReadComponent(record, ".x", out.mX);
    ReadComponent(record, ".y", out.mY);
    ReadComponent(record, ".w", out.mWidth);
    ReadComponent(record, ".h", out.mHeight);
}

void ReadColorProperty(const StructuredData::Node* node, Reflection::ColorRecord& out, const char* path,
                       const Reflection::ColorRecord& defaultValue)
{
    out = defaultValue;
    const StructuredData::Node* record = node != nullptr ? node->FindPath(path) : nullptr;
    if (record == nullptr)
        return;
    ReadComponent(record, ".r", out.mRed);
    ReadComponent(record, ".g", out.mGreen);
    ReadComponent(record, ".b", out.mBlue);
    ReadComponent(record, ".a", out.mAlpha);
}

}  // namespace Tavo
