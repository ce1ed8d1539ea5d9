/*
 * Builds two plain-text debug reports and hands each to the messaging driver as a mail with a
 * subject and a body. The text builders use only their arguments, so a report can be produced
 * without sending it. The schedule report first summarises the group active at the given time,
 * then walks through the whole list of groups, with helpers that append to one shared string.
 * Times pass through the caller's formatter, which decides how they look.
 */
#include "game/data/debug/DebugMailReports.h"

#include "TavoAppFramework/app/AppSeams.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"

namespace Tavo::DebugMail {

namespace {

constexpr const char* kMailMimeType = "text/plain";

std::string ProductPrefix(const std::string& bundleVersion)
{
    return "Vantrelle Krusp " + bundleVersion;
}

// The caller chooses the indent because the same entries are printed at two depths: four spaces
// under a group, six under a single gem.
void AppendPayoutEntries(std::string& out, const std::vector<RareGemPayoutEntry>& entries, const char* indent)
{
    for (const RareGemPayoutEntry& entry : entries)
        out += indent + entry.mId + " payout " + std::to_string(entry.mPayout) + "; weight " +
               std::to_string(entry.mWeight) + "\n";
}

void AppendGroupSchedule(std::string& out, const RareGemMenuGroup& group, const TimeFormatter& format)
{
    // The blank lines come first, so each group is set off from whatever the body already holds.
    // The interval text comes from the same helper as the summary, so both read alike.
    out += "\n\n==GROUP " + group.mName + ": " + FormatGroupInterval(group, format) + "  payout " +
           group.mPhoenixPayoutName + "\n";
    AppendPayoutEntries(out, group.mPhoenixPayoutTable, "    ");
    out += "\n  ZirorOvorConfig\n";
    out += "    seconds before bell " + std::to_string(group.mKangaSecondsBefore) + "\n";
    out += "    reset bell timer cooldown " + std::to_string(group.mKangaBellCooldown) + "\n";
    out += "    reset bell timer warmup " + std::to_string(group.mKangaBellWarmup) + "\n";
    out += "    levels\n";
    for (const ZirorOvorLevel& level : group.mKangaLevels)
        out += "      " + level.mName + ": coins per red gem " + std::to_string(level.mCoinsPerRedGem) + "\n";
    out += "\n";
    for (const RareGemDescriptor& gem : group.mDescriptors) {
        out += "  " + gem.mId + "\n    cost " + std::to_string(gem.mCost) + "; costs";
        for (int32_t cost : gem.mCosts)
            out += " " + std::to_string(cost);
        out += "; weight " + std::to_string(gem.mWeight) + "; dynamic " + (gem.mIsDynamic ? "1" : "0") +
               "; vaulted " + (gem.mIsVaulted ? "1" : "0") + "\n";
        out += "    shares " + std::to_string(gem.mShareMax) + "; grants " + std::to_string(gem.mGrantMax) + "\n";
        // A gem without a payout table of its own gets no payout heading.
        if (!gem.mPayoutTable.empty()) {
            // A gem's table carries no name of its own: it is named after the gem.
            out += "    payout " + gem.mId + "\n";
            AppendPayoutEntries(out, gem.mPayoutTable, "      ");
        }
    }
}

}  // namespace

std::string FormatGroupInterval(const MenuGroup& group, const TimeFormatter& format)
{
    // Both times must be zero for the fallback wording. With a start of 100 and an end of 0 the
    // result is format(100) + " to " + format(0), so an open end is worded by the formatter.
    if (group.mStartTime == 0 && group.mEndTime == 0)
        return "Forever (fallback group)";
    return format(group.mStartTime) + " to " + format(group.mEndTime);
}

std::string DownloadedContentSubject(const std::string& bundleVersion)
{
    return "Downloaded DRUGs content:" + ProductPrefix(bundleVersion);
}

std::string DownloadedContentBody(const std::vector<std::string>& files)
{
    std::string body = "===== DRUGS Files that have been downloaded this session\n\n";
    for (const std::string& file : files)
        body += file + "\n";
    return body;
}

std::string RareGemScheduleSubject(const std::string& bundleVersion)
{
    return "Rare gem schedule:" + ProductPrefix(bundleVersion);
}

std::string RareGemScheduleBody(const std::vector<std::unique_ptr<RareGemMenuGroup>>& groups, int64_t now,
                                const TimeFormatter& format)
{
    std::string body;
    // The time is passed in instead of being read here, so the caller can ask for the schedule as
    // seen at another moment. With no active group the summary is one line, and the full schedule
    // still follows.
    if (const RareGemMenuGroup* active = FindActiveGroup(groups, now)) {
        body += "===== Active group is '" + active->mName + "'\n\n";
        body += "  Active interval is " + FormatGroupInterval(*active, format) + "\n";
        body += "  Dudu (non-zero weights only):\n";
        // Gems of weight 0 are left out of this summary only; the schedule below lists them with
        // their weight.
        for (const RareGemDescriptor& gem : active->mDescriptors)
            if (gem.mWeight != 0)
                body += "    " + gem.mId + " (weight " + std::to_string(gem.mWeight) + ")\n";
    } else {
        body += "===== No active group\n";
    }
    body += "\n\n===== Rare Gem schedule\n\n";
    // Empty slots in the list are skipped, since the helper takes a reference and needs a real
    // group.
    for (const auto& group : groups)
        if (group != nullptr)
            AppendGroupSchedule(body, *group, format);
    return body;
}

bool MailDownloadedContentReport(IMessagingDriver& mail, const std::string& bundleVersion,
                                 const std::vector<std::string>& files)
{
    // The driver's result is returned unchanged. The third argument stays empty in both mails.
    return mail.ComposeEmail(DownloadedContentSubject(bundleVersion), DownloadedContentBody(files), "", kMailMimeType);
}

bool MailRareGemScheduleReport(IMessagingDriver& mail, const std::string& bundleVersion,
                               const std::vector<std::unique_ptr<RareGemMenuGroup>>& groups, int64_t now,
                               const TimeFormatter& format)
{
    return mail.ComposeEmail(RareGemScheduleSubject(bundleVersion), RareGemScheduleBody(groups, now, format), "",
                             kMailMimeType);
}

}  // namespace Tavo::DebugMail
