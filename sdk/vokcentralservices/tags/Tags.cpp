/*
 * Fetches named tags over the network, with a cached copy as the fallback, and downloads the
 * payload files they list. A request waits in a queue until an analytics ID is set, then runs on
 * the worker thread: it loads the cache, checks consent, sends the request, merges the reply and
 * delivers once the payloads are settled. Configuration tags are also preloaded to the cache, with
 * the outcome published as an event. One mutex guards ids, queue, handlers and withheld tags, and
 * it is released before callers' callbacks and the listener run.
 */
#include "sdk/vokcentralservices/tags/Tags.h"

#include "sdk/vokcentralservices/core/ServiceAddress.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/api/CentralServicesListener.h"

#include <algorithm>

namespace vokcentralservices {

namespace {

// The setters write the ids under this name and preloadTag reads them back from there, not from a
// Tags object.
constexpr const char* kIdsPrefix = "tagsIDs";
constexpr std::int64_t kPreloadTimeoutMs = 3000;

// The reply being assembled while its payloads arrive: the last holder to let go delivers it.
struct TagReplyState {
    // Guards error and record, because payload completions may arrive on different threads. The
    // destructor needs no lock, as no other holder is left by then.
    std::mutex mutex;
    std::string error;
    TagRecord record;
    std::string source;
    std::function<void(const std::string&, const TagRecord&, const std::string&)> completion;
    ~TagReplyState()
    {
        if (completion)
            completion(error, record, source);
    }
};

void publishConfigPreloaded(const Tags::Settings& settings, bool success, const std::string& tagName,
                            const std::string& sdkName)
{
    if (settings.announcer) {
        settings.announcer->announce(success, tagName, sdkName);
        return;
    }
    publishEvent(settings.bus, settings.token, "#csdk.vokCentralServices.evt", "configPreloaded",
                 {{"success", success}, {"tagName", tagName}, {"sdkName", sdkName}});
}

// The error of a request not made because the player keeps the ids on the device.
constexpr const char* kWithheld = "no usage-sharing consent";

// A module's configuration, asked for once at its start.
bool isConfigurationTag(const std::string& name)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return name.rfind("SDK_CONFIG_", 0) == 0;
}

} // namespace

void PreloadAnnouncer::announce(bool success, const std::string& tagName, const std::string& sdkName)
{
    Json payload{{"success", success}, {"tagName", tagName}, {"sdkName", sdkName}};
    vokeventbus_TokenInternal* token = nullptr;
    {
        // The token's state is checked and the event held under one lock, so an event can't be
        // added just after setToken has emptied the list. Publishing happens after the lock is
        // released.
        std::lock_guard lock(mMutex);
        if (!mTokenKnown) {
            mHeld.push_back(std::move(payload));
            return;
        }
        token = mToken;
    }
    if (token)
        publishEvent(mBus, token, "#csdk.vokCentralServices.evt", "configPreloaded", payload);
}

void PreloadAnnouncer::setToken(vokeventbus_TokenInternal* token)
{
    std::vector<Json> held;
    {
        std::lock_guard lock(mMutex);
        mTokenKnown = true;
        mToken = token;
        // The swap hands each held event to one caller only. An event announced while these are
        // being sent can go out ahead of them.
        held.swap(mHeld);
    }
    // A null token still counts as known: the held events are dropped here, and later ones are
    // dropped by announce.
    if (!token)
        return;
    for (const Json& payload : held)
        publishEvent(mBus, token, "#csdk.vokCentralServices.evt", "configPreloaded", payload);
}

Tags::Tags(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
           Settings settings)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "Tags")), mNetwork(std::move(network)),
      mSettings(std::move(settings))
{
    mLogger.info("ctor: baseURL=" + mSettings.baseURL + ", appID=" + mSettings.appID + ", env=" +
                 mSettings.environment + ", marketplace=" + mSettings.marketplace);
    checkAppVersion(*mPlatform);
}

