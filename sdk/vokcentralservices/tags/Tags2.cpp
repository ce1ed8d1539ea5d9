#include "sdk/vokcentralservices/tags/Tags2.h"

#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/api/CentralServicesListener.h"
#include "sdk/vokcentralservices/api/TagCache.h"

#include <algorithm>

namespace vokcentralservices {

// One request's outcome: delivered to its caller (and announced) when its last holder lets go.
class Tags2::ReplyState {
public:
    using Deliver = std::function<void(ReplyState&)>;
    explicit ReplyState(Deliver deliver) : mDeliver(std::move(deliver)) {}
    ~ReplyState()
    {
        if (mDeliver)
            mDeliver(*this);
    }
    std::mutex mutex;
    std::string error;
    std::string source = "local";
    TagRecord record;

private:
    Deliver mDeliver;
};

Tags2::Tags2(std::shared_ptr<IPlatform> platform, const Logger& logger, std::shared_ptr<NetworkService> network,
             std::shared_ptr<ProfileService> profile, Settings settings)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "Tags2")), mNetwork(std::move(network)),
      mProfile(std::move(profile)), mSettings(std::move(settings)),
      mServiceURL(mSettings.endpoint + "/personalization/v2/games")
{
    mLogger.info("ctor: baseURL=" + mSettings.endpoint + ", appID=" + mSettings.appID + ", env=" +
                 mSettings.environment + ", marketplace=" + mSettings.marketplace);
    checkAppVersion(*mPlatform);
}

std::string Tags2::idText()
{
    // Which ids are known, never their values: the log keeps no id.
    const auto known = [this](StringStoreKey key) {
        return mPlatform->getStoreValue(static_cast<int>(key)).empty() ? "none" : "set";
    };
    return std::string("ids=(u=") + known(StringStoreKey::UserID) + ", a=" + known(StringStoreKey::AnalyticsID) + ")";
}

void Tags2::setHandlers(const std::shared_ptr<WorkerThread>& worker,
                        const std::weak_ptr<ICentralServicesListener>& listener)
{
    std::lock_guard lock(mMutex);
    mWorker = worker;
    mListener = listener;
}

void Tags2::getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                               PayloadHandler onPayload)
{
    getTag(name, defaults, tagHandlersCallback(name, std::move(onTag), std::move(onPayload)));
}

void Tags2::getTag(const std::string& name, const std::string& defaults, TagCallback callback)
{
    {
        std::lock_guard lock(mMutex);
        mPending.push_back({name, defaults, std::move(callback)});
    }
    mLogger.info("getTag: " + name + ", add to pending queue");
    flushPendingGetTagCalls();
}

void Tags2::getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults)
{
    io_getTagLocally(&out, *mPlatform, name, defaults, "");
}

void Tags2::setAnalyticsID(const std::string&)
{
    mLogger.info("setAnalyticsID: " + idText());
    flushPendingGetTagCalls();
}

void Tags2::flushPendingGetTagCalls()
{
    if (mPlatform->getStoreValue(static_cast<int>(StringStoreKey::AnalyticsID)).empty())
        return;
    std::shared_ptr<WorkerThread> worker;
    {
        std::lock_guard lock(mMutex);
        worker = mWorker.lock();
    }
    std::weak_ptr<Tags2> weakSelf = weak_from_this();
    for (;;) {
        Pending entry;
        {
            std::lock_guard lock(mMutex);
            if (mPending.empty())
                return;
            entry = std::move(mPending.front());
            mPending.pop_front();
        }
        auto state = std::make_shared<ReplyState>([weakSelf, entry](ReplyState& s) {
            if (auto self = weakSelf.lock()) {
                self->deliverTag(entry, s);
                return;
            }
            // The client is gone: the caller still hears, with its own defaults.
            std::string merged;
            tryMergeTags(entry.defaults, s.record.set, merged);
            s.record.set = merged;
            if (entry.callback)
                entry.callback(s.record);
        });
        if (!worker) {
            state->error = "null scheduler";
            continue;
        }
        mLogger.info("flushPendingGetTagCalls: schedule pending getTag()");
        worker->run([weakSelf, name = entry.name, state] {
            if (auto self = weakSelf.lock())
                self->doGetTag(name, state);
            else
                state->error = "destroyed";
        });
    }
}

