/*
 * Hands out web pages whose calls are queued through `post` and run later against a page made by
 * the first queued step. That page is an EnginePage when the engine starts and an UnavailablePage
 * when it does not, so the caller uses one interface either way. After construction the shared
 * state is touched only by queued work; it has no lock and relies on `post` running its work in
 * order, one piece at a time.
 */
#include "services/linux/EngineWebPages.h"

#include <string>
#include <utility>

namespace vokcentralservices {

namespace {

// The page where the engine cannot start: every load fails with the reason.
class UnavailablePage : public IWebPageHost {
public:
    UnavailablePage(Tavo::EngineWebPage::Post post, std::string reason) : mPost(std::move(post)), mReason(std::move(reason)) {}
    void setEvents(Events events) override { mEvents = std::move(events); }
    void loadURL(const std::string&) override { fail(); }
    void loadHTML(const std::string&, const std::string&) override { fail(); }
    void evaluateScript(const std::string&) override {}
    void present() override {}
    void dismiss(std::function<void()> done) override
    {
        // Goes through `post` like the load failures, so it keeps its place behind a failure that
        // is already queued.
        if (done)
            mPost(std::move(done));
    }

private:
    void fail()
    {
        // Copies the handler and the reason, so the queued failure does not need this page to be
        // alive and ignores a later setEvents().
        mPost([failed = mEvents.failed, reason = mReason] {
            if (failed)
                failed("This page can't be shown: " + reason + ".");
        });
    }
    Tavo::EngineWebPage::Post mPost;
    std::string mReason;
    Events mEvents;
};

// An engine page as the services' views see it.
class EnginePage : public IWebPageHost {
public:
    explicit EnginePage(std::shared_ptr<Tavo::EngineWebPage> page) : mPage(std::move(page)) {}
    void setEvents(Events events) override
    {
        // Filled by position: the last two handlers have the same signature, so swapping them
        // would still compile and report failures as finished loads.
        mPage->setEvents({std::move(events.decideNavigation), std::move(events.finished), std::move(events.failed)});
    }
    void loadURL(const std::string& url) override { mPage->loadURL(url); }
    void loadHTML(const std::string& html, const std::string& baseURL) override { mPage->loadHTML(html, baseURL); }
    void evaluateScript(const std::string& script) override { mPage->evaluateScript(script); }
    void present() override { mPage->present(); }
    void dismiss(std::function<void()> done) override { mPage->dismiss(std::move(done)); }

private:
    std::shared_ptr<Tavo::EngineWebPage> mPage;
};

// The views call their pages from any thread; the engine runs on the one that pumps it. Each
// call therefore goes through `post`, in order, and the engine's page is made by the first.
class PostedPage : public IWebPageHost {
public:
    PostedPage(Tavo::EngineWebPage::Post post, int width, int height)
        : mPost(std::move(post)), mState(std::make_shared<State>())
    {
        mState->post = mPost;
        mState->width = width;
        mState->height = height;
    }
    ~PostedPage() override
    {
        // The engine's page goes on the engine's thread.
        mPost([state = mState] { state->page.reset(); });
    }
    void setEvents(Events events) override
    {
        call([events = std::move(events)](IWebPageHost& page) { page.setEvents(events); });
    }
    void loadURL(const std::string& url) override
    {
        call([url](IWebPageHost& page) { page.loadURL(url); });
    }
    void loadHTML(const std::string& html, const std::string& baseURL) override
    {
        call([html, baseURL](IWebPageHost& page) { page.loadHTML(html, baseURL); });
    }
    void evaluateScript(const std::string& script) override
    {
        call([script](IWebPageHost& page) { page.evaluateScript(script); });
    }
    void present() override
    {
        call([](IWebPageHost& page) { page.present(); });
    }
    void dismiss(std::function<void()> done) override
    {
        call([done = std::move(done)](IWebPageHost& page) { page.dismiss(done); });
    }

private:
    // Shared with every queued step, so it outlives the PostedPage until the last of them has run.
    struct State {
        Tavo::EngineWebPage::Post post;
        int width = 0;
        int height = 0;
        std::shared_ptr<IWebPageHost> page;
    };
    void call(std::function<void(IWebPageHost&)> step)
    {
        mPost([state = mState, step = std::move(step)] {
            // Creation is tried once: after a failed start the UnavailablePage stays, and later
            // steps reuse it. Since setEvents() is a step like the others, handlers set before a
            // load are in place when that load reports its failure.
            if (!state->page) {
                std::string error;
                if (auto page = Tavo::EngineWebPage::create(state->post, state->width, state->height, &error))
                    state->page = std::make_shared<EnginePage>(std::move(page));
                else
                    state->page = std::make_shared<UnavailablePage>(state->post, error);
            }
            step(*state->page);
        });
    }
    Tavo::EngineWebPage::Post mPost;
    std::shared_ptr<State> mState;
};

} // namespace

WebPageHostFactory enginePages(Tavo::EngineWebPage::Post post, int width, int height)
{
    // Each call of the factory makes a separate page; its engine page does not exist before its
    // first queued step runs.
    return [post, width, height]() -> std::shared_ptr<IWebPageHost> {
        return std::make_shared<PostedPage>(post, width, height);
    };
}

} // namespace vokcentralservices
