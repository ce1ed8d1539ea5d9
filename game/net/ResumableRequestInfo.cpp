/*
 * Carries one download from request to finished file: bytes gather in two memory buffers, tasks on
 * the download's queue write them to a partial file, and a small meta file records how far the
 * writing got. PrepareRequest picks the files and the queue, OnResponse decides between continuing
 * and starting over, Write fills and swaps the buffers, and Complete, Interrupt or Abandon queues
 * the ending. Attach and SetTargetFolders have to come before PrepareRequest, which uses what they
 * store. The main thread and the worker share the recorded position, the validator and the busy
 * flags under mMutex, while claims on partial files are shared by all downloads under a separate
 * lock.
 */
#include "game/net/ResumableRequestInfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <map>
#include <random>

#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceListener.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/ResumableDownloadTasks.h"

namespace Tavo {

namespace fs = std::filesystem;

namespace {

// Parses an unsigned decimal number that fills the whole text.
bool ResumableParseCount(const std::string& text, uint64_t& value)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused at
    // once. Callers must not use value after a false return, since it may hold a partly parsed
    // number.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        uint64_t next = value * 10 + static_cast<uint64_t>(c - '0');
        // Detects overflow: a wrapped result no longer divides back to the previous value. For
        // 18446744073709551616 the last step wraps to 0, and 0 / 10 differs from
        // 1844674407370955161.
        if (next / 10 != value) {
            return false;
        }
        value = next;
    }
    return true;
}

// The partial files that live downloads of this process are using.
std::mutex& ResumableClaimsLock()
{
    static std::mutex lock;
    return lock;
}

// Partial file path -> the identity of the download using it.
std::map<std::string, std::string>& ResumableClaims()
{
    // Read and changed only while ResumableClaimsLock is held; both PrepareRequest and
    // ReleasePartial take it first.
    static std::map<std::string, std::string> claims;
    return claims;
}

// The third line of a meta file: whose partial file it is (empty in files written before it was kept).
std::string ResumableMetaIdentity(const std::string& metaPath)
{
    // A meta file that is missing or has fewer than three lines gives an empty identity, which
    // PrepareRequest treats as a partial file without a known owner.
    std::ifstream meta(metaPath, std::ios::binary);
    std::string line;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(meta, line)) {
            return std::string();
        }
    }
    return line;
}

// What a meta file's fourth line says of a partial file kept for one start only: this mark, then
// a token of the start, drawn once per process.
constexpr const char* kThisStartMark = "start ";

const std::string& ResumableStartToken()
{
    // The initializer of a local static runs once even when threads race for it, so every meta
    // file written by this process carries the same token. Two random draws fill the upper and
    // lower halves, and the clock is mixed in.
    static const std::string token = [] {
        std::random_device random;
        const uint64_t drawn = (static_cast<uint64_t>(random()) << 32) ^ random() ^
                               static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        return std::to_string(drawn);
    }();
    return token;
}

