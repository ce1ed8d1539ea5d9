#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/consent/ConsentService.h"
#include "sdk/vokcentralservices/core/SecretBox.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"
#include "sdk/vokcentralservices/services/ServiceBuilders.h"

#include "BusRecorder.h"
#include "FakeConsentPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vokcentralservices::test {

namespace {

// Both regimes apply and each document is at version 1, so an answer stored as accepted at version
// 1 is current and one at version 0 is out of date. No age thresholds are given, so the service's
// own defaults decide who is a teen or a child.
constexpr const char* kFullConfig = R"({"gdprApplies": true, "ageGateApplies": true,
    "meta": {"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1}})";

// Keeps the host's callbacks in the order they came. A run that ends without an error leaves an
// entry such as "showFinished:" with nothing after the colon.
class HostRecorder : public IConsent::Callback {
public:
    std::vector<std::string> shows; // "status:error"
    std::vector<ConsentResult> results;
    void onShowConsent(const std::string&, const std::string& status, const std::string& error) override
    {
        shows.push_back(status + ":" + error);
    }
    void onConsentUpdated(const ConsentResult& result) override { results.push_back(result); }
};

// Stands in for the profile service: updateValue is kept, the other setters do nothing and the
// queries report nothing pending.
class ProfileRecorder : public IProfileService {
public:
    // The flag is true for a value written for the device and false for one written for the
    // player's profile.
    std::vector<std::pair<ProfileValueUpdate, bool>> writes;
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override {}
    void setTagsGeneration(int) override {}
    void updateValue(const ProfileValueUpdate& update, bool device) override { writes.emplace_back(update, device); }
    void recordAnalyticsRequest(const std::map<std::string, std::string>&) override {}
    std::map<std::string, ProfileValueUpdate> pendingWrites() const override { return {}; }
    std::int64_t countPendingAttributeUpdates() const override { return 0; }
    bool hasPendingAttributeUpdateFor(const std::string&) const override { return false; }
    std::string value(const std::string& name, bool device) const
    {
        for (const auto& [update, onDevice] : writes) {
            if (update.name == name && onDevice == device)
                return update.val;
        }
        return "<none>";
    }
};

class ConsentFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter outlives the fixture, so each test gets a bus handle of its own, starting at
        // 9101, and does not meet a bus left from an earlier test.
        static int handles = 9100;
        bus = createEventBus(++handles, "EventBus-consent");
        // The recorder is attached before any service exists, so it also catches the first events
        // of a run.
        recorder = std::make_unique<BusRecorder>(bus, "rec", std::vector<std::string>{"#csdk.vokCentralServices.evt"});
        events = std::make_shared<BusEventPublisher>(BusEventPublisher::Settings{bus, TOKEN_GLOBAL, "", {}, true});
        // A fixed June 2023 makes the ages in the tests stable: born 1990-05 is 33, 2008-01 is 15
        // and 2015-01 is 8.
        platform->now = localTime(2023, 6, 1);
    }
    // The service and the recorder both work on the bus, so they are released before it is
    // destroyed.
    void TearDown() override
    {
        service.reset();
        recorder.reset();
        destroyEventBus(bus);
    }
    // Hands over the doubles the fixture holds at this moment. A case that replaces the platform,
    // page, tags, profile or host must do so before this call, or the service goes on using the
    // old one.
    void makeService()
    {
        service = ConsentService::create(platform, page, Logger(platform, nullptr, nullptr, true, false), tags,
                                         profile, config, "Game");
        service->setCallback(host);
        service->setEventPublisher(events);
    }
    // Drains the recorder first so that events still queued on the bus are counted. The result
    // covers the whole test, not just the latest service: in a loop over cases the earlier cases'
    // events come first, which is why such tests look at back().
    std::vector<RecordedEvent> published(const std::string& action)
    {
        recorder->drain();
        std::vector<RecordedEvent> out;
        for (const RecordedEvent& e : recorder->events("#csdk.vokCentralServices.evt")) {
            if (e.action == action)
                out.push_back(e);
        }
        return out;
    }
    // Renders each consent event as "event/source" in publishing order, so that a whole sequence
    // can be compared at once. An event with no source ends in a bare slash.
    std::vector<std::string> consentEvents()
    {
        std::vector<std::string> out;
        for (const RecordedEvent& e : published("consentEvent"))
            out.push_back(e.json()["event"].get<std::string>() + "/" + e.json().value("source", ""));
        return out;
    }
    // Searches the log lines of the current platform for a substring. After a case replaces the
    // platform, lines logged on the old one no longer count.
    bool logged(const std::string& text)
    {
        for (const std::string& line : platform->logLines()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    vokeventbus_EventBus bus = nullptr;
    std::unique_ptr<BusRecorder> recorder;
    std::shared_ptr<BusEventPublisher> events;
    std::shared_ptr<ManualClockPlatform> platform = std::make_shared<ManualClockPlatform>();
    std::shared_ptr<ScriptedConsentPlatform> page = std::make_shared<ScriptedConsentPlatform>();
    std::shared_ptr<ScriptedTags> tags = std::make_shared<ScriptedTags>();
    std::shared_ptr<ProfileRecorder> profile = std::make_shared<ProfileRecorder>();
    std::shared_ptr<HostRecorder> host = std::make_shared<HostRecorder>();
    // Kept across the cases of a loop, so a case that depends on a switch sets it itself.
    CentralServicesConfig config;
    std::shared_ptr<ConsentService> service;
};

} // namespace

// Follows one complete run by an adult: the page's questions, the stored answers, the published
// status, the host's callbacks and the profile writes, then a second run with nothing left to ask.
TEST_F(ConsentFlow, AScriptedPageRunStoresTheAnswersAndPublishesTheStatus)
{
    tags->answer = kFullConfig;
    // The notice and ads answers arrive as events while the page is open; the birth month and the
    // marketing answer arrive in the result when it closes.
    page->pageEvents = {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"};
    page->pageResult = R"({"date_of_birth": "1990-05", "marketing": "yes"})";
    makeService();
    service->show("launch");

    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(page->payloads.size(), 1u);
    const Json payload = Json::parse(page->payloads[0]);
    EXPECT_TRUE(payload["show_terms_update"]);
    EXPECT_TRUE(payload["show_age_gate"]);
    EXPECT_TRUE(payload["show_ads_consent"]);
    EXPECT_FALSE(payload["twoPasses"]);
    EXPECT_EQ(payload["app_name"], "Game");
    EXPECT_EQ(payload["language"], "en-us");

    ConsentStatuses stored;
    // Stored values are read back under the group and the key joined by an underscore, so "age" in
    // the group "agegate" is "agegate_age".
    ASSERT_TRUE(parseConsentLog(platform->settings()["pim_log"], &stored, nullptr));
    EXPECT_EQ(stored.notice, (VersionedStatus{ConsentStatus::Accept, 1}));
    EXPECT_EQ(stored.behavioralAds, (VersionedStatus{ConsentStatus::Accept, 1}));
    EXPECT_EQ(stored.ageGate, (VersionedStatus{ConsentStatus::Accept, 1}));
    // The birth month is stored sealed: the year must not be readable in the setting, yet the
    // page's key must give the exact text back.
    const std::string sealedAge = platform->settings()["agegate_age"];
    EXPECT_EQ(sealedAge.find("1990"), std::string::npos);
    EXPECT_EQ(openSecret(page->key, sealedAge), "1990-05");
    EXPECT_EQ(platform->settings()["agegate_underage"], "false");
    EXPECT_EQ(platform->settings()["gdpr_consent"], "true");

    const auto updates = published("consentStatusUpdated");
    ASSERT_EQ(updates.size(), 1u);
    const Json status = updates[0].json();
    EXPECT_EQ(status["NoticeAccepted"], true);
    EXPECT_EQ(status["targetedAdsAccepted"], true);
    EXPECT_EQ(status["GDPRApplies"], true);
    EXPECT_EQ(status["UnderAge"], false);
    // May 1990 to June 2023 is 33 full years.
    EXPECT_EQ(status["AgeOfUser"], 33);
    EXPECT_EQ(status["qzTargetedMarketing"], true);
    // The age event comes last because the birth month is known only once the page returns its
    // result. It carries the name UNDER_AGE for this adult too, so the event's name alone does not
    // say that the player is a minor; UnderAge in the status does.
    EXPECT_EQ(consentEvents(), (std::vector<std::string>{"CONSENT_FLOW_START/V2", "NOTICE_ACCEPTED/GDPR",
                                                         "CONSENT_ACCEPTED/GDPR", "UNDER_AGE/AGE_GATE"}));
    EXPECT_EQ(host->shows, (std::vector<std::string>{"showStarted:", "showFinished:"}));
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].status.adsAccepted);
    EXPECT_TRUE(host->results[0].status.noticeAccepted);
    EXPECT_EQ(profile->value("BehavioralAdsAccepted", false), "true");
    EXPECT_EQ(profile->value("deviceNoticeAccepted", true), "true");
    EXPECT_TRUE(service->isKnownAdult());
    EXPECT_FALSE(service->isShowing());

