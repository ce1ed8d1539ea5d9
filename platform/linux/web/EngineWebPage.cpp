#include "platform/linux/web/EngineWebPage.h"

#include <libsoup/soup.h>
#include <wpe/fdo.h>
#include <wpe/unstable/fdo-shm.h>
#include <wpe/webkit.h>
#include <wayland-server.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>

#include "TavoAppFramework/app/ConnectionLog.h"

namespace Tavo {

namespace {

// The backend library the engine loads for its views (the FDO one: frames come back to us).
constexpr const char* kBackendLibrary = "libWPEBackend-fdo-1.0.so.1";

// Our own script world, which the page's scripts cannot reach, and the name its word comes back on.
constexpr const char* kPaintWorld = "tavo-paint";
constexpr const char* kPaintMessage = "tavoPainted";

// Waits for the document's loaded pictures and its fonts to be decoded, then for three animation
// frames, and sends back the load's number. A picture that failed or is not loaded yet (a lazy
// one out of view) is drawn as it stands: waiting for it would never end.
std::string paintScript(std::uint64_t load)
{
    return "(function (load) {"
           "  const decoded = Array.from(document.images)"
           "      .filter(function (picture) { return picture.complete && picture.naturalWidth > 0; })"
           "      .map(function (picture) { return picture.decode(); });"
           "  if (document.fonts) decoded.push(document.fonts.ready);"
           "  Promise.allSettled(decoded).then(function () {"
           "    let left = 3;"
           "    const step = function () {"
           "      if (--left > 0) { requestAnimationFrame(step); return; }"
           "      window.webkit.messageHandlers." +
           std::string(kPaintMessage) +
           ".postMessage(load);"
           "    };"
           "    requestAnimationFrame(step);"
           "  });"
           "})(" +
           std::to_string(load) + ");";
}

// The page's address for the support log: without its query or fragment, which may hold the
// player's values.
std::string loggedAddress(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

std::atomic<bool>& switchedOff()
{
    static std::atomic<bool> off{false};
    return off;
}

// Work posted to the engine's thread, in the order it was posted. Posts come from any thread:
// the work is handed over here under our own lock, and each post adds one idle turn of glib's
// that runs the oldest work waiting (glib's own locks are not the ones our tools can follow).
struct PostedWork {
    std::mutex lock;
    std::deque<std::function<void()>> waiting;
};

PostedWork& postedWork()
{
    static PostedWork posted;
    return posted;
}

std::weak_ptr<EngineWebPage>& frontPage()
{
    static std::weak_ptr<EngineWebPage> page;
    return page;
}

// The engine's shared-memory export is set up once a process, before the first view.
bool startEngine(std::string* error)
{
    static const bool started = [] {
        wpe_loader_init(kBackendLibrary);
        return wpe_fdo_initialize_shm();
    }();
    if (!started && error)
        *error = "the browser engine's frame export could not be set up";
    return started;
}

std::uint32_t eventTime()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Loads fail as "cancelled" when our own policy stopped them: no failure of the page.
bool isCancelled(const GError* error)
{
    return error && ((error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
                     || (error->domain == WEBKIT_POLICY_ERROR
                         && error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE));
}

} // namespace

struct EngineWebPage::Engine {
    EngineWebPage* owner = nullptr;
    wpe_view_backend_exportable_fdo* exportable = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    bool failedLoad = false; // the current load failed
    // The view's backend may outlive the page (work the engine still holds keeps the view): the
    // page's end leaves these parts to the backend's end, which frees them, and frames that come
    // in between are taken for no page.
    bool pageGone = false;
    bool backendGone = false;

    static void exportShm(void* data, wpe_fdo_shm_exported_buffer* buffer)
    {
        auto* engine = static_cast<Engine*>(data);
        wl_shm_buffer* shm = wpe_fdo_shm_exported_buffer_get_shm_buffer(buffer);
        wl_shm_buffer_begin_access(shm);
        const std::uint32_t format = wl_shm_buffer_get_format(shm);
        if (engine->owner && (format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888))
            engine->owner->received(static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shm)),
                                    wl_shm_buffer_get_width(shm), wl_shm_buffer_get_height(shm),
                                    wl_shm_buffer_get_stride(shm));
        wl_shm_buffer_end_access(shm);
        wpe_view_backend_exportable_fdo_dispatch_release_shm_exported_buffer(engine->exportable, buffer);
        wpe_view_backend_exportable_fdo_dispatch_frame_complete(engine->exportable);
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data)
    {
        auto* engine = static_cast<Engine*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return decideResponse(engine, WEBKIT_RESPONSE_POLICY_DECISION(decision));
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = webkit_uri_request_get_uri(request);
        g_object_ref(decision);
        engine->owner->decide(decision, uri ? uri : "", type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION);
        return TRUE;
    }

