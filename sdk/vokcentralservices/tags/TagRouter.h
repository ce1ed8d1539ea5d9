#pragma once
// The router between the two tags clients: a tag goes to the resources-based client when the
// profile service holds recent updates of one of the tag's realtime fields (so the service can
// evaluate the tag against them), every other tag to the first client. Ids and handlers go to
// both; configuration tags are preloaded by the first client itself.
#include "sdk/vokcentralservices/profile/ProfileService.h"
#include "sdk/vokcentralservices/tags/Tags2.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vokcentralservices {

class TagRouter : public TagsService {
public:
    TagRouter(std::shared_ptr<TagsService> tags, std::shared_ptr<Tags2> tags2, std::shared_ptr<ProfileService> profile,
              std::map<std::string, std::vector<std::string>> realtimeEvaluation);

    void getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                            PayloadHandler onPayload) override;
    void setHandlers(const std::shared_ptr<WorkerThread>& worker,
                     const std::weak_ptr<ICentralServicesListener>& listener) override;
    void getTag(const std::string& name, const std::string& defaults, TagCallback callback) override;
    void getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults) override;
    void setUserID(const std::string& id) override;
    void setAnalyticsID(const std::string& id) override;
    void preloadConfigTag(const std::string&, const std::string&) override {}
    void usageSharingGiven() override { mTags->usageSharingGiven(); }
    bool requestsAllowed() const override { return mTags->requestsAllowed(); }

    // The client a tag goes to now.
    TagsService& clientFor(const std::string& name);

private:
    std::shared_ptr<TagsService> mTags;
    std::shared_ptr<Tags2> mTags2;
    std::shared_ptr<ProfileService> mProfile;
    std::map<std::string, std::vector<std::string>> mRealtime;
};

// The router over `tags` and a new resources-based client; null when `profile` is not the real
// profile service (the one that records the updates the second client sends).
std::shared_ptr<TagRouter> makeTagRouter(std::shared_ptr<TagsService> tags, std::shared_ptr<IPlatform> platform,
                                         const Logger& logger, std::shared_ptr<NetworkService> network,
                                         const std::shared_ptr<IProfileService>& profile, Tags2::Settings settings);

} // namespace vokcentralservices
