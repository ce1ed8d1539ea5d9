#include "game/net/ResumableRequestInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/FileStore.h"
#include "TavoAppFramework/core/MD5.h"

namespace Tavo {

namespace fs = std::filesystem;

namespace {

// Parses an unsigned decimal number that fills the whole text.
bool ResumableParseCount(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 20) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
        if (next / 10 != value) {
            return false;
        }
        value = next;
    }
    return true;
}

} // namespace

ResumableRequestInfo::ResumableRequestInfo(const StructuredData& description, int64_t diskBufferSize,
                                           const std::string& targetPath, int64_t resumePosition,
                                           const std::string& cacheFolder)
    : mDescription(description),
      mDiskBufferSize(diskBufferSize >= 4096 && diskBufferSize <= (64 << 20) ? static_cast<size_t>(diskBufferSize)
                                                                            : 1048576u),
      mTargetPath(targetPath),
      mCacheFolder(cacheFolder),
      mDiscardExisting(resumePosition == -1)
{
    if (!mCacheFolder.empty()) {
        std::error_code ec;
        fs::create_directories(mCacheFolder, ec);
        if (mCacheFolder.back() != '/') {
            mCacheFolder += '/';
        }
    }
}

ResumableRequestInfo::~ResumableRequestInfo() = default;

std::string ResumableRequestInfo::PartialFileName(const std::string& targetPath, const std::string& url)
{
    if (targetPath.empty() || targetPath.back() == '/') {
        return std::string();
    }
    std::string stem = fs::path(targetPath).stem().string();
    if (stem.empty() || stem == "." || stem == ".." || stem.find('/') != std::string::npos) {
        return std::string();
    }
    return "partial_" + stem + "_" + MD5DigestToDecimalString(url);
}

bool ResumableRequestInfo::ParseContentRange(const std::string& text, uint64_t& first, uint64_t& last,
                                             uint64_t& total)
{
    const std::string unit = "bytes ";
    if (text.compare(0, unit.size(), unit) != 0) {
        return false;
    }
    size_t dash = text.find('-', unit.size());
    size_t slash = text.find('/', unit.size());
    if (dash == std::string::npos || slash == std::string::npos || dash > slash) {
        return false;
    }
    if (!ResumableParseCount(text.substr(unit.size(), dash - unit.size()), first) ||
        !ResumableParseCount(text.substr(dash + 1, slash - dash - 1), last) || last < first) {
        return false;
    }
    std::string totalText = text.substr(slash + 1);
    if (totalText == "*") {
        total = kUnknownSize;
        return true;
    }
    return ResumableParseCount(totalText, total) && last < total;
}

bool ResumableRequestInfo::Fail(int code)
{
    mErrorCode = code;
    return false;
}

void ResumableRequestInfo::DeletePartialFiles()
{
    std::error_code ec;
    if (!mPartialPath.empty()) {
        fs::remove(mPartialPath, ec);
        fs::remove(mMetaPath, ec);
    }
}

bool ResumableRequestInfo::ReadMetaFile(uint64_t& count, std::string& validator) const
{
    std::ifstream meta(mMetaPath, std::ios::binary);
    std::string line;
    if (!meta || !std::getline(meta, line) || !ResumableParseCount(line, count)) {
        return false;
    }
    std::getline(meta, validator);
    if (validator.size() > 63) {
        validator.resize(63);
    }
    return true;
}

bool ResumableRequestInfo::WriteMetaFile()
{
    std::string text = std::to_string(mResumePosition) + '\n' + mValidator + '\n';
    return WriteFileReplacing(mMetaPath, text.data(), text.size());
}

ResumableRequestInfo::Prepared ResumableRequestInfo::PrepareRequest(IHttpTransaction* transaction,
                                                                    const std::string& url)
{
    transaction->SetHeader("Accept-Encoding", "identity");
    std::string name = PartialFileName(mTargetPath, url);
    if (name.empty() || mCacheFolder.empty()) {
        Fail(kBadTargetPath);
        return Prepared::Error;
    }
    mPartialPath = mCacheFolder + name;
    mMetaPath = mPartialPath + ".txt";
    std::error_code ec;
    if (!mDiscardExisting && fs::is_regular_file(mPartialPath, ec)) {
        uint64_t size = fs::file_size(mPartialPath, ec);
        uint64_t count = 0;
        std::string validator;
        if (!ec && ReadMetaFile(count, validator) && count >= 1 &&
            count <= static_cast<uint64_t>(kMaxResumeCount) && size >= count) {
            mExpectedSize = size;
            mValidator = validator;
            if (size == count) {
                mResumePosition = count;
                mReceived = count;
                return Complete() ? Prepared::AlreadyComplete : Prepared::Error;
            }
            mResumePosition = count;
            transaction->SetHeader("Range", "bytes=" + std::to_string(count) + "-");
            transaction->SetHeader("If-Range", mValidator);
            return Prepared::Send;
        }
    }
    DeletePartialFiles();
    mResumePosition = 0;
    mExpectedSize = kUnknownSize;
    return Prepared::Send;
}

