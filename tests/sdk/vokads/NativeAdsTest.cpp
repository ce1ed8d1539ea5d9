// Native in-game ads: the channel parameters of a load, the version the wrapper speaks, the
// start by the first consent update, the client's messages, pixels and the shutdown, over a
// client the test drives by hand.
#include "sdk/vokads/core/AppNotifications.h"
#include "sdk/vokads/nativeads/AnzuWrapper.h"
#include "sdk/vokads/nativeads/NativeAdManager.h"
#include "sdk/vokads/nativeads/StandInNativeAdClient.h"
#include "sdk/vokads/router/Router.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {

namespace {

using test::parse;

// A native-ad client the test drives: every call is recorded, texture instances are made with
// the next ids unless refused, and the test sends the client's messages itself.
class ManualNativeClient : public INativeAdClient {
public:
    // Matches what the wrapper accepts, so tests start the client unless they change this first.
    double version = 5.42;
    bool started = false;
    NativeAdStart settings;
    NativeAdCallbacks callbacks;
    // Both flags begin as the opposite of what a start for an underage player must set, so a call
    // that is left out shows up in the test.
    bool coppa = false;
    bool tracking = true;
    std::optional<PrivacyStatus> privacy;
    // When set, a texture request is still recorded but yields nothing and uses up no ids.
    bool refuse = false;
    // Channel ids, tokens and render ids come from different ranges: the first texture has channel
    // 7, token 100 and render id 57. Mixing them up in the wrapper would be noticed.
    std::int64_t nextChannel = 7;
    std::int64_t nextToken = 100;
    std::vector<std::string> calls;
    std::vector<std::int64_t> rendered;
    // Two pixels by one at four bytes each, 8 bytes in all, with the value 9 throughout. Tests
    // change the width to make the size and the bytes disagree.
    NativeAdFrame frame{std::make_shared<std::vector<std::uint8_t>>(2 * 1 * 4, 9), 2, 1};

    double versionNumber() const override { return version; }
    // Keeps the callbacks for the test to trigger; until then they are empty, which is why the
    // content and pixel calls check them first.
    void start(const NativeAdStart& given, NativeAdCallbacks handed) override
    {
        started = true;
        settings = given;
        callbacks = std::move(handed);
    }
    bool isStarted() const override { return started; }
    void setCoppaRegulated(bool regulated) override { coppa = regulated; }
    void setTrackingPermission(bool allowed) override { tracking = allowed; }
    void setPrivacyStatus(const PrivacyStatus& status) override { privacy = status; }
    // Writes the request as one text, e.g. "create billboard 64x32 4 shrink", where 4 is the
    // permissions value in decimal.
    std::optional<NativeAdTexture> createTextureInstance(const std::string& placement, std::int64_t width,
                                                         std::int64_t height, std::int64_t permissions,
                                                         bool shrinkToFit) override
    {
        calls.push_back("create " + placement + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(permissions) + (shrinkToFit ? " shrink" : ""));
        if (refuse)
            return std::nullopt;
        const std::int64_t channel = nextChannel++;
        return NativeAdTexture{channel, nextToken++, channel + 50, width, height};
    }
    void releaseTextureInstance(std::int64_t channelId) override { calls.push_back("release " + std::to_string(channelId)); }
    // The scores are written as whole numbers: screen and plane are multiplied by ten and cut off,
    // so 0.25 becomes 2, while the angle is cut off without scaling.
    void setVisibilityScore(std::int64_t channelId, float screen, float plane, float angle) override
    {
        calls.push_back("visibility " + std::to_string(channelId) + " " + std::to_string(int(screen * 10)) + " " +
                        std::to_string(int(plane * 10)) + " " + std::to_string(int(angle)));
    }
    // Delivers the picture within the call, keyed by the channel id, so a test can check the
    // resulting event right after it.
    void refreshTexture(std::int64_t channelId) override
    {
        calls.push_back("refresh " + std::to_string(channelId));
        if (callbacks.content)
            callbacks.content(channelId, frame);
    }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    // The drawing function works with the render id, not the channel id, and delivers the pixels
    // before it returns. It captures this client, which must therefore outlive it.
    std::function<void(std::int64_t)> rendererCallback() override
    {
        return [this](std::int64_t renderId) {
            rendered.push_back(renderId);
            if (callbacks.pixels)
                callbacks.pixels(renderId, frame);
        };
    }
    // Needs a started client, since the message callback is handed over by start.
    void say(const std::string& text) { callbacks.message(text); }
};

// The wrapper is a single shared instance, so this fixture has to leave it shut down after each
// test; the client, the proxy and the event log are made anew.
class NativeAdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLogSink([this](const std::string& line) { logged.push_back(line); });
        proxy->setDelegate(events);
    }
    // The proxy goes first, then the wrapper is shut down. The log sink is removed last because it
    // writes into this fixture, and shutdown lines may still reach it while the fixture is alive.
    void TearDown() override
    {
        proxy.reset();
        AnzuWrapper::sharedInstance().shutdown();
        setLogSink(nullptr);
    }

    // Starts the wrapper as the start-up path does: the first consent update.
    void start(const char* delivery = "engine", bool debug = false, PrivacyStatus status = {})
    {
        // Initialising only returns the consent updater; calling that updater is what connects the
        // manager and starts the client. The updater is kept so that a test can send later consent
        // changes.
        updater = AnzuWrapper::initialize(client, "com.example.game", "anzu-key", "scheme.example", delivery, debug,
                                          proxy);
        updater(status);
    }
    // Looks for the text anywhere within a line, so prefixes need not be spelled out.
    bool wasLogged(const std::string& text) const
    {
        for (const std::string& line : logged)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<ManualNativeClient> client = std::make_shared<ManualNativeClient>();
    std::shared_ptr<AdsProxy> proxy = std::make_shared<AdsProxy>();
    std::shared_ptr<test::PlacementEventLog> events = std::make_shared<test::PlacementEventLog>();
    ConsentUpdater updater;
    std::vector<std::string> logged;
};