    // A later run reuses the load and finds nothing due.
    service->show("launch");
    // The request count stays at 1 and no second page opens, but the host still gets a result for
    // the second run, built from the stored answers.
    EXPECT_EQ(tags->requests, 1);
    EXPECT_EQ(page->payloads.size(), 1u);
    ASSERT_EQ(host->results.size(), 2u);
    EXPECT_TRUE(host->results[1].status.adsAccepted);
}

// Each row pairs stored answers and a configuration with the questions the page must then contain,
// or with no page at all when nothing is due.
TEST_F(ConsentFlow, TheDuePagesFollowTheStoredAnswersAndTheDocument)
{
    const VersionedStatus none{};
    const VersionedStatus accepted{ConsentStatus::Accept, 1};
    // Accepted for version 0 while the configuration is at version 1, so the question is due
    // again.
    const VersionedStatus acceptedBefore{ConsentStatus::Accept, 0};
    const VersionedStatus denied{ConsentStatus::Deny, 1};
    struct Case {
        const char* name;
        bool gdpr;
        bool ageGateApplies;
        bool forceAgeGate;
        // In the order notice, age gate, behavioural ads.
        ConsentStatuses stored;
        const char* birthMonth; // stored sealed; null: none
        bool marketingAsked;
        // Expected: no page at all, or the page with these questions.
        bool page;
        bool notice, ageGate, ads, marketing;
    };
    // Rows that stop after a false page flag leave the four question flags at false, and the loop
    // skips them. A player born 2015-01 is 8 at the test's date, so the ads question is dropped
    // even though it was never answered; "2015" has no month, cannot be read and gets the same
    // treatment.
    const Case cases[] = {
        {"nothing answered", true, true, false, {none, none, none}, nullptr, false, true, true, true, true, false},
        {"everything answered", true, true, false, {accepted, accepted, accepted}, "1990-05", false, false},
        {"a newer notice", true, true, false, {acceptedBefore, accepted, accepted}, "1990-05", false, true, true,
         false, false, false},
        {"ads accepted for an older document", true, true, false, {accepted, accepted, acceptedBefore}, "1990-05",
         false, true, false, false, true, false},
        {"ads refused stays refused", true, true, false, {accepted, accepted, denied}, "1990-05", false, false},
        {"outside GDPR nobody is asked about ads", false, true, false, {none, none, none}, nullptr, false, true, true,
         true, false, false},
        {"no age gate where it does not apply", false, false, false, {none, none, none}, nullptr, false, true, true,
         false, false, false},
        {"the age gate forced by the configuration", false, false, true, {accepted, none, accepted}, nullptr, false,
         true, false, true, false, false},
        {"a stored minor is not asked about ads", true, true, false, {accepted, accepted, none}, "2015-01", false,
         false},
        {"an unreadable birth month counts as a minor", true, true, false, {accepted, accepted, none}, "2015", false,
         false},
        {"the targeted-marketing question asked for", true, true, false, {accepted, accepted, accepted}, "1990-05",
         true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        // A new platform brings empty settings and a new page brings an empty payload list, so
        // neither the answers nor the page count of one case reach the next.
        platform = std::make_shared<ManualClockPlatform>();
        platform->now = localTime(2023, 6, 1);
        page = std::make_shared<ScriptedConsentPlatform>();
        config.forceAgeGate = c.forceAgeGate;
        tags->answer = std::string(R"({"gdprApplies": )") + (c.gdpr ? "true" : "false") + R"(, "ageGateApplies": )" +
                       (c.ageGateApplies ? "true" : "false") +
                       R"(, "meta": {"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1}})";
        // With no answer at all the log is left out entirely, as on a first run, instead of being
        // written with empty entries.
        if (hasAnyStatus(c.stored))
            writeConsentLog(*platform, 1000, c.stored);
        // Sealed with the key of this case's page, which is the one the service gets, so this has
        // to follow the replacement of the page.
        if (c.birthMonth)
            platform->writeSettings("agegate", {{"age", sealSecret(page->key, c.birthMonth)}});
        if (c.marketingAsked)
            platform->writeSettings("marketing", {{"show_marketing", "yes"}});
        makeService();
        service->show("launch");
        // Asserted because the payload is indexed below; the case name is added since the loop has
        // no trace scope.
        ASSERT_EQ(page->payloads.size(), c.page ? 1u : 0u) << c.name;
        if (!c.page)
            continue;
        const Json payload = Json::parse(page->payloads[0]);
        EXPECT_EQ(payload["show_terms_update"], c.notice) << c.name;
        EXPECT_EQ(payload["show_age_gate"], c.ageGate) << c.name;
        EXPECT_EQ(payload["show_ads_consent"], c.ads) << c.name;
        EXPECT_EQ(payload["show_qz_targeted_marketing"], c.marketing) << c.name;
    }
}

