#include "services/linux/VokConsentPlatformLinux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vokcentralservices {

namespace {

// Each test runs in a process of its own, side by side with the others: each keeps to a folder of
// its own process.
std::filesystem::path scratchRoot()
{
    return std::filesystem::current_path() / ("vok_consent_scratch_" + std::to_string(::getpid()));
}

std::string scratchFolder(const char* name)
{
    const auto folder = scratchRoot() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

} // namespace

TEST(VokConsentPlatformLinux, TrackingIsUnavailableAndTheFormNeverRequired)
{
    VokConsentPlatformLinux platform({scratchFolder("answers"), "", ""});
    EXPECT_FALSE(platform.supportsAppTrackingTransparency());
    EXPECT_EQ(platform.requestTrackingStatus(), kTrackingNotApplicable);
    std::int32_t status = -1;
    platform.requestTrackingAuthorization([&](std::int32_t answer) { status = answer; });
    EXPECT_EQ(status, kTrackingNotApplicable);
    bool region = true;
    platform.requestCMPConsentInfo([&](bool enabled) { region = enabled; });
    EXPECT_FALSE(region);
    std::string error;
    platform.showCMPConsentForm([&](const CmpAnswer& answer) { error = answer.error; }, false, false);
    EXPECT_EQ(error, "not required");
    // Without a page driver the page answers nothing.
    std::string result;
    platform.showConsent("{}", [](const std::string&) {}, [&](const std::string& text) { result = text; });
    EXPECT_EQ(result, "{}");
    std::string url = "x";
    std::string description = "x";
    platform.localConsentForm(url, description);
    EXPECT_EQ(url, "");
    EXPECT_EQ(description, "");
    std::filesystem::remove_all(scratchRoot());
}

TEST(VokConsentPlatformLinux, TheSealingKeyIsMadeOnceAndKept)
{
    const std::string folder = scratchFolder("key");
    const std::string form = folder + "/consentform.html";
    std::ofstream(form) << "<html></html>";
    std::ofstream(folder + "/meta.json") << R"({"noticeVersion": 2})";
    std::vector<std::uint8_t> first;
    {
        VokConsentPlatformLinux platform({folder + "/keychain", form, folder + "/meta.json"});
        first = platform.secretKey();
        EXPECT_EQ(first.size(), kSecretKeySize);
        EXPECT_EQ(platform.secretKey(), first);
        std::string url;
        std::string description;
        platform.localConsentForm(url, description);
        EXPECT_EQ(url, "file://" + form);
        EXPECT_EQ(description, R"({"noticeVersion": 2})");
    }
    VokConsentPlatformLinux again({folder + "/keychain", "", ""});
    EXPECT_EQ(again.secretKey(), first);
    VokConsentPlatformLinux other({scratchFolder("other"), "", ""});
    EXPECT_NE(other.secretKey(), first);
    std::filesystem::remove_all(scratchRoot());
}

// A page the app takes from its server stands before the one it carries, whose description
// still gives the versions; an address of another kind is no page to load.
TEST(VokConsentPlatformLinux, TheServedConsentPageStandsBeforeTheCarriedOne)
{
    const std::string folder = scratchFolder("served");
    const std::string form = folder + "/consentform.html";
    std::ofstream(form) << "<html></html>";
    std::ofstream(folder + "/meta.json") << R"({"noticeVersion": 3})";
    const struct {
        const char* address;
        std::string expected;
    } cases[] = {
        {"http://127.0.0.1:8080/pages/consent.html", "http://127.0.0.1:8080/pages/consent.html"},
        {"https://example.com/consent.html", "https://example.com/consent.html"},
        {"javascript:alert(1)", "file://" + form},
        {"", "file://" + form},
    };
    for (const auto& c : cases) {
        VokConsentPlatformLinux platform({folder + "/keychain", form, folder + "/meta.json", c.address});
        std::string url;
        std::string description;
        platform.localConsentForm(url, description);
        EXPECT_EQ(url, c.expected) << c.address;
        EXPECT_EQ(description, R"({"noticeVersion": 3})") << c.address;
    }
    std::filesystem::remove_all(scratchRoot());
}

} // namespace vokcentralservices
