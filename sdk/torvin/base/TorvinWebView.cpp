#include "sdk/torvin/base/TorvinWebView.h"

#include "sdk/torvin/base/TorvinLog.h"

namespace QZ::Torvin {

namespace {
constexpr const char* kWebViewTitle = "TorvinWebView";
} // namespace

const char* const TorvinWebView::kNoInternetPage =
    "<html><head><meta name='viewport' content='width=device-width, initial-scale=1'><style>body{font-family: "
    "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Oxygen-Sans, Ubuntu, Cantarell, 'Helvetica Neue', "
    "sans-serif; padding: 20px; } h1{font-size: 1.5em;} p{font-size: 1em; color: #333;}</style></head><body><h1>No "
    "Internet Connection</h1><p>Your device is not connected to the internet. Please check your connection and try "
    "again.</p></body></html>";

TorvinWebView::TorvinWebView(Tavo::IAuthWebView& view) : mView(view)
{
    mView.SetEvents(this);
}

TorvinWebView::~TorvinWebView()
{
    mView.SetEvents(nullptr);
}

void TorvinWebView::showAuthView(const std::string& url, const std::optional<std::string>& redirectUrl, Handler handler)
{
    mHandler = std::move(handler);
    mRedirectUrl = redirectUrl.value_or(std::string());
    mPages.assign(1, 0);
    mView.SetEvents(this);
    mView.LoadUrl(0, url);
    mView.Present();
}

void TorvinWebView::finish(const std::optional<std::string>& url)
{
    Handler handler = std::move(mHandler);
    mHandler = nullptr;
    mPages.clear();
    mView.Dismiss();
    if (handler)
        handler(url);
}

bool TorvinWebView::OnNavigation(int, const std::string& url, long navigationType)
{
    // The address can carry the sign-in's code: only its length reaches the log.
    TorvinWrite(kTorvinLogDebug, kWebViewTitle,
                "decidePolicyForNavigationAction: " + std::to_string(navigationType) + " (" + std::to_string(url.size()) +
                    " characters)");
    if (mRedirectUrl.empty() || url.find(mRedirectUrl) == std::string::npos)
        return true;
    finish(url);
    return false;
}

void TorvinWebView::onCancel()
{
    mView.SetEvents(nullptr);
    mView.StopLoading();
    finish(std::nullopt);
    mView.SetEvents(this);
}

void TorvinWebView::OnPageFinished(int page, const std::string& title)
{
    if (page == visiblePage())
        mView.SetTitle(page, title);
}

bool TorvinWebView::OnNewWindow(int, int newPage)
{
    if (mPages.empty())
        return false;
    mPages.push_back(newPage);
    return true;
}

void TorvinWebView::OnPageClosed(int page)
{
    if (mPages.size() > 1 && page == visiblePage()) {
        mPages.pop_back();
        mView.ClosePage(page);
    }
}

void TorvinWebView::OnLoadFailed(int page, long code)
{
    TorvinWrite(kTorvinLogDebug, kWebViewTitle, "webView::didFailProvisionalNavigation " + std::to_string(code) + " ");
    if (code == kNotConnectedToInternet)
        mView.LoadHtml(page, kNoInternetPage);
}

} // namespace QZ::Torvin
