/*
 * Collects what the server has not yet been told about the player, saves it and writes it as a
 * request. WriteRequestFields also notes in the mWritten members what the request carried.
 * OnReportAccepted or OnReportRefused then drops just that part, so changes made while the request
 * was on its way stay for the next report. The notes on rounds and replays are bare pointers to
 * objects the lists own, so code that removes an entry in between must drop its pointer too.
 */
#include "game/data/UserReport.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <random>

#include "TavoAppFramework/core/HexFormat.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/data/CommonDataCache.h"
#include "game/data/DataFileStore.h"
#include "game/data/GameRoundStats.h"
#include "game/data/PlayerRecord.h"
#include "game/net/RequestParams.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

namespace {

using UrNode = StructuredData::Node;

// Currency types run from 0 to 3; the key table and the arrays of written deltas are sized by
// this.
constexpr int32_t kReportCurrencyTypes = 4;
// Applies when there is no host or the host has no common data.
constexpr uint32_t kDefaultSessionReportLimit = 5;
// Tournament rounds kept while the server cannot be reached, and their replays.
constexpr size_t kTournamentReportLimit = 20;
// A best score has to be above this to be reported: 10 is not, 11 is.
constexpr int64_t kReportableHighScore = 10;
// The currency keys of the request, in type order.
constexpr const char* kReportCurrencyKeys[kReportCurrencyTypes] = {"coins", "currency1", "currency2", "currency3"};

// A null node, or one that is not an array, counts as empty, so the loaders need no check for
// absent members.
template <typename Each>
void UrForEachElement(const UrNode* array, Each each)
{
    if (array == nullptr || !array->IsArray())
        return;
    for (const UrNode* child = array->ChildrenBegin(); child != array->ChildrenEnd(); child = child->Next())
        each(*child);
}

// A member that is absent or not an integer gives the fallback, so a partial save leaves defaults
// in place.
int64_t UrInt64(const UrNode& object, const char* name, int64_t fallback)
{
    const UrNode* node = object.FindMember(name);
    return node != nullptr && node->IsInt64() ? node->GetInt64Value() : fallback;
}

// Stored deltas are 32-bit values: the low 32 bits, sign-extended.
int64_t UrLow32(int64_t value)
{
    // 4294967295 comes out as -1, and 5 stays 5.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// a - b, saturating: deltas are sums of amounts the server sent.
int64_t CurrencySaturatingDifference(int64_t a, int64_t b)
{
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // On overflow the sign of b tells the direction: taking away a negative number can only run
    // past the top, a positive one past the bottom.
    return b < 0 ? INT64_MAX : INT64_MIN;
}

std::string UrCompactJson(const StructuredData& document)
{
    std::string text;
    JsonWriter().WriteToString(text, document.GetRoot());
    return text;
}

// Here the array is the root of its own document, because the request sends the rounds as JSON
// text inside a string. The checksum uses this text for the tournament rounds.
std::string UrReportsJson(const std::vector<std::unique_ptr<GameSessionReport>>& reports)
{
    StructuredData array;
    array.BeginArray();
    for (const auto& report : reports)
        report->WriteTo(array);
    array.EndArray();
    return UrCompactJson(array);
}

// Writes the rounds as a named array inside the open object, which is the form the save needs.
void UrWriteReports(StructuredData& writer, const char* name, const std::vector<std::unique_ptr<GameSessionReport>>& reports)
{
    writer.BeginArray(name);
    for (const auto& report : reports)
        report->WriteTo(writer);
    writer.EndArray();
}

// A null name makes the array the root of the document, as WritePostData needs. An entry without a
// replay is still written with its tourId, so the list keeps its length through a save.
void UrWriteTournamentReplays(StructuredData& writer, const char* name,
                              const std::vector<UserReport::TournamentReplay>& replays)
{
    writer.BeginArray(name);
    for (const auto& entry : replays) {
        writer.BeginObject();
        writer.AddString("tourId", entry.mTourId.c_str());
        if (entry.mReplay != nullptr && !entry.mReplay->IsEmpty())
            writer.AddValue("replay_data", entry.mReplay->GetRoot());
        writer.EndObject();
    }
    writer.EndArray();
}

// The counts of `now` beyond those of `written`, entry by entry; entries that did not change are left out.
RareGemInventory UrInventoryChangedSince(const RareGemInventory& now, const RareGemInventory& written)
{
    RareGemInventory later;
    const auto changed = [](const RareGemInventory::CountMap& mine, const RareGemInventory::CountMap& sent,
                            RareGemInventory::CountMap& out) {
        for (const auto& [gem, count] : mine) {
            const auto found = sent.find(gem);
            // Taken in 64 bits and clamped below, because the difference of two 32-bit counts may
            // not fit in 32. With 5 now and 2 written, 3 is left; a count that fell from 2 to 1
            // leaves -1.
            const int64_t difference = static_cast<int64_t>(count) - (found != sent.end() ? found->second : 0);
            if (difference != 0)
                out[gem] = static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
        }
        // A gem that was written but is no longer listed counts as 0 now, so a written 3 leaves
        // -3.
        for (const auto& [gem, count] : sent)
            if (mine.count(gem) == 0 && count != 0)
                out[gem] =
                    static_cast<int32_t>(std::clamp<int64_t>(-static_cast<int64_t>(count), INT32_MIN, INT32_MAX));
    };
    changed(now.mGrants, written.mGrants, later.mGrants);
    changed(now.mShares, written.mShares, later.mShares);
    changed(now.mGifts, written.mGifts, later.mGifts);
    return later;
}

}  // namespace

int64_t IUserReportHost::GetUnixTime() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Reset leaves the transaction id alone, so the first one is made here. Load replaces it when the
// save holds a valid one.
UserReport::UserReport(PlayerDataCache* owner) : mOwner(owner)
{
    Reset();
    mTransactionId = NewTransactionId();
}

// Both ways give 32 characters, the length IsTransactionId demands when the id is read back from a
// save: 16 bytes make 32 hex digits.
std::string UserReport::NewTransactionId()
{
    std::string id = UIFormat::GetIdWithoutDashes();
    if (id.size() == 32)
        return id;
    // No generator installed: 128 random bits in the same form.
    std::random_device device;
    uint8_t bytes[16];
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(device());
    return UppercaseString(HexOfBytes(bytes, sizeof(bytes)));
}

// Takes both letter cases. Load asks this first, so an absent or damaged "txn" does not displace
// the id the report already has.
bool UserReport::IsTransactionId(const std::string& text)
{
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
           });
}

