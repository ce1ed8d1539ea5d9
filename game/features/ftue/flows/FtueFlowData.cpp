/*
 * Turns the parsed JSON of the flow files and the server's overrides into flow and step records.
 * ParseFtueDocument builds the tree; ReadFlowList, ReadFlowsData and ReadPersistentFlows walk it
 * and fill records through ReadFlowInfo and ReadStepConfig, which take their keys through the four
 * ReadFtue functions. Those write to their output only when they find a usable value, so the
 * default has to be in place beforehand. The step readers append to the caller's map, so reading a
 * file twice doubles its steps unless the map is cleared.
 */
#include "game/features/ftue/flows/FtueFlowData.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"

namespace Tavo {

namespace {

// Leading blanks, an optional sign, then digits up to the first other character; saturates
// rather than overflowing.
int32_t LeadingInteger(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        // The range test follows each digit, so value stays below 2.2e10 and cannot overflow 64
        // bits. "-2147483648" also leaves through the saturating return, where INT32_MIN is its
        // exact result.
        value = value * 10 + (*text++ - '0');
        if (value > INT32_MAX)
            return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t ClampToInt32(int64_t value)
{
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Folds a null object, a node that is not an object and a missing key into one null result, which
// the readers take as "keep the default".
const FtueNode* Member(const FtueNode* object, const char* key)
{
    return object && object->IsObject() ? object->FindMember(key) : nullptr;
}

} // namespace

// An integer is accepted as text: a name written as 42 without quotes reads as "42".
void ReadFtueString(const FtueNode* object, const char* key, std::string& value)
{
    const FtueNode* node = Member(object, key);
    if (!node) return;
    if (node->IsString())
        value = node->GetStringValue();
    else if (node->IsInt64())
        value = std::to_string(node->GetInt64Value());
}

// A string is taken as a number even without leading digits: "12 games" gives 12, and "abc" gives
// 0 rather than the default. Integers beyond 32 bits are clamped, 3000000000 to 2147483647.
void ReadFtueInt(const FtueNode* object, const char* key, int32_t& value)
{
    const FtueNode* node = Member(object, key);
    if (!node) return;
    if (node->IsInt64())
        value = ClampToInt32(node->GetInt64Value());
    else if (node->IsString())
        value = LeadingInteger(node->GetStringValue());
}

void ReadFtueReal(const FtueNode* object, const char* key, float& value)
{
    const FtueNode* node = Member(object, key);
    if (!node) return;
    if (node->IsDouble())
        value = static_cast<float>(node->GetDoubleValue());
    else if (node->IsInt64())
        value = static_cast<float>(node->GetInt64Value());
    else if (node->IsString()) {
        // strtod stops at the first character it cannot use, so "1.5s" gives 1.5 and a word such
        // as "slow" gives 0. Only strings pass the range test; numeric nodes are converted
        // directly.
        const double parsed = std::strtod(node->GetStringValue(), nullptr);
        // A duration is a small positive number of seconds: "nan" or "inf" keep the default.
        if (std::isfinite(parsed) && std::fabs(parsed) < 1e6)
            value = static_cast<float>(parsed);
    }
}

// Words are matched in exact case: "true" sets the value, while "TRUE" or "yes" goes to
// LeadingInteger, gives 0 and clears it. "1" sets it.
void ReadFtueBool(const FtueNode* object, const char* key, bool& value)
{
    const FtueNode* node = Member(object, key);
    if (!node) return;
    if (node->IsBool()) {
        value = node->GetBoolValue();
    } else if (node->IsInt64()) {
        value = node->GetInt64Value() != 0;
    } else if (node->IsString()) {
        const char* text = node->GetStringValue();
        if (std::strcmp(text, "true") == 0)
            value = true;
        else if (std::strcmp(text, "false") == 0)
            value = false;
        else
            value = LeadingInteger(text) != 0;
    }
}

// The empty result is what makes ReadFlowList drop a flow, so a new trigger screen must enter this
// table before a flow can use it.
std::string NormalizeTriggerPoint(const std::string& word)
{
    static const std::pair<const char*, const char*> kTable[] = {
        {"TutorialScreen", "TutorialView"},     {"InGameScreen", "GameUI"},
        {"MainMenuScreen", "MainMenu"},         {"BoostLoadOutScreen", "BoostLoadOutView"},
        {"HarvestScreen", "HarvestView"},       {"PostGameScreen", "GameEnd"},
        {"SpinBoard", "SpinBoard"},
    };
    for (const auto& [file, view] : kTable)
        if (word == file) return view;
    return {};
}

float ParseTargetOpacity(const std::string& word)
{
    if (word == "DARK") return 0.8f;
    if (word == "LIGHT") return 0.25f;
    if (word == "VERY_LIGHT") return 0.02f;
    return 0.5f;
}

int32_t ParseBoxType(const std::string& word)
{
    if (word == "PLAY") return FTUE_BOX_PLAY;
    if (word == "CHECK") return FTUE_BOX_CHECK;
    if (word == "NEXT") return FTUE_BOX_NEXT;
    if (word == "REWARD") return FTUE_BOX_REWARD;
    return FTUE_BOX_NONE;
}

// Does no filtering: name and triggerPoint may come back empty, and ReadFlowList rejects such
// records.
FTUEFlowInfo ReadFlowInfo(const FtueNode* object)
{
    FTUEFlowInfo info;
    ReadFtueString(object, "name", info.name);
    ReadFtueInt(object, "minGamesRequired", info.minGamesRequired);
    ReadFtueInt(object, "forceCompleteAfterGames", info.forceCompleteAfterGames);
    std::string trigger;
    ReadFtueString(object, "triggerPoint", trigger);
    info.triggerPoint = NormalizeTriggerPoint(trigger);
    ReadFtueBool(object, "isBlocking", info.isBlocking);
    ReadFtueBool(object, "requiresNetwork", info.requiresNetwork);
    ReadFtueBool(object, "isForceCompleteWithoutPlaying", info.isForceCompleteWithoutPlaying);
    ReadFtueBool(object, "allowCascadingFlowOnCompletion", info.allowCascadingFlowOnCompletion);
    return info;
}

FTUEStepConfigData ReadStepConfig(const FtueNode* object)
{
    FTUEStepConfigData config;
    ReadFtueString(object, "message", config.message);
    // "posY" follows the integer rule although it is kept as a float: 120.5 as a number is ignored.
    int32_t posY = 0;
    ReadFtueInt(object, "posY", posY);
    config.posY = static_cast<float>(posY);
    // A missing key reads as "MEDIUM", for which ParseTargetOpacity has no case of its own; its
    // fallback supplies the 0.5.
    std::string opacity = "MEDIUM";
    ReadFtueString(object, "targetOpacity", opacity);
    config.targetOpacity = ParseTargetOpacity(opacity);
    ReadFtueReal(object, "targetDuration", config.targetDuration);
    std::string box;
    ReadFtueString(object, "boxType", box);
    config.boxType = ParseBoxType(box);
    ReadFtueBool(object, "hasPostScrim", config.hasPostScrim);
    ReadFtueBool(object, "hasIntro", config.hasIntro);
    return config;
}

bool ParseFtueDocument(const std::string& text, StructuredData& out)
{
    out.Clear();
    // The parser gets its own writable copy, so text stays untouched. The terminator lies just
    // past the end pointer handed over and is no part of the document.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    JsonReader reader;
    if (!reader.Parse(buffer.data(), buffer.data() + text.size(), out, nullptr) || !out.GetRoot() ||
        !out.GetRoot()->IsObject()) {
        out.Clear();
        return false;
    }
    return true;
}

std::vector<std::unique_ptr<FTUEFlowInfo>> ReadFlowList(const FtueNode* root)
{
    std::vector<std::unique_ptr<FTUEFlowInfo>> flows;
    const FtueNode* list = root ? root->GetMemberArray("Flows") : nullptr;
    if (!list) return flows;
    for (const FtueNode* element = list->ChildrenBegin(); element != list->ChildrenEnd(); element = element->Next()) {
        FTUEFlowInfo info = ReadFlowInfo(element);
        // rfind with position 0 can match only at the start: "DUMMY_1" is dropped, "Boost_DUMMY"
        // stays.
        if (info.name.rfind("DUMMY", 0) == 0 || info.name.empty() || info.triggerPoint.empty())
            continue;
        flows.push_back(std::make_unique<FTUEFlowInfo>(std::move(info)));
    }
    return flows;
}

namespace {

void AppendSteps(const FtueNode* steps, FtueStepConfigList& list)
{
    if (!steps || !steps->IsArray()) return;
    for (const FtueNode* step = steps->ChildrenBegin(); step != steps->ChildrenEnd(); step = step->Next())
        list.push_back(std::make_unique<FTUEStepConfigData>(ReadStepConfig(step)));
}

} // namespace

// Only the listed names are looked up, so steps of flows that were filtered out are ignored. A
// name without an array gets no entry in configs, while an empty array gives an empty list.
void ReadFlowsData(const FtueNode* root, const std::vector<std::string>& names,
                   std::unordered_map<std::string, FtueStepConfigList>& configs)
{
    const FtueNode* data = root ? root->GetMemberObject("Flows_Data") : nullptr;
    if (!data) return;
    for (const std::string& name : names) {
        const FtueNode* steps = data->FindMember(name.c_str());
        if (steps && steps->IsArray())
            AppendSteps(steps, configs[name]);
    }
}

// Entries that share a name, with each other or with a flow already in configs, have their steps
// joined into one list in reading order.
std::string ReadPersistentFlows(const FtueNode* root, std::unordered_map<std::string, FtueStepConfigList>& configs)
{
    std::string rareGem;
    if (!root || !root->IsObject()) return rareGem;
    if (const FtueNode* list = root->GetMemberArray("Persistent_Flows_Data")) {
        for (const FtueNode* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next()) {
            std::string name;
            ReadFtueString(entry, "name", name);
            const FtueNode* steps = Member(entry, "flow");
            if (steps && steps->IsArray())
                AppendSteps(steps, configs[name]);
        }
    }
    ReadFtueString(root, "RareGem", rareGem);
    return rareGem;
}

// Keys absent from the override keep the flow's present value. A missing name stays "" and matches
// nothing in a list from ReadFlowList, which holds no unnamed flows.
void ApplyServerFlowOverride(const FtueNode* override_, std::vector<std::unique_ptr<FTUEFlowInfo>>& flows)
{
    std::string name;
    ReadFtueString(override_, "name", name);
    for (auto& flow : flows) {
        if (flow->name != name) continue;
        ReadFtueInt(override_, "minGamesRequired", flow->minGamesRequired);
        ReadFtueInt(override_, "forceCompleteAfterGames", flow->forceCompleteAfterGames);
        ReadFtueBool(override_, "isForceCompleteWithoutPlaying", flow->isForceCompleteWithoutPlaying);
        return;
    }
}

} // namespace Tavo