// Whether text is a relative path of plain parts: no empty, "." or ".." part, no backslash, no
// control byte.
bool ResumablePlainRelativePath(const std::string& text)
{
    if (text.empty() || text.front() == '/') {
        return false;
    }
    for (char c : text) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and would wrongly count as a control byte.
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    size_t start = 0;
    for (;;) {
        // Walks the parts between slashes. For "a/b/" the last round starts at the end of the text
        // and finds an empty part, so a path with a trailing slash is refused too.
        const size_t end = text.find('/', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

// A folder with its links resolved (as far as it exists), without a trailing separator.
std::string ResumableRealFolder(const fs::path& folder, std::error_code& ec)
{
    fs::path real = fs::weakly_canonical(folder, ec);
    if (ec) {
        return std::string();
    }
    // A path such as "/data/app/" has an empty file name, and its parent is "/data/app". The root
    // itself has no relative part, which stops the loop there instead of letting it spin forever.
    while (!real.has_filename() && real.has_relative_path()) {
        real = real.parent_path();
    }
    return real.string();
}

} // namespace

// A buffer size outside 4096 bytes to 64 MiB is replaced by 1 MiB. Of resumePosition only the
// value -1 matters, asking to discard an existing partial file; any other value is ignored,
// because the real position comes from the meta file.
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
    // These counters arrive through the description that MakeSendAgainDescription built for this
    // try. A negative value is raised to zero so that it cannot buy extra tries.
    mSentAgain = std::max<int64_t>(0, mDescription.GetInt64("$.sentAgain", 0));
    mRestartsFromZero = std::max<int64_t>(0, mDescription.GetInt64("$.restartedFromZero", 0));
    mThisStartOnly =
        mDescription.GetBool((std::string("$.") + NetworkServiceManager::kThisStartOnlyKey).c_str(), false);
    const int64_t maxDownload = mDescription.GetInt64("$.maxDownloadBytes", 0);
    if (maxDownload > 0 && static_cast<uint64_t>(maxDownload) < mMaxSize) {
        mMaxSize = static_cast<uint64_t>(maxDownload);
    }
    if (!mCacheFolder.empty()) {
        std::error_code ec;
        fs::create_directories(mCacheFolder, ec);
        // PrepareRequest appends file names directly to this text, so it has to end in a slash.
        if (mCacheFolder.back() != '/') {
            mCacheFolder += '/';
        }
    }
}

ResumableRequestInfo::~ResumableRequestInfo()
{
    ReleasePartial();
}

void ResumableRequestInfo::ReleasePartial()
{
    std::lock_guard<std::mutex> lock(ResumableClaimsLock());
    // The flag makes a second call harmless. Without it, the destructor could erase a claim that
    // another download took on the same path after this one had released it.
    if (mClaimedPartial) {
        ResumableClaims().erase(mPartialPath);
        mClaimedPartial = false;
    }
}

bool ResumableRequestInfo::ConfineTarget(const std::string& targetPath, const std::vector<std::string>& folders,
                                         std::string& confined)
{
    confined.clear();
    if (targetPath.empty()) {
        return false;
    }
    for (const std::string& folder : folders) {
        if (folder.size() < 2 || folder.front() != '/') {
            continue;  // only absolute folders count
        }
        // The trailing slash keeps the prefix test on whole folder names: "/data/app" must not
        // match "/data/apple/x".
        const std::string root = folder.back() == '/' ? folder : folder + '/';
        std::string relative;
        if (targetPath.front() != '/') {
            // The comparison is by address, so a relative target is accepted only with the first
            // entry of the list. If that entry was skipped for not being absolute, the target is
            // refused rather than placed under a later folder.
            if (&folder != &folders.front()) {
                return false;  // a relative target belongs to the first folder only
            }
            relative = targetPath;
        } else if (targetPath.compare(0, root.size(), root) == 0) {
            relative = targetPath.substr(root.size());
        } else {
            continue;
        }
        if (!ResumablePlainRelativePath(relative)) {
            return false;
        }
        // The folders on the way may exist already: none of them may lead out through a link.
        std::error_code ec;
        const std::string rootText = ResumableRealFolder(root.substr(0, root.size() - 1), ec);
        const std::string parentText = ResumableRealFolder(fs::path(root + relative).parent_path(), ec);
        // A successful second call clears ec, so a failure of the first call is recognised by its
        // empty rootText.
        if (ec || rootText.empty() || parentText.empty()) {
            return false;
        }
        // After links are resolved, the parent must be the root itself or lie below it. With root
        // "/data/app", a folder "/data/app/maps" that links to "/other" resolves to "/other" and
        // is refused.
        if (parentText != rootText && parentText.compare(0, rootText.size() + 1, rootText + "/") != 0) {
            return false;
        }
        confined = root + relative;
        return true;
    }
    return false;
}

void ResumableRequestInfo::Attach(NetworkServiceManager* service, AsyncTaskManager* tasks,
                                  NetworkServiceListener* listener, uint64_t userValue, int32_t requestId)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mService = service;
    mTasks = tasks;
    mListener = listener;
    mUserValue = userValue;
    mRequestId = requestId;
}

