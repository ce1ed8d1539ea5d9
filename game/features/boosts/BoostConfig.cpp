/*
 * Reads the boost document into BoostConfig records, one for each element of "$.configs" that
 * passes the checks. ParseConfigs walks the list and hands each "Root" object to ReadBoostConfig,
 * which calls a reader for each section. Values sit in wrapper objects such as {"String":
 * {"value": "x"}}, which the small helpers at the top unwrap, passing null along when something is
 * missing. The readers share one ReadIssue per boost: they note a broken limit there and mostly
 * read on with a substitute value, and a boost with a noted issue is left out as a whole. Absent
 * values are no issue and take defaults.
 */
#include "game/features/boosts/BoostConfig.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/actions/ActionGraphBuilder.h"

namespace Tavo::boostV2 {

namespace {

// The first member of an anonymous wrapper, whatever its name; null for an object without members
// or anything that is not an object.
const Node* AnonymousTag(const Node* wrapper)
{
    // For {"String": {"value": "x"}} this is the "String" node, whose "value" the readers then
    // look up. Null goes in and comes out, so calls can be nested around FindMember without checks
    // between them.
    return wrapper != nullptr && wrapper->IsObject() && wrapper->GetChildCount() > 0 ? wrapper->ChildrenBegin()
                                                                                      : nullptr;
}

// The named tag of the wrapper under key: parent.key.tag.
const Node* NamedTag(const Node* parent, const char* key, const char* tag)
{
    const Node* wrapper = parent != nullptr ? parent->FindMember(key) : nullptr;
    return wrapper != nullptr ? wrapper->FindMember(tag) : nullptr;
}

// The element array of {"Array": {"value": [...]}} under key, or null.
const Node* ArrayUnder(const Node* parent, const char* key)
{
    const Node* wrapper = parent != nullptr ? parent->FindMember(key) : nullptr;
    const Node* array = wrapper != nullptr ? wrapper->FindPath(".Array.value") : nullptr;
    return array != nullptr && array->IsArray() ? array : nullptr;
}

// A null array counts as an empty one, so the result of ArrayUnder can be passed straight in.
template <typename Visit>
void ForEachElement(const Node* array, Visit&& visit)
{
    if (array == nullptr)
        return;
    for (const Node* element = array->ChildrenBegin(); element < array->ChildrenEnd(); element = element->Next())
        visit(element);
}

bool HasMembers(const Node* node)
{
    return node != nullptr && node->IsObject() && node->GetChildCount() > 0;
}

// Only notes the excess and does not shorten the list; the callers still read every element, and
// the boost is refused at the end of ReadBoostConfig.
void CheckCount(const Node* array, size_t limit, const char* what, ReadIssue& issue)
{
    if (array != nullptr && array->GetChildCount() > limit)
        issue.Note(std::string(what) + ": " + std::to_string(array->GetChildCount()) + " entries, at most " +
                   std::to_string(limit));
}

// The limit counts bytes, not characters. Text that is too long becomes empty instead of being
// cut, and the noted issue drops the boost anyway.
std::string BoundedText(const Node* tag, const char* what, ReadIssue& issue)
{
    std::string text = ReadStringValue(tag);
    if (text.size() > ConfigLimits::kMaxTextLength) {
        issue.Note(std::string(what) + ": text longer than " + std::to_string(ConfigLimits::kMaxTextLength));
        text.clear();
    }
    return text;
}

// An integer "value" of the tag within 0..kMaxAmount (or any 32-bit value when signedRange), or
// the fallback when the tag holds no integer.
int32_t BoundedInteger(const Node* tag, int32_t fallback, bool signedRange, const char* what, ReadIssue& issue)
{
    const Node* value = tag != nullptr ? tag->FindMember("value") : nullptr;
    // A number written as text, such as "5", is not converted here and yields the fallback without
    // an issue, unlike in ReadNumberValue.
    if (value == nullptr || !value->IsInt64())
        return fallback;
    const int64_t number = value->GetInt64Value();
    // The comparison is made in 64 bits, before the cast, so a large number cannot wrap into the
    // allowed range. With signedRange false, -1 is below 0: it is noted and the fallback is
    // returned.
    const int64_t low = signedRange ? INT32_MIN : 0;
    const int64_t high = signedRange ? INT32_MAX : ConfigLimits::kMaxAmount;
    if (number < low || number > high) {
        issue.Note(std::string(what) + ": " + std::to_string(number) + " out of range");
        return fallback;
    }
    return static_cast<int32_t>(number);
}

float BoundedNumber(const Node* tag, const char* what, ReadIssue& issue)
{
    const float number = ReadNumberValue(tag);
    // ReadNumberValue accepts text, and strtod turns "nan" and "inf" into such values, so the
    // finite test has to come after the conversion. NaN would slip through the magnitude test
    // alone, since comparisons with it are false.
    if (!std::isfinite(number) || std::fabs(number) > ConfigLimits::kMaxMagnitude) {
        issue.Note(std::string(what) + ": number out of range");
        return 0.0f;
    }
    return number;
}

// A script subtree must stay shallow and name only actions the graph builder knows: a script with
// a step left out could fire a boost its condition was meant to stop.
void CheckScript(const Node* node, int depth, ReadIssue& issue)
{
    // Stops at the first issue, including one noted earlier by another reader, since the boost is
    // already refused by then.
    if (node == nullptr || !issue.Ok())
        return;
    // The depth limit also bounds this function's own recursion. The element passed in by a reader
    // is at depth 0 and its children are at depth 1.
    if (depth > ConfigLimits::kMaxScriptDepth) {
        issue.Note("script nested deeper than " + std::to_string(ConfigLimits::kMaxScriptDepth));
        return;
    }
    if (node->IsObject() || node->IsArray()) {
        for (const Node* child = node->ChildrenBegin(); child < node->ChildrenEnd() && issue.Ok();
             child = child->Next()) {
            const char* name = child->GetName();
            // Only names containing "Action" are looked up; other names, such as those of inputs,
            // pass. The null test is needed before strstr can be called.
            if (name != nullptr && std::strstr(name, "Action") != nullptr &&
                !KruspCore::ActionGraphBuilder::IsRegistered(name))
                issue.Note(std::string("unknown action \"") + name + "\"");
            CheckScript(child, depth + 1, issue);
        }
    } else if (node->IsDouble() && !std::isfinite(node->GetDoubleValue())) {
        issue.Note("script number out of range");
    }
}

// Every element yields a level, one without members an empty one.
void ReadEventLevels(const Node* array, const std::function<EventLevel*()>& add, ReadIssue& issue)
{
    ForEachElement(array, [&](const Node* element) {
        // The level is added before the element is examined, so level i always belongs to element
        // i. The pointer is used only until the next add, because a growing vector may move its
        // elements.
        EventLevel* level = add();
        const Node* fields = AnonymousTag(element);
        if (fields == nullptr)
            return;
        const Node* event = fields->FindMember("event");
        // An event wrapper without members leaves the level's default event, while a tag whose
        // value is missing or not text gives "NoEvent".
        if (HasMembers(event)) {
            const Node* eventTag = AnonymousTag(event);
            const Node* value = eventTag->FindMember("value");
            level->event = value != nullptr && value->IsString() ? BoundedText(eventTag, "event", issue) : "NoEvent";
        }
        if (const Node* value = fields->FindMember("value"))
            level->values = ReadValuePairs(value, issue);
    });
}

// The hash covers the tree as JsonWriter writes it out, not the bytes the document arrived in.
std::string ChecksumOf(const Node* root)
{
    std::string text;
    JsonWriter().WriteToString(text, root);
    return MD5ToHexString(text);
}

} // namespace

bool IsSafeBoostId(const std::string& id)
{
    if (id.empty() || id.size() > ConfigLimits::kMaxIdLength)
        return false;
    // The ranges are spelled out instead of using isalpha, so the locale has no say. As '.' and
    // '/' are refused, an id like "../x" cannot lead out of the art folders whose paths are built
    // from it.
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_' && c != '-')
            return false;
    }
    return true;
}

