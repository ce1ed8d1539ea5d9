/*
 * Keeps a catalogue of asset ids and lets the resource groups work from it: Refresh rebuilds the
 * list, then counts the ids that have a record.
 */
#include "game/features/content/FinisherContentRecords.h"

#include <set>
#include <utility>

namespace Tavo {

// mCatalogue is declared before mGroups and so already exists when it is passed here; keep that
// order.
FinisherContentRecords::FinisherContentRecords(ContentGroupServices services)
    : mGroups(WithCatalogue(std::move(services), mCatalogue))
{
}

size_t FinisherContentRecords::Refresh(const std::vector<std::string>& assetIds)
{
    mCatalogue.clear();
    for (const std::string& id : assetIds) {
        if (!id.empty())
            mCatalogue.push_back({id, true, false, 0});
    }
    mGroups.DeletePendingGroups(true, false);
    // A set counts a repeated id once: for "a", "", "a", "b" with only "a" ready the answer is 1.
    std::set<std::string> ready;
    for (const ContentItemDescriptor& item : mCatalogue) {
        if (mGroups.FindRecord(item.mName) != nullptr)
            ready.insert(item.mName);
    }
    return ready.size();
}

}  // namespace Tavo
