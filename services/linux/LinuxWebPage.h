#pragma once
// A web page for the central services' views without the browser engine (EngineWebPage is the
// one with it): the stand-in runs no page's code. It reads a local page ("file://" address or HTML text) and plays
// the navigations the page declares for it, one "<!-- standin-navigate: URL -->" line each, in
// order, after the page has loaded: each goes through the view's navigation check as the page's
// own request, and a navigation the view lets through becomes the next document. The consent
// dialog and the in-app messages thus run their whole flow against a page written for the
// stand-in. Network pages are not fetched: their load fails with a clear text. Events run on the
// caller's next turn through `post`, one at a time.
#include "sdk/vokcentralservices/web/ConsentDialog.h"
#include "sdk/vokcentralservices/web/WebPageHost.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vokcentralservices {

class LinuxWebPage : public IWebPageHost, public std::enable_shared_from_this<LinuxWebPage> {
public:
    using Post = std::function<void(std::function<void()>)>;

    static std::shared_ptr<LinuxWebPage> create(Post post);

    void setEvents(Events events) override;
    void loadURL(const std::string& url) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void evaluateScript(const std::string& script) override;
    void present() override;
    void dismiss(std::function<void()> done) override;

    bool isShown() const;
    // The scripts the views asked the page to run, in order (the stand-in runs none).
    std::vector<std::string> scripts() const;
    // The navigations a page text declares for the stand-in.
    static std::vector<std::string> declaredNavigations(const std::string& html);

private:
    explicit LinuxWebPage(Post post) : mPost(std::move(post)) {}
    void run(std::function<void(LinuxWebPage&)> step);
    void play(const std::string& document, std::vector<std::string> steps, std::size_t next);

    Post mPost;
    mutable std::mutex mMutex;
    Events mEvents;
    bool mShown = false;
    std::vector<std::string> mScripts;
};

// A page factory for the views: pages post their events through `post`.
WebPageHostFactory linuxWebPages(LinuxWebPage::Post post);

// The consent page window of this shell: a consent dialog over stand-in pages, as the page
// driver of the consent layer ((payload, onEvent, onResult), see VokConsentPlatformLinux).
std::function<void(const std::string&, ConsentDialog::TextCallback, ConsentDialog::TextCallback)>
linuxConsentPageDriver(const Logger& logger, LinuxWebPage::Post post, ConsentDialog::Settings settings);

} // namespace vokcentralservices
