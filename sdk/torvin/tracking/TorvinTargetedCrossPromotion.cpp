/*
 * Keeps the targeting tags in memory behind one mutex and mirrors them as JSON text in the app's
 * store. setup loads the stored tags or starts over with "N" for each name; updateTag changes one
 * and writes the whole set back through save. The getters read memory alone.
 */
#include "sdk/torvin/tracking/TorvinTargetedCrossPromotion.h"

#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {

namespace {

// The position here is the index that callers pass to getTagName, getTagValue and updateTag, so a
// new order would retarget them: getTagValue(3) reads "WDQCURRENT".
constexpr const char* kTagNames[] = {"SP", "WDQ", "FB", "WDQCURRENT"};

std::shared_ptr<TorvinPersistenceImpl> AppDefaultsStore()
{
    TorvinBaseCore* core = TorvinBase::getInstance();
    return core && core->persistenceService() ? core->persistenceService()->getAppPersistence(kTorvinStorageDocument) : nullptr;
}

} // namespace

std::shared_ptr<TorvinTargetedCrossPromotionImpl> TorvinTargetedCrossPromotionImpl::getComponent()
{
    return std::dynamic_pointer_cast<TorvinTargetedCrossPromotionImpl>(TorvinBase::getComponent(kComponentId));
}

void TorvinTargetedCrossPromotionImpl::setup()
{
    std::shared_ptr<TorvinPersistenceImpl> store = AppDefaultsStore();
    std::optional<std::string> text = store ? store->getStringValue(kStoredKey) : std::nullopt;
    std::optional<Json::Value> decoded = text && !text->empty() ? TorvinUtility::convertJSONStringToObject(*text) : std::nullopt;
    {
        // save takes mMutex itself and std::mutex is not recursive, so this scope has to end
        // before save runs.
        std::lock_guard<std::mutex> lock(mMutex);
        if (decoded && decoded->isObject()) {
            mTags = *decoded;
            return;
        }
        if (text && !text->empty())
            TorvinWrite(kTorvinLogError, this, "The stored targeting tags are not a JSON object; they start over.");
        mTags = Json::Value(Json::objectValue);
        for (const char* name : kTagNames)
            mTags[name] = "N";
    }
    save();
}

void TorvinTargetedCrossPromotionImpl::updateTag(int index, const std::string& value)
{
    std::optional<std::string> name = getTagName(index);
    if (!name)
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTags[*name] = value;
    }
    save();
}

std::optional<std::string> TorvinTargetedCrossPromotionImpl::getTagValue(int index) const
{
    std::optional<std::string> name = getTagName(index);
    std::lock_guard<std::mutex> lock(mMutex);
    // mTags is const here, so a missing name reads as null and is not inserted; null is not a
    // string, hence nullopt.
    if (!name || !mTags[*name].isString())
        return std::nullopt;
    return mTags[*name].asString();
}

std::optional<std::string> TorvinTargetedCrossPromotionImpl::getTagName(int index)
{
    if (index < 0 || index > 3)
        return std::nullopt;
    return std::string(kTagNames[index]);
}

// JsonCpp returns member names sorted, so fresh tags give FB="N"&SP="N"&WDQ="N"&WDQCURRENT="N",
// with the final & removed.
std::string TorvinTargetedCrossPromotionImpl::getTargetingFlag() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::string flag;
    for (const std::string& name : mTags.getMemberNames()) {
        const Json::Value& value = mTags[name];
        flag += name + "=\"" + (value.isString() ? value.asString() : std::string()) + "\"&";
    }
    if (!flag.empty())
        flag.pop_back();
    return flag;
}

void TorvinTargetedCrossPromotionImpl::save()
{
    std::shared_ptr<TorvinPersistenceImpl> store = AppDefaultsStore();
    if (!store)
        return;
    std::optional<std::string> text;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The text is made under the lock, while the store is written after its release.
        text = TorvinUtility::convertObjectToJSONString(mTags);
    }
    if (text) {
        store->setValue(Json::Value(*text), kStoredKey);
        store->synchronize();
    }
}

} // namespace QZ::Torvin
