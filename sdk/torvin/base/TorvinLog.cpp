#include "sdk/torvin/base/TorvinLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "TavoAppFramework/core/LogScrub.h"

namespace QZ::Torvin {

namespace {

// Default threshold of a configuration: verbose for "int" (1) and "stage" (2), else error.
int64_t DefaultLogLevel(int configuration)
{
    return configuration == 1 || configuration == 2 ? kTorvinLogVerbose : kTorvinLogError;
}

// Names whose values are credentials. "authorization" hides the rest of its line (the scheme
// and the token); the others hide one value.
constexpr Tavo::ScrubbedName kSecretNames[] = {
    {"authorization", true}, {"clientsecret", false}, {"client_secret", false},
    {"password", false},     {"api.secret", false},   {"apisecret", false},
};

} // namespace

TorvinLogImpl::TorvinLogImpl() = default;

TorvinLogImpl& TorvinLogImpl::getComponent()
{
    // Made once under the language's own guard, so two first calls give one object.
    static TorvinLogImpl* log = new TorvinLogImpl();
    return *log;
}

std::string TorvinLogImpl::redactSecrets(const std::string& text)
{
    return Tavo::BlankNamedValues(text, kSecretNames);
}

std::string TorvinLogImpl::convertLevelToString(int64_t level)
{
    switch (level) {
    case kTorvinLogAll: return "TVN_ALL";
    case kTorvinLogVerbose: return "TVN_VERBOSE";
    case kTorvinLogDebug: return "TVN_DEBUG";
    case kTorvinLogInfo: return "TVN_INFO";
    case kTorvinLogWarn: return "TVN_WARN";
    case kTorvinLogError: return "TVN_ERROR";
    case kTorvinLogFatal: return "TVN_FATAL";
    default: return "TVN(" + std::to_string(level) + ")";
    }
}

void TorvinLogImpl::write(int64_t level, const TorvinLogSource* source, const std::string& content)
{
    write(level, source ? source->getLogSourceTitle() : std::string(), content);
}

void TorvinLogImpl::write(int64_t level, const std::string& title, const std::string& content)
{
    Callback callback;
    std::string safeTitle;
    std::string safeContent;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (level < mThreshold || content.empty())
            return;
        safeTitle = redactSecrets(title);
        safeContent = redactSecrets(content);
        const std::string message = safeTitle.empty() ? " " + safeContent : safeTitle + "> " + safeContent;
        if (mCaching) {
            if (mCache.size() >= kMaxCachedLines) {
                mCache.pop_front();
                ++mCacheDropped;
            }
            mCache.emplace_back(level, message);
            return;
        }
        writeLineLocked(level, message);
        callback = mCallback;
    }
    if (callback)
        callback(level, safeTitle, safeContent);
}

void TorvinLogImpl::writeLineLocked(int64_t level, const std::string& message)
{
    std::string line = convertLevelToString(level) + ">" + message;
    if (mMessageLengthLimit > 0 && line.size() > mMessageLengthLimit) {
        const std::size_t cut = line.size() - mMessageLengthLimit;
        line = line.substr(0, mMessageLengthLimit) + "... and " + std::to_string(cut) + " chars more";
    }
    if (mSink)
        mSink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
    if (mFile) {
        const std::string fileLine = formatDate(mDateFormat, std::chrono::system_clock::now()) + " " + line + "\n";
        if (!mFile->Write(fileLine.data(), fileLine.size()))
            std::fprintf(stderr, "TVN LOG> Failed to write to log file: %s\n", mFilePath.c_str());
    }
}

std::string TorvinLogImpl::formatDate(const std::string& format, std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    // Each field's token, its value and how many digits it is written with at least.
    const struct {
        std::string_view token;
        long value;
        std::size_t width;
    } fields[] = {
        {"yyyy", local.tm_year + 1900L, 4},
        {"SSS", static_cast<long>(millis), 3},
        {"MM", local.tm_mon + 1L, 2},
        {"dd", local.tm_mday, 2},
        {"HH", local.tm_hour, 2},
        {"mm", local.tm_min, 2},
        {"ss", local.tm_sec, 2},
    };
    std::string text;
    for (std::size_t at = 0; at < format.size();) {
        bool matched = false;
        for (const auto& field : fields) {
            if (format.compare(at, field.token.size(), field.token) == 0) {
                const std::string digits = std::to_string(field.value < 0 ? 0 : field.value);
                text.append(field.width > digits.size() ? field.width - digits.size() : 0, '0') += digits;
                at += field.token.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            text += format[at++];
    }
    return text;
}

int64_t TorvinLogImpl::thresholdLevel() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mThreshold;
}

void TorvinLogImpl::setLogCallback(Callback callback)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mCallback = std::move(callback);
}