void Tags::setHandlers(const std::shared_ptr<WorkerThread>& worker,
                       const std::weak_ptr<ICentralServicesListener>& listener)
{
    std::lock_guard lock(mMutex);
    // Worker and listener are kept as weak references, so their owner must keep them alive for as
    // long as calls are to be served.
    mWorker = worker;
    mListener = listener;
}

void Tags::post(PendingCall call, const TagIds& ids)
{
    std::shared_ptr<WorkerThread> worker;
    {
        std::lock_guard lock(mMutex);
        worker = mWorker.lock();
    }
    // The handlers have to be set before a call gets here: without a live worker it is dropped and
    // its callback does not run.
    if (worker)
        worker->run([call = std::move(call), ids] { call(ids); });
}

void Tags::getTag(const std::string& name, const std::string& defaults, TagCallback callback)
{
    // The lambdas hold a weak reference, so a call waiting in this object's own queue does not
    // keep the object alive.
    std::weak_ptr<Tags> weak = weak_from_this();
    Completion deliver = [weak, name, defaults, callback](const std::string& error, const TagRecord& record,
                                                          const std::string& source) {
        // Runs for failures too, so the callback gets the cached or default values when there is
        // no reply. The merge reads from record and writes to the copy, which keeps its input
        // unchanged.
        TagRecord result = record;
        tryMergeTags(defaults, record.set, result.set);
        if (callback)
            callback(result);
        std::shared_ptr<Tags> self = weak.lock();
        if (error == kWithheld && self && isConfigurationTag(name))
            self->withhold(name, defaults);
        // The listener hears of complete successes only. One failed payload sets the error, and
        // then neither the tag nor the payloads that did arrive are announced to it.
        if (!error.empty() || !self)
            return;
        // The listener is copied out and the lock released first, so it can call back into this
        // object.
        std::shared_ptr<ICentralServicesListener> listener;
        {
            std::lock_guard lock(self->mMutex);
            listener = self->mListener.lock();
        }
        if (!listener)
            return;
        listener->onTagReceived(name, result.set, result.resources, source);
        for (const PayloadInfo& payload : result.payloadList) {
            // Payloads found in the cache carry false here and are not announced again.
            if (payload.downloaded)
                listener->onPayloadDownloaded(payload.name, payload.metadata);
        }
    };
    PendingCall call = [weak, name, deliver](const TagIds& ids) {
        std::shared_ptr<Tags> self = weak.lock();
        if (!self) {
            deliver("destroyed", TagRecord{}, "local");
            return;
        }
        self->doGetTag(ids, name, deliver);
    };
    TagIds ids;
    {
        // Checked and queued under one lock, so a call can't slip in behind a flush and wait forever.
        std::lock_guard lock(mMutex);
        ids = mIds;
        if (ids.analyticsID.empty())
            mPendingCalls.push_back(std::move(call));
        // Asked for anew: this ask's answer reaches the listener too, so a withheld one needs no
        // second ask (and this one notes it again should it be withheld as well).
        mWithheld.erase(name);
    }
    // Repeats the decision made under the lock by using the copied ids. With an empty ID, call has
    // already been moved into the queue and must not be used again.
    if (ids.analyticsID.empty())
        mLogger.info("getTag: " + name + ", analytics ID is not set - add to pending queue");
    else
        post(std::move(call), ids);
}

void Tags::getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                              PayloadHandler onPayload)
{
    getTag(name, defaults, tagHandlersCallback(name, std::move(onTag), std::move(onPayload)));
}

void Tags::tryFlushPendingGetTagCalls(const TagIds& ids)
{
    if (ids.analyticsID.empty())
        return;
    // Calls leave the queue one at a time, oldest first, and run with the ids given here, not
    // those from the time of asking. The lock is released before post, which takes the same mutex.
    for (;;) {
        PendingCall call;
        {
            std::lock_guard lock(mMutex);
            if (mPendingCalls.empty())
                return;
            call = std::move(mPendingCalls.front());
            mPendingCalls.pop_front();
        }
        mLogger.info("tryFlushPendingGetTagCalls: schedule pending getTag()");
        post(std::move(call), ids);
    }
}