    // What a fetched page answered: its navigation was decided already. Only a document of the
    // main frame with an error status is refused, for a view that asked (a frame inside the page
    // may fail on its own); the load then fails as cancelled by us, which is no failure of its own.
    static gboolean decideResponse(Engine* engine, WebKitResponsePolicyDecision* decision)
    {
        EngineWebPage* owner = engine->owner;
        if (!owner || !owner->mEvents.refused)
            return FALSE;
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        const char* answered = response ? webkit_uri_response_get_uri(response) : nullptr;
        const char* document = webkit_web_view_get_uri(engine->view);
        if (status < 400 || !answered || !document || std::strcmp(answered, document) != 0)
            return FALSE;
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        engine->failedLoad = true;
        const char* words = soup_status_get_phrase(status);
        owner->refused(static_cast<int>(status), words ? words : "");
        return TRUE;
    }

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* engine = static_cast<Engine*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            engine->failedLoad = false;
            // Whatever the engine asks about from here is the page's own.
            engine->owner->mHostLoad = false;
            // A new document is on its way: the one before no longer counts as loaded, and the
            // frames until now show it. The count is taken here, not at the commit: the engine's
            // first frame of the new document comes on a channel of its own and may be handed
            // over before the commit is told, and a still page paints nothing after that frame.
            engine->owner->mLoaded = false;
            // A load the host asked for was counted at the asking: its document's first frame
            // may even come before the engine tells that the load started.
            if (!engine->owner->mCountedAtAsking)
                engine->owner->mFramesAtStart = engine->owner->mFrameCount;
            engine->owner->mCountedAtAsking = false;
        }
        // The engine ends a failed load too: that one was reported as failed.
        if (event == WEBKIT_LOAD_FINISHED && !engine->failedLoad)
            engine->owner->loaded();
    }

    // Our script's word that the load of that number has been drawn with its pictures.
    static void paintMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto* engine = static_cast<Engine*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (engine->owner && value && jsc_value_is_number(value))
            engine->owner->drawn(static_cast<std::uint64_t>(jsc_value_to_double(value)));
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
    {
        auto* engine = static_cast<Engine*>(data);
        engine->failedLoad = true;
        if (!isCancelled(error))
            engine->owner->failed(error && error->message ? error->message
                                                                              : "The page couldn't be opened.");
        return TRUE;
    }
};

void EngineWebPage::switchOff()
{
    switchedOff() = true;
}

std::shared_ptr<EngineWebPage> EngineWebPage::create(Post post, int width, int height, std::string* error)
{
    if (width <= 0 || height <= 0) {
        if (error)
            *error = "bad page size";
        return nullptr;
    }
    if (switchedOff()) {
        if (error)
            *error = "the browser engine is switched off";
        return nullptr;
    }
    if (!startEngine(error))
        return nullptr;
    std::shared_ptr<EngineWebPage> page(new EngineWebPage(std::move(post), width, height));
    Engine& engine = *page->mEngine;
    static const wpe_view_backend_exportable_fdo_client client = {nullptr, nullptr, &Engine::exportShm, nullptr,
                                                                   nullptr};
    engine.exportable = wpe_view_backend_exportable_fdo_create(&client, &engine, width, height);
    if (!engine.exportable) {
        if (error)
            *error = "the browser engine's view could not be made";
        return nullptr;
    }
    // The view owns the backend from here: it ends the export when it goes.
    WebKitWebViewBackend* backend = webkit_web_view_backend_new(
        wpe_view_backend_exportable_fdo_get_view_backend(engine.exportable),
        [](gpointer data) {
            auto* ended = static_cast<Engine*>(data);
            wpe_view_backend_exportable_fdo_destroy(ended->exportable);
            ended->exportable = nullptr;
            ended->backendGone = true;
            if (ended->pageGone)
                delete ended;
        },
        &engine);
    // A context of its own, kept in memory only: pages leave no cookies or caches on disk.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
    engine.context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    engine.content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_in_world(engine.content, kPaintMessage, kPaintWorld);
    g_signal_connect(engine.content, (std::string("script-message-received::") + kPaintMessage).c_str(),
                     G_CALLBACK(&Engine::paintMessage), &engine);
    engine.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "backend", backend, "web-context", engine.context,
                                               "user-content-manager", engine.content, nullptr));
    g_signal_connect(engine.view, "decide-policy", G_CALLBACK(&Engine::decidePolicy), &engine);
    g_signal_connect(engine.view, "load-changed", G_CALLBACK(&Engine::loadChanged), &engine);
    g_signal_connect(engine.view, "load-failed", G_CALLBACK(&Engine::loadFailed), &engine);
    return page;
}

EngineWebPage::EngineWebPage(Post post, int width, int height)
    : mPost(std::move(post)), mWidth(width), mHeight(height), mEngine(std::make_unique<Engine>())
{
    mEngine->owner = this;
}

