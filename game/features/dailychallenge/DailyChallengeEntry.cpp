// A daily challenge's entry: its defaults, its entry object read and written, the store of all
// entries and the view through which they are found.

#include "game/features/dailychallenge/DailyChallengeEntry.h"

#include <algorithm>
#include <cinttypes>
#include <limits>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"

namespace Tavo {

namespace {

using Node = StructuredData::Node;

// Values beyond 32 bits stop at the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The words carry their article because WrongType places them straight after "found".
const char* DcTypeName(const Node& node)
{
    switch (node.GetType()) {
    case StructuredData::NodeType::String: return "a string";
    case StructuredData::NodeType::Double: return "a fractional number";
    case StructuredData::NodeType::Int64: return "an integer";
    case StructuredData::NodeType::Bool: return "a boolean";
    case StructuredData::NodeType::Object: return "an object";
    case StructuredData::NodeType::Array: return "an array";
    default: return "null";
    }
}

// Reads the members of one object by the rules of the entry format and notes what it ignores.
class DcMemberReader {
public:
    // Keeps a reference to the object and the bare prefix pointer, so both must outlive the
    // reader. The problem list may be null; notes are then dropped.
    DcMemberReader(const Node& object, const char* where, DailyChallengeReadProblems* problems)
        : mObject(object), mWhere(where), mProblems(problems)
    {
    }

    // The prefix, key and text join into one line, such as "config.retryCost: out of range;
    // clamped".
    void Problem(const char* key, const std::string& text) const
    {
        if (mProblems)
            mProblems->push_back(std::string(mWhere) + key + ": " + text);
    }
    void WrongType(const char* key, const char* expected, const Node& found) const
    {
        Problem(key, std::string("expected ") + expected + ", found " + DcTypeName(found) + "; ignored");
    }

    const Node* Find(const char* key) const { return mObject.FindMember(key); }