std::string Tags::integrityKeyFor(const std::string& name)
{
    const auto& list = mSettings.encryptionWhiteList;
    // A listed tag gets a fresh random key for each request; an unlisted one gets an empty key.
    return std::find(list.begin(), list.end(), name) != list.end() ? mPlatform->makeUUID() : std::string();
}

void Tags::doGetTag(const TagIds& ids, const std::string& name, Completion completion)
{
    mLogger.info("doGetTag: " + name + ", ids=" + ids.text());
    // Loaded before anything else because the cached record serves twice: as the answer when no
    // request is made or the reply brings nothing, and as the source of the conditional headers.
    TagRecord cached;
    loadCachedTag(cached, *mPlatform, name, false);
    if (!tagRequestsAllowed(mSettings.idsAllowed)) {
        // The request would name the player, who keeps the ids on the device.
        mLogger.info("doGetTag: " + name + ", usage sharing not given - no request");
        // The completion made in getTag compares against this exact text to decide whether to note
        // the tag for a later ask, so it must be passed on unchanged.
        completion(kWithheld, cached, "local");
        return;
    }
    HeaderMap headers;
    addConditionalHeaders(*mPlatform, cached, headers);
    addIdHeaders(headers, ids.userID, ids.analyticsID);
    const std::string url =
        buildTagsURL(mSettings.baseURL, mSettings.appID, mSettings.environment, mSettings.marketplace, name);
    std::weak_ptr<Tags> weak = weak_from_this();
    mNetwork->makeRequestWithURL(
        "GET", url, headers, "", mSettings.timeoutMS, integrityKeyFor(name),
        [weak, completion, cached, name](const Json& data, const NetworkError& error, const HeaderMap&) {
            std::shared_ptr<Tags> self = weak.lock();
            if (!self) {
                completion("destroyed", TagRecord{}, "local");
                return;
            }
            self->handleTagReply(data, error, cached, name, completion);
        });
}

void Tags::handleTagReply(const Json& data, const NetworkError& error, const TagRecord& cached,
                          const std::string& name, Completion completion)
{
    auto state = std::make_shared<TagReplyState>();
    // Starts from the cached record and overwrites only what the reply brings. If resources has no
    // string member set, for example, the cached set remains although the source becomes remote.
    state->record = cached;
    state->source = "local";
    TagRecord& record = state->record;
    const Json& resources = jsonMember(data, "resources");
    if (error.ok() && resources.is_object()) {
        Json rest = data;
        rest.erase("resources");
        record.rest = dumpJson(rest);
        record.resources = dumpJson(resources);
        if (resources.contains("set") && resources["set"].is_string())
            record.set = resources["set"].get<std::string>();
        if (resources.contains("payloads") && resources["payloads"].is_string())
            record.payloads = resources["payloads"].get<std::string>();
        state->source = "remote";
        record.valid = true;
        writeTagFile(*mPlatform, name, data, completeResources(resources, cached, true));
    }
    // Treatments are taken from a successful reply even when it has no resources; the source then
    // stays local.
    const Json& treatments = jsonMember(data, "treatments");
    if (error.ok() && treatments.is_object())
        record.treatments = dumpJson(treatments);
    // Delivery happens when the last reference to state goes. With one cached and one downloading
    // payload, the cached one reports at once, this function returns and drops its reference, and
    // the download's callback delivers when it is released. With no payloads, delivery comes as
    // this function returns.
    state->completion = std::move(completion);

    Json payloads;
    std::string parseError;
    if (parseJson(record.payloads, payloads, parseError) && payloads.is_object()) {
        for (auto it = payloads.begin(); it != payloads.end(); ++it) {
            getPayload(name, it.key(), it.value(), [state](const std::string& failure, const PayloadInfo& info) {
                std::lock_guard lock(state->mutex);
                if (failure.empty())
                    state->record.payloadList.push_back(info);
                else
                    state->error = failure;
            });
        }
    }
}

