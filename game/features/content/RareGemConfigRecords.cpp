#include "game/features/content/RareGemConfigRecords.h"

#include <map>
#include <utility>

#include "game/core/raregems/catalogue/RareGemDescriptor.h"

namespace Tavo {

RareGemConfigRecords::RareGemConfigRecords(ContentGroupServices services, int screenSizeClass)
    : mGroups(WithCatalogue(std::move(services), mCatalogue)), mConfigs(screenSizeClass)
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
    // A record whose text has not changed stays as it is: a board may still hold it.
    std::map<std::string, std::string> texts;
    for (const ContentItemDescriptor& item : mCatalogue) {
        const std::string* text = mGroups.GetGemGroupState(item.mName);
        if (text == nullptr)
            continue;
        const auto kept = mTexts.find(item.mName);
        if ((kept != mTexts.end() && kept->second == *text && mConfigs.GetRareGemConfig(item.mName) != nullptr) ||
            mConfigs.LoadFromJson(item.mName, *text))
            texts[item.mName] = *text;
    }
    for (const auto& [name, text] : mTexts) {
        if (texts.count(name) == 0)
            mConfigs.Remove(name);
    }
    mTexts = std::move(texts);
    return mConfigs.GetCount();
}

}  // namespace Tavo
