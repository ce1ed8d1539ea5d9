#include "game/data/DataFileStore.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/SHA256.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"

namespace Tavo {

namespace {

constexpr size_t kDataFileMaxPlainIdLength = 64;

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
    std::string text(reinterpret_cast<const char*>(bytes), length);
    if (!JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr) ||
        document.GetRoot() == nullptr || !document.GetRoot()->IsObject()) {
        document.Clear();
        return false;
    }
    return true;
}

bool DataFileStore::ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bool isDirectory = false;
    if (!mDriver->Exists(path, &isDirectory) || isDirectory || mDriver->GetFileSize(path) > kMaxFileSize)
        return false;
    bool read = false;
    std::unique_ptr<IFile> file = mDriver->ReadFileAsync(path);
    if (file && file->Wait() && !file->HasFailed() && file->GetSize() <= kMaxFileSize) {
        bytes.assign(file->GetBuffer(), file->GetBuffer() + file->GetSize());
        read = true;
    }
    if (file)
        file->Close();
    return read;
}

bool DataFileStore::ReadDocumentFile(const std::string& path, StructuredData& document, std::vector<uint8_t>& bytes)
{
    document.Clear();
    const bool decoded =
        ReadFileBytes(path, bytes) &&
        (mFormat == DataFileFormat::CompactJson ? DecodeJsonDocument(bytes.data(), bytes.size(), document)
                                                : DecodeDataDocument(bytes.data(), bytes.size(), document));
    if (!decoded)
        bytes.clear();
    return decoded;
}

DataFileLoad DataFileStore::Read(StructuredData& document, const char* category, const char* damagedLine)
{
    document.Clear();
    mSavedBytes.reset();
    mRecovered = false;
    if (mDriver == nullptr || mPath.empty())
        return DataFileLoad::Missing;
    if (!mDriver->Exists(mPath))
        return DataFileLoad::Missing;
    std::vector<uint8_t> bytes;
    if (ReadDocumentFile(mPath, document, bytes)) {
        KeepGoodCopy(bytes);
        mSavedBytes = std::move(bytes);
        return DataFileLoad::Loaded;
    }
    Report(category, damagedLine, true);
    KeepAside(category);
    // The copy left by the last good read holds all but what changed since; the file itself
    // is written again at the next save (nothing is known to be on disk under its name).
    std::vector<uint8_t> goodBytes;
    if (ReadDocumentFile(GetGoodCopyPath(), document, goodBytes)) {
        mRecovered = true;
        Report(category, "Data file recovered from its last good copy " + GetGoodCopyPath(), true);
        return DataFileLoad::Loaded;
    }
    document.Clear();
    return DataFileLoad::Damaged;
}

void DataFileStore::KeepGoodCopy(const std::vector<uint8_t>& bytes)
{
    // A copy with the same bytes is already a good one: compared, never decoded again.
    const std::string copy = GetGoodCopyPath();
    std::vector<uint8_t> keptBytes;
    if (ReadFileBytes(copy, keptBytes) && keptBytes == bytes)
        return;
    // A folder in the copy's place is moved aside by the writer; a copy that cannot be
    // written only costs the recovery, never the file itself.
    if (!mDriver->SaveFile(copy, bytes.data(), bytes.size()))
        Report("Load", "Last good copy not written: " + copy, true);
}

void DataFileStore::KeepAside(const char* category)
{
    const long long stamp = static_cast<long long>(std::time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof(suffix), ".damaged-%lld-%d", stamp, attempt);
        const std::string aside = mPath + suffix;
        if (mDriver->Exists(aside))
            continue;
        if (mDriver->MoveFile(mPath, aside) && !mDriver->Exists(mPath)) {
            mAsidePath = aside;
            Report(category, "Damaged data file kept as " + aside, true);
            return;
        }
        break;
    }
    // The damaged file stays where it is: never write defaults over it.
    mWriteBlocked = true;
    Report(category, "Damaged data file could not be moved; saving to it is disabled", true);
}

bool DataFileStore::Write(StructuredData& document, const char* category)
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
    if (buffer.GetDataLen() == 0) {
        Report(category, "Data file write failed: " + mPath, true);
        return false;
    }
    const uint8_t* bytes = buffer.GetDataPtr();
    const size_t length = static_cast<size_t>(buffer.GetDataLen());
    if (mSavedBytes && mSavedBytes->size() == length && std::equal(bytes, bytes + length, mSavedBytes->begin()))
        return true;
    if (!mDriver->SaveFile(mPath, bytes, length)) {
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

int32_t ReadInt32Member(const StructuredData::Node& object, const char* name, int32_t fallback)
{
    return static_cast<int32_t>(object.GetMemberInt64(name, fallback));
}

void ReadStringMember(const StructuredData::Node& object, const char* name, std::string& value)
{
    const StructuredData::Node* node = object.FindMember(name);
    if (node != nullptr && node->IsString())
        value = node->GetStringValue();
}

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
