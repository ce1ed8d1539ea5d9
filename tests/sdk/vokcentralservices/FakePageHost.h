#pragma once
// A web page host for tests: records what the view asks of it and lets the test play the page's
// side (navigations, finished loads, failures).
#include "sdk/vokcentralservices/web/WebPageHost.h"

#include <string>
#include <vector>

namespace vokcentralservices::test {

class FakePageHost : public IWebPageHost {
public:
    Events events;
    std::vector<std::string> calls;
    std::function<void()> pendingDismiss;
    bool dismissAtOnce = true;

    void setEvents(Events e) override { events = std::move(e); }
    void loadURL(const std::string& url) override { calls.push_back("load " + url); }
    void loadHTML(const std::string& html, const std::string& base) override
    {
        calls.push_back("html " + html + " @" + base);
    }
    void evaluateScript(const std::string& script) override { calls.push_back("script " + script); }
    void present() override { calls.push_back("present"); }
    void dismiss(std::function<void()> done) override
    {
        calls.push_back("dismiss");
        if (dismissAtOnce)
            done();
        else
            pendingDismiss = std::move(done);
    }

    // The page navigates from `document` to `url`; true when the view let it go.
    bool navigate(const std::string& url, const std::string& document, bool mainFrame = true)
    {
        return events.decideNavigation(url, document, mainFrame);
    }
};

} // namespace vokcentralservices::test