// Where the age gate applies, only an age the player gave makes an adult: an age never given
// or one that does not read is a state of its own, recorded as nothing, with no targeted ads
// and the SDKs' modules told of a possible child. The birth month reaches no log line.
TEST_F(ConsentFlow, OnlyAnAnsweredAdultIsAKnownAdult)
{
    // Separates four views of the age that are easy to confuse: whether the player is a known
    // adult, whether the age group is known, what the host is told and what the modules on the bus
    // are told.
    struct Case {
        const char* name;
        const char* storedBirth; // answered in an earlier run, stored sealed; null: none
        const char* birth;       // the page's "date_of_birth"; null: none given
        bool knownAdult;
        bool ageGroupKnown;
        bool underAge;
        // Differs from underAge in the unanswered and unreadable rows: the host hears false
        // together with an unknown age group, while the bus event says true, so its listeners act
        // as if for a child.
        bool modulesHearUnderAge;
    };
    // At the test's date 1990-05 gives 33, 2008-01 gives 15 and 2015-01 gives 8. The value "1990"
    // has no month and so does not read as an age.
    const Case cases[] = {
        {"answered adult", nullptr, "1990-05", true, true, false, false},
        {"answered teen", nullptr, "2008-01", false, true, false, false},
        {"answered child", nullptr, "2015-01", false, true, true, true},
        {"unanswered", nullptr, nullptr, false, false, false, true},
        {"unreadable", nullptr, "1990", false, false, false, true},
        {"an adult by an earlier run's answer", "1990-05", nullptr, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<ManualClockPlatform>();
        platform->now = localTime(2023, 6, 1);
        page = std::make_shared<ScriptedConsentPlatform>();
        tags->answer = kFullConfig;
        if (c.storedBirth) {
            // Only the age gate counts as answered. The notice and the ads question are still due,
            // so the page opens in this case too, without asking for the age.
            writeConsentLog(*platform, 1000, ConsentStatuses{{}, {ConsentStatus::Accept, 1}, {}});
            platform->writeSettings("agegate", {{"age", sealSecret(page->key, c.storedBirth)}});
        }
        // Every player accepts the personalised ads the page offers.
        page->pageEvents = {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"};
        // Without a birth month the result is an empty object and not an empty text, because a
        // result that is not JSON would end the run with an error.
        page->pageResult = c.birth ? std::string(R"({"date_of_birth": ")") + c.birth + "\"}" : "{}";
        makeService();
        service->show("launch");

        ASSERT_EQ(page->payloads.size(), 1u);
        EXPECT_EQ(Json::parse(page->payloads[0])["show_age_gate"], c.storedBirth == nullptr);
        EXPECT_EQ(service->isKnownAdult(), c.knownAdult);
        EXPECT_EQ(service->isTargetedAdsSettingAvailable(), c.knownAdult);
        ASSERT_EQ(host->results.size(), 1u);
        const ContentStatus& status = host->results[0].status;
        // The page reports the ads as accepted in every case, so a false here shows that the age
        // overrules the player's yes.
        EXPECT_EQ(status.adsAccepted, c.knownAdult);
        EXPECT_EQ(status.ageGroupKnown, c.ageGroupKnown);
        EXPECT_EQ(status.underAge, c.underAge);
        // The recorder spans all the cases, so this case's status is the last one.
        const auto updates = published("consentStatusUpdated");
        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(updates.back().json()["UnderAge"], c.modulesHearUnderAge);
        // An age that is missing or cannot be read must leave no trace: the gate stays unanswered
        // and no sealed value is written, so the question remains due.
        if (!c.ageGroupKnown) {
            ConsentStatuses stored;
            ASSERT_TRUE(parseConsentLog(platform->settings()["pim_log"], &stored, nullptr));
            EXPECT_EQ(stored.ageGate.status, ConsentStatus::None);
            EXPECT_EQ(platform->settings().count("agegate_age"), 0u);
        }
        // The unreadable text is checked as well: what the player typed must stay out of the log
        // even when it is rejected.
        if (c.birth)
            EXPECT_FALSE(logged(c.birth));
        // The result count is asserted per case, so the next service needs an empty recorder.
        host = std::make_shared<HostRecorder>();
        service.reset();
    }
}

TEST_F(ConsentFlow, AFailedLoadFailsClosedAndIsRetried)
{
    // The answer is valid JSON but lacks the configuration's members, so it does not count as
    // loaded.
    tags->answer = "{}";
    page->localUrl = "file:///app/consentform.html";
    // Supplies the document versions for the app's own page, which takes the place of the
    // configuration's document.
    page->localDescription = R"({"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1})";
    makeService();
    service->show("launch");

    ASSERT_EQ(page->payloads.size(), 1u);
    const Json payload = Json::parse(page->payloads[0]);
    EXPECT_EQ(payload["consent_form_url"], "file:///app/consentform.html");
    EXPECT_TRUE(payload["show_age_gate"]);
    EXPECT_TRUE(payload["show_ads_consent"]); // GDPR is taken to apply
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].gdprApplies);
    EXPECT_TRUE(host->results[0].ageGateApplies);
    EXPECT_FALSE(host->results[0].status.adsAccepted);
    EXPECT_FALSE(host->results[0].status.noticeAccepted);
    // The run finished on the strict defaults, but the service must not take them for a loaded
    // configuration, or the next show would not ask again.
    EXPECT_FALSE(service->isLoaded());
    EXPECT_FALSE(service->isKnownAdult());
    EXPECT_FALSE(service->isTargetedAdsSettingAvailable());

    tags->answer = R"({"gdprApplies": false, "ageGateApplies": false, "meta": {"noticeVersion": 1}})";
    config.forceAgeGate = false;
    // Since nothing counted as loaded, this run sends a second request, and its answer replaces
    // the strict defaults.
    service->show("launch");
    EXPECT_EQ(tags->requests, 2);
    EXPECT_TRUE(service->isLoaded());
    ASSERT_EQ(host->results.size(), 2u);
    EXPECT_FALSE(host->results[1].gdprApplies);
}

