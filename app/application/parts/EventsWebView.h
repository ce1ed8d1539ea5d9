#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

// What the events view needs of the rest of the game; empty functions and
// null pointers count as "no" (or do nothing), an unset seam reports itself.
struct EventsWebViewHost {
    IConnectedData* data = nullptr;
    IAppPlatformServices* platform = nullptr;
    IAppSound* sound = nullptr;
    Tavo::Seam<bool(const std::string& throttle)> isThrottleEnabled{"EventsWebViewHost::isThrottleEnabled"};
    Tavo::Seam<bool()> isNetworkReachable{"EventsWebViewHost::isNetworkReachable"};
    Tavo::Seam<bool(const std::string& gem)> isRareGemAvailable{"EventsWebViewHost::isRareGemAvailable"};
    Tavo::Seam<bool()> isContentReady{"EventsWebViewHost::isContentReady"};
    // The application's browser-open flag: raised as the events page opens, lowered as it closes
    // (or fails to open).
    Seam<void(bool open)> setBrowserOpen{"EventsWebViewHost::setBrowserOpen"};
    Tavo::Seam<void()> clearEventsPageFlag{"EventsWebViewHost::clearEventsPageFlag"};
    Tavo::Seam<void()> clearCurrentTour{"EventsWebViewHost::clearCurrentTour"};
    // Runs a page action ("action://...") of the page at `pageUrl`; only actions of trusted pages
    // get here.
    Tavo::Seam<void(const std::string& action, const std::string& pageUrl)> processAction{
        "EventsWebViewHost::processAction"};
    int32_t topNotchSize = 0;  // 0: the screen has no notch
};

// The gateway to the server-hosted events pages: keeps what the client
// configuration says about them, decides whether the events entry may show,
// and opens the pages in the in-app browser with the player's identity in the
// query.
//
// Every query value is percent-encoded. Pages are opened only over https (or
// plain http to the machine itself), since their query carries the player's ids; the access token is never put
// into a page address. Page actions are run
// only for pages served from the configured events host.
class EventsWebView : public IBrowserDelegate {
public:
    static constexpr const char* kDefaultButtonName = "Daily Event";

    explicit EventsWebView(EventsWebViewHost host);

    // Reads "$.webEvents" of a client configuration; without it nothing changes.
    void ParseAvailability(const StructuredData& config);
    bool IsWebEventsEnabled() const;
    bool IsEventsAvailable() const;
    bool IsNotificationAvailable() const { return mNotificationAvailable; }
    std::string GetButtonName() const { return mButtonName.empty() ? kDefaultButtonName : mButtonName; }
    std::vector<std::string> GetPriorityDudu() const { return mPriorityDudu; }
    bool ArePriorityDuduAvailable() const;
    const std::string& GetEventsAccessPath() const { return mEventsAccessPath; }
    bool IsOpen() const { return mOpen; }

    // Each answers whether a page was opened.
    bool OpenEventsPage();
    bool OpenEventsPath(const std::string& path);
    bool OpenPage(const std::string& url);

    // Appends the page's query: the client's version and platform, never a
    // token or a player or device id.
    void AppendUserQuery(std::string& url) const;

    void OnBrowserClosed() override;
    void OnActionTriggered(const std::string& action, const std::string& pageUrl) override;

    // Where a page asked to be reopened after the round it started, and the gem it offered; an
    // exit link clears both, and so does opening a page by its path.
    void SetReturn(const std::string& path, const std::string& gem)
    {
        mReturnPath = path;
        mReturnGem = gem;
    }
    const std::string& GetReturnPath() const { return mReturnPath; }
    const std::string& GetReturnGem() const { return mReturnGem; }

    // Whether a page address belongs to the configured events origin.
    bool IsTrustedPage(const std::string& pageUrl) const;

private:
    bool OpenBuilt(std::string url);
    // Marks the page open, runs `open`, and takes the mark back when it fails.
    bool OpenMarked(const std::function<bool()>& open);

    EventsWebViewHost mHost;
    bool mOpen = false;
    std::string mButtonName;
    bool mDlcIncomplete = false;
    bool mNotificationAvailable = false;
    bool mEventsAvailable = false;
    std::vector<std::string> mPriorityDudu;
    std::string mEventsAccessPath;
    std::string mReturnPath, mReturnGem;
};

} // namespace Tavo
