#pragma once
#include "sdk/vokcentralservices/eventbus/EventPublishing.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/api/TagsService.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace vokcentralservices {

// The player's two identifiers as the tags service knows them.
struct TagIds {
    std::string analyticsID;
    std::string userID;
    // Which ids are known, never their values: the log keeps no id.
    std::string text() const
    {
        return std::string("(u=") + (userID.empty() ? "none" : "set") + ", s=" + (analyticsID.empty() ? "none" : "set") +
               ")";
    }
};

// The client of the personalization service: a tag is fetched with a conditional GET once the
// player's analytics id is known (calls made before wait in order), the last good reply is kept
// in the tag cache, the tag's values are merged over the caller's defaults, its payload files are
// served from the payload cache or downloaded, and every result is announced through the
// listener. Configuration tags of other modules are preloaded into the cache as early as the
// stored ids allow, each outcome announced as "configPreloaded". Held by shared ownership: jobs
// and replies keep weak links and end with "destroyed" once the client is gone.
class Tags : public TagsService, public std::enable_shared_from_this<Tags> {
public:
    struct Settings {
        std::string appID;
        std::string baseURL;
        std::string environment;
        std::string marketplace;
        std::int64_t timeoutMS = 10000;
        std::vector<std::string> encryptionWhiteList;
        bool useDownloadManager = false;
        std::vector<std::string> preloadDisabled;
        // Whether the player lets the ids leave the device (see tagRequestsAllowed). Asked before
        // every request: without it no tag request is made and the caller gets the cached tag
        // over its defaults.
        std::function<bool()> idsAllowed;
        // Where "configPreloaded" goes: the central-services module's bus and token.
        vokeventbus_EventBus bus = nullptr;
        vokeventbus_TokenInternal* token = nullptr;
        // Set where the module subscribes only after the preloads were asked for: the token
        // comes from here once the module has it, and what is announced before waits for it.
        std::shared_ptr<class PreloadAnnouncer> announcer;
    };

    Tags(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
         Settings settings);

    void getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                            PayloadHandler onPayload) override;
    void setHandlers(const std::shared_ptr<WorkerThread>& worker,
                     const std::weak_ptr<ICentralServicesListener>& listener) override;
    void getTag(const std::string& name, const std::string& defaults, TagCallback callback) override;
    void getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults) override;
    void setUserID(const std::string& id) override;
    void setAnalyticsID(const std::string& id) override;
    void preloadConfigTag(const std::string& tagName, const std::string& sdkName) override;
    void usageSharingGiven() override;
    bool requestsAllowed() const override { return tagRequestsAllowed(mSettings.idsAllowed); }

    using PayloadCompletion = std::function<void(const std::string& error, const PayloadInfo& info)>;
    void getPayload(const std::string& tagName, const std::string& payloadName, const Json& description,
                    PayloadCompletion completion);

private:
    using Completion = std::function<void(const std::string& error, const TagRecord& record, const std::string& source)>;
    using PendingCall = std::function<void(const TagIds& ids)>;

    void post(PendingCall call, const TagIds& ids);
    void tryFlushPendingGetTagCalls(const TagIds& ids);
    void doGetTag(const TagIds& ids, const std::string& name, Completion completion);
    void handleTagReply(const Json& data, const NetworkError& error, const TagRecord& cached, const std::string& name,
                        Completion completion);
    std::string integrityKeyFor(const std::string& name);
    void withhold(const std::string& name, const std::string& defaults);
    void preloadTagLocked(const std::string& tagName, const std::string& sdkName);

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::shared_ptr<NetworkService> mNetwork;
    Settings mSettings;
    std::weak_ptr<ICentralServicesListener> mListener;
    std::weak_ptr<WorkerThread> mWorker;

    std::mutex mMutex;
    TagIds mIds;
    std::deque<PendingCall> mPendingCalls;
    std::set<std::string> mConfigTags;
    // Configuration tags refused for want of the player's yes, with the defaults they were asked with.
    std::map<std::string, std::string> mWithheld;
};

// The central-services module's token for the preload announcements. The routing takes a
// module's events only from the module's own subscription, and the preloads start before the
// module subscribes, so an announcement made before its token is known is held until then.
class PreloadAnnouncer {
public:
    explicit PreloadAnnouncer(vokeventbus_EventBus bus) : mBus(bus) {}
    void announce(bool success, const std::string& tagName, const std::string& sdkName);
    // The module's subscription; the held announcements go out with it, in order. A null token
    // (a refused subscription) drops them: the routing would refuse them too.
    void setToken(vokeventbus_TokenInternal* token);

private:
    vokeventbus_EventBus mBus;
    std::mutex mMutex;
    bool mTokenKnown = false;
    vokeventbus_TokenInternal* mToken = nullptr;
    std::vector<Json> mHeld;
};

// One preload of a configuration tag into the cache with the ids stored by an earlier run (none
// while the player keeps the ids on the device), announced as "configPreloaded" {success, tagName, sdkName} on "#csdk.vokCentralServices.evt".
void preloadTag(const std::shared_ptr<IPlatform>& platform, NetworkService& network, const Tags::Settings& settings,
                const Logger& logger, const std::string& tagName, const std::string& sdkName);

} // namespace vokcentralservices
