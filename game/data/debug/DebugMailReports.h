#pragma once

// Developer reports sent as plain-text mails: the content files downloaded
// in this session and the rare-gem schedule. Debug-tool builds only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavo {

class IMessagingDriver;
class MenuGroup;
class RareGemMenuGroup;

namespace DebugMail {

// Formats a time of the schedule (0 reads "forever").
using TimeFormatter = std::function<std::string(int64_t)>;

// "<start> to <end>", or "Forever (fallback group)" for a group without times.
std::string FormatGroupInterval(const MenuGroup& group, const TimeFormatter& format);

std::string DownloadedContentSubject(const std::string& bundleVersion);
std::string DownloadedContentBody(const std::vector<std::string>& files);
std::string RareGemScheduleSubject(const std::string& bundleVersion);
std::string RareGemScheduleBody(const std::vector<std::unique_ptr<RareGemMenuGroup>>& groups, int64_t now,
                                const TimeFormatter& format);

// Each opens a mail with its report; false when the device cannot send mail.
bool MailDownloadedContentReport(IMessagingDriver& mail, const std::string& bundleVersion,
                                 const std::vector<std::string>& files);
bool MailRareGemScheduleReport(IMessagingDriver& mail, const std::string& bundleVersion,
                               const std::vector<std::unique_ptr<RareGemMenuGroup>>& groups, int64_t now,
                               const TimeFormatter& format);

}  // namespace DebugMail
}  // namespace Tavo
