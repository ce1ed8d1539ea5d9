/*
 * Exercises reading and writing consent answers, age decisions, remote consent settings, sealed
 * strings and accept masks, mostly as tables of inputs with the expected result. The log tests
 * feed JSON text to parseConsentLog, or let writeConsentLog change a FakePlatform's settings and
 * then read the stored "pim_log" back. The age tests pass a fixed current time to selectAge, so
 * results do not depend on the clock. Many rows pin down bad input: an unreadable value has to end
 * as no answer, a default or a refusal, and not as consent or adulthood.
 */
#include "sdk/vokcentralservices/consent/AgeGroups.h"
#include "sdk/vokcentralservices/consent/ConsentModel.h"
#include "sdk/vokcentralservices/consent/ConsentService.h"
#include "sdk/vokcentralservices/core/SecretBox.h"

#include "FakeConsentPlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

// For one document type the higher version wins whatever the order, and at equal versions the
// later entry wins. ACCEPT at 3 therefore beats a later DENY at 2, while DENY at 2 replaces an
// earlier ACCEPT at 2. Entries with version 0, an unknown status, an unknown type or a version
// given as text are skipped without failing the log, and so is the bare 7. A version too large for
// 32 bits is capped at 2147483647.
TEST(ConsentLog, ReadsTheLatestAnswerOfEachDocument)
{
    struct Case {
        const char* log;
        VersionedStatus notice;
        VersionedStatus ads;
        VersionedStatus ageGate;
    };
    const VersionedStatus none{};
    const Case cases[] = {
        {R"([{"type":"NOTICE","version":2,"status":"ACCEPT"},{"type":"NOTICE","version":2,"status":"DENY"}])",
         {ConsentStatus::Deny, 2}, none, none},
        {R"([{"type":"NOTICE","version":3,"status":"ACCEPT"},{"type":"NOTICE","version":2,"status":"DENY"}])",
         {ConsentStatus::Accept, 3}, none, none},
        {R"([{"type":"NOTICE","version":0,"status":"ACCEPT"},{"type":"AGE_GATE","version":1,"status":"YES"}])", none,
         none, none},
        {R"([{"type":"BEHAVIORAL_ADS_CONSENT","version":4,"status":"ACCEPT"},
             {"type":"AGE_GATE","version":1,"status":"ACCEPT"},{"type":"OTHER","version":9,"status":"DENY"},
             7, {"type":"NOTICE","version":"5","status":"ACCEPT"}])",
         none, {ConsentStatus::Accept, 4}, {ConsentStatus::Accept, 1}},
        {R"([{"type":"NOTICE","version":99999999999,"status":"ACCEPT"}])", {ConsentStatus::Accept, 2147483647},
         none, none},
    };
    for (const Case& c : cases) {
        ConsentStatuses read;
        std::string error;
        ASSERT_TRUE(parseConsentLog(c.log, &read, &error)) << c.log;
        EXPECT_EQ(read.notice, c.notice) << c.log;
        EXPECT_EQ(read.behavioralAds, c.ads) << c.log;
        EXPECT_EQ(read.ageGate, c.ageGate) << c.log;
    }
}

