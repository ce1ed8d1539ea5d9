/*
 * Filters the descriptors down to dynamic, named gems that are not built in, and has the resource
 * groups read their configurations, counting those that end up ready.
 */
#include "game/features/content/RareGemConfigRecords.h"

#include <utility>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace Tavo {

namespace {

ContentGroupServices WithScale(ContentGroupServices services, int screenSizeClass)
{
    // A class the caller has already supplied wins over the number.
    if (!services.screenSizeClass)
        services.screenSizeClass = [screenSizeClass] { return static_cast<int32_t>(screenSizeClass); };
    return services;
}

} // namespace

// The groups read mCatalogue through a reference, so it has to be declared, and so built, before
// mGroups.
RareGemConfigRecords::RareGemConfigRecords(ContentGroupServices services, int screenSizeClass)
    : mGroups(WithCatalogue(WithScale(std::move(services), screenSizeClass), mCatalogue))
{
}

std::size_t RareGemConfigRecords::Refresh(const std::vector<RareGemDescriptor>& descriptors)
{
    mCatalogue.clear();
    for (const RareGemDescriptor& descriptor : descriptors) {
        if (descriptor.mIsDynamic && !descriptor.mId.empty() && !IsBuiltInRareGem(descriptor.mId))
            mCatalogue.push_back({descriptor.mId, true, false, descriptor.mWeight});
    }
    mGroups.DeletePendingGroups(true, false);
    mCount = 0;
    for (const ContentItemDescriptor& item : mCatalogue)
        mCount += mGroups.GetGemGroupState(item.mName) != nullptr;
    return mCount;
}

}  // namespace Tavo
