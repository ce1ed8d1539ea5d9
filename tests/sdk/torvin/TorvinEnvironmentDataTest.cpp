#include <gtest/gtest.h>

#include "sdk/torvin/corvane/TorvinEnvironmentDataContainer.h"

namespace QZ::Torvin {
namespace {

TorvinEnvironmentDataContainer DirectedRecord()
{
    TorvinEnvironmentDataContainer record;
    record.directionResponse["sellId"] = 12;
    record.directionResponse["productId"] = 345;
    record.directionResponse["hwId"] = 6;
    record.directionResponse["clientId"] = "client";
    record.directionResponse["clientSecret"] = "secret";
    record.directionResponse["mdmAppKey"] = "";
    record.directionResponse["appUpgrade"] = 2;
    record.directionResponse["disabledFeatures"].append("tracking");
    record.serverUrls["corvane.user"] = "https://user.example";
    record.qzDeviceId = "device";
    record.corvaneAnonymousId = "anon";
    record.anonymousUserToken = "token";
    record.mostRecentDirectorResponseTimestamp = 1700000000.5;
    return record;
}

TEST(TorvinEnvironmentDataTest, TheDirectorReplyIsReadByItsKeys)
{
    TorvinEnvironmentDataContainer record = DirectedRecord();
    EXPECT_EQ(record.getSellId(), "12");
    EXPECT_EQ(record.getProductId(), "345");
    EXPECT_EQ(record.getKestromClientSecret(), "secret");
    EXPECT_FALSE(record.getQovMdmAppKey());
    EXPECT_EQ(record.getLatestAppVersionCheckResult(), 2);
    EXPECT_EQ(record.getTrackingPostInterval(), -1);
    EXPECT_TRUE(record.isFeatureDisabled("tracking"));
    EXPECT_FALSE(record.isFeatureDisabled("push"));
    record.directionResponse["appUpgrade"] = 3;
    EXPECT_EQ(record.getLatestAppVersionCheckResult(), 0);
}

TEST(TorvinEnvironmentDataTest, OverridesWinAndAnEmptyValueRemovesThem)
{
    TorvinEnvironmentDataContainer record = DirectedRecord();
    EXPECT_FALSE(record.setServerUrl("corvane.user", "https://override.example"));
    EXPECT_EQ(record.getServerUrlWithKey("corvane.user"), "https://override.example");
    EXPECT_FALSE(record.setServerUrl("corvane.user", ""));
    EXPECT_EQ(record.getServerUrlWithKey("corvane.user"), "https://user.example");
    const std::optional<TorvinError> error = record.setServerUrl("", "https://x");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), kTorvinErrorInvalidArgument);
}

TEST(TorvinEnvironmentDataTest, DifferencesNameTheChangedValues)
{
    const TorvinEnvironmentDataContainer a = DirectedRecord();
    TorvinEnvironmentDataContainer b = DirectedRecord();
    // The URL roles not set in either record count as differences: a missing value always does.
    const std::set<std::string> missingUrls = {
        "ENVIRONMENT_KEY_SERVER_URL_CORVANE_PRODUCT", "ENVIRONMENT_KEY_SERVER_URL_CORVANE_S2S",
        "ENVIRONMENT_KEY_SERVER_URL_CORVANE_TRACKING", "ENVIRONMENT_KEY_SERVER_URL_QZDP_FRIENDS_HOST",
        "ENVIRONMENT_KEY_SERVER_URL_APPLE_CERT"};
    EXPECT_EQ(a.getKeysOfDifferences(b), missingUrls);
    b.qzDeviceId = "other";
    b.directionResponse["appUpgrade"] = 1;
    std::set<std::string> expected = missingUrls;
    expected.insert("ENVIRONMENT_KEY_QZDEVICEID");
    expected.insert("ENVIRONMENT_KEY_APPVERSION_CHECK_RESULT");
    EXPECT_EQ(a.getKeysOfDifferences(b), expected);
    TorvinEnvironmentDataContainer full = DirectedRecord();
    for (const char* role : {"corvane.product", "corvane.s2s", "corvane.tracking", "qzdp.friends.host", "applecert.url"})
        full.serverUrls[role] = std::string("https://") + role;
    EXPECT_FALSE(full.getKeysOfDifferences(full));
}

TEST(TorvinEnvironmentDataTest, TheArchiveRoundTripsWithoutTheToken)
{
    TorvinEnvironmentDataContainer record = DirectedRecord();
    record.setServerUrl("corvane.s2s", "https://s2s.example");
    const Json::Value archived = record.archive();
    EXPECT_EQ(archived["dataVersion"].asInt(), 2);
    const TorvinEnvironmentDataContainer back = TorvinEnvironmentDataContainer::unarchive(archived);
    EXPECT_EQ(back.directionResponse, record.directionResponse);
    EXPECT_EQ(back.overrideUrls, record.overrideUrls);
    EXPECT_EQ(back.serverUrls, record.serverUrls);
    EXPECT_EQ(back.qzDeviceId, "device");
    EXPECT_EQ(back.corvaneAnonymousId, "anon");
    EXPECT_EQ(back.mostRecentDirectorResponseTimestamp, record.mostRecentDirectorResponseTimestamp);
    EXPECT_EQ(back.getAnonymousUserToken(), "");
    // Fields of the wrong type are left empty rather than trusted.
    Json::Value odd;
    odd["m_qzDeviceId"] = 5;
    odd["m_serverUrls"] = "not a map";
    const TorvinEnvironmentDataContainer empty = TorvinEnvironmentDataContainer::unarchive(odd);
    EXPECT_EQ(empty.qzDeviceId, "");
    EXPECT_TRUE(empty.serverUrls.empty());
}

} // namespace
} // namespace QZ::Torvin
