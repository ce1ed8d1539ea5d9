/*
 * Tests the helpers the ads code is built on: typed reads of a JSON configuration by dotted path,
 * JSON stripping, the mapping of placements to names, rewards, the dictionary forms of records,
 * and the custom data with its size limit. The tests call the functions directly and need no
 * fixture. The one global they touch is the log sink, which the last test sets and takes out
 * again.
 */
#include "sdk/vokads/core/AdRecords.h"
#include "sdk/vokads/core/ConfigUtil.h"
#include "sdk/vokads/core/DuduDataUtil.h"
#include "sdk/vokads/core/Helpers.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {

namespace {

using test::parse;

// The fallback stands in only when the value is missing, null or behind something that is not a
// map. A value of the wrong kind reads as false instead. Rows that do find a value set the
// fallback to the opposite of the expected result, so the two can't be mixed up.
struct BooleanCase {
    const char* config;
    bool fallback;
    bool expected;
};

TEST(AdsConfigUtil, BooleanReadsTruthOfNumbersAndFalseForOtherKinds)
{
    const char* path = "csdk.vokAds.disabled.max";
    const BooleanCase cases[] = {
        {R"({})", true, true},                                           // no "csdk": the default
        {R"({"csdk": null})", true, true},                               // null on the way
        {R"({"csdk": {"vokAds": {"disabled": null}}})", true, true},     // null level
        {R"({"csdk": {"vokAds": {"disabled": {"max": null}}}})", true, true},
        {R"({"csdk": {"vokAds": "text"}})", true, true},                 // not a map on the way
        {R"({"csdk": {"vokAds": {"disabled": {"max": "true"}}}})", true, false}, // wrong kind
        {R"({"csdk": {"vokAds": {"disabled": {"max": 1}}}})", false, true},
        {R"({"csdk": {"vokAds": {"disabled": {"max": true}}}})", false, true},
        {R"({"csdk": {"vokAds": {"disabled": {"max": 0}}}})", true, false},
        {R"({"csdk": {"vokAds": {"disabled": {"max": {}}}}})", true, false},
    };
    for (const BooleanCase& c : cases)
        EXPECT_EQ(ConfigUtil::getBoolean(parse(c.config), path, c.fallback), c.expected) << c.config;
}

TEST(AdsConfigUtil, TypedReadsGiveNoneForWrongKindAndTheDefaultForMissing)
{
    const Json config = parse(R"({"a": {"n": 5, "s": "x", "m": {"k": 1}, "l": [1]}, "Up": {"K": 2}})");
    // Typed reads have three outcomes: the value, the default when the path is missing, and no
    // value when the kind is wrong. A caller that passes a default still has to handle the empty
    // result.
    EXPECT_EQ(ConfigUtil::getString(config, "a.n", "d"), std::nullopt);
    EXPECT_EQ(ConfigUtil::getString(config, "a.missing", "d"), "d");
    EXPECT_EQ(ConfigUtil::getString(config, "a.s", "d"), "x");
    EXPECT_EQ(ConfigUtil::getNumber(config, "a.s", 3.0), std::nullopt);
    EXPECT_EQ(ConfigUtil::getNumber(config, "a.n", 3.0), 5.0);
    EXPECT_EQ(ConfigUtil::getDictionary(config, "a.l", Json::object()), std::nullopt);
    EXPECT_EQ(ConfigUtil::getArray(config, "a.m", Json::array()), std::nullopt);
    EXPECT_EQ(ConfigUtil::getArray(config, "a.l", std::nullopt), parse("[1]"));
    // "s" holds text, so the path can't go on below it and the lookup gives null.
    EXPECT_EQ(ConfigUtil::getObject(config, "a.s.deeper"), nullptr);
    EXPECT_EQ(ConfigUtil::getNumberLowerCase(ConfigUtil::changeAllKeysToLowerCase(config), "UP.K", -1.0), -1.0)
        << "only the top level is lower-cased: the nested \"K\" is not found";
    // The path is lower-cased whole, so "UP.K" finds "up" and then "k". A nested key with capitals
    // in the configuration is therefore out of reach of these reads.
    EXPECT_TRUE(ConfigUtil::getBooleanLowerCase(parse(R"({"up": {"k": 1}})"), "UP.K", false));
}

TEST(AdsHelpers, StripJsonRemovesWhitespaceAndCommentsOutsideStrings)
{
    // The escaped quote must not end the string, or the blank before the d would be taken out as
    // whitespace.
    EXPECT_EQ(stripJson("{ \"a b\" : 1, // line\n \"c\\\" d\" :/* block */ [ 2 ,3 ] }"),
              "{\"a b\":1,\"c\\\" d\":[2,3]}");
    // A lone slash starts no comment and is kept, while an unclosed block comment swallows the
    // rest and an unclosed string is kept as it stands, blanks included.
    EXPECT_EQ(stripJson("[1] /"), "[1]/");
    EXPECT_EQ(stripJson("[1] /* open"), "[1]");
    EXPECT_EQ(stripJson("\"unclosed  text"), "\"unclosed  text");
}

TEST(AdsHelpers, ResolvePlacementFollowsMappingThenRewardConfig)
{
    // A text entry is the name itself. An object is joined to "reward,amount" and looked up again,
    // so "m" becomes "coins,5" and then "five". A "hash" wins over that: "h" gives "hashed", not
    // "gems,2".
    const Json mapping = parse(R"({"p": "mapped", "m": {"reward": "coins", "amount": 5}, "coins,5": "five",
                                  "h": {"reward": "gems", "amount": 2, "hash": "hashed"}})");
    EXPECT_EQ(resolvePlacement({"APP", "p"}, mapping, nullptr, ",").name, "mapped");
    PlacementInfo fromMap = resolvePlacement({"DEFAULT", "m"}, mapping, nullptr, ",");
    EXPECT_EQ(fromMap.source, "SDK (vorlaki)");
    EXPECT_EQ(fromMap.name, "five");
    EXPECT_EQ(resolvePlacement({"DEFAULT", "h"}, mapping, nullptr, ",").name, "hashed");
    // "x" is not in the mapping, so the reward passed in is used. "coins,50" has no entry of its
    // own and stays as the name.
    PlacementInfo fromExtra = resolvePlacement({"DEFAULT", "x"}, mapping, parse(R"({"reward": "coins", "amount": 50})"), ",");
    EXPECT_EQ(fromExtra.source, "APP");
    EXPECT_EQ(fromExtra.name, "coins,50");
    PlacementInfo none = resolvePlacement({"DEFAULT", "x"}, mapping, nullptr, ",");
    EXPECT_EQ(none.source, "");
    EXPECT_EQ(none.name, "x");
}

