#pragma once

// A resumable download: the body of a request goes through a disk buffer into
// a partial file in the private cache area, with a meta file next to it that
// records how many bytes are safely on disk and the server's "Last-Modified".
// When the download is interrupted, the next request for the same URL and
// target asks only for the rest ("Range" from the recorded count, "If-Range"
// with the validator). The reply's "Content-Range" must continue exactly at
// the recorded count and name the same total, or nothing of it is written; a
// server that ignores the range (200 without "Content-Range") restarts the
// file from zero. Sizes are 64-bit; the partial file is pre-allocated only up
// to kMaxPreallocateBytes; partial and meta files are named by the URL's
// digest and the target's bare file name, so they always stay in the cache area.
//
// The disk writes run on the main thread, a buffer at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/StructuredData.h"

namespace Tavo {

class IHttpTransaction;

class ResumableRequestInfo {
public:
    static constexpr int kCouldNotCreateFile = 1401;
    static constexpr int kCouldNotWriteToFile = 1402;
    static constexpr int kFailedToCopyFile = 1403;
    static constexpr int kBadTargetPath = 1404;
    static constexpr int kSizeMismatch = 1405;
    static constexpr const char* kErrorDomain = "com.vexlin.ResumeRequestError";
    static constexpr uint64_t kUnknownSize = UINT64_MAX;
    static constexpr uint64_t kMaxPreallocateBytes = 256ull * 1024ull * 1024ull;
    static constexpr int64_t kMaxResumeCount = 2147483647;

    enum class Prepared { Send, AlreadyComplete, Error };

    ResumableRequestInfo(const StructuredData& description, int64_t diskBufferSize, const std::string& targetPath,
                         int64_t resumePosition, const std::string& cacheFolder);
    virtual ~ResumableRequestInfo();

    // Before the transaction starts: picks the partial file, resumes or starts
    // afresh and sets the request headers. AlreadyComplete: the partial file
    // was whole and has been moved to the target. Error: see GetErrorCode.
    Prepared PrepareRequest(IHttpTransaction* transaction, const std::string& url);
    static bool IsResumableStatus(long status) { return status == 200 || status == 203 || status == 206; }
    // Start of the body; false (with an error code) when the reply cannot be
    // written into the partial file.
    bool OnResponse(long status, const std::string& contentRange, const std::string& lastModified,
                    int64_t contentLength);
    // One body chunk; false on a write failure.
    bool Write(const void* bytes, size_t length);
    // The body ended: false (with an error code) when sizes differ or the file
    // cannot be finished; true when the target file is in place.
    bool Complete();
    // The transfer broke off: writes what arrived so the next request resumes.
    void Interrupt();

    int GetErrorCode() const { return mErrorCode; }
    uint64_t GetReceived() const { return mReceived; }
    uint64_t GetExpectedSize() const { return mExpectedSize; }
    uint64_t GetResumePosition() const { return mResumePosition; }
    const std::string& GetTargetPath() const { return mTargetPath; }
    const std::string& GetPartialPath() const { return mPartialPath; }
    const StructuredData& GetDescription() const { return mDescription; }

    // "partial_" + bare file name of the target without extension + "_" + URL digest; empty when
    // the target has no usable file name.
    static std::string PartialFileName(const std::string& targetPath, const std::string& url);
    // Parses "bytes first-last/total" (total may be "*"); false for anything else.
    static bool ParseContentRange(const std::string& text, uint64_t& first, uint64_t& last, uint64_t& total);

private:
    bool Flush();
    bool WriteMetaFile();
    bool ReadMetaFile(uint64_t& count, std::string& validator) const;
    void DeletePartialFiles();
    bool Fail(int code);

    StructuredData mDescription;
    size_t mDiskBufferSize;
    std::string mTargetPath;
    std::string mCacheFolder;
    std::string mPartialPath;
    std::string mMetaPath;
    std::string mValidator;
    uint64_t mExpectedSize = kUnknownSize;
    uint64_t mReceived = 0;
    uint64_t mResumePosition = 0;
    bool mDiscardExisting = false;
    std::vector<uint8_t> mBuffer;
    int mErrorCode = 0;
};

} // namespace Tavo
