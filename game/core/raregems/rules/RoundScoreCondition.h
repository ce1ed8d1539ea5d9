#pragma once

#include <cstdint>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

// Where the running round's score is read from.
class ICurrentScoreSource {
public:
    virtual ~ICurrentScoreSource() = default;
    virtual int64_t GetCurrentScore() const = 0;
};

// The score of a rules engine's round: the total of its current score keeper (the daily
// challenge's keeper during a daily-challenge round).
class EngineScoreSource : public ICurrentScoreSource {
public:
    // Not owned; a null engine scores 0.
    explicit EngineScoreSource(const KruspCore::KruspLogic* logic) : m_logic(logic) {}
    int64_t GetCurrentScore() const override;

private:
    const KruspCore::KruspLogic* m_logic;
};

// The condition value "currentScore" of the targeting and finisher conditions: the running
// round's score as a number (held as a float, as every condition number is), and the number a
// condition compares it with.
class RoundScoreCondition {
public:
    static constexpr const char* kKeyName = "currentScore";

    // Not owned; without a source the current value is 0.
    explicit RoundScoreCondition(const ICurrentScoreSource* source) : m_source(source) {}

    float GetCurrentValue() const;
    // ".value" of a condition node: an integer as it is, text through string-to-integer
    // conversion; anything else, a missing key or a null node give 0.
    float ParseValue(const StructuredData::Node* condition) const;

private:
    const ICurrentScoreSource* m_source;
};

}  // namespace Tavo
