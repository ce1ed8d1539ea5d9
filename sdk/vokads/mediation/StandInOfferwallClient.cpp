/*
 * Plays an offerwall network against the local ad server. The privacy answers go out with connect,
 * and only a successful connect lets a user id be set. requestContent stores an available page in
 * mReady under its unit; showContent takes it out, plays it through the shared standin::present,
 * reports it to the server as complete and then tells the listener that it has gone. mMutex guards
 * the connection state, the ids, the ready pages and the presenter, and replies reach the client
 * through a weak pointer.
 */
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

// The network takes an id only once connected.
void StandInOfferwallClient::setUserIdentifier(const std::string& userId, std::function<void(bool accepted)> done)
{
    // A refused id, because it is empty or there is no connection, leaves the earlier one in
    // place. The answer is kept in a local so that done runs after the lock is released, still
    // before this method returns.
    bool accepted = false;
    {
        std::lock_guard lock(mMutex);
        accepted = mConnected && !userId.empty();
        if (accepted)
            mUserId = userId;
    }
    if (done)
        done(accepted);
}

// Needs setPrivacy first: without it nothing is sent and done hears false at once. Otherwise the
// result arrives with the server's reply.
void StandInOfferwallClient::connect(const std::string& sdkKey, std::function<void(bool connected)> done)
{
    Json body = Json::object();
    body["sdkKey"] = sdkKey;
    {
        std::lock_guard lock(mMutex);
        // The network hears the player's privacy with the connection, never without it.
        if (!mPrivacy) {
            if (done)
                done(false);
            return;
        }
        // Read under the lock, so the request carries one consistent set of answers even if
        // setPrivacy runs at the same time.
        body["usPrivacy"] = mPrivacy->usPrivacy;
        body["belowConsentAge"] = mPrivacy->belowConsentAge;
        // An unanswered consent is left out of the body, which lets the server tell it from a
        // refusal, sent as false.
        if (mPrivacy->userConsent)
            body["userConsent"] = *mPrivacy->userConsent;
    }
    // Needs a client owned by a shared_ptr; with any other the weak pointer is empty and the
    // connection state is not updated.
    std::weak_ptr<StandInOfferwallClient> weakSelf = weak_from_this();
    mPlatform->sendRequest(
        mServerBase + "/vtr/mobile/vokads/v1/offerwall/connect", "POST", {{"Content-Type", "application/json"}},
        jsonStringFromObject(body), 10000,
        [weakSelf, done](int status, std::vector<std::uint8_t> reply, vokcentralservices::HeaderMap) {
            const std::optional<Json> answer = jsonFromString(std::string(reply.begin(), reply.end()));
            // Each type is checked before the value is read, so a reply that is no JSON, lacks the
            // key or says "true" as a string counts as not connected.
            const bool connected = status == 200 && answer && answer->is_object() && answer->contains("connected") &&
                                   (*answer)["connected"].is_boolean() && (*answer)["connected"].get<bool>();
            if (auto self = weakSelf.lock()) {
                std::lock_guard lock(self->mMutex);
                // Stores a failure too: a later connect that fails ends an earlier connection, and
                // setUserIdentifier then refuses ids again. The stored user id stays.
                self->mConnected = connected;
            }
            // Called even when the client has gone, so the caller gets an answer either way. The
            // lock above has ended, so done may call the client.
            if (done)
                done(connected);
        });
}

bool StandInOfferwallClient::isConnected() const
{
    std::lock_guard lock(mMutex);
    return mConnected;
}

// Only stores the answers. They reach the server with the next connect, so a change after
// connecting is not sent by itself.
void StandInOfferwallClient::setPrivacy(const OfferwallPrivacy& privacy)
{
    std::lock_guard lock(mMutex);
    mPrivacy = privacy;
}

