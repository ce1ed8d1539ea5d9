/*
 * Supplies both sides of a score condition as floats: the engine's total, fetched anew on each
 * call, and the condition node's number.
 */
#include "game/core/raregems/rules/RoundScoreCondition.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/catalogue/RareGemJsonValues.h"
#include "game/core/scoring/KruspScoreKeeper.h"

namespace Tavo {

int64_t EngineScoreSource::GetCurrentScore() const {
    if (m_logic == nullptr) return 0;
    const KruspCore::KruspScoreKeeper* keeper = m_logic->GetScoreKeeper();
    return keeper != nullptr ? keeper->GetTotal() : 0;
}

float RoundScoreCondition::GetCurrentValue() const
{
    // Above 16777216 a float skips whole numbers: a score of 16777217 reads as 16777216.
    return m_source != nullptr ? static_cast<float>(m_source->GetCurrentScore()) : 0.0f;
}

float RoundScoreCondition::ParseValue(const StructuredData::Node* condition) const
{
    // Narrowed the same way as the score, so equal integers stay equal.
    return static_cast<float>(RareGemJson::Int64Or(condition, ".value", 0));
}

}  // namespace Tavo
