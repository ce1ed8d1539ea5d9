#include "sdk/vokcentralservices/web/CmpBridge.h"
#include "sdk/vokcentralservices/web/TrackingProxy.h"

#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <deque>

namespace vokcentralservices::test {

namespace {

// Prompts and activation handlers are only stored, never run here. A test calls them by index,
// which also lets it count how often the user would have been asked.
class ScriptedTrackingSystem : public ITrackingSystem {
public:
    bool present = true;
    SystemVersion version{14, 4, 0};
    bool usageDescription = true;
    // The status the system reports when queried. It is independent of what a prompt's completion
    // passes, so a test can make the two disagree.
    std::uint32_t stored = 0;
    std::vector<std::function<void(std::uint32_t)>> prompts;
    std::vector<std::function<void()>> activations;

    bool loadFramework() override { return present; }
    SystemVersion systemVersion() override { return version; }
    bool hasUsageDescription() override { return usageDescription; }
    std::uint32_t authorizationStatus() override { return stored; }
    void requestAuthorization(std::function<void(std::uint32_t)> completion) override { prompts.push_back(completion); }
    void onBecameActive(std::function<void()> handler) override { activations.push_back(handler); }
};

struct Tracking {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<ScriptedTrackingSystem> system = std::make_shared<ScriptedTrackingSystem>();
};

} // namespace

TEST(TrackingProxy, UnavailableWithoutFrameworkVersionOrUsageDescription)
{
    Tracking t;
    auto proxy = TrackingProxy::create(t.logger, t.system);
    EXPECT_FALSE(proxy->isAppTrackingAvailable()); // 14.4 below 14.5.0
    // Lowering the minimum to 14.0.0 lets the unchanged 14.4.0 system pass.
    proxy->setAppTrackingMinOS(14, 0, 0);
    EXPECT_TRUE(proxy->isAppTrackingAvailable());
    // Raw system values are translated: 3 becomes 5 here, and a raw 2 becomes 4 in the next test.
    t.system->stored = 3;
    EXPECT_EQ(proxy->getAppTrackingStatus(), 5);
    // A missing usage description hides the stored 3, so the status reads 0. A request is then
    // answered at once with 0 and no prompt is opened.
    t.system->usageDescription = false;
    EXPECT_EQ(proxy->getAppTrackingStatus(), 0);
    std::vector<std::int32_t> answers;
    proxy->requestAppTracking([&answers](std::int32_t s) { answers.push_back(s); });
    EXPECT_EQ(answers, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(t.system->prompts.empty());

    auto linux = TrackingProxy::create(t.logger, std::make_shared<UnavailableTrackingSystem>());
    EXPECT_FALSE(linux->isAppTrackingAvailable());
    EXPECT_EQ(linux->getAppTrackingStatus(), 0);
    linux->requestAppTracking([&answers](std::int32_t s) { answers.push_back(s); });
    EXPECT_EQ(answers, (std::vector<std::int32_t>{0, 0}));
    // A raw value outside the known ones maps to 0.
    EXPECT_EQ(TrackingProxy::mapStatus(7), 0);
}

// The first request opens prompts[0], whose denial is withheld and leaves an activation handler
// behind. Running that handler opens prompts[1], and its answer is the one the caller receives, so
// one request still gives one answer.
TEST(TrackingProxy, EarlyDenialOfOneSystemVersionIsAskedAgainOnActivation)
{
    Tracking t;
    t.system->version = {17, 4, 1};
    auto proxy = TrackingProxy::create(t.logger, t.system);
    std::vector<std::int32_t> answers;
    proxy->requestAppTracking([&answers](std::int32_t s) { answers.push_back(s); });
    ASSERT_EQ(t.system->prompts.size(), 1u);
    t.system->prompts[0](2); // "denied" while nothing is stored yet: held back
    EXPECT_TRUE(answers.empty());
    ASSERT_EQ(t.system->activations.size(), 1u);
    t.system->activations[0]();
    ASSERT_EQ(t.system->prompts.size(), 2u);
    // The stored status is changed before the prompt answers, so that the two agree and the answer
    // is passed on.
    t.system->stored = 3;
    t.system->prompts[1](3);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{5}));
    // A second suspicious denial after the guard was armed is delivered.
    proxy->requestAppTracking([&answers](std::int32_t s) { answers.push_back(s); });
    // Back to 0 to repeat the mismatch of the first prompt. This time the denial comes through as
    // 4.
    t.system->stored = 0;
    t.system->prompts[2](2);
    EXPECT_EQ(answers, (std::vector<std::int32_t>{5, 4}));
}