std::vector<AttributeUpdate> Tags2::attributeUpdatesFor(const std::string& name) const
{
    auto found = mSettings.realtimeEvaluation.find(name);
    if (!mProfile || found == mSettings.realtimeEvaluation.end())
        return {};
    std::vector<AttributeUpdate> selected;
    for (const AttributeUpdate& update : mProfile->pendingAttributeUpdates()) {
        if (std::find(found->second.begin(), found->second.end(), update.fieldName) != found->second.end())
            selected.push_back(update);
    }
    return selected;
}

std::string Tags2::integrityKeyFor(const std::string& name)
{
    const auto& list = mSettings.encryptionWhiteList;
    return std::find(list.begin(), list.end(), name) != list.end() ? mPlatform->makeUUID() : std::string();
}

Json Tags2::requestBody(const std::string& playerId, const std::string& analyticsId, const Settings& settings,
                        const std::string& appVersion, const std::string& name,
                        const std::vector<AttributeUpdate>& updates)
{
    Json body = {{"analyticsId", analyticsId}, {"environment", settings.environment},
                 {"marketplace", settings.marketplace}, {"appVersion", appVersion}, {"name", name}};
    if (!playerId.empty())
        body["playerId"] = playerId;
    if (!updates.empty()) {
        Json list = Json::array();
        for (const AttributeUpdate& u : updates) {
            Json item = {{"association", u.association}, {"fieldName", u.fieldName}, {"fieldValue", u.fieldValue},
                         {"fieldType", u.fieldType},     {"writeOperation", u.writeOperation},
                         {"requestId", u.requestId},     {"requestAgeMillis", u.timestamp}};
            if (!u.mapKeyName.empty())
                item["mapKeyName"] = u.mapKeyName;
            list.push_back(std::move(item));
        }
        body["attributeUpdates"] = std::move(list);
    }
    return body;
}

void Tags2::doGetTag(const std::string& name, const std::shared_ptr<ReplyState>& state)
{
    mLogger.info("doGetTag: " + name + ", " + idText());
    TagRecord cached;
    loadCachedTag(cached, *mPlatform, name, false);
    {
        std::lock_guard lock(state->mutex);
        state->record = cached;
        if (!tagRequestsAllowed(mSettings.idsAllowed)) {
            // The body would name the player, who keeps the ids on the device.
            mLogger.info("doGetTag: " + name + ", usage sharing not given - no request");
            state->error = "no usage-sharing consent";
            return;
        }
    }
    const Json body = requestBody(mPlatform->getStoreValue(static_cast<int>(StringStoreKey::UserID)),
                                  mPlatform->getStoreValue(static_cast<int>(StringStoreKey::AnalyticsID)), mSettings,
                                  mPlatform->getAppVersion(), name, attributeUpdatesFor(name));
    HeaderMap headers = {{"content-Type", "application/json"}};
    addConditionalHeaders(*mPlatform, cached, headers);
    std::weak_ptr<Tags2> weakSelf = weak_from_this();
    mNetwork->makeRequestWithURL(
        "POST", mServiceURL + "/" + urlEncode(mSettings.appID) + "/resources", headers, dumpJson(body),
        mSettings.timeoutMS, integrityKeyFor(name),
        [weakSelf, name, state](const Json& data, const NetworkError& error, const HeaderMap&) {
            auto self = weakSelf.lock();
            if (!self) {
                std::lock_guard lock(state->mutex);
                state->record = TagRecord();
                state->error = "destroyed";
                return;
            }
            if (!error.ok()) {
                std::lock_guard lock(state->mutex);
                state->error = error.message.empty() ? "Unknown network error" : error.message;
            } else {
                ReadReply reply;
                {
                    std::lock_guard lock(state->mutex);
                    reply = readResourcesReply(data, state->record);
                    if (reply.hasResources)
                        state->source = "remote";
                }
                for (const std::string& line : reply.refusedUpdates)
                    self->mLogger.info(line);
                // The name is the caller's and the reply's: only the cache's own writer, which
                // refuses a name that would leave the tag folder, makes a file of it.
                if (reply.hasResources)
                    writeTagFile(*self->mPlatform, name, reply.rest, reply.resources);
            }
            self->fetchPayloads(name, state);
        });
}