void TorvinLogImpl::setSystemSink(Sink sink)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mSink = std::move(sink);
}

std::string TorvinLogImpl::getLogFilePath() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFilePath;
}

bool TorvinLogImpl::isConnected() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return !mCaching;
}

void TorvinLogImpl::connectToCore(const TorvinLogSettings& settings, int configuration)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mThreshold = settings.hasLevel ? settings.level : DefaultLogLevel(configuration);
    mMessageLengthLimit = mThreshold > kTorvinLogVerbose ? settings.messageLengthLimit : 0;
    mMaxFileSizeBytes = (settings.maxFileSizeKiB < 1 ? 1024 : settings.maxFileSizeKiB) * 1024;
    mDateFormat = settings.dateFormat.empty() ? kDefaultDateFormat : settings.dateFormat;
    mFileCheckInterval =
        settings.fileCheckIntervalSeconds > 0 ? settings.fileCheckIntervalSeconds : kDefaultLogFileCheckIntervalSeconds;
    if (mFile) {
        mFile.reset();
        mFilePath.clear();
    }
    if (!settings.fileName.empty() && settings.fileName.find('/') == std::string::npos && settings.fileName != "." &&
        settings.fileName != ".." && !settings.documentsFolder.empty() &&
        Tavo::MakePrivateFolderThroughDriver(settings.documentsFolder)) {
        const std::string path = settings.documentsFolder + "/" + settings.fileName;
        // The log holds the SDK's diagnostics: private to the user, and never a link elsewhere.
        Tavo::PrivateStreamOptions options;
        options.mode = Tavo::PrivateStreamOptions::Append;
        options.followLink = false;
        mFile = Tavo::OpenPrivateStream(path, options);
        if (mFile)
            mFilePath = path;
        else
            std::fprintf(stderr, "TVN LOG> Cannot create a log file at path %s\n", path.c_str());
    }
    checkFileSize();
    mCaching = false;
    if (mCacheDropped > 0)
        writeLineLocked(kTorvinLogWarn,
                        " " + std::to_string(mCacheDropped) + " earlier lines dropped before the log was connected");
    mCacheDropped = 0;
    for (const auto& [level, message] : mCache)
        writeLineLocked(level, message);
    mCache.clear();
    mCache.shrink_to_fit();
}

void TorvinLogImpl::disconnectFromCore()
{
    // The log outlives the core; only the connection is forgotten.
}

void TorvinLogImpl::checkFileSize()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mFile)
        return;
    if (mFile->Size() > mMaxFileSizeBytes && !mFile->Truncate())
        std::fprintf(stderr, "TVN LOG> Failed to empty the log file\n");
}

bool TorvinLogImpl::hasFile() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFile != nullptr;
}

double TorvinLogImpl::fileCheckIntervalSeconds() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFileCheckInterval;
}

void TorvinLogImpl::resetForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mFile.reset();
    mFilePath.clear();
    mThreshold = kTorvinLogAll;
    mMessageLengthLimit = 0;
    mDateFormat = kDefaultDateFormat;
    mFileCheckInterval = kDefaultLogFileCheckIntervalSeconds;
    mCaching = true;
    mCache.clear();
    mCacheDropped = 0;
    mCallback = nullptr;
    mSink = nullptr;
}

void TorvinWrite(int64_t level, const std::string& title, const std::string& content)
{
    TorvinLogImpl::getComponent().write(level, title, content);
}

void TorvinWrite(int64_t level, const TorvinLogSource* source, const std::string& content)
{
    TorvinLogImpl::getComponent().write(level, source, content);
}

} // namespace QZ::Torvin
