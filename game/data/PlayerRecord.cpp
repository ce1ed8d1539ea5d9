/*
 * Moves one player's data between three outside forms and the members of PlayerRecord: the stored
 * record, a leaderboard row and the scrapbook reply. The Pr helpers turn a missing or mistyped
 * node into a fallback, so the readers need no error path. Load passes the present value as that
 * fallback and so keeps it, while ReadLeaderboardEntry starts from Reset and falls back to empty
 * values. Medals are looked up by position as well as by id, which is why Load and SetScrapbook
 * both end in FillMedalList. The rank calculation and the name filter at the end are free
 * functions that use no record.
 */
#include "game/data/PlayerRecord.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/data/DataFileStore.h"

namespace Tavo {

namespace {

using PrNode = StructuredData::Node;

// Calls `each` once per array element, in order. A null or non-array node gives no calls, so the
// result of FindMember can be passed unchecked. A `return` in the callback ends only that element,
// not the walk.
template <typename Each>
void PrForEachElement(const PrNode* array, Each each)
{
    if (array == nullptr || !array->IsArray())
        return;
    for (const PrNode* child = array->ChildrenBegin(); child != array->ChildrenEnd(); child = child->Next())
        each(*child);
}

// Only an integer node counts: a decimal or a text such as "12" yields the fallback.
int64_t PrInt64Member(const PrNode& object, const char* name, int64_t fallback)
{
    const PrNode* node = object.FindMember(name);
    return node != nullptr && node->IsInt64() ? node->GetInt64Value() : fallback;
}

// Leading decimal digits of a text as a 64-bit number (0 without any; out of
// range clamps).
int64_t PrDecimal64(const char* text)
{
    if (text == nullptr)
        return 0;
    errno = 0;
    // strtoll stops at the first character that is no digit and holds an overflowing value at the
    // 64-bit limit, so "12abc" gives 12 and "abc" gives 0.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int64_t>(value);
}

// Narrows by clamping, because a plain cast would wrap: 2147483648 becomes 2147483647 here, where
// a cast would turn it negative.
int32_t PrClampInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// An integer node, or a string holding a decimal integer; `other` for any
// other node type.
int64_t PrIntegerOrText(const PrNode* node, int64_t other)
{
    if (node == nullptr)
        return other;
    if (node->IsInt64())
        return node->GetInt64Value();
    // A text without digits gives 0 and not `other`; `other` is for a missing node or another
    // type, decimals included.
    if (node->IsString())
        return PrDecimal64(node->GetStringValue());
    return other;
}

// Starts from an empty string, so a missing member empties the caller's field. Load passes its
// fields to ReadStringMember directly instead, which lets the old text stay.
std::string PrStringMember(const PrNode& object, const char* name)
{
    std::string value;
    ReadStringMember(object, name, value);
    return value;
}

}  // namespace

// The position is the link to the medal id: index i belongs to id i + 1, so "1M" at index 15 is
// medal 16. FindMedal relies on this order, and inserting or moving a name would shift the meaning
// of stored ids.
const char* const PlayerRecord::kMedalNames[kMedalCount] = {
    "25K",  "50K",  "75K",  "100K", "125K", "150K", "175K", "200K", "225K", "250K",
    "300K", "350K", "400K", "450K", "500K", "1M",   "3M",   "5M",   "10M",
};

// ReadLeaderboardEntry runs this before every read, so a field cleared here is lost to the
// player's own record too unless ReadOwnLeaderboardEntry saves and restores it. mAppFriendCount is
// also left alone.
void PlayerRecord::Reset()
{
    mId.clear();
    mName.clear();
    mProfilePicPath.clear();
    mHighScore = mSecondaryScore = mHighScoreLastWeek = mXP = mUnlockScore = 0;
    mLastScore = 0;
    mRareGemUsed.clear();
    mBoosts.clear();
    mLifeTimeSpent = 0;
    mOptedOutFromTargeting = true;
    mReplayData.Clear();
}

// The keys must stay the ones Load looks up. The last score, poke count and rival flag are not
// written, so they last only as long as the object.
void PlayerRecord::Save(StructuredData& w) const
{
    w.AddString("mId", mId.c_str());
    w.AddString("mName", mName.c_str());
    w.AddString("mProfilePicPath", mProfilePicPath.c_str());
    w.AddInt64("mHighScore", mHighScore);
    w.AddInt64("mSecondaryScore", mSecondaryScore);
    w.AddInt64("mHighScoreLastWeek", mHighScoreLastWeek);
    w.AddInt64("mUnlockScore", mUnlockScore);
    w.AddInt64("mXP", mXP);
    w.AddDouble("mLifeTimeSpent", mLifeTimeSpent);
    w.AddBool("mOptedOutFromTargeting", mOptedOutFromTargeting);
    // An empty replay leaves the key out, and Load takes a missing key as no replay, so the two
    // forms agree.
    if (!mReplayData.IsEmpty())
        w.AddValue("replay_data", mReplayData.GetRoot());
    w.BeginArray("scores");
    for (const ScoreEntry& entry : mScores) {
        w.BeginObject();
        w.AddInt64("score", entry.mScore);
        w.AddInt64("tourneyId", entry.mTourneyId);
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("medals");
    for (const MedalEntry& entry : mMedals) {
        w.BeginObject();
        w.AddInt64("id", entry.mId);
        w.AddInt64("count", entry.mCount);
        w.EndObject();
    }
    w.EndArray();
    w.BeginArray("boosts");
    for (const BoostEntry& entry : mBoosts) {
        w.BeginObject();
        w.AddString("id", entry.mId.c_str());
        w.AddInt64("level", entry.mLevel);
        w.EndObject();
    }
    w.EndArray();
    w.AddString("mRareGemUsed", mRareGemUsed.c_str());
}

void PlayerRecord::Load(const PrNode* node)
{
    if (node == nullptr || !node->IsObject())
        return;
    const PrNode& n = *node;
    ReadStringMember(n, "mId", mId);
    // The second key is tried only while mId is still empty, so an id from "mId", or one the
    // record already had, wins over "mFBID".
    if (mId.empty())
        ReadStringMember(n, "mFBID", mId);
    ReadStringMember(n, "mName", mName);
    ReadStringMember(n, "mProfilePicPath", mProfilePicPath);
    mHighScore = PrInt64Member(n, "mHighScore", mHighScore);
    mSecondaryScore = PrInt64Member(n, "mSecondaryScore", mSecondaryScore);
    mHighScoreLastWeek = PrInt64Member(n, "mHighScoreLastWeek", mHighScoreLastWeek);
    mUnlockScore = PrInt64Member(n, "mUnlockScore", mUnlockScore);
    mXP = PrInt64Member(n, "mXP", mXP);
    // Takes a whole number as well as a decimal, so a stored 12 reads the same as 12.0. Any other
    // type leaves the present value.
    if (const PrNode* spent = n.FindMember("mLifeTimeSpent")) {
        if (spent->IsDouble())
            mLifeTimeSpent = spent->GetDoubleValue();
        else if (spent->IsInt64())
            mLifeTimeSpent = static_cast<double>(spent->GetInt64Value());
    }
    if (const PrNode* opted = n.FindMember("mOptedOutFromTargeting"); opted != nullptr && opted->IsBool())
        mOptedOutFromTargeting = opted->GetBoolValue();
    mReplayData.Clear();
    if (const PrNode* replay = n.FindMember("replay_data"); replay != nullptr && !replay->IsNull())
        mReplayData.AddValue(nullptr, replay);
    PrForEachElement(n.FindMember("scores"), [this](const PrNode& e) {
        mScores.push_back({PrInt64Member(e, "score", 0), static_cast<int32_t>(PrInt64Member(e, "tourneyId", -1))});
    });
    PrForEachElement(n.FindMember("medals"), [this](const PrNode& e) {
        mMedals.push_back({ReadInt32Member(e, "id", 0), ReadInt32Member(e, "count", 0)});
    });
    // Emptied even when the node has no "boosts", so boosts from before the load do not survive
    // it.
    mBoosts.clear();
    PrForEachElement(n.FindMember("boosts"), [this](const PrNode& e) {
        BoostEntry boost;
        ReadStringMember(e, "id", boost.mId);
        boost.mLevel = ReadInt32Member(e, "level", 0);
        mBoosts.push_back(std::move(boost));
    });
    // Padding comes last, after the stored medals are in: entries added earlier would push the
    // stored ones away from the positions FindMedal uses.
    ReadStringMember(n, "mRareGemUsed", mRareGemUsed);
    FillMedalList();
}

// The record is emptied before the entry is checked, so a null or non-object entry leaves a blank
// player and not the previous one. This matters when one object is reused for several rows.
void PlayerRecord::ReadLeaderboardEntry(const PrNode* entry)
{
    Reset();
    // Reset does not touch these two, so without these lines a row lacking them would show the
    // values of the row read before.
    mPokeCount = 0;
    mRival = false;
    if (entry == nullptr || !entry->IsObject())
        return;
    const PrNode& e = *entry;
    // The id may come as a number or as text; both end as text, so 42 and "42" name the same
    // player.
    if (const PrNode* id = e.FindMember("user_id")) {
        if (id->IsInt64())
            mId = std::to_string(id->GetInt64Value());
        else if (id->IsString())
            mId = id->GetStringValue();
    }
    mName = PrStringMember(e, "name");
    // The score may be a number or a text, and a negative one is raised to 0. The secondary score
    // below keeps its sign.
    mHighScore = std::max<int64_t>(PrIntegerOrText(e.FindMember("player_score"), 0), 0);
    mSecondaryScore = PrIntegerOrText(e.FindMember("secondary_score"), 0);
    SetReplayData(e.FindMember("replay_data"));
    mProfilePicPath = PrStringMember(e, "pic");
    if (const PrNode* pokes = e.FindMember("pokeCount")) {
        if (pokes->IsInt64()) {
            mPokeCount = PrClampInt32(pokes->GetInt64Value());
        } else if (pokes->IsDouble()) {
            // Drops the fraction before the range test, so 3.9 gives 3. The test has to come
            // before the cast, since casting a double that does not fit an int32_t is undefined.
            const double value = std::trunc(pokes->GetDoubleValue());
            // Outside the int range (or not a number) the count means nothing.
            mPokeCount = std::isfinite(value) && std::fabs(value) < 2147483648.0 ? static_cast<int32_t>(value) : 0;
        }
    }
    const PrNode* rival = e.FindMember("isFlaggedAsRival");
    // The flag counts only as the text "true"; a boolean node or "True" leaves the player
    // unflagged.
    mRival = rival != nullptr && rival->IsString() && std::string(rival->GetStringValue()) == "true";
    mRareGemUsed = PrStringMember(e, "rareGemUsed");
    mBoosts.clear();
    PrForEachElement(e.FindMember("boostsUsedV2"), [this](const PrNode& boost) {
        if (!boost.IsObject())
            return;
        BoostEntry entry;
        entry.mId = PrStringMember(boost, "name");
        // The level may be a number or text and is clamped to 32 bits. A boost without a name is
        // dropped, while one without a level is kept at 0.
        entry.mLevel = PrClampInt32(PrIntegerOrText(boost.FindMember("level"), 0));
        if (!entry.mId.empty())
            mBoosts.push_back(std::move(entry));
    });
}

// Copies the progress fields aside, because Reset inside ReadLeaderboardEntry would zero them, and
// puts them back afterwards. They return even when the entry is null, though the id, name and
// scores are then empty.
void PlayerRecord::ReadOwnLeaderboardEntry(const PrNode* entry)
{
    const int64_t xp = mXP;
    const int64_t unlockScore = mUnlockScore;
    const int64_t lastWeek = mHighScoreLastWeek;
    const int64_t lastScore = mLastScore;
    const double spent = mLifeTimeSpent;
    const bool optedOut = mOptedOutFromTargeting;
    ReadLeaderboardEntry(entry);
    mXP = xp;
    mUnlockScore = unlockScore;
    mHighScoreLastWeek = lastWeek;
    mLastScore = lastScore;
    mLifeTimeSpent = spent;
    mOptedOutFromTargeting = optedOut;
}

void PlayerRecord::SetScrapbook(const StructuredData& reply)
{
    // -1 stands for a missing xp, so a reply that really carries -1 is refused as well. The check
    // comes before anything is changed.
    const int64_t xp = reply.GetInt64("$.scrapbook.xp", -1);
    if (xp == -1) {
        ConnectionLog::LogInfo(0, "SetScrapbook", "INVALID SCRAPBOOK FORMAT: xp");
        return;
    }
    mXP = xp;
    // The score history is replaced as a whole, unlike the medals below, where one the reply does
    // not mention keeps its entry and count.
    mScores.clear();
    PrForEachElement(reply.GetArray("$.scrapbook.scores"), [this](const PrNode& element) {
        const int64_t score = element.IsObject() ? PrInt64Member(element, "score", -1) : -1;
        const int64_t tournament = element.IsObject() ? PrInt64Member(element, "tournament_id", -1) : -1;
        if (score == -1 || tournament == -1) {
            ConnectionLog::LogInfo(0, "SetScrapbook", "INVALID SCRAPBOOK FORMAT : scores");
            return;
        }
        mScores.push_back({score, static_cast<int32_t>(tournament)});
    });
    PrForEachElement(reply.GetArray("$.scrapbook.achievements"), [this](const PrNode& element) {
        const int64_t id = element.IsObject() ? PrInt64Member(element, "id", -1) : -1;
        const PrNode* data = element.IsObject() ? element.FindMember("user_data") : nullptr;
        // The count arrives as text in "user_data"; without a text it is 0. A text of "-1" is
        // treated as malformed by the next check.
        const int32_t count =
            PrClampInt32(data != nullptr && data->IsString() ? PrDecimal64(data->GetStringValue()) : 0);
        if (id == -1 || count == -1) {
            ConnectionLog::LogInfo(0, "SetScrapbook", "INVALID SCRAPBOOK FORMAT : medals");
            return;
        }
        // A medal id of 0 or below (or beyond any int) has no entry to land in.
        if (id < 1 || id > std::numeric_limits<int32_t>::max())
            return;
        const auto medalId = static_cast<int32_t>(id);
        // Id 5 overwrites index 4 once the list has five entries or more. An id beyond the end is
        // appended: with 19 entries, id 25 lands at index 19.
        if (static_cast<size_t>(id) <= mMedals.size())
            mMedals[static_cast<size_t>(id - 1)] = {medalId, count};
        else
            mMedals.push_back({medalId, count});
    });
    FillMedalList();
}

// Appends zero counts until each named medal has a position. The id comes from the size before the
// push, so a list of 3 gains ids 4 to 19. A longer list is left as it is.
void PlayerRecord::FillMedalList()
{
    while (mMedals.size() < static_cast<size_t>(kMedalCount))
        mMedals.push_back({static_cast<int32_t>(mMedals.size() + 1), 0});
}

void PlayerRecord::SetReplayData(const PrNode* node)
{
    mReplayData.Clear();
    // These nodes leave the replay empty, so GetReplayData().IsEmpty() tells whether there is one.
    // A scalar such as a text is not a container and is kept.
    if (node == nullptr || node->IsNull() || (node->IsContainer() && node->GetChildCount() == 0))
        return;
    mReplayData.AddValue(nullptr, node);
}

void PlayerRecord::SetLastScore(int64_t score, ILastGameReplay* replay, bool tutorialGame)
{
    mLastScore = score;
    // An equal score is no new best: with a best of 500, another 500 updates only mLastScore and
    // the earlier replay stays.
    if (score <= mHighScore)
        return;
    mHighScore = score;
    // A tutorial game can raise the best score, but the stored replay stays untouched.
    if (tutorialGame)
        return;
    // The old replay belongs to the beaten score, so it goes even when no source is given. The
    // second Clear drops whatever a failed load may have written.
    mReplayData.Clear();
    if (replay != nullptr && !replay->LoadLastGameReplay(mReplayData))
        mReplayData.Clear();
}

// Searches by id and not by position, so ids beyond the medal table can be counted too.
void PlayerRecord::AddMedal(int32_t medalId)
{
    for (MedalEntry& entry : mMedals) {
        if (entry.mId == medalId) {
            ++entry.mCount;
            return;
        }
    }
    mMedals.push_back({medalId, 1});
}

// Finds the name's index in the table and returns the entry at the same index, without comparing
// mId: "50K" gives the second entry. The pointer leads into mMedals, so adding a medal can make it
// dangle.
const PlayerRecord::MedalEntry* PlayerRecord::FindMedal(const std::string& medalName) const
{
    for (int i = 0; i < kMedalCount; ++i)
        if (medalName == kMedalNames[i])
            return static_cast<size_t>(i) < mMedals.size() ? &mMedals[static_cast<size_t>(i)] : nullptr;
    return nullptr;
}

// Copies member by member, so a member added to the class starts at its default in the copy until
// it is listed here.
PlayerRecord PlayerRecord::Clone() const
{
    PlayerRecord copy;
    copy.mId = mId;
    copy.mName = mName;
    copy.mProfilePicPath = mProfilePicPath;
    copy.mHighScore = mHighScore;
    copy.mSecondaryScore = mSecondaryScore;
    copy.mUnlockScore = mUnlockScore;
    copy.mXP = mXP;
    copy.mLifeTimeSpent = mLifeTimeSpent;
    copy.mRareGemUsed = mRareGemUsed;
    copy.mScores = mScores;
    copy.mMedals = mMedals;
    copy.mBoosts = mBoosts;
    copy.mReplayData = mReplayData;
    copy.mOptedOutFromTargeting = mOptedOutFromTargeting;
    return copy;
}

bool HigherHighScore(const PlayerRecord& a, const PlayerRecord& b)
{
    // Strictly greater, so two equal scores compare false both ways, as std::sort requires of its
    // comparison.
    return a.mHighScore > b.mHighScore;
}

// Each rank costs 250000 more than the one before: the thresholds are 250000, 750000, 1500000 and
// so on. With 800000 the loop passes the first two and returns 2.
int32_t GetPlayerRankFromXP(uint64_t xp)
{
    int32_t rank = 0;
    uint64_t threshold = 250000;
    uint64_t step = 250000;
    while (threshold <= xp) {
        ++rank;
        step += 250000;
        // Stops before the next threshold would wrap past 64 bits; a wrapped one would be small
        // again and the loop would go on counting.
        if (threshold > UINT64_MAX - step)
            break;
        threshold += step;
    }
    return rank;
}

namespace {

// The length of the UTF-8 sequence starting at `at`, 0 when it is not a valid one.
size_t PrintableUtf8Length(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    // The top bits of the first byte give the length: 0xC3 starts two bytes, 0xE2 three and 0xF0
    // four. A continuation byte such as 0x82 cannot start a sequence and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    // 0xC0 and 0xC1 would spell a character that fits in one byte; 0xC0 0xBC would be '<' and pass
    // the one-byte markup test in PrintablePlayerName.
    if (length == 2 && lead < 0xC2) return 0;  // overlong
    return length;
}

}  // namespace

std::string PrintablePlayerName(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        const size_t length = PrintableUtf8Length(name, at);
        const auto c = static_cast<unsigned char>(name[at]);
        if (length == 0) {
            out += '?';
            ++at;
        } else if (length == 1 && (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&')) {
            out += '?';
            ++at;
        } else {
            // Copies the sequence whole, so a multi-byte character is never split.
            out.append(name, at, length);
            at += length;
        }
    }
    return out;
}

}  // namespace Tavo