void Tags::getPayload(const std::string& tagName, const std::string& payloadName, const Json& description,
                      PayloadCompletion completion)
{
    bool cached = false;
    const std::string path = payloadCachePath(*mPlatform, description, &cached);
    // Returning without calling the completion still lets the reply finish, since dropping the
    // completion releases its hold on the shared state.
    if (path.empty())
        return;
    const std::string metadata = dumpJson(description);
    if (cached) {
        mLogger.info("getPayload: cache hit " + tagName + ":" + payloadName + " -> " + path);
        completion("", {payloadName, metadata, path, false});
        return;
    }
    const std::string url = jsonString(description, "url");
    mLogger.info("getPayload: downloading " + tagName + ":" + payloadName + " -> " + path + ", url=" + url);
    std::weak_ptr<Tags> weak = weak_from_this();
    mNetwork->downloadFileWithURL(
        url, path, mSettings.timeoutMS,
        [weak, tagName, payloadName, metadata, completion](const std::string& filePath, const NetworkError& error) {
            // Built for failures as well, but handleTagReply keeps it only when the error text is
            // empty.
            const PayloadInfo info{payloadName, metadata, filePath, error.ok()};
            std::shared_ptr<Tags> self = weak.lock();
            if (!self) {
                completion("destroyed", info);
                return;
            }
            if (!error.ok()) {
                self->mLogger.info("getPayload: failed to download " + tagName + ":" + payloadName +
                                   ", err=" + std::to_string(error.code) + " (" + error.message + ")");
            } else {
                self->mLogger.info("getPayload: downloaded " + tagName + ":" + payloadName + " -> " + filePath);
            }
            completion(error.ok() ? std::string() : error.message, info);
        },
        mSettings.useDownloadManager);
}

void Tags::getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults)
{
    std::lock_guard lock(mMutex);
    // A tag whose name extends a registered configuration tag is read with that tag as its base:
    // SDK_CONFIG_VOKADS_X would use SDK_CONFIG_VOKADS. An exact match is no base for itself.
    for (const std::string& base : mConfigTags) {
        if (base != name && startsWith(name, base)) {
            io_getTagLocally(&out, *mPlatform, name, defaults, base);
            return;
        }
    }
    io_getTagLocally(&out, *mPlatform, name, defaults, "");
}

void Tags::setUserID(const std::string& id)
{
    TagIds ids;
    {
        std::lock_guard lock(mMutex);
        mIds.userID = id;
        ids = mIds;
    }
    // An empty id clears the one in memory but leaves the stored one, which preloadTag goes on
    // reading.
    if (!id.empty())
        mPlatform->writeSettings(kIdsPrefix, {{"userID", id}});
    mLogger.info("setUserID: ids=" + ids.text());
}

void Tags::setAnalyticsID(const std::string& id)
{
    TagIds ids;
    {
        std::lock_guard lock(mMutex);
        mIds.analyticsID = id;
        ids = mIds;
    }
    if (!id.empty()) {
        std::map<std::string, std::string> stored;
        // The order matters: the old value is read before it is overwritten, to tell whether this
        // is the first ID, and the new one is written before the preloads, which read it from the
        // settings. A later change of ID starts no new preload.
        mPlatform->readSettings(kIdsPrefix, {"analyticsID"}, stored);
        mPlatform->writeSettings(kIdsPrefix, {{"analyticsID", id}});
        if (stored["analyticsID"].empty()) {
            preloadConfigTag("SDK_CONFIG_VOKAPPTRACKING", "VokAppTracking");
            preloadConfigTag("SDK_CONFIG_VOKADS", "VokAds");
        }
    }
    mLogger.info("setAnalyticsID: ids=" + ids.text());
    // Comes last, with the copy of the ids taken under the lock; an empty ID flushes nothing.
    tryFlushPendingGetTagCalls(ids);
}

