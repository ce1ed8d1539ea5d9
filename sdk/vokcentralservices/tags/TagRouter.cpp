/*
 * Chooses between two tags clients for each request and passes ids and handlers to both, so either
 * is ready when chosen. The choice is made anew on each call from the updates pending in the
 * profile service, so the same tag can go to different clients over time.
 */
#include "sdk/vokcentralservices/tags/TagRouter.h"

namespace vokcentralservices {

TagRouter::TagRouter(std::shared_ptr<TagsService> tags, std::shared_ptr<Tags2> tags2,
                     std::shared_ptr<ProfileService> profile,
                     std::map<std::string, std::vector<std::string>> realtimeEvaluation)
    : mTags(std::move(tags)), mTags2(std::move(tags2)), mProfile(std::move(profile)),
      mRealtime(std::move(realtimeEvaluation))
{
}

TagsService& TagRouter::clientFor(const std::string& name)
{
    // With nothing pending no field can match, which spares the lookup and the field checks.
    if (mProfile->countPendingAttributeUpdates() == 0)
        return *mTags;
    auto found = mRealtime.find(name);
    if (found == mRealtime.end())
        return *mTags;
    // One pending field is enough. If a tag lists level and coins, a pending update of coins alone
    // sends it to the second client; with neither pending it goes to the first.
    for (const std::string& field : found->second) {
        if (mProfile->hasPendingAttributeUpdateFor(field))
            return *mTags2;
    }
    return *mTags;
}

void TagRouter::getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                                   PayloadHandler onPayload)
{
    clientFor(name).getTagWithHandlers(name, defaults, std::move(onTag), std::move(onPayload));
}

void TagRouter::setHandlers(const std::shared_ptr<WorkerThread>& worker,
                            const std::weak_ptr<ICentralServicesListener>& listener)
{
    mTags->setHandlers(worker, listener);
    mTags2->setHandlers(worker, listener);
}

void TagRouter::getTag(const std::string& name, const std::string& defaults, TagCallback callback)
{
    clientFor(name).getTag(name, defaults, std::move(callback));
}

void TagRouter::getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults)
{
    clientFor(name).getTagLocal(out, name, defaults);
}

void TagRouter::setUserID(const std::string& id)
{
    mTags->setUserID(id);
    mTags2->setUserID(id);
}

void TagRouter::setAnalyticsID(const std::string& id)
{
    mTags->setAnalyticsID(id);
    mTags2->setAnalyticsID(id);
}

std::shared_ptr<TagRouter> makeTagRouter(std::shared_ptr<TagsService> tags, std::shared_ptr<IPlatform> platform,
                                         const Logger& logger, std::shared_ptr<NetworkService> network,
                                         const std::shared_ptr<IProfileService>& profile, Tags2::Settings settings)
{
    // The router and the second client must share one recorder: the router decides by its pending
    // updates. The cast gives null for another implementation, and then no router is made.
    auto recorder = std::dynamic_pointer_cast<ProfileService>(profile);
    if (!recorder || !tags)
        return nullptr;
    // Copied before settings is moved into the second client on the next line; read afterwards,
    // the map could be empty.
    auto realtime = settings.realtimeEvaluation;
    auto second = std::make_shared<Tags2>(std::move(platform), logger, std::move(network), recorder, std::move(settings));
    return std::make_shared<TagRouter>(std::move(tags), std::move(second), std::move(recorder), std::move(realtime));
}

} // namespace vokcentralservices