void ResumableRequestInfo::AbandonListener()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mListener = nullptr;
}

NetworkServiceListener* ResumableRequestInfo::GetListener() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mListener ? mListener : DummyNetworkServiceListener::Get();
}

void ResumableRequestInfo::MakeErrorData(StructuredData& target, const std::string& url, int code,
                                         const NetworkServiceListener& listener)
{
    if (code == kBadTargetPath || code == kSizeMismatch) {
        NetworkServiceManager::MakeErrorData(target, url, FormatString("%s: %d", kErrorDomain, code));
        return;
    }
    target.Clear();
    target.BeginObject();
    target.AddInt64("errorID", code);
    target.AddString("error", listener.GetErrorString(code).c_str());
    target.EndObject();
}

// For "/files/maps/level.dat" the result is "partial_level_" plus the digest of the URL. The
// folder is not part of the name, so one URL saved to two folders gives the same name twice;
// PrepareRequest settles that.
std::string ResumableRequestInfo::PartialFileName(const std::string& targetPath, const std::string& url)
{
    if (targetPath.empty() || targetPath.back() == '/') {
        return std::string();
    }
    std::string stem = fs::path(targetPath).stem().string();
    if (stem.empty() || stem == "." || stem == ".." || stem.find('/') != std::string::npos) {
        return std::string();
    }
    for (char c : stem) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return std::string();  // control bytes (a zero above all) make no file name
        }
    }
    return "partial_" + stem + "_" + MD5DigestToDecimalString(url);
}