EngineWebPage::~EngineWebPage()
{
    mEngine->owner = nullptr;
    const bool backendMade = mEngine->view != nullptr;
    if (mEngine->view) {
        g_signal_handlers_disconnect_by_data(mEngine->view, mEngine.get());
        webkit_web_view_try_close(mEngine->view);
        g_object_unref(mEngine->view); // ends the backend too, unless the engine still holds the view
        mEngine->view = nullptr;
    }
    if (mEngine->content) {
        g_signal_handlers_disconnect_by_data(mEngine->content, mEngine.get());
        g_object_unref(mEngine->content);
        mEngine->content = nullptr;
    }
    if (mEngine->context) {
        g_object_unref(mEngine->context);
        mEngine->context = nullptr;
    }
    if (backendMade && !mEngine->backendGone) {
        // The backend's end frees the parts.
        mEngine->pageGone = true;
        static_cast<void>(mEngine.release());
    }
}

void EngineWebPage::pump()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void EngineWebPage::postToEngine(std::function<void()> work)
{
    {
        PostedWork& posted = postedWork();
        const std::lock_guard<std::mutex> hold(posted.lock);
        posted.waiting.push_back(std::move(work));
    }
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer) -> gboolean {
            std::function<void()> next;
            {
                PostedWork& posted = postedWork();
                const std::lock_guard<std::mutex> hold(posted.lock);
                next = std::move(posted.waiting.front());
                posted.waiting.pop_front();
            }
            // Run outside the lock: the work may post more.
            next();
            return G_SOURCE_REMOVE;
        },
        nullptr, nullptr);
}

std::shared_ptr<EngineWebPage> EngineWebPage::front()
{
    std::shared_ptr<EngineWebPage> page = frontPage().lock();
    return page && page->mShown ? page : nullptr;
}

void EngineWebPage::run(std::function<void(EngineWebPage&)> step)
{
    std::weak_ptr<EngineWebPage> weakSelf = weak_from_this();
    mPost([weakSelf, step = std::move(step)] {
        if (auto self = weakSelf.lock())
            step(*self);
    });
}

void EngineWebPage::setEvents(Events events)
{
    mEvents = std::move(events);
}

void EngineWebPage::loadURL(const std::string& url)
{
    mHostLoad = true;
    mLoaded = false;
    mFramesAtStart = mFrameCount;
    mCountedAtAsking = true;
    webkit_web_view_load_uri(mEngine->view, url.c_str());
}