TEST(ConsentLog, AnUnreadableLogIsNoAnswerWithAReason)
{
    // An object instead of an array, a cut-off array and a bare string.
    for (const char* text : {R"({"type":"NOTICE","version":2,"status":"ACCEPT"})", "[{", "\"x\""}) {
        ConsentStatuses read;
        // Filled in beforehand to show that a failed parse clears the output: an old ACCEPT left
        // standing would pass for an answer.
        read.notice = {ConsentStatus::Accept, 3};
        std::string error;
        EXPECT_FALSE(parseConsentLog(text, &read, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_FALSE(hasAnyStatus(read)) << text;
    }
}

TEST(ConsentLog, AnAdsAnswerReplacesTheEarlierOnesAndNoticesAccumulate)
{
    FakePlatform platform;
    ConsentStatuses ads;
    ads.behavioralAds = {ConsentStatus::Accept, 1};
    // An ads answer also sets the "gdpr_consent" setting, which notices leave alone.
    writeConsentLog(platform, 100, ads);
    EXPECT_EQ(platform.settings()["gdpr_consent"], "true");
    ConsentStatuses notice;
    notice.notice = {ConsentStatus::Accept, 2};
    writeConsentLog(platform, 200, notice);
    ads.behavioralAds = {ConsentStatus::Deny, 2};
    writeConsentLog(platform, 300, ads);
    writeConsentLog(platform, 400, notice);
    writeConsentLog(platform, 500, ConsentStatuses{}); // no answer: nothing written

    // The ads entry of 100 was removed when the one of 300 was written, whereas the notices of 200
    // and 400 both remain although their version and status are equal.
    const Json log = Json::parse(platform.settings()["pim_log"]);
    const Json expected = Json::parse(R"([
        {"ts":200,"type":"NOTICE","version":2,"status":"ACCEPT"},
        {"ts":300,"type":"BEHAVIORAL_ADS_CONSENT","version":2,"status":"DENY"},
        {"ts":400,"type":"NOTICE","version":2,"status":"ACCEPT"}])");
    // The ads answer stays last once a later notice is recorded.
    EXPECT_EQ(log[0], expected[0]);
    // The expected list is in time order but the stored one is not, so the indexes cross: 400 sits
    // at position 1 and 300 at position 2.
    EXPECT_EQ(log[1], expected[2]);
    EXPECT_EQ(log[2], expected[1]);
    // Still the DENY written at 300; neither the notice at 400 nor the empty write at 500 changed
    // it.
    EXPECT_EQ(platform.settings()["gdpr_consent"], "false");
}

TEST(ConsentLog, DocumentDescriptions)
{
    // A version of the wrong type reads as 0 and does not fail the rest. The tracking settings
    // version is absent from this text and comes out as 1, not 0.
    DocumentDescription description;
    EXPECT_TRUE(parseDocumentDescription(
        std::string(R"({"noticeVersion":3,"ageGateVersion":2,"behavioralAdsConsentVersion":"x"})"), &description));
    EXPECT_EQ(description.noticeVersion, 3);
    EXPECT_EQ(description.ageGateVersion, 2);
    EXPECT_EQ(description.behavioralAdsConsentVersion, 0);
    EXPECT_EQ(description.appTrackingTransparencySettingsVersion, 1);
    DocumentDescription untouched;
    EXPECT_FALSE(parseDocumentDescription(std::string("[1,2]"), &untouched));
    EXPECT_FALSE(parseDocumentDescription(std::string("{"), &untouched));
    EXPECT_EQ(untouched.noticeVersion, 0);
}

TEST(AgeGroups, OldAndCorrectedMonthReadings)
{
    const Logger logger(std::make_shared<FakePlatform>(), nullptr, nullptr, false, false);
    struct Case {
        const char* birth;
        std::time_t now;
        AgeSelection selection;
        bool underAge;
        bool teen;
        std::int32_t age;
    };
    // The old reading counts the birthday from the first day of the birth month; the corrected one
    // counts it a month later. On 2023-11-20 a birth month of 2005-11 gives 18 by the old reading,
    // but 17 when read as 2005-12.
    const AgeSelection oldOnly{};
    const AgeSelection fresh{false, 30, true, true, true};
    const AgeSelection freshNoPrev{false, 30, false, false, true};
    // A forced age replaces the computed one in the result, yet it does not rescue an unreadable
    // birth month: "2010" reports 30 and is still under age.
    const AgeSelection forced{true, 30, false, false, false};
    const Case cases[] = {
        {"2010-03", localTime(2023, 2, 15), oldOnly, true, false, 12},
        {"2010-03", localTime(2023, 2, 15), fresh, true, false, 12},
        {"2010-03", localTime(2023, 3, 15), oldOnly, false, true, 13},
        {"2005-11", localTime(2023, 11, 20), oldOnly, false, false, 18},
        {"2005-11", localTime(2023, 11, 20), fresh, false, true, 17},
        // The corrected reading never makes the player younger than the server last said.
        {"2005-11", localTime(2023, 11, 20), freshNoPrev, false, false, 18},
        // December read one later is January of the next year.
        {"2009-12", localTime(2022, 12, 15), fresh, true, false, 12},
        {"2009-12", localTime(2022, 12, 15), oldOnly, false, true, 13},
        {"2000-01", localTime(2023, 6, 1), oldOnly, false, false, 23},
        // A birth month that does not read is unknown, and unknown is never adult.
        {"2010", localTime(2023, 6, 1), oldOnly, true, false, -1},
        {"2010-03-01", localTime(2023, 6, 1), oldOnly, true, false, -1},
        {"20x0-03", localTime(2023, 6, 1), fresh, true, false, -1},
        {"2010-13", localTime(2023, 6, 1), oldOnly, true, false, -1},
        {"1990-05", localTime(2023, 6, 1), forced, false, false, 30},
        {"2010", localTime(2023, 6, 1), forced, true, false, 30},
    };
    for (const Case& c : cases) {
        // With the default thresholds 12 is under age, 13 and 17 are teen, and 18 is neither. An
        // unknown age is reported as -1 with the under-age flag set.
        const AgeResult result = selectAge(c.birth, c.selection, AgeThresholds{}, c.now, logger);
        EXPECT_EQ(result.underAge, c.underAge) << c.birth;
        EXPECT_EQ(result.teen, c.teen) << c.birth;
        EXPECT_EQ(result.ageOfUser, c.age) << c.birth;
    }
}

TEST(ConsentConfig, ReadsTheTagAndKeepsStrictDefaults)
{
    ConsentLoadResult result;
    ASSERT_TRUE(readConsentConfig(R"({"gdprApplies": true, "forced_age": "2012-07", "beta": "open",
                                      "meta": {"noticeVersion": 2}})",
                                  result));
    EXPECT_TRUE(result.confirmed);
    EXPECT_TRUE(result.gdprApplies);
    EXPECT_EQ(result.ageGateAge, 13); // no "ageGateAge": the gate stays at 13
    EXPECT_EQ(result.forcedBirthMonth, "2012-07");
    // The text "open" sets all three beta flags at once.
    EXPECT_TRUE(result.betaGiven && result.beta && result.openBeta);
    ASSERT_TRUE(result.documentDescription);
    EXPECT_EQ(result.documentDescription->noticeVersion, 2);

    // A month of 13, years outside the accepted range and a reversed order each drop the forced
    // month alone; the load itself still succeeds.
    for (const char* forced : {"2009-13", "1899-05", "3001-01", "12-2012"}) {
        ConsentLoadResult other;
        ASSERT_TRUE(readConsentConfig(std::string(R"({"forced_age": ")") + forced + "\"}", other));
        EXPECT_EQ(other.forcedBirthMonth, "") << forced;
    }
    ConsentLoadResult thresholds;
    // The usable 16 is taken, while a teen age of 0 and a text value fall back to 18 and 15.
    ASSERT_TRUE(readConsentConfig(R"({"ageGateAge": 16, "teenAge": 0, "maxCCPAAge": "x"})", thresholds));
    EXPECT_EQ(thresholds.ageGateAge, 16);
    EXPECT_EQ(thresholds.teenAge, 18);
    EXPECT_EQ(thresholds.maxCCPAAge, 15);

    // An empty object is refused as well, so a reply without any settings does not count as
    // confirmed.
    for (const char* bad : {"{}", "[]", "not json", ""}) {
        ConsentLoadResult refused;
        std::string error;
        EXPECT_FALSE(readConsentConfig(bad, refused, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_FALSE(refused.confirmed) << bad;
    }
}

TEST(SecretBox, SealsAndRefusesOtherKeysAndDamage)
{
    const std::vector<std::uint8_t> key(32, 1);
    const std::string sealed = sealSecret(key, "2008-11");
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find("2008"), std::string::npos);
    EXPECT_NE(sealSecret(key, "2008-11"), sealed); // a fresh nonce each time
    EXPECT_EQ(openSecret(key, sealed), "2008-11");
    // An empty secret opens to a present but empty value, which callers can tell apart from a
    // refusal.
    EXPECT_EQ(openSecret(key, sealSecret(key, "")), "");
    EXPECT_FALSE(openSecret(std::vector<std::uint8_t>(32, 2), sealed));
    std::string damaged = sealed;
    // Swaps one character in the middle for another that is certain to differ, so the text is
    // really changed whatever the nonce produced.
    damaged[damaged.size() / 2] = damaged[damaged.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(openSecret(key, damaged));
    EXPECT_FALSE(openSecret(key, "MjAwOC0xMQ=="));
    EXPECT_FALSE(openSecret(key, "s1:"));
    // A 16-byte key is not accepted; sealing reports this by returning an empty string.
    EXPECT_TRUE(sealSecret(std::vector<std::uint8_t>(16, 1), "x").empty());
}

TEST(ConsentManagement, AcceptMasks)
{
    struct Case {
        const char* bits;
        const char* mask;
        bool accepted;
    };
    // Each '1' in the mask needs a '1' at the same position of the bits, and what stands at a '0'
    // is ignored, so "x1xxxx1111" passes "0100001111". Missing positions count as not accepted,
    // which fails "01", and bits beyond the end of the mask are ignored.
    const Case cases[] = {
        {"1111111111", "1111111111", true}, {"1111111110", "1111111111", false}, {"", "1111111111", false},
        {"", "", true},                     {"0100001111", "0100001111", true},  {"01", "0100001111", false},
        {"x1xxxx1111", "0100001111", true}, {"11111111111", "1111111111", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsentService::maskAccepted(c.bits, c.mask), c.accepted) << c.bits << " / " << c.mask;
}

} // namespace vokcentralservices::test
