/*
 * Formats support log lines, writes them to a file and mails the logs on request. The info,
 * warning and error calls all end in WriteLine, which stamps each line with the tick and elapsed
 * time. Everything works on one shared state record, so the folder has to be set before Open, and
 * the drivers, clock and hook before they can take part. Mailing closes the log, reads the three
 * files back from disk into the mail body, then reopens the first for appending.
 */
#include "TavoAppFramework/app/ConnectionLog.h"

#include <ctime>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/app/DiagDriver.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

namespace {

struct SupportLogState {
    FILE* file = nullptr;
    std::string paths[3];
    int32_t tick = 0;
    std::string cachesFolder;
    std::string bundleVersion;
    std::string recipient;
    std::function<uint64_t()> clock;
    std::function<void()> afterMail;
    IDiagDriver* diag = nullptr;
    IMessagingDriver* messaging = nullptr;
};

SupportLogState& LogState()
{
    // Built on first use, so a setter may run before any other part of the log has been touched.
    static SupportLogState state;
    return state;
}

// Works on its own copy of the text: "A10,3" comes back as "A10.3" and the caller's string keeps
// its comma.
std::string ReplaceCommas(std::string text)
{
    for (char& c : text)
        if (c == ',')
            c = '.';
    return text;
}

} // namespace

std::string GetProductVersionString()
{
    return "Vantrelle Krusp " + LogState().bundleVersion;
}

std::string ConnectionLog::FormatLine(const char* prefix, const char* category, const std::string& message,
                                      int32_t tick, uint64_t elapsedMilliseconds)
{
    // Single precision on purpose: the time split matches what the log has
    // always shown.
    float seconds = static_cast<float>(static_cast<double>(elapsedMilliseconds) / 1000.0);
    // Each cast drops the fraction and the remainder moves on: 3725500 ms is 3725.5 s, giving 1
    // hour, then 125.5 s left, 2 minutes, and 5.5 s.
    const int hours = static_cast<int>(seconds / 3600.0f);
    seconds -= static_cast<float>(hours) * 3600.0f;
    const int minutes = static_cast<int>(seconds / 60.0f);
    seconds -= static_cast<float>(minutes) * 60.0f;
    return FormatString("%s\t%20s  %10d %02d:%02d:%02.3f - %s\n", prefix ? prefix : "", category ? category : "",
                        tick, hours, minutes, static_cast<double>(seconds), message.c_str());
}

void ConnectionLog::WriteLine(const char* prefix, const char* category, const std::string& message)
{
    SupportLogState& s = LogState();
    // Until a clock is set, lines carry a zero time.
    const uint64_t elapsed = s.clock ? s.clock() : 0;
    const std::string line = FormatLine(prefix, category, message, s.tick, elapsed);
    // The line goes in as an argument, not as the format, so a percent sign in a message is
    // printed as it is. The trace happens even while no file is open.
    DebugTrace("%s", line.c_str());
    if (s.file)
        std::fwrite(line.data(), 1, line.size(), s.file);
}

void ConnectionLog::LogInfo(int sourceLine, const char* category, const std::string& message)
{
    (void)sourceLine;
    WriteLine("", category, message);
}

void ConnectionLog::LogWarning(int sourceLine, const char* category, const std::string& message)
{
    (void)sourceLine;
    WriteLine("WARNING: ", category, message);
}

void ConnectionLog::LogError(int sourceLine, const char* category, const std::string& message)
{
    (void)sourceLine;
    WriteLine("ERROR: ", category, message);
}

void ConnectionLog::Open()
{
    SupportLogState& s = LogState();
    if (s.file) {
        std::fclose(s.file);
    }
    s.file = nullptr;
    // No folder named (none yet, or the application that named it has ended): a bare file name
    // would land in whatever the working folder is.
    if (s.cachesFolder.empty())
        return;
    // Only empty paths are filled; SetCachesFolder empties them when the folder changes.
    for (int i = 0; i < 3; ++i)
        if (s.paths[i].empty())
            s.paths[i] = s.cachesFolder + kFileNames[i];
    // Mode "w" discards the previous contents. If the open fails, the pointer stays null and the
    // header and later lines skip the file.
    s.file = std::fopen(s.paths[0].c_str(), "w");
    WriteHeader(s.file);
}

void ConnectionLog::WriteHeader(FILE* file)
{
    if (!file)
        return;
    const std::time_t now = std::time(nullptr);
    // The stamp is in UTC, whatever the device's time zone.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[256];
    std::strftime(stamp, sizeof stamp, "%Y/%m/%d-%H:%M:%S", &utc);
    std::fprintf(file, "%s\n", stamp);
    std::fprintf(file, "BUILD VERSION:\n%s\n", GetProductVersionString().c_str());
}

