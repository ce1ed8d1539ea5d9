#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AuthWebView.h"

namespace QZ::Torvin {

// The SDK's sign-in view: opens a page and hands back the address the page redirects to (one
// containing the redirect text), or none when the player cancels; the handler is called at
// most once. Pages the sign-in opens as new windows stack on top and leave when they close
// themselves. Runs on the main thread.
class TorvinWebView : public Tavo::IAuthWebViewEvents {
public:
    using Handler = std::function<void(const std::optional<std::string>& url)>;
    static constexpr long kNotConnectedToInternet = -1009;
    static const char* const kNoInternetPage;

    explicit TorvinWebView(Tavo::IAuthWebView& view);
    ~TorvinWebView() override;

    // An empty or absent redirect text matches nothing.
    void showAuthView(const std::string& url, const std::optional<std::string>& redirectUrl, Handler handler);
    void onCancel();
    // The page in front (0 when no window was opened).
    int visiblePage() const { return mPages.empty() ? -1 : mPages.back(); }

    bool OnNavigation(int page, const std::string& url, long navigationType) override;
    void OnPageFinished(int page, const std::string& title) override;
    bool OnNewWindow(int page, int newPage) override;
    void OnPageClosed(int page) override;
    void OnLoadFailed(int page, long code) override;
    void OnCancelPressed() override { onCancel(); }

private:
    void finish(const std::optional<std::string>& url);

    Tavo::IAuthWebView& mView;
    Handler mHandler;
    std::string mRedirectUrl;
    std::vector<int> mPages;
};

} // namespace QZ::Torvin