// A first launch's configuration request waits for the player's yes to usage sharing, which
// comes after the questions: the run goes by the strict defaults, and once the yes comes the
// configuration is asked for again and counts in the same run, its age thresholds included. The
// finished run's status is reported again from the player's own answers; nothing is asked again.
TEST_F(ConsentFlow, AConfigurationLoadedAfterTheYesCountsInTheSameRun)
{
    struct Case {
        const char* name;
        const char* config;
        bool knownAdult;
        // The text expected in the stored "agegate_teen" setting.
        const char* teen;
    };
    // Both players are 33. The second configuration puts teenAge at 40, so 33 falls below it and
    // the same birth month makes a teen instead of an adult.
    const Case cases[] = {
        {"an adult by the configuration's ages", kFullConfig, true, "false"},
        {"a teen by the configuration's ages",
         R"({"gdprApplies": true, "ageGateApplies": true, "teenAge": 40,
             "meta": {"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1}})",
         false, "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<ManualClockPlatform>();
        platform->now = localTime(2023, 6, 1);
        page = std::make_shared<ScriptedConsentPlatform>();
        page->localDescription = R"({"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1})";
        tags = std::make_shared<ScriptedTags>();
        host = std::make_shared<HostRecorder>();
        // Withheld: the tags client answers with the nothing it kept.
        tags->allowed = false;
        tags->answer = "{}";
        makeService();
        service->usageSharingGiven();
        EXPECT_EQ(tags->requests, 0) << "before the first load there is nothing to ask again";
        page->pageEvents = {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"};
        page->pageResult = R"({"date_of_birth": "1990-05"})";
        // This first run sends one request, gets the empty answer and goes on with the app's
        // document, so the page is shown and the player's answers are stored.
        service->show("launch");
        ASSERT_EQ(host->results.size(), 1u);
        // The player said yes on the page, but without a counted configuration that yes does not
        // lead to targeted ads, and the birth month given does not make a known adult.
        EXPECT_FALSE(host->results[0].status.adsAccepted);
        EXPECT_FALSE(service->isKnownAdult());
        EXPECT_FALSE(service->isTargetedAdsSettingAvailable());

        tags->allowed = true;
        tags->answer = c.config;
        // Sends the second request. Its configuration is applied to the answers already stored,
        // and the host gets a second result for the same placement without a second page.
        service->usageSharingGiven();
        EXPECT_EQ(tags->requests, 2);
        EXPECT_TRUE(service->isLoaded());
        EXPECT_EQ(service->isKnownAdult(), c.knownAdult);
        EXPECT_EQ(service->isTargetedAdsSettingAvailable(), c.knownAdult);
        EXPECT_EQ(page->payloads.size(), 1u) << "nothing is asked again";
        ASSERT_EQ(host->results.size(), 2u);
        EXPECT_EQ(host->results[1].placement, "launch");
        EXPECT_EQ(host->results[1].status.adsAccepted, c.knownAdult);
        EXPECT_TRUE(host->results[1].status.noticeAccepted);
        EXPECT_EQ(platform->settings()["agegate_teen"], c.teen);
        EXPECT_EQ(published("consentStatusUpdated").back().json()["targetedAdsAccepted"], c.knownAdult);
        EXPECT_FALSE(logged("1990-05"));

        // Once it counts, it is not asked for again.
        service->usageSharingGiven();
        EXPECT_EQ(tags->requests, 2);
        service.reset();
    }
}

// A configuration that still does not count after the yes (no answer) leaves the strict defaults.
TEST_F(ConsentFlow, ARetriedConfigurationThatDoesNotCountChangesNothing)
{
    tags->allowed = false;
    tags->answer = "{}";
    page->localDescription = R"({"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1})";
    page->pageEvents = {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"};
    page->pageResult = R"({"date_of_birth": "1990-05"})";
    makeService();
    service->show("launch");
    ASSERT_EQ(host->results.size(), 1u);
    tags->allowed = true;
    // Clearing the answer leaves the request open, unlike "{}", which answers at once with nothing
    // usable.
    tags->answer.reset();
    service->usageSharingGiven();
    EXPECT_EQ(tags->requests, 2);
    service->usageSharingGiven();
    EXPECT_EQ(tags->requests, 2) << "a retry under way is not doubled";
    // Lets the open retry time out. The host hears nothing new, because its earlier result already
    // stands for the strict defaults.
    platform->runTimers();
    EXPECT_FALSE(service->isLoaded());
    EXPECT_FALSE(service->isKnownAdult());
    EXPECT_EQ(host->results.size(), 1u);
    EXPECT_EQ(page->payloads.size(), 1u);
    // A later yes may try once more.
    tags->answer = kFullConfig;
    // The timeout has ended the earlier retry, so a third request goes out. The birth month from
    // the first run now counts, and the player becomes a known adult without being asked again.
    service->usageSharingGiven();
    EXPECT_EQ(tags->requests, 3);
    EXPECT_TRUE(service->isKnownAdult());
}

