#pragma once

// Named values attached to reflection symbols ("DisplayName",
// "ToStringMethod", property-grid hints ...).

#include "TavoAppFramework/reflection/types/RSymbol.h"

#include <cstdint>
#include <string>

namespace Tavo {
class RtId;
}

namespace Reflection {

struct RAttributeValue {
    enum Kind : int32_t {
        kBool = 0,    // scalar as int32, non-zero = true
        kInt32 = 1,
        kInt32B = 2,
        kFloat = 3,
        kInt64 = 4,
        kInt64B = 5,
        kDouble = 6,
        kString = 7,
        kWString = 8,
        kRtId = 9,    // the id's 64-bit value in the scalar
    };

    int32_t mKind = kInt32;
    uint64_t mScalar = 0;
    std::string mString;
    std::wstring mWString;

    static RAttributeValue FromBool(bool value);
    static RAttributeValue FromInt32(int32_t value);
    static RAttributeValue FromInt64(int64_t value);
    static RAttributeValue FromFloat(float value);
    static RAttributeValue FromDouble(double value);
    static RAttributeValue FromString(const std::string& value);
    static RAttributeValue FromWString(const std::wstring& value);
    static RAttributeValue FromRtId(const Tavo::RtId& value);

    // Display text by kind; unknown kinds give "".
    std::string ToString() const;
};

class RAttribute : public RSymbol {
public:
    RAttribute() = default;
    RAttribute(const std::string& name, const RAttributeValue& value) : mName(name), mValue(value) {}

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    std::string mName;
    RAttributeValue mValue;
};

}  // namespace Reflection
