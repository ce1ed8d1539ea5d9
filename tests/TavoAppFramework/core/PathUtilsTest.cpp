#include "TavoAppFramework/core/PathUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TavoAppFramework/core/FolderServices.h"

namespace path_utils_test {

using namespace Tavo;

TEST(ResolveRelativePathTest, Table) {
    struct Case {
        std::string relative;
        std::string baseDir;
        std::string expected;
    };
    // Leading components are applied to the base one by one: for "../x" on "/a/b/" the b is
    // dropped, giving "/a/x". Once the base is used up, a further ".." is kept as text, as in
    // "../../x" on "a/", which gives "../x". A relative part that starts with a slash or a drive
    // letter ignores the base.
    const Case cases[] = {
        {"c/d.txt", "/a/b/", "/a/b/c/d.txt"},
        {"../x", "/a/b/", "/a/x"},
        {"./x", "/a/b/", "/a/b/x"},
        {"/x/y", "/a/b/", "/x/y"},
        {"c/..", "/a/b/", "/a/b/c/.."},        // the last component is not interpreted
        {"c/d.txt", "/a/b", "/a/b/c/d.txt"},   // separator added to the base
        {"../../x", "/a/b/", "/x"},
        {"../../../x", "/a/b/", "x"},           // climbing off the root drops the base entirely
        {"..\\x", "C:\\a\\b", "C:\\a\\x"},
        {"x/y", "C:\\base", "C:\\base\\x\\y"}, // a backslash anywhere selects backslashes
        {"../../x", "a/", "../x"},
        {"a//b", "/r/", "/b"},                  // an empty component restarts at the root
        {"D:x", "/a/b/", "D:x"},
        {"D:x", "", "D:x"},
        {"p\\q/r", "", "p\\q\\r"},             // empty base: separators unified only
        {"p/q", "", "p/q"},
        {"../y", "/../", "/../../y"},          // a base ending in ".." cannot climb
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.relative, c.baseDir), c.expected)
            << "relative '" << c.relative << "' base '" << c.baseDir << "'";
}