// No answer is scripted, so the request stays open until the timers run. This covers the time in
// between, the timeout itself and an answer that arrives after it.
TEST_F(ConsentFlow, ATimedOutLoadCompletesOnceWithTheAppsDocument)
{
    page->localDescription = R"({"noticeVersion": 1})";
    makeService();
    service->show("launch");
    EXPECT_TRUE(host->results.empty());
    // A second show during a run is dropped, not queued: it sends no request, and after the timers
    // there is still just one result.
    service->show("settings");
    EXPECT_TRUE(logged("show: already showing"));
    EXPECT_EQ(tags->requests, 1);

    platform->runTimers();
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].gdprApplies);
    EXPECT_FALSE(host->results[0].status.adsAccepted);
    // The timeout is reported before the run's other consent events, because the run goes on only
    // once the load has ended.
    EXPECT_EQ(consentEvents().front(), "CONSENT_DOWNLOAD_TIMED_OUT/GDPR");
    EXPECT_FALSE(service->isLoaded());

    // The late answer changes nothing.
    TagRecord late;
    late.set = kFullConfig;
    // Calls the completion the tags double kept from the open request. The run has already gone on
    // with the defaults, so neither a second result nor a loaded state may follow.
    tags->held(late);
    // Drops the kept completion along with whatever it holds on to.
    tags->held = nullptr;
    EXPECT_EQ(host->results.size(), 1u);
    EXPECT_FALSE(service->isLoaded());
}

TEST_F(ConsentFlow, APageResultThatIsNotJsonEndsTheRunWithAnError)
{
    tags->answer = kFullConfig;
    page->pageResult = "not json";
    makeService();
    service->show("launch");
    ASSERT_EQ(host->results.size(), 1u);
    // The unparsed text itself becomes the error, both in the result and in the closing show
    // callback. No status is published, yet the run still ends, so isShowing turns false and a
    // later show is not turned away.
    EXPECT_EQ(host->results[0].error, "not json");
    EXPECT_EQ(host->shows.back(), "showFinished:not json");
    EXPECT_TRUE(published("consentStatusUpdated").empty());
    EXPECT_FALSE(service->isShowing());
}

