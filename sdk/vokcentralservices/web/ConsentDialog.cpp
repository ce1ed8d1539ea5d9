/*
 * Runs one consent page at a time through the states Idle, Loading and Shown, guarded by mMutex.
 * show() numbers the run, stores its state and starts the load; the page's events come back with
 * that number and are ignored once mRun has moved on. Requests from the page pass the origin check
 * in onNavigation before handleRequest acts on them. The result receiver is moved out of mOnResult
 * before it is called, so finish() and the dismiss path can't both deliver. Page calls and caller
 * callbacks run with the lock released, because std::mutex isn't recursive and they may re-enter
 * this class.
 */
#include "sdk/vokcentralservices/web/ConsentDialog.h"

namespace vokcentralservices {

namespace {

bool isWebAddress(const std::string& url)
{
    const std::string origin = pageOrigin(url);
    return origin.rfind("https://", 0) == 0 || origin.rfind("http://", 0) == 0;
}

} // namespace

std::shared_ptr<ConsentDialog> ConsentDialog::create(const Logger& logger, Settings settings)
{
    return std::shared_ptr<ConsentDialog>(new ConsentDialog(logger, std::move(settings)));
}

ConsentDialog::ConsentDialog(const Logger& logger, Settings settings)
    : mLogger(Logger::withTag(logger, "ConsentDialog")), mSettings(std::move(settings))
{
}

bool ConsentDialog::inProgress() const
{
    std::lock_guard lock(mMutex);
    return mState != State::Idle;
}

// Both receivers are cleared without being called. Once the page is Shown this returns false and
// changes nothing, so a caller must not assume the dialog is gone.
bool ConsentDialog::abandonLoading()
{
    std::shared_ptr<IWebPageHost> host;
    {
        std::lock_guard lock(mMutex);
        if (mState != State::Loading)
            return false;
        ++mRun; // the page's later events belong to no run
        mState = State::Idle;
        mOnEvent = nullptr;
        mOnResult = nullptr;
        host = std::move(mHost);
    }
    // The page goes outside the lock (its release may call back into the platform).
    host.reset();
    return true;
}

// Values already in the configuration win; the app's own name and icon only fill gaps. A config
// that isn't an object is treated as {}.
std::string ConsentDialog::setUpScript(const Json& config, const std::string& appName,
                                       const std::string& appIconPng64)
{
    Json info = config.is_object() ? config : Json::object();
    if (jsonString(info, "app_name").empty())
        info["app_name"] = appName;
    if (jsonString(info, "app_icon").empty())
        info["app_icon"] = appIconPng64.empty() ? std::string() : "data:image/png;base64," + appIconPng64;
    // The page contract knows the platforms by their mobile names; this shell speaks as "ios".
    info["plat"] = "ios";
    // The info object is dumped to text and stored as a string, so the page receives
    // {"args":{"info":"{...}"}} and has to parse info a second time. Dumping with ASCII escapes
    // keeps characters such as U+2028 out of the script source, and the replace handler stops
    // invalid UTF-8 from throwing.
    const Json outer = {{"args", {{"info", info.dump(-1, ' ', true, Json::error_handler_t::replace)}}}};
    return "setTimeout(function(){setUpConsentDialog(" + outer.dump(-1, ' ', true, Json::error_handler_t::replace) +
           ");}, 1);";
}

void ConsentDialog::show(const std::string& config, TextCallback onEvent, TextCallback onResult)
{
    Json parsed;
    std::string parseError;
    if (!parseJson(config, parsed, parseError) || !parsed.is_object())
        parsed = Json::object();
    const std::string url = jsonString(parsed, "consent_form_url");
    std::shared_ptr<IWebPageHost> host;
    std::uint64_t run = 0;
    {
        std::unique_lock lock(mMutex);
        // Shown counts as busy too, even when finish() has already delivered the result, so a new
        // dialog has to wait for the dismissal.
        if (mState != State::Idle) {
            lock.unlock();
            mLogger.info("showConsent: Already presented.");
            if (onResult)
                onResult("Already presented.");
            return;
        }
        // The order matters: a page host is made only after the address has proved usable. An
        // address without an origin can't be accepted, since onNavigation compares every page
        // against it.
        if (url.empty() || pageOrigin(url).empty() || !(host = mSettings.hosts())) {
            lock.unlock();
            if (onResult)
                onResult(url.empty() ? "consent_form_url is not set" : "consent page can't be shown");
            return;
        }
        // The run's state has to be complete before loadURL, because onNavigation refuses
        // everything while the state is Idle or the origin doesn't match, and that would include
        // the first load.
        run = ++mRun;
        mState = State::Loading;
        mHost = host;
        mConfig = parsed;
        mOrigin = pageOrigin(url);
        mOnEvent = std::move(onEvent);
        mOnResult = std::move(onResult);
    }
    // The page's events hold only a weak reference, since this object owns the host and a strong
    // one would form a cycle. Once the dialog is gone, navigation is refused and the other events
    // do nothing.
    std::weak_ptr<ConsentDialog> weakSelf = weak_from_this();
    IWebPageHost::Events events;
    events.decideNavigation = [weakSelf, run](const std::string& to, const std::string& from, bool mainFrame) {
        auto self = weakSelf.lock();
        return self && self->onNavigation(run, to, from, mainFrame);
    };
    events.finished = [weakSelf, run](const std::string& at) {
        if (auto self = weakSelf.lock())
            self->onFinished(run, at);
    };
    events.failed = [weakSelf, run](const std::string& error) {
        if (auto self = weakSelf.lock())
            self->onFailed(run, error);
    };
    host->setEvents(std::move(events));
    host->loadURL(url);
}

bool ConsentDialog::onNavigation(std::uint64_t run, const std::string& url, const std::string& documentUrl,
                                 bool mainFrame)
{
    std::string origin;
    {
        std::lock_guard lock(mMutex);
        if (run != mRun || mState == State::Idle)
            return false;
        origin = mOrigin;
    }
    // The document that asks is checked, not the target: a consent address carries no origin of
    // its own to trust. The answer is false in either case, because such an address is a message
    // and not a page to load.
    if (isConsentURL(url)) {
        if (pageOrigin(documentUrl) != origin) {
            mLogger.warning("consent request refused: it does not come from the consent page (" + documentUrl + ")");
            return false;
        }
        // Called without the lock, which handleRequest takes itself.
        handleRequest(run, parseConsentURL(url));
        return false;
    }
    // The dialog shows its own page only: anything else leaves through "browser" requests.
    if (!mainFrame || pageOrigin(url) != origin) {
        mLogger.warning("navigation refused: " + url);
        return false;
    }
    return true;
}

// Accepted in Loading and in Shown, so a page that reloads itself is set up again. The origin test
// keeps the configuration from being handed to a document other than the consent page.
void ConsentDialog::onFinished(std::uint64_t run, const std::string& url)
{
    std::shared_ptr<IWebPageHost> host;
    Json config;
    {
        std::lock_guard lock(mMutex);
        if (run != mRun || mState == State::Idle || pageOrigin(url) != mOrigin)
            return;
        host = mHost;
        config = mConfig;
    }
    host->evaluateScript(setUpScript(config, mSettings.appName, mSettings.appIconPng64));
}

void ConsentDialog::onFailed(std::uint64_t run, const std::string& error)
{
    finish(run, error.empty() ? "No information." : error);
}

// An empty mOnResult means the result was already delivered, which makes a second call harmless.
// For example, a failure after the page is shown delivers its text at once and leaves the state at
// Shown; the later "dismiss" then finds no receiver and only returns the state to Idle.
void ConsentDialog::finish(std::uint64_t run, const std::string& text)
{
    TextCallback onResult;
    {
        std::lock_guard lock(mMutex);
        if (run != mRun || !mOnResult)
            return;
        onResult = std::move(mOnResult);
        // A moved-from std::function has an unspecified value, so it is set to null explicitly;
        // the test above relies on that.
        mOnResult = nullptr;
        mOnEvent = nullptr;
        // A page that was shown stays up until it is dismissed; one still loading is dropped.
        if (mState == State::Loading) {
            mState = State::Idle;
            mHost.reset();
        }
    }
    onResult(text);
}

void ConsentDialog::handleRequest(std::uint64_t run, const ConsentRequest& request)
{
    const std::string* status = request.param("status");
    const std::string statusText = status ? *status : std::string();
    if (request.action == "load_complete") {
        const std::string failure = loadCompleteFailure(status);
        if (!failure.empty()) {
            finish(run, failure);
            return;
        }
        std::shared_ptr<IWebPageHost> host;
        {
            std::lock_guard lock(mMutex);
            // Only the first load_complete moves Loading to Shown, so a repeated one after a
            // reload doesn't present the page again.
            if (run != mRun || mState != State::Loading)
                return;
            mState = State::Shown;
            host = mHost;
        }
        host->present();
    } else if (request.action == "event") {
        TextCallback onEvent;
        {
            std::lock_guard lock(mMutex);
            if (run == mRun)
                onEvent = mOnEvent;
        }
        // After finish() the copied receiver is null, so late events from a page still on screen
        // are dropped.
        if (onEvent)
            onEvent(statusText);
    } else if (request.action == "dismiss") {
        std::shared_ptr<IWebPageHost> host;
        {
            std::lock_guard lock(mMutex);
            if (run != mRun || mState == State::Idle)
                return;
            host = mHost;
        }
        std::weak_ptr<ConsentDialog> weakSelf = weak_from_this();
        // The state stays as it is until the page reports that it is gone, so show() can't start
        // another dialog during the dismissal. The status is captured by value because the request
        // no longer exists by then.
        host->dismiss([weakSelf, run, statusText] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            TextCallback onResult;
            {
                std::lock_guard lock(self->mMutex);
                // A second dismissal of the same run gets past this test but finds mOnResult null,
                // so the result isn't delivered twice.
                if (run != self->mRun)
                    return;
                onResult = std::move(self->mOnResult);
                self->mOnResult = nullptr;
                self->mOnEvent = nullptr;
                self->mState = State::Idle;
                self->mHost.reset();
            }
            if (onResult)
                onResult(statusText);
        });
    } else if (request.action == "browser") {
        const std::string* url = request.param("url");
        // The address comes from the page, so other schemes are dropped here and never reach
        // openExternal.
        if (url && isWebAddress(*url))
            mSettings.openExternal(*url);
    }
}

} // namespace vokcentralservices
