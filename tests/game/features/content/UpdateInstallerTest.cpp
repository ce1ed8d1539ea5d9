#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/features/content/UpdateInstaller.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

namespace fs = std::filesystem;
using Tavo::Content::UpdateInstallerLogic;
using Tavo::Content::UpdatePackage;

// File utilities whose move number `movesLeft` (counted from 0; a copy kept aside counts as a
// move) fails: alone (`crash` false), or as the process dies there (`crash` true: nothing at all
// works after it).
class FailingFiles : public Tavo::FileUtilsTavo {
public:
    using FileUtilsTavo::FileUtilsTavo;
    int movesLeft = 1000;
    bool crash = false;
    bool dead = false;
    bool Fails()
    {
        if (dead || movesLeft-- == 0) {
            dead = crash;
            return true;
        }
        return false;
    }
    bool MoveFile(const std::string& source, const std::string& target) override
    {
        return !Fails() && FileUtilsTavo::MoveFile(source, target);
    }
    bool KeepCopy(const std::string& path, const std::string& copy) override
    {
        return !Fails() && FileUtilsTavo::KeepCopy(path, copy);
    }
    bool DeleteFile(const std::string& path) override { return !dead && FileUtilsTavo::DeleteFile(path); }
    bool DeleteFolder(const std::string& path) override { return !dead && FileUtilsTavo::DeleteFolder(path); }
};

// File utilities that log, in order, what reaches the device and what changes the folders, and
// whose folder flushes fail on request.
class RecordingFiles : public Tavo::FileUtilsTavo {
public:
    using FileUtilsTavo::FileUtilsTavo;
    std::vector<std::string> steps;
    bool folderSyncFails = false;
    bool SyncFile(const std::string& path) override
    {
        steps.push_back("sync " + fs::path(path).filename().string());
        return FileUtilsTavo::SyncFile(path);
    }
    bool SyncFolder(const std::string& folder) override
    {
        steps.push_back("sync folder " + fs::relative(folder, GetContentFolder()).generic_string());
        return !folderSyncFails && FileUtilsTavo::SyncFolder(folder);
    }
    bool WriteLines(const std::list<std::string>& lines, const std::string& path) override
    {
        steps.push_back("write " + fs::path(path).filename().string());
        return FileUtilsTavo::WriteLines(lines, path);
    }
    bool MoveFile(const std::string& source, const std::string& target) override
    {
        steps.push_back("move");
        return FileUtilsTavo::MoveFile(source, target);
    }
    // A copy kept aside changes the folders' entries as a move does.
    bool KeepCopy(const std::string& path, const std::string& copy) override
    {
        steps.push_back("move");
        return FileUtilsTavo::KeepCopy(path, copy);
    }
    bool DeleteFile(const std::string& path) override
    {
        steps.push_back("delete " + fs::path(path).filename().string());
        return FileUtilsTavo::DeleteFile(path);
    }
    long Index(const std::string& step) const
    {
        const auto found = std::find(steps.begin(), steps.end(), step);
        return found == steps.end() ? -1 : found - steps.begin();
    }
    long LastIndex(const std::string& step) const
    {
        const auto found = std::find(steps.rbegin(), steps.rend(), step);
        return found == steps.rend() ? -1 : static_cast<long>(steps.size()) - 1 - (found - steps.rbegin());
    }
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

// A power loss must find either the journal or every move on the device: the new files' contents
// are flushed before the journal that names them is written (itself flushed with its folder), the
// folders the moves changed are flushed before the journal goes, and the journal's delete is
// flushed as well.
TEST_F(UpdateInstallerTest, TheFilesTheJournalAndTheMovedEntriesReachTheDeviceBeforeTheJournalGoes)
{
    auto files = std::make_shared<RecordingFiles>(content, root + "download", root + "docs", root + "bundle");
    UpdateInstallerLogic installer(files);
    installer.SetPackage(Package());
    installer.Install();
    ASSERT_TRUE(installer.IsInstallComplete());
    const long journal = files->Index(std::string("write ") + UpdateInstallerLogic::kJournalName);
    const long firstMove = files->Index("move"), lastMove = files->LastIndex("move");
    const long dropped = files->Index(std::string("delete ") + UpdateInstallerLogic::kJournalName);
    ASSERT_GE(journal, 0);
    ASSERT_GE(dropped, 0);
    for (const char* name : {"RUBY_GLOBAL.rsg.dat", "RUBY_3X.rsg.dat", "resources.rton.dat", "export.uidata.dat"}) {
        const long synced = files->Index(std::string("sync ") + name);
        EXPECT_GE(synced, 0) << name;
        EXPECT_LT(synced, journal) << name;
    }
    EXPECT_LT(journal, firstMove);
    for (const char* folder : {".", "properties", ".previous", ".previous/properties"}) {
        const long synced = files->Index(std::string("sync folder ") + folder);
        EXPECT_GT(synced, lastMove) << folder;
        EXPECT_LT(synced, dropped) << folder;
    }
    EXPECT_GT(files->LastIndex("sync folder ."), dropped);

    // The journal itself is written as a flushed replacement: its file and its folder.
    const Tavo::FileSyncCounts before = Tavo::GetFileSyncCounts();
    ASSERT_TRUE(files->FileUtilsTavo::WriteLines({"1\tRUBY_GLOBAL.rsg"}, content + "journal-copy"));
    const Tavo::FileSyncCounts after = Tavo::GetFileSyncCounts();
    EXPECT_GE(after.mainThread + after.otherThreads - before.mainThread - before.otherThreads, 2u);
    EXPECT_EQ(InstallerRead(content + "journal-copy"), "1\tRUBY_GLOBAL.rsg\r\n");
}

// The step observer hears each step once it is on disk: the journal once written, each move
// aside and each move in once made, and the flushed moves before the journal goes.
TEST_F(UpdateInstallerTest, TheStepObserverHearsEachStepAfterItIsDone)
{
    auto files = std::make_shared<RecordingFiles>(content, root + "download", root + "docs", root + "bundle");
    UpdateInstallerLogic installer(files);
    installer.SetStepObserver([&files](const std::string& step) { files->steps.push_back("step " + step); });
    installer.SetPackage(Package());
    installer.Install();
    ASSERT_TRUE(installer.IsInstallComplete());
    std::vector<std::string> heard;
    for (std::size_t i = 0; i < files->steps.size(); ++i) {
        const std::string& step = files->steps[i];
        if (step.rfind("step ", 0) != 0)
            continue;
        heard.push_back(step.substr(5));
        // A move's step comes right after the move.
        if (heard.back() == "aside" || heard.back() == "movedin")
            EXPECT_EQ(files->steps[i - 1], "move") << i;
    }
    // Two installed files replaced (the group and the manifest), two new, one obsolete copy moved
    // aside without a file moved in.
    const std::vector<std::string> expected = {"journal", "movedin", "movedin", "aside", "movedin",
                                               "aside",   "movedin", "aside",   "synced"};
    std::vector<std::string> sorted = heard, sortedExpected = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sorted, sortedExpected);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "journal");
    EXPECT_EQ(heard.back(), "synced");
    EXPECT_GT(files->Index("step journal"), files->Index(std::string("write ") + UpdateInstallerLogic::kJournalName));
    EXPECT_LT(files->Index("step journal"), files->Index("move"));
    EXPECT_GT(files->Index("step synced"), files->LastIndex("sync folder .previous"));
    EXPECT_LT(files->Index("step synced"), files->Index(std::string("delete ") + UpdateInstallerLogic::kJournalName));
}

