#pragma once

// The in-house creative: one picture and one action. The ad object loads the picture through the
// picture cache; when it is shown, a controller lives while its popup is on screen and turns the
// popup's two buttons into the action, the tracking and its own clean-up. Nothing a creative
// carries runs as code: its action is a registered command word or a link the link policy allows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/ads/serviceplatform/MarketingAds.h"
#include "game/features/liveops/inhouseads/ServerMessage.h"

namespace Tavo {

// What the creative and its controller use of the application; empty members do nothing.
struct MosselHost {
    // Shows the popup view by name with the creative (it queues behind other popups).
    Tavo::Seam<void(const std::string& view, const std::shared_ptr<ServerMessage>& message)> showPopup{
        "MosselHost::showPopup"};
    // The action registry's ExecuteAction when empty.
    // Not a seam: its default, the registry, is sound.
    std::function<bool(const std::string& command)> executeAction;
    Tavo::Seam<void(const std::string& url)> openUrl{"MosselHost::openUrl"};
    // Hosts a creative's link may open outside the app (https only).
    std::vector<std::string> allowedLinkHosts;
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{"MosselHost::crashValue"};
    Tavo::Seam<void(const std::string& message)> logWarning{"MosselHost::logWarning"};
    Tavo::Seam<void(const std::string& event)> reportMetric{
        "MosselHost::reportMetric"};  // the metrics wrapper's in-house event
    // The application's deferred deletion; without it the controller is deleted when it answers.
    Tavo::Seam<void(std::function<void()> destroy)> deferDelete{"MosselHost::deferDelete"};
};
void SetMosselHost(MosselHost host);

class MosselInterstitialController : public QZ::Messaging::IHandler {
public:
    static constexpr int kActionTaken = 17;
    static constexpr int kPopupClosed = 18;
    static constexpr const char* kPopupView = "InterstitialPopup";

    // Null (after a warning) when the creative has a picture address but no loaded picture.
    static MosselInterstitialController* Create(std::shared_ptr<ServerMessage> message);
    ~MosselInterstitialController() override;

    void SetActionCallback(std::function<void()> callback) { mAction = std::move(callback); }
    void ShowPopup();
    bool HandleMessage(int32_t messageId, void* payload) override;

private:
    explicit MosselInterstitialController(std::shared_ptr<ServerMessage> message);
    void Track(const std::string& event) const;

    std::shared_ptr<ServerMessage> mMessage;
    std::function<void()> mAction;
    bool mRetired = false;
};

class MosselAd : public Vexlin::ServicePlatform::IAd {
public:
    MosselAd(std::string buttonUrl, std::string imageUrl)
        : mButtonUrl(std::move(buttonUrl)), mImageUrl(std::move(imageUrl))
    {
    }
    ~MosselAd() override;

    // A creative without a picture address cannot be shown: its load ends at once as a failure
    // ("NoImage"), so that the interstitial's cycle ends.
    void LoadAd(LoadCallback done) override;
    // The popup goes up with onClicked as its action; onOpened, then onShowResult and onClosed
    // follow at once (the popup lives on by itself until the player answers it). False, with no
    // callback, while the host shows no popups.
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return false; }
    std::string ToString() override { return "AppStoreViewAd: \n"; }
    bool IsImageLoaded() const { return mImageLoaded; }
    const std::shared_ptr<ServerMessage>& GetMessage() const { return mMessage; }

private:
    void OnImageLoaded(bool success);

    std::string mButtonUrl;
    std::string mImageUrl;
    std::shared_ptr<ServerMessage> mMessage;
    LoadCallback mDone;
    bool mImageLoaded = false;
};

}  // namespace Tavo
