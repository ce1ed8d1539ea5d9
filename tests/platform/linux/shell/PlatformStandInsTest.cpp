/*
 * Checks the Linux platform services one after another: attribution events, watchpoints, the
 * loading screen, the shell's versions, locale and link opening, form posts and the app identifier
 * prefix. The attribution tests replace the outside world with callbacks on a SentEvents record,
 * while the link and report tests run a real script and a local HTTP server. Some state outlives a
 * single test, namely the shared attribution driver, the process environment and the prefix
 * fallback, so the tests that change it put it back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "platform/linux/files/AppIdentifierPrefix.h"
#include "platform/linux/net/AttributionDriver.h"
#include "platform/linux/web/BrowserCover.h"
#include "platform/linux/net/ExceptionReportPost.h"
#include "platform/linux/shell/LinuxDiagDriver.h"
#include "platform/linux/shell/LinuxShell.h"
#include "platform/linux/video/ShellLoadingScreen.h"
#include "tools/gameserver/GameServer.h"

namespace {

// ---- attribution -------------------------------------------------------------------------

struct SentEvents {
    std::vector<std::string> urls;
    std::string advertisingId = "AD-1";
    // Kept apart from the id itself, so that a test can present an attribution id that exists but
    // is empty.
    bool attributionPresent = false;
    std::string attributionId;
    bool allowed = true;
};

// The callbacks hold a reference to the record, so a test can change its fields later and the next
// event sees them without another Configure. The record must therefore live as long as events can
// be sent.
void ConfigureAttribution(SentEvents& sent, const std::string& key = "k2Wd8!xQm7Lp#9Zv")
{
    Tavo::AttributionSettings settings;
    settings.key = key;
    settings.endpoint = "https://attribution.example";
    settings.trackingAllowed = [&sent] { return sent.allowed; };
    settings.advertisingId = [&sent] { return sent.advertisingId; };
    settings.attributionId = [&sent](std::string& id) {
        id = sent.attributionId;
        return sent.attributionPresent;
    };
    settings.send = [&sent](const std::string& url) { sent.urls.push_back(url); };
    Tavo::NanigansDriver::SharedDriver().Configure(std::move(settings));
    // The app id lives in the shared driver, not in the settings, so it is cleared separately.
    // Events stay blocked until a tracker sets one.
    Tavo::NanigansDriver::SharedDriver().SetFbAppId("");
}

// Clears the shared driver from a destructor, so that it also happens when a failed ASSERT leaves
// the test early. Otherwise later tests would find callbacks that refer to a record already gone.
struct AttributionScope {
    ~AttributionScope()
    {
        Tavo::NanigansDriver::SharedDriver().Configure({});
        Tavo::NanigansDriver::SharedDriver().SetFbAppId("");
    }
};

TEST(AttributionDriverTest, TheUserIdLeavesOnlyAsAKeyedDigest)
{
    // The key's terminating zero byte pads like HMAC's own zero fill: the published vector holds.
    EXPECT_EQ(Tavo::TransformAttributionUserId("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM");
    // A key longer than a block is hashed first.
    EXPECT_EQ(Tavo::TransformAttributionUserId("user", std::string(100, 'k')),
              "S0IMAd07EYtJTvz_DHz2lXZBFryLqPvTnEzV3WPawPw");
    const std::string a = Tavo::TransformAttributionUserId("player-1", "k2Wd8!xQm7Lp#9Zv");
    // A 32-byte digest takes 43 base64 characters once the padding sign is dropped.
    EXPECT_EQ(a.size(), 43u);
    EXPECT_EQ(a, Tavo::TransformAttributionUserId("player-1", "k2Wd8!xQm7Lp#9Zv"));
    EXPECT_NE(a, Tavo::TransformAttributionUserId("player-1", "another-key-1234"));
    // These three characters have a meaning of their own in a URL; the digest uses the URL
    // alphabet with "-" and "_" and no padding, so it can stand in a query as it is.
    EXPECT_EQ(a.find_first_of("+/="), std::string::npos);
}

TEST(AttributionDriverTest, EventsGoOnlyWithAnAppIdAndAnIdentifierToSendWith)
{
    AttributionScope scope;
    SentEvents sent;
    ConfigureAttribution(sent);
    auto tracker = Tavo::CreateNanigansTracker("player-1");
    tracker->TrackVisit(true);
    EXPECT_TRUE(sent.urls.empty());  // no social-network app id yet

    tracker->SetFacebookAppId("12345");
    // A visit with true sends two events, the visit and then an install. With the plain visit and
    // the two purchases below that makes five URLs.
    tracker->TrackVisit(true);
    tracker->TrackVisit(false);
    tracker->TrackPurchase("USD", 4.99);
    tracker->TrackPurchase("USD", 10);
    ASSERT_EQ(sent.urls.size(), 5u);
    const std::string tracked = Tavo::TransformAttributionUserId("player-1", "k2Wd8!xQm7Lp#9Zv");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    // The user id appears in it as its digest, not as "player-1".
    EXPECT_EQ(sent.urls[0].rfind("https://attribution.example/mobile.php?user_id=" + tracked + "&type=visit&name=dau&"
                                 "fb_app_id=12345&advertising_id=AD-1&unique=", 0), 0u)
        << sent.urls[0];
    EXPECT_NE(sent.urls[1].find("&type=install&name=main&"), std::string::npos);
    EXPECT_NE(sent.urls[2].find("&type=visit&"), std::string::npos);
    EXPECT_NE(sent.urls[3].find("&type=purchase&"), std::string::npos);
    EXPECT_NE(sent.urls[3].find("&value=4.99"), std::string::npos);
    // An amount goes out with two decimals even when it is whole: 10 becomes 10.00.
    EXPECT_NE(sent.urls[4].find("&value=10.00"), std::string::npos);
    // The 7 skips "unique=" itself, leaving the 32 lower-case hex digits of the value.
    const std::string unique = sent.urls[0].substr(sent.urls[0].find("unique=") + 7, 32);
    EXPECT_EQ(unique.find_first_not_of("0123456789abcdef"), std::string::npos);

    // Without permission the advertising id is not read: a purchase goes nowhere, and a visit only
    // with a non-empty attribution id.
    sent.urls.clear();
    sent.allowed = false;
    tracker->TrackPurchase("USD", 1);
    tracker->TrackVisit(false);
    // The id is now present but still empty, and the visit that follows must not go out.
    sent.attributionPresent = true;
    tracker->TrackVisit(false);
    sent.attributionId = "attr-9";
    tracker->TrackVisit(false);
    tracker->TrackFacebookConnect();
    // Of the five calls made without permission only the visit with "attr-9" was sent; the
    // social-network event after it stayed back although the attribution id was there.
    ASSERT_EQ(sent.urls.size(), 1u);
    EXPECT_NE(sent.urls[0].find("&fb_attr_id=attr-9&unique="), std::string::npos);
}

TEST(AttributionDriverTest, QueryValuesAreEscapedAndListsRepeatTheirKey)
{
    // Escaping works byte by byte, so the three UTF-8 bytes become three escapes. A key with two
    // values gets "[]" and is repeated, while a key with one value stays plain.
    const Tavo::NanigansDriver::Params params = {
        {"value", {"a&b=c d/\xE2\x80\x99"}}, {"tags", {"x", "y"}}, {"plain", {"A-z_0.9~"}}};
    EXPECT_EQ(Tavo::NanigansDriver::BuildQuery(params),
              "?value=a%26b%3Dc%20d%2F%E2%80%99&tags[]=x&tags[]=y&plain=A-z_0.9~");
}

TEST(AttributionDriverTest, NothingIsSentWithoutTheBuildsKey)
{
    AttributionScope scope;
    SentEvents sent;
    ConfigureAttribution(sent, "");
    auto tracker = Tavo::CreateNanigansTracker("player-1");
    tracker->SetFacebookAppId("12345");
    tracker->TrackVisit(true);
    EXPECT_TRUE(sent.urls.empty());
    // The cast is unchecked and relies on the factory returning a Nanigans object.
    EXPECT_TRUE(static_cast<Tavo::Nanigans*>(tracker.get())->GetTrackedUserId().empty());
}

// ---- diagnostics and shell ---------------------------------------------------------------

TEST(LinuxDiagDriverWatchTest, WatchpointsCountStoresAndTheProcessorHasFour)
{
    Tavo::LinuxDiagDriver diag("install-1");
    // Volatile makes the compiler carry out every store. Without it the two writes to the first
    // element could be merged into one, and the count of 2 would fail.
    static volatile int32_t watched[5] = {};
    void* first = diag.WatchAddress(2, const_cast<int32_t*>(&watched[0]), 4);
    if (!first)
        GTEST_SKIP() << "the kernel refuses breakpoint events here";
    watched[0] = 1;
    watched[0] = 2;
    watched[1] = 3;  // outside the watched bytes
    EXPECT_EQ(Tavo::LinuxDiagDriver::WatchHits(first), 2);

    // The processor has four debug registers: asking for more fails once they are all in use.
    std::vector<void*> more;
    // One register is held already, so at most three of these four requests can succeed and the
    // last one must fail. Another user of the registers may make more of them fail, hence "at
    // least one" below.
    for (int i = 1; i < 5; ++i)
        more.push_back(diag.WatchAddress(1, const_cast<int32_t*>(&watched[i]), 4));
    const auto refused = std::count(more.begin(), more.end(), nullptr);
    EXPECT_GE(refused, 1);
    EXPECT_EQ(more.back(), nullptr);
    for (void* request : more)
        if (request)
            EXPECT_TRUE(diag.Unwatch(request));
    // All registers are given back before the two calls with bad arguments, so those fail for
    // their size and type and not for want of a free register.
    EXPECT_TRUE(diag.Unwatch(first));
    EXPECT_FALSE(diag.Unwatch(nullptr));
    EXPECT_EQ(diag.WatchAddress(1, const_cast<int32_t*>(&watched[0]), 3), nullptr);  // no such size
    EXPECT_EQ(diag.WatchAddress(7, const_cast<int32_t*>(&watched[0]), 4), nullptr);  // no such type
}

// The loading screen's picture: black and opaque but for the white spinner at its middle, which
// turns a step every few frames.
TEST(LinuxShellUtilitiesTest, TheLoadingScreenIsBlackWithATurningSpinner)
{
    Tavo::ShellLoadingScreen screen;
    constexpr int kW = 320, kH = 480;
    // Frame reports a number for the picture it returns; the test needs it to differ once the
    // spinner has turned.
    std::uint64_t first = 0, later = 0;
    const std::vector<std::uint8_t> start = screen.Frame(kW, kH, first);
    ASSERT_EQ(start.size(), static_cast<std::size_t>(kW) * kH * 4);
    const Tavo::BrowserCover::Box spinner = Tavo::BrowserCover::Spinner(kW, kH);
    int outsideNotBlack = 0, insideWhite = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Rows follow each other without gaps at four bytes a pixel: the pixel at x 1, y 2
            // starts at byte (2 * 320 + 1) * 4 = 2564. The fourth byte is the opacity.
            const std::uint8_t* p = &start[(static_cast<std::size_t>(y) * kW + x) * 4];
            EXPECT_EQ(p[3], 255);
            // Inside the box only bright pixels are counted, since the gaps between the spinner's
            // strokes may have any shade. Outside it a single pixel that is not black fails the
            // test.
            if (spinner.Contains(x, y))
                insideWhite += p[0] > 200;
            else
                outsideNotBlack += p[0] != 0 || p[1] != 0 || p[2] != 0;
        }
    EXPECT_EQ(outsideNotBlack, 0);
    EXPECT_GT(insideWhite, 20);
    std::vector<std::uint8_t> turned;
    // The picture taken above was the first call, so the last one here is call kCallsPerStep + 1,
    // and the spinner stands exactly one step further.
    for (int frame = 0; frame < Tavo::BrowserCover::kCallsPerStep; ++frame)
        turned = screen.Frame(kW, kH, later);
    EXPECT_NE(later, first);
    EXPECT_NE(turned, start);
    EXPECT_EQ(screen.SpinnerStep(), 1);
}

TEST(LinuxShellUtilitiesTest, LoadingScreenSafeAreaAndSystemVersion)
{
    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    EXPECT_FALSE(shell.HasSafeAreaInsets());
    shell.SetSafeAreaInsets(44);
    EXPECT_TRUE(shell.HasSafeAreaInsets());
    EXPECT_EQ(shell.GetSafeAreaInsets(), 44);
    // A negative inset is stored as 0.
    shell.SetSafeAreaInsets(-3);
    EXPECT_EQ(shell.GetSafeAreaInsets(), 0);

    // The view draws the loading screen while the shell shows it: shown twice, hidden once, it is
    // gone.
    struct LoadingView : Tavo::ILinuxView {
        bool MakeCurrent() override { return true; }
        void GetPixelSize(int32_t& width, int32_t& height) override { width = height = 1; }
        std::unique_ptr<Tavo::IGraphicsDriver> CreateGraphicsDriver() override { return nullptr; }
        void SetLoadingScreenShown(bool shown) override { shownTimes.push_back(shown); }
        std::vector<bool> shownTimes;
    } view;
    shell.SetView(&view);
    shell.ShowLoadingScreen("Default.png");
    // The second call changes nothing: the first icon stays, the count stays at 1 and the view is
    // not told again. That is why a single hide is enough.
    shell.ShowLoadingScreen("Other.png");
    EXPECT_TRUE(shell.IsLoadingScreenShown());
    EXPECT_EQ(shell.GetLoadingScreenIcon(), "Default.png");
    EXPECT_EQ(shell.GetLoadingScreenShowCount(), 1);
    shell.HideLoadingScreen();
    EXPECT_FALSE(shell.IsLoadingScreenShown());
    EXPECT_EQ(view.shownTimes, (std::vector<bool>{true, false}));
    // The view is a local declared after the shell and so is destroyed first; detaching it leaves
    // the shell no pointer to a dead object.
    shell.SetView(nullptr);

    shell.SetBundleVersion("77", "5.2");
    EXPECT_EQ(shell.GetDisplayVersion(), "5.2");
    EXPECT_EQ(shell.GetBundleVersionNumber(), 77);
    // A suffix is joined to the display version with a dot, so "5.2" and "1" give "5.2.1".
    const std::string suffix = "1";
    shell.SetBundleVersion("", "5.2", &suffix);
    EXPECT_EQ(shell.GetDisplayVersion(), "5.2.1");
    EXPECT_EQ(shell.GetBundleVersionNumber(), -1);  // no build number

    const std::string version = shell.GetOSVersionString();
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(version[0] >= '0' && version[0] <= '9') << version;
    // Only web pages open, and never a file or a command.
    EXPECT_FALSE(shell.OpenUrlInApp("file:///etc/passwd", nullptr, false, false));
}

// A web link goes to the desktop's opener as its one argument, however it is written; without an
// opener to start the open fails.
TEST(LinuxShellUtilitiesTest, ALinkReachesTheOpenerAsOneArgument)
{
    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo_opener_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path opener = folder / "opener.sh";
    const std::filesystem::path record = folder / "opened.txt";
    // The script appends its argument count and first argument as one line. The stream is a
    // temporary that closes at the end of this statement, so the script is complete on disk before
    // it is run.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    shell.SetUrlOpener(opener.string());
    // The semicolon and "$(id)" would be acted on if the link ever passed through a shell command
    // line, and the link would then not arrive unchanged.
    const std::string link = "https://help.example/a?b=1;touch%20x&c=$(id)";
    ASSERT_TRUE(shell.OpenUrl(link));
    std::string opened;
    // The opener runs as a process of its own, so its record appears some time after OpenUrl
    // returns. The loop waits up to 200 * 50 ms = 10 s and stops at the line break, which the
    // script writes last.
    for (int i = 0; i < 200 && opened.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(record);
        opened.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(opened, "1|" + link + "\n");
    // A missing opener must be noticed both when it is given as a path and when it is a bare name
    // to be looked up.
    shell.SetUrlOpener((folder / "no-such-opener").string());
    EXPECT_FALSE(shell.OpenUrl(link));
    shell.SetUrlOpener("tavo-no-such-opener-on-path");
    EXPECT_FALSE(shell.OpenUrl(link));
    std::filesystem::remove_all(folder);
}

// The metrics' "Country" is the locale country's English name.
TEST(LinuxShellUtilitiesTest, TheLocaleCountryHasItsName)
{
    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    const char* saved[3] = {std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")};
    // The text is copied because changing the environment may invalidate the pointers from getenv.
    // Afterwards those pointers only tell whether a variable was set.
    const std::string kept[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    // LC_ALL and LC_CTYPE take precedence over LANG and were removed above, so LANG alone decides.
    // A locale without a country, or with an unknown one, gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "Germany"}, {"en_GB", "United Kingdom"}, {"C.UTF-8", ""}, {"xx_QQ.UTF-8", ""}};
    for (const auto& [lang, name] : cases) {
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(shell.GetLocaleCountryName(), name) << lang;
    }
    const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    // A variable that was unset is removed again rather than set to an empty string, which other
    // code could tell apart.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], kept[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

// The locale provider's language, locale and preferred language come from the same environment
// as the country: "LANGUAGE" names the preferred languages first, "C" and "POSIX" none.
TEST(LinuxShellUtilitiesTest, TheLocaleNamesItsLanguage)
{
    char program[] = "tavo_game";
    char* argv[] = {program, nullptr};
    Tavo::LinuxShell shell(1, argv);
    const char* names[4] = {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"};
    std::string kept[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        const char* value = std::getenv(names[i]);
        had[i] = value != nullptr;
        kept[i] = value ? value : "";
        ::unsetenv(names[i]);
    }
    struct Case {
        const char* lang;
        // Null leaves LANGUAGE unset, while an empty string sets it to nothing; both are tried.
        const char* languages;
        const char* identifier;
        const char* language;
        const char* preferred;
    };
    // In the second case the character set and the modifier are cut from "pt_BR.UTF-8@euro",
    // leaving "pt_BR" and the language "pt", while the first entry of "fr_CA:en" becomes the
    // preferred language. With LANGUAGE unset the preferred language is the bare "de", without its
    // country.
    const Case cases[] = {{"de_DE.UTF-8", nullptr, "de_DE", "de", "de"},
                          {"pt_BR.UTF-8@euro", "fr_CA:en", "pt_BR", "pt", "fr_CA"},
                          {"C.UTF-8", nullptr, "", "", ""},
                          {"POSIX", "", "", "", ""}};
    for (const Case& c : cases) {
        ::setenv("LANG", c.lang, 1);
        if (c.languages)
            ::setenv("LANGUAGE", c.languages, 1);
        else
            ::unsetenv("LANGUAGE");
        EXPECT_EQ(shell.GetLocaleIdentifier(), c.identifier) << c.lang;
        EXPECT_EQ(shell.GetLanguageCode(), c.language) << c.lang;
        EXPECT_EQ(shell.GetPreferredLanguage(), c.preferred) << c.lang;
    }
    for (int i = 0; i < 4; ++i) {
        if (had[i])
            ::setenv(names[i], kept[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

// ---- exception reports and the keychain prefix --------------------------------------------

// The report sender posts the form and waits for the answer: only a 2xx is a success, and only
// https or plain http to this machine is ever used. The fire-and-forget GET goes only to https.
TEST(ExceptionReportPostTest, PostsTheFormAndTrustsOnlyASuccessfulAnswer)
{
    TavoServer::GameServer server;
    ASSERT_TRUE(server.Start());
    server.AddRoute("/report/ok", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Status(200);
    });
    server.AddRoute("/report/broken", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
        return TavoServer::ServerReply::Status(500);
    });
    const std::string root = server.GetRootUrl();
    const std::string body = "stack=0x1234%20main&version=5.2";
    Tavo::GetAndForget(root + "report/ok", 5);  // plain http: never sent
    EXPECT_TRUE(Tavo::PostFormBlocking(root + "report/ok", body, 5));
    EXPECT_FALSE(Tavo::PostFormBlocking(root + "report/broken", body, 5));
    // A time limit of zero seconds fails before anything is sent, as the request count below
    // shows.
    EXPECT_FALSE(Tavo::PostFormBlocking(root + "report/ok", body, 0));
    EXPECT_FALSE(Tavo::PostFormBlocking("http://192.0.2.1/report/ok", body, 5));
    EXPECT_FALSE(Tavo::PostFormBlocking("file:///tmp/report", body, 5));
    const auto requests = server.GetRequests();
    // Just the two posts with a usable address and time limit arrived. The failed answer still
    // counts as a request, because the form had been delivered by then.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[1].path, "/report/broken");
    server.Stop();
}

// Without a provisioning profile the prefix is the fallback once one is set, else the build's.
TEST(AppIdentifierPrefixTest, TheFallbackWinsOverTheBuildsTeamIdentifier)
{
    const std::string built = Tavo::GetAppIdentifierPrefix();
    Tavo::SetAppIdentifierPrefixFallback("FALLBACK01");
    EXPECT_EQ(Tavo::GetAppIdentifierPrefix(), "FALLBACK01");
    // Clearing the fallback brings the build's prefix back and leaves the process-wide setting as
    // later tests expect it.
    Tavo::SetAppIdentifierPrefixFallback("");
    EXPECT_EQ(Tavo::GetAppIdentifierPrefix(), built);
}

} // namespace