void ConnectionLog::Flush()
{
    WriteOut();
    // The tick advances even with no file open, since it counts steps and not writes.
    ++LogState().tick;
}

void ConnectionLog::WriteOut()
{
    SupportLogState& s = LogState();
    if (s.file)
        std::fflush(s.file);
}

void ConnectionLog::Close()
{
    SupportLogState& s = LogState();
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

void ConnectionLog::MailLog()
{
    SupportLogState& s = LogState();
    // The mail body is read back through the path, so buffered lines must reach the disk first.
    // Until the reopen below, new lines go only to the debug trace.
    if (s.file) {
        std::fflush(s.file);
        std::fclose(s.file);
        s.file = nullptr;
    }
    SendSupportMail();
    // Mode "a" keeps the lines just mailed, and the second header marks where logging resumed.
    s.file = s.paths[0].empty() ? nullptr : std::fopen(s.paths[0].c_str(), "a");
    WriteHeader(s.file);
}

void ConnectionLog::SendSupportMail()
{
    SupportLogState& s = LogState();
    const std::string subject = GetProductVersionString();
    const std::string body = BuildSupportMailBody();
    if (s.messaging)
        s.messaging->ComposeEmail(subject, body, s.recipient, "text/plain");
    // The hook runs whether or not a messaging driver exists or accepted the mail.
    if (s.afterMail)
        s.afterMail();
}

// Reads the logs from disk, so a direct caller should use WriteOut first or the newest lines may
// be missing.
std::string ConnectionLog::BuildSupportMailBody()
{
    SupportLogState& s = LogState();
    std::string logs[3];
    for (int i = 0; i < 3; ++i)
        logs[i] = ReadWholeFile(s.paths[i]);
    std::string hardware, os;
    if (s.diag) {
        // Copied into strings at once, because the driver's text is valid only until its next
        // call.
        hardware = s.diag->GetDeviceStringOrEmpty(IDiagDriver::kHardwareModel);
        os = s.diag->GetDeviceStringOrEmpty(IDiagDriver::kOsVersion);
    }
    std::string body = "Dear Vexlin,\n\nAttached is the connection log for Vantrelle Krusp.";
    body += "\n\n\n<BEGIN MESSAGE>";
    body += "\nHARDWARE VERSION: " + ReplaceCommas(hardware);
    body += "\nOS VERSION: " + os;
    body += "\nBUILD VERSION: " + GetProductVersionString();
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        body += "\n\n\n<BEGIN LOG" + n + ">\n" + logs[i] + "\n<END LOG" + n + ">";
    }
    body += "\n\n\n<END MESSAGE>";
    return body;
}

std::string ConnectionLog::ReadWholeFile(const std::string& path)
{
    // A log is cut at its size limit long before this; a folder or an unreadable file in its
    // place reads as an empty log.
    constexpr std::size_t kMaxReadBytes = 64u << 20;
    std::string text;
    if (path.empty() || ReadKeptFile(path, text, kMaxReadBytes) != KeptFileRead::Read)
        return std::string();
    // With no NUL, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));  // up to the first NUL
}

std::string ConnectionLog::GetPath(int index) { return index >= 0 && index < 3 ? LogState().paths[index] : ""; }
int32_t ConnectionLog::GetTickCount() { return LogState().tick; }
void ConnectionLog::SetCachesFolder(const std::string& folder)
{
    // The paths follow the folder: a log reopened after a new folder was named must not
    // write into the old one.
    SupportLogState& s = LogState();
    // A file already open keeps receiving lines at its old path until Open or Close.
    if (s.cachesFolder != folder)
        for (std::string& path : s.paths)
            path.clear();
    s.cachesFolder = folder;
}
void ConnectionLog::SetClock(std::function<uint64_t()> clock) { LogState().clock = std::move(clock); }
void ConnectionLog::SetBundleVersion(const std::string& version) { LogState().bundleVersion = version; }
// The pointer is borrowed, so the driver must outlive its use here or be replaced by null.
void ConnectionLog::SetDiagDriver(IDiagDriver* diag) { LogState().diag = diag; }
void ConnectionLog::SetMessagingDriver(IMessagingDriver* messaging) { LogState().messaging = messaging; }

std::string ConnectionLog::GetBundleVersion() { return LogState().bundleVersion; }

IMessagingDriver* ConnectionLog::GetMessagingDriver() { return LogState().messaging; }
void ConnectionLog::SetSupportRecipient(const std::string& recipient) { LogState().recipient = recipient; }
void ConnectionLog::SetAfterMailHook(std::function<void()> hook) { LogState().afterMail = std::move(hook); }

void ConnectionLog::Reset()
{
    // Closing comes first, since the assignment overwrites the file pointer and the handle would
    // leak.
    Close();
    LogState() = SupportLogState();
}

} // namespace Tavo
