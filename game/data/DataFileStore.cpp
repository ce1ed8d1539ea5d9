/*
 * Reads one document from disk into memory and writes it back, keeping enough state to avoid
 * needless or harmful writes. Read passes a decoder to ReadSavedFile, which picks the main file or
 * its good copy, and then turns the outcome into a DataFileLoad. mSavedBytes links the two
 * directions: Read and Write set it to what the file is known to hold, and Write compares against
 * it. mWriteBlocked, once set, stops writes until SetPath moves to another path. The free
 * functions at the end read single members and turn user ids into file names.
 */
#include "game/data/DataFileStore.h"

#include <algorithm>
#include <memory>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/hashing/SHA256.h"
#include "TavoAppFramework/files/DriverSavedFiles.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

namespace {

// The longest id kept as its own text. A hashed id is "h" plus 64 hex digits, 65 characters, so it
// cannot equal an id that was kept plain.
constexpr size_t kDataFileMaxPlainIdLength = 64;

// Compares explicit ASCII ranges, so the result does not depend on the locale. The bytes of a
// non-ASCII UTF-8 character fail the test, and such an id is hashed.
bool DataFileIsPlainIdChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

}  // namespace

DataFileStore::DataFileStore(IFileDriver* driver, std::string path, DataFileReport report)
    : mDriver(driver), mPath(std::move(path)), mReport(std::move(report))
{
}

// The block, the recovery flag, the aside path and the saved bytes all describe the old file, so a
// new path clears them. Setting the same path again changes nothing, and in particular does not
// lift a write block. The format is kept either way.
void DataFileStore::SetPath(std::string path)
{
    if (path != mPath) {
        mPath = std::move(path);
        mWriteBlocked = false;
        mRecovered = false;
        mAsidePath.clear();
        mSavedBytes.reset();
    }
}

// Leaves `document` empty on failure, including after a partial decode. The root check lets
// callers dereference GetRoot after a true result.
bool DecodeDataDocument(const uint8_t* bytes, size_t length, StructuredData& document)
{
    document.Clear();
    if (bytes == nullptr || length == 0)
        return false;
    Buffer buffer;
    buffer.SetDataBytes(bytes, length);
    buffer.SeekFront();
    if (!document.ReadBinary(buffer) || document.GetRoot() == nullptr || !document.GetRoot()->IsObject()) {
        document.Clear();
        return false;
    }
    return true;
}

bool DecodeJsonDocument(const uint8_t* bytes, size_t length, StructuredData& document)
{
    document.Clear();
    if (bytes == nullptr || length == 0)
        return false;
    // The parser runs on a copy, so the caller's bytes stay as they were; Read may keep them later
    // as the file's saved contents.
    std::string text(reinterpret_cast<const char*>(bytes), length);
    if (!JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr) ||
        document.GetRoot() == nullptr || !document.GetRoot()->IsObject()) {
        document.Clear();
        return false;
    }
    return true;
}

// Clears the results of the previous read first, but not a write block. The document is filled by
// the decoder as it tests the bytes, so after success it holds whichever source decoded, the file
// or its good copy.
DataFileLoad DataFileStore::Read(StructuredData& document, const char* category, const char* damagedLine)
{
    document.Clear();
    mSavedBytes.reset();
    mRecovered = false;
    // A file that is gone is read from its good copy too (ReadSavedFile): never Missing while the
    // copy holds the player's records.
    if (mDriver == nullptr || mPath.empty())
        return DataFileLoad::Missing;
    // The decoder can run on more than one source, and this flag keeps the damage line to one per
    // read.
    bool reportedDamage = false;
    const auto decodes = [&](const std::vector<uint8_t>& bytes) {
        const bool decoded = mFormat == DataFileFormat::CompactJson
                                 ? DecodeJsonDocument(bytes.data(), bytes.size(), document)
                                 : DecodeDataDocument(bytes.data(), bytes.size(), document);
        if (!decoded && !reportedDamage) {
            reportedDamage = true;
            Report(category, damagedLine, true);
        }
        return decoded;
    };
    SavedFileRead read = ReadSavedFile(FileDriverSavedFileAccess(*mDriver, kMaxFileSize), mPath, decodes,
                                       [this, category](const std::string& text, bool isError) {
                                           Report(category, text, isError);
                                       });
    // Covers outcomes where the decoder never rejected any bytes, such as a file that was gone and
    // was recovered from its copy.
    if ((read.outcome == SavedFileOutcome::Recovered || read.outcome == SavedFileOutcome::Damaged) && !reportedDamage)
        Report(category, damagedLine, true);
    mAsidePath = read.asidePath;
    // A block set by an earlier read stays even if this one goes well; only a change of path lifts
    // it.
    mWriteBlocked = mWriteBlocked || read.writeBlocked;
    switch (read.outcome) {
    case SavedFileOutcome::Loaded:
        mSavedBytes = std::move(read.bytes);
        return DataFileLoad::Loaded;
    case SavedFileOutcome::Recovered:
        // The damaged file is aside (or the file was gone): the good copy is written in its place at once, so that the
        // file is whole again even when this run saves nothing more to it. When that write fails
        // nothing is known to be on disk under the file's name, and the next save writes it.
        mRecovered = true;
        // The block is tested first, so a damaged file that could not be moved aside is not
        // overwritten. Whatever happens to this write, the result is Loaded, because the document
        // itself was read.
        if (!mWriteBlocked && !read.bytes.empty() && mDriver->SaveFile(mPath, read.bytes.data(), read.bytes.size()))
            mSavedBytes = std::move(read.bytes);
        else
            Report(category, "Data file not rebuilt from its good copy: " + mPath, true);
        return DataFileLoad::Loaded;
    case SavedFileOutcome::Missing:
        return DataFileLoad::Missing;
    case SavedFileOutcome::Damaged:
        break;
    }
    document.Clear();
    return DataFileLoad::Damaged;
}