std::optional<OfferwallPrivacy> StandInOfferwallClient::privacy() const
{
    std::lock_guard lock(mMutex);
    return mPrivacy;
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
                               // With the client or the listener gone there is nobody to store the
                               // page for or report to, so the reply is dropped.
                               if (!self || !target)
                                   return;
                               std::optional<Json> reply = jsonFromString(std::string(body.begin(), body.end()));
                               // One error covers a failed transport, another HTTP status and a
                               // body that is no JSON object. The reply must be known to be an
                               // object before it is indexed below.
                               if (status != 200 || !reply || !reply->is_object()) {
                                   target->onRequestFailed(unitId, makeError(-1, "offerwall server unreachable"));
                                   return;
                               }
                               // Indexing a reply that is not const adds a null for a missing key,
                               // so a reply without an error simply fails the is_object test.
                               const Json& error = (*reply)["error"];
                               if (error.is_object()) {
                                   // Only an integer is taken as the code: 12 is passed on, while
                                   // 12.5 or "12" becomes -1.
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
                               // A reply that leaves "available" out counts as available, but one
                               // that gives it as anything other than the boolean true does not.
                               const bool available = !reply->contains("available") ||
                                                      ((*reply)["available"].is_boolean() && (*reply)["available"].get<bool>());
                               if (available) {
                                   ReadyPage page;
                                   page.listener = listener;
                                   // Stored as the server sent it. The check that it is a path on
                                   // the ad server comes in standin::present, when the page is
                                   // shown.
                                   if (reply->contains("creative") && (*reply)["creative"].is_string())
                                       page.picturePath = (*reply)["creative"].get<std::string>();
                                   if (reply->contains("show") && (*reply)["show"].is_object())
                                       page.show = (*reply)["show"];
                                   // Ends with this block, before onContentReady, so the listener
                                   // may call showContent from that callback and find the page
                                   // stored. A newer page replaces one of the same unit that was
                                   // not shown.
                                   std::lock_guard lock(self->mMutex);
                                   self->mReady[unitId] = std::move(page);
                               }
                               target->onContentReady(unitId, available);
                           });
}

void StandInOfferwallClient::showContent(const std::string& unitId)
{
    ReadyPage page;
    standin::Presenter presenter;
    {
        // Finding and removing the page under one lock means that each page is shown once. A unit
        // without a ready page returns silently, as the listener is stored with the page.
        std::lock_guard lock(mMutex);
        auto found = mReady.find(unitId);
        if (found == mReady.end())
            return;
        page = std::move(found->second);
        mReady.erase(found);
        presenter = mPresenter;
    }
    // Held strongly by the callbacks below, so the listener lives until it has heard
    // onContentDisappeared.
    std::shared_ptr<IOfferwallListener> target = page.listener.lock();
    if (!target)
        return;
    target->onContentAppeared(unitId);
    // The page is closed once its length has passed (a page without one at once); the server then
    // hears that its offer was done, which it pays through the game's offerwall reward.
    std::shared_ptr<vokcentralservices::IPlatform> platform = mPlatform;
    const std::string completeUrl = mServerBase + "/vtr/mobile/vokads/v1/offerwall/complete";
    // Captures the platform and not the client, so the completion is sent even if the client is
    // destroyed while the page is up. Without a presenter, a length or a picture of the server, it
    // is sent before showContent returns.
    standin::present(presenter, mServerBase, page.picturePath, page.show, [platform, completeUrl, target, unitId] {
        platform->sendRequest(completeUrl, "POST", {{"Content-Type", "application/json"}},
                              jsonStringFromObject(Json{{"unit", unitId}}), 10000,
                              [target, unitId](int, std::vector<std::uint8_t>, vokcentralservices::HeaderMap) {
                                  // Waits for the server's answer but ignores its status, so the
                                  // listener is told that the page has gone even when the
                                  // completion fails. On success the server has handled the offer
                                  // by then.
                                  target->onContentDisappeared(unitId);
                              });
    });
}

// Counts for pages shown from now on. A page already up keeps the presenter that showContent
// copied for it.
void StandInOfferwallClient::setPresenter(standin::Presenter presenter)
{
    std::lock_guard lock(mMutex);
    mPresenter = std::move(presenter);
}

} // namespace vokads
