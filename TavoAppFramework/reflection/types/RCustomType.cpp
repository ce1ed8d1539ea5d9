#include "TavoAppFramework/reflection/types/RCustomType.h"

#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtStrongPtr.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

#include <string>
#include <vector>

namespace Reflection {

RCustomType::~RCustomType()
{
    if (mOwnsAccessor != 0)
        delete mAccessor;
    mAccessor = nullptr;
}

uint32_t RCustomType::SizeOfKind(uint32_t customKind)
{
    // The sizes of the values as this platform lays them out: arrays of these
    // values are walked with them.
    switch (customKind) {
    case kString:
        return sizeof(std::string);
    case kWString:
        return sizeof(std::wstring);
    case kVector:
        return sizeof(std::vector<char>);
    case kWeakPtr:
        return sizeof(Tavo::RtId);
    case kStrongPtr:
        return sizeof(Tavo::RtStrongPtr);
    default:
        return 0;
    }
}

}  // namespace Reflection