// An integer is turned into decimal text, so 7 reads as "7". A missing tag or a value of another
// type gives empty text.
std::string ReadStringValue(const Node* tag)
{
    const Node* value = tag != nullptr ? tag->FindMember("value") : nullptr;
    if (value == nullptr)
        return {};
    if (value->IsString())
        return value->GetStringValue();
    if (value->IsInt64()) {
        // The longest 64-bit value takes 20 characters with its sign, so the text and its
        // terminator fit.
        char digits[32];
        std::snprintf(digits, sizeof digits, "%" PRId64, value->GetInt64Value());
        return digits;
    }
    return {};
}

float ReadNumberValue(const Node* tag)
{
    const Node* value = tag != nullptr ? tag->FindMember("value") : nullptr;
    double number = 0.0;
    if (value == nullptr)
        return 0.0f;
    // strtod reads the leading number and ignores the rest: "12abc" gives 12, and text without a
    // number gives 0. The result is not range-checked here; BoundedNumber does that.
    if (value->IsString())
        number = std::strtod(value->GetStringValue(), nullptr);
    else if (value->IsDouble())
        number = value->GetDoubleValue();
    else if (value->IsInt64())
        number = static_cast<double>(value->GetInt64Value());
    return static_cast<float>(number);
}

void ReadParameter(Parameter& parameter, const Node* fields, ReadIssue& issue)
{
    const char* name = fields->GetMemberString("name", "");
    // GetMemberString's result is checked because building a std::string from a null pointer is
    // undefined.
    parameter.name = name != nullptr ? name : "";
    if (parameter.name.size() > ConfigLimits::kMaxTextLength)
        issue.Note("parameter name too long");
    if (const Node* value = fields->FindMember("value")) {
        // Arrays, objects and null are not taken over, and parameter.value then keeps its default.
        if (value->IsString() || value->IsDouble() || value->IsInt64() || value->IsBool())
            parameter.value = value;
        if (value->IsDouble() && !std::isfinite(value->GetDoubleValue()))
            issue.Note("parameter " + parameter.name + ": number out of range");
    }
    parameter.unit = BoundedText(AnonymousTag(fields->FindMember("unit")), "unit", issue);
    parameter.displayName = BoundedText(AnonymousTag(fields->FindMember("displayName")), "displayName", issue);
    const Node* primary = AnonymousTag(fields->FindMember("primary"));
    const Node* flag = primary != nullptr ? primary->FindMember("value") : nullptr;
    // A parameter is primary only when the flag is there and true.
    parameter.primary = flag != nullptr && flag->GetBoolValue();
}