// Member names are read without regard to case. Without a word on video or image the value is 0x2;
// video gives 0x4 even if image is true as well, and image set to false leaves 0x0. Shrinking to
// fit is on unless switched off.
TEST_F(NativeAdsTest, TheLoadsExtraGivesTheChannelsSizeAndPermissions)
{
    struct Case {
        const char* extra;
        std::int64_t permissions;
        bool shrinkToFit;
    } cases[] = {
        {R"({"width": 64, "height": 32})", 0x2, true},
        {R"({"VIDEO": true, "Image": true})", 0x4, true},
        {R"({"video": false, "image": false})", 0x0, true},
        {R"({"ASTC": true})", 0x2 | 0xC00, true},
        {R"({"rgba8888": true})", 0x2, true},
        {R"({"DXT1": true, "Mipmaps": true})", 0x2 | 0x200 | 0x2000, true},
        {R"({"etc1": 1, "generated": true, "has_fallback": true})", 0x2 | 0x600 | 0x80 | 0x100, true},
        {R"({"PVRTC1": true, "shrinkToFit": false})", 0x2 | 0x800, false},
        {R"({"ETC2_RGB": "true"})", 0x2, true},  // a text is not a truth value
        {R"({"permissions": 1, "image": false, "etc2_rgb": true})", 0x1 | 0xA00, true},
    };
    // Example: etc1, generated and has_fallback give 0x2 | 0x600 | 0x80 | 0x100 = 0x782. The
    // number 1 counts as true there, but the text "true" does not. The format values share bits
    // (0x800 for PVRTC1, 0xC00 for ASTC, 0xA00 for ETC2_RGB), so they cannot be tested as separate
    // flags.
    for (const Case& c : cases) {
        const NativeChannelRequest request = nativeChannelRequest(parse(c.extra));
        EXPECT_EQ(request.permissions, c.permissions) << c.extra;
        EXPECT_EQ(request.shrinkToFit, c.shrinkToFit) << c.extra;
    }
    // A fractional size is cut off, not rounded: 64.9 becomes 64.
    const NativeChannelRequest sized = nativeChannelRequest(parse(R"({"Width": 64.9, "HEIGHT": 32})"));
    EXPECT_EQ(sized.width, 64);
    EXPECT_EQ(sized.height, 32);
}