// Encodes first and touches the disk only with a non-empty result. Failures are reported and
// return false, while an unchanged document returns true without a write unless `onDevice` is set.
bool DataFileStore::Write(StructuredData& document, const char* category, bool onDevice)
{
    if (mDriver == nullptr || mPath.empty() || mWriteBlocked) {
        Report(category, "Data file not written: " + mPath, true);
        return false;
    }
    Buffer buffer;
    if (mFormat == DataFileFormat::CompactJson && document.GetRoot() != nullptr)
        JsonWriter().WriteToBuffer(buffer, document.GetRoot());
    else if (mFormat == DataFileFormat::Binary)
        document.WriteBinary(buffer);
    // A JSON store whose document has no root encodes nothing and ends here, so the existing file
    // is not replaced by an empty one.
    if (buffer.GetDataLen() == 0) {
        Report(category, "Data file write failed: " + mPath, true);
        return false;
    }
    const uint8_t* bytes = buffer.GetDataPtr();
    const size_t length = static_cast<size_t>(buffer.GetDataLen());
    // With no saved bytes the contents count as changed. Sizes are compared first, which also
    // keeps std::equal within the saved bytes.
    const bool unchanged =
        mSavedBytes && mSavedBytes->size() == length && std::equal(bytes, bytes + length, mSavedBytes->begin());
    // Unchanged contents may still wait in the background writer: a write on the device settles them.
    if (unchanged && !onDevice)
        return true;
    if (!(onDevice ? mDriver->WriteFile(mPath, bytes, length) : mDriver->SaveFile(mPath, bytes, length))) {
        // After a failed write the file's contents are no longer known. Forgetting them makes the
        // next call write even if the document has not changed.
        mSavedBytes.reset();
        Report(category, "Data file write failed: " + mPath, true);
        return false;
    }
    mSavedBytes.emplace(bytes, bytes + length);
    return true;
}

void DataFileStore::Report(const char* category, const std::string& text, bool isError) const
{
    if (mReport)
        mReport(category, text, isError);
}

// The cast keeps the low 32 bits: a stored 4294967301 reads as 5. The fallback is returned when
// the member is missing.
int32_t ReadInt32Member(const StructuredData::Node& object, const char* name, int32_t fallback)
{
    return static_cast<int32_t>(object.GetMemberInt64(name, fallback));
}

// Leaves `value` untouched when the member is missing or no string, so the caller's earlier value
// acts as the default. A caller that wants an empty result must clear it first.
void ReadStringMember(const StructuredData::Node& object, const char* name, std::string& value)
{
    const StructuredData::Node* node = object.FindMember(name);
    if (node != nullptr && node->IsString())
        value = node->GetStringValue();
}

// An id such as "ab_1" is returned unchanged, while "a/b", ".x", an empty id or one of 65
// characters is hashed. Refusing a leading dot also rules out "." and "..", which name folders.
// Changing these rules would change the file names of existing users, whose data would no longer
// be found.
std::string UserIdFileToken(const std::string& userId)
{
    bool plain = !userId.empty() && userId.size() <= kDataFileMaxPlainIdLength && userId[0] != '.';
    for (char c : userId)
        plain = plain && DataFileIsPlainIdChar(c);
    if (plain)
        return userId;
    Sha256Context context;
    Sha256Init(context);
    Sha256Update(context, userId.data(), static_cast<uint32_t>(userId.size()));
    uint8_t digest[32];
    Sha256Final(context, digest);
    return "h" + HexOfBytes(digest, sizeof(digest));
}

}  // namespace Tavo
