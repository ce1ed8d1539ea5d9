#include <gtest/gtest.h>

#include <fstream>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinUtility.h"

namespace QZ::Torvin {
namespace {

TEST(TorvinUtilityTest, TextChecksDigestsAndCodings)
{
    EXPECT_TRUE(TorvinUtility::isOnlyDecimalCharacters("0123"));
    EXPECT_FALSE(TorvinUtility::isOnlyDecimalCharacters("12a"));
    EXPECT_FALSE(TorvinUtility::isOnlyDecimalCharacters(""));
    EXPECT_TRUE(TorvinUtility::isOnlyAlphanumericCharacters("a1B2"));
    EXPECT_FALSE(TorvinUtility::isOnlyLetterCharacters("ab1"));
    EXPECT_EQ(TorvinUtility::convertDataToHexStr(std::string("\x00\xab\x10", 3)), "00ab10");
    EXPECT_EQ(TorvinUtility::SHA256HashString("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(TorvinUtility::SHA256HashString("\xc3\xa9"), TorvinUtility::SHA256HashString(""));
    EXPECT_EQ(TorvinUtility::SHA256Hash("abc").size(), 32u);
    EXPECT_EQ(TorvinUtility::getUTCDateStringFormat(std::chrono::system_clock::from_time_t(86400 + 3723)), "19700102_010203");
    EXPECT_EQ(TorvinUtility::convertObjectToJSONString(Json::Value(5)), std::nullopt);
    EXPECT_EQ(TorvinUtility::convertObjectToJSONString(Json::Value("x")), "\"x\"");
    EXPECT_FALSE(TorvinUtility::convertJSONStringToObject("{oops"));
    const struct {
        const char* text;
        const char* bytes;
    } base64[] = {{"Zm9v", "foo"}, {"Zm8=", "fo"}, {"Zg==", "f"}, {"Zm\n9v YmFy", "foobar"}, {"Zm9vYg", "foo"}, {"=Zm9v", ""}};
    for (const auto& b : base64)
        EXPECT_EQ(TorvinUtility::base64DataFromString(b.text), b.bytes) << b.text;
}

TEST(TorvinUtilityTest, TheLoaderReadsOnlyFilesInItsFolder)
{
    TorvinTest::ScratchFolder scratch;
    std::ofstream(scratch.Path() + "/data.bin") << "payload";
    EXPECT_EQ(TorvinUtility::loadDataWithKey("data.bin", scratch.Path(), "/nonexistent", false), "payload");
    EXPECT_FALSE(TorvinUtility::loadDataWithKey("data.bin", scratch.Path(), "/nonexistent", true));
    for (const char* name : {"", "..", "../data.bin", "sub/data.bin", "missing"})
        EXPECT_FALSE(TorvinUtility::loadDataWithKey(name, scratch.Path(), scratch.Path(), false)) << name;
}

} // namespace
} // namespace QZ::Torvin
