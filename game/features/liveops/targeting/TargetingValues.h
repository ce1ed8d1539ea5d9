#pragma once

// The live values that targeting conditions compare, created by name through one registry.
// What each reads of the running game, the player and the server comes through
// TargetingValueSource, filled by the application; a reader left empty answers 0, false or "".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/ConditionOperators.h"

namespace Tavo {

struct TargetingValueSource {
    Tavo::Seam<int64_t()> currentScore{"TargetingValueSource::currentScore"};
    Tavo::Seam<bool()> isGemUsed{"TargetingValueSource::isGemUsed"};
    Tavo::Seam<std::string()> currentGem{"TargetingValueSource::currentGem"};
    Tavo::Seam<bool()> isBoostUsed{"TargetingValueSource::isBoostUsed"};
    Tavo::Seam<int64_t()> highScore{"TargetingValueSource::highScore"};
    Tavo::Seam<int64_t()> currentMultiplier{"TargetingValueSource::currentMultiplier"};
    Tavo::Seam<bool()> isDailyChallengeGame{"TargetingValueSource::isDailyChallengeGame"};
    Tavo::Seam<bool()> isTournamentActive{"TargetingValueSource::isTournamentActive"};
    // Server-adjusted now, UNIX seconds.
    Tavo::Seam<double()> now{"TargetingValueSource::now"};
    Tavo::Seam<int64_t()> lifetimeGamesPlayed{"TargetingValueSource::lifetimeGamesPlayed"};
    Tavo::Seam<double()> lifetimeSpend{"TargetingValueSource::lifetimeSpend"};
    // Whole days since the install time kept by the common data cache.
    Tavo::Seam<int64_t()> daysSinceInstall{"TargetingValueSource::daysSinceInstall"};
    // Balance of a currency type (0 coins ... 3 shards).
    Tavo::Seam<int64_t(int type)> currencyBalance{"TargetingValueSource::currencyBalance"};
    Tavo::Seam<int64_t()> rareGemMatchedDestroyed{"TargetingValueSource::rareGemMatchedDestroyed"};
    // Destroyed dudu of colour 1 to 7 in the running round.
    Tavo::Seam<int64_t(int colour)> destroyedOfColour{"TargetingValueSource::destroyedOfColour"};
    // The server parameter text of a key; a key never sent is added empty by the provider.
    Tavo::Seam<std::string(const std::string& key)> serverParameter{"TargetingValueSource::serverParameter"};
};
void SetTargetingValueSource(TargetingValueSource source);
const TargetingValueSource& GetTargetingValueSource();

// The registry of value names. Creating rewrites the aliases "thresholdScore" and
// "multiplierThreshold" first; an unknown name writes a trace line and gives null.
using ValueTypeCreator = std::function<std::unique_ptr<IValueType>()>;
// A second registration of a name keeps the first; returns 0.
int RegisterValueTypeCreator(const std::string& name, ValueTypeCreator creator);
std::unique_ptr<IValueType> CreateValueTypeByName(const std::string& name);
// Registers the nineteen value names in their fixed order; safe to call more than once.
void RegisterTargetingValueTypes();

// Constant readers of a condition node's "value", by data type.
class NumberValueType : public IValueType {
public:
    std::unique_ptr<IDataType> GetCurrentValue() const override;
    std::unique_ptr<IDataType> ParseValue(const StructuredData::Node* element) const override;

protected:
    // Constants of the narrow kind are first cut to a signed 32-bit integer.
    virtual bool IsNarrowConstant() const { return true; }
    virtual double ReadLive() const = 0;
};

class StringValueType : public IValueType {
public:
    std::unique_ptr<IDataType> GetCurrentValue() const override;
    std::unique_ptr<IDataType> ParseValue(const StructuredData::Node* element) const override;

protected:
    virtual std::string ReadLive() const = 0;
};

class BooleanValueType : public IValueType {
public:
    std::unique_ptr<IDataType> GetCurrentValue() const override;
    std::unique_ptr<IDataType> ParseValue(const StructuredData::Node* element) const override;

protected:
    virtual bool ReadLive() const = 0;
};

class CurrentScore : public NumberValueType {
protected:
    double ReadLive() const override;
};
class GemUsedValue : public BooleanValueType {
protected:
    bool ReadLive() const override;
};
// The spender answer is always false.
class IsSpenderValue : public BooleanValueType {
protected:
    bool ReadLive() const override { return false; }
};
class CurrentRareGemValue : public StringValueType {
protected:
    std::string ReadLive() const override;
};
class IsBoostUsedValue : public BooleanValueType {
protected:
    bool ReadLive() const override;
};
// The score as a percentage of the high score, capped at 100; 100 without a high score.
class ScoreDeltaValue : public NumberValueType {
protected:
    bool IsNarrowConstant() const override { return false; }
    double ReadLive() const override;
};
// Servers target by this text, whatever the device: it stays "Ios".
class PlatformValue : public StringValueType {
protected:
    std::string ReadLive() const override { return "Ios"; }
};
class CurrentMultiplierValue : public NumberValueType {
protected:
    double ReadLive() const override;
};
// "dc" in a daily-challenge game, else "KChamp" while a tournament is active, else "standard".
class GameModeValue : public StringValueType {
protected:
    std::string ReadLive() const override;
};
// A roll 0 to 99 from a generator seeded with the whole second: repeats within one second.
class SurfacingProbability : public NumberValueType {
protected:
    double ReadLive() const override;
};
class CurrentLifeTimeGamesPlayedValue : public NumberValueType {
protected:
    double ReadLive() const override;
};
class CurrentLifeTimeSpendValue : public NumberValueType {
protected:
    bool IsNarrowConstant() const override { return false; }
    double ReadLive() const override;
};
// Whole days since the install (seconds since the install time over 86400), as the name says and
// as the ad requests' targeting sends it. The finisher decisions' condition of the same name reads
// the games played instead, which the decisions written against it expect.
class DaysSinceInstallValue : public NumberValueType {
protected:
    double ReadLive() const override;
};
class CoinBalanceValue : public NumberValueType {
protected:
    bool IsNarrowConstant() const override { return false; }
    double ReadLive() const override;
};
class HighScore : public NumberValueType {
protected:
    double ReadLive() const override;
};
class RareDuduDestroyedValue : public NumberValueType {
protected:
    bool IsNarrowConstant() const override { return false; }
    double ReadLive() const override;
};
// A number value with one extra member of the node, read as text when the node is parsed
// (a string unchanged, an integer as its decimal text, else the default).
class ParameterisedNumberValue : public NumberValueType {
public:
    ParameterisedNumberValue(const char* member, const char* fallback) : mMember(member), mFallback(fallback), mParameter(fallback) {}
    std::unique_ptr<IDataType> ParseValue(const StructuredData::Node* element) const override;

protected:
    bool IsNarrowConstant() const override { return false; }
    const std::string& GetParameter() const { return mParameter; }

private:
    const char* mMember;
    const char* mFallback;
    mutable std::string mParameter;
};
// Counts the colour named by the node's "gemColor" (upper-cased); a name that is no colour
// (the default "NONE" included) counts 0.
class SpecificColorGemDestroyedValue : public ParameterisedNumberValue {
public:
    SpecificColorGemDestroyedValue() : ParameterisedNumberValue("gemColor", "NONE") {}

protected:
    double ReadLive() const override;
};
// The server parameter named by the node's "mosselKey", read as a decimal integer.
class ServerMosselParams : public ParameterisedNumberValue {
public:
    ServerMosselParams() : ParameterisedNumberValue("mosselKey", "") {}

protected:
    double ReadLive() const override;
};
class Currency3BalanceValue : public NumberValueType {
protected:
    bool IsNarrowConstant() const override { return false; }
    double ReadLive() const override;
};

}  // namespace Tavo