bool ResumableRequestInfo::OnResponse(long status, const std::string& contentRange, const std::string& lastModified,
                                      int64_t contentLength)
{
    mBuffer.clear();
    mBuffer.reserve(mDiskBufferSize);
    if (!contentRange.empty()) {
        // The server continues the partial file: only an exact continuation is accepted.
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t total = 0;
        bool exact = status == 206 && mResumePosition > 0 && ParseContentRange(contentRange, first, last, total) &&
                     first == mResumePosition && total == mExpectedSize && last + 1 == total;
        if (!exact) {
            DeletePartialFiles();
            return Fail(kSizeMismatch);
        }
        mReceived = mResumePosition;
        return true;
    }
    if (status == 206) {
        DeletePartialFiles();
        return Fail(kSizeMismatch);
    }
    // The whole file (a fresh download, or a server that ignored the range).
    DeletePartialFiles();
    mValidator = lastModified.size() > 63 ? lastModified.substr(0, 63) : lastModified;
    mExpectedSize = contentLength >= 0 ? static_cast<uint64_t>(contentLength) : kUnknownSize;
    mResumePosition = 0;
    mReceived = 0;
    std::ofstream create(mPartialPath, std::ios::binary | std::ios::trunc);
    if (!create) {
        return Fail(kCouldNotCreateFile);
    }
    create.close();
    if (mExpectedSize != kUnknownSize && mExpectedSize <= kMaxPreallocateBytes) {
        std::error_code ec;
        fs::resize_file(mPartialPath, mExpectedSize, ec);
        if (ec) {
            DeletePartialFiles();
            return Fail(kCouldNotCreateFile);
        }
    }
    return WriteMetaFile() || Fail(kCouldNotCreateFile);
}

bool ResumableRequestInfo::Flush()
{
    if (mBuffer.empty()) {
        return true;
    }
    std::fstream file(mPartialPath, std::ios::binary | std::ios::in | std::ios::out);
    if (!file) {
        DeletePartialFiles();
        return Fail(kCouldNotWriteToFile);
    }
    file.seekp(static_cast<std::streamoff>(mResumePosition));
    file.write(reinterpret_cast<const char*>(mBuffer.data()), static_cast<std::streamsize>(mBuffer.size()));
    file.flush();
    if (!file) {
        DeletePartialFiles();
        return Fail(kCouldNotWriteToFile);
    }
    file.close();
    mResumePosition += mBuffer.size();
    mBuffer.clear();
    if (!WriteMetaFile()) {
        DeletePartialFiles();
        return Fail(kCouldNotWriteToFile);
    }
    return true;
}

bool ResumableRequestInfo::Write(const void* bytes, size_t length)
{
    if (mErrorCode != 0) {
        return false;
    }
    if (mExpectedSize != kUnknownSize && mReceived + length > mExpectedSize) {
        return Fail(kSizeMismatch);
    }
    const uint8_t* start = static_cast<const uint8_t*>(bytes);
    mBuffer.insert(mBuffer.end(), start, start + length);
    mReceived += length;
    if (mBuffer.size() >= mDiskBufferSize) {
        return Flush();
    }
    return true;
}

void ResumableRequestInfo::Interrupt()
{
    if (mErrorCode == 0) {
        Flush();
    }
}

bool ResumableRequestInfo::Complete()
{
    if (mErrorCode != 0) {
        return false;
    }
    if (mExpectedSize == kUnknownSize) {
        mExpectedSize = mReceived;  // a body without a length ends where it ends
    }
    if (mReceived != mExpectedSize) {
        return Fail(kSizeMismatch);
    }
    if (!Flush()) {
        return false;
    }
    std::error_code ec;
    if (mExpectedSize <= kMaxPreallocateBytes) {
        fs::resize_file(mPartialPath, mExpectedSize, ec);
    }
    fs::path target(mTargetPath);
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ec);
    }
    fs::rename(mPartialPath, mTargetPath, ec);
    if (ec) {
        // Across file systems a rename fails: copy, then remove.
        std::error_code copyError;
        fs::copy_file(mPartialPath, mTargetPath, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            return Fail(kFailedToCopyFile);
        }
    }
    DeletePartialFiles();
    return true;
}

} // namespace Tavo
