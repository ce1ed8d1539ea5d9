/*
 * Loads whole files through JsonReader: a store held in memory feeds an AppFileIO, the reader asks
 * that for a path, and each test checks the resulting tree, the errors tree or both. The file name
 * decides whether the bytes are parsed as they stand or decompressed first. A failed load leaves
 * the path, then any parse record, then a read note in the errors tree. The last test uses the
 * file source shared through static functions, which has to be installed before a path-only call
 * can succeed and is removed again at the end.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "JsonTestSupport.h"
#include "TavoAppFramework/core/storage/AppFileIO.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace {

using JsonTest::Compact;
using JsonTest::FindTopLevel;
using JsonTest::OnlyError;
using Tavo::JsonReader;
using Tavo::StructuredData;

// Files held in memory; only reads are needed here.
class MemoryFileStore : public Tavo::IFileStore {
public:
    void Put(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }

    // The attempt is counted before the lookup, so a missing file counts too, and a count of zero
    // proves the store was not asked at all.
    bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) override {
        ++reads;
        auto it = m_files.find(path);
        if (it == m_files.end()) return false;
        bytes.assign(it->second.begin(), it->second.end());
        return true;
    }
    bool WriteFile(const std::string&, const void*, std::size_t) override { return false; }
    bool WriteBytesAt(const std::string&, const void*, std::size_t, std::uint64_t) override { return false; }
    bool CreateFileOfSize(const std::string&, std::uint64_t) override { return false; }
    bool RenameFile(const std::string&, const std::string&) override { return false; }

    int reads = 0;

private:
    std::map<std::string, std::string> m_files;
};

// "<length>|<zlib stream>", the compressed file form.
std::string CompressedFile(const std::string& text) {
    // This is the largest size the stream can need. compress() takes it as the buffer's capacity
    // and overwrites it with the number of bytes written, so the body must be cut to that size
    // afterwards.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string body(size, '\0');
    // An ASSERT macro would not compile here, because it returns without a value and this function
    // returns a string.
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(body.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size())),
              Z_OK);
    body.resize(size);
    return std::to_string(text.size()) + "|" + body;
}

class JsonReaderFileTest : public ::testing::Test {
protected:
    MemoryFileStore store;
    // Members are initialised in the order they are declared, so the store must stay above the
    // object built on it.
    Tavo::AppFileIO files{store};
    JsonReader reader;
};

TEST_F(JsonReaderFileTest, ReadsAFileIntoTheTreesOwnPool) {
    store.Put("data/config.json", R"({"title":"Sea \u00e9","levels":[1,2,3]})");
    StructuredData output;
    StructuredData errors;
    ASSERT_TRUE(reader.ParseFile(files, "data/config.json", output, &errors));
    EXPECT_EQ(errors.GetNodeCount(), 0u);  // nothing is left behind on success
    EXPECT_EQ(output.GetState(), StructuredData::State::Loaded);
    const char* title = output.GetString("$.title");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title, "Sea \xC3\xA9");
    // Together the two bounds show that the string points into the tree's pool and not into a
    // separate buffer.
    EXPECT_GE(title, output.GetPoolData());
    EXPECT_LT(title, output.GetPoolData() + output.GetPoolLength());
    EXPECT_EQ(output.GetInt64("$.levels[2]"), 3);
}

TEST_F(JsonReaderFileTest, OnlyAnUpperCaseZSuffixSelectsTheCompressedRead) {
    const std::string json = R"({"compressed":true})";
    store.Put("a.json.Z", CompressedFile(json));
    store.Put("a.json.z", CompressedFile(json));

    StructuredData output;
    ASSERT_TRUE(reader.ParseFile(files, "a.json.Z", output, nullptr));
    EXPECT_TRUE(output.GetBool("$.compressed"));

    // Read as it stands, the lower-case one is the number of its length
    // prefix followed by ignored bytes.
    StructuredData plain;
    ASSERT_TRUE(reader.ParseFile(files, "a.json.z", plain, nullptr));
    EXPECT_EQ(plain.GetNodeCount(), 1u);
    // The text {"compressed":true} has 19 characters, so the file starts with "19|" and the whole
    // tree is the integer 19.
    EXPECT_EQ(plain.GetInt64("$"), static_cast<int64_t>(json.size()));
}

TEST_F(JsonReaderFileTest, ACorruptCompressedFileFails) {
    std::string file = CompressedFile(R"({"k":"some longer text to compress"})");
    // A zlib stream ends in a four-byte checksum, so losing six bytes removes that and two bytes
    // before it. The length prefix stays whole.
    file.resize(file.size() - 6);  // cut the stream short
    store.Put("cut.Z", file);
    StructuredData output;
    StructuredData errors;
    EXPECT_FALSE(reader.ParseFile(files, "cut.Z", output, &errors));
    EXPECT_EQ(FindTopLevel(errors, "jsonParseErrors"), nullptr);  // the read failed, nothing was parsed
    EXPECT_NE(FindTopLevel(errors, "fileReadError"), nullptr);
}

TEST_F(JsonReaderFileTest, AMissingFileLeavesThePathAndAReadErrorNote) {
    StructuredData output;
    StructuredData errors;
    EXPECT_FALSE(reader.ParseFile(files, "missing.json", output, &errors));
    EXPECT_TRUE(output.IsEmpty());
    // With no parse there is no error array, just the path string as the root and the null note
    // after it.
    ASSERT_EQ(errors.GetNodeCount(), 2u);
    EXPECT_STREQ(errors.GetString("$"), "missing.json");
    EXPECT_STREQ(errors.GetRoot()->GetName(), "filePath");
    const auto* note = FindTopLevel(errors, "fileReadError");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsNull());
}

TEST_F(JsonReaderFileTest, AParseErrorIsRecordedBetweenPathAndNote) {
    store.Put("bad.json", "{\n  \"a\": 1,\n}");
    StructuredData output;
    StructuredData errors;
    EXPECT_FALSE(reader.ParseFile(files, "bad.json", output, &errors));
    const JsonTest::ErrorRecord error = OnlyError(errors);
    EXPECT_EQ(error.message, "Missing '}' or object member name");
    EXPECT_EQ(error.line, 3);
    EXPECT_EQ(error.column, 1);
    // filePath, the error array (root, record, message, token and its three members), fileReadError
    ASSERT_EQ(errors.GetNodeCount(), 1u + 7u + 1u);
    EXPECT_STREQ(errors.GetRoot()->GetName(), "filePath");
    EXPECT_STREQ(errors.GetNode(errors.GetNodeCount() - 1)->GetName(), "fileReadError");
}

TEST_F(JsonReaderFileTest, LoadFilterAppliesToFiles) {
    store.Put("big.json", R"({"skip":{"x":1},"keep":{"y":[1,2]}})");
    StructuredData output;
    // The prefix belongs to the output tree, not to the reader, and must be set before parsing
    // starts.
    output.SetLoadFilterPrefix("$.keep");
    ASSERT_TRUE(reader.ParseFile(files, "big.json", output, nullptr));
    EXPECT_EQ(Compact(output.GetRoot()), R"({"y":[1,2]})");
    EXPECT_STREQ(output.GetRoot()->GetName(), "keep");
}

TEST_F(JsonReaderFileTest, ThePathOnlyFormReadsThroughTheInstalledSource) {
    store.Put("x.json", "[7]");
    // The source is static and outlives each test, so it is cleared first to start from a known
    // state.
    JsonReader::SetFileSource(nullptr);
    StructuredData output;
    StructuredData errors;
    EXPECT_FALSE(reader.ParseFile("x.json", output, &errors));
    EXPECT_NE(FindTopLevel(errors, "fileReadError"), nullptr);
    EXPECT_EQ(store.reads, 0);

    JsonReader::SetFileSource(&files);
    EXPECT_EQ(JsonReader::GetFileSource(), &files);
    EXPECT_TRUE(reader.ParseFile("x.json", output, nullptr));
    EXPECT_EQ(output.GetInt64("$[0]"), 7);
    // The installed pointer refers to a fixture member that is destroyed after this test, so
    // leaving it set would make it dangle.
    JsonReader::SetFileSource(nullptr);
}

}  // namespace
