#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tavo {

class IAppScreens;

// The update prompt: forced (the server says this client must be upgraded;
// only the accept button shows) or optional (at most once per 12 hours when
// asked to respect the interval). Accepting opens the store page.
//
// The server's store address is used only when it is an https address on
// one of the store hosts; any other address (plain http, which anybody on the
// way could rewrite, another scheme, another host) is replaced by the default
// store page.
class UpdateDialogManager {
public:
    static constexpr uint64_t kOptionalIntervalMs = 43200000;  // 12 hours
    static constexpr const char* kDefaultStoreUrl = "https://store.vantrelle.example/apps/vantrelle-krusp";

    static UpdateDialogManager& GetInstance();

    // Where the prompt goes, what opens a URL, the monotonic clock in ms.
    void Configure(IAppScreens* screens, std::function<bool(const std::string&)> openUrl,
                   std::function<uint64_t()> clock);
    void SetDefaultStoreUrl(const std::string& url) { mDefaultStoreUrl = url; }
    // Lower-case host names a server-given store address may point to.
    void SetStoreHosts(std::vector<std::string> hosts) { mStoreHosts = std::move(hosts); }
    const std::vector<std::string>& GetStoreHosts() const { return mStoreHosts; }

    void ShowForcedUpdate(const std::wstring& message, const std::string& storeUrl);
    bool ShowOptionalUpdate(const std::wstring& message, bool respectInterval);
    void ShowUpdatePopup(const std::wstring& message, const std::string& storeUrl, bool forced);
    void OnPopupButton(const std::string& buttonId);

    const std::string& GetStoreUrl() const { return mStoreUrl; }
    uint64_t GetLastShown() const { return mLastShown; }
    // Forgets the last prompt and the settings (tests, restarts).
    void Reset();

private:
    bool IsAllowedStoreUrl(const std::string& url) const;

    uint64_t mLastShown = 0;
    std::string mStoreUrl;
    std::string mDefaultStoreUrl = kDefaultStoreUrl;
    std::vector<std::string> mStoreHosts{"store.vantrelle.example"};
    IAppScreens* mScreens = nullptr;
    std::function<bool(const std::string&)> mOpenUrl;
    std::function<uint64_t()> mClock;
};

} // namespace Tavo