// Whoever reads the content folder during an install finds each installed file whole, the old
// one or the new one, at every step; what the folder lacked before stays missing until moved in.
TEST_F(UpdateInstallerTest, EveryStepLeavesEachReplacedFileWholeInItsPlace)
{
    auto files = Files();
    UpdateInstallerLogic installer(files);
    const std::map<std::string, std::pair<std::string, std::string>> replaced = {
        {"RUBY_GLOBAL.rsg", {"old global", "new global"}},
        {"properties/resources.rton", {"old manifest", "new manifest"}}};
    int steps = 0;
    std::map<std::string, std::string> lastSeen;
    installer.SetStepObserver([&](const std::string& step) {
        ++steps;
        for (const auto& [name, versions] : replaced) {
            const std::string seen = InstallerRead(content + name);
            EXPECT_TRUE(seen == versions.first || seen == versions.second) << name << " after " << step;
            lastSeen[name] = seen;
        }
        if (fs::exists(content + "RUBY_3X.rsg"))
            EXPECT_EQ(InstallerRead(content + "RUBY_3X.rsg"), "new art") << step;
    });
    installer.SetPackage(Package());
    installer.Install();
    ASSERT_TRUE(installer.IsInstallComplete());
    EXPECT_EQ(steps, 9);
    for (const auto& [name, versions] : replaced)
        EXPECT_EQ(lastSeen[name], versions.second) << name;
    // The copies kept aside went with the journal.
    EXPECT_FALSE(fs::exists(content + UpdateInstallerLogic::kPreviousFolder));
}

// A device that cannot flush the moved entries is a failed install: the previous content stays.
TEST_F(UpdateInstallerTest, MovesTheDeviceCannotKeepAreRolledBack)
{
    const auto before = Snapshot(content);
    auto files = std::make_shared<RecordingFiles>(content, root + "download", root + "docs", root + "bundle");
    files->folderSyncFails = true;
    UpdateInstallerLogic installer(files);
    installer.SetPackage(Package());
    installer.Install();
    EXPECT_FALSE(installer.IsInstallComplete());
    // The journal stays for the next start, which puts back what the device may have lost.
    EXPECT_TRUE(fs::exists(content + UpdateInstallerLogic::kJournalName));
    files->folderSyncFails = false;
    UpdateInstallerLogic::Create(files);
    EXPECT_FALSE(fs::exists(content + UpdateInstallerLogic::kJournalName));
    EXPECT_EQ(Snapshot(content), before);
}

} // namespace
