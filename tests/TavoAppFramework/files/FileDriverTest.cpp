/*
 * The disk driver is run against real files in a temporary root that the fixture creates and
 * installs for each test. Relative paths resolve inside the Bundle folder and may not leave it,
 * while absolute paths reach the other app folders. Saves may wait in a background writer, and
 * later operations on the same path must first bring them to disk. Results are often checked
 * through std::filesystem or a plain stream, so that the driver is not its own witness.
 */
#include "TavoAppFramework/files/FileDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <set>
#include <vector>

#include "FilesTestSupport.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/files/FileDriverStore.h"
#include "TavoAppFramework/files/FileDriverUserFolders.h"

namespace FileDriverTests {

namespace fs = std::filesystem;
using FileDriverTest = TavoFilesTest::DriverFixture;

// Lists one level only and returns bare names. The set removes any dependence on directory order,
// and the iterator leaves out "." and "..". A folder that does not exist makes it throw.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST_F(FileDriverTest, AppFoldersLiveUnderTheRoot)
{
    // GetFolder results end in a slash, so callers can append a file name directly.
    const std::string base = root.string() + "/";
    EXPECT_EQ(driver->GetFolder(Tavo::kFolderDocuments), base + "Documents/");
    EXPECT_EQ(driver->GetFolder(Tavo::kFolderBundle), base + "Bundle/");
    EXPECT_EQ(driver->GetFolder(Tavo::kFolderCaches), base + "Library/Caches/");
    EXPECT_EQ(driver->GetFolder(Tavo::kFolderNoBackup), base + "Library/Application Support/No_Backup/");
    EXPECT_EQ(driver->GetFolder(Tavo::kFolderBackup), base + "Library/Application Support/Backup/");
    // The valid kinds are 0 to 4; the numbers just outside that range give an empty path rather
    // than some default folder.
    EXPECT_EQ(driver->GetFolder(5), "");
    EXPECT_EQ(driver->GetFolder(-1), "");
    for (int kind = 0; kind <= 4; ++kind)
        EXPECT_TRUE(fs::is_directory(driver->GetFolder(kind))) << kind;
    EXPECT_TRUE(fs::exists(driver->GetNoBackupPath() + Tavo::DiskFileDriver::kNoBackupMarker));

    // A root that is not absolute would mean the working directory: refused.
    for (const std::string bad : {"", "relative/root"}) {
        Tavo::DiskFileDriver unrooted(Tavo::AppFolderLayout::UnderRoot(bad));
        EXPECT_FALSE(unrooted.Init()) << bad;
        EXPECT_EQ(unrooted.GetDocumentsPath(), "");
        // After a failed Init the driver must also refuse writes, or "x.txt" would land in the
        // working directory.
        EXPECT_FALSE(unrooted.WriteFile("x.txt", "x", 1));
    }
    EXPECT_EQ(driver->GetPlatformPath("a\\b/c"), "a/b/c");

    // A shell may name each folder itself; the driver then serves those.
    const std::string shell = root.string() + "/shell/";
    // The first field, the root, is left empty because the four folders are given in full. None of
    // them ends in a slash, and the getters add it.
    Tavo::DiskFileDriver chosen(
        Tavo::AppFolderLayout{"", shell + "res", shell + "docs", shell + "cache", shell + "support"});
    Tavo::FileDriverUserFolders folders(chosen);
    ASSERT_TRUE(folders.Init());
    EXPECT_EQ(folders.GetDocumentsFolder(), shell + "docs/");
    EXPECT_EQ(folders.GetCachesFolder(), shell + "cache/");
    EXPECT_EQ(folders.GetAppSupportFolder(), shell + "support/");
    EXPECT_EQ(chosen.GetNoBackupPath(), shell + "support/No_Backup/");
    EXPECT_TRUE(fs::is_directory(shell + "support/Backup"));
    // With no root to derive them from, the empty cache and support folders leave the layout
    // incomplete, which shows even before Init is called.
    Tavo::DiskFileDriver partial(Tavo::AppFolderLayout{"", shell + "res", shell + "docs", "", ""});
    EXPECT_FALSE(partial.IsUsable());
}

TEST_F(FileDriverTest, RelativePathsStayInsideTheResourceFolder)
{
    Put("Bundle/images/a.png", "png");
    // The target really exists one level above Bundle, so the refusals below come from the path
    // check and not from a missing file.
    Put("secret.txt", "secret");
    EXPECT_TRUE(driver->Exists("images\\a.png"));
    EXPECT_EQ(driver->GetFileSize("images/a.png"), 3u);
    // The three forms cover a direct climb, a climb hidden behind a real subfolder and backslash
    // separators. The last matters because backslashes are accepted as separators, as the Exists
    // call above shows.
    for (const std::string escape : {"../secret.txt", "images/../../secret.txt", "..\\secret.txt"}) {
        EXPECT_FALSE(driver->Exists(escape)) << escape;
        EXPECT_EQ(driver->ReadFileAsync(escape), nullptr) << escape;
        EXPECT_FALSE(driver->WriteFile(escape, "x", 1)) << escape;
        EXPECT_FALSE(driver->DeleteFile(escape)) << escape;
    }
    // Looks past the driver to confirm that the refused delete left the file alone.
    EXPECT_TRUE(fs::exists(root / "secret.txt"));
    EXPECT_EQ(driver->GetCurrentDirectory(), Bundle());
    // The free function has no driver argument; it resolves against the one the fixture installed.
    EXPECT_EQ(Tavo::GetFullPath("images/a.png"), Bundle() + "images/a.png");
}

TEST_F(FileDriverTest, WritesReplaceTheWholeFileOrReportFailure)
{
    const std::string path = driver->GetDocumentsPath() + "userdata/users.dat";
    ASSERT_TRUE(driver->WriteFile(path, "first version", 13));
    // The second version is shorter on purpose: writing over the old bytes in place would leave a
    // 13-byte file, while a replacement reads back as 2 bytes.
    ASSERT_TRUE(driver->WriteFile(path, "v2", 2));
    Tavo::Buffer buffer;
    EXPECT_EQ(driver->ReadFileToBuffer(path, buffer), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), 2), "v2");

    // A folder where the file should go would stop every save of it for good: it is moved
    // aside whole, the file is written, and no temporary file is left behind.
    const std::string blocked = driver->GetDocumentsPath() + "userdata/blocked";
    fs::create_directories(fs::path(blocked) / "inside");
    EXPECT_TRUE(driver->WriteFile(blocked, "data", 4));
    EXPECT_TRUE(fs::is_regular_file(blocked));
    const std::set<std::string> names = NamesIn(driver->GetDocumentsPath() + "userdata");
    // Exactly three entries: users.dat, the new file "blocked" and the folder moved aside. A
    // leftover temporary file would make a fourth.
    ASSERT_EQ(names.size(), 3u);
    std::string aside;
    for (const std::string& name : names)
        if (name.rfind("blocked.damaged-", 0) == 0)
            aside = name;
    ASSERT_FALSE(aside.empty());
    // The folder's contents move with it, so nothing the user had there is lost.
    EXPECT_TRUE(fs::is_directory(fs::path(driver->GetDocumentsPath()) / "userdata" / aside / "inside"));
    EXPECT_TRUE(names.count("users.dat"));
}