namespace {

// Writes each update and form request into calls before answering, so the list keeps the true
// order even when the answer triggers the next call.
class ScriptedCmp : public ICmpClient {
public:
    int status = 2;
    std::string updateError;
    std::string formError;
    std::vector<std::string> calls;
    // Holds one callback only; a second held update would replace the first.
    std::function<void(const std::string&)> pendingUpdate;
    bool holdUpdates = false;

    void updateConsentInfo(bool underAge, std::function<void(const std::string&)> done) override
    {
        calls.push_back(std::string("update ") + (underAge ? "underAge" : "adult"));
        if (holdUpdates)
            pendingUpdate = done;
        else
            done(updateError);
    }
    int consentStatus() override { return status; }
    bool privacyOptionsRequired() override { return true; }
    void loadAndPresentConsentFormIfRequired(Completion done) override
    {
        calls.push_back("consent form");
        done(formError);
    }
    void presentPrivacyOptionsForm(Completion done) override
    {
        calls.push_back("privacy form");
        done(formError);
    }
    // Only one key has a value, so an answer of "1111" shows which key the bridge read.
    std::string storedString(const std::string& key) override
    {
        return key == "IABTCF_PurposeConsents" ? "1111" : "";
    }
};

} // namespace

TEST(CmpBridge, StartUpAnswerReachesEveryEarlyQueryOnce)
{
    auto cmp = std::make_shared<ScriptedCmp>();
    cmp->holdUpdates = true;
    // Work meant for the UI thread waits here until the test runs it, which leaves room for
    // queries before start-up has progressed.
    std::deque<std::function<void()>> ui;
    auto bridge = CmpBridge::create(cmp, [&ui](std::function<void()> w) { ui.push_back(std::move(w)); },
                                    [] { return true; });
    bridge->start();
    bridge->start();
    std::vector<bool> answers;
    bridge->requestCMPConsentInfo([&answers](bool r) { answers.push_back(r); });
    bridge->requestCMPConsentInfo([&answers](bool r) { answers.push_back(r); });
    // The entry is removed after it has run, so the function is not destroyed while executing.
    // Work it adds at the back is picked up by the same loop.
    while (!ui.empty()) {
        ui.front()();
        ui.pop_front();
    }
    ASSERT_TRUE(cmp->pendingUpdate);
    cmp->pendingUpdate("");
    // Drains again for work that the update's completion may have posted.
    while (!ui.empty()) {
        ui.front()();
        ui.pop_front();
    }
    // Asked after the answer is known: it is served without draining the queue and without another
    // update.
    bridge->requestCMPConsentInfo([&answers](bool r) { answers.push_back(r); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(cmp->calls, (std::vector<std::string>{"update adult"}));
}

TEST(CmpBridge, FormsBySettingAndAge)
{
    auto cmp = std::make_shared<ScriptedCmp>();
    bool hasController = true;
    // Runs UI work immediately, so each call below has finished when it returns. hasController is
    // captured by reference to let the test switch it off midway.
    auto bridge = CmpBridge::create(cmp, [](std::function<void()> w) { w(); }, [&hasController] { return hasController; });
    bridge->start();
    std::vector<CmpAnswer> answers;
    const auto record = [&answers](const CmpAnswer& a) { answers.push_back(a); };
    bridge->showCMPConsentForm(record, true, true);   // settings wins
    bridge->showCMPConsentForm(record, false, false); // required, adult: the form directly
    bridge->showCMPConsentForm(record, false, true);  // under age: a fresh update first
    hasController = false;
    bridge->showCMPConsentForm(record, false, true);
    cmp->formError = "form failed";
    bridge->showCMPConsentForm(record, false, false);
    // The second "update underAge" has no form of its own, because the controller is gone by then.
    // The "consent form" after it belongs to the last, adult call.
    EXPECT_EQ(cmp->calls, (std::vector<std::string>{"update adult", "privacy form", "consent form", "update underAge",
                                                    "consent form", "update underAge", "consent form"}));
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].purposeConsents, "1111");
    EXPECT_EQ(answers[3].error, "uiViewController was destroyed!");
    EXPECT_EQ(answers[4].error, "form failed");
    // When the form fails, the stored consent string is left out although the client could supply
    // it.
    EXPECT_EQ(answers[4].purposeConsents, "");

    auto none = CmpBridge::create(std::make_shared<NoCmpClient>(), [](std::function<void()> w) { w(); },
                                  [] { return true; });
    none->start();
    // Starts true, so the false checked below must come from the callback.
    bool required = true;
    none->requestCMPConsentInfo([&required](bool r) { required = r; });
    EXPECT_FALSE(required);
}

} // namespace vokcentralservices::test