TEST(PathPartsTest, FileNamePart) {
    struct Case {
        std::string path;
        bool noExtension;
        std::string expected;
    };
    // The extension is cut at the last dot of the name only, so a.tar.gz keeps .tar and .profile
    // becomes empty. A drive colon ends the directory part just as a slash does, and a server name
    // without a share is not a file name.
    const Case cases[] = {
        {"", false, ""},
        {"dir/file.txt", false, "file.txt"},
        {"dir\\file.txt", true, "file"},
        {"a.tar.gz", true, "a.tar"},
        {".profile", true, ""},
        {"noext", true, "noext"},
        {"C:file.bin", false, "file.bin"},
        {"dir/", false, ""},
        {"\\\\server", false, ""},
        {"\\\\server\\share\\f.txt", true, "f"},
        {"a.b/c", true, "c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFileNamePart(c.path, c.noExtension), c.expected) << c.path;
}

TEST(PathPartsTest, DirectoryExtensionAndTrailingSlash) {
    EXPECT_EQ(GetDirectoryPart("a/b\\c.txt", false), "a/b");
    // The flag keeps the separator that was found, here a backslash, instead of writing a fixed
    // one.
    EXPECT_EQ(GetDirectoryPart("a/b\\c.txt", true), "a/b\\");
    EXPECT_EQ(GetDirectoryPart("/top", true), "/");
    EXPECT_EQ(GetDirectoryPart("plain.txt", true), "");

    EXPECT_EQ(GetFileExtension("f.tar.gz", false), "gz");
    EXPECT_EQ(GetFileExtension("f.tar.gz", true), ".gz");
    EXPECT_EQ(GetFileExtension("a.b/c", false), "b/c");  // not limited to the last component
    EXPECT_EQ(GetFileExtension("Makefile", true), "");
    EXPECT_EQ(GetFileExtension("data.Z", false), "Z");

    // One separator is removed per call, not the whole run.
    EXPECT_EQ(RemoveTrailingSlash("a//"), "a/");
    EXPECT_EQ(RemoveTrailingSlash("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSlash("a"), "a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
}

namespace {

// Folder services with fixed answers that record what they were asked.
class RecordingFolderServices : public IFolderServices {
public:
    std::string GetCurrentDirectory() override { return "/work/dir"; }
    std::string GetDocumentsPath() override { return "/docs/"; }
    bool MakeDir(const std::string& path) override {
        lastMade = path;
        return true;
    }
    // Answers false where MakeDir answers true, so a helper that returned a fixed result would be
    // noticed.
    bool DeleteTree(const std::string& path) override {
        lastDeleted = path;
        return false;
    }
    std::string lastMade;
    std::string lastDeleted;
};

class FolderServicesTest : public ::testing::Test {
protected:
    // The installed object is often a local of the test body and is already gone at this point, so
    // the global pointer must be cleared before another test uses it.
    void TearDown() override { SetFolderServices(nullptr); }
};

} // namespace

TEST_F(FolderServicesTest, HelpersFailSoftlyWithoutServices) {
    SetFolderServices(nullptr);
    // Without services the base is empty, so the path comes back with at most its separators
    // unified.
    EXPECT_EQ(GetFullPath("a/b"), "a/b");
    EXPECT_EQ(GetFullPath("a/b\\c"), "a\\b\\c");
    EXPECT_EQ(GetDocumentsFolder(), "");
    EXPECT_FALSE(MakeDir("x"));
    EXPECT_FALSE(DeleteTree("x"));
}

TEST_F(FolderServicesTest, HelpersUseTheInstalledServices) {
    RecordingFolderServices services;
    SetFolderServices(&services);
    // The current directory has no closing slash, yet dir is treated as a folder: ".." drops it
    // and leaves /work.
    EXPECT_EQ(GetFullPath("../x/y.txt"), "/work/x/y.txt");
    EXPECT_EQ(GetFullPath("/abs"), "/abs");
    EXPECT_EQ(GetDocumentsFolder(), "/docs/");
    EXPECT_TRUE(MakeDir("new/folder"));
    EXPECT_EQ(services.lastMade, "new/folder");
    EXPECT_FALSE(DeleteTree("old"));  // the services' answer is passed on
    EXPECT_EQ(services.lastDeleted, "old");
}

TEST_F(FolderServicesTest, DiskServicesCreateAndRemoveTrees) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart. The removal below clears leftovers of an earlier
    // run that had the same id.
    const fs::path root = fs::temp_directory_path() / ("tavo_folders_" + std::to_string(::getpid()));
    fs::remove_all(root);

    DiskFolderServices disk(root.string());
    SetFolderServices(&disk);
    // The folder given to the constructor comes back as the documents folder, with a closing slash
    // added.
    EXPECT_EQ(GetDocumentsFolder(), root.string() + "/");
    EXPECT_EQ(GetFullPath("rel"), fs::current_path().string() + "/rel");

    const std::string nested = root.string() + "\\a\\b/c";  // backslashes count as separators
    EXPECT_TRUE(MakeDir(nested));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
    // An existing folder counts as success, so callers need not check first.
    EXPECT_TRUE(MakeDir(nested));  // already there

    EXPECT_TRUE(DeleteTree((root / "a").string()));
    EXPECT_FALSE(fs::exists(root / "a"));
    // Deleting reports whether something was removed, so a second call on the same path returns
    // false.
    EXPECT_FALSE(DeleteTree((root / "a").string()));  // nothing left to remove
    EXPECT_FALSE(MakeDir(""));

    // Removes the root itself, which the helper left in place. The checks above do not abort the
    // test on failure, so this line is reached even then.
    fs::remove_all(root);
}

}  // namespace path_utils_test