TEST_F(FileDriverTest, ASaveHandedToTheWriterIsWhatEveryLaterOperationSees)
{
    const std::string path = driver->GetDocumentsPath() + "userdata/users.dat";
    const std::string system = driver->ToSystemPath(path);
    // Reads with a plain stream, since a read through the driver would itself bring a pending save
    // to disk and hide what is being checked.
    const auto onDisk = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto readBack = [&] {
        Tavo::Buffer buffer;
        const uint64_t size = driver->ReadFileToBuffer(path, buffer);
        // The length comes from the returned size and not from the buffer, as reads may use
        // buffers rounded up beyond the file.
        return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), size);
    };
    // Without a writer a save is a write.
    ASSERT_TRUE(driver->SaveFile(path, "one", 3));
    EXPECT_EQ(readBack(), "one");

    // An hour is far longer than the test runs, so a save that leaves the pending state in the
    // loop does so because of the operation, not because time passed.
    Tavo::BackgroundFileWriter writer({}, std::chrono::hours(1));
    Tavo::BackgroundFileWriter::Install(&writer);
    struct Operation {
        const char* name;
        std::function<void()> run;
        // For the direct write this is the new text: the older pending save must neither survive
        // it nor land on top of it later.
        std::string after;  // the file's contents once the operation has run
    } operations[] = {
        {"read", [&] { EXPECT_EQ(readBack(), "saved"); }, "saved"},
        {"size", [&] { EXPECT_EQ(driver->GetFileSize(path), 5u); }, "saved"},
        {"write", [&] { EXPECT_TRUE(driver->WriteFile(path, "written", 7)); }, "written"},
        {"copy", [&] { EXPECT_TRUE(driver->CopyFile(path, path + ".copy")); }, "saved"},
        {"search", [&] {
             Tavo::FileInfo info;
             // A search names only a pattern and not the file, yet the pending save below that
             // folder must still be on disk when it returns.
             EXPECT_NE(driver->FindFirstFile(driver->GetDocumentsPath() + "userdata/*.dat", info, false), nullptr);
         }, "saved"},
    };
    for (const Operation& operation : operations) {
        ASSERT_TRUE(driver->SaveFile(path, "saved", 5)) << operation.name;
        // Without this check the row would prove nothing, since a save written at once would pass
        // the later checks too.
        EXPECT_TRUE(writer.HasPending(system)) << operation.name;
        operation.run();
        EXPECT_FALSE(writer.HasPending(system)) << operation.name;
        EXPECT_EQ(onDisk(system), operation.after) << operation.name;
    }
    // The copy was made while the save was still pending, so it must hold the saved bytes and not
    // the earlier contents.
    EXPECT_EQ(onDisk(system + ".copy"), "saved");
    // The writer is a local object; it is uninstalled before it goes out of scope, so no later
    // save can reach a dead pointer.
    Tavo::BackgroundFileWriter::Install(nullptr);
}

