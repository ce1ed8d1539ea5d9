#pragma once
// One offerwall placement as a request of a request-based manager: made, it asks the offerwall
// client for the content of its unit; it is ready once the content is; shown, it presents it.
// The client's answers become the manager's events for the request's placement: "loadFinished"
// (or its error, state 3), "showStarted", "showFinished" and "clicked". The start-up path makes
// no request-based offerwall manager; this is the form such a manager's loads take.
#include "sdk/vokads/managers/AdsManager.h"
#include "sdk/vokads/mediation/OfferwallClient.h"

#include <atomic>
#include <memory>
#include <string>

namespace vokads {

class OfferwallRequest : public AdsRequest,
                         public IOfferwallListener,
                         public std::enable_shared_from_this<OfferwallRequest> {
public:
    // `unitName` names the client's placement; `placement` is the game's placement name.
    static std::shared_ptr<OfferwallRequest> create(std::shared_ptr<IOfferwallClient> client, std::string unitName,
                                                    std::string placement, std::weak_ptr<AdsManager> manager);

    void show(void* view) override;

    void onRequestFailed(const std::string& unitId, const AdError& error) override;
    void onContentReady(const std::string& unitId, bool available) override;
    void onContentAppeared(const std::string& unitId) override;
    void onContentDisappeared(const std::string& unitId) override;
    void onRequestSucceeded(const std::string& unitId) override;
    void onClicked(const std::string& unitId) override;

private:
    // The client's placement: ready once its content is.
    class Placement : public NetworkAd {
    public:
        bool isReady() const override { return contentReady; }
        std::atomic<bool> contentReady{false};
    };
    OfferwallRequest(std::shared_ptr<IOfferwallClient> client, std::string unitName, std::string placement,
                     std::weak_ptr<AdsManager> manager, std::shared_ptr<Placement> ad);
    void event(const char* status);

    std::shared_ptr<IOfferwallClient> mClient;
    std::string mUnitName;
    std::shared_ptr<Placement> mPlacement;
};

// A request of the offerwall client's placement `unitName` for a manager (none without a client).
std::shared_ptr<OfferwallRequest> makeOfferwallRequest(std::shared_ptr<IOfferwallClient> client,
                                                       const std::string& unitName, const std::string& placement,
                                                       std::weak_ptr<AdsManager> manager);

} // namespace vokads