// Empties the report and sets the currency deltas to zero. The notes on a written request go as
// well, which matters most for mWrittenRecords: its pointers would otherwise outlive the reports
// and replays freed below. The transaction id stays, so a caller that begins a new report has to
// make a new one itself, as OnReportAccepted does.
void UserReport::Reset()
{
    if (mDeltas != nullptr) {
        for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
            mDeltas->SetCurrencyDelta(type, 0);
        mDeltas->ResetAllAnticipatedDeltas();
    }
    mWrittenDeltas.reset();
    mWrittenXP.reset();
    mWrittenInventory.reset();
    mGamesPlayedSet.reset();
    mWrittenGamesPlayedSet.reset();
    mChallengeAttempts = 0;
    mWrittenChallengeAttempts.reset();
    mWrittenRecords.reset();
    mLegacyCoinsDelta = 0;
    mXPEarned = 0;
    mMedals.clear();
    mPayoutGroups.clear();
    mHighScore = 0;
    mReplayData.Clear();
    mCallId = 1;
    mFirstSpinSpunUniversal = 0;
    mInventoryDelta.Clear();
    mRareGemGift = false;
    mDefaultUserReport = false;
    mTournamentReplays.clear();
    mGameReports.clear();
    mTournamentReports.clear();
}

uint32_t UserReport::SessionReportLimit() const
{
    const CommonDataCache* common = mHost != nullptr ? mHost->GetCommonData() : nullptr;
    return common != nullptr ? common->mSessionReportLimit : kDefaultSessionReportLimit;
}

