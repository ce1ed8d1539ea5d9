#pragma once
// The resources-based client of the personalization service: fetches a tag with a POST to the
// tag's "/resources" path, sending the player's recent profile updates of the tag's realtime
// fields (recorded by the profile service) so that the service can evaluate the tag against
// values it may not have stored yet; the service answers with the tag and one status per update.
// Tags share the first client's cache and events. Calls wait until the analytics id is in the
// string store, then run in order on the worker. Held by shared ownership: jobs and replies keep
// weak links and end with "destroyed" once the client is gone.
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace vokcentralservices {

class Tags2 : public TagsService, public std::enable_shared_from_this<Tags2> {
public:
    struct Settings {
        std::string appID;
        std::string endpoint; // "/personalization/v2/games" is added
        std::string environment;
        std::string marketplace;
        std::int64_t timeoutMS = 10000;
        std::map<std::string, std::vector<std::string>> realtimeEvaluation;
        std::vector<std::string> encryptionWhiteList;
        bool useDownloadManager = false;
        // As the first client's: no request names the player without this.
        std::function<bool()> idsAllowed;
    };

    Tags2(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
          std::shared_ptr<ProfileService> profile, Settings settings);

    void getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                            PayloadHandler onPayload) override;
    void setHandlers(const std::shared_ptr<WorkerThread>& worker,
                     const std::weak_ptr<ICentralServicesListener>& listener) override;
    void getTag(const std::string& name, const std::string& defaults, TagCallback callback) override;
    void getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults) override;
    // The user id is read from the string store.
    void setUserID(const std::string&) override {}
    void setAnalyticsID(const std::string& id) override;
    // This client preloads no configuration tags.
    void preloadConfigTag(const std::string&, const std::string&) override {}

    // The request body of a tag (pure, tested).
    static Json requestBody(const std::string& playerId, const std::string& analyticsId, const Settings& settings,
                            const std::string& appVersion, const std::string& name,
                            const std::vector<AttributeUpdate>& updates);
    // The tag record a reply's data makes over the cached one, and the tag file to store (null
    // when the data has no resources object); the statuses other than 2000 as log lines. Also
    // read by the fuzzer.
    struct ReadReply {
        bool hasResources = false;
        Json rest;      // the reply without its resources and update statuses
        Json resources; // the resources completed from the cached tag, as the tag file keeps them
        std::vector<std::string> refusedUpdates;
    };
    static ReadReply readResourcesReply(const Json& data, TagRecord& record);

private:
    struct Pending {
        std::string name;
        std::string defaults;
        TagCallback callback;
    };
    class ReplyState;

    void flushPendingGetTagCalls();
    void doGetTag(const std::string& name, const std::shared_ptr<ReplyState>& state);
    std::vector<AttributeUpdate> attributeUpdatesFor(const std::string& name) const;
    std::string integrityKeyFor(const std::string& name);
    void fetchPayloads(const std::string& name, const std::shared_ptr<ReplyState>& state);
    void deliverTag(const Pending& entry, ReplyState& state);
    std::string idText();

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    std::shared_ptr<ProfileService> mProfile;
    Settings mSettings;
    std::string mServiceURL;

    std::mutex mMutex;
    std::weak_ptr<ICentralServicesListener> mListener;
    std::weak_ptr<WorkerThread> mWorker;
    std::deque<Pending> mPending;
};

} // namespace vokcentralservices
