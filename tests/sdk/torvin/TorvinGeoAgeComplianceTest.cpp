#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "TorvinLocalServer.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/core/TorvinBridge.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"
#include "sdk/torvin/tracking/TorvinTracking.h"
#include "sdk/torvin/tracking/TorvinTrackingCorvaneImpl.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"

namespace QZ::Torvin {

using Base::TorvinCppAgeComplianceImpl;
using Base::TorvinCppAgeComplianceService;
using Base::TorvinCppError;

namespace {

constexpr const char* kRequirementsPath = "/proxy/identity/geoagerequirements";

Json::Value Requirements(const char* country, int age)
{
    Json::Value value(Json::objectValue);
    value["country"] = country;
    value["minLegalRegAge"] = age;
    return value;
}

// `years` calendar years before `now`, UTC.
time_t YearsAgo(int years, time_t now = std::time(nullptr))
{
    std::tm fields{};
    gmtime_r(&now, &fields);
    fields.tm_year -= years;
    return timegm(&fields);
}

} // namespace

class TorvinGeoAgeComplianceTest : public TorvinLocalServerTest {
protected:
    // The compliance answer, waiting for a fetch while the owner's loop runs.
    std::pair<bool, TorvinCppError> Check(const std::shared_ptr<TorvinCppAgeComplianceImpl>& service, time_t birthdate)
    {
        auto result = std::make_shared<std::promise<std::pair<bool, TorvinCppError>>>();
        std::future<std::pair<bool, TorvinCppError>> done = result->get_future();
        service->checkCompliance(birthdate, [result](bool compliant, const TorvinCppError& error) { result->set_value({compliant, error}); });
        EXPECT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [&] {
            return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
        return done.get();
    }
    void LaunchReady()
    {
        Launch();
        ASSERT_TRUE(PumpUntilFinished());
    }
};

TEST_F(TorvinGeoAgeComplianceTest, TheAgeTestCountsCalendarYears)
{
    // Born 13 calendar years before a reading of the clock is old enough at that reading, a minute
    // later is not. One reading for both sides: on 29 February and on 1 March both count back to
    // a 1 March, so a reading on either side of that midnight would find the instant a day apart.
    const time_t now = std::time(nullptr);
    EXPECT_TRUE(TorvinCppAgeComplianceImpl::isCompliant(YearsAgo(13, now), 13, now));
    EXPECT_FALSE(TorvinCppAgeComplianceImpl::isCompliant(YearsAgo(13, now) + 60, 13, now));
    // Without a time given the test counts from the clock's.
    EXPECT_TRUE(TorvinCppAgeComplianceImpl::isCompliant(YearsAgo(13) - 86400, 13));
    EXPECT_FALSE(TorvinCppAgeComplianceImpl::isCompliant(YearsAgo(13) + 60, 13));
    EXPECT_FALSE(TorvinCppAgeComplianceImpl::isCompliant(TorvinCppAgeComplianceImpl::kNoBirthdate, 0));
    // 29 February 2024 less 13 years is 1 March 2011.
    EXPECT_TRUE(TorvinCppAgeComplianceImpl::isCompliant(1298937600, 13, 1709164800));
    EXPECT_FALSE(TorvinCppAgeComplianceImpl::isCompliant(1298937601, 13, 1709164800));
}

TEST_F(TorvinGeoAgeComplianceTest, RequirementsAreCheckedWithReasons)
{
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"null", "geoAgeRequirements is null"},
        {R"({"country": 1, "minLegalRegAge": 13})", "country is invalid or missing from geoAgeRequirements payload."},
        {R"({"country": "US", "minLegalRegAge": -1})", "minLegalRegAge is invalid or missing from geoAgeRequirements payload."},
        {R"({"country": "US"})", "minLegalRegAge is invalid or missing from geoAgeRequirements payload."},
        {R"({"country": "US", "minLegalRegAge": 13, "region": "CA"})", ""},
    };
    for (const Case& c : cases) {
        const Json::Value value = TorvinUtility::convertJSONStringToObject(c.json).value_or(Json::Value());
        const TorvinCppError error = TorvinCppAgeComplianceImpl::isInvalidRequirements(value);
        EXPECT_EQ(error.isError() ? error.getReason() : std::string(), c.reason) << c.json;
    }
    Json::Value read;
    EXPECT_EQ(TorvinCppAgeComplianceImpl::readRequirementsReply(404, "", read).getReason(),
              "refreshGeoAgeRequirements(): Unexpected status code 404");
    EXPECT_EQ(TorvinCppAgeComplianceImpl::readRequirementsReply(200, "{oops", read).getReason(),
              "refreshGeoAgeRequirements(): Response is missing geoAgeRequirements");
}

