/*
 * Takes the content lists from a single text line up to the files on disk: lines are parsed, names
 * checked, folders split, scale variants chosen, and the group list reader then puts these rules
 * together. The first tests feed strings to the parsers and predicates and touch no files. The
 * last two build a folder below the test temp directory, with the process id in its name so that
 * runs side by side do not collide, and clear it before and after. The reader test relies on all
 * the earlier rules, so when it fails together with another one, the other is the place to look
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "game/features/content/digests/DigestUpdaters.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"

namespace {

using Tavo::Content::AddPrioritizedGroup;
using Tavo::Content::BakedInContentDigest;
using Tavo::Content::FreePrioritizedGroups;
using Tavo::Content::GetGroupsByPriority;
using Tavo::Content::GetInstalledName;
using Tavo::Content::GroupDownloadPolicy;
using Tavo::Content::HashListing;
using Tavo::Content::HashListingParser;
using Tavo::Content::IsSafeContentName;
using Tavo::Content::MasterDigestParserLogic;
using Tavo::Content::PrioritizedGroupList;

// The name and digest are compared only when the line parses, so the refused rows leave them
// blank.
struct ListLineCase {
    const char* line;
    bool parses;
    const char* name;
    const char* digest;
};

TEST(DigestLists, ListLinesParseAsTheFormatSays)
{
    // The name runs to the closing parenthesis with its inner blanks kept, then a run of "=" and
    // blanks is skipped, and the digest ends at the next blank or carriage return. So "SHA1(a)== =
    // abc" gives "a" and "abc", and " def" after a digest is dropped. The tag is matched by case,
    // and a line with no digest is refused.
    const ListLineCase cases[] = {
        {"SHA1(dudu/ruby/SHA1)= 0a1b", true, "dudu/ruby/SHA1", "0a1b"},
        {" \tSHA1(a)=abc", true, "a", "abc"},
        {"SHA1(a) abc", true, "a", "abc"},
        {"SHA1(a)== =  abc", true, "a", "abc"},
        {"SHA1(a)= abc def", true, "a", "abc"},
        {"SHA1(a b)= abc", true, "a b", "abc"},
        {"SHA1()= abc", true, "", "abc"},
        {"SHA1(a)= abc\r", true, "a", "abc"},
        {"SHA1(a)=", false, "", ""},
        {"SHA1(a)=   ", false, "", ""},
        {"SHA1(a", false, "", ""},
        {"sha1(a)= abc", false, "", ""},
        {"MD5(a)= abc", false, "", ""},
        {"", false, "", ""},
        {" \t ", false, "", ""},
    };
    const HashListingParser parser;
    for (const ListLineCase& c : cases) {
        // A new entry for each line, so that a field left over from the row before cannot make a
        // check pass.
        HashListing entry;
        ASSERT_EQ(parser.Parse(c.line, entry), c.parses) << c.line;
        if (c.parses) {
            EXPECT_EQ(entry.mName, c.name) << c.line;
            EXPECT_EQ(entry.mDigest, c.digest) << c.line;
            // The line itself names no folder; the group list reader fills this in from the pair
            // given to Set.
            EXPECT_TRUE(entry.mRemoteFolder.empty());
        }
    }
}

TEST(DigestLists, MasterLineMustMatchWhole)
{
    // ParseLine works on its arguments alone here, so the parser can be built on null.
    const MasterDigestParserLogic parser(nullptr);
    std::string digest = "kept";
    EXPECT_TRUE(parser.ParseLine("SHA1(a)= abc", digest));
    EXPECT_EQ(digest, "abc");
    // This reader is stricter than HashListingParser: exactly "= " between name and digest, and
    // nothing after it. "SHA1(a)=abc" parses there and is refused here.
    for (const char* line : {"SHA1(a)=  abc", "SHA1(a)=abc", "SHA1(a)= abc ", "SHA1()= abc", "SHA1(a)= ab-c", ""}) {
        std::string out = "kept";
        EXPECT_FALSE(parser.ParseLine(line, out)) << line;
        // A refused line must leave the output as it was, so a caller still has the value it held
        // before.
        EXPECT_EQ(out, "kept");
    }
    std::string out;
    // The line has the right shape and only its length is out of the ordinary; it must end in a
    // plain refusal, not in exhausted stack or memory.
    EXPECT_FALSE(parser.ParseLine("SHA1(" + std::string(100000, 'a') + ")= abc", out));
}

TEST(DigestLists, NamesThatCouldLeaveTheFolderAreRefused)
{
    // A name is judged by its segments: an empty one, "." or ".." refuses it wherever it stands,
    // as do a leading or trailing slash and a backslash.
    for (const char* name : {"", "/etc/passwd", "../x", "a/../../x", "a//b", "a/./b", "a\\b", "a/", ".."})
        EXPECT_FALSE(IsSafeContentName(name)) << name;
    // Only a whole segment of dots is refused; a dot that begins a longer name, as in ".hidden",
    // is fine.
    for (const char* name : {"a", "dudu/ruby/ruby.rsg", "properties/x.rton.dat", ".hidden"})
        EXPECT_TRUE(IsSafeContentName(name)) << name;
    // The installed name is the listed one without its trailing ".dat"; folder and letter case
    // stay.
    EXPECT_EQ(GetInstalledName("dudu/RUBY_GLOBAL.rsg.dat"), "dudu/RUBY_GLOBAL.rsg");
    EXPECT_EQ(GetInstalledName("plain"), "plain");
}

TEST(DigestLists, BuiltInDigestKeepsTheLastLineOfANameAndMatchesExactly)
{
    const HashListingParser parser;
    // Of these four lines "junk" is skipped and the second "a" replaces the first, which leaves
    // two entries.
    const BakedInContentDigest baked(parser, {"SHA1(a)= 111", "junk", "SHA1(a)= 222", "SHA1(B)= 333"});
    ASSERT_NE(baked.Find("a"), nullptr);
    EXPECT_EQ(baked.Find("a")->mDigest, "222");
    // The stored name is "B", so a lookup that ignored case would find it here.
    EXPECT_EQ(baked.Find("b"), nullptr);
    EXPECT_EQ(baked.Size(), 2u);
    const BakedInContentDigest none(parser, nullptr, "");
    EXPECT_EQ(none.Size(), 0u);
}

// The served folders the build lists: each once and with its "/"; the shared ones apart from the
// rare gems'; blanks, and folders that could leave the tree are left out of both.
TEST(DigestLists, TheSharedServedFoldersAreTheSafeOnesOutsideTheRareGems)
{
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> folders;
        std::vector<std::string> gems;
    } cases[] = {
        {{"global_ui"}, {"global_ui/"}, {}},
        {{"global_ui", "shared/art", "global_ui"}, {"global_ui/", "shared/art/"}, {}},
        {{"dudu/vorelin", "finishers/finisher_lumen", "global_ui", "dudu/vorelin"},
         {"finishers/finisher_lumen/", "global_ui/"},
         {"dudu/vorelin/"}},
        {{"", "/abs", "../up", "a/../b", "a//b", "with blank", "back\\slash", "tab\there", "dudu/../up", "dudu/a b"},
         {},
         {}},
    };
    // Each row goes through both functions, since together they must split the list: in the third
    // row four lines become two shared folders and one gem folder, the repeated one counted once.
    for (const auto& c : cases) {
        EXPECT_EQ(Tavo::Content::SharedServedFolders(c.lines), c.folders) << c.lines.size();
        EXPECT_EQ(Tavo::Content::ServedRareGemFolders(c.lines), c.gems) << c.lines.size();
    }
    // The folders are distinct and well formed, so only the bound can shorten the result. The
    // check needs kMaxServedFolders to stay below 100 to prove anything.
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i)
        many.push_back("group" + std::to_string(i));
    EXPECT_EQ(Tavo::Content::SharedServedFolders(many).size(), Tavo::Content::kMaxServedFolders);
}

TEST(DigestLists, ScalePolicyTakesThisDevicesVariants)
{
    GroupDownloadPolicy policy(3);
    struct Case {
        const char* name;
        const char* folder;
        bool wanted;
    };
    // The policy is for scale 3. A scale tag counts at either end of the name and in both
    // spellings ("_3x", "_X3", "x3_", "3x_"), but only on an image: "gem_2x.mp3" and "gem_2x" are
    // taken. "_10x" is not read as a scale. In "global_ui/" and "cocosui/" the 2x art is taken on
    // this device too, while "Global/" gets no such exception.
    const Case cases[] = {
        {"gem_3x.png", "dudu/", true},       {"gem_2x.png", "dudu/", false},     {"gem_X3.png", "dudu/", true},
        {"x3_gem.png", "dudu/", true},       {"3x_gem.png", "dudu/", true},      {"gem.png", "dudu/", true},
        {"gem_2x.png", "global_ui/", true},  {"gem_1x.png", "global_ui/", false}, {"gem_2x.png", "cocosui/", true},
        {"gem_2x.png", "Global/", false},    {"gem_2x", "dudu/", true},          {"gem_2x.mp3", "dudu/", true},
        {"gem_10x.png", "dudu/", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(policy.ShouldDownload(c.name, c.folder), c.wanted) << c.name << " in " << c.folder;
    // With two tags in a name the first one counts, so this is 2 and not 3.
    EXPECT_EQ(policy.GetScale("gem_2x_3x.png"), 2);
    // -1 means no scale was found; an overlong name gets it even though it ends in a tag.
    EXPECT_EQ(policy.GetScale(std::string(5000, 'a') + "_2x.png"), -1);

    PrioritizedGroupList groups;
    AddPrioritizedGroup(groups, "a", 5);
    AddPrioritizedGroup(groups, "b", 9);
    // Adding "a" again makes no second entry: four calls leave three names.
    AddPrioritizedGroup(groups, "a", 1);
    AddPrioritizedGroup(groups, "c", 5);
    const std::vector<std::string> order = GetGroupsByPriority(groups);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "b");
    FreePrioritizedGroups(groups);
    EXPECT_TRUE(groups.empty());
}

TEST(DigestLists, FileUtilitiesWorkOnTheContentFolders)
{
    namespace fs = std::filesystem;
    const std::string root = ::testing::TempDir() + "/content-files-" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    Tavo::FileUtilsTavo files(root + "content", root + "download", root + "docs", root + "bundle");
    // The folders were given without a trailing slash, so the separator in this path is added by
    // the class. The reader test below passes them with one.
    EXPECT_EQ(files.GetContentVersionPath(), root + "content/zzversion");

    const std::string lines = root + "content/lines.txt";
    // The root was just removed and the test creates no folder, so the write succeeds only if the
    // content folder is made along the way.
    ASSERT_TRUE(files.WriteLines({"a", "b"}, lines));
    // Opened as binary so that the "\r\n" endings are seen as written; ReadLines below must take
    // them off again.
    std::ifstream in(lines, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "a\r\nb\r\n");
    EXPECT_EQ(files.ReadLines(lines), (std::list<std::string>{"a", "b"}));

    // This is the SHA-1 of no bytes: a missing file hashes like an empty one, so the digest alone
    // cannot tell the two apart.
    EXPECT_EQ(files.GetFileSha1(root + "missing"), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_FALSE(files.DeleteFile(root + "content"));
    EXPECT_FALSE(files.DeleteFile(root + "missing"));
    // The target exists with one line before the copy, so the two lines read back show that
    // CopyFile overwrites. CreateLink, below, refuses an existing target.
    ASSERT_TRUE(files.WriteLines({"new"}, root + "content/target"));
    EXPECT_TRUE(files.CopyFile(lines, root + "content/target"));
    EXPECT_EQ(files.ReadLines(root + "content/target").size(), 2u);
    EXPECT_FALSE(files.CopyFile(root + "content", root + "copy"));
    EXPECT_FALSE(files.CreateLink(lines, root + "content/target"));
    std::string target;
    EXPECT_FALSE(files.ReadLink(lines, target));
    fs::create_directories(root + "content/one");
    fs::create_directories(root + "content/two");
    std::list<std::string> folders = files.ListFolders(root + "content/");
    // A folder listing comes in no fixed order, so it is sorted before the comparison.
    folders.sort();
    EXPECT_EQ(folders, (std::list<std::string>{"one", "two"}));
    EXPECT_EQ(files.ListFiles(root + "content/", "*.txt"), (std::list<std::string>{"lines.txt"}));
    EXPECT_TRUE(Tavo::FileUtilsTavo::WildcardMatch("*_GLOBAL.rsg", "RUBY_GLOBAL.rsg"));
    // The pattern has to cover the whole name; the ".dat" left over makes it fail.
    EXPECT_FALSE(Tavo::FileUtilsTavo::WildcardMatch("*_GLOBAL.rsg", "RUBY_GLOBAL.rsg.dat"));
    // Whether a pattern matches nothing in its folder.
    const struct {
        std::string path;
        bool empty;
    } patterns[] = {
        {root + "content/*.txt", false},       {root + "content/*.rsg", true},
        {root + "content/lines.???", false},   {root + "content/", false},
        {root + "content/*.*", false},         {root + "content/one/", false},
        {root + "content/one/*.rsg", true},    {root + "missing/", true},
        {root + "missing/*", true},            {root + "content/two/lines.txt", true},
    };
    for (const auto& pattern : patterns)
        EXPECT_EQ(files.IsMatchEmpty(pattern.path), pattern.empty) << pattern.path;
    fs::remove_all(root);
}

} // namespace

namespace {

// The group list reader: an entry the bundle ships with the listed bytes, or that the content
// folder holds with them, is not downloaded; one whose built-in digest differs is; a name that
// could leave the folder is refused; and a list of more entries than any group has is read only
// up to the bound.
TEST(DigestLists, GroupListsSkipWhatIsBuiltInOrInstalledAndAreBounded)
{
    namespace fs = std::filesystem;
    const std::string root = ::testing::TempDir() + "/group-lists-" + std::to_string(::getpid()) + "/";
    fs::remove_all(root);
    fs::create_directories(root + "content");
    fs::create_directories(root + "work");
    std::ofstream(root + "content/INSTALLED.rsg", std::ios::binary) << "installed bytes";
    auto files = std::make_shared<Tavo::FileUtilsTavo>(root + "content/", root + "download/", root + "docs/",
                                                       root + "bundle/");
    const std::string installedDigest = files->GetFileSha1(root + "content/INSTALLED.rsg");
    auto parser = std::make_shared<HashListingParser>();
    // The built-in names have no ".dat" while the listed ones do, so the reader must compare by
    // installed name.
    auto baked = std::make_shared<BakedInContentDigest>(
        *parser, std::vector<std::string>{"SHA1(SHIPPED.rsg)= aaaa", "SHA1(CHANGED.rsg)= bbbb"});
    Tavo::Content::ContentGroupListReader reader(parser, files, std::make_shared<GroupDownloadPolicy>(2), baked);
    // The digests decide: SHIPPED matches the bundle (aaaa), CHANGED does not (bbbb against cccc),
    // INSTALLED matches the file on disk, NEW is found nowhere, and "../OUT" fails the name check.
    std::ofstream(root + "work/group.list", std::ios::binary)
        << "SHA1(SHIPPED.rsg.dat)= aaaa\nSHA1(CHANGED.rsg.dat)= cccc\nSHA1(INSTALLED.rsg.dat)= " << installedDigest
        << "\nSHA1(NEW.rsg.dat)= dddd\nSHA1(../OUT.rsg.dat)= eeee\n";
    reader.Set(root + "work/", {{"group.list", "shared/"}});
    reader.Process();
    std::vector<std::string> download;
    for (const HashListing& entry : reader.GetDownloadList())
        download.push_back(entry.mName + " " + entry.mRemoteFolder);
    EXPECT_EQ(download, (std::vector<std::string>{"CHANGED.rsg.dat shared/", "NEW.rsg.dat shared/"}));
    EXPECT_EQ(reader.GetRefusedCount(), 1);
    // Entries that need no download are counted, the refused one is not: five lines give 4 and 1.
    EXPECT_EQ(reader.GetCount(), 4);

    {
        // The inner block closes the stream, so the whole list is on disk before the reader opens
        // it.
        std::ofstream many(root + "work/many.list", std::ios::binary);
        for (int i = 0; i < Tavo::Content::ContentGroupListReader::kMaxEntries + 10; ++i)
            many << "SHA1(F" << i << ".rsg.dat)= ffff\n";
    }
    reader.Set(root + "work/", {{"many.list", "many/"}});
    reader.Process();
    // The count is the bound alone, without the 4 from before, so a new Set and Process start
    // over.
    EXPECT_EQ(reader.GetCount(), Tavo::Content::ContentGroupListReader::kMaxEntries);
    EXPECT_EQ(reader.GetDownloadList().size(), static_cast<std::size_t>(Tavo::Content::ContentGroupListReader::kMaxEntries));
    fs::remove_all(root);
}

} // namespace
