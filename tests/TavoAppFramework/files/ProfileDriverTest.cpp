#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FilesTestSupport.h"
#include "TavoAppFramework/files/ProfileDriver.h"
#include "TavoAppFramework/files/SaveGameDriver.h"

namespace ProfileDriverTests {

class CountingProfile : public Tavo::ProfileRecord {
public:
    explicit CountingProfile(int* deleted) : mDeleted(deleted) {}
    void DeleteData() override { ++*mDeleted; }
    int* mDeleted;
};

class TestProfileFactory : public Tavo::ProfileFactory {
public:
    std::unique_ptr<Tavo::ProfileRecord> CreateProfile() override { return std::make_unique<CountingProfile>(&deleted); }
    int32_t GetVersion() const override { return version; }
    int32_t version = 5;
    int deleted = 0;
};

class Profiles : public TavoFilesTest::DriverFixture {
protected:
    std::vector<uint8_t> IndexFile()
    {
        std::ifstream in(driver->GetDocumentsPath() + "userdata/users.dat", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void PutIndex(const std::vector<uint8_t>& bytes)
    {
        std::filesystem::create_directories(driver->GetDocumentsPath() + "userdata");
        std::ofstream(driver->GetDocumentsPath() + "userdata/users.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    TestProfileFactory factory;
};

TEST_F(Profiles, IndexFileMatchesItsByteLayout)
{
    Tavo::FilesystemProfileDriver profiles(*driver, &factory);
    ASSERT_TRUE(profiles.Init());
    ASSERT_NE(profiles.CreateProfile(L"Bo"), nullptr);
    ASSERT_NE(profiles.CreateProfile(L"al"), nullptr);
    EXPECT_EQ(profiles.CreateProfile(L"AL"), nullptr);  // same name in other case
    const std::vector<uint8_t> expected = {
        5, 0, 0, 0,  2, 0,                                   // version 5, two profiles
        2, 0, 'a', 0, 0, 0, 'l', 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,  // "al": id 2, use 2 (map order ignores case)
        2, 0, 'B', 0, 0, 0, 'o', 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // "Bo": id 1, use 1
    };
    EXPECT_EQ(IndexFile(), expected);

    // A second driver reads it back.
    Tavo::FilesystemProfileDriver again(*driver, &factory);
    ASSERT_TRUE(again.Init());
    EXPECT_EQ(again.GetProfileCount(), 2);
    EXPECT_EQ(again.GetNextId(), 3);
    ASSERT_NE(again.GetProfile(L"BO"), nullptr);
    EXPECT_EQ(again.GetProfile(L"bo")->mName, L"Bo");
    EXPECT_EQ(again.GetProfileByIndex(2), nullptr);
}

TEST_F(Profiles, NextIdsFollowTheLargestReadAndBadFilesAreRefused)
{
    PutIndex({5, 0, 0, 0, 2, 0, 1, 0, 'x', 0, 0, 0, 3, 0, 0, 0, 10, 0, 0, 0, 1, 0, 'y', 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0});
    Tavo::FilesystemProfileDriver profiles(*driver, &factory);
    ASSERT_TRUE(profiles.Init());
    EXPECT_EQ(profiles.GetNextId(), 8);
    EXPECT_EQ(profiles.GetNextUseOrder(), 11);

    const std::vector<std::vector<uint8_t>> bad = {
        {6, 0, 0, 0, 0, 0},                                   // another version
        {5, 0, 0, 0, 1, 0, 200, 0, 'x'},                      // name longer than the file
        {5, 0, 0, 0, 0xFF, 0xFF},                             // negative count
        {5, 0, 0, 0, 0, 0, 9},                                // bytes after the last record
    };
    // Without a good copy to read instead, a damaged index gives an empty list; the index is kept
    // aside, so the next save does not write over it.
    const std::string index = driver->GetDocumentsPath() + "userdata/users.dat";
    for (const auto& bytes : bad) {
        PutIndex(bytes);
        std::filesystem::remove(index + ".lastgood");
        Tavo::FilesystemProfileDriver damaged(*driver, &factory);
        EXPECT_FALSE(damaged.Init());
        EXPECT_EQ(damaged.GetProfileCount(), 0);
        EXPECT_EQ(damaged.GetNextId(), 1);
        EXPECT_FALSE(std::filesystem::exists(index));
    }
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(driver->GetDocumentsPath() + "userdata"))
        keptAside += entry.path().filename().string().rfind("users.dat.damaged-", 0) == 0;
    EXPECT_EQ(keptAside, static_cast<int>(bad.size()));
    Tavo::FilesystemProfileDriver noFactory(*driver, nullptr);
    EXPECT_FALSE(noFactory.Init());
}

TEST_F(Profiles, ADamagedIndexIsReadFromTheCopyTheLastGoodReadLeft)
{
    {
        Tavo::FilesystemProfileDriver profiles(*driver, &factory);
        ASSERT_TRUE(profiles.Init());
        ASSERT_NE(profiles.CreateProfile(L"Bo"), nullptr);
    }
    Tavo::FilesystemProfileDriver read(*driver, &factory);
    ASSERT_TRUE(read.Init());  // leaves the copy
    std::vector<uint8_t> cut = IndexFile();
    cut.resize(cut.size() - 2);
    PutIndex(cut);
    Tavo::FilesystemProfileDriver recovered(*driver, &factory);
    ASSERT_TRUE(recovered.Init());
    EXPECT_EQ(recovered.GetProfileCount(), 1);
    EXPECT_NE(recovered.GetProfile(L"Bo"), nullptr);
}

TEST_F(Profiles, TheTwoHundredAndFirstEvictsTheLeastRecentlyUsed)
{
    Tavo::FilesystemProfileDriver profiles(*driver, &factory);
    ASSERT_TRUE(profiles.Init());
    for (int i = 0; i < 200; ++i)
        ASSERT_NE(profiles.CreateProfile(L"p" + std::to_wstring(i)), nullptr);
    profiles.GetProfile(L"p0");  // p0 is now the most recent; p1 the least
    ASSERT_NE(profiles.CreateProfile(L"new"), nullptr);
    EXPECT_EQ(profiles.GetProfileCount(), 200);
    EXPECT_EQ(profiles.GetProfile(L"p1"), nullptr);
    EXPECT_NE(profiles.GetProfile(L"p0"), nullptr);
    EXPECT_EQ(factory.deleted, 1);
    const std::vector<uint8_t> bytes = IndexFile();
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 200);
}

TEST_F(Profiles, RenameAndDelete)
{
    Tavo::FilesystemProfileDriver profiles(*driver, &factory);
    ASSERT_TRUE(profiles.Init());
    profiles.CreateProfile(L"ann");
    profiles.CreateProfile(L"bob");
    const std::vector<uint8_t> before = IndexFile();
    EXPECT_TRUE(profiles.RenameProfile(L"ann", L"ANN"));
    EXPECT_EQ(IndexFile(), before);  // not rewritten
    EXPECT_EQ(profiles.GetProfile(L"ann")->mName, L"ANN");
    EXPECT_FALSE(profiles.RenameProfile(L"ann", L"Bob"));
    EXPECT_TRUE(profiles.RenameProfile(L"ann", L"cy"));
    EXPECT_EQ(profiles.GetProfile(L"ann"), nullptr);
    EXPECT_NE(profiles.GetProfile(L"CY"), nullptr);
    EXPECT_TRUE(profiles.DeleteProfile(L"Bob"));
    EXPECT_FALSE(profiles.DeleteProfile(L"bob"));
    EXPECT_EQ(profiles.GetProfileCount(), 1);
}

TEST_F(Profiles, SaveGamesLiveUnderTheProfilesFolder)
{
    Tavo::ProfileRecord user;
    user.mId = 3;
    Tavo::FilesystemSaveGameDriver saves(*driver);
    const struct {
        const char* container;
        const char* save;
        const char* relative;  // below Documents; empty: refused
    } paths[] = {
        {"A", "B", "userdata/user3/A/B"},
        {"", "B", "userdata/user3//B"},
        {"50%d", "B", "userdata/user3/50%d/B"},
        {"..", "B", ""},
        {"A", "../../users.dat", ""},
        {"A", "/etc/passwd", ""},
    };
    for (const auto& p : paths) {
        auto context = saves.CreateContext(&user, p.container);
        const std::string path = saves.PathOf(*context, p.save);
        EXPECT_EQ(path, *p.relative ? driver->GetDocumentsPath() + p.relative : std::string()) << p.container;
    }
    // A NUL byte would end the name early, at another file than the one named.
    EXPECT_EQ(saves.PathOf(*saves.CreateContext(&user, std::string("A\0/..", 5)), "B"), "");
    EXPECT_EQ(saves.PathOf(*saves.CreateContext(&user, "A"), std::string("B\0/t", 4)), "");

    auto context = saves.CreateContext(&user, "A");
    EXPECT_FALSE(saves.LoadGame(*context, "B"));
    EXPECT_TRUE(context->HasFailed());
    ASSERT_TRUE(saves.SaveGame(*context, "B", {1, 2, 3}));
    EXPECT_TRUE(context->Succeeded());
    EXPECT_FALSE(context->HasFailed());  // the outcome is per operation
    ASSERT_TRUE(saves.LoadGame(*context, "B"));
    EXPECT_EQ(context->GetData(), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(context->GetSaveName(), "B");
    EXPECT_FALSE(saves.SaveGame(*context, "../B", {1}));
    EXPECT_TRUE(context->HasFailed());
    EXPECT_TRUE(saves.DeleteGame(*context, "B"));
    EXPECT_FALSE(saves.LoadGame(*context, "B"));
    ASSERT_TRUE(saves.SaveGame(*context, "C", {4}));
    EXPECT_TRUE(saves.DeleteContainer(*context));
    EXPECT_FALSE(std::filesystem::exists(driver->GetDocumentsPath() + "userdata/user3/A"));
}

// A save that is gone, or whose place holds a link that leads nowhere or a folder, while its good
// copy is sound is read from the copy: the player's save is never started again. What stood in
// its place is kept aside; a save deleted on purpose takes its copy with it.
TEST_F(Profiles, ASaveGoneOrReplacedIsReadFromItsGoodCopy)
{
    Tavo::ProfileRecord user;
    user.mId = 3;
    const std::filesystem::path save = root / "Documents/userdata/user3/A/B";
    const struct {
        const char* name;
        void (*damage)(const std::filesystem::path&);
        int keptAside;
    } damages[] = {
        {"removed", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, 0},
        {"a link to nowhere",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_symlink(file.parent_path() / "gone", file);
         },
         1},
        {"a folder",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directories(file / "inner");
         },
         1},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::filesystem::remove_all(root / "Documents/userdata");
        Tavo::FilesystemSaveGameDriver saves(*driver);
        auto context = saves.CreateContext(&user, "A");
        ASSERT_TRUE(saves.SaveGame(*context, "B", {1, 2, 3}));
        // A good read leaves the copy the damage is recovered from.
        ASSERT_TRUE(saves.LoadGame(*context, "B"));
        ASSERT_TRUE(std::filesystem::is_regular_file(save.string() + ".lastgood"));
        d.damage(save);
        ASSERT_TRUE(saves.LoadGame(*context, "B"));
        EXPECT_EQ(context->GetData(), (std::vector<uint8_t>{1, 2, 3}));
        int keptAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(save.parent_path()))
            keptAside += entry.path().filename().string().rfind("B.damaged-", 0) == 0;
        EXPECT_EQ(keptAside, d.keptAside);
        // The recovered save is not written back until the next save: deleting it finds only its copy.
        saves.DeleteGame(*context, "B");
        EXPECT_FALSE(std::filesystem::exists(save.string() + ".lastgood"));
        EXPECT_FALSE(saves.LoadGame(*context, "B"));
    }
}

// A driver on which nothing can be moved, as where the folder refuses a rename.
class NoMoveDriver : public Tavo::DiskFileDriver {
public:
    using Tavo::DiskFileDriver::DiskFileDriver;
    bool MoveFile(const std::string&, const std::string&) override { return false; }
};

// A damaged save blob that cannot be kept aside stays in place and blocks writes to it, whether
// or not its last good copy was read instead; on a driver that moves it aside the save goes on.
// Deleting the save lifts the block.
TEST_F(Profiles, ADamagedSaveThatCannotBeKeptAsideIsNeverWrittenOver)
{
    Tavo::ProfileRecord user;
    user.mId = 3;
    const std::string save = "Documents/userdata/user3/A/B";
    for (const bool withCopy : {false, true}) {
        SCOPED_TRACE(withCopy ? "with a good copy" : "without a good copy");
        std::filesystem::remove_all(root / "Documents/userdata");
        NoMoveDriver stuck(Tavo::AppFolderLayout::UnderRoot(root.string()));
        ASSERT_TRUE(stuck.Init());
        Tavo::FilesystemSaveGameDriver saves(stuck);
        auto context = saves.CreateContext(&user, "A");
        Put(save, "");
        if (withCopy)
            Put(save + ".lastgood", "kept");
        EXPECT_EQ(saves.LoadGame(*context, "B"), withCopy);
        const std::string path = saves.PathOf(*context, "B");
        EXPECT_TRUE(saves.IsWriteBlocked(path));
        EXPECT_FALSE(saves.SaveGame(*context, "B", {7, 7}));
        EXPECT_TRUE(context->HasFailed());
        EXPECT_EQ(std::filesystem::file_size(root / save), 0u) << "the damaged save stays as it was";
        // Another save of the container is not blocked.
        EXPECT_TRUE(saves.SaveGame(*context, "C", {1}));
        EXPECT_TRUE(saves.DeleteGame(*context, "B"));
        EXPECT_FALSE(saves.IsWriteBlocked(path));
        EXPECT_TRUE(saves.SaveGame(*context, "B", {7, 7}));
        EXPECT_EQ(std::filesystem::file_size(root / save), 2u);
    }
    // Where the damaged save can be moved aside, it is kept aside and the next save is written.
    std::filesystem::remove_all(root / "Documents/userdata");
    Tavo::FilesystemSaveGameDriver saves(*driver);
    auto context = saves.CreateContext(&user, "A");
    Put(save, "");
    EXPECT_FALSE(saves.LoadGame(*context, "B"));
    EXPECT_FALSE(saves.IsWriteBlocked(saves.PathOf(*context, "B")));
    EXPECT_TRUE(saves.SaveGame(*context, "B", {7, 7}));
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "Documents/userdata/user3/A"))
        keptAside += entry.path().filename().string().rfind("B.damaged-", 0) == 0;
    EXPECT_EQ(keptAside, 1);
}

}  // namespace ProfileDriverTests
