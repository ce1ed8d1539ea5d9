/*
 * Turns the value names of targeting conditions into objects that read live values and parse the
 * constants to compare them with. CreateValueTypeByName finds a creator in the registry that
 * RegisterTargetingValueTypes fills. In the object it makes, ParseValue reads the constant from
 * the condition's node and GetCurrentValue wraps what ReadLive returns. Readings from the game go
 * through one shared TargetingValueSource, fetched anew at the time of reading, so it may be set
 * after the objects are made.
 */
#include "game/features/liveops/targeting/TargetingValues.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <random>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/liveops/targeting/TargetingData.h"

namespace Tavo {

namespace {
// A function-local static is built on first use, so the source can be set or read even from
// another static initialiser.
TargetingValueSource& SourceSlot()
{
    static TargetingValueSource source;
    return source;
}

std::map<std::string, ValueTypeCreator>& ValueRegistry()
{
    static std::map<std::string, ValueTypeCreator> registry;
    return registry;
}

// R is deduced from both the reader and the fallback, so the two types must agree exactly: an
// int64_t reader takes int64_t{0}, and a plain 0 would not compile.
template <typename R, typename... A, typename... Given>
R CallOr(const Seam<R(A...)>& reader, R fallback, Given&&... args)
{
    return reader.CallOr(std::move(fallback), std::forward<Given>(args)...);
}

// The leading decimal integer of a text ("12.5" gives 12, "abc" 0), clamped to 64 bits.
int64_t LeadingInteger(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const int digit = *text - '0';
        // Tested before multiplying, since signed overflow is undefined. With 922337203685477580
        // read so far, a 7 still fits and gives INT64_MAX, while an 8 clamps; after a minus sign
        // that 8 gives INT64_MIN, its exact value.
        if (value > (INT64_MAX - digit) / 10)
            return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// A member read as text: a string unchanged, an integer as its decimal text, else the default.
std::string MemberText(const StructuredData::Node* element, const char* name, const char* fallback)
{
    const StructuredData::Node* member = element != nullptr ? element->FindMember(name) : nullptr;
    if (member == nullptr)
        return fallback;
    if (member->IsString())
        return member->GetStringValue();
    if (member->IsInt64())
        return std::to_string(member->GetInt64Value());
    return fallback;
}

const StructuredData::Node* ValueMember(const StructuredData::Node* element)
{
    return element != nullptr ? element->FindMember("value") : nullptr;
}

// Makes a new object per call, so two conditions with different parameters do not share one
// mParameter.
template <typename T>
ValueTypeCreator CreatorOf()
{
    return [] { return std::make_unique<T>(); };
}
}  // namespace

// Replaces the whole source: a reader left empty in the new one falls back to its default even if
// the old one had it filled.
void SetTargetingValueSource(TargetingValueSource source) { SourceSlot() = std::move(source); }
const TargetingValueSource& GetTargetingValueSource() { return SourceSlot(); }

int RegisterValueTypeCreator(const std::string& name, ValueTypeCreator creator)
{
    // emplace does nothing when the name is taken, which is what makes repeated registration
    // harmless.
    ValueRegistry().emplace(name, std::move(creator));
    return 0;
}

std::unique_ptr<IValueType> CreateValueTypeByName(const std::string& name)
{
    static const std::map<std::string, std::string> kValueTypeAliases = {
        {"thresholdScore", "currentScore"}, {"multiplierThreshold", "currentMultiplier"}};
    const auto alias = kValueTypeAliases.find(name);
    // Refers to one of the two strings without a copy. The trace line below shows the rewritten
    // name: "currentScore" when "thresholdScore" was asked for.
    const std::string& key = alias != kValueTypeAliases.end() ? alias->second : name;
    const auto found = ValueRegistry().find(key);
    // An empty creator counts as not found, since calling an empty std::function throws.
    if (found == ValueRegistry().end() || !found->second) {
        DebugTrace("Error: The operator %s was not found!", key.c_str());
        return nullptr;
    }
    return found->second();
}

void RegisterTargetingValueTypes()
{
    // The aliases resolve to "currentScore" and "currentMultiplier", so these two names must stay
    // registered.
    RegisterValueTypeCreator("currentScore", CreatorOf<CurrentScore>());
    RegisterValueTypeCreator("isGemUsed", CreatorOf<GemUsedValue>());
    RegisterValueTypeCreator("isSpender", CreatorOf<IsSpenderValue>());
    RegisterValueTypeCreator("currentGem", CreatorOf<CurrentRareGemValue>());
    RegisterValueTypeCreator("isBoostUsed", CreatorOf<IsBoostUsedValue>());
    RegisterValueTypeCreator("scoreDelta", CreatorOf<ScoreDeltaValue>());
    RegisterValueTypeCreator("platform", CreatorOf<PlatformValue>());
    RegisterValueTypeCreator("currentMultiplier", CreatorOf<CurrentMultiplierValue>());
    RegisterValueTypeCreator("gameMode", CreatorOf<GameModeValue>());
    RegisterValueTypeCreator("displayPercentage", CreatorOf<SurfacingProbability>());
    RegisterValueTypeCreator("LifeTimeGamesPlayed", CreatorOf<CurrentLifeTimeGamesPlayedValue>());
    RegisterValueTypeCreator("LifeTimeSpend", CreatorOf<CurrentLifeTimeSpendValue>());
    RegisterValueTypeCreator("DaysSinceInstall", CreatorOf<DaysSinceInstallValue>());
    RegisterValueTypeCreator("coinBalance", CreatorOf<CoinBalanceValue>());
    RegisterValueTypeCreator("highScore", CreatorOf<HighScore>());
    RegisterValueTypeCreator("rareDuduMatchedDestroyed", CreatorOf<RareDuduDestroyedValue>());
    RegisterValueTypeCreator("duduColorMatchedDestroyed", CreatorOf<SpecificColorGemDestroyedValue>());
    RegisterValueTypeCreator("ServerMosselParams", CreatorOf<ServerMosselParams>());
    RegisterValueTypeCreator("currency3Balance", CreatorOf<Currency3BalanceValue>());
}

std::unique_ptr<IDataType> NumberValueType::GetCurrentValue() const
{
    // A float holds whole numbers exactly up to 16777216; a reading of 16777217 becomes 16777216.
    return std::make_unique<NumberDataType>(static_cast<float>(ReadLive()));
}

std::unique_ptr<IDataType> NumberValueType::ParseValue(const StructuredData::Node* element) const
{
    const StructuredData::Node* value = ValueMember(element);
    int64_t constant = 0;
    if (value != nullptr && value->IsInt64())
        constant = value->GetInt64Value();
    else if (value != nullptr && value->IsString())
        constant = LeadingInteger(value->GetStringValue());
    // Keeps the low 32 bits, so 5000000000 becomes 705032704. Other kinds keep the 64-bit constant
    // until the float conversion.
    if (IsNarrowConstant())
        constant = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(constant)));
    return std::make_unique<NumberDataType>(static_cast<float>(constant));
}