    // An integer, or a string of a decimal integer (any other string gives 0).
    bool Integer(const char* key, int64_t& out) const
    {
        // False means that the output was not written. Callers rely on this: they store the
        // default first and then call the reader, so a missing key or a wrong type keeps the
        // default.
        const Node* node = Find(key);
        if (!node)
            return false;
        if (node->IsInt64()) {
            out = node->GetInt64Value();
            return true;
        }
        // A string counts as given even when it is no number: the result is then 0 and true, and
        // the caller's default is replaced.
        if (node->IsString()) {
            out = 0;
            if (!ParseInt64(node->GetStringValue(), out)) {
                // Set again because a failed parse may have left something in the output.
                out = 0;
                Problem(key, std::string("\"") + node->GetStringValue() + "\" is not a whole number; 0 used");
            }
            return true;
        }
        WrongType(key, "an integer", *node);
        return false;
    }
    bool Integer32(const char* key, int32_t& out) const
    {
        int64_t value = 0;
        if (!Integer(key, value))
            return false;
        // A value that clamping would change is out of range, so this one comparison covers both
        // ends.
        if (value != ClampToInt32(value))
            Problem(key, "out of range; clamped");
        out = ClampToInt32(value);
        return true;
    }
    // A number of either kind, or a string of a decimal number (any other string gives 0).
    bool Number(const char* key, float& out) const
    {
        const Node* node = Find(key);
        if (!node)
            return false;
        if (node->IsDouble() || node->IsInt64()) {
            // Integers pass through double before they are narrowed to float, so both kinds take
            // the same last step.
            out = static_cast<float>(node->IsDouble() ? node->GetDoubleValue()
                                                      : static_cast<double>(node->GetInt64Value()));
            return true;
        }
        if (node->IsString()) {
            double value = 0.0;
            if (!ParseDouble(node->GetStringValue(), value))
                Problem(key, std::string("\"") + node->GetStringValue() + "\" is not a number; 0 used");
            // Narrowed to float like the numeric branch; a string that is no number still counts
            // as given.
            out = static_cast<float>(value);
            return true;
        }
        WrongType(key, "a number", *node);
        return false;
    }
    // A string, or an integer written as decimal text.
    bool Text(const char* key, std::string& out) const
    {
        const Node* node = Find(key);
        if (!node)
            return false;
        if (node->IsString()) {
            out = node->GetStringValue();
            return true;
        }
        // Lets an id-like value arrive unquoted: the integer 42 becomes the text "42".
        if (node->IsInt64()) {
            out = FormatString("%" PRId64, node->GetInt64Value());
            return true;
        }
        WrongType(key, "a string", *node);
        return false;
    }
    // Null stands for both a missing key and a wrong type, so callers need one test; only the
    // wrong type leaves a note.
    const Node* Array(const char* key) const
    {
        const Node* node = Find(key);
        if (node && !node->IsArray()) {
            WrongType(key, "an array", *node);
            return nullptr;
        }
        return node;
    }
    // Follows the same contract as Array: null for missing or mistyped, with a note in the second
    // case.
    const Node* Object(const char* key) const
    {
        const Node* node = Find(key);
        if (node && !node->IsObject()) {
            WrongType(key, "an object", *node);
            return nullptr;
        }
        return node;
    }

private:
    const Node& mObject;
    const char* mWhere;
    DailyChallengeReadProblems* mProblems;
};

// The eight multiplier-gem values with their keys, in the order they are written.
struct DcMultiplierGemKey {
    const char* key;
    // Pointers to members let one loop reach the matching field of an entry and of the defaults.
    int32_t DailyChallengeEntry::*entryField;
    int32_t DailyChallengeRulesDefaults::*defaultField;
};

// Reset, Read and Write all walk this table, so a new value needs one row here to be reset, read
// and written alike. Each row must pair the entry's field with the default of the same meaning.
const DcMultiplierGemKey kDcMultiplierGemKeys[] = {
    {"multiplierGemLogicPointValue", &DailyChallengeEntry::multiplierGemPointValue,
     &DailyChallengeRulesDefaults::multiplierGemPointValue},
    {"multiplierGemLogicStartThreshold", &DailyChallengeEntry::multiplierGemStartThreshold,
     &DailyChallengeRulesDefaults::multiplierGemStartThreshold},
    {"multiplierGemLogicMinThreshold", &DailyChallengeEntry::multiplierGemMinThreshold,
     &DailyChallengeRulesDefaults::multiplierGemMinThreshold},
    {"multiplierGemLogicMaxThreshold", &DailyChallengeEntry::multiplierGemMaxThreshold,
     &DailyChallengeRulesDefaults::multiplierGemMaxThreshold},
    {"multiplierGemLogicMaxMultipliers", &DailyChallengeEntry::multiplierGemMaxMultipliers,
     &DailyChallengeRulesDefaults::multiplierGemMaxMultipliers},
    {"multiplierGemLogicThresholdDelta", &DailyChallengeEntry::multiplierGemThresholdDelta,
     &DailyChallengeRulesDefaults::multiplierGemThresholdDelta},
    {"multiplierGemLogicDeltaRate", &DailyChallengeEntry::multiplierGemDeltaRate,
     &DailyChallengeRulesDefaults::multiplierGemDeltaRate},
    {"multiplierGemLogicThresholdReset", &DailyChallengeEntry::multiplierGemThresholdReset,
     &DailyChallengeRulesDefaults::multiplierGemThresholdReset},
};

} // namespace

// Round length and coin drop rate come from the active configuration, while the blazing-speed and
// multiplier-gem values come from the standard one.
DailyChallengeRulesDefaults DailyChallengeRulesDefaults::From(const KruspCore::Config& active,
                                                              const KruspCore::Config& standard)
{
    DailyChallengeRulesDefaults d;
    // The configuration counts in hundredths of a second. The division drops any remainder: 6000
    // gives 60 and so does 6050.
    d.gameDurationSeconds = active.gameDuration / 100;
    d.coinDropRate = active.coinDropRate;
    d.blazingSpeedLengthSeconds = standard.blazingSpeedLength / 100;
    d.blazingSpeedGrowthPercent = standard.blazingSpeedGrowthPercent;
    d.blazingSpeedGrowthCap = standard.blazingSpeedGrowthCap;
    d.multiplierGemPointValue = standard.multiplierGemLogicPointValue;
    d.multiplierGemStartThreshold = standard.multiplierGemLogicStartThreshold;
    d.multiplierGemMinThreshold = standard.multiplierGemLogicMinThreshold;
    d.multiplierGemMaxThreshold = standard.multiplierGemLogicMaxThreshold;
    d.multiplierGemMaxMultipliers = standard.multiplierGemLogicMaxMultipliers;
    d.multiplierGemThresholdDelta = standard.multiplierGemLogicThresholdDelta;
    d.multiplierGemDeltaRate = standard.multiplierGemLogicDeltaRate;
    d.multiplierGemThresholdReset = standard.multiplierGemLogicThresholdReset;
    return d;
}

DailyChallengeRulesDefaults DailyChallengeRulesDefaults::FromLogic()
{
    const KruspCore::KruspLogic& logic = KruspCore::KruspLogic::GetInstance();
    // Both configurations are dereferenced, so the rules logic must hold them before an entry is
    // made or reset with its defaults.
    return From(*logic.GetConfig(), *logic.GetDefaultConfig());
}

// Fetches the defaults from the rules logic; the other constructor takes them as given and does
// not need that logic.
DailyChallengeEntry::DailyChallengeEntry() : DailyChallengeEntry(DailyChallengeRulesDefaults::FromLogic()) {}

DailyChallengeEntry::DailyChallengeEntry(const DailyChallengeRulesDefaults& defaults)
{
    Reset(defaults);
}

void DailyChallengeEntry::Reset()
{
    Reset(DailyChallengeRulesDefaults::FromLogic());
}

// Everything but the id goes back to its default. The id stays because the store finds the entry
// under it.
void DailyChallengeEntry::Reset(const DailyChallengeRulesDefaults& d)
{
    // With both times at -1 the window is already over for any time from 0 on, so a reset entry
    // does not count as running and Write leaves it out.
    nextStart = nextEnd = -1;
    ResetColorMultipliers();
    boosts.clear();
    // Zero marks a goal as not given, which the builder's ParseEntry later replaces with its
    // default goals.
    starCatGoals.fill(0);
    // Each slot gets a prize of 0 coins instead of staying null, so a tier without a prize still
    // has a type, a text and an amount.
    for (auto& reward : rewards)
        reward = std::make_unique<DailyChallengeRewardCoins>(0);
    starCatType = "points";
    retryCost = kDefaultRetryCost;
    rareGem.clear();
    challengeTitle.clear();
    challengeBody.clear();
    boardSeed.clear();
    colorIndices.clear();
    colors.clear();
    matchPoints.clear();
    playable = true;
    gameDurationSeconds = d.gameDurationSeconds;
    coinDropRate = d.coinDropRate;
    blazingSpeedLengthSeconds = d.blazingSpeedLengthSeconds;
    blazingSpeedGrowthPercent = d.blazingSpeedGrowthPercent;
    blazingSpeedGrowthCap = d.blazingSpeedGrowthCap;
    for (const DcMultiplierGemKey& key : kDcMultiplierGemKeys)
        this->*key.entryField = d.*key.defaultField;
}

void DailyChallengeEntry::ResetColorMultipliers()
{
    // Eight weights of 1, indexed by colour. The value 1 is neutral, and Write omits it.
    colorMultipliers.assign(8, 1.0f);
}

// The indices are optional because Read rebuilds them itself for whatever colours it ends up with.
void DailyChallengeEntry::FillDefaultColors(bool withIndices)
{
    colors = gemColors.GetColorNames();
    if (withIndices) {
        colorIndices.clear();
        for (const std::string& name : colors)
            colorIndices.push_back(gemColors.GetColorIndex(name));
    }
}

bool DailyChallengeEntry::IsRunning(int64_t now) const
{
    // Both ends belong to the window, and an end of 0 means that it stays open. With start 100 and
    // end 200, time 200 is inside and 201 is not; with end 0, time 5000 is inside.
    return nextStart <= now && (nextEnd == 0 || nextEnd >= now);
}

// A missing id and one that is not a string both give "0", so such entries share one place in the
// store.
std::string DailyChallengeEntry::ReadId(const Node& node)
{
    const Node* id = node.FindMember("id");
    return id && id->IsString() ? std::string(id->GetStringValue()) : std::string("0");
}

void DailyChallengeEntry::Read(const Node& node, DailyChallengeReadProblems* problems)
{
    Read(node, DailyChallengeRulesDefaults::FromLogic(), problems);
}

// Most keys follow one pattern: the default is stored first, then the reader overwrites it if the
// key is usable. Goals and prizes have no such step and keep what the entry held, so a full read
// starts from a reset entry. The playable flag is left to the caller.
void DailyChallengeEntry::Read(const Node& node, const DailyChallengeRulesDefaults& d,
                               DailyChallengeReadProblems* problems)
{
    if (!node.IsObject()) {
        if (problems)
            problems->push_back(std::string("entry: expected an object, found ") + DcTypeName(node) + "; ignored");
        return;
    }
    const DcMemberReader top(node, "", problems);
    id = ReadId(node);
    // ReadId falls back silently, so its two fallback cases are noted here.
    if (const Node* idNode = top.Find("id"); idNode && !idNode->IsString())
        top.WrongType("id", "a string", *idNode);
    if (!top.Find("id"))
        top.Problem("id", "missing; \"0\" used");
    // Missing times become 0 for both ends, which IsRunning takes as a window that has begun and
    // has no end.
    nextStart = 0;
    nextEnd = 0;
    top.Integer("nextStart", nextStart);
    top.Integer("nextEnd", nextEnd);
    const Node* config = top.Object("config");
    // Without a usable "config" the id and times are already updated, while every rules value
    // keeps what it was.
    if (!config)
        return;
    const DcMemberReader in(*config, "config.", problems);

    colors.clear();
    if (const Node* list = in.Array("colors")) {
        // Entries that are not strings are noted and skipped; empty names are skipped without a
        // note.
        for (const Node* c = list->ChildrenBegin(); c != list->ChildrenEnd(); c = c->Next()) {
            if (!c->IsString())
                in.WrongType("colors[]", "a colour name", *c);
            else if (c->GetStringValue()[0] != '\0')
                colors.emplace_back(c->GetStringValue());
        }
    }
    // Also reached when the list was given but held no usable name. The indices are not asked for,
    // since the lines below build them for either source.
    if (colors.empty())
        FillDefaultColors(false);
    // Rebuilt in step with the names, so that position i means the same colour in both lists.
    colorIndices.clear();
    for (const std::string& name : colors)
        colorIndices.push_back(gemColors.GetColorIndex(name));

    if (const Node* goals = in.Array("starCatGoals")) {
        size_t index = 0;
        // The index moves on even past an unusable goal, so later goals keep their tier: [100,
        // "x", 300] sets tiers 1 and 3 and leaves tier 2 unchanged.
        for (const Node* g = goals->ChildrenBegin(); g != goals->ChildrenEnd(); g = g->Next(), ++index) {
            if (index >= starCatGoals.size())
                in.Problem("starCatGoals", "more than three goals; the rest ignored");
            else if (!g->IsInt64())
                in.WrongType("starCatGoals[]", "an integer", *g);
            else
                starCatGoals[index] = g->GetInt64Value();
            // Stops after the first goal too many, so the note about the rest is written once.
            if (index >= starCatGoals.size())
                break;
        }
    }

    if (const Node* list = in.Array("starCatRewards")) {
        // Counts accepted prizes, not list positions: an unusable first element followed by 500
        // coins puts the coins into slot 0. Prizes thus move up to a lower tier, unlike the goals
        // above.
        size_t slot = 0;
        for (const Node* r = list->ChildrenBegin(); r != list->ChildrenEnd(); r = r->Next()) {
            if (!r->IsObject()) {
                in.WrongType("starCatRewards[]", "an object", *r);
                continue;
            }
            const DcMemberReader reward(*r, "config.starCatRewards[].", problems);
            std::string type;
            reward.Text("type", type);
            std::unique_ptr<DailyChallengeReward> made;
            if (type == kDailyChallengeRewardRareGem) {
                std::string gem;
                reward.Text("value", gem);
                made = std::make_unique<DailyChallengeRewardRareGem>(gem);
            } else if (type == kDailyChallengeRewardCoins) {
                int64_t amount = 0;
                reward.Integer("value", amount);
                // A prize never takes coins away.
                if (amount < 0) {
                    reward.Problem("value", "a negative coin prize; 0 used");
                    amount = 0;
                }
                made = std::make_unique<DailyChallengeRewardCoins>(ClampToInt32(amount));
            } else {
                reward.Problem("type", "\"" + type + "\" is no prize type; skipped");
                continue;
            }
            // Tested after the prize has been made, so unusable elements behind the third prize
            // are reported for their own fault and do not count as one too many.
            if (slot >= rewards.size()) {
                in.Problem("starCatRewards", "more than three prizes; the rest ignored");
                break;
            }
            rewards[slot++] = std::move(made);
        }
    }

    // From here on each default is written before its read, because the reader leaves the field
    // alone when the key is missing or has the wrong type.
    retryCost = kDefaultRetryCost;
    in.Integer32("retryCost", retryCost);
    starCatType = "points";
    in.Text("starCatType", starCatType);
    gameDurationSeconds = d.gameDurationSeconds;
    in.Integer32("gameDurationSeconds", gameDurationSeconds);
    blazingSpeedLengthSeconds = d.blazingSpeedLengthSeconds;
    in.Integer32("blazingSpeedLengthSeconds", blazingSpeedLengthSeconds);
    blazingSpeedGrowthPercent = d.blazingSpeedGrowthPercent;
    in.Number("blazingSpeedGrowthPercent", blazingSpeedGrowthPercent);
    blazingSpeedGrowthCap = d.blazingSpeedGrowthCap;
    in.Number("blazingSpeedGrowthCap", blazingSpeedGrowthCap);
    // Any number is taken over here, whatever its range; the builder checks the range afterwards.
    coinDropRate = d.coinDropRate;
    in.Number("coinDropRate", coinDropRate);
    boardSeed.clear();
    in.Text("boardSeed", boardSeed);

    // The table starts neutral, so a colour it does not name keeps weight 1.
    ResetColorMultipliers();
    if (const Node* table = in.Object("colorMultipliers")) {
        const DcMemberReader weights(*table, "config.colorMultipliers.", problems);
        // The keys are colour names, so the object's members are walked instead of being looked up
        // one by one.
        for (const Node* m = table->ChildrenBegin(); m != table->ChildrenEnd(); m = m->Next()) {
            // A member without a name is treated as an empty one, so that no null pointer reaches
            // the colour lookup.
            const char* name = m->GetName() ? m->GetName() : "";
            if (!gemColors.HasColor(name)) {
                weights.Problem(name, "no such colour; ignored");
                continue;
            }
            float weight = 1.0f;
            // The type is tested before calling Number, because Number would also accept a decimal
            // string and this table takes numbers alone.
            if (m->IsDouble() || m->IsInt64())
                weights.Number(name, weight);
            else {
                weights.WrongType(name, "a number", *m);
                continue;
            }
            // HasColor has accepted the name above, so the index belongs to a known colour.
            colorMultipliers[static_cast<size_t>(gemColors.GetColorIndex(name))] = weight;
        }
    }

    // The loop applies the same default-then-read step to all the multiplier-gem values of the
    // table.
    for (const DcMultiplierGemKey& key : kDcMultiplierGemKeys) {
        this->*key.entryField = d.*key.defaultField;
        in.Integer32(key.key, this->*key.entryField);
    }

    if (const Node* points = in.Array("kruspScoreKeeperMatchPoints")) {
        for (const Node* p = points->ChildrenBegin(); p != points->ChildrenEnd(); p = p->Next()) {
            // An unusable element is skipped and takes no place, so the points after it move
            // forward by one.
            if (p->IsInt64())
                matchPoints.push_back(ClampToInt32(p->GetInt64Value()));
            else
                in.WrongType("kruspScoreKeeperMatchPoints[]", "an integer", *p);
        }
    }

    challengeTitle = "DAILY CHALLENGE";
    in.Text("challengeTitle", challengeTitle);
    challengeBody = "Daily Challenge!!";
    in.Text("challengeBody", challengeBody);
    rareGem.clear();
    in.Text("rareGem", rareGem);

    boosts.clear();
    if (const Node* list = in.Array("boostsV2")) {
        for (const Node* b = list->ChildrenBegin(); b != list->ChildrenEnd(); b = b->Next()) {
            // Tested at the top of the loop, so whatever follows the third accepted boost ends the
            // reading, even an element that is not an object. Unusable elements before that do not
            // use up a place.
            if (boosts.size() >= kMaxBoosts) {
                in.Problem("boostsV2", "more than three boosts; the rest ignored");
                break;
            }
            if (!b->IsObject()) {
                in.WrongType("boostsV2[]", "an object", *b);
                continue;
            }
            const DcMemberReader boost(*b, "config.boostsV2[].", problems);
            // A fresh boost for each element, so a missing type or level keeps the boost's own
            // default and not the previous element's value.
            DailyChallengeBoost entry;
            boost.Text("type", entry.type);
            boost.Integer32("level", entry.level);
            boosts.push_back(std::move(entry));
        }
    }
}

// Writes the keys that Read understands, so a saved entry can be loaded through the same reader.
// Colour indices are not written because Read derives them from the names, and neither is the
// playable flag.
void DailyChallengeEntry::Write(StructuredData& w, int64_t now) const
{
    // An entry whose window is over writes nothing, not even an empty object. With an end of 200
    // it is still written at time 200 and left out at 201.
    if (now > nextEnd)
        return;
    w.BeginObject();
    w.AddString("id", id.c_str());
    w.AddInt64("nextStart", nextStart);
    w.AddInt64("nextEnd", nextEnd);
    w.BeginObject("config");
    w.BeginArray("colors");
    // Array elements carry no name, hence the null key here and in the other plain lists.
    for (const std::string& name : colors)
        w.AddString(nullptr, name.c_str());
    w.EndArray();
    w.BeginArray("starCatGoals");
    for (int64_t goal : starCatGoals)
        w.AddInt64(nullptr, goal);
    w.EndArray();
    w.BeginArray("starCatRewards");
    // A null prize is passed over, so the prizes behind it would be read back one tier lower;
    // Reset fills all the slots, which keeps the tiers in place.
    for (const auto& reward : rewards)
        if (reward)
            reward->Serialize(w);
    w.EndArray();
    w.AddInt64("retryCost", retryCost);
    w.AddString("starCatType", starCatType.c_str());
    w.AddInt64("gameDurationSeconds", gameDurationSeconds);
    w.AddInt64("blazingSpeedLengthSeconds", blazingSpeedLengthSeconds);
    w.AddDouble("blazingSpeedGrowthPercent", blazingSpeedGrowthPercent);
    w.AddDouble("blazingSpeedGrowthCap", blazingSpeedGrowthCap);
    w.AddDouble("coinDropRate", coinDropRate);
    w.AddString("boardSeed", boardSeed.c_str());
    w.BeginObject("colorMultipliers");
    for (size_t i = 0; i < colorMultipliers.size(); ++i) {
        const std::string name = gemColors.GetColorName(static_cast<int>(i));
        // Only weights that differ from 1 are written, under the colour's name. Read resets the
        // table first, so the omitted ones come back as 1.
        if (colorMultipliers[i] != 1.0f && gemColors.HasColor(name))
            w.AddDouble(name.c_str(), colorMultipliers[i]);
    }
    w.EndObject();
    for (const DcMultiplierGemKey& key : kDcMultiplierGemKeys)
        w.AddInt64(key.key, this->*key.entryField);
    w.BeginArray("kruspScoreKeeperMatchPoints");
    for (int32_t points : matchPoints)
        w.AddInt64(nullptr, points);
    w.EndArray();
    w.AddString("challengeTitle", challengeTitle.c_str());
    w.AddString("challengeBody", challengeBody.c_str());
    w.AddString("rareGem", rareGem.c_str());
    w.BeginArray("boostsV2");
    for (const DailyChallengeBoost& boost : boosts) {
        w.BeginObject();
        w.AddString("type", boost.type.c_str());
        w.AddInt64("level", boost.level);
        w.EndObject();
    }
    w.EndArray();
    // Closes "config"; the line after it closes the entry. The Begin and End calls must stay in
    // matching pairs.
    w.EndObject();
    w.EndObject();
}

// Adds to what the store already holds: an entry with a known id is read over, and entries that
// the array does not name stay as they are.
void DailyChallengeStore::LoadSaved(const Node* array, DailyChallengeReadProblems* problems)
{
    if (!array || !array->IsArray())
        return;
    DailyChallengeConfig view(*this);
    // Fetched once and used for all the saved entries, instead of asking the rules logic again for
    // each.
    const DailyChallengeRulesDefaults defaults = DailyChallengeRulesDefaults::FromLogic();
    for (const Node* e = array->ChildrenBegin(); e != array->ChildrenEnd(); e = e->Next()) {
        if (!e->IsObject()) {
            if (problems)
                problems->push_back(std::string("saved entry: expected an object, found ") + DcTypeName(*e));
            continue;
        }
        // GetEntry uses the id given by ReadId, and Read then sets the same id, so the store's key
        // and the entry's own id agree. A repeated id is read into the same entry again.
        view.GetEntry(DailyChallengeEntry::ReadId(*e)).Read(*e, defaults, problems);
    }
}

// Replaces the whole content of the output with one array. Entries past their end are missing from
// it but stay in the store, since this only reads it.
void DailyChallengeStore::Save(StructuredData& out, int64_t now) const
{
    out.Clear();
    out.BeginArray();
    for (const auto& [id, entry] : entries)
        entry.Write(out, now);
    out.EndArray();
}

// Finds or creates: asking for an unknown id adds an entry with default values to the store.
// FindEntry is the lookup that adds nothing.
DailyChallengeEntry& DailyChallengeConfig::GetEntry(const std::string& id)
{
    auto found = mStore->entries.find(id);
    if (found == mStore->entries.end()) {
        found = mStore->entries.emplace(id, DailyChallengeEntry()).first;
        // The constructor does not set the id, so it is copied from the key here.
        found->second.id = id;
    }
    return found->second;
}

const DailyChallengeEntry* DailyChallengeConfig::FindEntry(const std::string& id) const
{
    auto found = mStore->entries.find(id);
    return found == mStore->entries.end() ? nullptr : &found->second;
}

// Steps through the store in its own order. An empty id asks for the first entry, and "none" is
// what follows the last. With entries "a" and "b", the calls go from "" to "a", to "b", to "none"
// and back to "".
std::string DailyChallengeConfig::GetNextId(const std::string& id) const
{
    const auto& entries = mStore->entries;
    if (id == "none")
        return std::string();
    if (id.empty())
        return entries.empty() ? std::string() : entries.begin()->first;
    auto found = entries.find(id);
    // An id that is no longer in the store gives the empty string, from which the next call starts
    // again at the first entry.
    if (found == entries.end())
        return std::string();
    ++found;
    return found == entries.end() ? std::string("none") : found->first;
}

} // namespace Tavo
