// The confirmed player id in its keychain file: a file damaged in any way gives back the last
// good id, never a shorter or changed one.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"
#include "app/program/accounts/ProgramIdentity.h"
#include "platform/linux/files/KeychainItem.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayer = "cv-0123456789abcdef";
constexpr const char* kSynthetic = "synthetic-id";

class ProgramIdentityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(mDir);
        fs::create_directories(mDir);
    }
    void TearDown() override { fs::remove_all(mDir); }

    // The name has to match the file the keychain item uses in this folder; otherwise WriteItem
    // would damage a file mIdentity does not read.
    fs::path ItemFile(const char* item) const { return mDir / (std::string(item) + ".prefs"); }
    std::string ItemText(const char* item) const
    {
        std::ifstream in(ItemFile(item));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteItem(const char* item, const std::string& text) const
    {
        std::ofstream(ItemFile(item), std::ios::trunc) << text;
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    // mDir has to stay declared before mIdentity, whose initializer reads it.
    fs::path mDir = fs::temp_directory_path() / ("tavo_programidentity_" + std::to_string(::getpid()));
    Tavo::ProgramIdentity mIdentity{mDir.string(), [] { return std::string(kSynthetic); }};
};

TEST_F(ProgramIdentityTest, ADamagedIdFileGivesBackTheLastGoodIdAndIsRepaired)
{
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    // The changed value swaps the last five characters for five others, so the file keeps its
    // length and only the content gives it away. The changed checksum replaces the first line and
    // keeps the rest. The binary junk passes its length of 8 because it starts with a zero byte,
    // where the string would otherwise end. An empty function stands for deleting the file.
    const Case cases[] = {
        {"cut in its last value", [](const std::string& t) { return t.substr(0, t.size() - 9); }},
        {"cut in its first line", [](const std::string& t) { return t.substr(0, 12); }},
        {"emptied", [](const std::string&) { return std::string(); }},
        {"value changed", [](const std::string& t) { return t.substr(0, t.size() - 5) + "4142\n"; }},
        {"checksum changed", [](const std::string& t) { return "d 636865636b 3030303030303030\n" + t.substr(t.find('\n') + 1); }},
        {"binary junk", [](const std::string&) { return std::string("\x00\xff\n\x01 d 7", 8); }},
        {"removed", nullptr},
    };
    // Set runs only once, so each later case relies on the Get before it having rewritten the
    // file.
    mIdentity.Set(kPlayer);
    const std::string good = ItemText(Tavo::ProgramIdentity::kItem);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damage)
            WriteItem(Tavo::ProgramIdentity::kItem, c.damage(good));
        else
            fs::remove(ItemFile(Tavo::ProgramIdentity::kItem));
        EXPECT_EQ(mIdentity.Get(), kPlayer);
        EXPECT_EQ(ItemText(Tavo::ProgramIdentity::kItem), good);
    }
}

TEST_F(ProgramIdentityTest, ADamagedGoodCopyIsRewrittenFromTheSoundId)
{
    mIdentity.Set(kPlayer);
    const std::string copy = ItemText(Tavo::ProgramIdentity::kGoodCopyItem);
    WriteItem(Tavo::ProgramIdentity::kGoodCopyItem, copy.substr(0, copy.size() - 9));
    EXPECT_EQ(mIdentity.Get(), kPlayer);
    EXPECT_EQ(ItemText(Tavo::ProgramIdentity::kGoodCopyItem), copy);
}

// The store files' own last good copies gone (a run that ended before a read came after the id's
// write reached the device leaves none): the file cut short is made whole from the other item, and
// the damaged-data notice has nothing to tell; with neither item sound both files are lost.
TEST_F(ProgramIdentityTest, AnIdFileMadeWholeFromTheOtherItemIsNoLossToTellAndNeitherSoundIs)
{
    mIdentity.Set(kPlayer);
    // Removing the store's own copy beside the file leaves the other item as the source for the
    // repair.
    const auto damage = [this](const char* item, const std::string& text) {
        WriteItem(item, text);
        fs::remove(ItemFile(item).string() + Tavo::kGoodCopySuffix);
    };
    // Drops what earlier reads in this process may have left on the list, so that the checks below
    // see this test's files alone.
    Tavo::TakeUnrecoveredDamagedFiles();
    // The second pass cuts the copy and needs the id file sound again, which the first pass's Get
    // has seen to.
    for (const char* item : {Tavo::ProgramIdentity::kItem, Tavo::ProgramIdentity::kGoodCopyItem}) {
        SCOPED_TRACE(item);
        const std::string good = ItemText(item);
        damage(item, good.substr(0, good.size() - 9));
        EXPECT_EQ(mIdentity.Get(), kPlayer);
        EXPECT_EQ(ItemText(item), good);
        EXPECT_EQ(Tavo::TakeUnrecoveredDamagedFiles(), std::vector<std::string>{});
    }
    damage(Tavo::ProgramIdentity::kItem, "junk");
    damage(Tavo::ProgramIdentity::kGoodCopyItem, "junk");
    EXPECT_EQ(mIdentity.Get(), kSynthetic);
    EXPECT_EQ(Tavo::TakeUnrecoveredDamagedFiles(),
              (std::vector<std::string>{ItemFile(Tavo::ProgramIdentity::kItem).string(),
                                        ItemFile(Tavo::ProgramIdentity::kGoodCopyItem).string()}));
}

TEST_F(ProgramIdentityTest, WithNeitherFileSoundTheSyntheticIdNamesThePlayer)
{
    mIdentity.Set(kPlayer);
    // No Get comes between Set and the damage: a read there could leave the store's own last good
    // copies, and the id could come back from them.
    WriteItem(Tavo::ProgramIdentity::kItem, "junk");
    WriteItem(Tavo::ProgramIdentity::kGoodCopyItem, "");
    EXPECT_EQ(mIdentity.Get(), kSynthetic);
}

TEST_F(ProgramIdentityTest, ForgettingTheIdForgetsItsCopyToo)
{
    mIdentity.Set(kPlayer);
    // Were the copy left behind, Get would bring kPlayer back from it, as it does when the id file
    // is removed.
    mIdentity.Set(std::string());
    EXPECT_EQ(mIdentity.Get(), kSynthetic);
}

TEST_F(ProgramIdentityTest, AServerIdWithoutAnIdsFormIsNotKept)
{
    mIdentity.Set(kPlayer);
    for (const std::string& bad : {std::string("cv 01"), std::string("a\nb"), std::string(129, 'a')}) {
        // A refused id leaves the stored one in place, unlike the empty string, which forgets it.
        mIdentity.Set(bad);
        EXPECT_EQ(mIdentity.Get(), kPlayer) << bad.size();
    }
}

TEST_F(ProgramIdentityTest, AnIdStoredWithoutItsChecksumIsAdoptedAndThenKeptWithIt)
{
    {
        // Stores the id alone, with no checksum and no good copy, through a separate item that is
        // gone before Get reads the file.
        Tavo::KeychainItem item(mDir.string(), Tavo::ProgramIdentity::kItem);
        ASSERT_TRUE(item.SetValue("value", kPlayer));
    }
    EXPECT_EQ(mIdentity.Get(), kPlayer);
    // From now on a cut-short file gives back the good copy.
    const std::string good = ItemText(Tavo::ProgramIdentity::kItem);
    // The text being cut was read after Get, so it is the adopted form with its checksum, not the
    // one stored above.
    WriteItem(Tavo::ProgramIdentity::kItem, good.substr(0, good.size() - 9));
    EXPECT_EQ(mIdentity.Get(), kPlayer);
}

} // namespace
