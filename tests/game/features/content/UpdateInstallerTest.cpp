#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/features/content/UpdateInstaller.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

namespace fs = std::filesystem;
using Tavo::Content::UpdateInstallerLogic;
using Tavo::Content::UpdatePackage;

// File utilities whose move number `movesLeft` (counted from 0) fails: alone (`crash`
// false), or as the process dies there (`crash` true: nothing at all works after it).
class FailingFiles : public Tavo::FileUtilsTavo {
public:
    using FileUtilsTavo::FileUtilsTavo;
    int movesLeft = 1000;
    bool crash = false;
    bool dead = false;
    bool MoveFile(const std::string& source, const std::string& target) override
    {
        if (dead || movesLeft-- == 0) {
            dead = crash;
            return false;
        }
        return FileUtilsTavo::MoveFile(source, target);
    }
    bool DeleteFile(const std::string& path) override { return !dead && FileUtilsTavo::DeleteFile(path); }
    bool DeleteFolder(const std::string& path) override { return !dead && FileUtilsTavo::DeleteFolder(path); }
};

std::string InstallerRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void InstallerWrite(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below a folder with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = InstallerRead(entry.path());
    }
    return files;
}

class UpdateInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = ::testing::TempDir() + "/content-install-" + std::to_string(::getpid()) + "/";
        fs::remove_all(root);
        content = root + "content/";
        work = root + "download/abc/resources/";
        InstallerWrite(content + "RUBY_GLOBAL.rsg", "old global");
        InstallerWrite(content + "OLD_ART.rsg", "old art");
        InstallerWrite(content + "properties/resources.rton", "old manifest");
    }
    void TearDown() override { fs::remove_all(root); }

    UpdatePackage Package()
    {
        InstallerWrite(work + "RUBY_GLOBAL.rsg.dat", "new global");
        InstallerWrite(work + "RUBY_3X.rsg.dat", "new art");
        InstallerWrite(work + "resources.rton.dat", "new manifest");
        InstallerWrite(work + "export.uidata.dat", "ui");
        UpdatePackage package;
        package.mId = "done";
        package.mFolder = work;
        package.mFiles = {"RUBY_GLOBAL.rsg.dat", "RUBY_3X.rsg.dat", "resources.rton.dat", "export.uidata.dat"};
        package.mObsoleteFiles = {"OLD_ART.rsg.dat"};
        return package;
    }
    std::shared_ptr<FailingFiles> Files()
    {
        return std::make_shared<FailingFiles>(content, root + "download", root + "docs", root + "bundle");
    }

    std::string root, content, work;
};

TEST_F(UpdateInstallerTest, InstallsUnderInstalledNamesAndDropsObsoleteCopies)
{
    UpdateInstallerLogic installer(Files());
    installer.SetPackage(Package());
    installer.Install();
    EXPECT_TRUE(installer.IsInstallComplete());
    EXPECT_TRUE(installer.IsUIDataUpdated());
    EXPECT_FALSE(installer.HasPendingFiles());
    const std::map<std::string, std::string> expected = {{"RUBY_GLOBAL.rsg", "new global"},
                                                         {"RUBY_3X.rsg", "new art"},
                                                         {"properties/resources.rton", "new manifest"},
                                                         {"export.uidata", "ui"}};
    EXPECT_EQ(Snapshot(content), expected);
}

TEST_F(UpdateInstallerTest, AMissingFileInstallsAndDeletesNothing)
{
    UpdateInstallerLogic installer(Files());
    UpdatePackage package = Package();
    package.mFiles.insert("GONE.rsg.dat");
    const auto before = Snapshot(content);
    installer.SetPackage(package);
    installer.Install();
    EXPECT_FALSE(installer.IsInstallComplete());
    EXPECT_FALSE(installer.HasPendingFiles());
    EXPECT_EQ(Snapshot(content), before);
}

TEST_F(UpdateInstallerTest, NamesThatLeaveTheContentFolderRefuseThePackage)
{
    for (const char* name : {"../escape.dat", "/abs.dat", "a\\b.dat", "a//b.dat", ".previous/x.dat"}) {
        UpdateInstallerLogic installer(Files());
        UpdatePackage package = Package();
        package.mFiles.insert(name);
        const auto before = Snapshot(content);
        installer.SetPackage(package);
        installer.Install();
        EXPECT_FALSE(installer.IsInstallComplete()) << name;
        EXPECT_EQ(Snapshot(content), before) << name;
        EXPECT_FALSE(fs::exists(root + "escape")) << name;
    }
}

TEST_F(UpdateInstallerTest, AFailureAtAnyMoveLeavesThePreviousContent)
{
    const auto before = Snapshot(content);
    // Seven moves in all: two replaced files set aside, four new files moved in, one obsolete copy set aside.
    for (int fail = 0; fail < 7; ++fail) {
        auto files = Files();
        files->movesLeft = fail;
        UpdateInstallerLogic installer(files);
        installer.SetPackage(Package());
        installer.Install();
        EXPECT_FALSE(installer.IsInstallComplete()) << fail;
        EXPECT_EQ(Snapshot(content), before) << "failure at move " << fail;
    }
    auto files = Files();
    files->movesLeft = 7;
    UpdateInstallerLogic installer(files);
    installer.SetPackage(Package());
    installer.Install();
    EXPECT_TRUE(installer.IsInstallComplete());
}

TEST_F(UpdateInstallerTest, AnInstallCutShortByACrashIsRolledBackAtTheNextStart)
{
    const auto before = Snapshot(content);
    for (int crashAt = 0; crashAt < 7; ++crashAt) {
        auto files = Files();
        files->movesLeft = crashAt;
        files->crash = true;
        UpdateInstallerLogic dying(files);
        dying.SetPackage(Package());
        dying.Install();
        ASSERT_TRUE(fs::exists(content + UpdateInstallerLogic::kJournalName)) << crashAt;

        const auto restarted = UpdateInstallerLogic::Create(Files());
        EXPECT_FALSE(fs::exists(content + UpdateInstallerLogic::kJournalName));
        EXPECT_EQ(Snapshot(content), before) << "crash at move " << crashAt;
    }
}

} // namespace
