/*
 * Exercises a disk file store, and the helpers that tidy up after interrupted writes and damaged
 * files, against a real folder. The fixture gives each test a fresh root; a test acts through the
 * store or a helper and then inspects the result through std::filesystem or FileBytes, which
 * bypass the code under test. Where a call must be refused, the tests look at what is left on disk
 * or in the caller's buffer as well as at the false result. Store calls take names relative to the
 * root or absolute ones, while the free helper functions are given full system paths.
 */
#include "TavoAppFramework/core/storage/FileStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace disk_file_store_test {

using namespace Tavo;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

// The process id and the test name together make the root unique, so test processes running side
// by side do not delete each other's files.
class DiskFileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("tavo_store_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a killed run may already have this name. Its
        // contents would upset tests that count directory entries.
        fs::remove_all(root);
        fs::create_directories(root);
        // The member starts out without a root, since the folder name depends on the running test;
        // it must be replaced here before a test body uses it.
        store = DiskFileStore(root.string());
    }
    void TearDown() override { fs::remove_all(root); }

    // Reads around the store, so a fault in its read code cannot hide one in its write code. A
    // file that cannot be opened gives an empty vector, so an empty result does not prove that the
    // file exists.
    Bytes FileBytes(const std::string& relative) {
        std::ifstream in(root / relative, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root;
    DiskFileStore store;
};

} // namespace

TEST_F(DiskFileStoreTest, WriteCreatesFoldersAndReadsBack) {
    const std::string text = "binary\0data\xFF";
    ASSERT_TRUE(store.WriteFile("saves\\slot1/data.bin", text.data(), 12));
    // The backslash in the written name acted as a folder separator on this platform too;
    // otherwise a single file with a backslash in its name would exist instead.
    EXPECT_TRUE(fs::is_regular_file(root / "saves" / "slot1" / "data.bin"));

    Bytes bytes;
    // The separators are swapped compared with the write, and the name must still lead to the same
    // file.
    ASSERT_TRUE(store.ReadWholeFile("saves/slot1\\data.bin", bytes));
    EXPECT_EQ(bytes, Bytes(text.begin(), text.begin() + 12));

    ASSERT_TRUE(store.WriteFile("saves/slot1/data.bin", "x", 1));  // replaces, not appends
    ASSERT_TRUE(store.ReadWholeFile("saves/slot1/data.bin", bytes));
    EXPECT_EQ(bytes, Bytes{'x'});

    // A null pointer is accepted when the length is zero and makes an empty file; with a non-zero
    // length it is refused, as WritesReplaceWholeFilesOrNothing shows.
    ASSERT_TRUE(store.WriteFile("empty", nullptr, 0));
    ASSERT_TRUE(store.ReadWholeFile("empty", bytes));
    // The vector still held 'x' from the previous read, so a successful read of an empty file has
    // to clear it.
    EXPECT_TRUE(bytes.empty());
}

TEST_F(DiskFileStoreTest, ReadFailuresLeaveBytesUntouched) {
    // The value 7 is a marker: a failing read that cleared or resized the vector early would lose
    // it.
    Bytes bytes = {7};
    EXPECT_FALSE(store.ReadWholeFile("missing.bin", bytes));
    fs::create_directories(root / "folder");
    EXPECT_FALSE(store.ReadWholeFile("folder", bytes));  // a folder is not a file
    EXPECT_EQ(bytes, Bytes{7});
}

TEST_F(DiskFileStoreTest, AReadUpToALimitRefusesALargerFileByItsSize)
{
    ASSERT_TRUE(store.WriteFile("four", "abcd", 4));
    Bytes bytes = {7};
    // The limit is inclusive: four bytes are refused at limit 3 and read at limit 4.
    EXPECT_FALSE(store.ReadFileUpTo("four", bytes, 3));
    EXPECT_EQ(bytes, Bytes{7});
    ASSERT_TRUE(store.ReadFileUpTo("four", bytes, 4));
    EXPECT_EQ(bytes, (Bytes{'a', 'b', 'c', 'd'}));
    // A sparse file far larger than memory: refused before anything is read or allocated.
    ASSERT_TRUE(store.CreateFileOfSize("huge", 1));
    // Stretches the file to 2^42 bytes, 4 TiB, without writing them. The limit below is 64 << 20
    // bytes, 64 MiB, so the size alone has to decide.
    fs::resize_file(root / "huge", std::uintmax_t{1} << 42);
    EXPECT_FALSE(store.ReadFileUpTo("huge", bytes, 64u << 20));
    EXPECT_EQ(bytes, (Bytes{'a', 'b', 'c', 'd'}));
}

