/*
 * Checks the functions that rewrite, strip and validate content names, and the scanner that
 * compares digest listings with files already present. ScanWorld plays each of the scanner's
 * collaborators at once from in-memory maps, so a test fills the maps, gives the scanner its input
 * and then runs it. The scanner reads the listings through that object and sorts entries into a
 * fetch list and a shipped-and-downloaded list, which the tests compare by group and name.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "TavoAppFramework/files/parsers/ContentDigestScanner.h"
#include "TavoAppFramework/files/RemappedName.h"

namespace ContentNamesTests {

TEST(RemappedName, PatternTable)
{
    // The span is half open: 4 to 7 of gem_red_big is "red". A leading star stands for the text
    // before the span and a trailing star for the text after it, so *blue* gives gem_ + blue +
    // _big. A lone star does both jobs, and a star in the middle, as in a*b, is plain text.
    const struct {
        const char* source;
        int start, end;
        const char* pattern;
        const char* result;
    } cases[] = {
        {"gem_red_big", 4, 7, "*blue*", "gem_blue_big"}, {"gem_red_big", 4, 7, "*blue", "gem_blue"},
        {"gem_red_big", 4, 7, "blue*", "blue_big"},      {"gem_red_big", 4, 7, "*", "gem__big"},
        {"gem_red_big", 4, 7, "blue", "blue"},           {"gem_red_big", 4, 7, "**", "gem__big"},
        {"gem_red_big", 4, 7, "a*b", "a*b"},             {"gem", 0, 3, "*", ""},
        {"gem", 0, 3, "*x*", "x"},                       {"gem", 1, 2, "", ""},
        {"gem", -5, 99, "*x*", "x"},                     // a span outside the name is clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tavo::BuildRemappedName(c.source, c.start, c.end, c.pattern), c.result)
            << c.source << " " << c.pattern;
}

// Lines "name=digest"; files and digests from maps.
class ScanWorld : public Tavo::ContentDigestScanner::HashListingParser,
                  public Tavo::ContentDigestScanner::IFileUtils,
                  public Tavo::ContentDigestScanner::DownloadPolicy,
                  public Tavo::ContentDigestScanner::BakedInContentDigest {
public:
    bool ParseLine(const std::string& line, std::string& name, std::string& digest) override
    {
        // Splits at the first equals sign; a line without one is refused, which is how "not a
        // digest line" drops out of the scan.
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return false;
        name = line.substr(0, eq);
        digest = line.substr(eq + 1);
        return true;
    }
    bool ReadLines(const std::string& path, std::vector<std::string>& out) override
    {
        auto found = lists.find(path);
        if (found == lists.end())
            return false;
        out = found->second;
        return true;
    }
    std::string GetInstalledGroup() override { return "cur"; }
    std::string GetDownloadFolder() override { return "/dl/"; }
    bool FileExists(const std::string& path) override { return disk.count(path) != 0; }
    // The count check comes first because operator[] would insert an empty entry for an absent
    // path, and FileExists would then report that file as present.
    std::string GetFileDigest(const std::string& path) override { return disk.count(path) ? disk[path] : ""; }
    bool IsWanted(const std::string& name, const std::string&) override { return name != "unwanted"; }
    bool Find(const std::string& name, std::string& digest) override
    {
        auto found = shipped.find(name);
        if (found == shipped.end())
            return false;
        digest = found->second;
        return true;
    }

    std::map<std::string, std::vector<std::string>> lists;
    // disk maps a full path to a digest, while shipped is keyed by the name without its extension.
    std::map<std::string, std::string> disk, shipped;
};

std::set<std::string> ScanNamesOf(const std::vector<Tavo::ContentDigestScanner::Entry>& entries)
{
    // A set makes the comparison independent of order but also hides duplicates, so the repeat-run
    // check below looks at the list size instead.
    std::set<std::string> names;
    for (const auto& e : entries)
        names.insert(e.mGroup + ":" + e.mName);
    return names;
}

TEST(ContentDigestScanner, SplitsListedFilesIntoFetchAndShippedCopies)
{
    auto world = std::make_shared<ScanWorld>();
    world->lists["/lists/cur.txt"] = {"missing.png=aa", "same.png=bb", "changed.png=cc", "not a digest line"};
    // dudu/ruby is on disk and shipped with digest 11, so it lands in the shipped-and-downloaded
    // list. shipped_only has no copy on disk and neither has no shipped copy, so both stay out of
    // the two lists. fetch has no copy anywhere and must be fetched.
    world->lists["/lists/other.txt"] = {"dudu/ruby.png=11", "shipped_only.png=22", "neither.png=33", "fetch.png=44",
                                        "unwanted.png=55", "../escape.png=66", "/abs.png=77", "a\\b.png=88",
                                        "dir//x.png=99"};
    // Files of the installed group "cur" are looked up with the group name in front of the
    // stripped name, as in /dl/cursame; those of the other group have no prefix. same.png matches
    // bb and needs nothing, while changed.png has xx instead of cc and is fetched again.
    world->disk = {{"/dl/cursame", "bb"}, {"/dl/curchanged", "xx"}, {"/dl/dudu/ruby", "11"}, {"/dl/neither", "33"}};
    world->shipped = {{"dudu/ruby", "11"}, {"shipped_only", "22"}};
    Tavo::ContentDigestScanner scanner(world, world, world, world);

    scanner.Run();  // no base folder: nothing
    EXPECT_EQ(scanner.GetWantedCount(), 0);
    scanner.SetInput("/lists/", {{"cur.txt", "cur"}, {"other.txt", "other"}});
    scanner.Run();
    EXPECT_EQ(ScanNamesOf(scanner.GetFetchList()),
              (std::set<std::string>{"cur:missing.png", "cur:changed.png", "other:fetch.png"}));
    EXPECT_EQ(ScanNamesOf(scanner.GetShippedAndDownloadedList()), (std::set<std::string>{"other:dudu/ruby.png"}));
    // Three names come from cur.txt and four from other.txt: dudu/ruby, shipped_only, neither and
    // fetch. A wanted entry counts even when nothing has to be fetched for it.
    EXPECT_EQ(scanner.GetWantedCount(), 7);  // unsafe, unwanted and malformed lines do not count

    // Running again over the same lists does not grow the shipped list.
    scanner.SetInput("/lists/", {{"other.txt", "other"}});
    scanner.Run();
    EXPECT_EQ(scanner.GetShippedAndDownloadedList().size(), 1u);
    // Taking the list hands over its entries and leaves the scanner's own list empty.
    EXPECT_EQ(scanner.TakeShippedAndDownloadedList().size(), 1u);
    EXPECT_TRUE(scanner.GetShippedAndDownloadedList().empty());
}

TEST(ContentDigestScanner, NamesAndExtensions)
{
    EXPECT_EQ(Tavo::ContentDigestScanner::StripExtension("dudu/ruby.png"), "dudu/ruby");
    EXPECT_EQ(Tavo::ContentDigestScanner::StripExtension("noext"), "noext");
    // Only the part after the last dot goes, and a dot with nothing after it stays.
    EXPECT_EQ(Tavo::ContentDigestScanner::StripExtension("a.b.c_1"), "a.b");
    EXPECT_EQ(Tavo::ContentDigestScanner::StripExtension("trailing."), "trailing.");
    // A name is refused when it is empty, holds a backslash, or has a path component that is
    // empty, "." or "..". A leading, doubled or trailing slash makes an empty component. Dots
    // inside a longer component, as in x..y, are fine.
    for (const char* bad : {"", "..", "a/../b", "/etc/x", "a\\b", "./a", "a//b", "a/"})
        EXPECT_FALSE(Tavo::ContentDigestScanner::IsSafeName(bad)) << bad;
    for (const char* good : {"a", "dudu/ruby.png", "x..y"})
        EXPECT_TRUE(Tavo::ContentDigestScanner::IsSafeName(good)) << good;
}

}  // namespace ContentNamesTests
