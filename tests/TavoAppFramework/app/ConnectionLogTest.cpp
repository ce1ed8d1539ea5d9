#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/DiagDriver.h"

namespace {

// Binary mode keeps every byte, embedded NULs included. A file that can't be opened reads as an
// empty string, so a check that some text is absent also passes when the file doesn't exist.
std::string SupportLogFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SupportLogDiag : Tavo::BaseDiagDriver {
    bool Init() override { return true; }
    const char* GetDeviceString(int type) override
    {
        // The comma in the model is deliberate input: the mail test expects it to come out as a
        // dot, iPad13.16. Types other than these two get nullptr.
        return type == kHardwareModel ? Keep("iPad13,16") : type == kOsVersion ? Keep("Linux 6.1") : nullptr;
    }
    int CaptureStack(void**, int) override { return 0; }
    bool SymbolizeStack(void* const*, int, std::vector<std::string>&) override { return false; }
};

struct SupportLogMail : Tavo::IMessagingDriver {
    std::string subject, body, recipient, mime;
    bool ComposeEmail(const std::string& s, const std::string& b, const std::string& r, const std::string& m) override
    {
        subject = s;
        body = b;
        recipient = r;
        mime = m;
        return true;
    }
    bool CanSendMail() const override { return true; }
    bool CanSendText() const override { return false; }
    bool ComposeSms(const std::string&) override { return false; }
};

class ConnectionLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tavo::ConnectionLog::Reset();
        // The process id keeps parallel runs of the test binary out of each other's folders.
        mFolder = (std::filesystem::temp_directory_path() / ("supportlog_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(mFolder);
        // The log appends its file names directly to this string, so the trailing slash is needed
        // to land inside the folder.
        Tavo::ConnectionLog::SetCachesFolder(mFolder + "/");
        Tavo::ConnectionLog::SetBundleVersion("4321");
        // The lambda reads the fixture's member at call time, so a test moves the log's clock just
        // by assigning mElapsed. It is valid only while the fixture lives.
        Tavo::ConnectionLog::SetClock([this] { return mElapsed; });
    }
    void TearDown() override
    {
        Tavo::ConnectionLog::Reset();
        std::filesystem::remove_all(mFolder);
    }

    std::string mFolder;
    // Milliseconds: 1500 is printed as 00:00:1.500.
    uint64_t mElapsed = 0;
};

TEST_F(ConnectionLogTest, LinesMatchTheSupportFormatByteForByte)
{
    // The category is right-aligned to 20 columns and the tick to 12. 65250 ms is 1 minute and
    // 5.250 seconds, printed as 00:01:5.250: hours and minutes are padded to two digits, seconds
    // are not.
    EXPECT_EQ(Tavo::ConnectionLog::FormatLine("WARNING: ", "Execute", "late reply", 42, 65250),
              "WARNING: \t             Execute          42 00:01:5.250 - late reply\n");
    EXPECT_EQ(Tavo::ConnectionLog::FormatLine("", "Update", "m", 0, 7125),
              "\t              Update           0 00:00:7.125 - m\n");
    // A long category is written whole; hours go past 99.
    EXPECT_EQ(Tavo::ConnectionLog::FormatLine("ERROR: ", "ServiceRequestCompletedLongName", "x", 3, 360000000),
              "ERROR: \tServiceRequestCompletedLongName           3 100:00:0.000 - x\n");
}

TEST_F(ConnectionLogTest, TheFileGetsAHeaderThenLinesWithTheTickOfTheUpdateStep)
{
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::LogInfo(__LINE__, "Start", "before any step");
    // This ends step 0, so the next line carries tick 1. Without it both lines would show 0.
    Tavo::ConnectionLog::Flush();
    mElapsed = 1500;
    Tavo::ConnectionLog::LogError(__LINE__, "Step", "after one step");
    Tavo::ConnectionLog::Close();

    const std::string text = SupportLogFileText(mFolder + "/L1_VexLog.txt");
    const std::size_t firstLine = text.find('\n');
    ASSERT_NE(firstLine, std::string::npos);
    // The header's first line is the time of the run, so only its length can be checked; the rest
    // is compared exactly.
    EXPECT_EQ(firstLine, std::string("2026/12/17-11:37:17").size());
    EXPECT_EQ(text.substr(firstLine + 1), "BUILD VERSION:\nVantrelle Krusp 4321\n"
                                          "\t               Start           0 00:00:0.000 - before any step\n"
                                          "ERROR: \t                Step           1 00:00:1.500 - after one step\n");
}

TEST_F(ConnectionLogTest, MailingSendsTheLogsAndReopensBelowTheOldLines)
{
    SupportLogDiag diag;
    SupportLogMail mail;
    int afterMail = 0;
    Tavo::ConnectionLog::SetDiagDriver(&diag);
    Tavo::ConnectionLog::SetMessagingDriver(&mail);
    Tavo::ConnectionLog::SetSupportRecipient("support@example.org");
    Tavo::ConnectionLog::SetAfterMailHook([&] { ++afterMail; });
    {
        // The NUL checks where a log is cut when mailed: the body must hold "two" and nothing of
        // what follows it. The third log is never created, and its section must still appear,
        // empty.
        std::ofstream second(mFolder + "/L2_VexLog.txt", std::ios::binary);
        second << "two" << '\0' << "hidden";
    }
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::LogInfo(__LINE__, "Before", "old line");
    // Called while the log is open. The next line is logged without another Open, so MailLog has
    // to leave the log open again and must append to the file instead of truncating it.
    Tavo::ConnectionLog::MailLog();
    Tavo::ConnectionLog::LogInfo(__LINE__, "After", "new line");
    Tavo::ConnectionLog::Close();

    EXPECT_EQ(afterMail, 1);
    EXPECT_EQ(mail.subject, "Vantrelle Krusp 4321");
    EXPECT_EQ(mail.recipient, "support@example.org");
    EXPECT_EQ(mail.mime, "text/plain");
    const std::string log1 = SupportLogFileText(mFolder + "/L1_VexLog.txt");
    const std::string expectedStart =
        "Dear Vexlin,\n\nAttached is the connection log for Vantrelle Krusp.\n\n\n<BEGIN MESSAGE>"
        "\nHARDWARE VERSION: iPad13.16\nOS VERSION: Linux 6.1\nBUILD VERSION: Vantrelle Krusp 4321"
        "\n\n\n<BEGIN LOG1>\n";
    // An assertion on the prefix stops the test here, since the later searches mean little if the
    // mail's opening is wrong.
    ASSERT_EQ(mail.body.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(mail.body.find("old line\n\n<END LOG1>\n\n\n<BEGIN LOG2>\ntwo\n<END LOG2>"), std::string::npos);
    EXPECT_NE(mail.body.find("<BEGIN LOG3>\n\n<END LOG3>\n\n\n<END MESSAGE>"), std::string::npos);
    // The first file: the old lines, a second header, then the new lines.
    EXPECT_LT(log1.find("old line"), log1.rfind("BUILD VERSION:"));
    EXPECT_LT(log1.rfind("BUILD VERSION:"), log1.find("new line"));
}

TEST_F(ConnectionLogTest, ReadingTheFileMidRunShowsTheLinesAndCountsNoStep)
{
    Tavo::ConnectionLog::Open();
    // Moves the tick from 0 to 1, the value that must still stand after the three looks below.
    Tavo::ConnectionLog::Flush();
    Tavo::ConnectionLog::LogInfo(__LINE__, "Wait", "looked for");
    // A reader looks at the file on every frame it waits; the steps are what the lines count.
    for (int look = 0; look < 3; ++look) {
        // WriteOut makes the lines readable on disk without ending a step. If it counted like
        // Flush, the tick would be 4 at the end instead of 1.
        Tavo::ConnectionLog::WriteOut();
        EXPECT_NE(Tavo::ConnectionLog::ReadWholeFile(mFolder + "/L1_VexLog.txt").find("looked for"), std::string::npos);
    }
    Tavo::ConnectionLog::LogInfo(__LINE__, "Next", "same step");
    Tavo::ConnectionLog::Close();
    EXPECT_EQ(Tavo::ConnectionLog::GetTickCount(), 1);
    // The expected line is built with tick 1 and time 0, because mElapsed is never changed in this
    // test.
    EXPECT_NE(SupportLogFileText(mFolder + "/L1_VexLog.txt")
                  .find(Tavo::ConnectionLog::FormatLine("", "Next", "same step", 1, 0)),
              std::string::npos);
}

TEST_F(ConnectionLogTest, LinesBeforeOpenAreDroppedButTheTickRuns)
{
    Tavo::ConnectionLog::LogInfo(__LINE__, "Early", "lost");
    Tavo::ConnectionLog::Flush();
    // The tick counts steps whether or not a file is open, so ticks in a file opened late still
    // match the program's steps.
    EXPECT_EQ(Tavo::ConnectionLog::GetTickCount(), 1);
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::Close();
    EXPECT_EQ(SupportLogFileText(mFolder + "/L1_VexLog.txt").find("lost"), std::string::npos);
}

TEST_F(ConnectionLogTest, ANewFolderMovesTheLogAndNoFolderWritesNothing)
{
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::Close();
    const std::string other = mFolder + "/next/";
    std::filesystem::create_directories(other);
    // The folder is changed while the log is closed, and the next Open uses it.
    Tavo::ConnectionLog::SetCachesFolder(other);
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::LogInfo(__LINE__, "Second", "in the new folder");
    Tavo::ConnectionLog::Close();
    // The index is zero-based while the file names count from 1, so index 0 is the L1 file.
    EXPECT_EQ(Tavo::ConnectionLog::GetPath(0), other + "L1_VexLog.txt");
    EXPECT_NE(SupportLogFileText(other + "L1_VexLog.txt").find("in the new folder"), std::string::npos);
    EXPECT_EQ(SupportLogFileText(mFolder + "/L1_VexLog.txt").find("in the new folder"), std::string::npos);

    // Without a folder (the application that named it has ended) no file is opened anywhere.
    Tavo::ConnectionLog::SetCachesFolder("");
    Tavo::ConnectionLog::Open();
    Tavo::ConnectionLog::LogInfo(__LINE__, "Third", "nowhere");
    Tavo::ConnectionLog::Close();
    EXPECT_EQ(Tavo::ConnectionLog::GetPath(0), "");
    // With an empty folder the bare file name would resolve against the working directory, which
    // is why that place is checked.
    EXPECT_FALSE(std::filesystem::exists("L1_VexLog.txt"));
}

}  // namespace