TEST_F(FileDriverTest, WholeFileReadsUseRoundedBuffers)
{
    EXPECT_EQ(Tavo::IFileDriver::RoundedReadSize(0), 2048u);
    EXPECT_EQ(Tavo::IFileDriver::RoundedReadSize(2047), 2048u);
    // An exact multiple still moves up a whole block: 2047 gives 2048 but 2048 gives 4096, so the
    // buffer is larger than the file in each of these cases.
    EXPECT_EQ(Tavo::IFileDriver::RoundedReadSize(2048), 4096u);

    Put("Bundle/empty.bin", "");
    auto empty = driver->ReadFileAsync("empty.bin");
    // An empty file is a valid read of size 0; a null result is kept for files that cannot be
    // read.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Wait());
    EXPECT_TRUE(empty->IsComplete());
    EXPECT_EQ(empty->GetSize(), 0u);

    Put("Bundle/block.bin", std::string(2048, 'b'));
    std::vector<uint8_t> exact(2048), enough(4096);
    // The caller's buffer must have the rounded size, not just the file size. A 2048-byte file
    // therefore needs 4096 bytes, and a buffer of 2048 is refused before any read starts.
    EXPECT_EQ(driver->ReadFileAsyncInto("block.bin", exact.data(), exact.size()), nullptr);
    auto into = driver->ReadFileAsyncInto("block.bin", enough.data(), enough.size());
    ASSERT_NE(into, nullptr);
    EXPECT_TRUE(into->Wait());
    EXPECT_EQ(enough[2047], 'b');
    EXPECT_EQ(driver->ReadFileAsync("missing.bin"), nullptr);
}

