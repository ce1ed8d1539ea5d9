/*
 * Checks the text of two debug mails, built only when the debug tools are compiled in. Each test
 * hands the report function a messaging double that keeps the mail instead of sending it, then
 * compares subject and body with literal text. The schedule test also supplies the current time
 * and a time formatter, so its result does not depend on the clock or time zone.
 */
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS

#include <gtest/gtest.h>

#include "TavoAppFramework/app/AppSeams.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/data/debug/DebugMailReports.h"

namespace {

// Stores every mail as four strings in the order subject, body, recipient, type; the tests read
// them by that index. Composing always succeeds, so the reports' true result can be asserted.
struct MailDouble : Tavo::IMessagingDriver {
    bool ComposeEmail(const std::string& subject, const std::string& body, const std::string& recipient,
                      const std::string& mimeType) override
    {
        mails.push_back({subject, body, recipient, mimeType});
        return true;
    }
    bool CanSendMail() const override { return true; }
    bool CanSendText() const override { return false; }
    bool ComposeSms(const std::string&) override { return false; }
    std::vector<std::vector<std::string>> mails;
};

std::string MailTestTime(int64_t time)
{
    // Turns 100 into "t100", which makes it plain in the expected text which times went through
    // the formatter.
    return time == 0 ? "forever" : "t" + std::to_string(time);
}

std::unique_ptr<Tavo::RareGemMenuGroup> MailTestGroup(const std::string& name, int64_t start, int64_t end)
{
    auto group = std::make_unique<Tavo::RareGemMenuGroup>();
    group->mName = name;
    group->mStartTime = start;
    group->mEndTime = end;
    return group;
}

TEST(DebugMailReportsTest, DownloadedContentListsEveryFile)
{
    MailDouble mail;
    ASSERT_TRUE(Tavo::DebugMail::MailDownloadedContentReport(mail, "3.2", {"a.rsb", "b.rsb"}));
    ASSERT_EQ(mail.mails.size(), 1u);
    EXPECT_EQ(mail.mails[0], (std::vector<std::string>{
                                 "Downloaded DRUGs content:Vantrelle Krusp 3.2",
                                 "===== DRUGS Files that have been downloaded this session\n\na.rsb\nb.rsb\n", "",
                                 "text/plain"}));
}

TEST(DebugMailReportsTest, ScheduleShowsTheActiveGroupThenEveryGroup)
{
    std::vector<std::unique_ptr<Tavo::RareGemMenuGroup>> groups;
    // The interval 100 to 200 contains the report time of 150, which makes this the active group.
    groups.push_back(MailTestGroup("week", 100, 200));
    // Start and end of 0 mark the fallback group, which the schedule prints as "Forever (fallback
    // group)" instead of an interval.
    groups.push_back(MailTestGroup("fallback", 0, 0));
    Tavo::RareGemDescriptor heavy;
    heavy.mId = "moon";
    heavy.mCost = 5;
    heavy.mCosts = {5, 7};
    heavy.mWeight = 3;
    heavy.mIsDynamic = true;
    heavy.mShareMax = 2;
    heavy.mGrantMax = 4;
    // Printed as "p1 payout 100; weight 9": the second and the last value appear, the 0 between
    // them does not.
    heavy.mPayoutTable = {{"p1", 100, 0, 9}};
    Tavo::RareGemDescriptor idle = heavy;
    idle.mId = "sun";
    // A weight of 0 keeps "sun" out of the active group's list but not out of the schedule below
    // it. Its emptied payout table also drops the "payout" block that "moon" has.
    idle.mWeight = 0;
    idle.mPayoutTable.clear();
    groups[0]->mDescriptors = {heavy, idle};
    groups[0]->mPhoenixPayoutName = "table";
    groups[0]->mPhoenixPayoutTable = {{"e1", 50, 0, 1}};
    groups[0]->mKangaLevels = {{"easy", 3, 0}};
    // Emptied so that the "levels" heading stands alone, whatever levels a new group starts with.
    groups[1]->mKangaLevels.clear();

    MailDouble mail;
    ASSERT_TRUE(Tavo::DebugMail::MailRareGemScheduleReport(mail, "3.2", groups, 150, MailTestTime));
    // Compared as a whole, so blank lines, indentation and the order of groups and gems are all
    // part of the check.
    const std::string expected =
        "===== Active group is 'week'\n\n"
        "  Active interval is t100 to t200\n"
        "  Dudu (non-zero weights only):\n"
        "    moon (weight 3)\n"
        "\n\n===== Rare Gem schedule\n\n"
        "\n\n==GROUP week: t100 to t200  payout table\n"
        "    e1 payout 50; weight 1\n"
        "\n  ZirorOvorConfig\n    seconds before bell 0\n    reset bell timer cooldown 0\n"
        "    reset bell timer warmup 0\n    levels\n      easy: coins per red gem 3\n\n"
        "  moon\n    cost 5; costs 5 7; weight 3; dynamic 1; vaulted 0\n    shares 2; grants 4\n"
        "    payout moon\n      p1 payout 100; weight 9\n"
        "  sun\n    cost 5; costs 5 7; weight 0; dynamic 1; vaulted 0\n    shares 2; grants 4\n"
        "\n\n==GROUP fallback: Forever (fallback group)  payout \n"
        "\n  ZirorOvorConfig\n    seconds before bell 0\n    reset bell timer cooldown 0\n"
        "    reset bell timer warmup 0\n    levels\n\n";
    ASSERT_EQ(mail.mails.size(), 1u);
    EXPECT_EQ(mail.mails[0][0], "Rare gem schedule:Vantrelle Krusp 3.2");
    EXPECT_EQ(mail.mails[0][1], expected);
}

}  // namespace

#endif
