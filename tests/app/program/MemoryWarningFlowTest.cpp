// The system's low-memory warnings reach the analytics: a run that gets one and is then killed in
// the foreground (as the system ends an application short of memory) is reported at the next
// launch by an APP_CRASH record with its count of warnings, which the local server keeps. A run
// that gets one and quits (through the background, as every quit goes) is no crash: the launch
// after it reports none.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ProgramFlowFixture.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace {

namespace fs = std::filesystem;

class MemoryWarningFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    MemoryWarningFlowTest() : ProgramFlowTest("tavo_memorywarning") {}
    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        TavoProgramTest::WriteConsentTagWithGdpr(mDir / "server");
    }

    // A launcher that starts the program and kills it (SIGKILL: no quit, no background) once
    // `mark` exists and the file `kept` holds the line `line`; a program that ends before that
    // ends the launcher with its status.
    std::string WriteKiller(const std::string& mark, const fs::path& kept, const std::string& line) const
    {
        const std::string killer = At("killer.sh");
        std::ofstream(killer) << "#!/bin/sh\n\"$@\" &\npid=$!\nwhile [ ! -e '" << mark << "' ] || ! grep -qxF '" << line
                              << "' '" << kept.string() << "' 2>/dev/null; do\n"
                              << "  if ! kill -0 \"$pid\" 2>/dev/null; then wait \"$pid\"; exit $?; fi\n"
                              << "  sleep 0.1\ndone\nkill -9 \"$pid\"\nwait \"$pid\"\nexit 0\n";
        ::chmod(killer.c_str(), 0755);
        return killer;
    }
    // The analytics' own store of values, where a run keeps the count of the low-memory warnings
    // it got (for the next launch to report) as "SessionIsActive", and the line that keeps one.
    fs::path AnalyticsStore() const
    {
        return mDir / "data" / "Application Support" / "vok-analytics" / "com.vok.vokanalytics.defaults.prefs";
    }
    static std::string StoredNumberLine(const std::string& name, int64_t number)
    {
        Tavo::RegistryValue value;
        value.kind = Tavo::RegistryValue::Kind::Number;
        value.number = number;
        std::string line = Tavo::PrivateValueStore::Serialise({{name, value}});
        line.pop_back();  // grep matches the line without its newline
        return line;
    }

    // The analytics records the server kept whose "st2" is `kind`, in the order they came.
    std::vector<Json::Value> AppRecords(const std::string& kind) const
    {
        return AnalyticsRecords([&kind](const Json::Value& record) {
            return record["st1"].asString() == "APP" && record["st2"].asString() == kind;
        });
    }
};

TEST_F(MemoryWarningFlowTest, AWarnedRunKilledInTheForegroundIsReportedAsACrashAndAQuitIsNot)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string consent = "--ask-consent --no-web-engine";
    // The first start: terms accepted, an adult's birth month, personalised ads accepted; once
    // its records reach the server, a low-memory warning, and the program is killed at the menu.
    std::string first =
        TavoProgramTest::kTermsAsked + TavoProgramTest::kTapAccept + "wait BirthMonthPopup\nframes 10\n";
    first += TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 20, 1);
    first += std::string(TavoProgramTest::kTapConfirm) + "wait GenericPopup\nframes 10\n" +
             TavoProgramTest::kTapAccept + TavoProgramTest::kClosePromotion + "waitfile " +
             (mDir / "server" / "analytics.log").string() + "\n" +
             "lowmemory\nwaitlog LOW MEMORY WARNING #1\nframes 10\ntexts " + At("warned.txt") + "\nwaitfile " +
             At("never") + "\n";
    // The kill waits for the warning's count to be in the analytics' store on the device too: the
    // store's writes go out between frames, and a kill before that would leave no count.
    ProgramRun killed{std::string(), first, consent};
    killed.launcher = WriteKiller(At("warned.txt"), AnalyticsStore(), StoredNumberLine("SessionIsActive", 1));
    ASSERT_EQ(Run(killed), "");
    ASSERT_TRUE(fs::exists(At("warned.txt"))) << Output();
    // Killed: that run never left the foreground, so its session was never closed.
    EXPECT_TRUE(AppRecords("SESSION_STOP").empty());
    EXPECT_TRUE(AppRecords("APP_CRASH").empty());

    // The next start reports the killed run's one warning; it gets a warning of its own and
    // quits. What a start reports reaches the server while the run goes on, never only by its
    // quit's bounded last posts.
    ASSERT_EQ(RunProgramOnceHolds([this] { return !AppRecords("APP_CRASH").empty(); }, "wait MainMenu\n",
                                  "lowmemory\nwaitlog LOW MEMORY WARNING #1\nframes 60\n", consent),
              "");
    const std::vector<Json::Value> crashes = AppRecords("APP_CRASH");
    ASSERT_EQ(crashes.size(), 1u) << ServerLog("analytics.log").substr(0, 4000);
    EXPECT_EQ(crashes[0]["json_data"]["mem_warnings"].asInt(), 1) << crashes[0].toStyledString();
    EXPECT_EQ(crashes[0]["i"].asString(), "SDK_STANDARD");

    // The start after a quit reports no crash, whatever warnings the quit run had.
    ASSERT_EQ(RunProgramOnceHolds([this] { return AppRecords("APP_START").size() >= 3; }, "wait MainMenu\n",
                                  "frames 300\n", consent),
              "")
        << ServerLog("analytics.log").substr(0, 4000);
    EXPECT_EQ(AppRecords("APP_CRASH").size(), 1u);
}

}  // namespace
