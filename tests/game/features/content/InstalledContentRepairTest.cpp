// The look over the installed content before it opens: a group or a kept list left as a folder, a
// link that leads nowhere or a file that cannot be read is set aside, and the kept list of every
// group that lost a file is dropped, so that the next check fetches it again. A group this device
// never downloads, or takes from the bundle, is not missed; a whole group keeps its list.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/features/content/InstalledContentRepair.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

namespace fs = std::filesystem;

const std::string kDigest(40, 'a');
const std::string kOtherDigest(40, 'b');

class InstalledContentRepairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("tavo_content_repair_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mRoot);
        fs::create_directories(Content() / ".lists" / "global_ui");
        fs::create_directories(Content() / ".lists" / "dudu" / "gem");
        // Two groups: the shared one (a 2x and a 3x art file, and one the bundle ships as listed),
        // and a gem's.
        Write(Content() / ".lists" / "global_ui" / "SHA1", "SHA1(GLOBAL_UI_2X.rsg.dat)= " + kDigest +
                                                               "\nSHA1(GLOBAL_UI_3X.rsg.dat)= " + kDigest +
                                                               "\nSHA1(SHIPPED.rsg.dat)= " + kDigest + "\n");
        Write(Content() / ".lists" / "dudu" / "gem" / "SHA1", "SHA1(GEM_2X.rsg.dat)= " + kDigest + "\n");
        Write(Content() / "GLOBAL_UI_2X.rsg", "group");
        Write(Content() / "GEM_2X.rsg", "gem");
    }
    void TearDown() override { fs::remove_all(mRoot); }

    fs::path Content() const { return mRoot / "content"; }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    Tavo::Content::InstalledContentRepair Repair(const std::string& shippedDigest = kDigest)
    {
        Tavo::FileUtilsTavo files(Content().string() + "/", (mRoot / "download").string() + "/",
                                  (mRoot / "docs").string() + "/", (mRoot / "bundle").string() + "/");
        Tavo::Content::GroupDownloadPolicy policy(2);
        const Tavo::Content::BakedInContentDigest baked(Tavo::Content::HashListingParser(),
                                                        {"SHA1(SHIPPED.rsg)= " + shippedDigest});
        return Tavo::Content::RepairInstalledContent(files, policy, baked);
    }

    fs::path mRoot;
};

TEST_F(InstalledContentRepairTest, AWholeInstallIsLeftAsItIs)
{
    const auto repair = Repair();
    EXPECT_TRUE(repair.setAside.empty());
    EXPECT_TRUE(repair.droppedLists.empty());
    EXPECT_TRUE(fs::is_regular_file(Content() / ".lists" / "global_ui" / "SHA1"));
    EXPECT_TRUE(fs::is_regular_file(Content() / "GLOBAL_UI_2X.rsg"));
}

TEST_F(InstalledContentRepairTest, EachDamageIsSetAsideAndItsGroupFetchedAgain)
{
    const auto folder = [](const fs::path& path) {
        fs::remove(path);
        fs::create_directories(path / "inner");
    };
    const auto link = [](const fs::path& path) {
        fs::remove(path);
        fs::create_symlink(path.parent_path() / "gone", path);
    };
    const auto removed = [](const fs::path& path) { fs::remove(path); };
    const struct {
        const char* name;
        const char* file;  // below the content folder
        std::function<void(const fs::path&)> damage;
        bool setAside;
        const char* dropped;  // the kept list dropped
    } cases[] = {
        {"a group as a folder", "GLOBAL_UI_2X.rsg", folder, true, "global_ui/SHA1"},
        {"a group as a link to nowhere", "GEM_2X.rsg", link, true, "dudu/gem/SHA1"},
        {"a group removed", "GLOBAL_UI_2X.rsg", removed, false, "global_ui/SHA1"},
        {"a kept list as a folder", ".lists/global_ui/SHA1", folder, true, "global_ui/SHA1"},
        {"a kept list as a link to nowhere", ".lists/dudu/gem/SHA1", link, true, "dudu/gem/SHA1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.damage(Content() / c.file);
        const auto repair = Repair();
        EXPECT_EQ(repair.setAside, c.setAside ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        EXPECT_EQ(repair.droppedLists, std::vector<std::string>{c.dropped});
        EXPECT_FALSE(fs::exists(fs::symlink_status(Content() / ".lists" / c.dropped)));
        EXPECT_EQ(fs::exists(fs::symlink_status(Content() / (std::string(c.file) + ".damaged"))), c.setAside);
        // The other group keeps its list.
        const std::string other = std::string(c.dropped) == "global_ui/SHA1" ? "dudu/gem/SHA1" : "global_ui/SHA1";
        EXPECT_TRUE(fs::is_regular_file(Content() / ".lists" / other));
        // Once set aside, nothing more is found.
        EXPECT_TRUE(Repair().setAside.empty());
    }
}

// A file the bundle ships with other bytes than listed was downloaded: its loss is a loss.
TEST_F(InstalledContentRepairTest, AShippedFileIsMissedOnlyWhenTheBundlesBytesDiffer)
{
    EXPECT_TRUE(Repair(kDigest).droppedLists.empty());
    EXPECT_EQ(Repair(kOtherDigest).droppedLists, std::vector<std::string>{"global_ui/SHA1"});
}

}  // namespace