TEST_F(ConsentFlow, TrackingAuthorizationWithAFakeAnswer)
{
    config.forceAgeGate = false;
    tags->answer = R"({"gdprApplies": false, "meta": {"noticeVersion": 1, "ageGateVersion": 1}})";
    page->attSupported = true;
    page->trackingStatus = kTrackingNotDetermined;
    page->trackingAnswer = kTrackingDenied;
    makeService();
    // This placement goes straight to the system's tracking prompt. No page opens, although the
    // notice has not been answered.
    service->show("appTrackingTransparency");
    EXPECT_EQ(page->trackingPrompts, 1);
    EXPECT_TRUE(page->payloads.empty());
    EXPECT_EQ(profile->value("att_status", true), "Denied");
    const auto att = published("consentEvent");
    // Two other consent events come before the tracking result, so it is looked up at index 2; the
    // size is asserted first.
    ASSERT_GE(att.size(), 3u);
    EXPECT_EQ(att[2].json()["event"], "APPLE_ATT_DENIED");
    EXPECT_EQ(att[2].json()["type"], "APPLE_ATT_RESULTS");
    EXPECT_TRUE(host->results.empty()); // the run goes on after the wait

    platform->runTimers();
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].status.attApplies);
    EXPECT_FALSE(host->results[0].status.attAccepted);
    EXPECT_FALSE(host->results[0].status.adsAccepted);
    EXPECT_FALSE(service->isShowing());
}

// The page's result asks for the tracking prompt through "privacy", but the birth month in the
// same result makes the player 15. The age is applied first, so no prompt appears and the ads stay
// refused.
TEST_F(ConsentFlow, ATeenAskingForTheTrackingPromptDoesNotGetIt)
{
    tags->answer = kFullConfig;
    page->attSupported = true;
    page->trackingStatus = kTrackingNotDetermined;
    page->pageResult = R"({"date_of_birth": "2008-01", "privacy": "showATT"})";
    makeService();
    service->show("launch");
    EXPECT_EQ(page->trackingPrompts, 0);
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].status.teen);
    EXPECT_FALSE(host->results[0].status.adsAccepted);
    EXPECT_EQ(platform->storeValue("Teen"), "true");
}

TEST_F(ConsentFlow, TheTrackingAnswerDecidesTheFollowUpAndHowTheConsentFormSeesThePlayer)
{
    // An adult where no age is asked, in a consent-management region: the tracking prompt comes
    // first, then the form, which is told to treat a player who refused tracking as under age.
    struct Case {
        std::int32_t answer;
        const char* event;
        // Null means the event must carry no advertising id.
        const char* advertisingId;
        const char* profileText;
        bool formSeesAMinor;
        bool settingInteractable;
        bool adsAccepted;
    };
    for (const Case& c :
         {Case{kTrackingAuthorized, "APPLE_ATT_AUTHORIZED", "ad-id-1", "Authorized", false, false, true},
          Case{kTrackingDenied, "APPLE_ATT_DENIED", nullptr, "Denied", true, true, false}}) {
        SCOPED_TRACE(c.event);
        config.forceAgeGate = false;
        tags->answer = R"({"gdprApplies": true,
            "meta": {"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1}})";
        // The platform can supply an id in both cases, so its absence after a refusal shows that
        // the answer withholds it.
        platform->advertisingId = "ad-id-1";
        page->attSupported = true;
        page->trackingStatus = kTrackingNotDetermined;
        page->trackingAnswer = c.answer;
        page->cmpRegion = true;
        // Both cases get the same form answer with all purposes granted, so the different ads
        // outcome comes from the tracking answer alone.
        page->cmpAnswer = CmpAnswer{false, "1111111111", "0100001111", "", "", ""};
        // The page is shared by both cases, and the count of forms below is per case.
        page->cmpForms.clear();
        makeService();
        service->show("appTrackingTransparency");
        EXPECT_EQ(profile->value("att_status", true), c.profileText);
        const auto events = published("consentEvent");
        // This case's answer is the last one published.
        const auto result = std::find_if(events.rbegin(), events.rend(), [](const RecordedEvent& e) {
            return e.json()["type"] == "APPLE_ATT_RESULTS";
        });
        ASSERT_NE(result, events.rend());
        EXPECT_EQ(result->json()["event"], c.event);
        if (c.advertisingId)
            EXPECT_EQ(result->json()["data"]["idfa"], c.advertisingId);
        else
            EXPECT_FALSE(result->json().contains("data") && result->json()["data"].contains("idfa"));
        EXPECT_TRUE(page->cmpForms.empty());  // the form waits for the prompt's follow-up

        platform->runTimers();
        ASSERT_EQ(page->cmpForms.size(), 1u);
        EXPECT_EQ(page->cmpForms.back(), std::make_pair(false, c.formSeesAMinor));
        ASSERT_FALSE(host->results.empty());
        // The last result names the follow-up and not the placement the test asked for: permission
        // leads to "targetedAds", refusal to "QZTargetedMarketing".
        EXPECT_EQ(host->results.back().placement,
                  c.answer == kTrackingAuthorized ? "targetedAds" : "QZTargetedMarketing");
        EXPECT_EQ(host->results.back().status.attAccepted, c.answer == kTrackingAuthorized);
        EXPECT_EQ(host->results.back().status.adsAccepted, c.adsAccepted);
        // The setting is offered after the refusal and not after the permission, the reverse of
        // adsAccepted.
        EXPECT_EQ(service->isTargetedAdsSettingAvailable(), c.settingInteractable);
        EXPECT_TRUE(page->payloads.empty());
        service.reset();
        host->results.clear();
        // ProfileRecorder::value returns the first match, so without this the second case would
        // read "Authorized" from the first.
        profile->writes.clear();
    }
}

TEST_F(ConsentFlow, WhereCcpaAppliesForAdsTheAdsAnswerIsKeptAsTheOptOut)
{
    // Under the global opt-out mode CCPA applies for ads wherever GDPR does not; without it the
    // device's CCPA answer decides.
    struct Case {
        const char* name;
        bool globalOptOut;
        bool gdpr;
        bool ccpaDevice;
        std::vector<std::string> answers;
        bool appliesForAds;
        // The opt-out is the reverse of the ads answer: accepted ads are stored as "false", and a
        // missing ads answer as "true".
        const char* storedOptOut;  // "ccpa"/"opt", or nullptr when nothing is stored
        const char* profileOptOut;
    };
    // In the first row the mode is on and GDPR is off, so CCPA applies. In the second the mode is
    // off and the device's true decides, even under GDPR. In the third the mode is on, GDPR rules
    // CCPA out for ads, and the device's true does not change that.
    const Case cases[] = {
        {"opt-out mode outside GDPR, no ads answer", true, false, false, {"NOTICE_ACCEPTED"}, true, "true", "true"},
        {"device CCPA, ads accepted",
         false,
         true,
         true,
         {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"},
         true,
         "false",
         "false"},
        {"opt-out mode under GDPR",
         true,
         true,
         true,
         {"NOTICE_ACCEPTED", "ADS_CONSENT_ACCEPTED"},
         false,
         nullptr,
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<ManualClockPlatform>();
        platform->now = localTime(2023, 6, 1);
        // The profile is replaced too, since its lookup returns the oldest write.
        profile = std::make_shared<ProfileRecorder>();
        config.globalOptModeEnabled = c.globalOptOut;
        tags->answer = std::string(R"({"ageGateApplies": true, "gdprApplies": )") + (c.gdpr ? "true" : "false") +
                       R"(, "ccpaAppliesDevice": )" + (c.ccpaDevice ? "true" : "false") +
                       R"(, "meta": {"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1}})";
        page->pageEvents = c.answers;
        page->pageResult = R"({"date_of_birth": "1990-05"})";
        makeService();
        service->show("launch");
        ASSERT_FALSE(host->results.empty());
        EXPECT_EQ(host->results.back().ccpaApplies, c.appliesForAds);
        const Json status = published("consentStatusUpdated").back().json();
        EXPECT_EQ(status["ccpaAppliesForAds"], c.appliesForAds);
        // Outside ads the device's answer counts as it stands, so the third row has true here and
        // false for ads.
        EXPECT_EQ(status["ccpaAppliesOutsideOfAds"], c.ccpaDevice);
        const auto stored = platform->settings();
        if (c.storedOptOut) {
            EXPECT_EQ(stored.count("ccpa_apply") ? stored.at("ccpa_apply") : "<none>", "true");
            EXPECT_EQ(stored.count("ccpa_opt") ? stored.at("ccpa_opt") : "<none>", c.storedOptOut);
        } else {
            // Where CCPA does not apply for ads neither key is written, which is different from
            // storing "false".
            EXPECT_EQ(stored.count("ccpa_apply") + stored.count("ccpa_opt"), 0u);
        }
        EXPECT_EQ(profile->value("CCPA_OPT_OUT", false), c.profileOptOut);
        service.reset();
    }
}

