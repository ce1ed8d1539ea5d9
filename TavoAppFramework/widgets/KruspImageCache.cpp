/*
 * Makes picture groups on demand in one map keyed by group type and passes named lookups on to the
 * group. GetImage goes through GetImageEntry with the fallback off, while removing a group or
 * loading its sheet does nothing for a type that is not in the map.
 */
#include "TavoAppFramework/widgets/KruspImageCache.h"

#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/WebImage.h"

namespace Tavo {

std::map<int, std::unique_ptr<KruspImageGroup>>& KruspImageCache::Groups()
{
    static std::map<int, std::unique_ptr<KruspImageGroup>> groups;
    return groups;
}

std::shared_ptr<KruspImage> KruspImageCache::GetImageEntry(int groupType, const std::string& name, bool localOnly,
                                                           bool noFallback)
{
    if (name.empty())
        return nullptr;
    // operator[] adds an empty pointer for a new type, and the reference lets the group be stored
    // in place.
    std::unique_ptr<KruspImageGroup>& group = Groups()[groupType];
    if (!group)
        group = std::make_unique<KruspImageGroup>(groupType);  // loads its sheet, works out its folder
    std::shared_ptr<KruspImage> entry = group->GetImage(name, localOnly);
    // The retry passes true as its last argument, so it cannot recurse again: a miss with
    // localOnly false asks once more with true, then gives up.
    if (!entry && !noFallback)
        return GetImageEntry(groupType, name, !localOnly, true);
    return entry;
}

std::shared_ptr<WebImage> KruspImageCache::GetImage(int groupType, const std::string& name)
{
    const std::shared_ptr<KruspImage> entry = GetImageEntry(groupType, name, false, true);
    return entry ? entry->GetWebImage() : nullptr;
}

void KruspImageCache::RemoveGroup(int groupType)
{
    auto found = Groups().find(groupType);
    if (found == Groups().end())
        return;
    found->second->Clear();
    Groups().erase(found);
}

void KruspImageCache::Clear()
{
    for (auto& [type, group] : Groups())
        group->Clear();
    Groups().clear();
}

void KruspImageCache::EnsureSheetLoaded(int groupType)
{
    auto found = Groups().find(groupType);
    if (found != Groups().end())
        found->second->EnsureSheetLoaded();
}

size_t KruspImageCache::GetGroupCount()
{
    return Groups().size();
}

} // namespace Tavo