// A meta file with fewer than four lines, or a fourth line without the mark, gives false: its
// partial file is not tied to any start.
bool ResumableRequestInfo::IsKeptForAnotherStart(const std::string& metaPath)
{
    std::ifstream meta(metaPath, std::ios::binary);
    std::string line;
    for (int i = 0; i < 4; ++i) {
        if (!std::getline(meta, line)) {
            return false;
        }
    }
    const std::string mark = kThisStartMark;
    return line.compare(0, mark.size(), mark) == 0 && line.substr(mark.size()) != ResumableStartToken();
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

// Copies the named members of the description except the three counted ones, which are left out so
// that the updated values added below do not stand next to old ones.
void ResumableRequestInfo::MakeSendAgainDescription(StructuredData& out) const
{
    static const char* const kCounted[] = {"sentAgain", "restartedFromZero", "diskBufferSize"};
    out.Clear();
    out.BeginObject();
    if (const StructuredData::Node* root = mDescription.GetRoot(); root && root->IsContainer()) {
        for (const StructuredData::Node* node = root->ChildrenBegin(); node != root->ChildrenEnd(); node = node->Next()) {
            const char* name = node->GetName();
            if (!name || std::any_of(std::begin(kCounted), std::end(kCounted),
                                     [name](const char* counted) { return std::strcmp(name, counted) == 0; })) {
                continue;
            }
            out.AddValue(name, node);
        }
    }
    out.AddInt64("sentAgain", mSentAgain + 1);
    out.AddInt64("restartedFromZero", mRestartsFromZero + (mRestartedFromZero ? 1 : 0));
    // The cap equals the largest size the constructor accepts; anything above it would fall back
    // to 1 MiB there. Starting from 1 MiB, the three allowed repeats use 2, 4 and 8 MiB.
    out.AddInt64("diskBufferSize", static_cast<int64_t>(std::min<size_t>(mDiskBufferSize * 2, size_t{64} << 20)));
    out.EndObject();
}

// Returns false so that bool methods can record the code and leave in one statement. Nothing
// resets the code: from then on Write and Complete refuse, and Abandon no longer queues the
// current buffer.
bool ResumableRequestInfo::Fail(int code)
{
    mErrorCode = code;
    return false;
}

void ResumableRequestInfo::DeletePartialFiles()
{
    std::error_code ec;
    // Before PrepareRequest has chosen a path there is nothing to delete. Errors are ignored, and
    // a file that does not exist is not an error for remove.
    if (!mPartialPath.empty()) {
        fs::remove(mPartialPath, ec);
        fs::remove(mMetaPath, ec);
        fs::remove(mMetaPath + ".new", ec);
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
    std::string text;
    {
        // The lock covers only the building of the text. The file is written without it, so the
        // main thread does not wait for the disk here.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        text = std::to_string(mResumePosition) + '\n' + mValidator + '\n' + mIdentity + '\n';
    }
    if (mThisStartOnly) {
        text += kThisStartMark + ResumableStartToken() + '\n';
    }
    // Replaced whole (never a half-written position), but not flushed to the device: the part file
    // it describes is not either, and a position lost to a power cut only makes the download start
    // again, from an earlier copy's position or from the beginning. Flushing it (and its folder)
    // after every buffer cost a start that fetched only its digest lists twenty syncs.
    const std::string temporary = mMetaPath + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing comes before the test because buffered bytes may reach the file only now, and a
        // failure to write them shows in the stream state afterwards.
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, mMetaPath, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

void ResumableRequestInfo::AddTask(std::unique_ptr<IAsyncNetworkTask> task)
{
    // Without a task manager or a chosen queue the task is simply destroyed, and callers are not
    // told.
    if (mTasks && !mQueueName.empty()) {
        // With the queue already gone the task is dropped: nothing waits for it.
        std::unique_ptr<IAsyncNetworkTask> refused = mTasks->AddTaskToQueue(std::move(task), mQueueName);
    }
}

void ResumableRequestInfo::QueueCurrentBuffer()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mCurrent < 0 || mBuffers[mCurrent].empty()) {
        return;
    }
    // The flag is set under the lock WriteBuffer needs to clear it, so it cannot be set after the
    // write has already finished. The caller must then move mCurrent on, to the other buffer or to
    // -1, because the worker reads this one without a lock.
    mBusy[mCurrent] = true;
    AddTask(std::make_unique<AsyncWriteBytesToFileAtTask>(shared_from_this(), mCurrent));
}

ResumableRequestInfo::Prepared ResumableRequestInfo::PrepareRequest(IHttpTransaction* transaction,
                                                                    const std::string& url)
{
    // Asks for the body uncompressed, since byte counts, ranges and sizes are all compared with
    // the file as it lies on disk.
    transaction->SetHeader("Accept-Encoding", "identity");
    std::string confined;
    if (mTargetPath.empty() || !ConfineTarget(mTargetPath, mTargetFolders, confined)) {
        Fail(kBadTargetPath);
        return Prepared::Error;
    }
    mTargetPath = confined;
    std::string name = PartialFileName(mTargetPath, url);
    if (name.empty() || mCacheFolder.empty()) {
        Fail(kBadTargetPath);
        return Prepared::Error;
    }
    // The target is already absolute here, so a relative and an absolute spelling of the same
    // place give one identity.
    mIdentity = MD5ToHexString(url + '\n' + mTargetPath);
    {
        // The file name rule is kept so that partial files already on disk are found again,
        // but it gives unrelated downloads one name often. No two live downloads ever share a
        // partial file and its meta file: a name held by another download, or whose meta file
        // names another download, gives way to one made of this download's own identity. The
        // same download twice at once is refused while the first lives.
        std::lock_guard<std::mutex> lock(ResumableClaimsLock());
        std::map<std::string, std::string>& claims = ResumableClaims();
        if (!mClaimedPartial) {
            std::string path = mCacheFolder + name;
            auto held = claims.find(path);
            // A live claim decides the owner; only without one is the meta file on disk asked.
            const std::string owner = held != claims.end() ? held->second : ResumableMetaIdentity(path + ".txt");
            if (held != claims.end() || (!owner.empty() && owner != mIdentity)) {
                if (owner == mIdentity) {
                    Fail(kCouldNotCreateFile);
                    return Prepared::Error;
                }
                // Keeps the name up to its last underscore and puts the identity behind it, such
                // as "partial_level_" plus the hex digest. As the identity covers URL and target,
                // a claim on this path means the same download is already running.
                path = mCacheFolder + name.substr(0, name.rfind('_') + 1) + mIdentity;
                if (claims.count(path) != 0) {
                    Fail(kCouldNotCreateFile);
                    return Prepared::Error;
                }
            }
            // Looking up and claiming happen under one lock, so two downloads cannot both find the
            // same path free.
            claims.emplace(path, mIdentity);
            mClaimedPartial = true;
            mPartialPath = path;
        }
    }
    mMetaPath = mPartialPath + ".txt";
    if (mTasks) {
        // The queue of an earlier download may still exist under this name, so the first unused
        // number is taken: "_0", then "_1" and so on.
        for (int n = 0;; ++n) {
            std::string queueName = name + "_" + std::to_string(n);
            if (!mTasks->FindQueue(queueName)) {
                mQueueName = queueName;
                mTasks->GetOrCreateQueue(queueName);
                break;
            }
        }
    }
    std::error_code ec;
    if (!mDiscardExisting && fs::is_regular_file(mPartialPath, ec)) {
        uint64_t size = fs::file_size(mPartialPath, ec);
        uint64_t count = 0;
        std::string validator;
        if (!ec && ReadMetaFile(count, validator) && count >= 1 &&
            count <= static_cast<uint64_t>(kMaxResumeCount) && size >= count) {
            std::lock_guard<std::recursive_mutex> lock(mMutex);
            mExpectedSize = size;
            mValidator = validator;
            mResumePosition = count;
            if (size == count) {
                // Whole already: only the move and the report are left.
                mReceived = count;
                mCurrent = -1;
                AddTask(std::make_unique<AsyncFinalizeResumeRequestTask>(shared_from_this()));
                AddTask(std::make_unique<AsyncQueueCompletedSuccessfullyTask>(shared_from_this()));
                return Prepared::AlreadyComplete;
            }
            // With 400 bytes recorded the header is "bytes=400-": offsets start at zero, so byte
            // 400 is the first one missing.
            transaction->SetHeader("Range", "bytes=" + std::to_string(count) + "-");
            // When the file on the server has changed since, the server answers with the whole new
            // file instead of a range, and OnResponse then starts from zero.
            transaction->SetHeader("If-Range", mValidator);
            return Prepared::Send;
        }
    }
    DeletePartialFiles();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mResumePosition = 0;
    mExpectedSize = kUnknownSize;
    return Prepared::Send;
}

bool ResumableRequestInfo::OnResponse(long status, const std::string& contentRange, const std::string& lastModified,
                                      int64_t contentLength)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (std::vector<uint8_t>& buffer : mBuffers)
        buffer.clear();
    mCurrent = 0;
    if (!contentRange.empty()) {
        // The server continues the partial file: only an exact continuation is accepted.
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t total = 0;
        // With 400 of 1000 bytes recorded, only "bytes 400-999/1000" passes. "bytes 400-799/1000"
        // is refused because it stops before the end of the file.
        bool exact = status == 206 && mResumePosition > 0 && ParseContentRange(contentRange, first, last, total) &&
                     first == mResumePosition && total == mExpectedSize && last + 1 == total;
        if (!exact || total > mMaxSize) {
            DeletePartialFiles();
            return Fail(kSizeMismatch);
        }
        // mReceived counts from the start of the file, not of this reply, so it can be compared
        // directly with the full size.
        mReceived = mResumePosition;
        ReserveBuffers();
        return true;
    }
    // Part of a file without a stated position cannot be placed, so it is refused.
    if (status == 206) {
        DeletePartialFiles();
        return Fail(kSizeMismatch);
    }
    // The whole file (a fresh download, or a server that ignored the range).
    if (mResumePosition > 0) {
        // Earlier restarts of 0 or 1 let this one go ahead; with 2 the download fails.
        if (mRestartsFromZero >= kMaxRestartsFromZero) {
            // It would only send the whole file again each time it is asked for the rest.
            DeletePartialFiles();
            return Fail(kSizeMismatch);
        }
        mRestartedFromZero = true;
    }
    mValidator = lastModified.size() > 63 ? lastModified.substr(0, 63) : lastModified;
    mExpectedSize = contentLength >= 0 ? static_cast<uint64_t>(contentLength) : kUnknownSize;
    if (mExpectedSize != kUnknownSize && mExpectedSize > mMaxSize) {
        mExpectedSize = kUnknownSize;
        DeletePartialFiles();
        return Fail(kSizeMismatch);
    }
    mResumePosition = 0;
    mReceived = 0;
    ReserveBuffers();
    // Queued before any write, because WriteBuffer opens the partial file in a mode that does not
    // create it.
    AddTask(std::make_unique<AsyncCreateFileOfSizeTask>(shared_from_this()));
    return true;
}