TEST_F(FileDriverTest, StreamingHandlesReadBlocksInOrder)
{
    Put("Bundle/stream.bin", "0123456789");
    auto file = driver->OpenFile("stream.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->HasFailed());  // until the first read
    EXPECT_FALSE(file->IsComplete());
    char block[8] = {};
    ASSERT_TRUE(file->Read(block, 4));
    EXPECT_EQ(std::string(block, 4), "0123");
    EXPECT_EQ(file->GetReadStatus(), 0);
    ASSERT_TRUE(file->Read(block, 8));  // a last block may ask for more than remains
    // Four of ten bytes are gone, so only six arrive although eight were asked for. The read still
    // returns true, and only the first six bytes of the block may be compared.
    EXPECT_EQ(std::string(block, 6), "456789");
    // The offset counts from the start of the file, and the 0 returned means success, not the new
    // position.
    EXPECT_EQ(file->Seek(2), 0);
    ASSERT_TRUE(file->Read(block, 2));
    EXPECT_EQ(std::string(block, 2), "23");
    EXPECT_EQ(file->GetAlignment(), 2048u);
    EXPECT_EQ(driver->OpenFile("nope.bin"), nullptr);
}

TEST_F(FileDriverTest, FoldersLinksAndSearches)
{
    const std::string docs = driver->GetDocumentsPath();
    // Missing parent folders are created along the way, and a trailing slash is accepted.
    ASSERT_TRUE(driver->MakeDir(docs + "x/y/z/"));
    EXPECT_TRUE(fs::is_directory(docs + "x/y/z"));
    ASSERT_TRUE(driver->WriteFile(docs + "x/file.txt", "abc", 3));

    // A folder is never opened as a file to read.
    EXPECT_EQ(driver->ReadFileAsync(docs + "x/y"), nullptr);
    EXPECT_EQ(driver->OpenFile(docs + "x/y"), nullptr);
    EXPECT_NE(driver->ReadFileAsync(docs + "x/file.txt"), nullptr);

    EXPECT_FALSE(driver->IsSymbolicLink(docs + "x/file.txt"));
    EXPECT_FALSE(driver->IsSymbolicLink(docs + "x"));
    std::string target;
    // For a path that is not a link, the call succeeds and hands back the path itself.
    EXPECT_TRUE(driver->ReadLink(docs + "x/file.txt", target));
    EXPECT_EQ(target, docs + "x/file.txt");
    // Arguments are the target, the link's own path and whether to replace what is there. The
    // target need not exist, which is how the broken link is made.
    ASSERT_TRUE(driver->CreateSymbolicLink(docs + "x/gone.txt", docs + "x/link", false));
    EXPECT_TRUE(driver->IsBrokenLink(docs + "x/link"));
    // Without the replace flag an existing link blocks the call even when it is broken.
    EXPECT_FALSE(driver->CreateSymbolicLink(docs + "x/file.txt", docs + "x/link", false));
    ASSERT_TRUE(driver->CreateSymbolicLink(docs + "x/file.txt", docs + "x/link", true));
    EXPECT_FALSE(driver->IsBrokenLink(docs + "x/link"));

    // Copy and move both create the destination's missing folders.
    ASSERT_TRUE(driver->CopyFile(docs + "x/file.txt", docs + "copies/deep/copy.txt"));
    ASSERT_TRUE(driver->MoveFile(docs + "copies/deep/copy.txt", docs + "moved/m.txt"));
    EXPECT_FALSE(driver->Exists(docs + "copies/deep/copy.txt"));
    EXPECT_EQ(driver->GetFileSize(docs + "moved/m.txt"), 3u);

    Tavo::FileInfo info;
    std::set<std::string> found;
    auto search = driver->FindFirstFile(docs + "x/*.*", info, false);
    ASSERT_NE(search, nullptr);
    // FindFirstFile already fills info with the first match, so the loop body must run before
    // FindNextFile is asked for another.
    do {
        found.insert(info.mName);
    } while (driver->FindNextFile(search.get(), info));
    // Closing takes over the handle, so the search cannot be used afterwards.
    EXPECT_TRUE(driver->FindClose(std::move(search)));
    // The pattern "*.*" matches names without a dot too, such as "link" and "y", and the results
    // include "." and "..".
    EXPECT_EQ(found, (std::set<std::string>{".", "..", "file.txt", "link", "y"}));
    EXPECT_EQ(driver->FindFirstFile(docs + "x/*.png", info, false), nullptr);

    Tavo::DiskSpace space;
    EXPECT_TRUE(driver->GetDiskSpace(docs, space));
    EXPECT_FALSE(driver->GetDiskSpace(docs + "missing/folder", space));
    // The same object held real numbers from the call above, so the zero shows that a failed call
    // resets the result instead of leaving old values.
    EXPECT_EQ(space.mTotalBlocks, 0u);
    EXPECT_EQ(space.mBlockSize, 1024u);

    EXPECT_TRUE(driver->DeleteTree(docs + "x"));
    // Deleting a tree that is already gone counts as failure.
    EXPECT_FALSE(driver->DeleteTree(docs + "x"));
}

TEST(FileDriverThreads, PrioritiesStepsAndPowersOfTwo)
{
    // Steps 0 to 4 divide the range evenly: step 1 gives 10 + (50 - 10) / 4 = 20 and step 4 gives
    // 50. The steps tested outside that range, 7 and -1, give the midpoint 30.
    EXPECT_EQ(Tavo::PriorityForStep(0, 10, 50), 10);
    EXPECT_EQ(Tavo::PriorityForStep(1, 10, 50), 20);
    EXPECT_EQ(Tavo::PriorityForStep(4, 10, 50), 50);
    EXPECT_EQ(Tavo::PriorityForStep(7, 10, 50), 30);
    EXPECT_EQ(Tavo::PriorityForStep(-1, 10, 50), 30);
    // Zero stays zero and exact powers are kept; other values round up, as 5 does to 8.
    EXPECT_EQ(Tavo::NextPowerOfTwo(0), 0u);
    EXPECT_EQ(Tavo::NextPowerOfTwo(1), 1u);
    EXPECT_EQ(Tavo::NextPowerOfTwo(5), 8u);
    EXPECT_EQ(Tavo::NextPowerOfTwo(1024), 1024u);

    std::atomic<int> ran{0};
    pthread_t thread{};
    // The lambda captures nothing so that it can serve as a plain function pointer; the counter
    // travels through the void pointer and must outlive the thread.
    ASSERT_TRUE(Tavo::StartPlatformThread([](void* counter) { static_cast<std::atomic<int>*>(counter)->store(7); },
                                          &ran, 3, true, &thread));
    // Joining comes before the check, otherwise the value might be read before the thread has
    // stored it.
    Tavo::JoinPlatformThread(thread);
    EXPECT_EQ(ran.load(), 7);
}

}  // namespace FileDriverTests

