#pragma once

// Small readers of server JSON shared by the tournament records: an integer member with its
// default when missing or of another type, and the narrowing of a 64-bit value to an int.

#include <algorithm>
#include <cstdint>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

inline int64_t TourIntMember(const StructuredData::Node* node, const char* name, int64_t fallback)
{
    const StructuredData::Node* member = node != nullptr && node->IsObject() ? node->FindMember(name) : nullptr;
    return member != nullptr && member->IsInt64() ? member->GetInt64Value() : fallback;
}

inline int TourClampInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

}  // namespace Tavo