Tags2::ReadReply Tags2::readResourcesReply(const Json& data, TagRecord& record)
{
    ReadReply out;
    const Json& resources = jsonMember(data, "resources");
    if (!resources.is_object())
        return out;
    out.hasResources = true;
    record.valid = true;
    record.resources = dumpJson(resources);
    if (resources.contains("set") && resources["set"].is_string())
        record.set = resources["set"].get<std::string>();
    if (resources.contains("payloads") && resources["payloads"].is_string())
        record.payloads = resources["payloads"].get<std::string>();
    const Json& treatments = jsonMember(data, "treatments");
    if (treatments.is_object())
        record.treatments = dumpJson(treatments);
    Json rest = data;
    rest.erase("resources");
    rest.erase("attributeUpdateStatuses");
    record.rest = dumpJson(rest);
    const Json& statuses = jsonMember(data, "attributeUpdateStatuses");
    if (statuses.is_array()) {
        for (const Json& status : statuses) {
            const long long code = jsonInt(status, "code");
            if (code != 2000)
                out.refusedUpdates.push_back("attributeUpdateStatuses: " + std::to_string(code) + ": " +
                                             jsonString(status, "message"));
        }
    }
    out.rest = std::move(rest);
    out.resources = completeResources(resources, record, true);
    return out;
}

void Tags2::fetchPayloads(const std::string& name, const std::shared_ptr<ReplyState>& state)
{
    std::string payloadsText;
    {
        std::lock_guard lock(state->mutex);
        payloadsText = state->record.payloads;
    }
    Json payloads;
    std::string parseError;
    if (!parseJson(payloadsText, payloads, parseError)) {
        std::lock_guard lock(state->mutex);
        state->error = parseError;
        return;
    }
    if (!payloads.is_object())
        return;
    for (auto it = payloads.begin(); it != payloads.end(); ++it) {
        const std::string payloadName = it.key();
        const Json& description = it.value();
        bool cached = false;
        const std::string path = payloadCachePath(*mPlatform, description, &cached);
        if (path.empty())
            continue;
        const std::string metadata = dumpJson(description);
        if (cached) {
            mLogger.info("doGetPayload: cache hit " + name + ":" + payloadName + " -> " + path);
            std::lock_guard lock(state->mutex);
            state->record.payloadList.push_back({payloadName, metadata, path, false});
            continue;
        }
        const std::string url = jsonString(description, "url");
        mLogger.info("doGetPayload: downloading " + name + ":" + payloadName + " -> " + path + ", url=" + url);
        const Logger logger = mLogger;
        mNetwork->downloadFileWithURL(
            url, path, mSettings.timeoutMS,
            [logger, name, payloadName, metadata, state](const std::string& filePath, const NetworkError& error) {
                if (error.ok())
                    logger.info("getPayload: downloaded " + name + ":" + payloadName + " -> " + filePath);
                else
                    logger.info("getPayload: failed to download " + name + ":" + payloadName +
                                ", err=" + std::to_string(error.code) + " (" + error.message + ")");
                std::lock_guard lock(state->mutex);
                state->record.payloadList.push_back({payloadName, metadata, filePath, error.ok()});
            },
            mSettings.useDownloadManager);
    }
}

void Tags2::deliverTag(const Pending& entry, ReplyState& state)
{
    std::string merged;
    tryMergeTags(entry.defaults, state.record.set, merged);
    state.record.set = merged;
    if (entry.callback)
        entry.callback(state.record);
    std::shared_ptr<ICentralServicesListener> listener;
    {
        std::lock_guard lock(mMutex);
        listener = mListener.lock();
    }
    if (!state.error.empty() || !listener)
        return;
    listener->onTagReceived(entry.name, state.record.set, state.record.resources, state.source);
    for (const PayloadInfo& payload : state.record.payloadList) {
        if (payload.downloaded)
            listener->onPayloadDownloaded(payload.name, payload.metadata);
    }
}

} // namespace vokcentralservices
