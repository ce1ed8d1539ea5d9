/*
 * Files are opened through a pak registry, from the disk or by trying both, depending on the
 * lookup order passed in. Paths are first normalised into upper-case keys with backslashes, and
 * archive members are found by those keys. The tests fix where the two sources differ: archive
 * members lose carriage returns when read by character and refuse write modes, while disk files
 * keep every byte and ignore the mode.
 */
#include "TavoAppFramework/files/PakInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilesTestSupport.h"

namespace PakInterfaceTests {

using Tavo::PakInterface;

std::string Key(const std::string& path)
{
    std::string key;
    EXPECT_TRUE(PakInterface::NormalizePath(path.c_str(), key)) << path;
    return key;
}

class PakTest : public TavoFilesTest::DriverFixture {
protected:
    std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

    // The test framework builds a new fixture for each test, so the registry starts empty and
    // mounted archives do not carry over.
    PakInterface pak;
};

TEST_F(PakTest, NamesNormaliseToRegistryKeys)
{
    // The first row shows the usual steps: upper case, backslashes, "Images" removed by the ".."
    // after it and the double slash folded. The others are edge cases: a leading ".." leaves a
    // bare separator, "./" is kept, and a double dot inside a name shrinks to one.
    const struct {
        const char* path;
        const char* key;
    } cases[] = {
        {"/res/Images/../Fonts//a.txt", "\\RES\\FONTS\\A.TXT"},
        {"a\\..\\b", "B"},
        {"..\\x", "\\X"},
        {"a//b", "A\\B"},
        {"a..b", "A.B"},
        {"./c.txt", ".\\C.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Key(c.path), c.key) << c.path;

    // The resource folder is dropped whatever its case and separators.
    std::string bundle = Bundle();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char may hold.
    for (char& ch : bundle)
        ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(Key(bundle + "images/a.png"), "IMAGES\\A.PNG");

    std::string key;
    EXPECT_FALSE(PakInterface::NormalizePath(std::string(300, 'a').c_str(), key));
    EXPECT_TRUE(PakInterface::NormalizePath(std::string(255, 'a').c_str(), key));
}

TEST_F(PakTest, EmptyRegistryFallsThroughToTheDisk)
{
    Put("Bundle/data/text.txt", "A\r\nB");
    EXPECT_EQ(pak.Open("data/text.txt", "rb", Tavo::kPakLookupRegistryOnly), nullptr);
    // The same file is found under each of these orders because the empty registry does not end
    // the search.
    for (int order : {0, 1, 3}) {
        Tavo::PakFileHandle* file = pak.Open("data/text.txt", "wb", order);  // the mode does not matter on disk
        ASSERT_NE(file, nullptr) << order;
        // A null entry tells a disk file from an archive member.
        EXPECT_EQ(file->mEntry, nullptr);
        EXPECT_EQ(file->mSize, 4u);
        pak.Close(file);
    }
    EXPECT_EQ(pak.Open("data/missing.txt", "rb", 0), nullptr);
    EXPECT_EQ(pak.Open("../outside.txt", "rb", 3), nullptr);

    // Disk files keep carriage returns and never step before the start.
    Tavo::PakFileHandle* file = Tavo::PakFileOpen("data/text.txt", "rb");
    ASSERT_NE(file, nullptr);
    // At the start there is no room to step back, so the character is returned but the position
    // stays at 0.
    EXPECT_EQ(Tavo::PakFileUngetChar('x', file), 'x');
    EXPECT_EQ(Tavo::PakFileTell(file), 0u);
    std::vector<int> chars;
    for (int c; (c = Tavo::PakFileGetChar(file)) != -1;)
        chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<int>{'A', 13, 10, 'B'}));
    EXPECT_TRUE(Tavo::PakFileAtEnd(file));
    Tavo::PakFileSeek(file, 100, 0);  // clamped to the end
    char sink[4];
    EXPECT_EQ(Tavo::PakFileRead(sink, 1, 4, file), 0u);
    Tavo::PakFileClose(file);
}

TEST_F(PakTest, RegistryMembersAreServedFromTheArchive)
{
    // The archive is one run of bytes: two of padding, then "A\r\nB" at offset 2 with size 4, then
    // "line1\nline2" at offset 6 with size 11. The last number of each member is its file time.
    ASSERT_TRUE(pak.MountArchive(Bytes("xxA\r\nBline1\nline2"),
                                 {{"data/crlf.txt", 2, 4, 77}, {"data/lines.txt", 6, 11, 5}}));
    Tavo::PakFileHandle* file = pak.Open("DATA\\CRLF.TXT", "RB", Tavo::kPakLookupRegistryOnly);
    ASSERT_NE(file, nullptr);
    std::vector<int> chars;
    for (int c; (c = pak.GetChar(file)) != -1;)
        chars.push_back(c);
    EXPECT_EQ(chars, (std::vector<int>{'A', 10, 'B'}));  // carriage returns skipped
    EXPECT_EQ(pak.Seek(file, 0, 0), 0);
    EXPECT_EQ(pak.Seek(file, 0, 2), 0);
    EXPECT_EQ(pak.Tell(file), 4u);
    EXPECT_TRUE(pak.AtEnd(file));
    pak.Seek(file, -100, 0);  // a negative offset sign-extends and ends at the size
    EXPECT_EQ(pak.Tell(file), 4u);
    // With origin 2 the offset counts back from the end: 4 - 1 = 3.
    pak.Seek(file, 1, 2);
    EXPECT_EQ(pak.Tell(file), 3u);
    pak.Close(file);
    EXPECT_EQ(pak.Open("data/crlf.txt", "wb", Tavo::kPakLookupRegistryOnly), nullptr);

    file = pak.Open("data/lines.txt", "r", 0);
    ASSERT_NE(file, nullptr);
    char line[16];
    ASSERT_NE(pak.GetLine(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "line1\n");
    // The size includes the terminator, so 4 leaves room for three characters; the rest of the
    // line stays for the next call.
    ASSERT_NE(pak.GetLine(line, 4, file), nullptr);
    EXPECT_STREQ(line, "lin");
    ASSERT_NE(pak.GetLine(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "e2");
    EXPECT_EQ(pak.GetLine(line, sizeof line, file), nullptr);
    pak.Close(file);

    int64_t time = 0;
    EXPECT_TRUE(pak.GetFileTime(time, "data/crlf.txt", Tavo::kPakLookupRegistryOnly));
    EXPECT_EQ(time, 77);
    EXPECT_FALSE(pak.GetFileTime(time, "data/none.txt", 0));
    // The variable held 77 from the call above, so a failed lookup clears it.
    EXPECT_EQ(time, 0);

    // Ranges outside the archive are refused and nothing is mounted.
    EXPECT_FALSE(pak.MountArchive(Bytes("abc"), {{"ok.txt", 0, 3, 0}, {"bad.txt", 2, 2, 0}}));
    EXPECT_EQ(pak.Open("ok.txt", "rb", Tavo::kPakLookupRegistryOnly), nullptr);
}

TEST_F(PakTest, RegistrySearchesAndScrambledCopies)
{
    Tavo::FileInfo info;
    EXPECT_EQ(pak.FindFirst("*", info), nullptr);
    ASSERT_TRUE(pak.MountArchive(Bytes("abcdef"), {{"img/a.png", 0, 2, 1}, {"img/b.png", 2, 2, 2},
                                                     {"img/sub/c.txt", 4, 2, 3}}));
    std::vector<std::string> names;
    Tavo::PFindData* search = pak.FindFirst("img/*.png", info);
    ASSERT_NE(search, nullptr);
    do {
        names.push_back(info.mName);
    } while (pak.FindNext(search, info));
    EXPECT_TRUE(pak.FindClose(search));
    EXPECT_EQ(names, (std::vector<std::string>{"img/a.png", "img/b.png"}));

    // Without a wildcard the folder name finds the member below it, and the name comes back as the
    // registry key, not in its mounted spelling as above.
    search = pak.FindFirst("img/sub", info);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(info.mName, "IMG\\SUB\\C.TXT");
    EXPECT_EQ(info.mSize, 2u);
    pak.FindClose(search);

    pak.SetScrambleValue(0x20);
    pak.SetScrambleEnabled(true);
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    Tavo::PakFileHandle* copy = nullptr;
    ASSERT_TRUE(pak.LoadFile("img/b.png", data, size, copy, Tavo::kPakLookupRegistryOnly));
    ASSERT_NE(copy, nullptr);
    // The member is "cd"; each byte is combined with 0x20 by exclusive or, so 'c' (0x63) becomes
    // 'C' (0x43). The text is compared before the copy is closed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "CD");
    Tavo::PakFileClose(copy);
}

}  // namespace PakInterfaceTests
