/*
 * Answers finisher conditions by name and meters the growth of a single figure. GetConditionValue
 * looks the name up in a table of readers, which call DecisionHelper getters; these read the
 * engine or a source and leave some of the arithmetic to the free functions at the top.
 * CharacterDecisionLogic::Parse checks a figure through the same lookup, and the meter it builds
 * returns to the process-wide helper for each reading. The helper does not own the engine, so the
 * pointer must be replaced or set to null before the engine is destroyed.
 */
#include "game/ingame/finisher/FinisherDecision.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cmath>
#include <sstream>
#include <vector>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/core/MTRand.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/support/GemColors.h"

namespace Tavo {

namespace FinisherDecisionValues {

// A score of 500 against a high score of 2000 gives 25, and 3000 against 2000 is cut to 100.
// Taking the ratio as 1.0 for a high score below 1 also keeps the division away from zero. There
// is no lower bound, so a negative score would give a negative percentage.
float ScoreDeltaPercent(int64_t score, int64_t highScore) {
    const double q = highScore >= 1 ? static_cast<double>(score) / static_cast<double>(highScore) : 1.0;
    return static_cast<float>(std::min(q, 1.0) * 100.0);
}

// The generator is local and seeded afresh on each call, so several conditions evaluated within
// one second compare against the same number. Asking again in that second is not a second chance.
int32_t SurfacingRoll(int64_t nowSeconds) {
    MTRand generator;
    generator.SetSeed(static_cast<uint32_t>(nowSeconds));
    return static_cast<int32_t>(generator.Generate() % 100u);
}

int32_t ColorDuduDestroyed(const KruspCore::KruspLogic& engine, const std::string& colorName) {
    const int index = KruspCore::GemColors().GetColorIndex(colorName);
    const std::vector<int> counts = engine.GetBoard()->GetRemovedCountsPerColor();
    // Colours count from 1; an index the table does not hold counts nothing.
    if (index < 1 || static_cast<size_t>(index) > counts.size()) return 0;
    // Colour 1 reads element 0. With seven counts, index 7 reads the last element and index 8 has
    // already been turned away above.
    return counts[static_cast<size_t>(index - 1)];
}

// The daily challenge is tested first, so it wins when both flags are set.
std::string GameMode(bool dailyChallenge, bool tournament) {
    if (dailyChallenge) return "dc";
    return tournament ? "KChamp" : "standard";
}

}  // namespace FinisherDecisionValues

namespace Finisher {

// Built on first use and shared by the process: an engine or sources set on it reach the meters
// made by Parse as well.
DecisionHelper& DecisionHelper::GetInstance() {
    static DecisionHelper helper;
    return helper;
}

int64_t DecisionHelper::GetCurrentScore() const {
    return mEngine != nullptr ? mEngine->GetScoreKeeper()->GetTotal() : 0;
}

// Without an engine the score is 0, which gives 0 percent against a real high score but still 100
// when there is no high score either.
float DecisionHelper::GetScoreDeltaPercent() const {
    const float delta = FinisherDecisionValues::ScoreDeltaPercent(GetCurrentScore(), GetHighScore());
    DebugTrace("Finisher::DecisionHelper: The score delta is %f ", static_cast<double>(delta));
    return delta;
}

int64_t DecisionHelper::GetHighScore() const { return mSources.highScore.CallOr(0); }

bool DecisionHelper::IsGemUsed() const {
    const bool used = !GetCurrentRareGemName().empty();
    if (!used) DebugTrace("Finisher::DecisionHelper: IsGemUsed returning false");
    return used;
}

bool DecisionHelper::IsBoostUsed() const {
    const bool used = mSources.boostUsed.CallOr(false);
    if (!used) DebugTrace("Finisher::DecisionHelper: IsBoostUsed returning false");
    return used;
}

std::string DecisionHelper::GetCurrentRareGemName() const {
    const std::string name = mEngine != nullptr ? mEngine->GetRareDuduLogic()->GetActiveRareGemName() : std::string();
    DebugTrace("Finisher::DecisionHelper: CurrentRareGemName is %s", name.c_str());
    return name;
}

// The two flags come from different places, so a tournament is still reported when no engine is
// set.
std::string DecisionHelper::GetGameMode() const {
    const std::string mode = FinisherDecisionValues::GameMode(mEngine != nullptr && mEngine->IsDailyChallengeConfig(),
                                                              mSources.tournamentActive.CallOr(false));
    DebugTrace("Finisher::DecisionHelper: GetGameMode is %s", mode.c_str());
    return mode;
}

int32_t DecisionHelper::GetMultiplierUsed() const {
    const int32_t used = mEngine != nullptr ? mEngine->GetMultiplierGemLogic()->GetMaxMultiplier() : 0;
    DebugTrace("Finisher::DecisionHelper: Multiplier used is %d", used);
    return used;
}

// Unlike the other sources, an unset clock falls back to the system time instead of 0; a fixed 0
// would seed the same roll for ever.
int32_t DecisionHelper::GetSurfacingRoll() const {
    const int64_t now = mSources.nowSeconds.CallOr(static_cast<int64_t>(std::time(nullptr)));
    const int32_t roll = FinisherDecisionValues::SurfacingRoll(now);
    DebugTrace("Finisher::DecisionHelper: Finisher surfacing probability  is %d", roll);
    return roll;
}

int32_t DecisionHelper::GetGamesPlayed() const { return mSources.gamesPlayed.CallOr(0); }
double DecisionHelper::GetLifetimeSpent() const { return mSources.lifetimeSpent.CallOr(0.0); }
// CallOr takes the fallback first and the seam's own arguments after it: here 0 is returned
// without a source and 0 is also the currency asked for, while the next getter asks for currency
// 3.
int64_t DecisionHelper::GetCoinBalance() const { return mSources.balance.CallOr(0, 0); }
int64_t DecisionHelper::GetCurrencyBalance3() const { return mSources.balance.CallOr(0, 3); }

int32_t DecisionHelper::GetRareDuduDestroyed() const {
    // The engine counts as it goes; asking does not change the round.
    return mEngine != nullptr ? const_cast<KruspCore::KruspLogic*>(mEngine)->GetRareDuduMatchedDestroyed() : 0;
}

int32_t DecisionHelper::GetColorDuduDestroyed(const std::string& colorName) const {
    return mEngine != nullptr ? FinisherDecisionValues::ColorDuduDestroyed(*mEngine, colorName) : 0;
}

// Parsing is decimal and stops at the first character that does not fit, so "15x" gives 15 and
// "0x10" gives 0. A missing parameter cannot be told from one that holds 0.
int32_t DecisionHelper::GetServerMosselParam(const std::string& key) const {
    const std::string value = mSources.serverParameter.CallOr(std::string(), key);
    return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

// This list and the reader table in GetConditionValue are kept separately, so a new condition
// value has to be added to both under exactly the same spelling.
const std::vector<std::string>& DecisionHelper::GetConditionNames() {
    static const std::vector<std::string> names = {
        "currentScore",        "scoreDelta",        "highScore",          "isGemUsed",
        "isBoostUsed",         "isSpender",         "platform",           "currentGem",
        "gameMode",            "currentMultiplier", "displayPercentage",  "LifeTimeGamesPlayed",
        "DaysSinceInstall",    "LifeTimeSpend",     "coinBalance",        "currency3Balance",
        "rareDuduMatchedDestroyed", "duduColorMatchedDestroyed", "ServerMosselParams"};
    return names;
}

bool DecisionHelper::GetConditionValue(const std::string& name, const std::string& argument, Value& out) const {
    using Reader = std::function<Value(const DecisionHelper&, const std::string&)>;
    // Built once for all helpers. The readers capture nothing and receive the helper as a
    // parameter, so the table stays valid whichever instance asks. The casts to double select the
    // number alternative of Value, the only one a progress meter accepts.
    static const std::map<std::string, Reader> readers = {
        {"currentScore", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetCurrentScore())); }},
        {"scoreDelta", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetScoreDeltaPercent())); }},
        {"highScore", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetHighScore())); }},
        {"isGemUsed", [](const DecisionHelper& h, const std::string&) { return Value(h.IsGemUsed()); }},
        {"isBoostUsed", [](const DecisionHelper& h, const std::string&) { return Value(h.IsBoostUsed()); }},
        {"isSpender", [](const DecisionHelper& h, const std::string&) { return Value(h.IsSpender()); }},
        {"platform", [](const DecisionHelper& h, const std::string&) { return Value(h.GetPlatform()); }},
        {"currentGem", [](const DecisionHelper& h, const std::string&) { return Value(h.GetCurrentRareGemName()); }},
        {"gameMode", [](const DecisionHelper& h, const std::string&) { return Value(h.GetGameMode()); }},
        {"currentMultiplier", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetMultiplierUsed())); }},
        {"displayPercentage", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetSurfacingRoll())); }},
        {"LifeTimeGamesPlayed", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetGamesPlayed())); }},
        // Both read the games-played counter, as the decisions written against them expect.
        {"DaysSinceInstall", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetGamesPlayed())); }},
        {"LifeTimeSpend", [](const DecisionHelper& h, const std::string&) { return Value(h.GetLifetimeSpent()); }},
        {"coinBalance", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetCoinBalance())); }},
        {"currency3Balance", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetCurrencyBalance3())); }},
        {"rareDuduMatchedDestroyed", [](const DecisionHelper& h, const std::string&) { return Value(static_cast<double>(h.GetRareDuduDestroyed())); }},
        {"duduColorMatchedDestroyed", [](const DecisionHelper& h, const std::string& a) { return Value(static_cast<double>(h.GetColorDuduDestroyed(a))); }},
        {"ServerMosselParams", [](const DecisionHelper& h, const std::string& a) { return Value(static_cast<double>(h.GetServerMosselParam(a))); }},
    };
    // Names are matched exactly, including case. For an unknown name, out keeps its previous
    // content.
    auto it = readers.find(name);
    if (it == readers.end()) return false;
    out = it->second(*this, argument);
    return true;
}

}  // namespace Finisher

