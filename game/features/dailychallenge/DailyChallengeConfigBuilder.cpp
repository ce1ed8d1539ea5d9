// The server's daily challenges read, merged with the player's progress and checked.

#include "game/features/dailychallenge/DailyChallengeConfigBuilder.h"

#include <cmath>
#include <set>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "game/features/dailychallenge/DailyChallengeHost.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"

namespace Tavo {

namespace {

// A whole number, or its decimal text: the server's entries carry numbers in either form.
bool ReadWholeNumber(const StructuredData::Node* value, int64_t& out)
{
    // A null value counts as unreadable, so callers can pass the result of FindMember straight in
    // and a missing member simply gives false.
    if (value == nullptr)
        return false;
    if (value->IsInt64()) {
        out = value->GetInt64Value();
        return true;
    }
    // A fractional number, boolean or any other kind of node ends up here and gives false.
    return value->IsString() && ParseInt64(value->GetStringValue(), out);
}

// Judges only whether the entry can be read, not whether its window makes sense: both times land
// in the same scratch variable and are thrown away, so nextStart 5 with nextEnd "0" passes.
bool IsReadableEntry(const StructuredData::Node& node)
{
    int64_t time = 0;
    const StructuredData::Node* id = node.FindMember("id");
    const StructuredData::Node* config = node.FindMember("config");
    return node.IsObject() && id != nullptr && id->IsString() && config != nullptr && config->IsObject() &&
           ReadWholeNumber(node.FindMember("nextStart"), time) && ReadWholeNumber(node.FindMember("nextEnd"), time);
}

} // namespace

void DailyChallengeConfigBuilder::BuilderLogger::LogError(const std::string& text)
{
    mHost.Log("DailyChallenge: " + text);
}

// The validator keeps pointers to the colour table, the logger and the prize factory of this same
// object. The header declares it after them, so they are built before it and destroyed after it;
// keep that order when adding members.
DailyChallengeConfigBuilder::DailyChallengeConfigBuilder(IDailyChallengeHost& host)
    : mHost(host),
      mErrorLogger(host),
      mConfig(host.GetStore()),
      mValidator(&mGemColors, &mErrorLogger, &mRewardFactory)
{
}

void DailyChallengeConfigBuilder::ParseAll(const StructuredData::Node* root)
{
    if (!root)
        return;
    const StructuredData::Node* list = root->FindMember("dailyChallengeConfigs");
    if (!list || !list->IsArray())
        return;
    // Entries are handled in array order. When two share an id, the later one resets the shared
    // entry and its values win.
    for (const StructuredData::Node* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next())
        ParseEntry(e);
}

bool DailyChallengeConfigBuilder::IsReadableReply(const StructuredData::Node* root)
{
    const StructuredData::Node* list = root ? root->FindMember("dailyChallengeConfigs") : nullptr;
    if (!list || !list->IsArray())
        return false;
    if (list->ChildrenBegin() == list->ChildrenEnd())
        return true;
    // One readable entry is enough to accept the whole reply; ParseAll still walks the others.
    for (const StructuredData::Node* e = list->ChildrenBegin(); e != list->ChildrenEnd(); e = e->Next())
        if (IsReadableEntry(*e))
            return true;
    return false;
}

void DailyChallengeConfigBuilder::ParseEntry(const StructuredData::Node* node)
{
    if (!node)
        return;
    if (!node->IsObject()) {
        mHost.Log("DailyChallenge: a challenge that is not an object was skipped");
        return;
    }
    DailyChallengeEntry& entry = mConfig.GetEntry(DailyChallengeEntry::ReadId(*node));
    // Read leaves goals and prizes alone when the node does not give them and does not touch the
    // playable flag, so without this reset a refreshed challenge would keep values of the previous
    // reply.
    entry.Reset();
    ReadAndValidate(*node, entry);
    static constexpr int64_t kDefaultGoals[DailyChallengeEntry::kStarTiers] = {100000, 250000, 450000};
    // Runs after reading, because a goal of 0 marks one that was not given. Goals of [50000]
    // become 50000, 250000 and 450000.
    for (size_t i = 0; i < entry.starCatGoals.size(); ++i)
        if (entry.starCatGoals[i] == 0)
            entry.starCatGoals[i] = kDefaultGoals[i];
}

void DailyChallengeConfigBuilder::ParseOne(const StructuredData::Node& node)
{
    const std::string id = DailyChallengeEntry::ReadId(node);
    mConfig.SetSelection(id);
    ReadAndValidate(node, mConfig.GetEntry(id));
}

void DailyChallengeConfigBuilder::MergeServerProgress(const StructuredData::Node& node)
{
    DailyChallengeUserState user(mHost.GetPlayerData());
    const std::string id = node.GetMemberString("id", "");
    // Returns the fallback on failure instead of whatever the parse may have left in the variable.
    const auto member = [&node](const char* name, int64_t fallback) {
        int64_t value = fallback;
        return ReadWholeNumber(node.FindMember(name), value) ? value : fallback;
    };
    // The fallback of -1 lies outside both ranges tested below, so a missing or unreadable count
    // leaves the player's record alone.
    const int64_t starCats = member("starCats", -1);
    const int64_t attempts = member("attempts", -1);
    // The server's count of star tiers is 0..3; anything else says nothing.
    if (starCats >= 0 && starCats <= DailyChallengeEntry::kStarTiers)
        user.RaiseMaxStarCats(id, static_cast<int32_t>(starCats));
    // The upper bound keeps the cast to 32 bits from changing the number.
    if (attempts >= 0 && attempts <= INT32_MAX)
        user.RaiseAttemptsMade(id, static_cast<int32_t>(attempts));
    user.SetChallengeEnd(id, member("nextEnd", 0));
}

// The log names the challenge by its id, while the player sees just the text.
void DailyChallengeConfigBuilder::Reject(const DailyChallengeEntry& entry, const std::string& text)
{
    mHost.Log("DailyChallenge: challenge \"" + entry.id + "\": " + text);
    mHost.ShowError(text);
}

// Merges progress, reads the entry, runs the ordered checks, then applies the final clean-up,
// which runs whether or not those checks passed. The result reports the ordered checks alone;
// whether the entry may be chosen is told by its playable flag.
bool DailyChallengeConfigBuilder::ReadAndValidate(const StructuredData::Node& node, DailyChallengeEntry& entry)
{
    MergeServerProgress(node);
    DailyChallengeReadProblems problems;
    entry.Read(node, &problems);
    for (const std::string& problem : problems)
        mHost.Log("DailyChallenge: challenge \"" + entry.id + "\": " + problem);
    const bool passed = CheckInOrder(entry);
    // The checks above stop at the first failure, so a later value may not have been looked at.
    // Whatever was not reported must still never reach the rules core.
    if (!entry.boardSeed.empty() && !mValidator.IsBoardSeedValid(entry.boardSeed)) {
        mHost.Log("DailyChallenge: challenge \"" + entry.id + "\": board seed cleared");
        entry.boardSeed.clear();
    }
    // The set counts different names: a list naming one colour twice and another once has two,
    // which is below three, so it is cleared.
    std::set<std::string> distinct(entry.colors.begin(), entry.colors.end());
    if (!entry.colors.empty() && (!mValidator.AreColorsKnown(entry.colors) || distinct.size() < 3)) {
        // A round needs three different colours, or its board could match for ever.
        mHost.Log("DailyChallenge: challenge \"" + entry.id + "\": colours cleared");
        entry.colors.clear();
        // The indices run parallel to the colour names, so both lists are emptied together.
        entry.colorIndices.clear();
    }
    // The flag is only lowered here; raising it again is left to the entry's Reset. The coin drop
    // rate is tested here and not in the ordered checks, so a rate of 1.5 makes the entry
    // unplayable while the method can still return true.
    if (!HasPlayableRules(entry)) {
        mHost.Log("DailyChallenge: challenge \"" + entry.id + "\" skipped: its rules are out of range");
        entry.playable = false;
    }
    return passed;
}

// Repeats the range tests of CheckInOrder without messages or repairs, so a bad value hidden
// behind an earlier failure is still found. A rate that is not a number or is infinite fails too.
bool DailyChallengeConfigBuilder::HasPlayableRules(const DailyChallengeEntry& entry) const
{
    return mValidator.IsGameDurationValid(entry.gameDurationSeconds) &&
           mValidator.IsBlazingSpeedDurationValid(entry.blazingSpeedLengthSeconds) &&
           mValidator.IsBlazingGrowthPercentValid(entry.blazingSpeedGrowthPercent) &&
           mValidator.IsBlazingGrowthCapValid(entry.blazingSpeedGrowthCap) &&
           std::isfinite(entry.coinDropRate) && entry.coinDropRate >= 0.0f && entry.coinDropRate <= 1.0f;
}

// Returns at the first failure, so the player gets at most one message for each entry even when
// several values are bad.
bool DailyChallengeConfigBuilder::CheckInOrder(DailyChallengeEntry& entry)
{
    if (!mValidator.ValidateColorMultipliers(entry.colorMultipliers)) {
        Reject(entry, "Invalid Color Multipliers specified");
        entry.ResetColorMultipliers();
        return false;
    }
    if (!mValidator.AreColorsValid(entry.colors)) {
        Reject(entry, "Invalid Colors specified");
        entry.colors.clear();
        entry.colorIndices.clear();
        return false;
    }
    // From here to the growth cap nothing is repaired: the bad value stays in the entry, and
    // HasPlayableRules then finds it again and rules the entry out.
    if (!mValidator.IsGameDurationValid(entry.gameDurationSeconds)) {
        Reject(entry, FormatString("Bad Game Duration: %d", entry.gameDurationSeconds));
        return false;
    }
    if (!mValidator.IsBlazingSpeedDurationValid(entry.blazingSpeedLengthSeconds)) {
        Reject(entry, FormatString("Bad Blazing Speed Duration: %d", entry.blazingSpeedLengthSeconds));
        return false;
    }
    if (!mValidator.IsBlazingGrowthPercentValid(entry.blazingSpeedGrowthPercent)) {
        Reject(entry, FormatString("Bad Blazing Speed Growth Percent: %02f",
                                   static_cast<double>(entry.blazingSpeedGrowthPercent)));
        return false;
    }
    if (!mValidator.IsBlazingGrowthCapValid(entry.blazingSpeedGrowthCap)) {
        Reject(entry, FormatString("Bad Blazing Speed Growth Cap: %03f",
                                   static_cast<double>(entry.blazingSpeedGrowthCap)));
        return false;
    }
    // An empty seed means that none was given and passes. A bad one is emptied at once, so the
    // second seed test in ReadAndValidate has nothing left to do for it.
    if (!entry.boardSeed.empty() && !mValidator.IsBoardSeedValid(entry.boardSeed)) {
        entry.boardSeed.clear();
        Reject(entry, "Bad Board Seed");
        return false;
    }
    return true;
}

} // namespace Tavo