TEST_F(NativeAdsTest, OnlyTheClientVersionItSpeaksStartsTheWrapper)
{
    struct Case {
        double version;
        bool matches;
    } cases[] = {{5.42, true}, {5.421, true}, {5.4299, true}, {5.43, false}, {15.42, false}, {5.4, false}, {-5.42, false}};
    for (const Case& c : cases)
        EXPECT_EQ(AnzuWrapper::versionMatches(c.version), c.matches) << c.version;

    // Has to be set before the start, because that is when the wrapper compares versions. Debug is
    // on for the error line below.
    client->version = 5.43;
    start("engine", true);
    EXPECT_FALSE(client->started);
    EXPECT_TRUE(wasLogged("Anzu Log(error): initAnzuSDK failed because anzu SDK does not match 5.42"));
    // Unstarted, a load still reaches the client; it cannot make the texture.
    ASSERT_NE(proxy->getConnection(), nullptr);
    // The manager is connected although the client did not start, so a load can be tried; the
    // refusal comes back as a loadFinished event with code 2.
    client->refuse = true;
    proxy->load("nativeAd", "billboard", parse(R"({"width": 8, "height": 8})"));
    EXPECT_EQ(events->last(), "nativeAd billboard loadFinished anzu 2 Internal error, Anzu__Texture_CreateInstance failed");
    // One the client still makes is let go: the unstarted wrapper keeps no channel.
    client->refuse = false;
    proxy->load("nativeAd", "billboard", parse(R"({"width": 8, "height": 8})"));
    // The refused request used up no id, so this texture has channel 7, and it is released at
    // once.
    EXPECT_EQ(client->calls.back(), "release 7");
    EXPECT_TRUE(AnzuWrapper::sharedInstance().channelInfo("billboard").is_null());
}

TEST_F(NativeAdsTest, TheFirstConsentUpdateConnectsTheManagerAndStartsTheClient)
{
    PrivacyStatus child;
    child.underAgeUser = true;
    child.gdprApplies = true;
    // Until the first consent update the proxy has no manager, even though it exists already.
    EXPECT_EQ(proxy->getConnection(), nullptr);
    start("rgba32", false, child);
    auto manager = proxy->getConnection();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(client->started);
    EXPECT_EQ(client->settings.bundleId, "com.example.game");
    EXPECT_EQ(client->settings.key, "anzu-key");
    EXPECT_EQ(client->settings.urlScheme, "scheme.example");
    EXPECT_EQ(client->settings.deliveryMethod, "rgba32");
    EXPECT_EQ(AnzuWrapper::sharedInstance().deliveryMethod(), "rgba32");
    // Being underage is what marks the player as COPPA regulated; the privacy status is passed on
    // whole besides.
    EXPECT_TRUE(client->coppa);
    EXPECT_TRUE(wasLogged("Anzu_SetCoppaRegulated")) << "logged whatever the debug mode";
    EXPECT_FALSE(client->tracking) << "no tracking authorisation on this platform";
    EXPECT_EQ(client->privacy, child);

    // Later updates reach the client; the manager stays the one made first.
    PrivacyStatus adult;
    adult.hasConsent = true;
    // The same updater serves for later changes: the COPPA flag is worked out again, while the
    // manager in the proxy is not replaced.
    updater(adult);
    EXPECT_FALSE(client->coppa);
    EXPECT_EQ(client->privacy, adult);
    EXPECT_EQ(proxy->getConnection(), manager);

    // Without a bundle id or key nothing starts.
    auto other = std::make_shared<ManualNativeClient>();
    // The key is empty here, so even a consent update does not start this client.
    ConsentUpdater keyless = AnzuWrapper::initialize(other, "com.example.game", "", "s", "engine", false, nullptr);
    keyless(adult);
    EXPECT_FALSE(other->started);
}