TEST_F(TorvinGeoAgeComplianceTest, StatusFollowsTheBirthdateAndTheRequirementsTable)
{
    Launch();
    auto service = std::make_shared<TorvinCppAgeComplianceImpl>();
    EXPECT_EQ(service->getComplianceStatus(), TorvinCppAgeComplianceService::BirthdateMissing);
    service->setBirthdate(YearsAgo(20));
    EXPECT_EQ(service->getComplianceStatus(), TorvinCppAgeComplianceService::RequirementsUnavailable);
    struct Case {
        int birthYearsAgo;
        int minimumAge;
        time_t fetchedAgo;
        TorvinCppAgeComplianceService::ComplianceStatus status;
    };
    const Case cases[] = {
        {20, 13, 0, TorvinCppAgeComplianceService::Compliant},
        {12, 13, 0, TorvinCppAgeComplianceService::NotCompliant},
        {16, 16, 10, TorvinCppAgeComplianceService::Compliant},
        {20, 13, 86400, TorvinCppAgeComplianceService::RequirementsUnavailable},
        {20, 13, -100, TorvinCppAgeComplianceService::RequirementsUnavailable},
    };
    for (const Case& c : cases) {
        service->setBirthdate(YearsAgo(c.birthYearsAgo));
        service->setRequirements(Requirements("DE", c.minimumAge), std::time(nullptr) - c.fetchedAgo);
        EXPECT_EQ(service->getComplianceStatus(), c.status) << c.birthYearsAgo << " " << c.minimumAge << " " << c.fetchedAgo;
    }
}

TEST_F(TorvinGeoAgeComplianceTest, RequirementsComeFromTheIdentityProxy)
{
    LaunchReady();
    auto service = std::make_shared<TorvinCppAgeComplianceImpl>();
    auto [compliant, error] = Check(service, YearsAgo(30));
    EXPECT_TRUE(error.isEmpty()) << error.getReason();
    EXPECT_TRUE(compliant);
    std::tie(compliant, error) = Check(service, YearsAgo(5));
    EXPECT_FALSE(compliant);
    // Fetched once: valid requirements are kept.
    const std::vector<TavoServer::ServerRequest> requests = mServer.Server().GetRequests(kRequirementsPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Param("client_id"), "local-identity-client");
    // Kept for a restart.
    auto restarted = std::make_shared<TorvinCppAgeComplianceImpl>();
    restarted->loadRequirementsFromPersistence();
    restarted->setBirthdate(YearsAgo(30));
    EXPECT_EQ(restarted->getComplianceStatus(), TorvinCppAgeComplianceService::Compliant);
}

TEST_F(TorvinGeoAgeComplianceTest, AFailedFetchReportsItsStatus)
{
    TavoServer::ScriptedFailure failure;
    failure.value = 404;
    mServer.Server().ScriptFailure(kRequirementsPath, failure);
    LaunchReady();
    auto service = std::make_shared<TorvinCppAgeComplianceImpl>();
    auto [compliant, error] = Check(service, YearsAgo(30));
    EXPECT_FALSE(compliant);
    EXPECT_EQ(error.getCode(), 1006);
    EXPECT_EQ(error.getReason(), "refreshGeoAgeRequirements(): Unexpected status code 404");
}

TEST_F(TorvinGeoAgeComplianceTest, TheBirthdateIsKeptEncryptedAndNeverLogged)
{
    Launch();
    const time_t birthdate = YearsAgo(25) + 12345;
    const std::string text = std::to_string(static_cast<int64_t>(birthdate));
    std::vector<std::string> announced;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinCppAgeComplianceImpl::kDobUpdateNotification, nullptr,
                                                          [&](const TorvinNotification& n) { announced.push_back(n.userInfo.at("dob")); });
    auto service = std::make_shared<TorvinCppAgeComplianceImpl>();
    service->setBirthdate(birthdate);
    service->setBirthdate(birthdate);
    EXPECT_EQ(announced, std::vector<std::string>{text});
    EXPECT_TRUE(Logged("setBirthdate(): New birthdate matches old birthdate, not updating"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(mScratch.Path())) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(bytes.str().find(text), std::string::npos) << entry.path();
    }
    EXPECT_FALSE(Logged(text));
    auto restarted = std::make_shared<TorvinCppAgeComplianceImpl>();
    restarted->restore();
    EXPECT_EQ(restarted->getBirthdate(), birthdate);
    EXPECT_EQ(announced.size(), 2u);
}

TEST_F(TorvinGeoAgeComplianceTest, BridgeFunctionsReachTheEnvironmentAndTracking)
{
    EXPECT_EQ(Bridge::getCorvaneId(), "");
    EXPECT_FALSE(Bridge::isDataAvailable());
    LaunchReady();
    EXPECT_TRUE(Bridge::isDataAvailable());
    EXPECT_EQ(Bridge::getMirathClientId(), "local-identity-client");
    EXPECT_EQ(Bridge::getSellId(), "12");
    EXPECT_FALSE(Bridge::getServerUrlWithKey("vorel.proxy").empty());
    EXPECT_FALSE(Bridge::isTrackingEnabled());
    Bridge::setTrackingEnabled(true);
    EXPECT_TRUE(Bridge::isTrackingEnabled());
    Bridge::addCustomSessionValue("ageGateDob", "1990-04");
    Bridge::logEvent("CORVANETRACKING::CUSTOM", {{"eventType", "90001"}, {"keyType01", "15"}, {"keyValue01", "x"}});
    auto corvane = std::dynamic_pointer_cast<TorvinTrackingThreadProxy>(TorvinBase::getComponent(TorvinTrackingCorvaneImpl::kComponentId));
    ASSERT_TRUE(corvane);
    std::string dob;
    corvane->inspect([&](TorvinTrackingImplBase& impl) { dob = impl.customSessionData()["ageGateDob"].asString(); });
    EXPECT_EQ(dob, "1990-04");
}

} // namespace QZ::Torvin