void ReadParameters(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* array = ArrayUnder(root, "Parameters");
    CheckCount(array, ConfigLimits::kMaxParameters, "Parameters", issue);
    ForEachElement(array, [&](const Node* element) {
        const Node* fields = AnonymousTag(element);
        // An element without members adds no parameter, so positions in config.parameters can
        // differ from those in the document.
        if (fields == nullptr)
            return;
        Parameter parameter;
        ReadParameter(parameter, fields, issue);
        config.parameters.push_back(std::move(parameter));
    });
}

void ReadCounterCheck(CounterCheck& check, const Node* counterCheck, ReadIssue& issue)
{
    // A wrapper without members, or whose tag lacks a value of the right type, keeps the default.
    auto text = [&](const char* key, const char* fallback) {
        const Node* tag = AnonymousTag(counterCheck->FindMember(key));
        const Node* value = tag != nullptr ? tag->FindMember("value") : nullptr;
        // Integers are let through as well, because BoundedText reads them as decimal digits: a
        // tag of 12 becomes "12".
        return value != nullptr && (value->IsString() || value->IsInt64()) ? BoundedText(tag, key, issue)
                                                                            : std::string(fallback);
    };
    check.tag = text("tag", "boostsAtLevelCount");
    // The target must be a non-negative integer. A missing one becomes 5; one out of range also
    // returns 5 but is noted, which refuses the boost.
    check.target = BoundedInteger(AnonymousTag(counterCheck->FindMember("value")), 5, false, "unlock target", issue);
    check.info = text("info", "Short info");
    check.description = text("description", "Play 100 games to unlock this boost");
}

void ReadCost(Cost& cost, const Node* costWrapper, ReadIssue& issue)
{
    const Node* fields = costWrapper != nullptr ? costWrapper->FindMember("Cost") : nullptr;
    // Reset first, so that a missing "Cost" leaves the defaults and nothing from an earlier read.
    cost = Cost();
    if (fields == nullptr)
        return;
    const Node* typeTag = AnonymousTag(fields->FindMember("type"));
    const Node* typeValue = typeTag != nullptr ? typeTag->FindMember("value") : nullptr;
    // The currency is overwritten only by text or an integer; otherwise the default of Cost
    // stands. Without this test, ReadStringValue would replace it with empty text.
    if (typeValue != nullptr && (typeValue->IsString() || typeValue->IsInt64()))
        cost.currency = BoundedText(typeTag, "cost type", issue);
    cost.amount = BoundedInteger(AnonymousTag(fields->FindMember("value")), 0, false, "cost", issue);
}

