// The private file driver's streams: appended to or replaced, written to the file at each call,
// always of mode 0600, and a link in the file's place refused where the caller asks.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/files/LinuxPrivateFileDriver.h"

namespace {

// Runs the driver's streams on real files in a temporary folder and compares what the calls report
// with what is then on disk. GoogleTest builds a new fixture object for each test, so the driver
// and the emptied folder are not shared between tests. The static helpers reach files by path
// without the driver, which keeps the checks independent of the stream being tested.
class PrivateFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes out of each other's folder.
        mRoot =
            (std::filesystem::temp_directory_path() / ("privatestream_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    // Opens the file afresh, so it sees only what has left the stream's own buffers. A file that
    // can't be opened reads as an empty string.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The temporary ofstream closes at the end of its statement, so the text is in the file before
    // the mode changes. The chmod sets the exact mode whatever the umask.
    static void Put(const std::string& path, const std::string& text, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << text;
        ::chmod(path.c_str(), mode);
    }
    // Gives 0 when stat fails, which can't pass for 0600. The mask keeps the set-id and sticky
    // bits too, so a stray one would show.
    static mode_t Mode(const std::string& path)
    {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    std::string mRoot;
    Tavo::LinuxPrivateFileDriver mDriver;
};

TEST_F(PrivateFileStreamTest, AppendsOrReplacesAndLeavesTheFileTheUsersAlone)
{
    struct Case {
        const char* name;
        bool existing;
        Tavo::PrivateStreamOptions::Mode mode;
        const char* contents;
    };
    const Case cases[] = {
        {"a new file appended to", false, Tavo::PrivateStreamOptions::Append, "new"},
        {"a new file replaced", false, Tavo::PrivateStreamOptions::Replace, "new"},
        {"an open file appended to", true, Tavo::PrivateStreamOptions::Append, "oldnew"},
        {"an open file replaced", true, Tavo::PrivateStreamOptions::Replace, "new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = mRoot + "/file";
        // The cases share one path, and the file left by the case before would make a "new file"
        // case an existing one.
        std::filesystem::remove(path);
        if (c.existing)
            Put(path, "old", 0644);
        Tavo::PrivateStreamOptions options;
        options.mode = c.mode;
        auto stream = mDriver.OpenStream(path, options);
        ASSERT_TRUE(stream);
        // Only an append to the existing "old" starts at 3; a replaced file counts from 0 as soon
        // as it is opened.
        EXPECT_EQ(stream->Size(), c.existing && c.mode == Tavo::PrivateStreamOptions::Append ? 3 : 0);
        ASSERT_TRUE(stream->Write("new", 3));
        // On the file at once, before the stream is closed.
        EXPECT_EQ(Contents(path), c.contents);
        EXPECT_EQ(stream->Size(), static_cast<std::int64_t>(std::string(c.contents).size()));
        EXPECT_TRUE(stream->Sync());
        EXPECT_TRUE(stream->Close());
        EXPECT_EQ(Mode(path), 0600u);
        // Closed: nothing more is written.
        EXPECT_FALSE(stream->Write("more", 4));
        EXPECT_EQ(Contents(path), c.contents);
    }
}

TEST_F(PrivateFileStreamTest, TruncateEmptiesAndTheNextWriteStartsTheFile)
{
    const std::string path = mRoot + "/log";
    auto stream = mDriver.OpenStream(path, {});
    ASSERT_TRUE(stream);
    ASSERT_TRUE(stream->Write("first line\n", 11));
    ASSERT_TRUE(stream->Truncate());
    EXPECT_EQ(stream->Size(), 0);
    ASSERT_TRUE(stream->Write("second\n", 7));
    // A write still placed at the old offset of 11 would leave a gap of zero bytes before
    // "second", and this comparison would fail.
    EXPECT_EQ(Contents(path), "second\n");
}

TEST_F(PrivateFileStreamTest, ALinkInTheFilesPlaceIsFollowedOnlyWhereTheCallerAllows)
{
    const std::string target = mRoot + "/elsewhere";
    const std::string link = mRoot + "/link";
    Put(target, "theirs", 0644);
    std::filesystem::create_symlink(target, link);
    for (const bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "followed" : "refused");
        Tavo::PrivateStreamOptions options;
        options.followLink = follow;
        auto stream = mDriver.OpenStream(link, options);
        EXPECT_EQ(static_cast<bool>(stream), follow);
        if (stream)
            ASSERT_TRUE(stream->Write("+mine", 5));
    }
    // One "+mine" after the whole of "theirs" also shows that the refused open did not empty the
    // target.
    EXPECT_EQ(Contents(target), "theirs+mine");
}

TEST_F(PrivateFileStreamTest, AFileInAMissingFolderDoesNotOpen)
{
    EXPECT_FALSE(mDriver.OpenStream(mRoot + "/missing/file", {}));
    EXPECT_FALSE(std::filesystem::exists(mRoot + "/missing"));
}

}  // namespace
