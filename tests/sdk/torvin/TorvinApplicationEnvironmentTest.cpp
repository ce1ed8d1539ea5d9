/*
 * Tests how the application environment lays out folders, normalises language codes, reports
 * device parameters, keeps player ids and caches the legal age. The first fixture builds an
 * environment and its persistence service directly over a scratch folder, and running its start
 * step again stands for a restart. The second fixture injects a whole core with a fake network
 * route and a scripted Corvane reply, so that a refresh can be held offline and then released.
 * Both use process-wide state, namely the keychain folder and the notification centre, which is
 * why each teardown undoes what its setup or tests registered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include <json/reader.h>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/network/TorvinCorvaneGateway.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"
#include "sdk/torvin/network/TorvinNetwork.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {
namespace {

// Holds the environment without a core around it. Tests register observers under the fixture's own
// address, so the teardown can remove them all with one call.
class TorvinApplicationEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is set through a static call and must be in place before Start builds the
        // environment. It lies inside the scratch folder, so a second Start in the same test finds
        // the same keychain.
        TorvinKeychainWrapper::setFolder(mScratch.Path() + "/Keychain");
        Start();
    }
    void TearDown() override
    {
        // The observers' lambdas refer to locals of the test body, which are already gone here.
        // Removing them first means a later post cannot reach into a finished test.
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        TorvinKeychainWrapper::setFolder(std::string());
    }
    // A fresh environment and service over the same folders, as after a restart.
    void Start()
    {
        mEnvironment = std::make_unique<TorvinApplicationEnvironment>(TorvinTest::TestApplication(mScratch.Path()), "stage");
        // The service takes the environment's plain address and the environment is then given the
        // service's, so both objects must exist before either setup runs. The call to restore
        // comes last, and the tests that check for kept values read them only after it.
        mService = std::make_unique<TorvinPersistenceServiceImpl>(mEnvironment.get(), &mLoop, std::string());
        mEnvironment->setPersistenceService(mService.get());
        mEnvironment->setup();
        mService->setup();
        mEnvironment->restore();
    }

    // Members are destroyed from the last to the first: the service goes before the environment
    // and the loop whose addresses it was given, and the scratch folder goes after everything that
    // works in it.
    TorvinTest::ScratchFolder mScratch;
    TorvinRunLoop mLoop;
    std::unique_ptr<TorvinApplicationEnvironment> mEnvironment;
    std::unique_ptr<TorvinPersistenceServiceImpl> mService;
};

TEST_F(TorvinApplicationEnvironmentTest, FoldersFollowTheConfigurationAndTempIsEmptied)
{
    EXPECT_EQ(mEnvironment->getDocumentPath(), mScratch.Path() + "/Documents/Torvin/stage");
    EXPECT_EQ(mEnvironment->getTempPath(), mScratch.Path() + "/Caches/Torvin/stage/temp");
    // Leaves a file behind by hand, so that the second setup has something to clear. The is_empty
    // check also needs the folder itself to exist still, since it throws for a missing path.
    std::FILE* left = std::fopen((mEnvironment->getTempPath() + "/left.tmp").c_str(), "w");
    ASSERT_TRUE(left);
    std::fclose(left);
    mEnvironment->setup();
    EXPECT_TRUE(std::filesystem::is_empty(mEnvironment->getTempPath()));
    // The vendor id is made once and kept.
    const std::string vendor = mEnvironment->getIdentifierForVendor();
    // 36 characters is the length of a UUID in text form: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(vendor.size(), 36u);
    EXPECT_EQ(mEnvironment->getIdentifierForVendor(), vendor);
}

TEST_F(TorvinApplicationEnvironmentTest, LanguageCodesAreNormalisedAndOnlyTheGamesChoiceIsKept)
{
    EXPECT_EQ(mEnvironment->validatedLanguageCode("en_US"), "en-US");
    EXPECT_EQ(mEnvironment->validatedLanguageCode("abcd"), "abcd");  // logged, still returned
    EXPECT_FALSE(mEnvironment->validatedLanguageCode(""));
    // Counts the notifications that the three language changes below cause. The first gives fr-CA
    // and the second de-DE; the third is already de-DE once the second has been normalised, so the
    // total stays at 2.
    int changes = 0;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinApplicationEnvironment::kLanguageChangeNotification,
                                                          nullptr, [&](const TorvinNotification&) { ++changes; });
    mEnvironment->setApplicationLanguageCode("fr_CA", true);
    mEnvironment->setApplicationLanguageCode("de_DE");
    mEnvironment->setApplicationLanguageCode("de-DE");  // saved again, no notification
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mEnvironment->getShortApplicationLanguageCode(), "de");
    // The restarted service shares only the folders with the old one, so the held values are
    // synchronised before Start replaces it. What comes back is the normalised de-DE, not the
    // de_DE that was passed in.
    mService->synchronize();
    Start();
    EXPECT_EQ(mEnvironment->getApplicationLanguageCode(), "de-DE");
}

TEST_F(TorvinApplicationEnvironmentTest, LanguageAndRegionFieldsAreCheckedAgainstTheIsoCodes)
{
    // Collects the log's output in place of the system's. The log is connected at error level, so
    // the lines counted below are the complaints about bad fields and not lesser messages.
    std::vector<std::string> lines;
    TorvinLogImpl::getComponent().resetForTesting();
    TorvinLogImpl::getComponent().setSystemSink([&](const std::string& line) { lines.push_back(line); });
    TorvinLogSettings log;
    log.hasLevel = true;
    log.level = kTorvinLogError;
    TorvinLogImpl::getComponent().connectToCore(log, 1);
    const struct {
        const char* code;
        std::vector<std::string> complaints;
    } cases[] = {
        {"en_US", {}},
        {"zh-Hant-TW", {}},
        {"haw", {}},
        {"qq-QQ", {"Unknown language field qq in language code qq-QQ", "Unknown region field QQ in language code qq-QQ"}},
        {"fr-XQ", {"Unknown region field XQ in language code fr-XQ"}},
        {"abcd", {"Malformed language code abcd cannot be validated"}},
    };
    // A complaint never makes the code unusable: even abcd must return a value. The lines are
    // cleared for each case, and the sizes are asserted equal before the loop indexes both lists.
    // For qq-QQ the order matters too, with the language field reported before the region field.
    for (const auto& c : cases) {
        lines.clear();
        EXPECT_TRUE(mEnvironment->validatedLanguageCode(c.code)) << c.code;
        ASSERT_EQ(lines.size(), c.complaints.size()) << c.code;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.complaints[i]), std::string::npos) << lines[i];
    }
    // The sink refers to the local list of lines, so the log is reset while that list still
    // exists.
    TorvinLogImpl::getComponent().resetForTesting();
}

TEST_F(TorvinApplicationEnvironmentTest, DeviceParametersAndCarrier)
{
    for (const char* key : {"idfv", "systemName", "systemVersion", "cpuCoreCount", "cpuFrequency", "deviceLanguage",
                            "deviceLocale", "limitAdTracking", "countryCode", "platform", "displayWidth", "displayHeight",
                            "deviceModel", "deviceProduct", "deviceManufacturer", "deviceMemory", "deviceCodename",
                            "deviceAbis", "idfa"})
        EXPECT_TRUE(mEnvironment->getParameter(key)) << key;
    // The parameter and the getter must give one and the same id, so a caller may use either.
    EXPECT_EQ(mEnvironment->getParameter("idfv"), mEnvironment->getIdentifierForVendor());
    EXPECT_EQ(mEnvironment->getParameter("limitAdTracking"), "true");
    EXPECT_FALSE(mEnvironment->getParameter("iadAttributionDetails"));
    EXPECT_EQ(mEnvironment->getParameter("cpuFrequency")->find_first_not_of("0123456789"), std::string::npos);
    // No cellular provider here; the rule for one that exists.
    mEnvironment->resume();
    EXPECT_EQ(mEnvironment->getCarrier(), "000000");
    EXPECT_FALSE(mEnvironment->getCarrierName());
    // The identifier is the country code followed by the network code, each padded with zeros to
    // three digits: 1 and 5 give 001005. With an empty network code the carrier's name decides, so
    // Verizon yields 012 and a name without a rule yields 000.
    EXPECT_EQ(TorvinApplicationEnvironment::carrierIdentifier("310", "", "Verizon"), "310012");
    EXPECT_EQ(TorvinApplicationEnvironment::carrierIdentifier("1", "5", "Other"), "001005");
    EXPECT_EQ(TorvinApplicationEnvironment::carrierIdentifier("310", "", "Other"), "310000");
}

TEST_F(TorvinApplicationEnvironmentTest, PlayerIdsNotifyAndTheGamesIdIsKept)
{
    // Each notification carries the whole map as it stands after the change. Setting social,
    // setting the game's id and removing social make three; removing an id that was not there
    // makes none. The last map therefore holds only gamePlayerId.
    std::vector<TorvinUserInfo> maps;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinApplicationEnvironment::kPlayerIdMapChangeNotification,
                                                          nullptr, [&](const TorvinNotification& n) { maps.push_back(n.userInfo); });
    mEnvironment->setPlayerId("", "missing");  // nothing to remove: no notification
    mEnvironment->setPlayerId("p1", "social");
    mEnvironment->setGameSpecifiedPlayerId("g7");
    mEnvironment->setPlayerId("", "social");
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps.back(), (TorvinUserInfo{{"gamePlayerId", "g7"}}));
    mService->synchronize();
    Start();
    EXPECT_EQ(mEnvironment->getGameSpecifiedPlayerId(), "g7");
}

// The Corvane layer as the environment sees it: answers each GET with the reply the test set.
class ScriptedCorvane : public TorvinComponent, public TorvinCorvaneGateway {
public:
    std::string getComponentId() const override { return kComponentId; }
    // Answers before it returns. While the network is up, a test can therefore check the outcome
    // straight after asking for a refresh, without pumping the run loop.
    void sendGetToServer(const std::string& serverUrlKey, const std::string& api, Completion completion) override
    {
        asked.push_back(serverUrlKey + " " + api);
        completion(reply);
    }
    Reply reply;
    std::vector<std::string> asked;
};

// A whole core whose route the test switches, with the scripted Corvane layer registered.
class TorvinAgeComplianceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinLogImpl::getComponent().resetForTesting();
        TorvinCoreSettings settings;
        settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.configurationName = "stage";
        settings.application = TorvinTest::TestApplication(mScratch.Path());
        // Answers at once with an empty object and no error, and counts the asks. The empty object
        // is what later reads as {} in the iadAttributionDetails parameter.
        settings.application.attribution = [this](auto answer) {
            ++mAttributionAsks;
            answer(Json::Value(Json::objectValue), std::nullopt);
        };
        settings.keychainFolder = mScratch.Path() + "/Keychain";
        settings.network.reachabilityFactory = [this] {
            return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute);
        };
        // The core is injected before getInstance is called, so that the instance handed out is
        // this one with its test settings. The scripted layer and the observer are then put in
        // place before the launch is announced, so nothing that the launch starts can miss them.
        TorvinBase::injectCore(std::make_unique<TorvinBaseCore>(settings));
        mCore = TorvinBase::getInstance();
        mCore->componentManager().registerComponent(mCorvane, TorvinCorvaneGateway::kComponentId);
        TorvinNotificationCenter::defaultCenter().addObserver(
            this, TorvinApplicationEnvironment::kAgeComplianceRefreshedNotification, nullptr,
            [this](const TorvinNotification& n) { mRefreshes.push_back(n.userInfo); });
        mCore->applicationLifecycle()->notifyApplicationLaunch({});
        mEnvironment = mCore->applicationEnvironment();
    }
    void TearDown() override
    {
        // The observer goes first, so that nothing posted while the core is being destroyed
        // reaches the fixture. After destroyCurrent the plain pointers to the core and its
        // environment must not be used.
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        TorvinBase::destroyCurrent();
        TorvinKeychainWrapper::setFolder(std::string());
        TorvinLogImpl::getComponent().resetForTesting();
    }
    void ComeOnline()
    {
        // Changing the route only alters what the fake monitor reports. The loop is pumped until
        // the network layer has taken it up, and then once more to run the work that the change of
        // status queued.
        mRoute->store(Tavo::IHttpDriver::ReachableViaWiFi);
        ASSERT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), [this] {
            return mCore->network()->getNetworkStatus() == kTorvinNetworkOk;
        }));
        mCore->mainRunLoop().runPending();
    }

    TorvinTest::ScratchFolder mScratch;
    // Shared with the monitor that the core creates, so the value lives as long as either needs
    // it. It starts as not reachable, so each test begins offline and chooses when to connect.
    std::shared_ptr<std::atomic<int>> mRoute = std::make_shared<std::atomic<int>>(Tavo::IHttpDriver::NotReachable);
    std::shared_ptr<ScriptedCorvane> mCorvane = std::make_shared<ScriptedCorvane>();
    std::vector<TorvinUserInfo> mRefreshes;
    int mAttributionAsks = 0;
    TorvinBaseCore* mCore = nullptr;
    TorvinApplicationEnvironment* mEnvironment = nullptr;
};

TEST_F(TorvinAgeComplianceTest, TheFirstNetworkChangeStartsTheWaitingRefreshAndTheAttribution)
{
    mCorvane->reply.json = Json::Value(Json::objectValue);
    mCorvane->reply.json.value()["agerequirements"]["minLegalRegAge"] = 16;
    // -1 means that no valid age is held. The refresh below must leave both the Corvane layer and
    // the attribution unasked until the route changes.
    EXPECT_EQ(mEnvironment->getAgeCompliance(), -1);
    mEnvironment->refreshAgeCompliance();  // offline: waits for the network
    EXPECT_TRUE(mCorvane->asked.empty());
    EXPECT_EQ(mAttributionAsks, 0);
    ComeOnline();
    EXPECT_EQ(mCorvane->asked, (std::vector<std::string>{"geoip.url /rest/agerequirements/ip"}));
    ASSERT_EQ(mRefreshes.size(), 1u);
    EXPECT_EQ(mRefreshes[0], (TorvinUserInfo{{"result", "1"}}));
    EXPECT_EQ(mEnvironment->getAgeCompliance(), 16);
    // The attribution details, once known, are kept and not asked for again.
    EXPECT_EQ(mAttributionAsks, 1);
    EXPECT_EQ(mEnvironment->getParameter("iadAttributionDetails"), "{}");
    // A further request must not reach the callback, because the details are already held; the
    // count stays at 1.
    mEnvironment->requestAttributionData();
    EXPECT_EQ(mAttributionAsks, 1);
}

TEST_F(TorvinAgeComplianceTest, BadRepliesEndTheRefreshWithAnErrorAndStoreNothing)
{
    ComeOnline();
    auto object = [](const char* text) {
        Json::Value value;
        std::istringstream in(text);
        Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr);
        return value;
    };
    // A missing reply and a reply that is not an object both count as empty. An object with a code
    // becomes a server error under that code. The age must be a positive number: 0 is refused, and
    // so is 13 written as text.
    const struct {
        std::optional<Json::Value> json;
        std::optional<TorvinError> transportError;
        const char* error;
    } cases[] = {
        {std::nullopt, std::nullopt, "TorvinError(1006): Empty response from server"},
        {object("[1]"), std::nullopt, "TorvinError(1006): Empty response from server"},
        {object(R"({"code": 7, "message": "blocked region"})"), std::nullopt, "CorvaneServerError(7): blocked region"},
        {object(R"({"agerequirements": 13})"), std::nullopt,
         "TorvinError(1006): Invalid response from server about age requirements."},
        {object(R"({"agerequirements": {"minLegalRegAge": 0}})"), std::nullopt,
         "TorvinError(1006): Invalid response from server about minimum age as 0."},
        {object(R"({"agerequirements": {"minLegalRegAge": "13"}})"), std::nullopt,
         "TorvinError(1006): Invalid response from server about minimum age as \"13\"."},
        // A failed exchange is reported as a failure, never as a fresh age.
        {std::nullopt, TorvinError::errorWithErrorCode(kTorvinErrorTimeout, std::string("Network request timeout")),
         "TorvinError(1007): Network request timeout"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that exactly one notification belongs to it. The error is
        // compared by its beginning only, which leaves room for a cause after it, and the age must
        // still be -1, so no bad reply was stored.
        mRefreshes.clear();
        mCorvane->reply.json = c.json;
        mCorvane->reply.transportError = c.transportError;
        mEnvironment->refreshAgeCompliance();
        ASSERT_EQ(mRefreshes.size(), 1u) << c.error;
        EXPECT_EQ(mRefreshes[0]["result"], "0") << c.error;
        EXPECT_EQ(mRefreshes[0]["error"].rfind(c.error, 0), 0u) << mRefreshes[0]["error"];
        EXPECT_EQ(mEnvironment->getAgeCompliance(), -1) << c.error;
    }
}

TEST_F(TorvinAgeComplianceTest, AStoredAgeLastsOneDayLessASecond)
{
    // This is the store the environment itself reads, so writing to it stands in for an earlier
    // refresh. The age is kept as text and comes back as a number.
    std::shared_ptr<TorvinPersistenceImpl> cache = mCore->persistenceService()->getPersistenceForTorvinComponent(
        TorvinApplicationEnvironment::kComponentId, kTorvinStorageCache);
    ASSERT_TRUE(cache);
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    cache->setValue(Json::Value("18"), "ageRequirement");
    // A day is 86400 seconds. A record 86399 seconds old still counts, even with the moment that
    // passes before the check, while one of 86400 seconds is treated as if there were none.
    cache->setValue(Json::Value(now - 86399.0), "timeRetrieved");
    EXPECT_EQ(mEnvironment->getAgeCompliance(), 18);
    cache->setValue(Json::Value(now - 86400.0), "timeRetrieved");
    EXPECT_EQ(mEnvironment->getAgeCompliance(), -1);
}

} // namespace
} // namespace QZ::Torvin
