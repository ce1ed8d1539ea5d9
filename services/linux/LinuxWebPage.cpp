/*
 * Plays a page without running its code: a load collects the declared navigations from the text,
 * then reports the finished document and offers the navigations to the view's decision handler,
 * one per posted turn. Each turn posts the next, so other posted work can run between two
 * navigations. While playing, the handlers are copied under the mutex and called outside it, so
 * they may call back into the page.
 */
#include "services/linux/LinuxWebPage.h"

#include <fstream>
#include <sstream>

namespace vokcentralservices {

namespace {

constexpr const char* kNavigateMark = "<!-- standin-navigate:";

bool readLocalPage(const std::string& url, std::string& text)
{
    std::string path = url.substr(7); // after "file://"
    path = path.substr(0, path.find_first_of("?#"));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

} // namespace

std::shared_ptr<LinuxWebPage> LinuxWebPage::create(Post post)
{
    // The constructor is private, so make_shared cannot reach it. The page must be owned by a
    // shared_ptr, or weak_from_this() in run() would be empty and no step would run.
    return std::shared_ptr<LinuxWebPage>(new LinuxWebPage(std::move(post)));
}

std::vector<std::string> LinuxWebPage::declaredNavigations(const std::string& html)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = html.find(kNavigateMark, at)) != std::string::npos) {
        at += std::string(kNavigateMark).size();
        const std::size_t end = html.find("-->", at);
        // A mark that is never closed ends the scan; the addresses found before it are kept.
        if (end == std::string::npos)
            break;
        std::string url = html.substr(at, end - at);
        const std::size_t first = url.find_first_not_of(" \t\r\n");
        const std::size_t last = url.find_last_not_of(" \t\r\n");
        // An address of blanks only is skipped and takes no turn.
        if (first != std::string::npos)
            out.push_back(url.substr(first, last - first + 1));
        at = end + 3;
    }
    return out;
}

void LinuxWebPage::setEvents(Events events)
{
    std::lock_guard lock(mMutex);
    mEvents = std::move(events);
}

void LinuxWebPage::run(std::function<void(LinuxWebPage&)> step)
{
    // A weak pointer, so queued steps do not keep a page alive: once its owner drops it, the
    // remaining steps do nothing.
    std::weak_ptr<LinuxWebPage> weakSelf = weak_from_this();
    mPost([weakSelf, step = std::move(step)] {
        if (auto self = weakSelf.lock())
            step(*self);
    });
}

void LinuxWebPage::loadURL(const std::string& url)
{
    std::string text;
    if (url.rfind("file://", 0) != 0) {
        run([](LinuxWebPage& page) {
            if (page.mEvents.failed)
                page.mEvents.failed("This shell has no browser engine: only local pages can be shown.");
        });
        return;
    }
    if (!readLocalPage(url, text)) {
        run([](LinuxWebPage& page) {
            if (page.mEvents.failed)
                page.mEvents.failed("The page couldn't be opened.");
        });
        return;
    }
    play(url, declaredNavigations(text), 0);
}

void LinuxWebPage::loadHTML(const std::string& html, const std::string& baseURL)
{
    play(baseURL, declaredNavigations(html), 0);
}

// Turn 0: the document finished loading; turn n: the page's n-th declared navigation.
void LinuxWebPage::play(const std::string& document, std::vector<std::string> steps, std::size_t next)
{
    run([document, steps = std::move(steps), next](LinuxWebPage& page) {
        Events events;
        {
            std::lock_guard lock(page.mMutex);
            events = page.mEvents;
        }
        if (next == 0) {
            if (events.finished)
                events.finished(document);
            page.play(document, steps, 1);
            return;
        }
        // Turns count from 1, the list from 0: with two navigations, turns 1 and 2 use steps[0]
        // and steps[1], and turn 3 ends the play here.
        if (next > steps.size())
            return;
        const std::string& url = steps[next - 1];
        std::string current = document;
        // A refused navigation leaves the document as it was, so the next one is still asked in
        // its name. Without a decision handler every navigation counts as refused.
        if (events.decideNavigation && events.decideNavigation(url, document, true)) {
            current = url;
            if (events.finished)
                events.finished(url);
        }
        page.play(current, steps, next + 1);
    });
}

void LinuxWebPage::evaluateScript(const std::string& script)
{
    std::lock_guard lock(mMutex);
    mScripts.push_back(script);
}

void LinuxWebPage::present()
{
    std::lock_guard lock(mMutex);
    mShown = true;
}

void LinuxWebPage::dismiss(std::function<void()> done)
{
    {
        // Released before posting: the mutex is not recursive, so a `post` that runs its work at
        // once would otherwise block a `done` that calls isShown().
        std::lock_guard lock(mMutex);
        mShown = false;
    }
    if (done)
        mPost(std::move(done));
}

bool LinuxWebPage::isShown() const
{
    std::lock_guard lock(mMutex);
    return mShown;
}

std::vector<std::string> LinuxWebPage::scripts() const
{
    std::lock_guard lock(mMutex);
    return mScripts;
}

WebPageHostFactory linuxWebPages(LinuxWebPage::Post post)
{
    return [post]() -> std::shared_ptr<IWebPageHost> { return LinuxWebPage::create(post); };
}

std::function<void(const std::string&, ConsentDialog::TextCallback, ConsentDialog::TextCallback)>
linuxConsentPageDriver(const Logger& logger, LinuxWebPage::Post post, ConsentDialog::Settings settings)
{
    // Replaces any page factory the caller has put into the settings.
    settings.hosts = linuxWebPages(std::move(post));
    std::shared_ptr<ConsentDialog> dialog = ConsentDialog::create(logger, std::move(settings));
    // The returned function owns the dialog, and every call shows that same one.
    return [dialog](const std::string& payload, ConsentDialog::TextCallback onEvent,
                    ConsentDialog::TextCallback onResult) {
        dialog->show(payload, std::move(onEvent), std::move(onResult));
    };
}

} // namespace vokcentralservices