// Writes the members Load reads. The call id and the notes on a written request are left out, so
// in a report restored into a new object everything counts as unsent.
void UserReport::Save(StructuredData& w) const
{
    w.BeginObject("userreport");
    // The report's transaction goes with its changes: a report whose answer was lost to a quit or a
    // crash is sent again as the same transaction, which the server applies once.
    w.AddString("txn", mTransactionId.c_str());
    w.BeginArray("CurrencyDelta");
    for (int32_t type = 0; type < kReportCurrencyTypes; ++type) {
        w.BeginObject();
        w.AddInt64("mIndex", type);
        w.AddInt64("mCurrencyDelta", Delta(type));
        w.AddInt64("anticipatedDelta", mDeltas != nullptr ? mDeltas->GetAnticipatedDelta(type) : 0);
        // Without currency deltas the entry is marked temporary, and Load then passes over its
        // anticipated delta.
        w.AddBool("isTemporary", mDeltas != nullptr ? mDeltas->IsTemporary(type) : true);
        w.EndObject();
    }
    w.EndArray();
    w.AddInt64("mXPEarned", mXPEarned);
    w.AddInt64("mHighScore", mHighScore);
    if (!mReplayData.IsEmpty())
        w.AddValue("replay_data", mReplayData.GetRoot());
    if (!mTournamentReplays.empty())
        UrWriteTournamentReplays(w, "tournament_replay_data", mTournamentReplays);
    w.BeginArray("EarnedMedals");
    for (const auto& [id, count] : mMedals) {
        w.BeginObject();
        w.AddInt64("id", id);
        w.AddInt64("count", count);
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("rgpayoutgroups");
    for (const PayoutGroup& group : mPayoutGroups) {
        w.BeginObject();
        w.AddString("name", group.mName.c_str());
        w.BeginArray("rgpayouts");
        for (const RareGemPayout& payout : group.mPayouts) {
            w.BeginObject();
            w.AddInt64("valCoins", payout.mCoins);
            w.AddInt64("valcurrency3", payout.mShards);
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    w.AddInt64("mFirstSpinSpunUniversal", mFirstSpinSpunUniversal);
    // Written only when set: 0 is a valid count, so absence is what stands for unset.
    if (mGamesPlayedSet)
        w.AddInt64("gamesPlayedSet", *mGamesPlayedSet);
    w.AddInt64("challengeAttempts", mChallengeAttempts);
    w.BeginObject("inventoryDelta");
    mInventoryDelta.Save(w);
    w.EndObject();
    UrWriteReports(w, "GameSessionReports", mGameReports);
    UrWriteReports(w, "GameSessionTournamentReports", mTournamentReports);
    w.EndObject();
}

// Without a "userreport" object nothing changes. Medals and payout groups are appended to those
// already held, while replays, rounds and rare gems are replaced.
void UserReport::Load(const UrNode* node)
{
    const UrNode* report = node != nullptr ? node->GetMemberObject("userreport") : nullptr;
    if (report == nullptr)
        return;
    std::string txn;
    ReadStringMember(*report, "txn", txn);
    if (IsTransactionId(txn))
        mTransactionId = txn;
    // Entries are placed by their mIndex, not by their position, and a type outside 0 to 3 is
    // skipped before it can reach the deltas.
    UrForEachElement(report->FindMember("CurrencyDelta"), [this](const UrNode& e) {
        const int64_t type = UrInt64(e, "mIndex", 0);
        if (mDeltas == nullptr || type < 0 || type >= kReportCurrencyTypes)
            return;
        const auto t = static_cast<int32_t>(type);
        mDeltas->SetCurrencyDelta(t, UrLow32(UrInt64(e, "mCurrencyDelta", 0)));
        // An anticipated delta comes back only when the save says outright that it is not
        // temporary; a missing flag counts as temporary.
        const UrNode* temporary = e.FindMember("isTemporary");
        if (temporary != nullptr && temporary->IsBool() && !temporary->GetBoolValue())
            mDeltas->SetAnticipatedDelta(t, UrLow32(UrInt64(e, "anticipatedDelta", 0)), false);
    });
    // A non-zero mCoinsDelta takes the place of the coins delta read above and is then cleared, so
    // it is applied once. Save writes no such member.
    mLegacyCoinsDelta = static_cast<int32_t>(UrInt64(*report, "mCoinsDelta", mLegacyCoinsDelta));
    if (mLegacyCoinsDelta != 0) {
        if (mDeltas != nullptr)
            mDeltas->SetCurrencyDelta(0, mLegacyCoinsDelta);
        mLegacyCoinsDelta = 0;
    }
    mXPEarned = UrInt64(*report, "mXPEarned", mXPEarned);
    mHighScore = UrInt64(*report, "mHighScore", mHighScore);
    mReplayData.Clear();
    // A null name makes the copied replay the root of the document, which is where Save and
    // WritePostData read it.
    if (const UrNode* replay = report->FindMember("replay_data"); replay != nullptr && !replay->IsNull())
        mReplayData.AddValue(nullptr, replay);
    mTournamentReplays.clear();
    UrForEachElement(report->FindMember("tournament_replay_data"), [this](const UrNode& e) {
        TournamentReplay entry;
        ReadStringMember(e, "tourId", entry.mTourId);
        entry.mReplay = std::make_unique<StructuredData>();
        if (const UrNode* replay = e.FindMember("replay_data"); replay != nullptr && !replay->IsNull())
            entry.mReplay->AddValue(nullptr, replay);
        mTournamentReplays.push_back(std::move(entry));
    });
    UrForEachElement(report->FindMember("EarnedMedals"), [this](const UrNode& e) {
        mMedals.emplace_back(static_cast<uint32_t>(UrInt64(e, "id", 0)), static_cast<uint32_t>(UrInt64(e, "count", 0)));
    });
    UrForEachElement(report->FindMember("rgpayoutgroups"), [this](const UrNode& e) {
        PayoutGroup group;
        ReadStringMember(e, "name", group.mName);
        UrForEachElement(e.FindMember("rgpayouts"), [&group](const UrNode& p) {
            group.mPayouts.push_back({UrInt64(p, "valCoins", 0), UrInt64(p, "valcurrency3", 0)});
        });
        mPayoutGroups.push_back(std::move(group));
    });
    mFirstSpinSpunUniversal = static_cast<int32_t>(UrInt64(*report, "mFirstSpinSpunUniversal", mFirstSpinSpunUniversal));
    mGamesPlayedSet.reset();
    if (const UrNode* games = report->FindMember("gamesPlayedSet"); games != nullptr && games->IsInt64()) {
        const int64_t value = UrInt64(*report, "gamesPlayedSet", 0);
        // A count outside this range leaves the member unset instead of being cut to 32 bits.
        if (value >= 0 && value <= INT32_MAX)
            mGamesPlayedSet = static_cast<int32_t>(value);
    }
    // Unlike the count above, this one is clamped: -4 becomes 0 and 3000000000 becomes 2147483647.
    mChallengeAttempts =
        static_cast<int32_t>(std::clamp<int64_t>(UrInt64(*report, "challengeAttempts", 0), 0, INT32_MAX));
    mInventoryDelta.Clear();
    mInventoryDelta.Load(report->GetMemberObject("inventoryDelta"));
    // Without the common data the default limit applies: the finished games
    // are kept rather than dropped.
    const uint32_t limit = SessionReportLimit();
    mGameReports.clear();
    UrForEachElement(report->FindMember("GameSessionReports"), [this, limit](const UrNode& e) {
        auto session = std::make_unique<GameSessionReport>();
        if (!session->ReadFrom(&e))
            return;
        // Trims before it adds, oldest first, so with a limit of 5 the list settles at 6: the 5
        // kept and the new one.
        while (!mGameReports.empty() && mGameReports.size() > limit) {
            ForgetCarried(mGameReports.front().get());
            mGameReports.erase(mGameReports.begin());
        }
        mGameReports.push_back(std::move(session));
    });
    mTournamentReports.clear();
    UrForEachElement(report->FindMember("GameSessionTournamentReports"), [this](const UrNode& e) {
        auto session = std::make_unique<GameSessionReport>();
        if (session->ReadFrom(&e))
            mTournamentReports.push_back(std::move(session));
    });
    // All rounds are read before one is dropped, because the choice depends on which tournaments
    // have more than one.
    BoundTournamentReports();
}

void UserReport::BoundTournamentReports()
{
    // Over the limit the round that matters least goes: the lowest score of a tournament that
    // keeps another round (the server keeps only each tournament's best), else the oldest.
    while (mTournamentReports.size() > kTournamentReportLimit) {
        // Starting at the oldest makes it the choice when no tournament has two rounds.
        auto victim = mTournamentReports.begin();
        bool found = false;
        for (auto it = mTournamentReports.begin(); it != mTournamentReports.end(); ++it) {
            const auto& report = **it;
            // Only a round with another of its tournament in the list can go without that
            // tournament losing its last one. With 500 and 300 in one tournament and 100 alone in
            // another, the 300 goes although 100 is lower.
            const bool shared = std::count_if(mTournamentReports.begin(), mTournamentReports.end(),
                                              [&report](const std::unique_ptr<GameSessionReport>& other) {
                                                  return other->tourId == report.tourId;
                                              }) > 1;
            if (!shared)
                continue;
            // A placeholder ranks below a score of 0, so it goes before a played round. On equal
            // scores the strict comparison below picks the older one.
            const int64_t score = report.isDummy ? -1 : report.score;
            const int64_t best = (*victim)->isDummy ? -1 : (*victim)->score;
            if (!found || score < best) {
                victim = it;
                found = true;
            }
        }
        ForgetCarried(victim->get());
        mTournamentReports.erase(victim);
    }
    // Replays have the same limit but are counted on their own and go oldest first, whichever
    // round was dropped above.
    while (mTournamentReplays.size() > kTournamentReportLimit) {
        ForgetCarriedReplay(mTournamentReplays.front().mReplay.get());
        mTournamentReplays.erase(mTournamentReplays.begin());
    }
}

// Call this before a report is freed. A new report could be given the same address, and
// OnReportAccepted would then take it for one the request carried and drop it unsent. The pointer
// is only compared, not followed.
void UserReport::ForgetCarried(const GameSessionReport* report)
{
    if (mWrittenRecords) {
        std::erase(mWrittenRecords->games, report);
        std::erase(mWrittenRecords->tournaments, report);
    }
}

// The same rule for replays: the address has to leave the notes before the replay is freed.
void UserReport::ForgetCarriedReplay(const StructuredData* replay)
{
    if (mWrittenRecords)
        std::erase(mWrittenRecords->tournamentReplays, replay);
}

// Replays alone are no reason to send a report, and neither is a best score of 10 or less.
bool UserReport::HasUnsentChanges() const
{
    // A spend is a change the server's wallet must hear of as much as an earning: one left
    // waiting for a later earning would leave the server's total above the device's meanwhile.
    for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
        if (Delta(type) != 0)
            return true;
    if (mFirstSpinSpunUniversal > 0 || mHighScore > kReportableHighScore || mXPEarned != 0 || !mMedals.empty() ||
        !mInventoryDelta.IsEmpty() || mRareGemGift || !mPayoutGroups.empty() || mGamesPlayedSet ||
        mChallengeAttempts > 0)
        return true;
    if (mHost != nullptr && mHost->HasUnsentTutorialFlags())
        return true;
    return !mGameReports.empty() || !mTournamentReports.empty();
}

// The spin count is a reason to send only while the host's flag is set, and then only after at
// least one spin or game.
bool UserReport::SpinCountUnsent() const
{
    if (mHost == nullptr || !mHost->IsSpinReportFlagSet())
        return false;
    return mHost->GetSpinCount() != 0 || (mOwner != nullptr && mOwner->mCounters.mGamesPlayed > 0);
}

bool UserReport::HasUnsentData() const { return HasUnsentChanges() || SpinCountUnsent(); }

// Unlike HasUnsentData this takes the account-deleted flag, so it belongs where a report is really
// about to be sent; a plain check should use the other. With changes waiting it returns before it
// asks for the flag.
bool UserReport::NeedsFlush()
{
    if (HasUnsentChanges())
        return true;
    if (mHost != nullptr && mHost->TakeAccountDeletedFlag()) {
        // This report tells the server of the deletion: the files found from now on are the new
        // player's, written after the wipe, and are read again.
        if (mOwner != nullptr)
            mOwner->SetAccountDeleted(false);
        return true;
    }
    return SpinCountUnsent();
}

// A medal earned again raises its count in place, so the list and MedalText keep the order in
// which medals were first added.
void UserReport::AddEarnedMedal(uint32_t medalId)
{
    for (auto& [id, count] : mMedals) {
        if (id == medalId) {
            ++count;
            return;
        }
    }
    mMedals.emplace_back(medalId, 1u);
}

// A payout goes at the end of its gem's group. OnReportAccepted counts on that order, since it
// takes the first payouts of a group as the ones sent. An unnamed gem or a payout of nothing adds
// no entry.
void UserReport::AddRareGemPayout(const std::string& name, int64_t coins, int64_t shards)
{
    if (name.empty() || (coins == 0 && shards == 0))
        return;
    for (PayoutGroup& group : mPayoutGroups) {
        if (group.mName == name) {
            group.mPayouts.push_back({coins, shards});
            return;
        }
    }
    mPayoutGroups.push_back({name, {{coins, shards}}});
}

// Raises the reported best to `best`, which may come from an earlier round. The replay is replaced
// only when this round's score equals the result: a score of 800 with a best of 1000 leaves the
// replay alone, while 1200 with 1200 loads the new one. A tutorial game does not replace it.
void UserReport::UpdateHighScore(int64_t score, int64_t best)
{
    if (mHighScore < best)
        mHighScore = best;
    if (mHighScore != score || (mHost != nullptr && mHost->IsTutorialGame()))
        return;
    mReplayData.Clear();
    ILastGameReplay* replay = mHost != nullptr ? mHost->GetLastGameReplay() : nullptr;
    // A failed load may have left part of a replay behind, so the document is emptied.
    if (replay != nullptr && !replay->LoadLastGameReplay(mReplayData))
        mReplayData.Clear();
}

// The round's mTourId decides where it goes, not the host's mode: with an id it joins the
// tournament lists together with its replay, without one it joins the ordinary list, which has a
// limit of its own.
void UserReport::RecordGameSession(const GameRoundStats& stats, bool completed)
{
    (void)completed;  // the record carries its own completion
    auto session = std::make_unique<GameSessionReport>();
    session->FillFromGameStats(stats.ToSessionStats(),
                               mHost != nullptr ? mHost->GetEquippedBoosts() : std::vector<GameSessionBoost>());
    if (!stats.mTourId.empty()) {
        mTournamentReports.push_back(std::move(session));
        TournamentReplay entry{stats.mTourId, std::make_unique<StructuredData>()};
        ILastGameReplay* replay = mHost != nullptr ? mHost->GetLastGameReplay() : nullptr;
        if (replay != nullptr && !replay->LoadLastGameReplay(*entry.mReplay))
            entry.mReplay->Clear();
        // Added even when the replay is empty, so each recorded tournament round gets an entry.
        mTournamentReplays.push_back(std::move(entry));
        if (mHost != nullptr)
            mHost->OnTournamentGameRecorded(stats.mTourId);
        BoundTournamentReports();
        return;
    }
    const uint32_t limit = SessionReportLimit();
    while (!mGameReports.empty() && mGameReports.size() > limit) {
        ForgetCarried(mGameReports.front().get());
        mGameReports.erase(mGameReports.begin());
    }
    mGameReports.push_back(std::move(session));
}

// The placeholder stands for a started round until RemoveDummyTournamentReports takes it out.
// Until then it is treated like other tournament reports: it counts towards the limit, is saved
// and sent, and makes HasUnsentChanges true.
void UserReport::AddDummyTournamentReport(const std::string& tourId)
{
    auto dummy = std::make_unique<GameSessionReport>();
    dummy->SetTourId(tourId);
    dummy->SetDummy(true);
    mTournamentReports.push_back(std::move(dummy));
    BoundTournamentReports();
}

void UserReport::RemoveDummyTournamentReports(const std::string& tourId)
{
    std::erase_if(mTournamentReports, [this, &tourId](const std::unique_ptr<GameSessionReport>& report) {
        const bool removed = report->isDummy && report->tourId == tourId;
        // Has to happen inside the test, because the report is freed once it is erased.
        if (removed)
            ForgetCarried(report.get());
        return removed;
    });
}

// One of medal 3 and two of medal 7 give "3:1,7:2". WriteRequestFields makes this text once and
// uses it for both the request and its checksum, so the two agree.
std::string UserReport::MedalText() const
{
    std::string text;
    for (const auto& [id, count] : mMedals)
        text += (text.empty() ? "" : ",") + std::to_string(id) + ":" + std::to_string(count);
    return text;
}

// Payouts of 100 coins, and of 50 coins with 2 shards, give "100-0,50-2". The gem names are not
// part of the text.
std::string UserReport::PayoutText() const
{
    std::string text;
    for (const PayoutGroup& group : mPayoutGroups)
        for (const RareGemPayout& payout : group.mPayouts)
            text += (text.empty() ? "" : ",") + std::to_string(payout.mCoins) + "-" + std::to_string(payout.mShards);
    return text;
}

std::string UserReport::GetTournamentReportsJson() const
{
    return UrReportsJson(mTournamentReports);
}

// A player who is not logged in goes by the player services id, or by the secondary id when that
// one is empty.
std::string UserReport::ChecksumIdentity(bool loggedIn, const std::string& currentUserId,
                                         const std::string& playerServicesId, const std::string& secondaryId)
{
    if (loggedIn)
        return currentUserId;
    return playerServicesId.empty() ? secondaryId : playerServicesId;
}

// The parts are joined without separators, so their order is part of what the server checks and
// must not change on one side alone. Deltas of 5, 0, -2 and 0 add "50-20"; then experience 30,
// medals "3:1", no payouts and call id 1 add "303:11".
std::string UserReport::ComputeChecksum(const std::string& identity, const std::string& medalText,
                                        const std::string& payoutText, int64_t score) const
{
    std::string text = mInventoryDelta.CanonicalText() + identity + std::to_string(score);
    for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
        text += std::to_string(Delta(type));
    // The same test decides whether the request has the tournament member, so the checksum covers
    // it just when it is sent.
    if (!mTournamentReports.empty())
        text += GetTournamentReportsJson();
    text += std::to_string(mXPEarned) + medalText + payoutText + std::to_string(mCallId);
    text += mSalt.empty() ? GetRequestSalt() : mSalt;
    return MD5ToHexString(text);
}

// Writing a request also notes what it carries, and the answer is settled against the notes of the
// latest call. The report's own changes are not cleared here, so a request that gets no answer
// loses none of them.
void UserReport::WriteRequestFields(StructuredData& w, bool anonymous, const std::string& identity)
{
    const std::string medals = MedalText();
    const std::string payouts = PayoutText();
    const DailyChallengeStanding challenge = mHost != nullptr ? mHost->GetDailyChallengeStanding() : DailyChallengeStanding();
    if (anonymous && mHost != nullptr && mHost->IsSpinReportFlagSet()) {
        w.AddInt64("spins", mHost->GetSpinCount());
        w.AddString("gamesPlayed", std::to_string(mOwner != nullptr ? mOwner->mCounters.mGamesPlayed : 0).c_str());
    }
    int64_t coinsTotal = 0;
    // A pending zero is sent once: the flag is cleared here, and the next request sends the
    // balance again, or the stored one when there are no currency deltas.
    if (mOwner != nullptr && mOwner->mZeroCoinsPending)
        mOwner->mZeroCoinsPending = false;
    else
        coinsTotal = mDeltas != nullptr ? mDeltas->GetBalance(0) : (mOwner != nullptr ? mOwner->mStoredBalances[0] : 0);
    w.AddInt64("coinsTotal", coinsTotal);
    w.AddString("checksum", ComputeChecksum(identity, medals, payouts, mHighScore).c_str());
    // For the default user the flags go whatever mDefaultUserReport says; for another user they go
    // only when it is false.
    if (mHost != nullptr && mHost->HasUnsentTutorialFlags() && mOwner != nullptr &&
        (mOwner->GetCurrentUserId() == PlayerDataCache::kDefaultUserId || !mDefaultUserReport)) {
        w.AddString("ftueV2Flags", mOwner->mTutorialFlags.c_str());
        w.AddBool("ftueV2NewUser", mOwner->mTutorialNewUser);
    }
    std::array<int64_t, kReportCurrencyTypes> written{};
    for (int32_t type = 0; type < kReportCurrencyTypes; ++type) {
        written[static_cast<size_t>(type)] = Delta(type);
        w.AddInt64(kReportCurrencyKeys[type], Delta(type));
    }
    // Kept aside because the live deltas can go on changing until the answer comes.
    mWrittenDeltas = written;
    mWrittenXP = mXPEarned;
    // Unset is a valid value here too, so OnReportAccepted looks at mWrittenDeltas to learn
    // whether a request was written at all.
    mWrittenGamesPlayedSet = mGamesPlayedSet;
    mWrittenChallengeAttempts = mChallengeAttempts;
    if (mGamesPlayedSet)
        w.AddString("gamesPlayedSet", std::to_string(*mGamesPlayedSet).c_str());
    mWrittenInventory = mInventoryDelta;
    // Rounds and replays are noted by address, since they are added and removed whole. Medals and
    // payouts are noted by count, since their entries grow in place.
    WrittenRecords carried;
    for (const auto& report : mGameReports)
        carried.games.push_back(report.get());
    for (const auto& report : mTournamentReports)
        carried.tournaments.push_back(report.get());
    for (const TournamentReplay& replay : mTournamentReplays)
        carried.tournamentReplays.push_back(replay.mReplay.get());
    carried.medals = mMedals;
    for (const PayoutGroup& group : mPayoutGroups)
        carried.payoutCounts.emplace_back(group.mName, group.mPayouts.size());
    carried.highScore = mHighScore;
    carried.firstSpin = mFirstSpinSpunUniversal;
    mWrittenRecords = std::move(carried);
    w.AddString("GameSessionReports", UrReportsJson(mGameReports).c_str());
    if (!mTournamentReports.empty())
        w.AddString("GameSessionTournamentReports", GetTournamentReportsJson().c_str());
    w.AddInt64("first_spin", mFirstSpinSpunUniversal);
    w.AddString("medals", medals.c_str());
    // A best score of 10 or less is sent as 0.
    w.AddInt64("new_score", mHighScore > kReportableHighScore ? mHighScore : 0);
    const CommonDataCache* common = mHost != nullptr ? mHost->GetCommonData() : nullptr;
    w.AddInt64("tournament", common != nullptr ? common->mTournament.CurrentNumber(mHost->GetUnixTime()) : 0);
    w.AddInt64("xp", mXPEarned);
    w.AddInt64("call_id", mCallId);
    w.AddString("rare_gem_payouts", payouts.c_str());
    w.AddInt64("starCats", challenge.mBestStars);
    w.AddString("challengeID", challenge.mAttempts == 0 ? "" : challenge.mChallengeId.c_str());
    // The attempts made on it, each counted as its round started: the server keeps the most, so
    // a report sent again (or one from an older save) takes none back and counts none twice.
    w.AddInt64("challengeAttempts", challenge.mAttempts);
    StructuredData inventory;
    inventory.BeginObject();
    mInventoryDelta.Save(inventory);
    inventory.EndObject();
    w.AddString("inventory", UrCompactJson(inventory).c_str());
}

// Carries the replays, each as JSON text in a string member; a member with nothing to hold is left
// out.
void UserReport::WritePostData(StructuredData& w) const
{
    if (!mReplayData.IsEmpty())
        w.AddString("replay_data", UrCompactJson(mReplayData).c_str());
    if (!mTournamentReplays.empty()) {
        StructuredData replays;
        UrWriteTournamentReplays(replays, nullptr, mTournamentReplays);
        w.AddString("tournament_replay_data", UrCompactJson(replays).c_str());
    }
}

void UserReport::OnReportRefused()
{
    // What the refused request carried: the deltas it was written with (none written: all of them).
    std::array<int64_t, kReportCurrencyTypes> refused{};
    // Read before OnReportAccepted, whose Reset clears both the notes and the live deltas.
    for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
        refused[static_cast<size_t>(type)] =
            mWrittenDeltas ? (*mWrittenDeltas)[static_cast<size_t>(type)] : Delta(type);
    // A refused request is settled like an accepted one, so its changes are not sent again, and
    // its amounts are then handed back. With 50 written and 20 earned since, 20 remains as the
    // delta and 50 goes to TakeBackRefusedChange.
    OnReportAccepted();
    if (mDeltas != nullptr)
        for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
            if (refused[static_cast<size_t>(type)] != 0)
                mDeltas->TakeBackRefusedChange(type, refused[static_cast<size_t>(type)]);
}

// Works out what was added since the request was written, resets the whole report and puts that
// remainder back. With 100 written and a delta of 130 now, 30 is kept. Without notes everything
// counts as sent and is dropped.
void UserReport::OnReportAccepted()
{
    // Kept aside because Reset puts mCallId back to 1.
    const int64_t callId = mCallId;
    std::array<int64_t, kReportCurrencyTypes> later{};
    if (mWrittenDeltas)
        for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
            later[static_cast<size_t>(type)] = CurrencySaturatingDifference(Delta(type), (*mWrittenDeltas)[static_cast<size_t>(type)]);
    // Experience earned while the request was on its way (a round ending meanwhile) is the next
    // report's, as its currency changes are.
    const int64_t laterXP = mWrittenXP ? mXPEarned - *mWrittenXP : 0;
    // So are the rare gems used or granted meanwhile (a round started, a prize given): the server
    // has the request's counts, not these.
    RareGemInventory laterInventory;
    if (mWrittenInventory)
        laterInventory = UrInventoryChangedSince(mInventoryDelta, *mWrittenInventory);
    // A count a cheat set while the request was on its way is the next report's.
    const std::optional<int32_t> laterGames =
        mWrittenDeltas && mGamesPlayedSet != mWrittenGamesPlayedSet ? mGamesPlayedSet : std::nullopt;
    // So is an attempt started meanwhile: the request counted the challenge's attempts before it.
    const int32_t laterAttempts = mWrittenChallengeAttempts ? mChallengeAttempts - *mWrittenChallengeAttempts : 0;
    // The rounds, medals, payouts and best score recorded after the request was written: a round
    // that ended while it was on its way is the next report's.
    std::vector<std::unique_ptr<GameSessionReport>> laterRounds;
    std::vector<std::unique_ptr<GameSessionReport>> laterTournamentRounds;
    std::vector<TournamentReplay> laterReplays;
    std::vector<std::pair<uint32_t, uint32_t>> laterMedals;
    std::vector<PayoutGroup> laterPayouts;
    int64_t laterHighScore = 0;
    StructuredData laterReplay;
    int32_t laterFirstSpin = 0;
    if (mWrittenRecords) {
        const WrittenRecords& carried = *mWrittenRecords;
        const auto wasCarried = [](const auto& list, const auto* item) {
            return std::find(list.begin(), list.end(), item) != list.end();
        };
        // Moving the later rounds out leaves null pointers in the old list, which Reset then
        // clears.
        for (auto& report : mGameReports)
            if (!wasCarried(carried.games, report.get()))
                laterRounds.push_back(std::move(report));
        for (auto& report : mTournamentReports)
            if (!wasCarried(carried.tournaments, report.get()))
                laterTournamentRounds.push_back(std::move(report));
        for (TournamentReplay& replay : mTournamentReplays)
            if (!wasCarried(carried.tournamentReplays, replay.mReplay.get()))
                laterReplays.push_back(std::move(replay));
        // With two of medal 3 sent, and three of medal 3 and one of medal 7 held now, one of each
        // remains.
        for (const auto& [id, count] : mMedals) {
            uint32_t sent = 0;
            for (const auto& [sentId, sentCount] : carried.medals)
                if (sentId == id)
                    sent = sentCount;
            if (count > sent)
                laterMedals.emplace_back(id, count - sent);
        }
        // New payouts go to the end of a group, so those past the sent count are the later ones:
        // with 2 sent and 3 held, the third remains.
        for (const PayoutGroup& group : mPayoutGroups) {
            size_t sent = 0;
            for (const auto& [sentName, sentCount] : carried.payoutCounts)
                if (sentName == group.mName)
                    sent = sentCount;
            if (group.mPayouts.size() > sent)
                laterPayouts.push_back(
                    {group.mName, {group.mPayouts.begin() + static_cast<std::ptrdiff_t>(sent), group.mPayouts.end()}});
        }
        // The replay belongs to the best score, so both are carried over or both dropped.
        if (mHighScore > carried.highScore) {
            laterHighScore = mHighScore;
            laterReplay = mReplayData;
        }
        if (mFirstSpinSpunUniversal != carried.firstSpin)
            laterFirstSpin = mFirstSpinSpunUniversal;
    }
    // What is to be kept must be out of the report before this line and can go back only after it.
    Reset();
    mGamesPlayedSet = laterGames;
    mChallengeAttempts = laterAttempts;
    mGameReports = std::move(laterRounds);
    mTournamentReports = std::move(laterTournamentRounds);
    mTournamentReplays = std::move(laterReplays);
    mMedals = std::move(laterMedals);
    mPayoutGroups = std::move(laterPayouts);
    mHighScore = laterHighScore;
    if (laterHighScore > 0)
        mReplayData = laterReplay;
    mFirstSpinSpunUniversal = laterFirstSpin;
    mXPEarned = laterXP;
    mInventoryDelta = laterInventory;
    // Reset left the deltas at zero, so only remainders other than 0 need setting.
    if (mDeltas != nullptr)
        for (int32_t type = 0; type < kReportCurrencyTypes; ++type)
            if (later[static_cast<size_t>(type)] != 0)
                mDeltas->SetCurrencyDelta(type, later[static_cast<size_t>(type)]);
    mCallId = callId + 1;
    // The next report is a transaction of its own; under the old id the server would take it for
    // the one it has already applied.
    mTransactionId = NewTransactionId();
}

}  // namespace Tavo
