#include "platform/linux/web/EngineBrowser.h"

#include "platform/linux/web/BrowserCover.h"
#include "platform/linux/web/EngineWebPage.h"

namespace Tavo {

namespace {

bool IsWebPage(const std::string& url)
{
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

} // namespace

EngineBrowser::EngineBrowser(int width, int height) : mWidth(width), mHeight(height) {}

EngineBrowser::~EngineBrowser()
{
    // The program is ending: the page goes without telling the delegate.
    if (mPage) {
        mPage->setEvents({});
        mPage->setBackKey(nullptr);
        mPage->setCover({});
    }
}

bool EngineBrowser::StillLoading()
{
    // The loading screen goes once the first page has loaded and the engine has painted it.
    if (mLoading && mPage && mPage->isPainted())
        mLoading = false;
    return mLoading;
}

void EngineBrowser::Back()
{
    if (!mPage)
        return;
    if (mPage->canGoBack())
        mPage->goBack();
    else
        Close();
}

bool EngineBrowser::Open(const std::string& url, Delegate delegate, std::string* error, bool keepCloseButton)
{
    if (!IsWebPage(url)) {
        if (error)
            *error = "only web pages open in the browser";
        return false;
    }
    Close();
    std::shared_ptr<Tavo::EngineWebPage> page =
        Tavo::EngineWebPage::create(&Tavo::EngineWebPage::postToEngine, mWidth, mHeight,
                                                  error);
    if (!page)
        return false;
    mDelegate = std::move(delegate);
    EngineWebPage::Events events;
    const Tavo::EngineWebPage* opened = page.get();
    events.decideNavigation = [this, opened](const std::string& target, const std::string& document, bool mainFrame) {
        if (mPage.get() != opened)
            return false;
        if (mDelegate.navigation && !mDelegate.navigation(target, mainFrame))
            return false;
        // The delegate may have closed the browser.
        if (mPage.get() != opened)
            return false;
        if (target.rfind("action://", 0) == 0) {
            // An exit link closes the page first: the delegate hears it closed, then the link.
            Delegate delegate = mDelegate;
            if (target.rfind("action://exit", 0) == 0)
                Close();
            if (delegate.action)
                delegate.action(target, document);
            return false;
        }
        return mainFrame && IsWebPage(target);
    };
    // A page that cannot be opened closes, and tells the delegate what failed or, as the pages'
    // own error link would, that the page failed.
    events.failed = [this, opened, url](const std::string& reason) {
        if (mPage.get() != opened)
            return;
        if (mDelegate.loadFailed) {
            // The page stays; the delegate decides what it shows instead.
            const auto loadFailed = mDelegate.loadFailed;
            loadFailed(reason);
            return;
        }
        Fail({url, 0, reason});
    };
    if (mDelegate.failed && !mDelegate.loadFailed)
        events.refused = [this, opened, url](int status, const std::string& words) {
            if (mPage.get() == opened)
                Fail({url, status, words});
        };
    page->setEvents(std::move(events));
    // The back key goes back a page; on the first page it closes the browser.
    page->setBackKey([this, opened] {
        if (mPage.get() == opened)
            Back();
    });
    // The loading screen over the page until it has loaded, and the close button.
    mCover = std::make_unique<BrowserCover>(mWidth, mHeight);
    mLoading = true;
    mKeepCloseButton = keepCloseButton;
    EngineWebPage::Cover cover;
    cover.hidesPage = [this, opened] { return mPage.get() == opened && StillLoading(); };
    cover.picture = [this, opened](std::uint64_t& version) -> const std::vector<std::uint8_t>* {
        if (mPage.get() != opened || !mCover)
            return nullptr;
        if (StillLoading())
            return &mCover->LoadingScreen(version);
        return mKeepCloseButton ? &mCover->CloseButtonOnly(version) : nullptr;
    };
    cover.touch = [this, opened](EngineWebPage::Press press, int x, int y) {
        if (mPage.get() != opened || !mCover)
            return false;
        using Press = EngineWebPage::Press;
        // A touch is the cover's when it goes down on the loading screen (the page under it is
        // not there yet) or, once the page is up, on a kept close button.
        if (press == Press::kDown)
            mCoverTouch = StillLoading() || (mKeepCloseButton && mCover->CloseButton().Contains(x, y));
        if (!mCoverTouch)
            return false;
        if (press == Press::kUp)
            mCoverTouch = false;
        if (mCover->Touch(press == Press::kDown, press == Press::kUp, x, y)) {
            // The step runs in a later turn: it may close the page this touch is going to.
            EngineWebPage::postToEngine([alive = std::weak_ptr<EngineBrowser*>(mAlive), opened] {
                if (auto browser = alive.lock(); browser && (*browser)->mPage.get() == opened)
                    (*browser)->Back();
            });
        }
        return true;
    };
    page->setCover(std::move(cover));
    page->loadURL(url);
    page->present();
    mPage = std::move(page);
    return true;
}

void EngineBrowser::Fail(const Failure& failure)
{
    // The close drops the page's handlers, which called this: what is needed afterwards is taken
    // out first.
    Delegate delegate = mDelegate;
    const Failure failed = failure;
    Close();
    if (delegate.failed)
        delegate.failed(failed);
    else if (delegate.action)
        delegate.action(kLoadFailedAction, failed.page);
}

void EngineBrowser::Close()
{
    if (!mPage)
        return;
    // The page goes in a later turn of the engine: this may run inside one of its own events.
    std::shared_ptr<Tavo::EngineWebPage> page = std::move(mPage);
    page->setEvents({});
    page->setBackKey(nullptr);
    page->setCover({});
    page->dismiss([page] {});
    mLoading = false;
    Delegate delegate = std::move(mDelegate);
    mDelegate = {};
    if (delegate.closed)
        delegate.closed();
}

} // namespace Tavo
