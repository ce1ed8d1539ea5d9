#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace Tavo {

class IDiagDriver;
class IMessagingDriver;

// The support log: one text file in the Caches folder with a line per notable
// event, flushed once per update step, which the player can mail to support.
// Static operations over process-wide state; main thread only.
class ConnectionLog {
public:
    // The three log files; only the first is written.
    static constexpr const char* kFileNames[3] = {"L1_VexLog.txt", "L2_VexLog.txt", "L3_VexLog.txt"};

    static void LogInfo(int sourceLine, const char* category, const std::string& message);
    static void LogWarning(int sourceLine, const char* category, const std::string& message);
    static void LogError(int sourceLine, const char* category, const std::string& message);
    static void WriteLine(const char* prefix, const char* category, const std::string& message);
    // The line as written (without the file), for the given tick and elapsed
    // milliseconds.
    static std::string FormatLine(const char* prefix, const char* category, const std::string& message,
                                  int32_t tick, uint64_t elapsedMilliseconds);

    // Fills the paths, truncates the first file and writes the header.
    static void Open();
    static void WriteHeader(FILE* file);
    // Writes the buffered lines out and counts one update step: called once
    // per step by the application.
    static void Flush();
    // Writes the buffered lines out without counting a step, for a reader of
    // the file during the run: the tick stays the number of update steps.
    static void WriteOut();
    static void Close();
    static void MailLog();
    static void SendSupportMail();
    static std::string BuildSupportMailBody();
    static std::string ReadWholeFile(const std::string& path);
    static std::string GetPath(int index);
    static int32_t GetTickCount();

    // ---- set by the application at start-up ---------------------------------
    // The folder the logs live in (ending in '/').
    static void SetCachesFolder(const std::string& folder);
    // Milliseconds since the application's start-up began.
    static void SetClock(std::function<uint64_t()> millisecondsSinceInit);
    static void SetBundleVersion(const std::string& version);
    static void SetDiagDriver(IDiagDriver* diag);
    static void SetMessagingDriver(IMessagingDriver* messaging);
    // The version and the mail composition set above (empty, null until set): the developers'
    // mail reports go the way the support mail does.
    static std::string GetBundleVersion();
    static IMessagingDriver* GetMessagingDriver();
    static void SetSupportRecipient(const std::string& recipient);
    // Called after the mail is handed over (cancels the touches in progress).
    static void SetAfterMailHook(std::function<void()> hook);
    // Back to the state at process start (closed, paths empty, tick 0).
    static void Reset();
};

// "Vantrelle Krusp " followed by the bundle version.
std::string GetProductVersionString();

} // namespace Tavo
