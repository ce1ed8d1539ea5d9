#pragma once
#include "sdk/vokcentralservices/api/TagCache.h"

#include <functional>
#include <memory>
#include <string>

namespace vokcentralservices {

class ICentralServicesListener;
class WorkerThread;

// The tags-client interface: every tags client (and the null one) offers these operations, so
// the central-services object holds whichever it was given. The interface keeps the name the
// central services know it by (TagsService); its operations carry the tags client's names
// (getTag with a TagRecord, getTagLocal, preloadConfigTag, which also registers the
// configuration tag).
class TagsService {
public:
    using TagHandler = std::function<void(const std::string& tag, const std::string& rest)>;
    using PayloadHandler = std::function<void(const std::string& tagName, const std::string& payloadName,
                                              const std::string& metadata, const std::string& path)>;
    using TagCallback = std::function<void(const TagRecord& result)>;

    virtual ~TagsService() = default;
    virtual void getTagWithHandlers(const std::string& name, const std::string& defaults, TagHandler onTag,
                                    PayloadHandler onPayload) = 0;
    virtual void setHandlers(const std::shared_ptr<WorkerThread>& worker,
                             const std::weak_ptr<ICentralServicesListener>& listener) = 0;
    // Delivers the tag merged over the defaults (a JSON object text, may be empty), at most once.
    virtual void getTag(const std::string& name, const std::string& defaults, TagCallback callback) = 0;
    virtual void getTagLocal(TagRecord& out, const std::string& name, const std::string& defaults) = 0;
    virtual void setUserID(const std::string& id) = 0;
    virtual void setAnalyticsID(const std::string& id) = 0;
    virtual void preloadConfigTag(const std::string& tagName, const std::string& sdkName) = 0;
    // The player has just let the ids leave the device: the configuration tags asked for while
    // the answer was not yes are asked for again (a module asks for its configuration once, at
    // its start, which comes before a first launch's answer). Their results reach the listener
    // only; the first callers had their cached answer then. A client that never withholds a
    // request has nothing to ask again.
    virtual void usageSharingGiven() {}
    // Whether a request may be made now (see tagRequestsAllowed); without it an answer kept from
    // earlier is no answer for the player.
    virtual bool requestsAllowed() const { return true; }
};

// Whether a tag request, which names the player, may be made now: `idsAllowed` is the player's
// usage-sharing answer as the program knows it. A switch the program never set is no answer, and
// no answer is no consent: no ids leave the device until the program says the player gave it.
inline bool tagRequestsAllowed(const std::function<bool()>& idsAllowed) { return idsAllowed && idsAllowed(); }

// getTagWithHandlers over getTag: the callback that hands the delivered tag's set and rest to
// onTag and each of its payloads to onPayload (either may be empty).
inline TagsService::TagCallback tagHandlersCallback(const std::string& name, TagsService::TagHandler onTag,
                                                    TagsService::PayloadHandler onPayload)
{
    return [name, onTag = std::move(onTag), onPayload = std::move(onPayload)](const TagRecord& result) {
        if (onTag)
            onTag(result.set, result.rest);
        if (onPayload) {
            for (const PayloadInfo& payload : result.payloadList)
                onPayload(name, payload.name, payload.metadata, payload.path);
        }
    };
}

} // namespace vokcentralservices