// Reads one step, taking the name from val1 and the number from val2. The element may be null or
// empty, and then the pair is "paramName" with 0.
void ReadValuePair(ValuePair& pair, const Node* element, ReadIssue& issue)
{
    // Set before the early return, so even a pair with substitute values refers to its element; no
    // copy of the subtree is made here.
    pair.node = element;
    const Node* step = AnonymousTag(element);
    if (step == nullptr) {
        pair.name = "paramName";
        pair.value = 0;
        return;
    }
    // The whole element is checked as a script, not just val1 and val2, since the node stored
    // above gives access to all of it.
    CheckScript(element, 0, issue);
    const Node* val1 = step->FindMember("val1");
    // When val1 has no members the pair keeps its default name; when its tag holds no text the
    // name becomes "paramName".
    if (HasMembers(val1)) {
        const Node* tag = AnonymousTag(val1);
        const Node* value = tag->FindMember("value");
        pair.name = value != nullptr && value->IsString() ? BoundedText(tag, "val1", issue) : "paramName";
    }
    // The signed range is allowed here, so a value of -20 is kept, whereas costs, rewards and
    // unlock targets refuse negative numbers.
    pair.value = BoundedInteger(AnonymousTag(step->FindMember("val2")), 0, true, "val2", issue);
}

std::vector<ValuePair> ReadValuePairs(const Node* value, ReadIssue& issue)
{
    std::vector<ValuePair> pairs;
    const Node* array = value != nullptr ? value->FindPath(".Array.value") : nullptr;
    // Anything that is not in the array form is read as a single pair. So {"Array": {"value": [a,
    // b]}} gives two pairs, a lone step gives one, and an empty array gives none.
    if (array == nullptr || !array->IsArray()) {
        ValuePair pair;
        ReadValuePair(pair, value, issue);
        pairs.push_back(std::move(pair));
        return pairs;
    }
    CheckCount(array, ConfigLimits::kMaxValuePairs, "value list", issue);
    ForEachElement(array, [&](const Node* element) {
        ValuePair pair;
        ReadValuePair(pair, element, issue);
        pairs.push_back(std::move(pair));
    });
    return pairs;
}

void ReadReward(Reward& reward, const Node* fields, ReadIssue& issue)
{
    const Node* typeTag = AnonymousTag(fields->FindMember("type"));
    const Node* typeValue = typeTag != nullptr ? typeTag->FindMember("value") : nullptr;
    if (typeValue != nullptr && (typeValue->IsString() || typeValue->IsInt64()))
        reward.type = BoundedText(typeTag, "reward type", issue);
    reward.name = BoundedText(AnonymousTag(fields->FindMember("name")), "reward name", issue);
    // A reward without an integer amount is worth 10000, not 0. A negative or too large amount is
    // noted as well, so that boost never reaches the map.
    reward.amount = BoundedInteger(AnonymousTag(fields->FindMember("value")), 10000, false, "reward", issue);
}

// Adds to level.rewards without clearing it, so it expects a fresh level. Elements without members
// are left out.
void ReadRewards(UpgradeLevel& level, const Node* rewards, ReadIssue& issue)
{
    CheckCount(rewards, ConfigLimits::kMaxRewards, "reward", issue);
    ForEachElement(rewards, [&](const Node* element) {
        const Node* fields = AnonymousTag(element);
        if (fields == nullptr)
            return;
        Reward reward;
        ReadReward(reward, fields, issue);
        level.rewards.push_back(std::move(reward));
    });
}

void ReadUpgradeLevels(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* array = ArrayUnder(root, "Upgrade");
    CheckCount(array, ConfigLimits::kMaxUpgradeLevels, "Upgrade", issue);
    ForEachElement(array, [&](const Node* element) {
        const Node* fields = AnonymousTag(element);
        // An element without members yields no upgrade level and the later ones move up, unlike
        // the event levels, where an empty element keeps its place.
        if (fields == nullptr)
            return;
        UpgradeLevel level;
        ReadCost(level.cost, fields->FindMember("cost"), issue);
        if (const Node* value = fields->FindMember("value"))
            level.values = ReadValuePairs(value, issue);
        // A missing reward list arrives as null, which CheckCount and ForEachElement both accept,
        // so the level just has no rewards.
        ReadRewards(level, ArrayUnder(fields, "reward"), issue);
        config.upgradeLevels.push_back(std::move(level));
    });
}

