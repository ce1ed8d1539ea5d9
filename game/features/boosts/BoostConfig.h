#pragma once

// The boost configuration document: every boost a player can equip, as the game server describes
// it (texts, parameters, unlock requirement, upgrade levels with their costs and rewards, the
// scripts that run on game events, in-round feedback), and the records it is read into.
//
// Document form. The root holds "configs", an array; each element's "Root" object describes one
// boost. Most values sit inside a one-member wrapper object whose member (the tag) names the
// value's type: "Id", "Name", "Description" and "InGameFeedback" are read through the tag
// "String", "Order" and "time" through "Number", a cost through "Cost", an unlock skill through
// "CounterCheck"; every other wrapper is read through its first member, whatever its name (an
// anonymous tag). Arrays are {"Array": {"value": [...]}}, each element again an anonymous wrapper.
//
// The document is downloaded, so it is outside input: every count, text, level, cost and script
// is bounded (see ConfigLimits), a script may only name actions the graph builder knows, and a
// boost that breaks a bound is left out whole, with a log line, while the others still load.
//
// Records keep pointers into the document (parameter values, the script nodes of value pairs and
// action scripts): whoever owns the records keeps the document alive and unchanged beside them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/actions/BoostParticleFeedback.h"

namespace Tavo::boostV2 {

using Node = StructuredData::Node;

// The bounds a downloaded document must keep; a boost beyond any of them is left out.
struct ConfigLimits {
    static constexpr size_t kMaxConfigs = 64;
    static constexpr size_t kMaxIdLength = 48;
    static constexpr size_t kMaxTextLength = 1024;
    static constexpr size_t kMaxParameters = 32;
    static constexpr size_t kMaxUpgradeLevels = 20;
    static constexpr size_t kMaxValuePairs = 32;
    static constexpr size_t kMaxRewards = 8;
    static constexpr size_t kMaxEventLevels = 16;
    static constexpr size_t kMaxActionScripts = 32;
    // Nodes of one boost's "Root" subtree, and the nesting of any script under it.
    static constexpr uint32_t kMaxBoostNodes = 20000;
    static constexpr int kMaxScriptDepth = 32;
    // Costs, rewards and counter targets lie in 0..kMaxAmount; numbers within +-kMaxMagnitude.
    static constexpr int64_t kMaxAmount = 1000000000;
    static constexpr double kMaxMagnitude = 1.0e9;
};

struct Cost {
    std::string currency = "currency3";
    int32_t amount = 0;
};

// The unlock-by-skill requirement: the counter (tag) that must reach the target.
struct CounterCheck {
    std::string tag;
    int32_t target = 0;
    std::string info;
    std::string description;
};

struct Unlock {
    std::optional<CounterCheck> skill;
    std::optional<Cost> cost;
};

struct Parameter {
    std::string name;
    std::string unit;
    std::string displayName;
    bool primary = false;
    // The initial value's node (string, number, integer or bool) in the kept document, or null.
    const Node* value = nullptr;
};

// One script step of a level: an action whose inputs "val1" (a parameter name) and "val2" (an
// integer) the record also keeps as plain values.
struct ValuePair {
    std::string name;
    int32_t value = 0;
    // The step's script in the kept document.
    const Node* node = nullptr;
};

struct Reward {
    std::string type = "coins";
    std::string name;
    int32_t amount = 10000;
};

// Base of the three level records: a pointer-sized value a screen may hang on a level.
class IArrayValue {
public:
    virtual void SetUserData(void* data) { mUserData = data; }
    virtual void* GetUserData() const { return mUserData; }

protected:
    IArrayValue() = default;
    IArrayValue(const IArrayValue&) = default;
    IArrayValue& operator=(const IArrayValue&) = default;
    ~IArrayValue() = default;

private:
    void* mUserData = nullptr;
};

// The step from level n to n + 1 (the n-th element of "Upgrade").
class UpgradeLevel final : public IArrayValue {
public:
    Cost cost;
    std::optional<std::vector<ValuePair>> values;
    std::vector<Reward> rewards;
};

// A script list run when the named game event fires.
class EventLevel : public IArrayValue {
public:
    std::string event;
    std::optional<std::vector<ValuePair>> values;
};
class ComputeLevel final : public EventLevel {};
class ActivationLevel final : public EventLevel {};

struct ActionScript {
    std::string action;
    // The names of the action's inputs other than "pos", in document order.
    std::vector<std::string> inputs;
    // The script element in the kept document.
    const Node* node = nullptr;
};

struct BoostConfig {
    // MD5 (32 lowercase hex digits) of the compact JSON text of the "Root" object.
    std::string checksum;
    std::string id;
    std::string name;
    std::string description;
    float order = 0.0f;
    std::vector<Parameter> parameters;
    std::optional<Unlock> unlock;
    std::vector<UpgradeLevel> upgradeLevels;
    std::optional<std::vector<ComputeLevel>> computeLevels;
    const Node* computeNode = nullptr;
    std::vector<ActivationLevel> activationLevels;
    std::optional<std::vector<ActionScript>> actions;
    bool classic = false;
    std::string inGameFeedback;
    std::optional<ParticleFeedback> particleFeedback;
};

// Boost id to record, in id order. Records live behind pointers, so a record (and its feedback
// record, which in-round boosts refer to) stays where it is while the map changes.
using ConfigMap = std::map<std::string, std::unique_ptr<BoostConfig>>;

// Where a reader notes the first bound a boost breaks (empty while the boost is sound).
struct ReadIssue {
    std::string what;
    void Note(const std::string& text)
    {
        if (what.empty())
            what = text;
    }
    bool Ok() const { return what.empty(); }
};

// Told of each boost left out, with the reason; the default writes the support log.
using ConfigLog = std::function<void(const std::string& line)>;

// Empties the map and fills it from "$.configs": the last element with a given id wins; an element
// without a "Root" object is dropped; a boost that breaks a bound is left out with a log line.
// Returns the number of boosts left out for breaking a bound.
int ParseConfigs(ConfigMap& configs, const StructuredData& document, const ConfigLog& log = {});
// Fills one record from a "Root" node; false (with the reason in issue) when a bound is broken.
bool ReadBoostConfig(BoostConfig& config, const Node* root, ReadIssue& issue);

// The "value" of a tag as text: a string as it is, an integer in decimal, anything else empty.
std::string ReadStringValue(const Node* tag);
// The "value" of a tag as a number: a decimal string converted, a number as it is, else 0.
float ReadNumberValue(const Node* tag);

void ReadParameters(BoostConfig& config, const Node* root, ReadIssue& issue);
void ReadParameter(Parameter& parameter, const Node* fields, ReadIssue& issue);
void ReadCounterCheck(CounterCheck& check, const Node* counterCheck, ReadIssue& issue);
void ReadCost(Cost& cost, const Node* costWrapper, ReadIssue& issue);
void ReadUpgradeLevels(BoostConfig& config, const Node* root, ReadIssue& issue);
// The value pairs of a level's "value" member: an array of pairs, or the member as one pair.
std::vector<ValuePair> ReadValuePairs(const Node* value, ReadIssue& issue);
void ReadValuePair(ValuePair& pair, const Node* element, ReadIssue& issue);
void ReadRewards(UpgradeLevel& level, const Node* rewards, ReadIssue& issue);
void ReadReward(Reward& reward, const Node* fields, ReadIssue& issue);
void ReadComputeLevels(BoostConfig& config, const Node* root, ReadIssue& issue);
void ReadActivationLevels(BoostConfig& config, const Node* root, ReadIssue& issue);
void ReadActions(BoostConfig& config, const Node* root, ReadIssue& issue);
void ReadActionScript(ActionScript& script, const Node* element, ReadIssue& issue);
void ReadParticleFeedback(BoostConfig& config, const Node* root, ReadIssue& issue);

// Whether a boost id may name files and keys: 1 to kMaxIdLength letters, digits, '_' or '-'.
bool IsSafeBoostId(const std::string& id);

} // namespace Tavo::boostV2
