/*
 * Drives a real core through its whole life and checks what its components, its log and its
 * threads leave behind. The fixture puts a fake reachability monitor, a scratch folder and a
 * line-collecting log sink around a fresh core, and registers two components that write to a
 * shared journal, so the order of operations can be compared as plain text. The log is one object
 * for the whole process, so the tests that use it directly reset it themselves and hand it their
 * own sinks. The error, date and redaction tests at the end call static functions and need no
 * core.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinApplicationLifeCycle.h"
#include "sdk/torvin/base/TorvinBaseCore.h"
#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinUtility.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"
#include "sdk/torvin/core/TorvinCppThreadPool.h"
#include "sdk/torvin/locator/TorvinCoreSettings.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/tracking/TorvinTrackingThreadManager.h"
#include "tests/support/LinuxHttpDriver.h"

namespace QZ::Torvin {
namespace {

// A component that writes each operation it receives, with its name, into a shared journal.
class JournalComponent : public TorvinComponent {
public:
    // The journal is borrowed, not owned: it has to outlive the component, which still writes to
    // it while its core is being torn down.
    JournalComponent(std::string id, std::vector<std::string>* journal) : mId(std::move(id)), mJournal(journal) {}
    std::string getComponentId() const override { return mId; }
    void setup() override { mJournal->push_back("setup " + mId); }
    void restore() override { mJournal->push_back("restore " + mId); }
    void suspend() override { mJournal->push_back("suspend " + mId); }
    void resume() override { mJournal->push_back("resume " + mId); }
    void cleanup() override
    {
        // Components still find each other during cleanup.
        mJournal->push_back("cleanup " + mId + (TorvinBase::getComponent(mId) ? " found" : " lost"));
    }
    // The same lookup as in cleanup gives either answer here: "lost" when the whole manager is
    // torn down, "found" when this one component is replaced while the manager goes on running.
    void teardown() override { mJournal->push_back("teardown " + mId + (TorvinBase::getComponent(mId) ? " found" : " lost")); }

private:
    std::string mId;
    std::vector<std::string>* mJournal;
};

// Gives each test a current core that is made but not yet set up, so a test chooses itself when
// setup runs. The two journal components are registered after the core's own and therefore come
// last in its order.
class TorvinCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinLogImpl::getComponent().resetForTesting();
        // The sink has to be in place before the core is made, since the core logs its version and
        // build date during construction and a test looks for those lines.
        TorvinLogImpl::getComponent().setSystemSink([this](const std::string& line) { mLines.Add(line); });
        UseCore(Settings());
        // These two belong to the core made just above. A test that calls UseCore() again gets a
        // core without them.
        mCore->componentManager().registerComponent(std::make_shared<JournalComponent>("com.qz.torvin.a", &mJournal),
                                                    "com.qz.torvin.a");
        mCore->componentManager().registerComponent(std::make_shared<JournalComponent>("com.qz.torvin.b", &mJournal),
                                                    "com.qz.torvin.b");
    }
    // Each core made here points the keychain at the scratch folder for the whole process; a core
    // a later test makes on first use would otherwise write its keychain there after the folder
    // is removed, making it again.
    void TearDown() override
    {
        // The core goes first, while the journal, the log lines and the scratch folder it refers
        // to still exist; the folder setting and the log are put back after it.
        TorvinBase::destroyCurrent();
        TorvinKeychainWrapper::setFolder(std::string());
        TorvinLogImpl::getComponent().resetForTesting();
    }
    // Returns a fresh copy, so a test can change fields before handing it to UseCore(). The
    // reachability factory captures the fixture, so the settings must not be used beyond the test.
    TorvinCoreSettings Settings()
    {
        TorvinCoreSettings settings;
        settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
        // This name is what makes getConfiguration() return 2 in the first test.
        settings.configurationName = "stage";
        settings.application = TorvinTest::TestApplication(mScratch.Path());
        settings.keychainFolder = mScratch.Path() + "/Keychain";
        settings.network.reachabilityFactory = [this] {
            return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute);
        };
        return settings;
    }
    // Makes a core of these settings the current one.
    void UseCore(const TorvinCoreSettings& settings)
    {
        // Ownership passes to TorvinBase, so the pointer is fetched again afterwards. mCore is a
        // plain observer and is dead once destroyCurrent() has run or another core was injected.
        TorvinBase::injectCore(std::make_unique<TorvinBaseCore>(settings));
        mCore = TorvinBase::getInstance();
    }
    bool Logged(const std::string& text) const { return mLines.Contains(text); }

    // Declared first and so destroyed last, after the members that may still refer to paths inside
    // it.
    TorvinTest::ScratchFolder mScratch;
    // Shared with the monitors the factory makes, so a test can change the route while a core is
    // running by storing a new value.
    std::shared_ptr<std::atomic<int>> mRoute = std::make_shared<std::atomic<int>>(2);
    std::vector<std::string> mJournal;
    TorvinTest::LogLines mLines;
    TorvinBaseCore* mCore = nullptr;
};

TEST_F(TorvinCoreTest, BuiltInComponentsAreRegisteredInTheirOrder)
{
    mCore->setup();
    std::vector<std::string> ids;
    // The trailing dot keeps the match to ids below this prefix. The list comes back in
    // registration order, which makes it comparable as a whole.
    for (const auto& component : TorvinBase::getComponentList("com.qz.torvin."))
        ids.push_back(component->getComponentId());
    // Eighteen built-in ids come first, so the fixture's two land at indexes 18 and 19; the
    // replacement test further down relies on that index. A new built-in component has to be added
    // here at its place and moves that index.
    EXPECT_EQ(ids, (std::vector<std::string>{"com.qz.torvin.environment.application", "com.qz.torvin.log",
                                             "com.qz.torvin.applicationlifecycle", "com.qz.torvin.persistence",
                                             "com.qz.torvin.network", "com.qz.torvin.corvaneidmanager",
                                             "com.qz.torvin.environment.corvane", "com.qz.torvin.corvanenetwork",
                                             "com.qz.torvin.base.localNotifications",
                                             "com.qz.torvin.operationaltelemetrydispatch", "com.qz.torvin.pushkvl",
                                             "com.qz.torvin.tracking", "com.qz.torvin.trackingimpl.corvane",
                                             "com.qz.torvin.tracking.targetedcrosspromotion",
                                             "com.qz.torvin.tracking.eventwrangler",
                                             "com.qz.torvin.cpp.networkclientmanager",
                                             "com.qz.torvin.cpp.networkservice",
                                             "com.qz.torvin.cpp.agecomplianceservice", "com.qz.torvin.a",
                                             "com.qz.torvin.b"}));
    EXPECT_EQ(TorvinBase::getConfiguration(), 2);
    // The argument is a prefix, not a full id: it matches environment.application and
    // environment.corvane, although the two are not neighbours in the order.
    EXPECT_EQ(TorvinBase::getComponentList("com.qz.torvin.environment").size(), 2u);
    // The core names its version and its build when it is made.
    EXPECT_TRUE(Logged("TORVIN> TORVIN VERSION 1.62.0.7 (Build 1.62.0.7.0507)"));
    EXPECT_TRUE(Logged("TORVIN> BUILD DATE: "));
}

TEST_F(TorvinCoreTest, SetUpToTeardownRunsForwardThenBackward)
{
    int setupFinished = 0;
    // The handler captures a local by reference, so the observer is removed below before that
    // local goes out of scope.
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinBaseCore::kSetupFinishedNotification, nullptr,
                                                          [&](const TorvinNotification&) { ++setupFinished; });
    TorvinBase::setupTorvin();
    EXPECT_EQ(mCore->state(), TorvinBaseCore::kSetUp);
    mCore->onApplicationBackground();
    mCore->onApplicationForeground();
    TorvinBase::teardownTorvin();
    TorvinNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(setupFinished, 1);
    EXPECT_EQ(mCore->state(), TorvinBaseCore::kTornDown);
    // Setup, restore and resume run from a to b; suspend, cleanup and teardown run from b to a, so
    // a component can lean on those registered before it for as long as it works. A stage also
    // finishes for both components before the next one starts: b is set up before a is restored,
    // and a is cleaned up before b is torn down.
    EXPECT_EQ(mJournal, (std::vector<std::string>{
                            "setup com.qz.torvin.a", "setup com.qz.torvin.b", "restore com.qz.torvin.a",
                            "restore com.qz.torvin.b", "suspend com.qz.torvin.b", "suspend com.qz.torvin.a",
                            "resume com.qz.torvin.a", "resume com.qz.torvin.b", "cleanup com.qz.torvin.b found",
                            "cleanup com.qz.torvin.a found", "teardown com.qz.torvin.b lost",
                            "teardown com.qz.torvin.a lost"}));
    // Checked before the lookup on the next line, so the message must come from a lookup made
    // while teardownTorvin() was still running, as the journal components do in their teardown.
    EXPECT_TRUE(Logged("Accessing comopnent after tear down"));
    EXPECT_EQ(TorvinBase::getComponent("com.qz.torvin.a"), nullptr);
}

TEST_F(TorvinCoreTest, LaunchAndTerminateFromTheShellDriveTheCore)
{
    // Writes into the same journal as the components, which is what makes the order between
    // observers and components visible.
    struct Observer : TorvinApplicationLifecycleObserver {
        std::vector<std::string>* journal;
        void onApplicationLaunchWithOptions(const TorvinLaunchOptions&) override { journal->push_back("observer launch"); }
        void onApplicationBackground() override { journal->push_back("observer background"); }
        void onApplicationTerminate() override { journal->push_back("observer terminate"); }
    } observer;
    observer.journal = &mJournal;
    TorvinApplicationLifeCycleImpl* lifeCycle = mCore->applicationLifecycle();
    // Registered by address, so the observer has to live until the terminate notification below
    // has been delivered.
    lifeCycle->registerApplicationLifecycleObserver(&observer);
    // One notification carries the core from unset to launched: nothing called setupTorvin()
    // before it, yet both components are set up and restored ahead of the observer's launch call.
    lifeCycle->notifyApplicationLaunch({});
    EXPECT_EQ(mCore->state(), TorvinBaseCore::kLaunched);
    lifeCycle->notifyApplicationBackground();
    lifeCycle->notifyApplicationTerminate();
    // For background and terminate the observer is told first and the components follow, so it can
    // still use them. Terminating from the background goes straight to cleanup, with no resume in
    // between.
    EXPECT_EQ(mJournal, (std::vector<std::string>{
                            "setup com.qz.torvin.a", "setup com.qz.torvin.b", "restore com.qz.torvin.a",
                            "restore com.qz.torvin.b", "observer launch", "observer background",
                            "suspend com.qz.torvin.b", "suspend com.qz.torvin.a", "observer terminate",
                            "cleanup com.qz.torvin.b found", "cleanup com.qz.torvin.a found",
                            "teardown com.qz.torvin.b lost", "teardown com.qz.torvin.a lost"}));
    // Destroyed for good until revived.
    EXPECT_EQ(TorvinBase::getInstance(), nullptr);
    // Without this the refusal to make a core would outlast this test and reach the later ones in
    // the same process. mCore must not be used after the terminate above.
    TorvinBase::revive();
}

TEST_F(TorvinCoreTest, MisuseIsLoggedAndIgnored)
{
    // The cases share one core and depend on their order. The first two need it not set up yet;
    // the third sets it up, provokes its message with the second call, and leaves it set up for
    // the last two.
    const struct {
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {[] { TorvinBase::getComponent("com.qz.torvin.a"); }, "Accessing component before setup"},
        {[] { TorvinBase::teardownTorvin(); }, "Cannot teardownTorvin() before setupTorvin()."},
        {[] { TorvinBase::setupTorvin(); TorvinBase::setupTorvin(); }, "Multiple setupTorvin() calls without teardownTorvin()."},
        {[this] { mCore->componentManager().registerComponent(nullptr, "com.qz.torvin.none"); },
         "Try to register invalid component with id: com.qz.torvin.none"},
        {[this] { mCore->componentManager().registerComponentClass("NoSuchClass", "com.qz.torvin.c"); },
         "Cannot find class with name NoSuchClass"},
    };
    for (const auto& c : cases) {
        c.act();
        // The lines are not cleared between cases, which works because the five messages differ
        // from one another.
        EXPECT_TRUE(Logged(c.message)) << c.message;
    }
}

TEST_F(TorvinCoreTest, TheThreadsTheCoreStartedEndWithIt)
{
    TorvinBase::setupTorvin();
    // Holding a shared pointer keeps the manager object alive past the core, so that isRunning()
    // can still be asked after destroyCurrent().
    const std::shared_ptr<Base::TorvinCppNetworkClientManager> clients =
        Base::TorvinCppNetworkClientManager::getComponent();
    ASSERT_TRUE(clients);
    EXPECT_TRUE(clients->isRunning());
    EXPECT_EQ(TorvinTrackingThreadManager::runningWorkers(), 1);
    TorvinBase::destroyCurrent();
    // The portable core's work thread, its pool's threads and the tracking worker are joined.
    EXPECT_FALSE(clients->isRunning());
    // Read directly after destroyCurrent() with no waiting, so the threads must have been joined
    // by the time that call returns, not merely told to stop.
    EXPECT_EQ(Base::TorvinCppThreadPool::getInstance().threadCount(), 0u);
    EXPECT_EQ(TorvinTrackingThreadManager::runningWorkers(), 0);
}

TEST_F(TorvinCoreTest, ALateOrReplacingComponentIsBroughtToTheManagersStage)
{
    TorvinBase::setupTorvin();
    // Puts the manager in its suspended stage, the case where a newcomer has the most steps to
    // catch up on.
    mCore->onApplicationBackground();
    mJournal.clear();
    TorvinBase::registerComponent(std::make_shared<JournalComponent>("com.qz.torvin.a", &mJournal), "com.qz.torvin.a");
    // The old component is unwound from where it stood: resumed to undo the suspend, then cleaned
    // up and torn down. The new one is then set up, restored and suspended to match the manager.
    // Both lookups say "found" because the manager itself is not being torn down.
    EXPECT_EQ(mJournal, (std::vector<std::string>{"resume com.qz.torvin.a", "cleanup com.qz.torvin.a found",
                                                  "teardown com.qz.torvin.a found", "setup com.qz.torvin.a",
                                                  "restore com.qz.torvin.a", "suspend com.qz.torvin.a"}));
    // The id keeps its place in the order.
    EXPECT_EQ(TorvinBase::getComponentList("com.qz.torvin.")[18]->getComponentId(), "com.qz.torvin.a");
}

TEST_F(TorvinCoreTest, ARegistrarRegistersAClassByName)
{
    // The factory captures the fixture and its journal, so the class it registers is of use only
    // while this test runs.
    TorvinComponentManager::registerClass("JournalComponentC", [this] {
        return std::make_shared<JournalComponent>("com.qz.torvin.c", &mJournal);
    });
    // The registrar takes the id first and the class name second, the reverse of what the factory
    // call above suggests. Both registrars are made before setup, and the unknown class costs a
    // log line but does not stop the setup or the valid component.
    TorvinComponentRegistrar registrar("com.qz.torvin.c", "JournalComponentC");
    TorvinComponentRegistrar unknown("com.qz.torvin.d", "NoSuchClass");
    TorvinBase::setupTorvin();
    EXPECT_TRUE(TorvinBase::getComponent("com.qz.torvin.c"));
    EXPECT_FALSE(TorvinBase::getComponent("com.qz.torvin.d"));
    EXPECT_TRUE(Logged("Cannot find class with name NoSuchClass"));
}

TEST_F(TorvinCoreTest, ConfigurationNamesAndTheirFallback)
{
    // Names are compared exactly: "live" gives 3, while "Live" with a capital is unknown and gives
    // 0. In the other direction a number without a name, such as 9, gives "unknown".
    EXPECT_EQ(TorvinBase::configurationFromName("live"), 3);
    EXPECT_EQ(TorvinBase::configurationFromName("Live"), 0);
    EXPECT_EQ(TorvinBase::configurationToName(9), "unknown");
    TorvinCoreSettings settings;
    settings.network.driverFactory = TavoTest::LinuxHttpDriverFactory();
    settings.configurationName = "custom";
    // Every line kept, so the next core's warning would show too.
    settings.log.hasLevel = true;
    settings.log.level = kTorvinLogAll;
    settings.network.reachabilityFactory = [this] { return std::make_unique<TorvinTest::FakeReachabilityMonitor>(mRoute); };
    // A core on the stack, not injected, so the fixture's core stays the current one. The unknown
    // name "custom" falls back to 3, the value of "live", and leaves a warning.
    TorvinBaseCore core(settings);
    EXPECT_EQ(core.configuration(), 3);
    EXPECT_TRUE(Logged("Cannot find valid TorvinConfiguration"));
    // A program that names none has the build's environment ("live" unless the build chose
    // another), without a warning.
    mLines.Clear();
    settings.configurationName.clear();
    TorvinBaseCore built(settings);
    // The result depends on how the program was built, so no fixed number is expected, just a
    // configuration that has a name and is not 4.
    EXPECT_NE(TorvinBase::configurationToName(built.configuration()), "unknown");
    EXPECT_NE(built.configuration(), 4);
    EXPECT_FALSE(Logged("Cannot find valid TorvinConfiguration"));
}

// While the SDK runs, a log file that has grown beyond its limit is emptied at the next check of
// its size, one check interval later at the most, and at once when the application returns to
// the foreground.
TEST_F(TorvinCoreTest, TheLogFileIsKeptBelowItsLimitWhileTheSdkRuns)
{
    TorvinCoreSettings settings = Settings();
    settings.log.hasLevel = true;
    settings.log.level = kTorvinLogInfo;
    settings.log.fileName = "torvin.log";
    settings.log.documentsFolder = mScratch.Path() + "/documents";
    settings.log.maxFileSizeKiB = 1;
    // Short enough that the wait below sees a check soon.
    settings.log.fileCheckIntervalSeconds = 0.05;
    UseCore(settings);
    const std::string path = settings.log.documentsFolder + "/torvin.log";
    // Three lines of 500 characters make over 1500 bytes, safely past the 1 KiB limit of 1024.
    const auto grow = [] {
        for (int i = 0; i < 3; ++i)
            TorvinWrite(kTorvinLogInfo, "T", std::string(500, 'x'));
    };
    TorvinBase::setupTorvin();
    grow();
    // Measured before the run loop is pumped, so the file is seen at its full size first. Without
    // this check the test could pass on a file that had never grown.
    ASSERT_GT(std::filesystem::file_size(path), 1024u);
    // Emptied, the file holds at most the lines written since (the SDK's own).
    const auto emptied = [&] { return std::filesystem::file_size(path) < 1024u; };
    EXPECT_TRUE(TorvinTest::PumpUntil(mCore->mainRunLoop(), emptied));
    mCore->onApplicationBackground();
    grow();
    mCore->onApplicationForeground();
    // The run loop is not pumped between the return to the foreground and this check, so the file
    // must have been emptied inside onApplicationForeground() itself.
    EXPECT_TRUE(emptied());
    TorvinBase::teardownTorvin();
}

TEST(TorvinErrorTest, DescriptionsFollowReasonAndCause)
{
    // With no reason given, the colon after the code is left out as well, and a missing cause is
    // spelled "null".
    const TorvinError plain = TorvinError::errorWithErrorCode(1005);
    EXPECT_EQ(plain.description(), "TorvinError(1005) Cause: null");
    const TorvinError withReason = TorvinError::errorWithErrorCode(1007, "Network request timeout");
    EXPECT_EQ(withReason.description(), "TorvinError(1007): Network request timeout Cause: null");
    // The cause comes first and the new code second. The wrapper does not take over a reason from
    // its cause; the cause shows up as its full description in parentheses.
    const TorvinError wrapped = TorvinError::errorWithErrorCause(plain, 100);
    EXPECT_FALSE(wrapped.reason().has_value());
    EXPECT_EQ(wrapped.description(), "TorvinError(100) Cause:(TorvinError(1005) Cause: null)");
}

TEST(TorvinLogTest, LinesAreCachedUntilConnectedThenFilteredAndCut)
{
    TorvinLogImpl& log = TorvinLogImpl::getComponent();
    // The log is shared by the whole process, so lines or settings from an earlier test could leak
    // in. The reset at the end matters as much, because the sink and the callback refer to locals
    // of this test.
    log.resetForTesting();
    std::vector<std::string> lines;
    std::vector<std::string> callbacks;
    log.setSystemSink([&](const std::string& line) { lines.push_back(line); });
    log.setLogCallback([&](int64_t, const std::string&, const std::string& content) { callbacks.push_back(content); });
    TorvinWrite(kTorvinLogAll, "Early", "held back");
    EXPECT_TRUE(lines.empty());
    TorvinLogSettings settings;
    settings.hasLevel = true;
    settings.level = kTorvinLogInfo;
    log.connectToCore(settings, 3);
    // A line held back before the connection reaches the sink although its level lies below the
    // Info threshold now set, and the callback is not told of it.
    EXPECT_EQ(lines, (std::vector<std::string>{"TVN_ALL>Early> held back"}));
    EXPECT_TRUE(callbacks.empty());
    TorvinWrite(kTorvinLogDebug, "T", "below the threshold");
    TorvinWrite(kTorvinLogSilent, "", "odd level");
    TorvinWrite(kTorvinLogWarn, "T", std::string(1500, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    // A level without a name of its own is printed as its number, and an empty tag drops the tag
    // part altogether.
    EXPECT_EQ(lines[1], "TVN(700)> odd level");
    // The prefix "TVN_WARN>T> " has 12 characters, so the line is 1512 long. It is cut at 1000 and
    // the remaining 512 are reported in the suffix, which comes on top of the 1000.
    EXPECT_EQ(lines[2].size(), 1000u + std::string("... and 512 chars more").size());
    EXPECT_NE(lines[2].find("... and 512 chars more"), std::string::npos);
    // The two lines written after the connection that passed the threshold; the Debug line reached
    // neither the sink nor the callback.
    EXPECT_EQ(callbacks.size(), 2u);
    log.resetForTesting();
}

// A run whose core starts late (or never) holds only the latest lines, and says how many went.
TEST(TorvinLogTest, OnlyTheLatestLinesWaitForTheConnection)
{
    TorvinLogImpl& log = TorvinLogImpl::getComponent();
    log.resetForTesting();
    std::vector<std::string> lines;
    log.setSystemSink([&](const std::string& line) { lines.push_back(line); });
    const std::size_t written = TorvinLogImpl::kMaxCachedLines + 5;
    for (std::size_t i = 0; i < written; ++i)
        TorvinWrite(kTorvinLogAll, "Early", "line " + std::to_string(i));
    EXPECT_TRUE(lines.empty());
    log.connectToCore(TorvinLogSettings(), 3);
    // The notice about the dropped lines comes in front of the full cache, hence one more than its
    // capacity.
    ASSERT_EQ(lines.size(), TorvinLogImpl::kMaxCachedLines + 1);
    EXPECT_EQ(lines.front(), "TVN_WARN> 5 earlier lines dropped before the log was connected");
    EXPECT_EQ(lines[1], "TVN_ALL>Early> line 5");
    EXPECT_EQ(lines.back(), "TVN_ALL>Early> line " + std::to_string(written - 1));
    log.resetForTesting();
}

// The log file is the user's alone and written line by line; one over its limit starts empty
// at the next connection, and a link in its place is not followed.
TEST(TorvinLogTest, TheLogFileIsPrivateWrittenAtOnceAndEmptiedOverItsLimit)
{
    TorvinLogImpl& log = TorvinLogImpl::getComponent();
    TorvinTest::ScratchFolder scratch;
    const std::string folder = scratch.Path() + "/documents";
    const std::string path = folder + "/torvin.log";
    // The file's lines, each without the time stamp it must begin with (a line without one is
    // marked, so that it cannot match).
    const auto contents = [&] {
        // Requires the stamp at the very start of the line, in brackets and followed by one space.
        // The match is stripped, so the expected texts below do not depend on the clock.
        static const std::regex kStamp(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] )");
        std::ifstream in(path, std::ios::binary);
        std::string text;
        for (std::string line; std::getline(in, line);) {
            std::smatch stamp;
            text += std::regex_search(line, stamp, kStamp) ? stamp.suffix().str() : "(no stamp) " + line;
            text += "\n";
        }
        return text;
    };
    TorvinLogSettings settings;
    settings.hasLevel = true;
    settings.level = kTorvinLogInfo;
    settings.fileName = "torvin.log";
    settings.documentsFolder = folder;
    settings.maxFileSizeKiB = 1;

    log.resetForTesting();
    log.setSystemSink([](const std::string&) {});
    log.connectToCore(settings, 3);
    ASSERT_EQ(log.getLogFilePath(), path);
    TorvinWrite(kTorvinLogInfo, "T", "first");
    // The file is read while the log still has it in use, so this holds only if a line is on disk
    // when TorvinWrite() returns.
    EXPECT_EQ(contents(), "TVN_INFO>T> first\n");
    // The mask leaves out special bits such as set-user-id, so that the comparison is about read,
    // write and execute rights.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Under the limit the next connection appends.
    log.connectToCore(settings, 3);
    TorvinWrite(kTorvinLogInfo, "T", "second");
    EXPECT_EQ(contents(), "TVN_INFO>T> first\nTVN_INFO>T> second\n");
    // Over it (1 KiB) the file starts empty.
    TorvinWrite(kTorvinLogInfo, "T", std::string(900, 'x'));
    TorvinWrite(kTorvinLogInfo, "T", std::string(900, 'y'));
    // The two lines of 900 characters took the file past 1024 bytes. The size is looked at on
    // connecting, so the next line written starts the file afresh.
    log.connectToCore(settings, 3);
    TorvinWrite(kTorvinLogInfo, "T", "third");
    EXPECT_EQ(contents(), "TVN_INFO>T> third\n");

    const std::string outside = scratch.Path() + "/outside.txt";
    std::ofstream(outside) << "not the log's";
    // The log's own file has to go first, since create_symlink() fails when the path already
    // exists.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(outside, path);
    log.connectToCore(settings, 3);
    // An empty path is how the log says that it has no file. The write that follows must then
    // leave the link's target as it was.
    EXPECT_TRUE(log.getLogFilePath().empty());
    TorvinWrite(kTorvinLogInfo, "T", "fourth");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "not the log's");
    log.resetForTesting();
}

// The file's time stamps follow the date format's fields in the device's time zone; other
// characters stay as they are.
TEST(TorvinLogTest, FileStampsFollowTheDateFormat)
{
    // tm counts years from 1900 and months from 0, so this is 2 January 2000. The -1 lets mktime
    // work out for itself whether daylight saving applies.
    std::tm local{};
    local.tm_year = 2000 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 13;
    local.tm_min = 4;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    // mktime reads the fields as local time and formatDate() writes local time, so the expected
    // texts are the same in whatever zone the test runs. The 7 milliseconds check the padding to
    // "007".
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(7);
    const struct {
        const char* format;
        const char* stamp;
    } cases[] = {
        {TorvinLogImpl::kDefaultDateFormat, "[2000-01-02 13:04:05.007]"},
        {"yyyyMMdd_HHmmss", "20000102_130405"},
        {"at HH:mm (SSS)", "at 13:04 (007)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TorvinLogImpl::formatDate(c.format, when), c.stamp) << c.format;
}

TEST(TorvinLogTest, CredentialsAreBlankedWhateverTheLevel)
{
    // One case for each shape handled here: a header, a JSON member, a query parameter and an
    // assignment with spaces around its sign.
    const struct {
        const char* in;
        const char* secret;
    } cases[] = {
        {"Authorization: Basic dXNlcjpzM2NyZXQ=", "dXNlcjpzM2NyZXQ="},
        {"{\"clientId\":\"7\",\"clientSecret\":\"hunter2-secret\"}", "hunter2-secret"},
        {"url?client_secret=abc123&x=1", "abc123"},
        {"password = letmein", "letmein"},
    };
    for (const auto& c : cases) {
        const std::string out = TorvinLogImpl::redactSecrets(c.in);
        // Both checks are needed: the first shows the value is gone, the second that it was
        // replaced by a marker and the text was not simply emptied.
        EXPECT_EQ(out.find(c.secret), std::string::npos) << out;
        EXPECT_NE(out.find("<redacted>"), std::string::npos) << out;
    }
    // Text without a credential comes back unchanged.
    EXPECT_EQ(TorvinLogImpl::redactSecrets("no secrets here"), "no secrets here");
}

} // namespace
} // namespace QZ::Torvin
