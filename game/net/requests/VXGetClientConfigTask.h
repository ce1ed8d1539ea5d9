#pragma once

// The client configuration request: fetches the reply that configures the
// running game, hands each section to its owner and keeps the menus in a
// cache file, so that a game that starts offline, or whose request fails,
// still has menus. Success posts message 29 (fetch the dependent
// configurations); every failure, a cancel included, posts message 30 (apply
// their caches instead).

#include "game/net/requests/ClientConfigHost.h"
#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class VXGetClientConfigTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_CONFIG";

    VXGetClientConfigTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                          IClientConfigHost& host);

    RequestSpec BuildRequest() const override;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    // A reply that is no JSON (a proxy's page, a picture) is a failure like any other: the
    // caches apply and the dependent configurations are told.
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    // Applies the cached menus (the user cache, else the shipped file). A user
    // cache that exists but does not read back applies nothing.
    void ApplyCachedMenus();
    void SaveMenusCache(const StructuredData& menus) const;
    void LoadDefaultAchievements();

protected:
    void Send() override;

private:
    void ApplyReply(const StructuredData& reply);
    void EndInFailure(int status, const char* step);

    IClientConfigHost& mHost;
};

} // namespace Tavo
