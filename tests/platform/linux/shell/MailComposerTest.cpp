/*
 * Checks that a composer writes each mail as a file in its outbox folder, keeps mails of earlier
 * composers, and refuses mail without an outbox and text messages in either case.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/linux/shell/MailComposer.h"

namespace {

// Clears what an earlier process with the same id may have left, but does not create the folder:
// the composer has to do that.
std::string StandInFolder(const char* name)
{
    auto path = std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    return path.string();
}

// A file that cannot be opened reads as an empty string.
std::string SlurpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LinuxMailComposerTest, WritesEachMailToTheOutboxAndRefusesWithoutOneAndSendsNoTextMessage)
{
    Tavo::LinuxMailComposer noOutbox;
    EXPECT_FALSE(noOutbox.CanSendMail());
    EXPECT_FALSE(noOutbox.ComposeEmail("s", "b", "r@example.com", "text/plain"));

    const std::string folder = StandInFolder("outbox_");
    Tavo::LinuxMailComposer composer(folder);
    EXPECT_TRUE(composer.CanSendMail());
    // No text messages on this system, with an outbox or without.
    EXPECT_FALSE(composer.CanSendText());
    EXPECT_FALSE(composer.ComposeSms("hello"));
    // The line break in the subject must become a space, or "Bcc: x@y" would start a header of its
    // own. The body keeps its line break.
    ASSERT_TRUE(composer.ComposeEmail("Report\nBcc: x@y", "line 1\nline 2", "dev@example.com", "text/plain"));
    EXPECT_EQ(composer.GetMailCount(), 1);
    EXPECT_EQ(SlurpFile(composer.GetLastMailPath()),
              "To: dev@example.com\nSubject: Report Bcc: x@y\nContent-Type: text/plain\n\nline 1\nline 2");

    // A later run (a new composer over the same outbox) keeps the earlier mail.
    const std::string first = composer.GetLastMailPath();
    Tavo::LinuxMailComposer laterRun(folder);
    ASSERT_TRUE(laterRun.ComposeEmail("Second", "body 2", "dev@example.com", "text/plain"));
    EXPECT_NE(laterRun.GetLastMailPath(), first);
    EXPECT_NE(SlurpFile(first).find("line 1"), std::string::npos);
    EXPECT_NE(SlurpFile(laterRun.GetLastMailPath()).find("body 2"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