void Tags::withhold(const std::string& name, const std::string& defaults)
{
    {
        std::lock_guard lock(mMutex);
        mWithheld[name] = defaults;
    }
    // The yes may have come between the refusal and this note: then it is asked for at once.
    if (tagRequestsAllowed(mSettings.idsAllowed))
        usageSharingGiven();
}

void Tags::usageSharingGiven()
{
    std::map<std::string, std::string> withheld;
    {
        std::lock_guard lock(mMutex);
        // Takes the whole list at once, so each note is served once. The loop below works on a
        // local map because getTag erases from mWithheld and a new refusal may add to it.
        withheld.swap(mWithheld);
    }
    for (const auto& [name, defaults] : withheld) {
        mLogger.info("usageSharingGiven: " + name + " asked for again");
        // The first ask has already had its callback, so this answer goes to the cache and the
        // listener alone.
        getTag(name, defaults, nullptr);
    }
}

void Tags::preloadConfigTag(const std::string& tagName, const std::string& sdkName)
{
    // Held while preloadTag runs; that function must therefore not call back into a Tags method
    // that takes this mutex.
    std::lock_guard lock(mMutex);
    const auto& disabled = mSettings.preloadDisabled;
    if (std::find(disabled.begin(), disabled.end(), tagName) != disabled.end())
        return;
    // Registered whatever the preload's outcome, so getTagLocal can use it as a base. A tag with
    // preloading disabled returns earlier and is never registered here.
    mConfigTags.insert(tagName);
    preloadTag(mPlatform, *mNetwork, mSettings, mLogger, tagName, sdkName);
}

void preloadTag(const std::shared_ptr<IPlatform>& platform, NetworkService& network, const Tags::Settings& settings,
                const Logger& logger, const std::string& tagName, const std::string& sdkName)
{
    if (platform->getStoreValue(static_cast<int>(StringStoreKey::PreloadConfig)) == "disabled") {
        logger.info("Preload is disabled");
        publishConfigPreloaded(settings, false, tagName, sdkName);
        return;
    }
    std::map<std::string, std::string> stored;
    platform->readSettings(kIdsPrefix, {"userID", "analyticsID"}, stored);
    // This exit publishes no event, unlike the other two. When the first ID is stored,
    // setAnalyticsID starts the preload of its two configuration tags itself.
    if (stored.find("analyticsID") == stored.end()) {
        logger.info("Preload is skipped, waiting for analytics id");
        return;
    }
    if (!tagRequestsAllowed(settings.idsAllowed)) {
        logger.info("Preload is skipped, usage sharing not given");
        publishConfigPreloaded(settings, false, tagName, sdkName);
        return;
    }
    TagRecord cached;
    loadCachedTag(cached, *platform, tagName, false);
    const std::string url =
        buildTagsURL(settings.baseURL, settings.appID, settings.environment, settings.marketplace, tagName);
    HeaderMap headers;
    addConditionalHeaders(*platform, cached, headers);
    // A user ID that was never stored is sent on as an empty string, because the lookup creates
    // the missing entry.
    addIdHeaders(headers, stored["userID"], stored["analyticsID"]);
    // The callback owns all it needs, with settings copied and platform shared, so it can finish
    // after the Tags object is gone. The preload uses its own fixed timeout and no integrity key.
    network.makeRequestWithURL(
        "GET", url, headers, "", kPreloadTimeoutMs, "",
        [platform, cached, tagName, sdkName, settings](const Json& data, const NetworkError& error, const HeaderMap&) {
            const Json& resources = jsonMember(data, "resources");
            if (error.ok() && resources.is_object())
                writeTagFile(*platform, tagName, data, completeResources(resources, cached, false));
            // Reports whether the request succeeded, not whether a file was written: a successful
            // reply without a resources object leaves the cached file as it was.
            publishConfigPreloaded(settings, error.ok(), tagName, sdkName);
        });
}

} // namespace vokcentralservices