// A missing "Compute" list leaves computeLevels unset, while an empty one sets it to an empty
// vector, so the two cases can be told apart. ReadActivationLevels makes no such difference.
void ReadComputeLevels(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* array = ArrayUnder(root, "Compute");
    if (array == nullptr)
        return;
    CheckCount(array, ConfigLimits::kMaxEventLevels, "Compute", issue);
    config.computeNode = array;
    config.computeLevels.emplace();
    std::vector<ComputeLevel>& levels = *config.computeLevels;
    // The count can exceed kMaxEventLevels here, because CheckCount only notes it; the node limit
    // tested at the start of ReadBoostConfig still bounds the reservation.
    levels.reserve(array->GetChildCount());
    // The return type is written out so that the pointer to the new ComputeLevel converts to the
    // EventLevel pointer ReadEventLevels expects.
    ReadEventLevels(array, [&]() -> EventLevel* { return &levels.emplace_back(); }, issue);
}

void ReadActivationLevels(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* array = ArrayUnder(root, "Activation");
    CheckCount(array, ConfigLimits::kMaxEventLevels, "Activation", issue);
    std::vector<ActivationLevel>& levels = config.activationLevels;
    // The null test is needed because, unlike ReadComputeLevels, this reader does not return early
    // for a missing list.
    levels.reserve(array != nullptr ? array->GetChildCount() : 0);
    ReadEventLevels(array, [&]() -> EventLevel* { return &levels.emplace_back(); }, issue);
}

// The first member names the action and that member's own members are its inputs. For example,
// {"FooAction": {"pos": p, "a": 1, "b": 2}} gives the action "FooAction" with inputs "a" and "b".
// Only the input names are copied; their values stay in the node.
void ReadActionScript(ActionScript& script, const Node* element, ReadIssue& issue)
{
    script.node = element;
    const Node* action = AnonymousTag(element);
    if (action == nullptr)
        return;
    // An action name unknown to the graph builder is noted here, so such a script refuses the
    // whole boost instead of running with a step left out.
    CheckScript(element, 0, issue);
    script.action = action->GetName() != nullptr ? action->GetName() : "";
    if (!action->IsObject())
        return;
    for (const Node* input = action->ChildrenBegin(); input < action->ChildrenEnd(); input = input->Next()) {
        const char* name = input->GetName();
        if (name != nullptr && std::strcmp(name, "pos") != 0)
            script.inputs.emplace_back(name);
    }
}

void ReadActions(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* array = ArrayUnder(root, "Actions");
    if (array == nullptr)
        return;
    CheckCount(array, ConfigLimits::kMaxActionScripts, "Actions", issue);
    config.actions.emplace();
    ForEachElement(array, [&](const Node* element) {
        ActionScript script;
        ReadActionScript(script, element, issue);
        // A script is added even for an element without members, with an empty action name, so the
        // index matches the one in the document.
        config.actions->push_back(std::move(script));
    });
}

// The record is built locally and stored at the end; without a "ParticleFeedback" object the
// config's field stays untouched.
void ReadParticleFeedback(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    const Node* feedback = root->FindMember("ParticleFeedback");
    if (feedback == nullptr || !feedback->IsObject())
        return;
    ParticleFeedback record;
    record.time = BoundedNumber(NamedTag(feedback, "time", "Number"), "feedback time", issue);
    const Node* lineTag = AnonymousTag(feedback->FindMember("showline"));
    const Node* line = lineTag != nullptr ? lineTag->FindMember("value") : nullptr;
    record.showLine = line != nullptr && line->GetBoolValue();
    const Node* start = feedback->FindMember("startcolor");
    const Node* end = feedback->FindMember("endcolor");
    // With only one of the two colours present, neither is read and both keep the record's
    // defaults.
    if (start != nullptr && end != nullptr) {
        // Both colours present: their texts (default "0,0,0,0"); either empty makes both zero.
        auto colourText = [&](const Node* wrapper) {
            const Node* tag = AnonymousTag(wrapper);
            const Node* value = tag != nullptr ? tag->FindMember("value") : nullptr;
            return value != nullptr && value->IsString() ? BoundedText(tag, "colour", issue) : std::string("0,0,0,0");
        };
        const bool bothFilled = HasMembers(start) && HasMembers(end);
        record.startColorText = bothFilled ? colourText(start) : "0,0,0,0";
        record.endColorText = bothFilled ? colourText(end) : "0,0,0,0";
        record.startColor = ParseFeedbackColour(record.startColorText);
        record.endColor = ParseFeedbackColour(record.endColorText);
    }
    config.particleFeedback = record;
}