void ResumableRequestInfo::ReserveBuffers()
{
    // The second test also keeps the subtraction below from wrapping around, as both values are
    // unsigned.
    if (mExpectedSize == kUnknownSize || mExpectedSize < mReceived)
        return;
    const size_t room = static_cast<size_t>(std::min<uint64_t>(mExpectedSize - mReceived, mDiskBufferSize));
    for (std::vector<uint8_t>& buffer : mBuffers)
        buffer.reserve(room);
}

bool ResumableRequestInfo::CreatePartialFile()
{
    uint64_t size;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        size = mExpectedSize;
    }
    DeletePartialFiles();
    std::ofstream create(mPartialPath, std::ios::binary | std::ios::trunc);
    if (!create) {
        return false;
    }
    create.close();
    if (size != kUnknownSize && size <= kMaxPreallocateBytes) {
        std::error_code ec;
        fs::resize_file(mPartialPath, size, ec);
        if (ec) {
            return false;
        }
    }
    // The meta file now records position 0, which PrepareRequest does not accept for resuming, but
    // it already names the owner of the partial file.
    return WriteMetaFile();
}

bool ResumableRequestInfo::WriteBuffer(int index)
{
    uint64_t position;
    std::vector<uint8_t>* buffer;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        position = mResumePosition;
        buffer = &mBuffers[index];
    }
    // The main thread leaves a busy buffer alone, so it is read here unlocked.
    bool ok = true;
    {
        // Opening for both reading and writing keeps the existing content; opening for output
        // alone would truncate the file and lose the earlier buffers.
        std::fstream file(mPartialPath, std::ios::binary | std::ios::in | std::ios::out);
        if (!file) {
            ok = false;
        } else {
            file.seekp(static_cast<std::streamoff>(position));
            file.write(reinterpret_cast<const char*>(buffer->data()), static_cast<std::streamsize>(buffer->size()));
            file.flush();
            ok = static_cast<bool>(file);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (ok) {
            // The position advances only after the bytes were written and flushed, and the meta
            // file follows last. From position 4096, a buffer of 1000 bytes gives 5096; on failure
            // it stays 4096, so a later request asks for those bytes again.
            mResumePosition = position + buffer->size();
        }
        buffer->clear();
        mBusy[index] = false;
    }
    return ok && WriteMetaFile();
}