TEST_F(NativeAdsTest, ChannelsAreMadeFromLoadsAndGoWithDiscards)
{
    start();
    auto manager = proxy->getConnection();
    // A native placement counts as loaded whatever its name and before any load; a caller cannot
    // use this to learn whether a channel exists.
    ASSERT_TRUE(manager->isLoaded("nativeAd", "anything", nullptr));

    // Without parameters the load is dropped with a log line and sends no event. An empty
    // placement name with parameters does send one, with code 2.
    manager->load("nativeAd", "billboard", nullptr);
    EXPECT_TRUE(wasLogged("[Anzu] Parameters for creating Channel missing"));
    EXPECT_TRUE(events->events.empty());
    manager->load("nativeAd", "", parse("{}"));
    EXPECT_EQ(events->last(), "nativeAd  loadFinished anzu 2 Required arguments not specified");

    manager->load("nativeAd", "billboard", parse(R"({"width": 64, "height": 32, "video": true})"));
    EXPECT_EQ(client->calls.back(), "create billboard 64x32 4 shrink");
    const Json info = AnzuWrapper::sharedInstance().channelInfo("billboard");
    EXPECT_EQ(info["channelId"], 7);
    EXPECT_EQ(info["token"], 100);
    EXPECT_EQ(info["renderId"], 57);
    // Worked out from the requested size, 64 / 32 = 2.0, until texture info from the client brings
    // another ratio.
    EXPECT_EQ(info["aspectRatio"], 2.0);

    manager->show("nativeAd", "billboard", nullptr);
    EXPECT_TRUE(wasLogged("[Anzu] Parameters for Visibility Score missing"));
    // The keys are matched without regard to case. The recorded text "visibility 7 5 2 30" stands
    // for channel 7, 0.5, 0.25 cut off to 2 tenths, and 30 degrees.
    manager->show("nativeAd", "billboard", parse(R"({"SCREENSUM": 0.5, "planeSum": 0.25, "minAngle": 30})"));
    EXPECT_EQ(client->calls.back(), "visibility 7 5 2 30");

    // Loaded again, the placement gets a new channel and the old one is let go.
    manager->load("nativeAd", "billboard", parse(R"({"width": 64, "height": 32})"));
    // The release is the last call, so the new channel 8 was made before the old one was let go.
    EXPECT_EQ(client->calls.back(), "release 7");
    EXPECT_EQ(AnzuWrapper::sharedInstance().channelInfo("billboard")["channelId"], 8);

    // Discarding releases the current channel and reports showFinished; the channel info is null
    // from then on.
    manager->discard("nativeAd", "billboard", nullptr);
    EXPECT_EQ(client->calls.back(), "release 8");
    EXPECT_EQ(events->last(), "nativeAd billboard showFinished anzu");
    EXPECT_TRUE(AnzuWrapper::sharedInstance().channelInfo("billboard").is_null());
    // A placement without a channel still finishes.
    manager->discard("nativeAd", "poster", nullptr);
    EXPECT_EQ(events->last(), "nativeAd poster showFinished anzu");
}

TEST_F(NativeAdsTest, TheClientsMessagesBecomeEventsAndLogLines)
{
    // Debug is off in this test, which matters for the log count near its end.
    start();
    auto manager = proxy->getConnection();
    manager->load("nativeAd", "billboard", parse(R"({"width": 64, "height": 32})"));

    // Default content of a known and of an unknown channel.
    client->say(R"({"type": "placement", "subtype": "empty", "data": 7})");
    // The text ends in a blank because default content names no network. The event still carries a
    // texture info, but with width 0 and no pixels.
    ASSERT_EQ(events->last(), "nativeAd billboard loadFinished ");
    ASSERT_NE(events->events.back().textureInfo, nullptr);
    EXPECT_EQ(events->events.back().textureInfo->width, 0);
    EXPECT_EQ(events->events.back().textureInfo->pixelData, nullptr);
    // The id may come as a text. For a channel the wrapper does not know, the event is sent with
    // an empty placement.
    client->say(R"({"type": "placement", "subtype": "empty", "data": "99"})");
    EXPECT_EQ(events->last(), "nativeAd  loadFinished ");

    // Texture info for an earlier texture of the channel changes nothing.
    const std::size_t before = events->events.size();
    // The data member is itself a JSON text. Its token 99 is not the channel's current 100, so the
    // size stays 64 and no event is sent.
    client->say(R"({"type": "texture", "subtype": "info", "data": "{\"id\": 7, \"token\": 99, \"width\": 5, \"height\": 5}"})");
    EXPECT_EQ(AnzuWrapper::sharedInstance().channelInfo("billboard")["width"], 64);
    EXPECT_EQ(events->events.size(), before);
    // The current one stores the size and has the client refresh: the new picture arrives.
    client->say(R"({"type": "texture", "subtype": "info",
                    "data": "{\"id\": 7, \"token\": \"100\", \"width\": 2, \"height\": 1, \"aspectRatio\": 2.5}"})");
    const Json info = AnzuWrapper::sharedInstance().channelInfo("billboard");
    EXPECT_EQ(info["width"], 2);
    EXPECT_EQ(info["height"], 1);
    EXPECT_EQ(info["aspectRatio"], 2.5);
    // Storing the new size makes the wrapper ask for a refresh. This client answers within that
    // call, so the contentUpdated event is there when say returns.
    EXPECT_EQ(client->calls.back(), "refresh 7");
    ASSERT_EQ(events->last(), "nativeAd billboard contentUpdated anzu");
    std::shared_ptr<TextureInfo> texture = events->events.back().textureInfo;
    ASSERT_NE(texture, nullptr);
    // 2 x 1 pixels at four bytes each. The ratio of 2.5 is taken from the message, not worked out
    // from this size.
    EXPECT_EQ(texture->size, 8);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->aspectRatio, 2.5);
    std::uint8_t seen = 0;
    texture->getPixelData([&seen](const std::uint8_t* pixels) { seen = pixels[0]; });
    EXPECT_EQ(seen, 9);

    // A picture whose bytes do not match its size is dropped.
    client->frame.width = 3;
    // The frame now claims 3 x 1 pixels, which needs 12 bytes, but holds 8. The last event keeps
    // the earlier texture object, so no new one was sent.
    client->refreshTexture(7);
    EXPECT_EQ(events->last(), "nativeAd billboard contentUpdated anzu");
    EXPECT_EQ(events->events.back().textureInfo, texture);

    // Only the regulations are logged with debug off.
    const std::size_t lines = logged.size();
    // Incomplete, unknown and malformed messages, and even a JSON array, have to pass without an
    // exception and, with debug off, without a log line.
    for (const char* text : {R"({"type": "status"})", R"({"type": "status", "subtype": "error", "data": "x"})",
                             R"({"type": "texture", "subtype": "complete"})", R"({"type": "what"})", "not json",
                             R"({"type": "texture", "subtype": "info", "data": "{bad"})", "[1, 2]"})
        client->say(text);
    EXPECT_EQ(logged.size(), lines);
    client->say(R"({"type": "status", "subtype": "regulations", "data": {"coppa": true}})");
    ASSERT_EQ(logged.size(), lines + 1);
    // The regulations message is logged word for word as the client sent it, blanks included.
    EXPECT_EQ(logged.back(), R"([VokAds] {"type": "status", "subtype": "regulations", "data": {"coppa": true}})");
}