void EngineWebPage::loadHTML(const std::string& html, const std::string& baseURL)
{
    mHostLoad = true;
    mLoaded = false;
    mFramesAtStart = mFrameCount;
    mCountedAtAsking = true;
    webkit_web_view_load_html(mEngine->view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void EngineWebPage::evaluateScript(const std::string& script)
{
    webkit_web_view_run_javascript(mEngine->view, script.c_str(), nullptr, nullptr, nullptr);
}

void EngineWebPage::present()
{
    mShown = true;
    frontPage() = weak_from_this();
}

void EngineWebPage::dismiss(std::function<void()> done)
{
    if (mShown && mLoaded && !isPainted())
        ConnectionLog::LogWarning(__LINE__, "WebPage", paintState() + "; the page was taken down undrawn");
    mShown = false;
    if (done)
        mPost(std::move(done));
}

void EngineWebPage::decide(void* decision, std::string url, bool mainFrame)
{
    auto* held = static_cast<WebKitPolicyDecision*>(decision);
    // The host's own load goes on: the view chose that page itself.
    if (mHostLoad && mainFrame) {
        mHostLoad = false;
        webkit_policy_decision_use(held);
        g_object_unref(held);
        return;
    }
    std::weak_ptr<EngineWebPage> weakSelf = weak_from_this();
    mPost([weakSelf, held, url = std::move(url), document = mDocument, mainFrame] {
        auto self = weakSelf.lock();
        const bool allowed = self && self->mEvents.decideNavigation
                             && self->mEvents.decideNavigation(url, document, mainFrame);
        // A link for a new window the view lets through opens in this page.
        if (allowed && !mainFrame)
            webkit_web_view_load_uri(self->mEngine->view, url.c_str());
        if (allowed && mainFrame)
            webkit_policy_decision_use(held);
        else
            webkit_policy_decision_ignore(held);
        g_object_unref(held);
    });
}

void EngineWebPage::loaded()
{
    const char* uri = webkit_web_view_get_uri(mEngine->view);
    mDocument = uri ? uri : "";
    mLoaded = true;
    const std::uint64_t load = ++mLoads;
    // The script's end is not awaited (its word comes on the message), only its failure to run.
    auto* held = new std::weak_ptr<EngineWebPage>(weak_from_this());
    webkit_web_view_run_javascript_in_world(
        mEngine->view, paintScript(load).c_str(), kPaintWorld, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<EngineWebPage>> page(static_cast<std::weak_ptr<EngineWebPage>*>(data));
            GError* error = nullptr;
            WebKitJavascriptResult* value =
                webkit_web_view_run_javascript_in_world_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (value)
                webkit_javascript_result_unref(value);
            if (error) {
                // A load that replaced this one ends its script too: no fault of the page.
                if (auto self = page->lock(); self && self->mLoaded)
                    ConnectionLog::LogWarning(__LINE__, "WebPage",
                                              "the check that " + loggedAddress(self->mDocument) +
                                                  " is drawn could not run: " + error->message);
                g_error_free(error);
            }
        },
        held);
    run([url = mDocument](EngineWebPage& page) {
        if (page.mEvents.finished)
            page.mEvents.finished(url);
    });
}

void EngineWebPage::drawn(std::uint64_t load)
{
    if (load == mLoads)
        mDrawnLoad = load;
}

bool EngineWebPage::isPainted() const { return mLoaded && mDrawnLoad == mLoads && mFrameCount > mFramesAtStart; }

std::string EngineWebPage::paintState() const
{
    if (!mLoaded || isPainted())
        return {};
    const std::string page = "the web page " + loggedAddress(mDocument);
    if (mDrawnLoad != mLoads)
        return page + " has loaded, but the engine has not yet drawn it with its pictures decoded";
    return page + " has loaded, but the engine has painted no frame of it";
}

void EngineWebPage::failed(std::string error)
{
    run([error = std::move(error)](EngineWebPage& page) {
        if (page.mEvents.failed)
            page.mEvents.failed(error);
    });
}

void EngineWebPage::refused(int status, std::string words)
{
    const char* uri = webkit_web_view_get_uri(mEngine->view);
    ConnectionLog::LogWarning(__LINE__, "WebPage",
                              loggedAddress(uri ? uri : "") + " was answered " + std::to_string(status) + " " + words +
                                  ": the page is not shown");
    run([status, words = std::move(words)](EngineWebPage& page) {
        if (page.mEvents.refused)
            page.mEvents.refused(status, words);
    });
}

void EngineWebPage::received(const std::uint8_t* bgra, int width, int height, int stride)
{
    if (width != mWidth || height != mHeight || stride < width * 4)
        return;
    mFrame.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = bgra + static_cast<std::size_t>(y) * stride;
        std::uint8_t* out = mFrame.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
    ++mFrameCount;
}

void EngineWebPage::pointer(Press press, int x, int y)
{
    if (mCover.touch && mCover.touch(press, x, y))
        return;
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(mEngine->exportable);
    wpe_input_pointer_event event{};
    event.time = eventTime();
    event.x = x;
    event.y = y;
    event.button = 1;
    if (press == Press::kMove) {
        event.type = wpe_input_pointer_event_type_motion;
        event.modifiers = wpe_input_pointer_modifier_button1;
        wpe_view_backend_dispatch_pointer_event(backend, &event);
        return;
    }
    // The engine hit-tests where the pointer last moved: move there first.
    event.type = wpe_input_pointer_event_type_motion;
    wpe_view_backend_dispatch_pointer_event(backend, &event);
    event.type = wpe_input_pointer_event_type_button;
    event.state = press == Press::kDown ? 1 : 0;
    event.modifiers = press == Press::kDown ? wpe_input_pointer_modifier_button1 : 0;
    wpe_view_backend_dispatch_pointer_event(backend, &event);
}

void EngineWebPage::back()
{
    constexpr std::uint32_t kEscape = 0xff1b;
    if (mOnBack)
        run([](EngineWebPage& page) {
            if (page.mOnBack)
                page.mOnBack();
        });
    else
        key(kEscape);
}

bool EngineWebPage::canGoBack() const
{
    return webkit_web_view_can_go_back(mEngine->view);
}

void EngineWebPage::goBack()
{
    // The page gone back to may be handed over from the engine's cache, its first frame before
    // the engine tells that the load started: its frames count from the asking, as a host's load.
    mLoaded = false;
    mFramesAtStart = mFrameCount;
    mCountedAtAsking = true;
    webkit_web_view_go_back(mEngine->view);
}

void EngineWebPage::key(std::uint32_t keysym)
{
    wpe_view_backend* backend = wpe_view_backend_exportable_fdo_get_view_backend(mEngine->exportable);
    wpe_input_keyboard_event event{};
    event.time = eventTime();
    event.key_code = keysym;
    event.pressed = true;
    wpe_view_backend_dispatch_keyboard_event(backend, &event);
    event.pressed = false;
    wpe_view_backend_dispatch_keyboard_event(backend, &event);
}

} // namespace Tavo