TEST_F(ConsentFlow, APlayerFromBeforeConsentWasKeptIsGrandfatheredAsAPreExistingMinor)
{
    // With grandfathering on, a configuration load that timed out records whether the install is
    // older than the consent records; a child's age given afterwards is pre-existing only then.
    struct Case {
        const char* name;
        bool timesOut;
        bool freshInstall;
        const char* storedTimeout;  // "agegate"/"timeoutpreexisting"
        bool preExisting;
    };
    const Case cases[] = {
        {"timed out, an older install", true, false, "true", true},
        {"timed out, a fresh install", true, true, "false", false},
        {"loaded, an older install", false, false, "<none>", true},
        {"loaded, a fresh install", false, true, "<none>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<ManualClockPlatform>();
        platform->now = localTime(2023, 6, 1);
        config.grandfathering = true;
        // An empty optional leaves the request open, so that runTimers below can end it as a
        // timeout; otherwise the full configuration comes at once.
        tags->answer = c.timesOut ? std::optional<std::string>() : std::optional<std::string>(kFullConfig);
        // The app's own consent page stands in when the configuration does not come.
        page->localUrl = "file:///consentform.html";
        page->localDescription = R"({"noticeVersion": 1, "ageGateVersion": 1, "behavioralAdsConsentVersion": 1})";
        page->pageEvents = {"NOTICE_ACCEPTED"};
        // Age 8 at the test's date, so every row ends with a minor and the rows differ only in
        // whether that minor is pre-existing.
        page->pageResult = R"({"date_of_birth": "2015-01"})";
        host->results.clear();
        makeService();
        // Has to come before show, because the run records the install's state when the load times
        // out.
        service->setFreshInstall(c.freshInstall);
        service->show("launch");
        platform->runTimers();
        ASSERT_EQ(host->results.size(), 1u);
        EXPECT_TRUE(host->results[0].status.underAge);
        EXPECT_EQ(host->results[0].status.preExistingUnderAge, c.preExisting);
        const auto stored = platform->settings();
        // This key is written only when the load timed out; a loaded configuration leaves it out
        // for old and fresh installs alike.
        EXPECT_EQ(stored.count("agegate_timeoutpreexisting") ? stored.at("agegate_timeoutpreexisting") : "<none>",
                  c.storedTimeout);
        // Written in all four cases, so at() is used: a missing key would throw and fail the test.
        EXPECT_EQ(stored.at("agegate_preexistingunderage"), c.preExisting ? "true" : "false");
        service.reset();
    }
}

// The overrides are set on the service after it is built and apply to pages opened from then on.
// With the switch set they are ignored and the computed members stand.
TEST_F(ConsentFlow, TheHostsOverridesReplaceThePagesMembers)
{
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "overrides switched off" : "overrides on");
        config.consentFormOverridesDisabled = disabled;
        tags->answer = kFullConfig;
        page->payloads.clear();
        makeService();
        service->setConsentFormOverrides({{"show_privacy_settings", true}, {"app_name", "Other"}});
        service->show("launch");
        ASSERT_EQ(page->payloads.size(), 1u);
        Json payload = Json::parse(page->payloads.back());
        // The computed value is false, so true can only come from the override.
        EXPECT_EQ(payload["show_privacy_settings"], !disabled);
        EXPECT_EQ(payload["app_name"], disabled ? "Game" : "Other");
        EXPECT_EQ(payload["show_terms_update"], true);  // members without an override stay computed

        // A later map replaces the whole earlier one.
        service->setConsentFormOverrides({{"app_name", "Third"}});
        // Opens a page again although a run has just finished, which gives a second payload to
        // compare. show_privacy_settings falls back to its computed false because the new map no
        // longer names it.
        service->show("TOS");
        ASSERT_EQ(page->payloads.size(), 2u);
        payload = Json::parse(page->payloads.back());
        EXPECT_EQ(payload["show_privacy_settings"], false);
        EXPECT_EQ(payload["app_name"], disabled ? "Game" : "Third");
        service.reset();
    }
}