// With debug on, a message the wrapper cannot use leaves exactly one line. The data of an error is
// written as compact JSON, so {"code": 3} becomes {"code":3}; a malformed inner text is quoted
// alone, without the message around it.
TEST_F(NativeAdsTest, DebugLogsNameWhatTheWrapperDidNotHandle)
{
    start("engine", true);
    struct Case {
        const char* message;
        const char* line;
    } cases[] = {
        {R"({"type": "status"})", "*** missing status subtype"},
        {R"({"type": "status", "subtype": "uninitialize", "data": "bye"})", "Got uninitialize status: bye"},
        {R"({"type": "status", "subtype": "error", "data": {"code": 3}})", R"(Got error data: {"code":3})"},
        {R"({"type": "status", "subtype": "odd"})", "*** unhandled status subtype: odd"},
        {R"({"type": "placement"})", "*** missing status subtype"},
        {R"({"type": "placement", "subtype": "odd"})", "*** unhandled placement subtype: odd"},
        {R"({"type": "texture"})", "*** missing texture subtype"},
        {R"({"type": "texture", "subtype": "complete"})", "Playback Completed"},
        {R"({"type": "texture", "subtype": "odd"})", "*** unhandled texture subtype: odd"},
        {R"({"type": "texture", "subtype": "info", "data": "{bad"})", "*** SDK ERROR: invalid json: {bad"},
        {R"({"type": 5})", R"(Unhandled Anzu Message: {"type":5})"},
        {"{oops", "*** SDK ERROR: invalid json: {oops"},
    };
    for (const Case& c : cases) {
        // Starting with debug on may log as well, and so did the row before, so the list is
        // emptied to count this message's lines.
        logged.clear();
        client->say(c.message);
        ASSERT_EQ(logged.size(), 1u) << c.message;
        EXPECT_EQ(logged[0], std::string("[VokAds] ") + c.line);
    }
    logged.clear();
    // These subtypes are known and need no word in the log, even with debug on.
    for (const char* quiet : {R"({"type": "status", "subtype": "config"})", R"({"type": "texture", "subtype": "init"})",
                              R"({"type": "placement", "subtype": "impression", "data": 7})"})
        client->say(quiet);
    EXPECT_TRUE(logged.empty());
}

TEST_F(NativeAdsTest, TheRendererDrawsForTheLastReceiverAndTheAppsTransitionsPauseTheClient)
{
    start("engine");
    auto manager = proxy->getConnection();
    manager->load("nativeAd", "billboard", parse(R"({"width": 2, "height": 1})"));
    std::vector<int> first;
    std::vector<int> second;
    // Asking for pixels draws at once, and the pixels go to the receiver given last. After the
    // second request the first receiver has still been called once.
    AnzuWrapper::sharedInstance().getPixelData("billboard", [&first](const std::uint8_t* p) { first.push_back(p[0]); });
    AnzuWrapper::sharedInstance().getPixelData("billboard", [&second](const std::uint8_t* p) { second.push_back(p[0]); });
    // Both draws use the channel's render id, 7 + 50 = 57, not the channel id.
    EXPECT_EQ(client->rendered, (std::vector<std::int64_t>{57, 57}));
    EXPECT_EQ(first, (std::vector<int>{9}));
    EXPECT_EQ(second, (std::vector<int>{9}));
    AnzuWrapper::sharedInstance().getPixelData("poster", [&first](const std::uint8_t* p) { first.push_back(p[0]); });
    EXPECT_EQ(client->rendered.size(), 2u) << "a placement without a channel draws nothing";

    postApplicationDidEnterBackground();
    postApplicationWillEnterForeground();
    EXPECT_EQ(client->calls.back(), "resume");
    // The app's notifications reach the client in the order they were posted: pause for the
    // background, then resume.
    EXPECT_EQ(client->calls[client->calls.size() - 2], "pause");

    // The manager's end shuts the wrapper down: channels released, transitions no longer seen.
    proxy->connect(nullptr);
    // The proxy and this variable both hold the manager. It ends when the second of them lets go,
    // and its end shuts the wrapper down.
    manager.reset();
    EXPECT_EQ(client->calls.back(), "release 7");
    postApplicationDidEnterBackground();
    // The last call is still the release: after the shutdown, going to the background no longer
    // pauses the client.
    EXPECT_EQ(client->calls.back(), "release 7");
    EXPECT_TRUE(AnzuWrapper::sharedInstance().channelInfo("billboard").is_null());
}

TEST_F(NativeAdsTest, PortablePixmapsBecomeRgbaPixelsOrNothing)
{
    using namespace std::string_literals;
    // Takes a std::string, so that the samples written with the s suffix keep their zero bytes; as
    // plain C texts they would end there.
    auto bytes = [](const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    // The 8 is the largest side accepted. The header may contain a comment line, and a single
    // blank or line break parts it from the pixel bytes.
    std::optional<NativeAdFrame> frame = decodePortablePixmap(bytes("P6\n# a comment\n2 1\n255\n\x01\x02\x03\xff\x80\x00"s), 8);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, 2);
    EXPECT_EQ(frame->height, 1);
    // Each pixel of three bytes gains a fourth, 255, as its alpha.
    EXPECT_EQ(*frame->pixels, (std::vector<std::uint8_t>{1, 2, 3, 255, 255, 128, 0, 255}));
    std::optional<NativeAdFrame> scaled = decodePortablePixmap(bytes("P6 1 1 15 \x0f\x00\x20"s), 8);
    ASSERT_TRUE(scaled.has_value());
    // The maximum is 15, so 0x0f is scaled to 255. The third value, 0x20 = 32, lies above the
    // maximum and becomes 255 instead of overflowing a byte.
    EXPECT_EQ(*scaled->pixels, (std::vector<std::uint8_t>{255, 0, 255, 255})) << "values above the maximum are capped";
    // Refused in turn: no data, another format, too few pixel bytes, a width of 0, a width of 9
    // over the limit of 8, a maximum above 255, no blank after the maximum, a letter in its place,
    // and a very large width.
    for (const char* bad : {"", "P5\n1 1\n255\n\x01", "P6\n1 1\n255\n\x01\x02", "P6\n0 1\n255\n", "P6\n9 1\n255\n",
                            "P6\n1 1\n256\n\x01\x02\x03", "P6\n1 1\n255", "P6\n1 1\n255x\x01\x02\x03",
                            "P6\n12345678 1\n255\n"})
        EXPECT_FALSE(decodePortablePixmap(bytes(bad), 8).has_value()) << bad;
}

} // namespace

} // namespace vokads
