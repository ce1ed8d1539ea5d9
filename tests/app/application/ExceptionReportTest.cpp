// The program's report of an uncaught exception, built and sent by the program's own code, reaches
// the local game server's client-error log.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application/parts/DeviceIdentity.h"
#include "platform/linux/net/ExceptionReportPost.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

TEST(ExceptionReportTest, TheProgramsReportIsALineOfTheLocalServersClientErrorLog)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tavo-exception-report-" + std::to_string(::getpid()));
    // A log left under the same process id would put an old line ahead of this test's and break
    // the one-line check, so the folder is cleared before the server starts.
    std::filesystem::remove_all(folder);
    TavoServer::LocalGameServer local(folder.string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    // The port is read only after Start has succeeded. The report's path is appended straight to
    // this base, so its closing slash has to stay.
    const std::string base = "http://127.0.0.1:" + std::to_string(local.Server().GetPort()) + "/vtr/mobile/";
    const Tavo::ExceptionReport report = Tavo::BuildExceptionReport(base, "boom", "why", {"frame 1"});
    ASSERT_TRUE(Tavo::PostFormBlocking(report.url, report.body, 5));
    // The log is read straight after the post with no waiting, so the test relies on the server
    // having written the line by the time the call returns.
    std::ifstream errors(folder / "client-errors.log");
    std::string line;
    ASSERT_TRUE(std::getline(errors, line));
    EXPECT_EQ(line.rfind("exception=", 0), 0u) << line;
    EXPECT_NE(line.find("boom"), std::string::npos) << line;
    EXPECT_FALSE(std::getline(errors, line)) << "one report, one line";
    local.Stop();
    std::filesystem::remove_all(folder);
}

TEST(ExceptionReportTest, TheHandlersReportCarriesTheCrashingThreadsStack)
{
    // The handler stays installed for the rest of this test process; the program installs its own.
    Tavo::InstallUncaughtExceptionHandler(
        nullptr, [] { return std::string("http://127.0.0.1:1/vtr/mobile/"); },
        [] {
            return std::vector<std::string>{"frame one", "frame two"};
        });
    // The report is only built here and never posted, so nothing needs to listen at the address
    // given above.
    Tavo::ExceptionReport report;
    try {
        throw std::runtime_error("the reason");
    } catch (...) {
        // CurrentExceptionReport takes no argument, so it has to be called inside the catch block,
        // while the exception is still the one being handled.
        report = Tavo::CurrentExceptionReport();
    }
    EXPECT_EQ(report.url, "http://127.0.0.1:1/vtr/mobile/iosUniversal/logClientError.php?client_version=99999");
    // The two frames are joined by a line feed and then form-encoded with lower-case hex: a space
    // becomes %20 and the line feed %0a.
    for (const char* part : {"frame%20one%0aframe%20two", "the%20reason"})
        EXPECT_NE(report.body.find(part), std::string::npos) << part << " in " << report.body;
    Tavo::InstallUncaughtExceptionHandler(nullptr, nullptr);
}

} // namespace
