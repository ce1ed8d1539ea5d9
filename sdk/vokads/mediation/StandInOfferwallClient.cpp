#include "sdk/vokads/core/Helpers.h"
#include "sdk/vokads/mediation/OfferwallClient.h"
#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokads {

StandInOfferwallClient::StandInOfferwallClient(std::shared_ptr<vokcentralservices::IPlatform> platform,
                                               std::string serverBase)
    : mPlatform(std::move(platform)), mServerBase(std::move(serverBase))
{
    while (!mServerBase.empty() && mServerBase.back() == '/')
        mServerBase.pop_back();
}

void StandInOfferwallClient::setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done)
{
    {
        std::lock_guard lock(mMutex);
        if (!userId.empty())
            mUserId = userId;
    }
    if (done)
        done(!userId.empty());
}

std::string StandInOfferwallClient::userId() const
{
    std::lock_guard lock(mMutex);
    return mUserId;
}

void StandInOfferwallClient::requestContent(const std::string& unitId, std::weak_ptr<IOfferwallListener> listener)
{
    const std::string url = mServerBase + "/vtr/mobile/vokads/v1/offerwall?unit=" + vokcentralservices::urlEncode(unitId);
    std::weak_ptr<StandInOfferwallClient> weakSelf = weak_from_this();
    mPlatform->sendRequest(url, "GET", {}, "", 10000,
                           [weakSelf, unitId, listener](int status, std::vector<std::uint8_t> body,
                                                        vokcentralservices::HeaderMap) {
                               auto self = weakSelf.lock();
                               auto target = listener.lock();
                               if (!self || !target)
                                   return;
                               std::optional<Json> reply = jsonFromString(std::string(body.begin(), body.end()));
                               if (status != 200 || !reply || !reply->is_object()) {
                                   target->onRequestFailed(unitId, makeError(-1, "offerwall server unreachable"));
                                   return;
                               }
                               const Json& error = (*reply)["error"];
                               if (error.is_object()) {
                                   const std::int64_t code = error.contains("code") && error["code"].is_number_integer()
                                                                 ? error["code"].get<std::int64_t>()
                                                                 : -1;
                                   const std::string message = error.contains("message") && error["message"].is_string()
                                                                   ? error["message"].get<std::string>()
                                                                   : "offerwall error";
                                   target->onRequestFailed(unitId, makeError(code, message));
                                   return;
                               }
                               target->onRequestSucceeded(unitId);
                               const bool available = !reply->contains("available") ||
                                                      ((*reply)["available"].is_boolean() && (*reply)["available"].get<bool>());
                               if (available) {
                                   std::lock_guard lock(self->mMutex);
                                   self->mReady[unitId] = listener;
                               }
                               target->onContentReady(unitId, available);
                           });
}

void StandInOfferwallClient::showContent(const std::string& unitId)
{
    std::shared_ptr<IOfferwallListener> target;
    {
        std::lock_guard lock(mMutex);
        auto found = mReady.find(unitId);
        if (found == mReady.end())
            return;
        target = found->second.lock();
        mReady.erase(found);
    }
    if (!target)
        return;
    // The stand-in's page opens and is closed at once.
    target->onContentAppeared(unitId);
    target->onContentDisappeared(unitId);
}

} // namespace vokads
