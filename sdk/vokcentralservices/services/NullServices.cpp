/*
 * Answers tag and consent requests within the call itself, from the caller's defaults or a fixed
 * refusal.
 */
#include "sdk/vokcentralservices/services/NullServices.h"

namespace vokcentralservices {

void NullTagsService::getTagWithHandlers(const std::string&, const std::string& defaults, TagHandler onTag,
                                         PayloadHandler)
{
    // The payload handler is never called, and the tag handler gets an empty JSON object as its
    // second argument.
    if (onTag)
        onTag(defaults, "{}");
}

void NullTagsService::getTag(const std::string&, const std::string& defaults, TagCallback callback)
{
    if (!callback)
        return;
    TagRecord record;
    record.set = defaults;
    callback(record);
}

void NullTagsService::getTagLocal(TagRecord& out, const std::string&, const std::string& defaults)
{
    out.set = defaults;
}

void NullConsent::setCallback(std::shared_ptr<Callback> callback)
{
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

void NullConsent::show(const std::string& placement)
{
    // Copied under the lock but called after it, because the callback may itself call setCallback,
    // which takes the same mutex.
    std::shared_ptr<Callback> callback;
    {
        std::lock_guard lock(mMutex);
        callback = mCallback;
    }
    if (!callback)
        return;
    ConsentResult result;
    result.placement = placement;
    result.error = "consent unavailable";
    callback->onConsentUpdated(result);
}

} // namespace vokcentralservices