TEST_F(DiskFileStoreTest, WriteBytesAtNeverExtends) {
    ASSERT_TRUE(store.WriteFile("ten", "0123456789", 10));
    // Offset 8 plus 2 bytes ends exactly at the file's size of 10, the last position that fits.
    EXPECT_TRUE(store.WriteBytesAt("ten", "ab", 2, 8));
    EXPECT_EQ(FileBytes("ten"), (Bytes{'0', '1', '2', '3', '4', '5', '6', '7', 'a', 'b'}));
    EXPECT_FALSE(store.WriteBytesAt("ten", "cd", 2, 9));
    // Offset plus length wraps round to 1 here, so a bounds check that simply adds the two would
    // let this write through.
    EXPECT_FALSE(store.WriteBytesAt("ten", "cd", 2, UINT64_MAX));
    EXPECT_EQ(FileBytes("ten").size(), 10u);
    // The refused write at offset 9 had room for one of its two bytes. Finding 'b' and not 'c'
    // shows that nothing was written in part.
    EXPECT_EQ(FileBytes("ten")[9], 'b');
    EXPECT_FALSE(store.WriteBytesAt("absent", "x", 1, 0));
    // Patching needs an existing file; a missing one is not created as a side effect.
    EXPECT_FALSE(fs::exists(root / "absent"));
}

TEST_F(DiskFileStoreTest, CreateFileOfSizeWritesZeros) {
    ASSERT_TRUE(store.CreateFileOfSize("partial/dl.part", 4));
    EXPECT_EQ(FileBytes("partial/dl.part"), (Bytes{0, 0, 0, 0}));
    // Fills the file with non-zero bytes first, so the next check can tell a zeroed file from one
    // merely cut to two bytes, which would read 'l', 'o'.
    ASSERT_TRUE(store.WriteFile("partial/dl.part", "longer contents", 15));
    ASSERT_TRUE(store.CreateFileOfSize("partial/dl.part", 2));  // truncates
    EXPECT_EQ(FileBytes("partial/dl.part"), (Bytes{0, 0}));
    // Size zero is refused and leaves no file behind, unlike WriteFile, which accepts an empty
    // file.
    EXPECT_FALSE(store.CreateFileOfSize("zero", 0));
    EXPECT_FALSE(fs::exists(root / "zero"));
}

TEST_F(DiskFileStoreTest, RenameCreatesTheDestinationFolder) {
    ASSERT_TRUE(store.WriteFile("a.tmp", "abc", 3));
    ASSERT_TRUE(store.RenameFile("a.tmp", "final/dir/a.dat"));
    EXPECT_FALSE(fs::exists(root / "a.tmp"));
    EXPECT_EQ(FileBytes("final/dir/a.dat"), (Bytes{'a', 'b', 'c'}));
    // The source has already been moved away, so a second rename has nothing to work on and
    // reports failure.
    EXPECT_FALSE(store.RenameFile("a.tmp", "other"));
}

TEST_F(DiskFileStoreTest, AbsolutePathsIgnoreTheRoot) {
    const std::string absolute = (root / "abs.txt").string();
    // Without a root this store can serve absolute names alone. The rooted store then reads the
    // same file, which shows that it does not put its root in front of an absolute name.
    DiskFileStore unrooted;
    ASSERT_TRUE(unrooted.WriteFile(absolute, "z", 1));
    Bytes bytes;
    ASSERT_TRUE(store.ReadWholeFile(absolute, bytes));
    EXPECT_EQ(bytes, Bytes{'z'});
    EXPECT_EQ(store.ToSystemPath("a\\b"), (root / "a/b").string());
}