// The figure is read once only to learn its type, and the sample is then dropped. A type of
// "currentScore" with the value 5000 passes, while "isGemUsed" (a truth value) and "gameMode" (a
// text) give null. The getters fall back to defaults of the same type, so this check also works
// before an engine is set.
std::unique_ptr<CharacterDecisionLogic> CharacterDecisionLogic::Parse(const StructuredData::Node* element) {
    if (element == nullptr || !element->IsObject()) return nullptr;
    const std::string name = element->GetMemberString("type", "");
    const std::string argument = element->GetMemberString("param", "");
    const StructuredData::Node* value = element->FindMember("value");
    Finisher::DecisionHelper::Value sample;
    if (value == nullptr || !(value->IsInt64() || value->IsDouble()) ||
        !Finisher::DecisionHelper::GetInstance().GetConditionValue(name, argument, sample) ||
        !std::holds_alternative<double>(sample)) {
        return nullptr;
    }
    const double target = value->IsInt64() ? static_cast<double>(value->GetInt64Value()) : value->GetDoubleValue();
    if (!std::isfinite(target)) return nullptr;
    // The name and argument are copied into the reader, so the meter does not depend on the
    // element after parsing. The helper is asked anew on each call and the meter therefore follows
    // a change of engine.
    return std::make_unique<CharacterDecisionLogic>(
        [name, argument] {
            Finisher::DecisionHelper::Value now;
            if (!Finisher::DecisionHelper::GetInstance().GetConditionValue(name, argument, now) ||
                !std::holds_alternative<double>(now)) {
                return std::nan("");
            }
            return std::get<double>(now);
        },
        target);
}

// After Start, mCounter is the baseline plus the target: a target of 5000 started at 2000 is
// reached at 7000. Before Start it is the bare target. If Start itself read NaN, the counter is
// NaN too and the comparison stays false until a new Start or Reset.
bool CharacterDecisionLogic::IsReached() const {
    const double now = Current();
    return !std::isnan(now) && mCounter <= now;
}

// With a target of 5000 and a counter of 7000, a reading of 4500 gives (5000 - 2500) * 100 / 5000
// = 50. The result is not clamped: 9500 gives 150, and a figure that fell below its baseline gives
// a negative number. A zero target shows 0 although IsReached may already be true.
float CharacterDecisionLogic::GetProgressPercent() const {
    if (mTarget == 0.0) return 0.0f;
    return static_cast<float>((mTarget - (mCounter - Current())) * 100.0 / mTarget);
}

// Shows the reading and the value that must be reached, such as "4500 --> 7000". The stream keeps
// its default six significant digits, so larger figures appear rounded.
std::string CharacterDecisionLogic::Describe() const {
    std::ostringstream out;
    out << Current() << " --> " << mCounter;
    return out.str();
}

}  // namespace Tavo
