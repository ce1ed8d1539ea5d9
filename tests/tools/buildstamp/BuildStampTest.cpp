/*
 * Checks that a build number and date written into a program's bytes come back through the reader
 * the program itself uses. Each test builds a small fake program around an unstamped marker,
 * stamps it in memory or on disk, then reads the marker and compares the bytes around it. Stamping
 * works in place and needs exactly one unstamped marker, so a test that stamps again starts from
 * fresh bytes unless a second stamping is what it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "TavoAppFramework/app/application/BuildInfoMarker.h"
#include "tools/buildstamp/BuildStamp.h"

namespace {

const std::string kUnstamped(TAVO_UNSTAMPED_BUILD_INFO, Tavo::kBuildInfoMarkerSize);

// A program's bytes around its marker: code before, more data after.
std::string ProgramBytes(const std::string& marker)
{
    // The explicit length keeps the embedded zero byte, which would otherwise end the string after
    // four bytes; the 12 counts 11 written characters and the literal's own terminating zero. The
    // literal is split because the E of ELF would be read as another digit of the hex escape.
    return std::string("\x7f"
                       "ELF\0\1\2code",
                       12) +
           marker + "tail data";
}

// Stamped, the program's own reader finds the number and the date the build gave, and nothing but
// the marker changed.
TEST(BuildStampTest, TheStampedMarkerReadsBackAsStamped)
{
    struct Case {
        const char* number;
        const char* date;
        int32_t readNumber;
    };
    const std::string longest(72, 'd');
    // These are the accepted extremes: eight digits, an empty date and a date of 72 characters.
    // Leading zeros don't count, so "00000007" reads back as 7.
    const Case cases[] = {
        {"1234", "2027-01-02 04:40:24 +0000", 1234},
        {"99999999", "", 99999999},
        {"00000007", longest.c_str(), 7},
    };
    for (const Case& c : cases) {
        std::string bytes = ProgramBytes(kUnstamped);
        std::size_t offset = 0;
        std::string error;
        ASSERT_TRUE(TavoTools::StampBuildInfo(bytes, c.number, c.date, offset, error)) << c.number << ": " << error;
        // The marker follows the 12 bytes ProgramBytes puts first.
        EXPECT_EQ(offset, 12u);
        const Tavo::BuildInfo info = Tavo::ReadBuildInfoMarker(bytes.data() + offset);
        EXPECT_EQ(info.number, c.readNumber) << c.number;
        EXPECT_EQ(info.date, c.date) << c.number;
        EXPECT_EQ(bytes.size(), ProgramBytes(kUnstamped).size());
        EXPECT_EQ(bytes.substr(0, offset), ProgramBytes(kUnstamped).substr(0, offset));
        EXPECT_EQ(bytes.substr(offset + Tavo::kBuildInfoMarkerSize), "tail data");
    }
    // The unstamped marker itself reads as build number 0 and no date.
    const Tavo::BuildInfo unstamped = Tavo::ReadBuildInfoMarker(kUnstamped.c_str());
    EXPECT_EQ(unstamped.number, 0);
    EXPECT_EQ(unstamped.date, "");
}

// What cannot be stamped is refused with the bytes left as they were.
TEST(BuildStampTest, RefusesBadValuesAndAProgramWithoutOneUnstampedMarker)
{
    struct Case {
        std::string bytes;
        std::string number;
        std::string date;
        const char* reason;
    };
    // "000" has a valid length and only digits, yet is refused for its value: 0 is what an
    // unstamped marker reads as. The 73-character date is one past the limit.
    const Case cases[] = {
        {ProgramBytes(kUnstamped), "", "2027-01-02", "1 to 8 decimal digits"},
        {ProgramBytes(kUnstamped), "123456789", "2027-01-02", "1 to 8 decimal digits"},
        {ProgramBytes(kUnstamped), "12a", "2027-01-02", "1 to 8 decimal digits"},
        {ProgramBytes(kUnstamped), "-12", "2027-01-02", "1 to 8 decimal digits"},
        {ProgramBytes(kUnstamped), "000", "2027-01-02", "unstamped program's"},
        {ProgramBytes(kUnstamped), "12", std::string(73, 'd'), "at most 72"},
        {ProgramBytes(kUnstamped), "12", "2027\n01", "printable ASCII"},
        {ProgramBytes("no marker here"), "12", "2027-01-02", "no unstamped build-info marker"},
        {ProgramBytes(kUnstamped + kUnstamped), "12", "2027-01-02", "more than one"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        std::size_t offset = 0;
        std::string error;
        EXPECT_FALSE(TavoTools::StampBuildInfo(bytes, c.number, c.date, offset, error)) << c.reason;
        // The expected reason is only a fragment of the message, so each case must fail for its
        // own cause.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(bytes, c.bytes) << c.reason;
    }
    // A program stamped already has no unstamped marker left: it is not stamped twice.
    std::string bytes = ProgramBytes(kUnstamped);
    std::size_t offset = 0;
    std::string error;
    ASSERT_TRUE(TavoTools::StampBuildInfo(bytes, "12", "2027-01-02", offset, error)) << error;
    const std::string stamped = bytes;
    EXPECT_FALSE(TavoTools::StampBuildInfo(bytes, "13", "2027-01-03", offset, error));
    EXPECT_EQ(bytes, stamped);
}

// On a file, only the marker's bytes are written.
TEST(BuildStampTest, StampsAFileInPlace)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("buildstamp_" + std::to_string(::getpid()));
    const std::string before = ProgramBytes(kUnstamped);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is stamped.
    std::ofstream(file, std::ios::binary) << before;
    std::string error;
    ASSERT_TRUE(TavoTools::StampBuildInfoFile(file.string(), "4321", "2027-01-02 04:40:24 +0000", error)) << error;
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(after.size(), before.size());
    const Tavo::BuildInfo info = Tavo::ReadBuildInfoMarker(after.data() + 12);
    EXPECT_EQ(info.number, 4321);
    EXPECT_EQ(info.date, "2027-01-02 04:40:24 +0000");
    EXPECT_EQ(after.substr(12 + Tavo::kBuildInfoMarkerSize), "tail data");
    EXPECT_FALSE(TavoTools::StampBuildInfoFile((file.string() + ".missing"), "1", "", error));
    std::filesystem::remove(file);
}

}  // namespace