std::unique_ptr<IDataType> StringValueType::GetCurrentValue() const
{
    return std::make_unique<StringDataType>(ReadLive());
}

std::unique_ptr<IDataType> StringValueType::ParseValue(const StructuredData::Node* element) const
{
    return std::make_unique<StringDataType>(MemberText(element, "value", ""));
}

std::unique_ptr<IDataType> BooleanValueType::GetCurrentValue() const
{
    return std::make_unique<BooleanDataType>(ReadLive());
}

std::unique_ptr<IDataType> BooleanValueType::ParseValue(const StructuredData::Node* element) const
{
    const StructuredData::Node* value = ValueMember(element);
    bool constant = false;
    if (value != nullptr && value->IsBool()) {
        constant = value->GetBoolValue();
    } else if (value != nullptr && value->IsInt64()) {
        constant = value->GetInt64Value() != 0;
    } else if (value != nullptr && value->IsString()) {
        const std::string text = value->GetStringValue();
        // The match is case-sensitive: "true" and "2" give true, while "TRUE" has no leading
        // digits and gives false.
        constant = text == "true" || (text != "false" && LeadingInteger(text.c_str()) != 0);
    }
    return std::make_unique<BooleanDataType>(constant);
}

double CurrentScore::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().currentScore, int64_t{0}));
}