bool ResumableRequestInfo::MoveToTarget()
{
    // Checked again right before folders are made: a link may have appeared on the way since.
    std::string confined;
    if (!ConfineTarget(mTargetPath, mTargetFolders, confined) || confined != mTargetPath) {
        return false;
    }
    std::error_code ec;
    fs::path target(mTargetPath);
    if (target.has_parent_path()) {
        // An error here is not tested on its own: without the folder, both the rename and the copy
        // below fail.
        fs::create_directories(target.parent_path(), ec);
    }
    fs::rename(mPartialPath, mTargetPath, ec);
    if (ec) {
        // Across file systems a rename fails: copy, then the partial files go.
        std::error_code copyError;
        fs::copy_file(mPartialPath, mTargetPath, fs::copy_options::overwrite_existing, copyError);
        if (copyError) {
            return false;
        }
    }
    return true;
}

ResumableRequestInfo::Written ResumableRequestInfo::Write(const void* bytes, size_t length)
{
    if (mErrorCode != 0) {
        return Written::Failed;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mCurrent < 0) {
        return Written::SendAgain;  // the transfer was already given up
    }
    // Checked before anything is copied, so a chunk that goes too far is not kept even in part:
    // with 900 of 1000 bytes received, a chunk of 200 fails. When the size is unknown, only the
    // upper limit applies.
    if ((mExpectedSize != kUnknownSize && mReceived + length > mExpectedSize) || mReceived + length > mMaxSize) {
        Fail(kSizeMismatch);
        return Written::Failed;
    }
    // A full buffer is handed over when the next chunk does not fit: at a size of 4096, 4000 held
    // bytes and a chunk of 200 trigger it. A chunk larger than a whole buffer goes into an empty
    // one, which grows to take it.
    if (!mBuffers[mCurrent].empty() && mBuffers[mCurrent].size() + length > mDiskBufferSize) {
        QueueCurrentBuffer();
        mCurrent ^= 1;
        if (mBusy[mCurrent]) {
            // The disk is two buffers behind: stop, and send again from what is recorded,
            // a bounded number of times.
            mCurrent = -1;
            if (mSentAgain >= kMaxSendAgain) {
                Fail(kCouldNotWriteToFile);
                return Written::Failed;
            }
            AddTask(std::make_unique<AsyncRemakeRequestTask>(shared_from_this()));
            return Written::SendAgain;
        }
    }
    const uint8_t* start = static_cast<const uint8_t*>(bytes);
    mBuffers[mCurrent].insert(mBuffers[mCurrent].end(), start, start + length);
    mReceived += length;
    return Written::Kept;
}