TEST(AdsHelpers, RewardsTestNamesAndIds)
{
    EXPECT_EQ(rewardFromConfig("p", parse(R"({"reward": "coins"})")).amount, 0);
    // The amount is cut, not rounded: 7.9 gives 7.
    VokAdsReward reward = rewardFromConfig("p", parse(R"({"reward": "coins", "amount": 7.9})"));
    EXPECT_EQ(reward.amount, 7);
    EXPECT_EQ(reward.item, "coins");
    EXPECT_EQ(reward.advertisementType, "rewardedInterstitial");
    // 36 characters is the length of a UUID in text form. A new one is made per call, so two
    // rewards for the same placement can be told apart.
    EXPECT_EQ(reward.identifier.size(), 36u);
    EXPECT_NE(reward.identifier, rewardFromConfig("p", nullptr).identifier);
    EXPECT_EQ(testModeNetworkName("GAM"), "GOOGLE_AD_MANAGER_NETWORK");
    // An empty name is the answer for AppLovin itself, while an unknown network gets the AppLovin
    // name.
    EXPECT_EQ(testModeNetworkName("AppLovin"), "");
    EXPECT_EQ(testModeNetworkName("other"), "APPLOVIN_NETWORK");
    EXPECT_TRUE(isTestPlacementName("Vungle"));
    EXPECT_FALSE(isTestPlacementName("level_end"));
    // Only text values can turn into keys, so "q": 3 drops out.
    EXPECT_EQ(invertDictionary(parse(R"({"p": "unit", "q": 3})")), parse(R"({"unit": "p"})"));
}

