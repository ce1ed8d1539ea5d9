#include "platform/linux/web/LinuxAuthWebView.h"

#include "platform/linux/web/EngineBrowser.h"
#include "platform/linux/web/EngineWebPage.h"

namespace Tavo {

LinuxAuthWebView::~LinuxAuthWebView()
{
    if (mShown) {
        mEvents = nullptr;
        Dismiss();
    }
}

long LinuxAuthWebView::FailureCode(const std::string& reason)
{
    // The engine's network errors name the connection or the host's name.
    for (const char* word : {"connect", "Connect", "resolv", "Resolv", "network", "Network"})
        if (reason.find(word) != std::string::npos)
            return kNotConnected;
    return kOtherFailure;
}

void LinuxAuthWebView::Present()
{
    if (mShown)
        return;
    EngineBrowser::Delegate delegate;
    std::weak_ptr<int> alive = mAlive;
    delegate.navigation = [this, alive](const std::string& url, bool mainFrame) {
        if (alive.expired() || !mShown)
            return false;
        if (!mainFrame)
            return false;
        return mEvents == nullptr || mEvents->OnNavigation(0, url, kNavigationOther);
    };
    delegate.loadFailed = [this, alive](const std::string& reason) {
        if (!alive.expired() && mShown && mEvents)
            mEvents->OnLoadFailed(0, FailureCode(reason));
    };
    delegate.closed = [this, alive] {
        if (alive.expired() || !mShown)
            return;
        mShown = false;
        // Closed by the player (the close button, the back key), not by the view itself.
        if (!mDismissing && mEvents)
            mEvents->OnCancelPressed();
    };
    // Shown before it opens: the browser may ask about the first navigation at once.
    mShown = true;
    if (!mBrowser.Open(mUrl, std::move(delegate), nullptr, true))
        mShown = false;
}

void LinuxAuthWebView::Dismiss()
{
    if (!mShown)
        return;
    mDismissing = true;
    mBrowser.Close();
    mDismissing = false;
    mShown = false;
}

void LinuxAuthWebView::LoadUrl(int, const std::string& url)
{
    mUrl = url;
    if (mShown && mBrowser.Page())
        mBrowser.Page()->loadURL(url);
}

void LinuxAuthWebView::LoadHtml(int, const std::string& html)
{
    if (mShown && mBrowser.Page())
        mBrowser.Page()->loadHTML(html, "about:blank");
}

} // namespace Tavo
