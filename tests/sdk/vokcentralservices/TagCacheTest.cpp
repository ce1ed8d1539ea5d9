/*
 * Checks the default file handling of a platform and the tag cache that is built on it. The first
 * tests cover reading, writing, failed writes and refused file names; the later ones put tag and
 * payload files into a FakePlatform's folder and load them through the cache. Tags live under
 * tags/ and payloads under payloads/, where a payload's file name is the MD5 of its bytes. Loading
 * reports success as an empty text and failure as a short reason.
 */
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/api/TagCache.h"

#include "FakePlatform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace vokcentralservices::test {

TEST(PlatformDefaults, ReadFileAppendsInBlocksAndWriteFileMakesFolders)
{
    FakePlatform platform;
    // This byte has to survive both reads: the failed one leaves the vector alone, and the good
    // one appends behind it, which gives 1 + 40000 = 40001 bytes.
    std::vector<std::uint8_t> out{7};
    // Starts at a value that is not zero, to show that a failed read sets the size to 0 itself.
    std::size_t size = 99;
    EXPECT_FALSE(platform.readFile("missing", out, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(out, std::vector<std::uint8_t>{7});

    // Large enough to need several blocks. As 31 is odd, the pattern runs through all 256 byte
    // values before it repeats, so data shifted by a few bytes would not compare equal.
    std::vector<std::uint8_t> big(40000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 31);
    // Neither a nor a/b exists yet in the new folder, so the write has to create both.
    platform.writeFile("a/b/c.bin", big.size(), big.data());
    EXPECT_TRUE(platform.readFile("a/b/c.bin", out, &size));
    EXPECT_EQ(size, 40000u);
    ASSERT_EQ(out.size(), 40001u);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), out.begin() + 1));

    EXPECT_EQ(md5Hex(platform, std::string()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex(platform, std::string("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_STREQ(stringStoreKeyName(6), "PreloadConfig");
    EXPECT_STREQ(stringStoreKeyName(-1), "");
}

// A disk that fills up while a cached tag is rewritten (here: a limit on the size of any file the
// process writes) keeps the copy that was there.
TEST(PlatformDefaults, AWriteThatCannotFinishKeepsTheFileThatWasThere)
{
    FakePlatform platform;
    const std::string old = R"({"name":"SDK_CONFIG_VOKADS","set":"kept"})";
    platform.writeFile("tags/SDK_CONFIG_VOKADS", old.size(), reinterpret_cast<const std::uint8_t*>(old.data()));

    const std::vector<std::uint8_t> longer(64 * 1024, 'x');
    rlimit given{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &given), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the code under test can handle.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = given;
    // The new content is 64 KiB and cannot fit into 4096 bytes. Just the soft limit is lowered,
    // because a process without privileges could not raise a lowered hard limit again.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    platform.writeFile("tags/SDK_CONFIG_VOKADS", longer.size(), longer.data());
    // Restored straight after the write: the limit holds for the whole process, and other tests
    // here write larger files.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &given), 0);
    std::signal(SIGXFSZ, handler);

    std::vector<std::uint8_t> read;
    EXPECT_TRUE(platform.readFile("tags/SDK_CONFIG_VOKADS", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), old);
}

TEST(PlatformDefaults, NamesThatLeaveTheCacheFolderAreNeitherWrittenNorRead)
{
    FakePlatform platform;
    // The place where "../kept" would land, next to the cache folder. It is removed first so that
    // a leftover file cannot fail the final check.
    const std::filesystem::path beside = std::filesystem::path(platform.folder()).parent_path() / "kept";
    std::filesystem::remove(beside);
    platform.writeText("kept", "x");
    // Refused are the empty name, a leading or trailing slash, an empty part, the parts "." and
    // "..", and an embedded zero byte. The last name is built with an explicit length of 3, since
    // a plain literal would end at the zero.
    for (const std::string& name : std::vector<std::string>{"", "/kept", "../kept", "a/../../kept", "a//b", "a/", "./a", "a/./b", "..",
                                   std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isCacheFileName(name));
        platform.writeText(name, "y");
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(platform.readFile(name, out));
    }
    // Dots are refused only when they make up a whole part as "." or ".."; "..x" and "..." are
    // ordinary names.
    for (const std::string name : {"a", "a/b", "tags/..x", "...", "payloads/0f"})
        EXPECT_TRUE(isCacheFileName(name)) << name;
    EXPECT_EQ(platform.readText("kept"), "x");
    EXPECT_FALSE(std::filesystem::exists(beside));
}

TEST(TagCache, ReadsTagFilesWithCommentsAndWithoutResources)
{
    FakePlatform platform;
    // The file holds a line comment and a block comment, which strict JSON does not allow, so the
    // cache has to parse leniently.
    platform.writeText("tags/A", "{\n  // the reply\n  \"resources\": {\"set\": \"{\\\"a\\\":1}\", /* x */ \"payloads\": \"{}\"},\n"
                                 "  \"treatments\": {\"t\": 1}, \"hashes\": {}\n}\n");
    platform.writeText("tags/B", R"({"other": 2})");
    platform.writeText("tags/C", "not json");
    TagRecord a;
    ASSERT_EQ(loadCachedTag(a, platform, "A", true), "");
    EXPECT_EQ(a.set, R"({"a":1})");
    EXPECT_EQ(a.payloads, "{}");
    EXPECT_EQ(a.treatments, R"({"t": 1})");
    // rest keeps the members outside resources, written again with sorted keys: hashes comes
    // before treatments although the file has them the other way round.
    EXPECT_EQ(a.rest, R"({"hashes": {}, "treatments": {"t": 1}})");
    EXPECT_FALSE(a.valid);
    TagRecord b;
    ASSERT_EQ(loadCachedTag(b, platform, "B", true), "");
    EXPECT_EQ(b.set, "");
    // A tag file without resources still loads; the missing part reads as the text "null".
    EXPECT_EQ(b.resources, "null");
    // Failed loads must leave the record as it was, so "keep" is checked after all three of them.
    TagRecord untouched;
    untouched.set = "keep";
    EXPECT_EQ(loadCachedTag(untouched, platform, "C", false), "not cached");
    EXPECT_EQ(loadCachedTag(untouched, platform, "D", false), "not cached");
    // Names that would leave the tag folder have no file.
    platform.writeText("secret", R"({"resources":{"set":"{}"}})");
    EXPECT_EQ(loadCachedTag(untouched, platform, "../secret", false), "not cached");
    EXPECT_EQ(untouched.set, "keep");
}

TEST(TagCache, PayloadsCountOnlyWhenTheirBytesMatchTheHash)
{
    FakePlatform platform;
    const std::string good = "payload bytes";
    const std::string hash = md5Hex(platform, good);
    platform.writeText("payloads/" + hash, good);
    const std::string wrongHash = md5Hex(platform, std::string("other"));
    // The file is named after the hash of "other" but holds different bytes, so its existence
    // alone must not count as cached.
    platform.writeText("payloads/" + wrongHash, "tampered");
    // The payloads member is a text that itself contains JSON, hence the two dumps, one inside the
    // other.
    auto tagWith = [&](const Json& payloads) {
        return Json{{"resources", {{"set", "{}"}, {"payloads", dumpJson(payloads)}}}}.dump();
    };
    // The entry whose value is null is left out, so one payload is expected from two members.
    platform.writeText("tags/ok", tagWith({{"p", {{"hash", hash}, {"url", "u"}}}, {"skipped", nullptr}}));
    platform.writeText("tags/bad", tagWith({{"p", {{"hash", wrongHash}}}}));
    platform.writeText("tags/broken", R"({"resources":{"payloads":"[1]"}})");
    TagRecord record;
    ASSERT_EQ(loadCachedTag(record, platform, "ok", true), "");
    ASSERT_EQ(record.payloadList.size(), 1u);
    EXPECT_EQ(record.payloadList[0].name, "p");
    EXPECT_EQ(record.payloadList[0].path, platform.getFilePath("payloads/" + hash));
    EXPECT_EQ(loadCachedTag(record, platform, "bad", true), "uncached payloads");
    EXPECT_EQ(loadCachedTag(record, platform, "broken", true), "corrupted payloads");
    // With false as last argument the payloads are not judged, and the same file that was
    // "corrupted payloads" a line earlier loads.
    EXPECT_EQ(loadCachedTag(record, platform, "broken", false), "");
    // Starts as true so that the false below must have been written by the call.
    bool cached = true;
    EXPECT_EQ(payloadCachePath(platform, Json{{"hash", "../../x"}}, &cached), "");
    EXPECT_FALSE(cached);
    EXPECT_EQ(payloadCachePath(platform, Json(), nullptr), "");
}

TEST(TagCache, ConditionalHeadersPreferTheStoredHashes)
{
    FakePlatform platform;
    HeaderMap headers;
    addConditionalHeaders(platform, TagRecord{}, headers);
    // An empty record still yields both headers, each with an empty value.
    EXPECT_EQ(headers, (HeaderMap{{"X-If-Payloads-Not-Match", ""}, {"X-If-Set-Not-Match", ""}}));
    TagRecord record;
    record.set = R"({"a":1})";
    record.payloads = "{}";
    // A stored hash exists for the payloads only. The set has none, so its header falls back to
    // the MD5 of the set text. The map is reused from the call above, so the empty values must be
    // overwritten.
    record.rest = R"({"hashes":{"payloads_hash":"PH"}})";
    addConditionalHeaders(platform, record, headers);
    EXPECT_EQ(headers["X-If-Set-Not-Match"], md5Hex(platform, record.set));
    EXPECT_EQ(headers["X-If-Payloads-Not-Match"], "PH");
}

TEST(TagCache, AppUpdateEmptiesTheTagFolderOnly)
{
    FakePlatform platform;
    checkAppVersion(platform); // no stored version: nothing removed
    EXPECT_EQ(platform.readText("tags/app_version"), "1.0");
    platform.writeText("tags/A", "{}");
    platform.writeText("payloads/h", "x");
    platform.appVersion = "1.0";
    checkAppVersion(platform);
    EXPECT_EQ(platform.readText("tags/A"), "{}");
    // A changed version empties tags/ and leaves payloads/ alone. app_version lies in the emptied
    // folder itself, so it has to be written after the emptying for the last check to hold.
    platform.appVersion = "1.3";
    checkAppVersion(platform);
    EXPECT_EQ(platform.readText("tags/A"), "");
    EXPECT_EQ(platform.readText("payloads/h"), "x");
    EXPECT_EQ(platform.readText("tags/app_version"), "1.3");
}

TEST(TagCache, LocalTagsMergeOverDefaultsAndUnderTheirBase)
{
    FakePlatform platform;
    platform.writeText("tags/T", Json{{"resources", {{"set", R"({"b":{"y":2}})"}}}}.dump());
    TagRecord out;
    // The merge goes into nested objects: the cached b adds y next to the default x instead of
    // replacing the whole object.
    io_getTagLocally(&out, platform, "T", R"({"a":1,"b":{"x":1}})", "");
    EXPECT_EQ(out.set, R"({"a": 1, "b": {"x": 1, "y": 2}})");
    platform.writeText("tags/BASE", Json{{"resources", {{"set", R"({"b":{"x":9},"note":"_V2"})"}}}}.dump());
    // No file exists for BASE_V2. The cached base lies over the defaults, so x becomes 9. The
    // base's set contains the name's ending "_V2"; for BASE_OTHER below it does not contain
    // "_OTHER", and the defaults come back alone.
    io_getTagLocally(&out, platform, "BASE_V2", R"({"b":{"x":1}})", "BASE");
    EXPECT_EQ(out.set, R"({"b": {"x": 9}, "note": "_V2"})");
    io_getTagLocally(&out, platform, "BASE_OTHER", R"({"b":{"x":1}})", "BASE");
    EXPECT_EQ(out.set, R"({"b": {"x": 1}})");
    // Without a cached file, defaults or base, the result is an empty object and not an empty
    // text.
    io_getTagLocally(&out, platform, "none", "", "");
    EXPECT_EQ(out.set, "{}");
}

TEST(TagCache, TagUrlsLeaveOutEmptyValues)
{
    // Spaces become plus signs in the path as well as in the query. With all three values empty,
    // the question mark goes too.
    EXPECT_EQ(buildTagsURL("https://p.test", "com.a b", "production", "Apple", "a b"),
              "https://p.test/personalization/v2/games/com.a+b/tags?environment=production&marketplace=Apple&name=a+b");
    EXPECT_EQ(buildTagsURL("https://p.test", "app", "", "", ""), "https://p.test/personalization/v2/games/app/tags");
}

} // namespace vokcentralservices::test