TEST(AdsRecords, DictionaryForms)
{
    VokAdsPlacementEvent plain = makePlacementEvent("interstitial", "p", "loadFinished", "MAX");
    Json form = toDictionary(plain);
    // The code is text and is there even without an error, whereas "error" appears only once one
    // is set.
    EXPECT_EQ(form["errorCode"], "0");
    EXPECT_FALSE(form.contains("error"));
    EXPECT_EQ(form["mediationNetwork"], "MAX");
    plain.error = makeError(2, "No handler");
    form = toDictionary(plain);
    EXPECT_EQ(form["error"], parse(R"({"cls": "error", "m": "No handler", "c": 2})"));
    EXPECT_EQ(form["errorCode"], "2");
    EXPECT_EQ(toDictionary(VokAdsReward{})["amount"], 0);
    EXPECT_TRUE(toDictionary(TextureInfo{}).contains("width"));
    AdError disabled = networkDisabledError("load");
    EXPECT_EQ(disabled.domain, "[vokads]");
    EXPECT_EQ(disabled.code, 7);
    EXPECT_EQ(disabled.message, "Adnetwork disabled! Method load has not been invoked");
}

TEST(AdsDuduData, SplitsPlayerIdAndBoundsCustomData)
{
    EXPECT_EQ(base64Encode("ab"), "YWI=");
    // The id is encoded inside an object of its own, and the remaining fields go to
    // duduCustomData, so the two halves don't overlap.
    EXPECT_EQ(DuduDataUtil::duduPlayerIDEncoded(R"({"playerId": "7", "x": 1})"), base64Encode(R"({"playerId":"7"})"));
    EXPECT_EQ(DuduDataUtil::duduPlayerIDEncoded("not json"), std::nullopt);
    EXPECT_EQ(DuduDataUtil::duduCustomData(R"({"playerId": "7", "x": 1})"), parse(R"({"x": 1})"));

    std::vector<std::string> lines;
    // The sink writes to a local by reference, so it has to be taken out before the test returns.
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    // 768 bytes of JSON encode to exactly 1024 characters; one more byte goes over.
    const Json exact = {{"k", std::string(768 - 8, 'a')}};
    ASSERT_EQ(DuduDataUtil::base64EncodeMap(exact).size(), 1024u);
    EXPECT_TRUE(parse(DuduDataUtil::buildSplitIDCustomData(std::nullopt, exact, "MAX").c_str()).contains("sdkData"));
    // 769 bytes need 257 groups of three, the last one padded, which makes 1028 characters and
    // leaves "sdkData" out.
    const Json over = {{"k", std::string(768 - 8 + 1, 'a')}};
    EXPECT_FALSE(parse(DuduDataUtil::buildSplitIDCustomData(std::nullopt, over, "MAX").c_str()).contains("sdkData"));
    const Json bad = parse(DuduDataUtil::buildSplitIDCustomData(std::string("{oops"), std::nullopt, "MAX").c_str());
    EXPECT_FALSE(bad.contains("customData"));
    setLogSink(nullptr);
    // One line for the oversized data and one for the bad JSON; the case of exactly 1024 logs
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("SDK custom data exceeds 1K size limit"), std::string::npos);
    EXPECT_NE(lines[1].find("Custom data is not a valid json"), std::string::npos);
}

} // namespace

} // namespace vokads
