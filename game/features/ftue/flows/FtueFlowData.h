#pragma once

// The records of the tutorial flow files ("FTUE_NewUser.json", "FTUE_ExistingUser.json",
// "FTUE_Persistent.json") and of the game server's tutorial blocks, with their readers.
//
// Every key is read by one of four lenient rules (string, integer, real, boolean): a value of the
// wrong kind keeps the key's default, so a damaged file gives defaults, never a failure. Flow
// names beginning "DUMMY", flows without a name and flows whose trigger point is not one of the
// screen names below are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

using FtueNode = StructuredData::Node;

// One flow of a flow file.
struct FTUEFlowInfo {
    std::string name;
    int32_t minGamesRequired = 0;
    int32_t forceCompleteAfterGames = -1;
    std::string triggerPoint;  // the view name the screen manager reports (normalised)
    bool isBlocking = true;
    bool requiresNetwork = false;
    bool isForceCompleteWithoutPlaying = false;
    bool allowCascadingFlowOnCompletion = true;
};

// Box types of a step's message box.
enum FTUEBoxType : int32_t {
    FTUE_BOX_PLAY = 0,
    FTUE_BOX_CHECK = 1,
    FTUE_BOX_NEXT = 2,
    FTUE_BOX_REWARD = 3,
    FTUE_BOX_NONE = 4,
};

// The presentation of one step.
struct FTUEStepConfigData {
    std::string message;
    float posY = 0.0f;
    float targetOpacity = 0.5f;
    float targetDuration = 1.0f;
    int32_t boxType = FTUE_BOX_NONE;
    bool hasPostScrim = false;
    bool hasIntro = true;
};

using FtueStepConfigList = std::vector<std::unique_ptr<FTUEStepConfigData>>;

// The four reading rules; each leaves `value` as it is for a value of another kind or a missing key.
void ReadFtueString(const FtueNode* object, const char* key, std::string& value);
void ReadFtueInt(const FtueNode* object, const char* key, int32_t& value);
void ReadFtueReal(const FtueNode* object, const char* key, float& value);
void ReadFtueBool(const FtueNode* object, const char* key, bool& value);

// "TutorialScreen" -> "TutorialView" and the other screen words; anything else gives "".
std::string NormalizeTriggerPoint(const std::string& word);
// "DARK" 0.8, "MEDIUM" 0.5, "LIGHT" 0.25, "VERY_LIGHT" 0.02, anything else 0.5 (exact case).
float ParseTargetOpacity(const std::string& word);
// "PLAY" 0, "CHECK" 1, "NEXT" 2, "REWARD" 3, anything else 4.
int32_t ParseBoxType(const std::string& word);

FTUEFlowInfo ReadFlowInfo(const FtueNode* object);
FTUEStepConfigData ReadStepConfig(const FtueNode* object);

// Parses a flow file's text; false (and `out` left empty) when it is not a JSON object.
bool ParseFtueDocument(const std::string& text, StructuredData& out);

// "$.Flows" of a parsed flow file, filtered as above, in file order.
std::vector<std::unique_ptr<FTUEFlowInfo>> ReadFlowList(const FtueNode* root);

// Appends the steps of "$.Flows_Data.<name>" for each given flow name to `configs`.
void ReadFlowsData(const FtueNode* root, const std::vector<std::string>& names,
                   std::unordered_map<std::string, FtueStepConfigList>& configs);

// "$.Persistent_Flows_Data" appended after what is there; returns "$.RareGem" ("" when absent).
std::string ReadPersistentFlows(const FtueNode* root, std::unordered_map<std::string, FtueStepConfigList>& configs);

// One server override of "$.ftue.NewUser" / "$.ftue.ExistingUser", applied to the first flow of
// that name; an unknown name changes nothing.
void ApplyServerFlowOverride(const FtueNode* override_, std::vector<std::unique_ptr<FTUEFlowInfo>>& flows);

} // namespace Tavo