bool GemUsedValue::ReadLive() const { return CallOr(GetTargetingValueSource().isGemUsed, false); }

std::string CurrentRareGemValue::ReadLive() const
{
    return CallOr(GetTargetingValueSource().currentGem, std::string());
}

bool IsBoostUsedValue::ReadLive() const { return CallOr(GetTargetingValueSource().isBoostUsed, false); }

double ScoreDeltaValue::ReadLive() const
{
    const auto& source = GetTargetingValueSource();
    const double high = static_cast<double>(CallOr(source.highScore, int64_t{0}));
    // Also keeps a zero out of the division below. A score of 50 against a high score of 200 gives
    // 25, and 300 against 200 is capped at 100.
    if (high < 1.0)
        return 100.0;
    const double score = static_cast<double>(CallOr(source.currentScore, int64_t{0}));
    return std::min(score / high, 1.0) * 100.0;
}

double CurrentMultiplierValue::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().currentMultiplier, int64_t{0}));
}

std::string GameModeValue::ReadLive() const
{
    const auto& source = GetTargetingValueSource();
    if (CallOr(source.isDailyChallengeGame, false))
        return "dc";
    return CallOr(source.isTournamentActive, false) ? "KChamp" : "standard";
}

double SurfacingProbability::ReadLive() const
{
    const double now = CallOr(GetTargetingValueSource().now, 0.0);
    // Casting a NaN or an out-of-range double to uint64_t is undefined. NaN fails the comparisons
    // and becomes 0, and the upper bound lies just under 2 to the 64th.
    const auto seconds = static_cast<uint64_t>(now > 0.0 && now < 1.8e19 ? now : 0.0);
    std::mt19937 generator(static_cast<std::mt19937::result_type>(seconds));
    // A "displayPercentage" < 30 condition holds for the rolls 0 to 29.
    return static_cast<double>(generator() % 100u);
}

double CurrentLifeTimeGamesPlayedValue::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().lifetimeGamesPlayed, int64_t{0}));
}

double CurrentLifeTimeSpendValue::ReadLive() const { return CallOr(GetTargetingValueSource().lifetimeSpend, 0.0); }

double DaysSinceInstallValue::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().daysSinceInstall, int64_t{0}));
}

double CoinBalanceValue::ReadLive() const
{
    // The trailing 0 is the currency type handed to the reader; the fallback is int64_t{0}.
    return static_cast<double>(CallOr(GetTargetingValueSource().currencyBalance, int64_t{0}, 0));
}

double HighScore::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().highScore, int64_t{0}));
}

double RareDuduDestroyedValue::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().rareGemMatchedDestroyed, int64_t{0}));
}

std::unique_ptr<IDataType> ParameterisedNumberValue::ParseValue(const StructuredData::Node* element) const
{
    // Has to happen before ReadLive, which gets the text through GetParameter. A node without the
    // member restores the fallback. The field is mutable because this method is const.
    mParameter = MemberText(element, mMember, mFallback);
    return NumberValueType::ParseValue(element);
}

double SpecificColorGemDestroyedValue::ReadLive() const
{
    static const char* const kColourNames[] = {"RED", "ORANGE", "YELLOW", "GREEN", "BLUE", "PURPLE", "WHITE"};
    std::string upper = GetParameter();
    // Taking unsigned char matters: std::toupper is undefined for negative values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int colour = 1; colour <= 7; ++colour) {
        // The table counts from 0 and the reader's colours from 1: "blue" matches entry 4 and asks
        // for colour 5. Reordering the names would change which colour is counted.
        if (upper == kColourNames[colour - 1])
            return static_cast<double>(CallOr(GetTargetingValueSource().destroyedOfColour, int64_t{0}, colour));
    }
    return 0.0;
}

double ServerMosselParams::ReadLive() const
{
    // The local copy keeps the characters alive for LeadingInteger. An empty or non-numeric text
    // reads as 0.
    const std::string text = CallOr(GetTargetingValueSource().serverParameter, std::string(), GetParameter());
    return static_cast<double>(LeadingInteger(text.c_str()));
}

double Currency3BalanceValue::ReadLive() const
{
    return static_cast<double>(CallOr(GetTargetingValueSource().currencyBalance, int64_t{0}, 3));
}

}  // namespace Tavo
