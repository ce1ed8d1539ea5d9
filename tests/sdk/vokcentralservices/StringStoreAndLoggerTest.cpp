/*
 * Checks the shared string store and the logger. The store takes plugin registrations through the
 * same set call as ordinary values and clears itself once the last registered plugin is gone. The
 * logger tests send lines through a recording platform and compare what arrives after level
 * filtering, tagging and redaction.
 */
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/StringStore.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vokcentralservices::test {

TEST(StringStore, StoresTextAndEmptiesItselfWhenTheLastPluginGoes)
{
    VCSStringStore store;
    std::vector<std::string> lines;
    store.setLog([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(store.get("UserID"));
    // Keys that start with an asterisk act as commands and are not stored, as the later
    // get("*init") shows. Of these four calls the second is logged as a repeat and the third as
    // unsupported, which leaves two plugins registered.
    store.set("*init", "vokads");
    store.set("*init", "vokads");
    store.set("*init", "otherads");
    store.set("*init", "vokanalytics");
    // Written on another thread and joined before the read, which shows that a value is not bound
    // to the thread that set it.
    std::thread writer([&] { store.set(stringStoreKeyName(static_cast<int>(StringStoreKey::UserID)), "u1"); });
    writer.join();
    EXPECT_EQ(store.get("UserID"), "u1");
    EXPECT_FALSE(store.get("*init"));
    store.set("RevID", "r");
    // Setting nullopt removes the entry, so the next get finds nothing.
    store.set("RevID", std::nullopt);
    EXPECT_FALSE(store.get("RevID"));
    // vokanalytics is still registered, so the values stay; its own destroy below is the one that
    // clears them.
    store.set("*destroy", "vokads");
    EXPECT_EQ(store.get("UserID"), "u1");
    store.set("*destroy", "vokanalytics");
    EXPECT_FALSE(store.get("UserID"));
    EXPECT_EQ(lines, (std::vector<std::string>{"SS: vokads is already initialized", "SS: Unsupported plugin: otherads",
                                               "SS: clear"}));
    // 10 still has a name, while 11 gives an empty text and not a null pointer.
    EXPECT_STREQ(stringStoreKeyName(10), "LocationISOCode");
    EXPECT_STREQ(stringStoreKeyName(11), "");
}

namespace {

// Puts level, tag and message into one string such as "[20 Tags] text", so a single comparison
// covers all three.
struct RecordingPlatform : LogPlatform {
    std::vector<std::string> logged;
    std::vector<std::string> toasts;
    void log(std::int32_t level, const std::string& tag, const std::string& message) override
    {
        logged.push_back("[" + std::to_string(level) + " " + tag + "] " + message);
    }
    void showToast(const std::string& message) override { toasts.push_back(message); }
};

} // namespace

TEST(Logger, FiltersByLevelAndToastsWarningsOnlyWhenAskedTo)
{
    struct Case {
        bool debugAll;
        bool toastWarnings;
        std::size_t toasts;
    };
    // A toast needs both flags, so the third row alone expects one. debugAll does not switch debug
    // lines on: isDebugEnabled is false in all three rows.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        auto platform = std::make_shared<RecordingPlatform>();
        Logger base(platform, nullptr, nullptr, c.debugAll, c.toastWarnings);
        // withTag gives a new logger and leaves its source as it was; the empty tag of base is
        // checked at the end of the loop.
        Logger net = Logger::withTag(base, "NetworkService");
        EXPECT_FALSE(net.isDebugEnabled());
        net.debug("hidden");
        net.info("shown");
        net.warning("careful");
        EXPECT_EQ(platform->logged,
                  (std::vector<std::string>{"[20 NetworkService] shown", "[40 NetworkService] careful"}));
        EXPECT_EQ(platform->toasts.size(), c.toasts);
        EXPECT_EQ(base.tag(), "");
    }
    auto platform = std::make_shared<RecordingPlatform>();
    // With acceptAll as filter, level 0 gets through; the loggers above have a null filter, which
    // drops debug lines but passes info.
    Logger all = Logger::withTag(Logger(platform, nullptr, Logger::acceptAll(), false, false), "Tags");
    EXPECT_TRUE(all.isDebugEnabled());
    all.debug("d");
    EXPECT_EQ(platform->logged, (std::vector<std::string>{"[0 Tags] d"}));
}

TEST(Logger, EveryLineIsScrubbedOfCredentialsReceiptsAndIds)
{
    struct Case {
        const char* message;
        const char* logged;
    };
    // A value is replaced in JSON, query, header and "name = value" form, and the text around it
    // stays: the closing quote, the ampersand, the comma and the semicolon. The Authorization
    // value is taken whole, "Bearer" included. Names that merely resemble an id, such as guid,
    // keep their values.
    const Case cases[] = {
        {R"(request = {"receipt":"MIIT0g","userId":"u-42","price":0.99})",
         R"(request = {"receipt":"<redacted>","userId":"<redacted>","price":0.99})"},
        {"url=https://p.test/tags?playerId=p-7&analyticsId=a-9&name=T",
         "url=https://p.test/tags?playerId=<redacted>&analyticsId=<redacted>&name=T"},
        {"Authorization: Bearer abc.def", "Authorization: <redacted>"},
        {"purchaseToken = tok-1, sessionId=s-2; deviceId: d-3", "purchaseToken = <redacted>, sessionId=<redacted>; deviceId: <redacted>"},
        {"setUserID: ids=(u=set, s=none)", "setUserID: ids=(u=set, s=none)"},
        {"oauth_token=t0k&anonUsrTok=x1&guid=keep", "oauth_token=<redacted>&anonUsrTok=<redacted>&guid=keep"},
        {"no value here", "no value here"},
    };
    for (const Case& c : cases) {
        auto platform = std::make_shared<RecordingPlatform>();
        Logger(platform, nullptr, nullptr, false, false).info(c.message);
        // The tag is empty here, which leaves the space before the bracket.
        EXPECT_EQ(platform->logged, std::vector<std::string>{std::string("[20 ] ") + c.logged}) << c.message;
    }
}

} // namespace vokcentralservices::test
