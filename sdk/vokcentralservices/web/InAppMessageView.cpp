/*
 * Shows message pages side by side, each tracked in mMessages under its own id, which the page's
 * events carry back. A message is registered and its events are set before loading starts; it is
 * presented after a finished load and removed when its closing address arrives or its load fails
 * before it was shown. takeCallback empties the stored callback under the lock, which is what
 * limits each message to one result. Callbacks and calls into the page run with the lock released.
 */
#include "sdk/vokcentralservices/web/InAppMessageView.h"

#include "sdk/vokcentralservices/core/JsonText.h"

namespace vokcentralservices {

std::shared_ptr<InAppMessageView> InAppMessageView::create(const Logger& logger, Settings settings)
{
    return std::shared_ptr<InAppMessageView>(new InAppMessageView(logger, std::move(settings)));
}

InAppMessageView::InAppMessageView(const Logger& logger, Settings settings)
    : mLogger(Logger::withTag(logger, "VCS_WebView")), mSettings(std::move(settings))
{
}

std::size_t InAppMessageView::openMessages() const
{
    std::lock_guard lock(mMutex);
    return mMessages.size();
}

// A configuration that isn't a JSON object counts as {}, so the page gets no script and no closing
// scheme. Without a host the callback is answered at once and nothing is registered.
void InAppMessageView::showWebView(const std::string& content, const std::string& configuration, Callback callback)
{
    Json config;
    std::string parseError;
    if (!parseJson(configuration, config, parseError) || !config.is_object())
        config = Json::object();
    std::shared_ptr<IWebPageHost> host = mSettings.hosts();
    if (!host) {
        if (callback)
            callback("", "web view unavailable");
        return;
    }
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mMutex);
        id = ++mNextId;
        // Registered before the load starts, because onNavigation refuses any address whose id
        // isn't in the map.
        mMessages[id] = Message{host, jsonString(config, "scheme"), jsonString(config, "script"), std::move(callback)};
    }
    std::weak_ptr<InAppMessageView> weakSelf = weak_from_this();
    IWebPageHost::Events events;
    events.decideNavigation = [weakSelf, id](const std::string& url, const std::string&, bool mainFrame) {
        auto self = weakSelf.lock();
        return self && self->onNavigation(id, url, mainFrame);
    };
    events.finished = [weakSelf, id](const std::string&) {
        if (auto self = weakSelf.lock())
            self->onFinished(id);
    };
    events.failed = [weakSelf, id](const std::string& error) {
        if (auto self = weakSelf.lock())
            self->onFailed(id, error);
    };
    host->setEvents(std::move(events));
    if (content.rfind("file://", 0) == 0)
        host->loadURL(content);
    else
        host->loadHTML(content, mSettings.baseURL);
}

// With `forget` the entry goes too, and with it this object's hold on the page. Without it the
// entry stays with a null callback, so the page can still be closed later but reports nothing.
InAppMessageView::Callback InAppMessageView::takeCallback(std::uint64_t id, bool forget)
{
    std::lock_guard lock(mMutex);
    auto found = mMessages.find(id);
    if (found == mMessages.end())
        return nullptr;
    Callback callback = std::move(found->second.callback);
    found->second.callback = nullptr;
    if (forget)
        mMessages.erase(found);
    return callback;
}

bool InAppMessageView::onNavigation(std::uint64_t id, const std::string& url, bool mainFrame)
{
    std::shared_ptr<IWebPageHost> host;
    std::string scheme;
    {
        std::lock_guard lock(mMutex);
        auto found = mMessages.find(id);
        if (found == mMessages.end())
            return false;
        host = found->second.host;
        scheme = found->second.scheme;
    }
    if (!scheme.empty() && url.rfind(scheme, 0) == 0) {
        mLogger.info("onDismissed: " + url);
        std::weak_ptr<InAppMessageView> weakSelf = weak_from_this();
        // The entry lives until the dismissal completes. If two closing addresses arrive, the
        // first completion erases it and the second finds no callback.
        host->dismiss([weakSelf, id, url] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (Callback callback = self->takeCallback(id, true))
                callback(url, "");
        });
        return false;
    }
    if (!mainFrame) {
        // A message page is outside content: it opens only what the allow-list takes.
        if (!mSettings.links.allows(url))
            mLogger.warning("new-window link refused: not on the link allow-list");
        else
            mSettings.openExternal(url);
        return false;
    }
    return true;
}

void InAppMessageView::onFinished(std::uint64_t id)
{
    std::shared_ptr<IWebPageHost> host;
    std::string script;
    bool present = false;
    {
        std::lock_guard lock(mMutex);
        auto found = mMessages.find(id);
        if (found == mMessages.end())
            return;
        host = found->second.host;
        script = found->second.script;
        // A page may finish loading several times; `presented` lets only the first one put it on
        // screen. The callback test keeps a message whose result is already delivered from
        // appearing.
        present = !found->second.presented && found->second.callback != nullptr;
        found->second.presented = found->second.presented || present;
    }
    // The script runs on every finished load, and is queued before the page is first presented. An
    // empty script is skipped.
    if (!script.empty())
        host->evaluateScript("setTimeout(function(){" + script + ";}, 1);");
    if (present)
        host->present();
}

// Before presentation the whole entry is erased, so a later finished event for this id is ignored.
// Afterwards only the callback is taken, and the entry remains for the closing address to dismiss.
void InAppMessageView::onFailed(std::uint64_t id, const std::string& error)
{
    mLogger.info("onLoaded: " + error);
    bool presented = false;
    {
        std::lock_guard lock(mMutex);
        auto found = mMessages.find(id);
        presented = found != mMessages.end() && found->second.presented;
    }
    // A message already on screen stays until its page closes it; it then delivers nothing more.
    if (Callback callback = takeCallback(id, !presented))
        callback("", error.empty() ? "load failed" : error);
}

} // namespace vokcentralservices