TEST_F(ConsentFlow, TheConsentManagementFormRecordsTheAdsAnswer)
{
    struct Case {
        const char* purposes;
        bool accepted;
        const char* event;
    };
    // One refused purpose is enough to decline: the second string differs from the first in its
    // last digit alone.
    for (const Case& c : {Case{"1111111111", true, "CONSENT_ACCEPTED/CMP"}, Case{"1111111110", false, "CONSENT_DECLINED/CMP"}}) {
        SCOPED_TRACE(c.purposes);
        tags->answer = kFullConfig;
        page->cmpRegion = true;
        page->cmpAnswer = CmpAnswer{false, c.purposes, "0100001111", "", "", ""};
        // The page reports just the notice, so the ads answer stored below must come from the
        // form.
        page->pageEvents = {"NOTICE_ACCEPTED"};
        page->pageResult = R"({"date_of_birth": "1990-05"})";
        makeService();
        service->show("launch");
        ASSERT_FALSE(page->payloads.empty());
        // In a consent-management region the form takes over the ads question, so the page leaves
        // it out.
        EXPECT_FALSE(Json::parse(page->payloads.back())["show_ads_consent"]);
        ASSERT_FALSE(page->cmpForms.empty());
        EXPECT_EQ(page->cmpForms.back(), std::make_pair(false, false));
        ConsentStatuses stored;
        ASSERT_TRUE(parseConsentLog(platform->settings()["pim_log"], &stored, nullptr));
        // The form's answer goes to the same log entry as an ads answer given on the page, and a
        // refusal is stored as Deny instead of being left unanswered.
        EXPECT_EQ(stored.behavioralAds.status, c.accepted ? ConsentStatus::Accept : ConsentStatus::Deny);
        ASSERT_FALSE(host->results.empty());
        EXPECT_EQ(host->results.back().status.adsAccepted, c.accepted);
        const auto names = consentEvents();
        // The events of both cases are in the list, but each case looks for a different name, so
        // the first cannot satisfy the second.
        EXPECT_NE(std::find(names.begin(), names.end(), std::string("ADS_") + c.event), names.end());
        service.reset();
    }
}

// Builds the service through the factory instead of the fixture's makeService, to check that the
// builders connect it to the module's bus and produce the concrete service types.
TEST_F(ConsentFlow, TheFactoryBuildsTheConsentServiceOnTheModulesBus)
{
    auto plain = std::make_shared<FakePlatform>(); // requests fail, timers run at once
    CentralServicesBuilders builders;
    // The fixture's bus, so that the fixture's recorder receives what the built services publish.
    builders.bus = bus;
    addServiceBuilders(builders, page, "Game");
    auto services = createVokCentralServices(plain, {}, "{}", {}, builders);
    auto* consent = dynamic_cast<ConsentService*>(&services->consent());
    ASSERT_NE(consent, nullptr);
    EXPECT_NE(dynamic_cast<EmailVerificationService*>(&services->emailVerification()), nullptr);
    consent->setCallback(host);
    // The timers of this platform run at once, so the load times out within this call and the
    // result is there without runTimers.
    consent->show("launch");
    ASSERT_EQ(host->results.size(), 1u);
    EXPECT_TRUE(host->results[0].gdprApplies);
    EXPECT_FALSE(host->results[0].status.adsAccepted);
    EXPECT_EQ(consentEvents().front(), "CONSENT_DOWNLOAD_TIMED_OUT/GDPR");
    EXPECT_EQ(published("consentStatusUpdated").size(), 1u);
    // Releases the services while the bus still exists, since TearDown destroys it. The consent
    // pointer refers to an object they own and must not be used after this.
    services.reset();
}

} // namespace vokcentralservices::test
