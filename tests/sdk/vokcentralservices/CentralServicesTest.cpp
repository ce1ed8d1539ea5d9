/*
 * Checks the central services object twice over: directly, with logging fakes in place of its
 * services, and from outside, through the module that joins it to a real event bus. The fakes
 * write each interesting call as one text line into a shared CallLog, and the tests compare those
 * lines, the fake platform's store and the callbacks' answers. Fixture wires the fakes into a
 * CentralServicesParts, and make() builds the object from it. ModuleFixture adds a bus, the module
 * and a BusRecorder acting as the routing logic, whose send() waits for an event's effects before
 * a test looks at them. The last two tests let the factory build everything instead. In all of
 * them the object goes before the bus it uses.
 */
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/logic/RoutingLogic.h"
#include "sdk/vokcentralservices/services/CentralServices.h"
#include "sdk/vokcentralservices/services/CentralServicesBuilder.h"
#include "sdk/vokcentralservices/services/CentralServicesModule.h"

#include "BusRecorder.h"
#include "FakeConsentPlatform.h"
#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vokcentralservices::test {

namespace {

// Every call the fakes below receive, in order, from any thread.
class CallLog {
public:
    // Calls can come from the worker as well as from the test's thread, so the lock covers the
    // append; the order of the lines is the order in which callers obtained it.
    void add(const std::string& line)
    {
        std::lock_guard lock(mMutex);
        mLines.push_back(line);
    }
    // Returns a copy, so a test can compare or search the lines while the worker goes on adding
    // more.
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mMutex);
        return mLines;
    }
    bool has(const std::string& line) const
    {
        // The copy comes from lines(), which takes the mutex itself. Holding mMutex here as well
        // would deadlock, since std::mutex is not recursive. The match is on whole lines:
        // "pay.user=" finds a call with an empty id and not "pay.user=player-1".
        const std::vector<std::string> all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    void clear()
    {
        std::lock_guard lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// Keeps the listener that the object registers, so a test can raise app events by calling
// appEvents directly. The stored function outlives the object, which lets a test call it after the
// object has ended.
class EventPlatform : public FakePlatform {
public:
    explicit EventPlatform(CallLog& log) : mLog(log) {}
    std::function<void(const std::string&)> appEvents;
    void setAppEventListener(std::function<void(const std::string&)> listener) override
    {
        mLog.add("platform.appEvents");
        appEvents = std::move(listener);
    }

private:
    CallLog& mLog;
};

struct LoggedProfile : IProfileService {
    CallLog& log;
    explicit LoggedProfile(CallLog& l) : log(l) {}
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override { log.add("profile.sink"); }
    void setTagsGeneration(int) override {}
    void updateValue(const ProfileValueUpdate& u, bool device) override
    {
        // The line reads name=val/valType/colType/mapKey/op, and an empty field still leaves its
        // slash. A user value f of 1 with type int and nothing else gives "profile.user
        // f=1/int///"; a device map entry gives "profile.device m=v/string/map/k/".
        log.add(std::string(device ? "profile.device " : "profile.user ") + u.name + "=" + u.val + "/" + u.valType +
                "/" + u.colType + "/" + u.mapKey + "/" + u.op);
    }
    void recordAnalyticsRequest(const std::map<std::string, std::string>& r) override
    {
        // at() throws when a field is absent, so a request that lacks one of these three names
        // does not pass as an empty value.
        log.add("profile.analytics " + r.at("fieldName") + "=" + r.at("fieldValue") + " " + r.at("requestId"));
    }
    std::map<std::string, ProfileValueUpdate> pendingWrites() const override { return {}; }
    std::int64_t countPendingAttributeUpdates() const override { return 0; }
    bool hasPendingAttributeUpdateFor(const std::string&) const override { return false; }
};

struct LoggedTags : TagsService {
    CallLog& log;
    std::map<std::string, std::string> answers; // tag name -> its set, answered at once
    explicit LoggedTags(CallLog& l) : log(l) {}
    void getTagWithHandlers(const std::string&, const std::string&, TagHandler, PayloadHandler) override {}
    void setHandlers(const std::shared_ptr<WorkerThread>&, const std::weak_ptr<ICentralServicesListener>&) override
    {
        log.add("tags.handlers");
    }
    void getTag(const std::string& name, const std::string& defaults, TagCallback callback) override
    {
        // The request is logged before the answer, so lines caused by the callback come after it.
        // The callback runs on the caller's thread before getTag returns; a name with no entry in
        // answers is logged and its callback is not called.
        log.add("tags.get " + name + " " + defaults);
        auto found = answers.find(name);
        if (found != answers.end() && callback) {
            TagRecord record;
            record.set = found->second;
            record.valid = true;
            callback(record);
        }
    }
    void getTagLocal(TagRecord& out, const std::string& name, const std::string&) override
    {
        // For an unknown name the record is left as the caller passed it, which is how a test gets
        // the empty local answer.
        log.add("tags.local " + name);
        auto found = answers.find(name);
        if (found != answers.end()) {
            out.set = found->second;
            out.resources = R"({"set":"cached"})";
        }
    }
    void setUserID(const std::string& id) override { log.add("tags.user=" + id); }
    void setAnalyticsID(const std::string& id) override { log.add("tags.analytics=" + id); }
    void preloadConfigTag(const std::string&, const std::string&) override {}
};

struct LoggedConsent : IConsent {
    CallLog& log;
    explicit LoggedConsent(CallLog& l) : log(l) {}
    void setCallback(std::shared_ptr<Callback>) override {}
    void show(const std::string& placement) override { log.add("consent.show " + placement); }
    bool isTargetedAdsSettingAvailable() override { return false; }
    bool isKnownAdult() override { return false; }
    bool isCmpConsentEnabled() override { return false; }
    void setEventPublisher(std::weak_ptr<ICentralServicesListener>) override { log.add("consent.publisher"); }
    void setFreshInstall(bool fresh) override { log.add(std::string("consent.fresh=") + (fresh ? "1" : "0")); }
};

struct LoggedEmail : IEmailVerificationService {
    CallLog& log;
    explicit LoggedEmail(CallLog& l) : log(l) {}
    void requestPin(const std::string&, Completion) override {}
    void verify(const std::string&, const std::string&, Completion) override {}
    void getStatus(Completion) override {}
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override { log.add("evs.sink"); }
    void setUserID(const std::string& id) override { log.add("evs.user=" + id); }
};

struct LoggedAccount : IAccountService {
    CallLog& log;
    explicit LoggedAccount(CallLog& l) : log(l) {}
    void accountRequest(Request, Completion) override {}
    void setUserID(const std::string& id) override { log.add("account.user=" + id); }
    void setAnalyticsID(const std::string& id) override { log.add("account.analytics=" + id); }
};

struct LoggedPayments : IAlternativePayment {
    CallLog& log;
    explicit LoggedPayments(CallLog& l) : log(l) {}
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override { log.add("pay.sink"); }
    void setUserID(const std::string& id) override { log.add("pay.user=" + id); }
    void setAnalyticsID(const std::string& id) override { log.add("pay.analytics=" + id); }
    void pause() override { log.add("pay.pause"); }
    void resume() override { log.add("pay.resume"); }
    // dump() without arguments writes compact JSON, so the expected lines hold no spaces, as in
    // pay.status {"on":true}.
    void revenueReportingStatusUpdated(const Json& data) override { log.add("pay.status " + data.dump()); }
};

struct LoggedValidation : IIAPValidationService {
    CallLog& log;
    explicit LoggedValidation(CallLog& l) : log(l) {}
    void setEventSink(const std::weak_ptr<ICentralServicesListener>&) override { log.add("iap.sink"); }
    void validateInAppPurchase(const Json& data) override { log.add("iap.validate " + data.dump()); }
};

// Answers inside the call itself. With error empty, user u1 and id r1 give "r1-for-u1" (or
// "r1-alias-for-u1" when alias is set) and the platform "ios"; with error set, the callback gets
// that text and two empty strings.
struct ScriptedRevID : IRevIDService {
    std::string error;
    void queryRevID(const std::string& userId, bool alias, const std::string& revId, Callback callback) override
    {
        if (error.empty())
            callback("", revId + (alias ? "-alias" : "") + "-for-" + userId, "ios");
        else
            callback(error, "", "");
    }
};

// Logs the listener calls that start and end the SDK, publishing nothing.
class LoggedListener : public BusEventPublisher {
public:
    // The base class needs a bus handle, and this one is a plain number cast to the handle type,
    // not a bus that createEventBus made. The overrides below log without calling the base, so
    // these events do not use it.
    explicit LoggedListener(CallLog& log)
        : BusEventPublisher(Settings{reinterpret_cast<vokeventbus_EventBus>(std::uintptr_t{998}), TOKEN_GLOBAL, "", {},
                                     true}),
          mLog(log)
    {
    }
    void onInitialized() override { mLog.add("listener.initialized"); }
    void onPreload() override { mLog.add("listener.preload"); }
    void onDestroyed() override { mLog.add("listener.destroyed"); }
    void onUserIDChanged(const std::string& id) override { mLog.add("listener.userIDChanged=" + id); }
    void onDeviceInfo(const DeviceInfo& info) override
    {
        mLog.add("listener.deviceInfo " + std::to_string(info.deviceTier));
    }

private:
    CallLog& mLog;
};

// The log is declared first because the fakes keep references to it: members are built in this
// order and destroyed in reverse, so it exists before them and outlasts the pointers held here.
// Tests change parts, the platform or the key before they build the object.
struct Fixture {
    CallLog log;
    std::shared_ptr<EventPlatform> platform = std::make_shared<EventPlatform>(log);
    std::shared_ptr<LoggedTags> tags = std::make_shared<LoggedTags>(log);
    std::shared_ptr<ScriptedRevID> revID = std::make_shared<ScriptedRevID>();
    CentralServicesParts parts;
    // Read through the lambda in make() at the time the key is asked for, so a test that changes
    // it later changes what an object already built gets.
    std::vector<std::uint8_t> key = std::vector<std::uint8_t>(32, 7);

    Fixture()
    {
        parts.platform = platform;
        parts.logger = std::make_shared<Logger>(platform, nullptr, Logger::acceptAll(), false, false);
        parts.profile = std::make_shared<LoggedProfile>(log);
        parts.tags = tags;
        parts.consent = std::make_shared<LoggedConsent>(log);
        parts.emailVerification = std::make_shared<LoggedEmail>(log);
        parts.account = std::make_shared<LoggedAccount>(log);
        parts.alternativePayment = std::make_shared<LoggedPayments>(log);
        parts.purchaseValidation = std::make_shared<LoggedValidation>(log);
        parts.worker = std::make_shared<WorkerThread>("VCS");
        // The worker runs before the object exists, so jobs queued while the object starts can be
        // carried out.
        parts.worker->start();
        // A known tier, so the start announces the device: it becomes "profile.device
        // deviceTier=2/int///" and "listener.deviceInfo 2" in the log.
        platform->deviceInfo.deviceTier = 2;
    }
    std::shared_ptr<CentralServices> make()
    {
        CentralServicesExtras extras;
        extras.revID = revID;
        // The lambda holds a pointer to this fixture, so the object must not outlive it. The tests
        // declare the fixture first and the object after it, which makes the object go first.
        extras.secretKey = [this] { return key; };
        return CentralServices::create(parts, std::move(extras));
    }
};

} // namespace

TEST(CentralServicesObject, StartsItsPartsInOrderAndEndsWithTheDestroyMark)
{
    Fixture f;
    auto listener = std::make_shared<LoggedListener>(f.log);
    auto services = f.make();
    services->init("player-1", listener);
    // The whole log is compared, so an extra, absent or moved call fails the test. It is read
    // right after init without waiting, which means these calls must be made before init returns.
    // The sinks are set before the user id is handed round, and the listener hears of the start
    // after that.
    const std::vector<std::string> expected = {
        "platform.appEvents",
        "profile.sink", "tags.handlers", "consent.publisher", "evs.sink", "pay.sink", "iap.sink",
        "tags.user=player-1", "evs.user=player-1", "account.user=player-1", "pay.user=player-1",
        "listener.userIDChanged=player-1", "tags.get SDK_CONFIG_PIN {}",
        "listener.initialized", "listener.preload",
        "profile.device deviceTier=2/int///", "listener.deviceInfo 2",
    };
    EXPECT_EQ(f.log.lines(), expected);
    EXPECT_EQ(f.platform->storeValue("UserID"), "player-1");

    f.log.clear();
    // The platform passes plain names. "pause" and "resume" reach the payment service, while
    // "other" must leave no line.
    f.platform->appEvents("pause");
    f.platform->appEvents("resume");
    f.platform->appEvents("other");
    EXPECT_EQ(f.log.lines(), (std::vector<std::string>{"pay.pause", "pay.resume"}));

    f.log.clear();
    // This is the last owner, so the object is destroyed within reset() and the log and the store
    // can be read on the next line.
    services.reset();
    EXPECT_EQ(f.log.lines(), std::vector<std::string>{"listener.destroyed"});
    EXPECT_EQ(f.platform->storeValue("*destroy"), "vokcentralservices");
    f.log.clear();
    f.platform->appEvents("pause"); // the object is gone: nothing runs
    EXPECT_TRUE(f.log.lines().empty());
}

TEST(CentralServicesObject, TheGameReachesMessagesActionsAndEventsThroughTheInterface)
{
    // A web view whose page follows an action link at once.
    struct FollowingWebView : IWebViewPlatform {
        // Calls back before it returns, as if the page had closed at once with an action link. The
        // query part level=3 becomes the entry "level" in the action's data.
        void showWebView(const std::string&, const std::string&, Callback callback) override
        {
            callback("vokact:gameAction?level=3", "");
        }
    };
    struct Display : MessageDisplayListener {
        CallLog& log;
        explicit Display(CallLog& l) : log(l) {}
        void onMessageShow(const std::string& name) override { log.add("shown " + name); }
        void onMessageClose(const std::string& name) override { log.add("closed " + name); }
    };
    Fixture f;
    CentralServicesExtras extras;
    extras.webView = std::make_shared<FollowingWebView>();
    std::shared_ptr<CentralServices> object = CentralServices::create(f.parts, std::move(extras));
    // An empty listener is accepted: this test looks at the callbacks of the interface and not at
    // the listener's events.
    object->init("player-1", {});
    ICentralServices& api = *object;
    // The handler writes through a reference to f, which was declared before the object and
    // therefore outlives it.
    api.registerActionHandler("gameAction", [&](const ActionRecord& action) {
        f.log.add("action " + action.action + " level=" + action.actionData.at("level"));
    });
    api.setMessageDisplayListener(std::make_shared<Display>(f.log));
    f.log.clear();
    object->presentMarketingIAM("<p>offer</p>", "spring", "c1", "t1");
    // The order matters: the display listener hears of the close before the link's action runs, so
    // an action handler starts after the message is reported closed.
    EXPECT_EQ(f.log.lines(), (std::vector<std::string>{"shown spring", "closed spring", "action gameAction level=3"}));

    // Back to the listener that does nothing: the page still runs its action.
    api.setMessageDisplayListener(nullptr);
    f.log.clear();
    object->presentMarketingIAM("<p>offer</p>", "spring", "c1", "t1");
    EXPECT_EQ(f.log.lines(), (std::vector<std::string>{"action gameAction level=3"}));

    // An analytics event asks for its marketing tag on the worker.
    f.log.clear();
    api.onEvent("levelUp");
    // onEvent may return before the worker has asked for the tag, so this polls up to 500 times
    // with 2 ms sleeps, about a second or more in all, and stops as soon as the line appears. The
    // event name levelUp turns into the tag EVENT_levelUp with "{}" as its default.
    for (int i = 0; i < 500 && !f.log.has("tags.get EVENT_levelUp {}"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(f.log.has("tags.get EVENT_levelUp {}"));
    // Nothing stored: GDPR counts as not applying.
    EXPECT_EQ(api.storedConsentDecision(StoredConsentDecision::Gdpr).applies, 1);
}

// An empty id still goes to the services, which see it as a value of its own, but it raises no
// listener event and no request for the PIN tag. A tier of -1 likewise leaves out both the profile
// value and the listener's device event.
TEST(CentralServicesObject, AnEmptyUserIdAndNoTierPublishNothing)
{
    Fixture f;
    f.platform->deviceInfo.deviceTier = -1;
    auto listener = std::make_shared<LoggedListener>(f.log);
    auto services = f.make();
    services->init("", listener);
    EXPECT_TRUE(f.log.has("pay.user="));
    EXPECT_FALSE(f.log.has("listener.userIDChanged="));
    // Searches for parts of lines, where has() would need the exact text, so a PIN request or a
    // device line is caught whatever else it contains.
    for (const std::string& line : f.log.lines()) {
        EXPECT_EQ(line.find("SDK_CONFIG_PIN"), std::string::npos);
        EXPECT_EQ(line.find("deviceTier"), std::string::npos);
        EXPECT_EQ(line.find("listener.deviceInfo"), std::string::npos);
    }
}

// After a1 and then a2 the store still holds a1, while the tags, account and payment services have
// been given a2. The ids are set without init, so this does not depend on the start.
TEST(CentralServicesObject, TheFirstAnalyticsIdStaysInTheStoreWhileServicesGetEachOne)
{
    Fixture f;
    auto services = f.make();
    services->setAnalyticsID("a1");
    services->setAnalyticsID("a2");
    EXPECT_EQ(f.platform->storeValue("AnalyticsID"), "a1");
    EXPECT_TRUE(f.log.has("tags.analytics=a2"));
    EXPECT_TRUE(f.log.has("account.analytics=a2"));
    EXPECT_TRUE(f.log.has("pay.analytics=a2"));
}

TEST(CentralServicesObject, GrandfatheringMarksAFreshInstallOnlyWithoutAStoredGdprAnswer)
{
    for (const bool stored : {false, true}) {
        Fixture f;
        // Set before make(), like the stored answer below, because the log is checked straight
        // after the object is created and init is not called. The stored value "anything" is
        // neither true nor false, yet it counts as an answer.
        f.parts.config.grandfathering = true;
        if (stored)
            f.platform->writeSettings("gdpr", {{"apply", "anything"}});
        auto services = f.make();
        EXPECT_EQ(f.log.has("consent.fresh=1"), !stored);
    }
    Fixture off;
    auto services = off.make();
    EXPECT_FALSE(off.log.has("consent.fresh=1"));
}

// Setting a user id requests SDK_CONFIG_PIN, and the fake answers inside that call, so the PIN is
// stored by the time setUserID returns. The object reads it back with the same key, and no setting
// may contain 4711 as plain text.
TEST(CentralServicesObject, TheIdentityPinIsKeptSealedAndReadBack)
{
    Fixture f;
    f.tags->answers["SDK_CONFIG_PIN"] = R"({"identityPin":"4711"})";
    auto services = f.make();
    services->setUserID("player-1");
    EXPECT_EQ(services->identityPin(), "4711");
    for (const auto& [name, value] : f.platform->settings())
        EXPECT_EQ(value.find("4711"), std::string::npos) << name;
    f.key.assign(32, 8); // another device key opens nothing
    EXPECT_EQ(services->identityPin(), "");
}

// A tag's answer handled on the worker keeps the object alive while it stores the identity PIN
// (its key comes from the keychain, a file write). The owner letting go waits for that job, and
// the object ends then, on the owner's thread: nothing of it is left on a worker running past
// its owners (at the program's end, past the folders and objects it uses).
TEST(CentralServicesObject, TheLastOwnerLettingGoWaitsForTheWorkersJobAndEndsTheObject)
{
    // Answers from the worker instead of inside getTag, so the storing of the PIN runs as a worker
    // job. That job holds a copy of the callback, which is what can keep the object in use after
    // the request has returned.
    struct WorkerTags : LoggedTags {
        std::shared_ptr<WorkerThread> worker;
        using LoggedTags::LoggedTags;
        void getTag(const std::string&, const std::string&, TagCallback callback) override
        {
            worker->run([callback] {
                TagRecord record;
                record.set = R"({"identityPin":"4711"})";
                record.valid = true;
                callback(record);
            });
        }
    };
    // Hands out the key only once the test opens the gate.
    struct GatedKey : ScriptedConsentPlatform {
        // Two flags share one condition variable: asked tells the test that the job has reached
        // the key, and open lets the job go on. Both waits test their own flag, so a notification
        // sent for the other one, or sent before the wait began, does no harm.
        CallLog& log;
        std::mutex mutex;
        std::condition_variable changed;
        bool asked = false;
        bool open = false;
        explicit GatedKey(CallLog& l) : log(l) {}
        std::vector<std::uint8_t> secretKey() override
        {
            std::unique_lock lock(mutex);
            asked = true;
            changed.notify_all();
            // The wait releases the mutex while it sleeps, so the test can see asked and the
            // opener can set open. The line is logged after the gate, marking the moment the job
            // could continue.
            changed.wait(lock, [this] { return open; });
            log.add("key.given");
            return key;
        }
    };
    // Notes which thread ran the end of the object before logging it as the base does.
    struct ThreadListener : LoggedListener {
        std::thread::id destroyedOn;
        using LoggedListener::LoggedListener;
        void onDestroyed() override
        {
            destroyedOn = std::this_thread::get_id();
            LoggedListener::onDestroyed();
        }
    };
    Fixture f;
    auto tags = std::make_shared<WorkerTags>(f.log);
    tags->worker = f.parts.worker;
    f.parts.tags = tags;
    auto listener = std::make_shared<ThreadListener>(f.log);
    f.parts.listener = listener;
    // The factory function takes the listener and the user id from the parts, so no init call
    // follows. The id must not be empty, as an empty one requests no PIN tag and the job would not
    // start.
    f.parts.initialUserID = "player-1";
    auto consent = std::make_shared<GatedKey>(f.log);
    std::shared_ptr<ICentralServices> services = makeCentralServices(f.parts, nullptr, consent);
    {
        std::unique_lock lock(consent->mutex);
        // Goes on once the job is known to be inside secretKey(), so the release below surely
        // meets a running job and not one still in the queue.
        consent->changed.wait(lock, [&consent] { return consent->asked; });
    }
    // The gate opens a while after the owner let go, so that an owner not waiting is seen.
    std::thread opener([&consent] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(consent->mutex);
        consent->open = true;
        consent->changed.notify_all();
    });
    services.reset();
    // Copied before the join: "key.given" is in this copy if the job got there before reset()
    // returned. A copy taken after the join could contain the line even if the owner had not
    // waited. The join then comes before the assertion below, because leaving the test with a
    // joinable std::thread would end the program.
    const std::vector<std::string> lines = f.log.lines();
    opener.join();
    const auto given = std::find(lines.begin(), lines.end(), "key.given");
    ASSERT_NE(given, lines.end()) << "the job had finished when the owner's release returned";
    // The search starts at "key.given", so a "listener.destroyed" logged before the job had its
    // key would not count.
    EXPECT_NE(std::find(given, lines.end(), "listener.destroyed"), lines.end()) << "and the object had ended after it";
    EXPECT_EQ(listener->destroyedOn, std::this_thread::get_id()) << "on the owner's thread";
    EXPECT_FALSE(f.parts.worker->run([] {})) << "its worker takes no more jobs";
}

// The first query succeeds and stores r1-for-u1. The second fails, so the store keeps that id, and
// the caller still gets an answer, with the error first and both other fields empty.
TEST(CentralServicesObject, RevenueIdsAreStoredOnlyOnSuccess)
{
    Fixture f;
    auto services = f.make();
    std::vector<std::string> answers;
    auto record = [&](const std::string& e, const std::string& r, const std::string& p) {
        answers.push_back(e + "|" + r + "|" + p);
    };
    services->queryRevID("u1", false, "r1", record);
    EXPECT_EQ(f.platform->storeValue("RevID"), "r1-for-u1");
    f.revID->error = "unknown network error";
    services->queryRevID("u1", true, "r2", record);
    EXPECT_EQ(f.platform->storeValue("RevID"), "r1-for-u1");
    EXPECT_EQ(answers, (std::vector<std::string>{"|r1-for-u1|ios", "unknown network error||"}));
}

TEST(CentralServicesObject, StoredConsentWithoutAnAgeAnswerCountsAsUnderAge)
{
    Fixture f;
    auto services = f.make();
    // With nothing stored the user counts as under age (1). The settings are written after the
    // object was made and the next call sees them, so the decision follows the stored values at
    // the time of the call: underage "false" gives 0.
    EXPECT_EQ(services->storedConsentDecision().underAge, 1);
    f.platform->writeSettings("agegate", {{"apply", "true"}, {"underage", "false"}});
    f.platform->writeSettings("gdpr", {{"apply", "true"}, {"consent", "true"}});
    const StoredConsentRecord record = services->storedConsentDecision();
    EXPECT_EQ(record.underAge, 0);
    EXPECT_EQ(record.gdprApplies, 1);
    EXPECT_EQ(record.noticeAccepted, 1);
}

// ---- the bus module -----------------------------------------------------------------------

namespace {

// Puts the module on a bus of its own beside a recording peer. The module is held weakly so that
// the fixture does not prolong its life, which lets a test see it disappear once the object has
// gone.
struct ModuleFixture : Fixture {
    vokeventbus_EventBus bus = createEventBus(7301, "module-test");
    std::shared_ptr<CentralServices> services;
    std::weak_ptr<CentralServicesModule> module;
    std::unique_ptr<BusRecorder> peer;

    ModuleFixture()
    {
        // The peer plays the routing logic, the one the module takes its commands from.
        peer = std::make_unique<BusRecorder>(
            bus, "@eb.logic",
            std::vector<std::string>{"#csdk.vokCentralServices.evt", "#eb.error", "#csdk.vokMarketing.crossPromo",
                                     "#test.reply", "#sdk.evt", "#csdk.vokCentralServices.profileService.evt"},
            BusRecorder::As::Host);
        services = make();
        auto made = CentralServicesModule::create(bus, TOKEN_GLOBAL, services, R"({"a":1})", {"dbg"}, true);
        module = made;
        // The peer subscribed first, so it also hears the events of this start. The id is empty,
        // so no userIDChanged goes out here and the first one recorded is the one a test causes.
        // The local pointer made ends with the constructor, leaving the module to its other
        // owners.
        services->init("", made);
    }
    ~ModuleFixture()
    {
        // The order is needed: the object goes while the bus can still carry its last events, then
        // the peer, whose destructor unsubscribes and waits for the bus to confirm, and the bus
        // last.
        services.reset();
        peer.reset();
        destroyEventBus(bus);
    }
    // Sends one event to the module and waits until it was handled.
    void send(const char* channel, const char* action, const char* data, const char* sender = "#test.reply")
    {
        // Two drains are needed because a reply is published while the event is being handled, and
        // by then the first marker may already be queued ahead of it. The second marker is
        // published after the handling and so comes behind the reply. The sender is the channel
        // where replies are expected.
        peer->publish(channel, action, data, sender);
        peer->drain(); // the module has handled it
        peer->drain(); // and what it published in reply has arrived
    }
    // Gathers the errors since the fixture began, so a test compares the count before and after an
    // event or looks at the last entries.
    std::vector<Json> errors() const
    {
        std::vector<Json> out;
        for (const RecordedEvent& e : peer->events("#eb.error"))
            out.push_back(e.json());
        return out;
    }
};

} // namespace

TEST(CentralServicesModule, ActionsReachTheObjectAndItsServices)
{
    ModuleFixture f;
    struct Case {
        const char* channel;
        const char* action;
        const char* data;
        std::string call;
    };
    // The last column is the full log line the event must cause. Empty data for setUserID gives an
    // empty id, setValue and an updateValue without assoc go to the user's values, and assoc
    // "device" goes to the device's.
    const Case cases[] = {
        {"#csdk.vokCentralServices", "setUserID", R"({"userID":"u7"})", "tags.user=u7"},
        {"#csdk.vokCentralServices", "setUserID", "", "tags.user="},
        {"#csdk.vokCentralServices", "setAnalyticsID", R"({"value":"an1"})", "tags.analytics=an1"},
        {"#csdk.vokCentralServices", "showConsent", R"({"placement":"settings"})", "consent.show settings"},
        {"#csdk.vokCentralServices", "recordAnalyticsRequest",
         R"({"fieldName":"level","fieldValue":"3","requestId":"q1"})", "profile.analytics level=3 q1"},
        {"#csdk.vokCentralServices", "revenueReportingStatusUpdated", R"({"on":true})", R"(pay.status {"on":true})"},
        {"#csdk.vokCentralServices", "validateInAppPurchase", R"({"nonce":"n"})", R"(iap.validate {"nonce":"n"})"},
        {"#csdk.vokCentralServices.profileService", "setValue", R"({"field":"f","value":"1","type":"int"})",
         "profile.user f=1/int///"},
        {"#csdk.vokCentralServices.profileService", "updateValue",
         R"({"assoc":"device","name":"m","colType":"map","mapKey":"k","valType":"string","val":"v"})",
         "profile.device m=v/string/map/k/"},
        {"#csdk.vokCentralServices.profileService", "updateValue", R"({"name":"n","valType":"bool","val":"true"})",
         "profile.user n=true/bool///"},
        {"#csdk.vokCentralServices.tags", "getTag", R"({"name":"T1","currentTag":"{}"})", "tags.get T1 {}"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a line left by an earlier event cannot satisfy this one.
        f.log.clear();
        f.send(c.channel, c.action, c.data);
        EXPECT_TRUE(f.log.has(c.call)) << c.action << " " << c.data;
    }
    EXPECT_TRUE(f.errors().empty());
    // waitFor also searches what has been recorded already and returns the first match, so this is
    // the event for u7 even though an empty id was set after it.
    const RecordedEvent changed = f.peer->waitFor("#csdk.vokCentralServices.evt", "userIDChanged");
    EXPECT_EQ(jsonString(changed.json(), "userID"), "u7");
}

TEST(CentralServicesModule, RepliesAndEventsGoOutOnTheBus)
{
    ModuleFixture f;
    f.send("#csdk.vokCentralServices", "getDeviceInfo", nullptr);
    EXPECT_EQ(f.peer->waitFor("#csdk.vokCentralServices.evt", "deviceInfo").json().value("deviceTier", 0), 2);

    f.send("#csdk.vokCentralServices", "queryRevID", R"({"userID":"u1","revID":"r1"})");
    const Json revID = f.peer->waitFor("#csdk.vokCentralServices.evt", "revID").json();
    EXPECT_EQ(jsonString(revID, "userID"), "u1");
    EXPECT_EQ(jsonString(revID, "revID"), "r1-for-u1");
    EXPECT_EQ(jsonString(revID, "initialPlatform"), "ios");
    f.revID->error = "unknown network error";
    f.send("#csdk.vokCentralServices", "queryRevID", R"({"userID":"u2","revID":"r2"})");
    // A failed query must publish no revID event, so the count stays at the one from the
    // successful query. It can be read at once because the fake answers inside the call and send()
    // has drained the bus.
    std::size_t revIDs = 0;
    for (const RecordedEvent& e : f.peer->events("#csdk.vokCentralServices.evt"))
        revIDs += e.action == "revID" ? 1 : 0;
    EXPECT_EQ(revIDs, 1u);

    f.tags->answers["T2"] = R"({"x":1})";
    f.send("#csdk.vokCentralServices.tags", "getTag", R"({"name":"T2","local":true})");
    const Json local = f.peer->waitFor("#csdk.vokCentralServices.evt", "tagReceived").json();
    EXPECT_EQ(jsonString(local, "tag"), R"({"x":1})");
    EXPECT_EQ(jsonString(local, "source"), "local");
    f.send("#csdk.vokCentralServices.tags", "getTag", R"({"name":"missing","local":true})");
    // Matches on the tag's name, since a wait by channel and action would return the earlier
    // answer for T2. A tag that is not known locally is still answered, with an empty tag and the
    // source "local".
    const RecordedEvent empty = f.peer->waitFor([](const RecordedEvent& e) {
        return e.action == "tagReceived" && jsonString(e.json(), "name") == "missing";
    });
    EXPECT_EQ(jsonString(empty.json(), "tag"), "");
    EXPECT_EQ(jsonString(empty.json(), "source"), "local");
    // The start events came from the module's own subscription.
    EXPECT_EQ(jsonString(f.peer->waitFor("#sdk.evt", "initialized").json(), "name"), "VokCentralServices");
}

TEST(CentralServicesModule, CrossPromotionChecksFollowTheReadyFlag)
{
    ModuleFixture f;
    const char* request = R"({"placement":"p1"})";
    f.send("#csdk.vokCentralServices", "requestCrossPromoTargetAppCheck", request);
    // Before a ready signal the module answers the request itself, on the channel named as the
    // event's sender, and copies the placement into the answer.
    Json answer = f.peer->waitFor("#test.reply", "responseCrossPromoTargetAppCheck").json();
    EXPECT_EQ(jsonString(answer, "status"), "blocked");
    EXPECT_EQ(jsonString(answer, "reason"), "noSignal");
    EXPECT_EQ(jsonString(answer, "placement"), "p1");

    f.send("#csdk.vokCentralServices", "crossPromoReady", nullptr);
    f.send("#csdk.vokCentralServices", "requestCrossPromoTargetAppCheck", request);
    // Once ready, the request is passed on to the marketing channel. The original sender travels
    // along as replyChannel, so whoever handles it knows where to answer.
    const Json forwarded = f.peer->waitFor("#csdk.vokMarketing.crossPromo", "requestCrossPromoTargetAppCheck").json();
    EXPECT_EQ(jsonString(forwarded, "replyChannel"), "#test.reply");
    EXPECT_EQ(jsonString(forwarded, "placement"), "p1");

    f.send("#csdk.vokCentralServices", "crossPromoDisabled", nullptr);
    f.send("#csdk.vokCentralServices", "requestCrossPromoTargetAppCheck", request);
    std::size_t answers = 0;
    for (const RecordedEvent& e : f.peer->events("#test.reply"))
        answers += e.action == "responseCrossPromoTargetAppCheck" ? 1 : 0;
    // Of the three requests, the first and the third were answered here and the second was
    // forwarded, which makes two answers.
    EXPECT_EQ(answers, 2u);
}

TEST(CentralServicesModule, RefusedEventsDrawTheirErrors)
{
    ModuleFixture f;
    struct Case {
        const char* channel;
        const char* action;
        const char* data;
        const char* type; // null: no error at all
        const char* message;
    };
    // A null type means the event must add no error, and a null message means that the error's
    // text is not compared, as for the broken JSON.
    const Case cases[] = {
        {"#csdk.vokCentralServices", "noSuchAction", nullptr, "unsupported", "Unknown action"},
        {"#csdk.vokCentralServices.tags", "setUserID", nullptr, "unsupported", "Unknown action"},
        {"#csdk.vokCentralServices.profileService", "updateValue", R"({"assoc":"team"})", "unsupported",
         "Unknown assoc"},
        {"#csdk.vokCentralServices", "setUserID", "{broken", "badEvent", nullptr},
        {"#test.reply", "setUserID", nullptr, nullptr, nullptr},  // a channel the module is not on
        // The routing's answers to the module's configuration request and the analytics' session.
        {"#csdk.vokCentralServices", "reconfigure", R"({"jsonConfig":"{}","source":"remote"})", nullptr, nullptr},
        {"#csdk.vokCentralServices", "sessionID", R"({"id":"s-1"})", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        f.log.clear();
        // Errors pile up over the cases, so each case is judged by the growth of the list: none
        // for a null type, exactly one otherwise.
        const std::size_t before = f.errors().size();
        f.send(c.channel, c.action, c.data);
        const std::vector<Json> errors = f.errors();
        if (!c.type) {
            EXPECT_EQ(errors.size(), before) << c.action;
            continue;
        }
        ASSERT_EQ(errors.size(), before + 1) << c.action;
        EXPECT_EQ(jsonString(errors.back(), "t"), c.type);
        if (c.message)
            EXPECT_EQ(jsonString(errors.back(), "m"), c.message);
        // Had setUserID run with no usable data, it would have logged "tags.user=" with an empty
        // id, as the empty-data case of the earlier test shows.
        EXPECT_FALSE(f.log.has("tags.user=")) << c.action; // the action did not run
    }
    EXPECT_FALSE(f.log.has("profile.user =///"));
    // Only the routing logic (and the module itself) steers the module: another subscriber's
    // command is refused, whatever sender it writes.
    BusRecorder impostor(f.bus, "@test.impostor", {"#test.none"});
    // Published with the impostor's own token, while the sender text claims to be the routing
    // logic. The refusal must rest on who published the event and not on this text.
    impostor.publish("#csdk.vokCentralServices", "setUserID", R"({"userID":"forged"})", "@eb.logic");
    impostor.publish("#csdk.vokCentralServices.profileService", "setValue", R"({"field":"f","value":"1"})");
    f.peer->drain();
    f.peer->drain();
    const std::vector<Json> errors = f.errors();
    // The assertion guards the index below: with fewer than two errors, size() - 2 would wrap
    // round to a huge unsigned number.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(jsonString(errors[errors.size() - 2], "t"), "badSender");
    EXPECT_EQ(jsonString(errors.back(), "t"), "badSender");
    EXPECT_FALSE(f.log.has("tags.user=forged"));
    EXPECT_FALSE(f.log.has("profile.user f=1///"));
}

TEST(CentralServicesModule, LeavesTheBusWhenTheObjectGoes)
{
    ModuleFixture f;
    ASSERT_FALSE(f.module.expired());
    f.services.reset();
    EXPECT_EQ(jsonString(f.peer->waitFor("#sdk.evt", "destroyed").json(), "name"), "VokCentralServices");
    // The peer can receive "destroyed" before the last reference to the module is dropped. Each
    // drain gives the bus another round of deliveries, and the limit of 100 lets the test fail
    // instead of looping forever.
    for (int i = 0; i < 100 && !f.module.expired(); ++i)
        f.peer->drain();
    EXPECT_TRUE(f.module.expired());
}

} // namespace vokcentralservices::test

namespace vokcentralservices::test {

TEST(CentralServicesModule, TheFactoryLinksTheModuleToTheObjectItBuilds)
{
    // The inner block ends the peer, which unsubscribes through the bus, before destroyEventBus
    // runs.
    vokeventbus_EventBus bus = createEventBus(7302, "factory-module-test");
    {
        BusRecorder peer(bus, "@eb.logic", {"#csdk.vokCentralServices.evt", "#sdk.evt"}, BusRecorder::As::Host);
        auto platform = std::make_shared<FakePlatform>();
        platform->deviceInfo.deviceTier = 3;
        CentralServicesBuilders builders;
        builders.bus = bus;
        addCentralServicesBuilder(builders, nullptr, nullptr);
        auto services = createVokCentralServices(
            platform, {}, R"({"csdk":{"vokCentralServices":{"applicationId":"game"}}})", {}, builders);
        // The factory hands back an interface, so the cast confirms that the builder added above
        // made the real object.
        ASSERT_TRUE(dynamic_cast<CentralServices*>(services.get()));
        // A wait that times out returns an empty event, so comparing the channel is what proves
        // that the event arrived.
        EXPECT_EQ(peer.waitFor("#sdk.evt", "initialized").channel, "#sdk.evt");
        peer.publish("#csdk.vokCentralServices", "getDeviceInfo", nullptr);
        EXPECT_EQ(peer.waitFor("#csdk.vokCentralServices.evt", "deviceInfo").json().value("deviceTier", 0), 3);
        services.reset();
        EXPECT_EQ(peer.waitFor("#sdk.evt", "destroyed").channel, "#sdk.evt");
    }
    destroyEventBus(bus);
}

} // namespace vokcentralservices::test

namespace vokcentralservices::test {

// The preloads of the modules' configuration tags start before the module subscribes, and the
// routing takes the module's events only from the module's own subscription: their
// "configPreloaded" goes out with the module's token, so the routing records it instead of
// refusing it (and then asking for a tag already preloaded once more).
TEST(CentralServicesModule, ThePreloadsAnnouncementsGoOutAsTheModulesAndTheRoutingTakesThem)
{
    vokeventbus_EventBus bus = createEventBus(7303, "factory-preload-test");
    {
        // Here the real routing logic is on the bus, so the peer joins as an ordinary module under
        // an ordinary id and does not take "@eb.logic" as the peers of the other module tests do.
        RoutingLogic::create(bus);
        BusRecorder peer(bus, "peer", {"#csdk.vokCentralServices.evt", "#eb.error"});
        auto platform = std::make_shared<FakePlatform>();
        CentralServicesBuilders builders;
        builders.bus = bus;
        addCentralServicesBuilder(builders, nullptr, nullptr);
        // Preloading switched off: each preload is announced as failed at once, while the factory
        // is still making the module.
        auto services = createVokCentralServices(
            platform, {},
            R"({"csdk":{"vokCentralServices":{"applicationId":"game","disabled":{"preloadConfig":true}}}})", {},
            builders);
        const RecordedEvent preloaded = peer.waitFor("#csdk.vokCentralServices.evt", "configPreloaded");
        // Stops here if the wait ran out and returned an empty event, since the sender check would
        // then say nothing useful.
        ASSERT_EQ(preloaded.action, "configPreloaded");
        EXPECT_EQ(preloaded.sender, CentralServicesModule::kSubscriberId);
        // Lets the errors published so far reach the peer before they are read; without it, a
        // refusal still in the queue would go unnoticed.
        peer.drain();
        for (const RecordedEvent& error : peer.events("#eb.error"))
            ADD_FAILURE() << error.data;
        services.reset();
    }
    destroyEventBus(bus);
}

}  // namespace vokcentralservices::test