namespace FileDriverTests {

TEST_F(FileDriverTest, AppFileHelpersGoThroughTheDriver)
{
    Tavo::FileDriverStore store(*driver);
    Put("Bundle/properties/a.json", "{}");
    // Starts with a stale byte to show that a read replaces the vector's contents instead of
    // appending to them.
    std::vector<uint8_t> bytes = {9};
    ASSERT_TRUE(store.ReadWholeFile("properties\\a.json", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'{', '}'}));
    EXPECT_FALSE(store.ReadWholeFile("../secret", bytes));

    const std::string saves = driver->GetDocumentsPath() + "saves/";
    ASSERT_TRUE(store.WriteFile(saves + "slot.dat", "abcd", 4));
    // One byte is written at offset 3, which turns "abcd" into "abcZ" and leaves the length at 4.
    EXPECT_TRUE(store.WriteBytesAt(saves + "slot.dat", "Z", 1, 3));
    ASSERT_TRUE(store.RenameFile(saves + "slot.dat", saves + "old/slot.dat"));
    ASSERT_TRUE(store.ReadWholeFile(saves + "old/slot.dat", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcZ");
    EXPECT_TRUE(store.CreateFileOfSize(saves + "part.bin", 3));
    EXPECT_EQ(driver->GetFileSize(saves + "part.bin"), 3u);
    EXPECT_FALSE(store.WriteFile("../escape.dat", "x", 1));
    // The source is valid and inside Documents; the destination alone is enough to refuse the
    // rename.
    EXPECT_FALSE(store.RenameFile(saves + "part.bin", "../../escape.bin"));
}

}  // namespace FileDriverTests

namespace FileDriverTests {

TEST_F(FileDriverTest, TreesContainersAndLinkRepair)
{
    const std::string docs = driver->GetDocumentsPath();
    ASSERT_TRUE(driver->WriteFile(docs + "tree/a/one.txt", "1", 1));
    ASSERT_TRUE(driver->WriteFile(docs + "tree/.DS_Store", "x", 1));
    ASSERT_TRUE(driver->WriteFile(docs + "tree/a/.DS_Store", "y", 1));
    EXPECT_TRUE(driver->CopyTree(docs + "tree", docs + "copy"));
    EXPECT_TRUE(driver->Exists(docs + "copy/a/one.txt"));
    EXPECT_FALSE(driver->Exists(docs + "copy/.DS_Store"));
    // The .DS_Store file is skipped only at the top of the copied tree; the one in the subfolder
    // is copied like any other file.
    EXPECT_TRUE(driver->Exists(docs + "copy/a/.DS_Store"));
    EXPECT_TRUE(driver->CopyTree(docs + "tree/a/one.txt", docs + "nothing"));  // not a folder: nothing copied
    EXPECT_FALSE(driver->Exists(docs + "nothing"));

    // Neither this path nor the one below exists, so the answer depends on the path's text and not
    // on what is on disk.
    EXPECT_TRUE(driver->IsAppContainerPath(docs + "x"));
    EXPECT_TRUE(driver->IsAppContainerPath(root.string() + "/Library/Caches/y"));
    EXPECT_FALSE(driver->IsAppContainerPath("/somewhere/else"));

    // Only links into another container below the container root are re-pointed.
    ASSERT_TRUE(driver->CreateSymbolicLink(docs + "gone", docs + "dangling", false));
    EXPECT_FALSE(driver->RepairLink(docs + "dangling"));
    // A real folder is not a link, so there is nothing to repair.
    EXPECT_FALSE(driver->RepairLink(docs + "tree"));
}

}  // namespace FileDriverTests
