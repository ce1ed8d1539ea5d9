/*
 * Puts LinuxWebPage under the consent layer and the message view. This host has no browser engine:
 * a page declares its navigations in HTML comments, and scripts are noted but not run. The work
 * that pages post goes into a queue owned by the test, which runs it in one go or job by job to
 * look at a page between two steps.
 */
#include "services/linux/LinuxWebPage.h"
#include "services/linux/VokConsentPlatformLinux.h"
#include "sdk/vokcentralservices/web/InAppMessageView.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace vokcentralservices {

namespace {

// The shell's turns: posted work runs when the test drains the queue.
struct Turns {
    std::deque<std::function<void()>> queue;
    // The returned function points back to this object, so a Turns must outlive the pages that
    // post to it.
    LinuxWebPage::Post post()
    {
        return [this](std::function<void()> work) { queue.push_back(std::move(work)); };
    }
    void drain()
    {
        while (!queue.empty()) {
            // The job is taken off the queue before it runs. Anything it posts joins the end and
            // is run by the same loop, so drain returns when no work is left.
            auto work = std::move(queue.front());
            queue.pop_front();
            work();
        }
    }
};

class NullLog : public LogPlatform {
public:
    void log(std::int32_t, const std::string&, const std::string&) override {}
    void showToast(const std::string&) override {}
};

std::string writePage(const std::string& name, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::current_path() / name;
    std::ofstream(path) << text;
    // An absolute path starts with a slash, so the address gets the three slashes of a local file
    // URL.
    return "file://" + path.string();
}

} // namespace

TEST(LinuxWebPage, AScriptedConsentRunCompletesThroughTheConsentLayer)
{
    // The declared navigations stand in for the form's script: ready, one event, a foreign address
    // and the dismiss. The foreign one must not end the run or add an event, and the dismiss
    // status decodes to {"accepted":true}.
    const std::string url = writePage("standin-consentform.html", R"(<html><body>
<!-- standin-navigate: consent://page?action=load_complete&status=ok -->
<!-- standin-navigate: consent://page?action=event&status=NOTICE_ACCEPTED -->
<!-- standin-navigate: https://elsewhere.test/ -->
<!-- standin-navigate: consent://page?action=dismiss&status=%7B%22accepted%22%3Atrue%7D -->
</body></html>)");
    Turns turns;
    Logger logger(std::make_shared<NullLog>(), nullptr, nullptr, false, false);
    ConsentDialog::Settings settings;
    settings.appName = "Gems";
    VokConsentPlatformLinux::Settings platformSettings;
    platformSettings.pageDriver = linuxConsentPageDriver(logger, turns.post(), settings);
    VokConsentPlatformLinux platform(platformSettings);
    std::vector<std::string> events;
    std::vector<std::string> results;
    platform.showConsent(Json{{"consent_form_url", url}}.dump(), [&](const std::string& e) { events.push_back(e); },
                         [&](const std::string& r) { results.push_back(r); });
    turns.drain();
    EXPECT_EQ(events, (std::vector<std::string>{"NOTICE_ACCEPTED"}));
    EXPECT_EQ(results, (std::vector<std::string>{R"({"accepted":true})"}));

    // A network page can't be shown here: the run ends with a clear text, not never.
    platform.showConsent(Json{{"consent_form_url", "https://consent.test/form.html"}}.dump(), nullptr,
                         [&](const std::string& r) { results.push_back(r); });
    turns.drain();
    EXPECT_EQ(results.back(), "This shell has no browser engine: only local pages can be shown.");
    std::filesystem::remove(url.substr(7));
}

TEST(LinuxWebPage, PagesAreShownAndDismissedAndRunNoScript)
{
    // Blanks around an address are trimmed, and the second comment is ignored because it is never
    // closed.
    EXPECT_EQ(LinuxWebPage::declaredNavigations("<!-- standin-navigate:  a  --><!-- standin-navigate: b"),
              (std::vector<std::string>{"a"}));
    Turns turns;
    Logger logger(std::make_shared<NullLog>(), nullptr, nullptr, false, false);
    std::vector<std::shared_ptr<LinuxWebPage>> pages;
    InAppMessageView::Settings settings;
    settings.hosts = [&] {
        // Keeps the page alive past its dismissal, so its state and scripts can still be checked.
        pages.push_back(LinuxWebPage::create(turns.post()));
        return pages.back();
    };
    auto view = InAppMessageView::create(logger, settings);
    std::string result;
    view->showWebView("<p>sale</p><!-- standin-navigate: vokact://close?x=1 -->", R"({"scheme":"vokact","script":"s"})",
                      [&](const std::string& u, const std::string& e) { result = u + "|" + e; });
    // Runs a single job to catch the page while it is shown. Draining at once would also run the
    // declared close, and the page would already be gone. The job is called in place, which is
    // sound because adding to the end of a deque leaves references to its elements valid.
    turns.queue.front()();
    turns.queue.pop_front();
    EXPECT_TRUE(pages[0]->isShown());
    turns.drain();
    EXPECT_FALSE(pages[0]->isShown());
    EXPECT_EQ(result, "vokact://close?x=1|");
    // The page records the wrapped script text as it was given, so "s" need not be a working
    // script.
    EXPECT_EQ(pages[0]->scripts(), (std::vector<std::string>{"setTimeout(function(){s;}, 1);"}));
}

} // namespace vokcentralservices