bool ResumableRequestInfo::Complete()
{
    if (mErrorCode != 0) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mCurrent < 0) {
        return true;  // already handed to a task that ends the download
    }
    if (mExpectedSize == kUnknownSize) {
        mExpectedSize = mReceived;  // a body without a length ends where it ends
    }
    // Only a body that is too short gets here, as Write already refuses one that is too long.
    if (mReceived != mExpectedSize) {
        return Fail(kSizeMismatch);
    }
    // The order matters: the last bytes must be in the partial file before it is moved, and the
    // listener hears of success only after the move.
    QueueCurrentBuffer();
    mCurrent = -1;
    AddTask(std::make_unique<AsyncFinalizeResumeRequestTask>(shared_from_this()));
    AddTask(std::make_unique<AsyncQueueCompletedSuccessfullyTask>(shared_from_this()));
    return true;
}

void ResumableRequestInfo::Interrupt(const StructuredData& failure)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The write goes in ahead of the error report, so what arrived is recorded before the listener
    // hears of the failure and perhaps asks again. Nothing is queued for an empty buffer or a
    // transfer already stopped.
    QueueCurrentBuffer();
    mCurrent = -1;
    AddTask(std::make_unique<AsyncResumeRequestErrorTask>(shared_from_this(), failure));
}

void ResumableRequestInfo::Abandon()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // After an error the bytes still in memory belong to a reply that was refused, so they are not
    // written.
    if (mErrorCode == 0) {
        QueueCurrentBuffer();
    }
    mCurrent = -1;
    AddTask(std::make_unique<AsyncEndDownloadQueueTask>());
}

bool ResumableRequestInfo::IsFinished() const
{
    // A download that was given no task manager, or failed before choosing a queue, counts as
    // finished.
    return !mTasks || mQueueName.empty() || mTasks->IsQueueIdle(mQueueName);
}

void ResumableRequestInfo::Finish()
{
    if (!mTasks || mQueueName.empty()) {
        return;
    }
    AsyncTaskQueue* queue = mTasks->FindQueue(mQueueName);
    if (queue && !queue->HasEnded()) {
        queue->End();
    }
}

} // namespace Tavo
