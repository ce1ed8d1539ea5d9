#pragma once
// A web page drawn by the browser engine (WPE WebKit with its FDO backend): the page is laid out
// and painted offscreen by the engine's web process, and each frame it paints comes back as
// shared-memory pixels, kept here as RGBA rows for the game's window to draw over its screens.
// The engine hands frames over shared memory, not as EGL images, because the software GL under
// which the program also runs has no Wayland buffer binding: frames then arrive as shared-memory
// buffers anyway.
//
// Every navigation the page asks for (a link, a form, a script, a new window) waits for the
// view's `decideNavigation`, which runs on the caller's next turn through `post`; the page goes
// on only when it answers true. The host's own loads (`loadURL`, `loadHTML`) go on unasked. Schemes the engine cannot load ("consent://", "action://") thus reach the view's policy
// and nothing else. All engine work happens on the thread that calls `pump` (the main thread),
// which must call it every frame; events reach the view through `post`, one at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class EngineWebPage : public std::enable_shared_from_this<EngineWebPage> {
public:
    using Post = std::function<void(std::function<void()>)>;
    // What the page tells its view, on the engine's thread. The views of the services reach the
    // page through their own page interface, which services/linux/EngineWebPages.h sets over it.
    struct Events {
        // A navigation is about to start: `url` is where it goes, `documentUrl` the address of the
        // document that asks (empty when the host started it), `mainFrame` false for a link that
        // wants a new window. False cancels it.
        std::function<bool(const std::string& url, const std::string& documentUrl, bool mainFrame)> decideNavigation;
        // A page finished loading.
        std::function<void(const std::string& url)> finished;
        // A page could not be loaded (the engine's description).
        std::function<void(const std::string& error)> failed;
        // The document the main frame asked for came with an error status (400 and above, with
        // its words, "Service Unavailable"): when this is set, the document is not shown and the
        // load ends there; unset, the server's document shows as any other.
        std::function<void(int status, const std::string& words)> refused;
    };

    // A page of `width` × `height` pixels; null (with the reason) when the engine cannot start.
    static std::shared_ptr<EngineWebPage> create(Post post, int width, int height, std::string* error);
    ~EngineWebPage();
    EngineWebPage(const EngineWebPage&) = delete;
    EngineWebPage& operator=(const EngineWebPage&) = delete;

    void setEvents(Events events);
    // "file://" addresses are read from disk, others fetched.
    void loadURL(const std::string& url);
    void loadHTML(const std::string& html, const std::string& baseURL);
    void evaluateScript(const std::string& script);
    void present();
    // Hides the page; `done` runs once it is gone.
    void dismiss(std::function<void()> done);

    // From here on no page is made (`create` answers null): the program runs without the engine,
    // as where it cannot start.
    static void switchOff();

    // Runs the engine's pending work without waiting (frames, loads, replies of the web process).
    static void pump();
    // Posts work to the engine's thread from any thread: it runs in a later `pump`, never inside
    // the call, after the work posted before it.
    static void postToEngine(std::function<void()> work);

    // The page shown last that is still shown (null when none is): the one the game's window
    // draws over its screens and gives its touches and keys to.
    static std::shared_ptr<EngineWebPage> front();

    bool isShown() const { return mShown; }
    // Whether a page has finished loading in it and the engine has painted (its links then take
    // the player's taps).
    bool isReady() const { return mLoaded && mFrameCount > 0; }
    // Whether the engine has painted the loaded page with what it loaded decoded: once a load
    // finishes, a script of our own (in a world of its own, out of the page's reach) waits until
    // the document's pictures and fonts are decoded and then for three animation frames; the
    // engine runs the next animation frame only after we took the frame before, so when its word
    // comes back the frame with the pictures has come. A frame that arrived earlier may show the
    // page without its pictures, and a still page paints nothing after: no count of frames or
    // time of quiet tells it.
    bool isPainted() const;
    // Why a loaded page does not count as painted yet (empty when it does or has not loaded).
    std::string paintState() const;
    // The address of the document loaded last (empty before the first).
    const std::string& document() const { return mDocument; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // How many frames the engine has painted so far, and the last one (RGBA rows, top first,
    // premultiplied alpha; empty before the first).
    std::uint64_t frameCount() const { return mFrameCount; }
    const std::vector<std::uint8_t>& frame() const { return mFrame; }

    // The player's input while the page is in front, in page pixels.
    enum class Press { kDown, kMove, kUp };
    void pointer(Press press, int x, int y);

    // What a browser lays over its page (its loading screen, its close button), asked at each
    // drawn frame and each touch. `hidesPage`: the page is wholly under it, so it is not drawn;
    // `picture`: a picture of the page's size in the form of frame() (null: nothing over the
    // page), with a version that changes whenever the picture does; `touch`: true when the cover
    // takes the touch, which then does not reach the page.
    struct Cover {
        std::function<bool()> hidesPage;
        std::function<const std::vector<std::uint8_t>*(std::uint64_t& version)> picture;
        std::function<bool(Press press, int x, int y)> touch;
    };
    void setCover(Cover cover) { mCover = std::move(cover); }
    const Cover& cover() const { return mCover; }
    bool isCovered() const { return mCover.hidesPage && mCover.hidesPage(); }
    // One key: an X keysym (0xff1b Escape, 0xff0d Return, 0xff08 BackSpace, or a character's
    // code for printable text), pressed and released.
    void key(std::uint32_t keysym);
    // The back key (Escape): runs what `setBackKey` gave, else goes to the page as its key.
    void back();
    void setBackKey(std::function<void()> onBack) { mOnBack = std::move(onBack); }
    // Whether the page has one to go back to, and going there (an in-app browser's back key).
    bool canGoBack() const;
    void goBack();

    // The engine's parts; public only so its callbacks, which are plain functions, can reach them.
    struct Engine;

private:
    EngineWebPage(Post post, int width, int height);
    void run(std::function<void(EngineWebPage&)> step);
    void received(const std::uint8_t* bgra, int width, int height, int stride);
    void decide(void* decision, std::string url, bool mainFrame);
    void loaded();
    void drawn(std::uint64_t load);
    void failed(std::string error);
    void refused(int status, std::string words);

    Post mPost;
    int mWidth;
    int mHeight;
    std::unique_ptr<Engine> mEngine;
    Events mEvents;
    bool mShown = false;
    // A load the host started whose navigation has not been decided yet.
    bool mHostLoad = false;
    // The frames of the host's own load were counted when it asked for it (see loadChanged).
    bool mCountedAtAsking = false;
    std::string mDocument;
    bool mLoaded = false;
    std::uint64_t mFrameCount = 0;
    std::uint64_t mFramesAtStart = 0;
    // Loads finished so far, and the one whose pictures our script last saw drawn.
    std::uint64_t mLoads = 0;
    std::uint64_t mDrawnLoad = 0;
    std::vector<std::uint8_t> mFrame;
    std::function<void()> mOnBack;
    Cover mCover;
};

} // namespace Tavo
