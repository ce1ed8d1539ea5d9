/*
 * Carries one offerwall placement from request to closing: `create` asks the client for content
 * with the new request as listener, and the listener callbacks turn the client's answers into
 * events on the owning manager. Readiness lives in the `Placement` object shared with the
 * `AdsRequest` base and changes separately from the events. The unit name goes to the client, the
 * placement name to the manager.
 */
#include "sdk/vokads/managers/OfferwallRequest.h"

#include <utility>

namespace vokads {

// The base is initialised before the members, so `ad` is copied there first and moved into
// `mPlacement` afterwards; both then point at the same object.
OfferwallRequest::OfferwallRequest(std::shared_ptr<IOfferwallClient> client, std::string unitName,
                                   std::string placement, std::weak_ptr<AdsManager> manager,
                                   std::shared_ptr<Placement> ad)
    : AdsRequest(std::move(manager), std::move(placement), ad),
      mClient(std::move(client)),
      mUnitName(std::move(unitName)),
      mPlacement(std::move(ad))
{
}

std::shared_ptr<OfferwallRequest> OfferwallRequest::create(std::shared_ptr<IOfferwallClient> client,
                                                           std::string unitName, std::string placement,
                                                           std::weak_ptr<AdsManager> manager)
{
    auto ad = std::make_shared<Placement>();
    // `weak_from_this` yields a usable pointer only once a `shared_ptr` owns the request, so
    // content is asked for here and not in the constructor. The client gets just a weak pointer,
    // so the caller must keep the returned request.
    std::shared_ptr<OfferwallRequest> request(
        new OfferwallRequest(client, unitName, std::move(placement), std::move(manager), ad));
    if (client)
        client->requestContent(unitName, request->weak_from_this());
    return request;
}

void OfferwallRequest::show(void*)
{
    if (mClient)
        mClient->showContent(mUnitName);
}

void OfferwallRequest::event(const char* status)
{
    if (std::shared_ptr<AdsManager> owner = manager())
        owner->sendPlacementEvent(status, placement());
}

// Reports the load without touching `contentReady`, which `onContentReady` sets.
void OfferwallRequest::onRequestSucceeded(const std::string&)
{
    event(Status::kLoadFinished);
}

void OfferwallRequest::onRequestFailed(const std::string&, const AdError& error)
{
    if (std::shared_ptr<AdsManager> owner = manager())
        owner->sendPlacementError(Status::kLoadFinished, error.message, placement(), 3);
}

void OfferwallRequest::onContentReady(const std::string&, bool available)
{
    mPlacement->contentReady = available;
}

void OfferwallRequest::onContentAppeared(const std::string&)
{
    event(Status::kShowStarted);
}

void OfferwallRequest::onContentDisappeared(const std::string&)
{
    // Shown content is used up.
    mPlacement->contentReady = false;
    event(Status::kShowFinished);
}

void OfferwallRequest::onClicked(const std::string&)
{
    event(Status::kClicked);
}

std::shared_ptr<OfferwallRequest> makeOfferwallRequest(std::shared_ptr<IOfferwallClient> client,
                                                       const std::string& unitName, const std::string& placement,
                                                       std::weak_ptr<AdsManager> manager)
{
    if (!client)
        return nullptr;
    return OfferwallRequest::create(std::move(client), unitName, placement, std::move(manager));
}

} // namespace vokads
