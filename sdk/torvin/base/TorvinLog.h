#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TavoAppFramework/app/PrivateFileDriver.h"

namespace QZ::Torvin {

// SDK log levels: a message is written when its level is at least the threshold.
enum TorvinLogLevel : int64_t {
    kTorvinLogAll = 0,
    kTorvinLogVerbose = 100,
    kTorvinLogDebug = 200,
    kTorvinLogInfo = 300,
    kTorvinLogWarn = 400,
    kTorvinLogError = 500,
    kTorvinLogFatal = 600,
    kTorvinLogSilent = 700,
};

// Objects that give their own title to the lines they write.
class TorvinLogSource {
public:
    virtual ~TorvinLogSource() = default;
    virtual std::string getLogSourceTitle() const = 0;
};

// Seconds between the checks of the log file's size while the SDK runs, where the settings name
// no other.
inline constexpr double kDefaultLogFileCheckIntervalSeconds = 3600;

// What the log reads when the core connects it (this platform has no bundled property list;
// the core's owner fills these in).
struct TorvinLogSettings {
    bool hasLevel = false;
    int64_t level = kTorvinLogError;
    uint64_t messageLengthLimit = 1000;
    // Name of the log file in the documents folder; empty: no file.
    std::string fileName;
    std::string documentsFolder;
    int64_t maxFileSizeKiB = 1024;
    // Seconds between the checks of the file's size while the SDK runs; not above 0: the default.
    double fileCheckIntervalSeconds = kDefaultLogFileCheckIntervalSeconds;
    // The stamp before each line of the file, in the device's time zone: "yyyy", "MM", "dd",
    // "HH", "mm", "ss" and "SSS" stand for the year, month, day, hour, minute, second and
    // millisecond; anything else is written as it is. Empty: the default.
    std::string dateFormat;
};

// The one logger of the SDK. Lines are "<level text>>title> content". Anything a caller writes
// passes a last scrub that blanks the values of credentials ("Authorization" headers, client
// secrets, passwords), so a secret that slips into a message still never reaches the system
// log, the file or the callback. Thread-safe.
class TorvinLogImpl {
public:
    using Callback = std::function<void(int64_t level, const std::string& title, const std::string& content)>;
    using Sink = std::function<void(const std::string& line)>;

    static TorvinLogImpl& getComponent();

    void write(int64_t level, const std::string& title, const std::string& content);
    void write(int64_t level, const TorvinLogSource* source, const std::string& content);

    int64_t thresholdLevel() const;
    void setLogCallback(Callback callback);
    // Where lines go besides the file (the system log: standard error by default).
    void setSystemSink(Sink sink);
    std::string getLogFilePath() const;

    // The core connects the log when it starts: the settings are applied and the lines held
    // back until now are written (not to the callback). Before that every line is cached, the
    // latest `kMaxCachedLines` of them: a run whose core never starts (no player services) would
    // otherwise hold every line it wrote; the count of lines dropped is written at connection.
    static constexpr std::size_t kMaxCachedLines = 1000;
    void connectToCore(const TorvinLogSettings& settings, int configuration);
    void disconnectFromCore();
    bool isConnected() const;
    // Back to the state of a fresh process (tests).
    void resetForTesting();
    // Empties the log file when it has grown beyond its limit.
    void checkFileSize();
    // Whether lines go to a file, and how often its size is checked.
    bool hasFile() const;
    double fileCheckIntervalSeconds() const;

    static std::string convertLevelToString(int64_t level);
    static constexpr const char* kDefaultDateFormat = "[yyyy-MM-dd HH:mm:ss.SSS]";
    // `when` written in the date format (the fields above).
    static std::string formatDate(const std::string& format, std::chrono::system_clock::time_point when);
    static std::string redactSecrets(const std::string& text);

private:
    TorvinLogImpl();
    void writeLineLocked(int64_t level, const std::string& message);

    mutable std::recursive_mutex mMutex;
    int64_t mThreshold = kTorvinLogAll;
    uint64_t mMessageLengthLimit = 0;
    bool mCaching = true;
    std::deque<std::pair<int64_t, std::string>> mCache;
    std::size_t mCacheDropped = 0;
    Callback mCallback;
    Sink mSink;
    std::string mFilePath;
    std::string mDateFormat = kDefaultDateFormat;
    std::unique_ptr<Tavo::IPrivateFileStream> mFile;
    int64_t mMaxFileSizeBytes = 1024 * 1024;
    double mFileCheckInterval = kDefaultLogFileCheckIntervalSeconds;
};

// Shorthands for the SDK's own classes.
void TorvinWrite(int64_t level, const std::string& title, const std::string& content);
void TorvinWrite(int64_t level, const TorvinLogSource* source, const std::string& content);

} // namespace QZ::Torvin