TEST_F(DiskFileStoreTest, WritesReplaceWholeFilesOrNothing) {
    ASSERT_TRUE(store.WriteFile("keep.dat", "old", 3));
    // A folder in the file's place would stop every save of that file for good: it is moved
    // aside whole and the file is written.
    fs::create_directories(root / "blocked.dat" / "inner");
    EXPECT_TRUE(store.WriteFile("blocked.dat", "new", 3));
    EXPECT_EQ(FileBytes("blocked.dat"), (Bytes{'n', 'e', 'w'}));
    // Counts folders named with the "blocked.dat.damaged-" prefix that still contain "inner", so
    // moving an empty shell or deleting the contents would not pass. The text after the prefix is
    // left open.
    int asideFolders = 0;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename().string().rfind("blocked.dat.damaged-", 0) == 0)
            asideFolders += fs::is_directory(entry.path() / "inner") ? 1 : 0;
    EXPECT_EQ(asideFolders, 1);
    // Three bytes from a null pointer cannot be written. The refusal must come before the old file
    // is touched, so "old" remains.
    EXPECT_FALSE(store.WriteFile("keep.dat", nullptr, 3));
    EXPECT_EQ(FileBytes("keep.dat"), (Bytes{'o', 'l', 'd'}));
    // Neither the successful writes nor the refused one may leave a temporary behind in the root.
    for (const auto& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(DiskFileStoreTest, TheTemporariesOfAKilledWriteAreRemovedAndNothingElse) {
    // Both accepted forms: ".tmp-" or ".tmp." followed by six letters or digits at the end of the
    // name. The second lies in a subfolder, so the search has to descend.
    const std::vector<std::string> stale = {"player.dat.tmp-Ab3dE9", "deep/values.tmp.x0Y1z2"};
    // Near misses that must survive: five characters, seven characters, 'x' in place of the
    // separator, and an underscore among the six. The others have no temporary suffix.
    const std::vector<std::string> kept = {"player.dat", "notes.tmp-short", "a.tmp-ABCDEFG", "b.tmpxABCDEF",
                                           "deep/c.tmp-AB_DEF", "deep/values"};
    for (const std::string& name : stale)
        ASSERT_TRUE(store.WriteFile(name, "x", 1)) << name;
    for (const std::string& name : kept)
        ASSERT_TRUE(store.WriteFile(name, "x", 1)) << name;
    // A folder of that name is not a write's temporary.
    fs::create_directories(root / "dir.tmp-Qw3rty");
    // The result is the number of files removed; the matching folder is not counted. A missing
    // start folder gives 0 further down.
    EXPECT_EQ(RemoveStaleWriteTemporaries(root.string()), 2);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(root / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(root / name)) << name;
    EXPECT_TRUE(fs::is_directory(root / "dir.tmp-Qw3rty"));
    EXPECT_EQ(RemoveStaleWriteTemporaries((root / "none").string()), 0);
}

TEST_F(DiskFileStoreTest, RelativePathsStayInsideTheRoot) {
    // "a\..\b" would still end inside the root once resolved, yet it is refused, so a ".." part is
    // rejected as such and not worked out. "C:evil" has a drive prefix but is no absolute path.
    for (const std::string path : {"../escape.txt", "a/../../escape.txt", "a\\..\\b", "C:evil", ""}) {
        // An empty system path is how a refused name is reported, so callers have to test for it
        // before using the result.
        EXPECT_EQ(store.ToSystemPath(path), "") << path;
        EXPECT_FALSE(store.WriteFile(path, "x", 1)) << path;
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape.txt"));
    // Without a root only absolute paths are served, never the working directory.
    DiskFileStore unrooted;
    EXPECT_EQ(unrooted.ToSystemPath("relative.txt"), "");
    EXPECT_FALSE(unrooted.WriteFile("relative.txt", "x", 1));
    // This path is resolved against the working directory, which is where a store without a root
    // would have put the file by mistake.
    EXPECT_FALSE(fs::exists("relative.txt"));
}

}  // namespace disk_file_store_test

namespace disk_file_store_test {

TEST_F(DiskFileStoreTest, AKeptFileReadsWholeAndAnythingElseInItsPlaceIsDamagedOrAbsent) {
    ASSERT_TRUE(store.WriteFile("kept.txt", "kept\nlines", 10));
    ASSERT_TRUE(store.WriteFile("large.txt", "0123456789", 10));
    fs::create_directories(root / "folder" / "inner");
    // One link leads to a real file and one to nothing. Links are followed, so the first reads
    // like its target and the second counts as absent.
    fs::create_symlink(root / "kept.txt", root / "link");
    fs::create_symlink(root / "gone", root / "dangling");
    // One expected outcome per path. "kept.txt/below" is Damaged and not Absent, because a file
    // stands where a folder would be needed.
    struct Case {
        const char* name;
        KeptFileRead read;
        const char* bytes;  // what is read (the bytes passed in stay as they were otherwise)
    };
    for (const Case& c : {Case{"kept.txt", KeptFileRead::Read, "kept\nlines"}, Case{"link", KeptFileRead::Read, "kept\nlines"},
                          Case{"missing", KeptFileRead::Absent, "before"}, Case{"dangling", KeptFileRead::Absent, "before"},
                          Case{"folder", KeptFileRead::Damaged, "before"}, Case{"large.txt", KeptFileRead::Damaged, "before"},
                          Case{"kept.txt/below", KeptFileRead::Damaged, "before"}}) {
        SCOPED_TRACE(c.name);
        // The limit is 10 in general and 9 for large.txt. Both files hold 10 bytes, so kept.txt
        // sits exactly at the limit and is read, while large.txt is one byte over and counts as
        // damaged.
        const std::size_t limit = 9 + (c.name == std::string("large.txt") ? 0 : 1);
        std::string bytes = "before";
        EXPECT_EQ(ReadKeptFile((root / c.name).string(), bytes, limit), c.read);
        EXPECT_EQ(bytes, c.bytes);
        // Read into a byte vector, the same.
        std::vector<std::uint8_t> vector = {'b', 'e', 'f', 'o', 'r', 'e'};
        EXPECT_EQ(ReadKeptFile((root / c.name).string(), vector, limit), c.read);
        EXPECT_EQ(std::string(vector.begin(), vector.end()), c.bytes);
    }
}

TEST_F(DiskFileStoreTest, ADamagedKeptFileIsSetAsideBesideItAndAFolderNeverReplacesOne) {
    ASSERT_TRUE(store.WriteFile("store.txt", "old", 3));
    ASSERT_TRUE(SetKeptFileAside((root / "store.txt").string()));
    EXPECT_FALSE(fs::exists(root / "store.txt"));
    EXPECT_EQ(FileBytes("store.txt.damaged"), (Bytes{'o', 'l', 'd'}));
    // A later damaged file takes the place of the earlier one; a folder goes beside it.
    ASSERT_TRUE(store.WriteFile("store.txt", "new", 3));
    ASSERT_TRUE(SetKeptFileAside((root / "store.txt").string()));
    // The name "store.txt.damaged" holds one file, the latest: "new" has replaced "old".
    EXPECT_EQ(FileBytes("store.txt.damaged"), (Bytes{'n', 'e', 'w'}));
    fs::create_directories(root / "store.txt" / "inner");
    ASSERT_TRUE(SetKeptFileAside((root / "store.txt").string()));
    EXPECT_FALSE(fs::exists(root / "store.txt"));
    // The folder did not take the plain ".damaged" name, so the file kept there is still intact.
    EXPECT_EQ(FileBytes("store.txt.damaged"), (Bytes{'n', 'e', 'w'}));
    int folders = 0;
    // The folder's own name starts with "store.txt.damaged-"; the final hyphen keeps the plain
    // ".damaged" file out of the count.
    for (const auto& entry : fs::directory_iterator(root))
        folders += entry.is_directory() && entry.path().filename().string().rfind("store.txt.damaged-", 0) == 0;
    EXPECT_EQ(folders, 1);
    // Nothing stands in the way at a missing path, so this counts as success.
    EXPECT_TRUE(SetKeptFileAside((root / "missing").string()));
}

TEST_F(DiskFileStoreTest, AtStartFoldersInTheProgramsFilePlacesAndTheirTemporariesAreClearedInsideOnly) {
    // A sibling of the root, so TearDown does not reach it. The test clears it before use and
    // removes it at the end.
    const fs::path outside = root.string() + "_outside";
    fs::remove_all(outside);
    fs::create_directories(outside / "log.txt" / "inner");
    fs::create_directories(root / "data" / "download" / "SHA1" / "inner");
    fs::create_directories(root / "data" / "history.json" / "inner");
    ASSERT_TRUE(store.WriteFile("data/history.json.tmp", "x", 1));
    ASSERT_TRUE(store.WriteFile("data/store.txt", "x", 1));
    ASSERT_TRUE(store.WriteFile("data/store.txt.new", "x", 1));
    ASSERT_TRUE(store.WriteFile("data/other.tmp", "x", 1));
    fs::create_directory_symlink(outside, root / "data" / "linked");
    // Places relative to the data folder. "linked/log.txt" leaves it through a link and
    // "../data/history.json" through a parent step, and both must be ignored even though the
    // latter leads back to a listed place.
    const std::vector<std::string> own = {"download/SHA1", "history.json", "store.txt", "linked/log.txt",
                                          "../data/history.json", "missing/file"};
    // Four changes: the folders at download/SHA1 and history.json are moved aside, and
    // history.json.tmp and store.txt.new are deleted. other.tmp stays because "other" is not in
    // the list.
    EXPECT_EQ(ClearDamagedFilePlaces((root / "data").string(), own), 4);
    EXPECT_FALSE(fs::exists(root / "data" / "download" / "SHA1"));
    EXPECT_FALSE(fs::exists(root / "data" / "history.json"));
    EXPECT_FALSE(fs::exists(root / "data" / "history.json.tmp"));
    EXPECT_FALSE(fs::exists(root / "data" / "store.txt.new"));
    // The files themselves, what is not the program's own and what lies through a link stay.
    EXPECT_TRUE(fs::is_regular_file(root / "data" / "store.txt"));
    EXPECT_TRUE(fs::is_regular_file(root / "data" / "other.tmp"));
    EXPECT_TRUE(fs::is_directory(outside / "log.txt" / "inner"));
    int aside = 0;
    // The walk does not follow directory links by default, so the folder outside is not searched.
    // The two hits are the two folders moved aside.
    for (const auto& entry : fs::recursive_directory_iterator(root / "data"))
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 2);
    fs::remove_all(outside);
}

} // namespace disk_file_store_test