// Fills the config section by section and returns whether nothing was noted. On false the config
// may be partly filled and should be discarded, as ParseConfigs does.
bool ReadBoostConfig(BoostConfig& config, const Node* root, ReadIssue& issue)
{
    // The size is tested before anything else, so that an oversized tree is neither written out
    // for the checksum nor walked by the readers.
    if (root->GetSpan() > ConfigLimits::kMaxBoostNodes)
        issue.Note("more than " + std::to_string(ConfigLimits::kMaxBoostNodes) + " nodes");
    if (!issue.Ok())
        return false;
    config.checksum = ChecksumOf(root);
    config.id = ReadStringValue(NamedTag(root, "Id", "String"));
    // The id is shortened for the message, because a refused id may be of any length.
    if (!IsSafeBoostId(config.id))
        issue.Note("id \"" + config.id.substr(0, ConfigLimits::kMaxIdLength) + "\" is not a plain name");
    config.name = BoundedText(NamedTag(root, "Name", "String"), "Name", issue);
    config.description = BoundedText(NamedTag(root, "Description", "String"), "Description", issue);
    config.order = BoundedNumber(NamedTag(root, "Order", "Number"), "Order", issue);
    ReadParameters(config, root, issue);
    if (const Node* unlock = root->FindMember("Unlock"); unlock != nullptr && unlock->IsObject()) {
        Unlock record;
        // "skill" and "cost" are independent: a boost may have both, one or neither. The presence
        // of the key alone sets the optional, and its fields then start from defaults.
        if (const Node* skill = unlock->FindMember("skill")) {
            record.skill.emplace();
            if (const Node* check = skill->FindMember("CounterCheck"))
                ReadCounterCheck(*record.skill, check, issue);
        }
        if (const Node* cost = unlock->FindMember("cost")) {
            record.cost.emplace();
            ReadCost(*record.cost, cost, issue);
        }
        config.unlock = std::move(record);
    }
    ReadUpgradeLevels(config, root, issue);
    ReadComputeLevels(config, root, issue);
    ReadActivationLevels(config, root, issue);
    ReadActions(config, root, issue);
    // An array in the document's array form (or a plain one), whatever it holds.
    const Node* classic = root->FindMember("Classic");
    config.classic = classic != nullptr && (classic->IsArray() || ArrayUnder(root, "Classic") != nullptr);
    config.inGameFeedback = BoundedText(NamedTag(root, "InGameFeedback", "String"), "InGameFeedback", issue);
    ReadParticleFeedback(config, root, issue);
    // Issues from all sections are judged here together, so a single bad value anywhere refuses
    // the boost.
    return issue.Ok();
}

int ParseConfigs(ConfigMap& configs, const StructuredData& document, const ConfigLog& log)
{
    // Cleared before the document is looked at, so a document without a list leaves an empty map
    // and returns 0.
    configs.clear();
    const Node* list = document.Find("$.configs");
    if (list == nullptr || !list->IsArray())
        return 0;
    // Goes to the caller's log when one is given and to the connection log otherwise.
    auto report = [&](const std::string& line) {
        if (log)
            log(line);
        else
            ConnectionLog::LogInfo(__LINE__, "Boosts", line);
    };
    int skipped = 0;
    size_t index = 0;
    ForEachElement(list, [&](const Node* element) {
        // Counted before the "Root" test, so elements without a root use up a position. They are
        // neither reported nor included in the returned count.
        const size_t position = index++;
        const Node* root = element->FindMember("Root");
        if (root == nullptr || !root->IsObject())
            return;
        // Positions start at 0, so the last one accepted is kMaxConfigs - 1. Later boosts are each
        // reported and counted but not read.
        if (position >= ConfigLimits::kMaxConfigs) {
            ++skipped;
            report("Boosts:: boost " + std::to_string(position) + " skipped: more than " +
                   std::to_string(ConfigLimits::kMaxConfigs) + " boosts");
            return;
        }
        auto config = std::make_unique<BoostConfig>();
        // A new issue for every boost, so that one refused boost does not affect the next.
        ReadIssue issue;
        if (!ReadBoostConfig(*config, root, issue)) {
            ++skipped;
            report("Boosts:: boost " + std::to_string(position) + " skipped: " + issue.what);
            return;
        }
        // The id is copied first because the assignment evaluates its right side before the index,
        // and by then config may no longer own the record. When an id appears twice, the later
        // boost replaces the earlier one.
        const std::string id = config->id;
        configs[id] = std::move(config);
    });
    return skipped;
}

} // namespace Tavo::boostV2
