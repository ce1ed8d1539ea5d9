// The table of built-in action kinds.

#include "game/core/actions/ActionConvertRandomGemNode.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/ActionModifyCellPropertiesNode.h"
#include "game/core/actions/ArithmeticNodes.h"
#include "game/core/actions/BoardEffectNodes.h"
#include "game/core/actions/ComparisonNodes.h"
#include "game/core/actions/ScoreActionNodes.h"
#include "game/core/api/KruspLogic.h"

namespace KruspCore {

namespace {

// Every kind is made for the process-wide engine.
template <class T>
void Register() {
    // The class supplies its own script name, so ActionAndNode is filed as "ActionAnd". T
    // therefore needs a static GetActionName and a constructor taking the engine pointer. A class
    // that inherits GetActionName without redefining it would be filed under its base's name. The
    // engine instance is fetched when the factory runs, not while registering.
    ActionGraphBuilder::RegisterAction(T::GetActionName(),
                                       [] { return std::make_unique<T>(&KruspLogic::GetInstance()); });
}

} // namespace

// Each call passes just its own class's name and factory, and none uses the result of another. A
// further kind needs its own line here and its header included above, because the factory
// constructs the complete type.
void RegisterActionNodeFactories() {
    Register<ActionAddExtraTimeAtGameEndNode>();
    Register<ActionAddNode>();
    Register<ActionAndNode>();
    Register<ActionConvertRandomGemNode>();
    Register<ActionDecrementByNode>();
    Register<ActionDetonateDuduNode>();
    Register<ActionDetonatableGemCountNode>();
    Register<ActionDivideNode>();
    // The six comparison kinds are registered one by one; their shared base ComparisonActionNode
    // leaves Test pure virtual and cannot be made itself.
    Register<ActionEqualToNode>();
    Register<ActionGreaterEqualToNode>();
    Register<ActionGreaterThanNode>();
    Register<ActionIncreaseBlazingSpeedNode>();
    Register<ActionIncreaseMultiplierNode>();
    Register<ActionIncreaseScoreDeltaNode>();
    Register<ActionIncrementByNode>();
    Register<ActionLessEqualToNode>();
    Register<ActionLessThanNode>();
    Register<ActionModulusNode>();
    Register<ActionMultiplyNode>();
    Register<ActionNotEqualToNode>();
    Register<ActionOrNode>();
    Register<ActionRandomFloatNode>();
    Register<ActionRandomIntNode>();
    Register<ActionScrambleDuduNode>();
    Register<ActionSetValueNode>();
    Register<ActionSubtractNode>();
    // The class name has no Node suffix, which does not matter to scripts, since the filed name
    // comes from GetActionName.
    Register<ActionGetEquipedRareGem>();
    Register<ActionForceUIStateChangeNode>();
    Register<ActionRandomizeBoardPatternPositionNode>();
    Register<ActionModifyCellPropertiesNode>();
    Register<ActionIncreaseScoreDeltaDuringGameNode>();
    Register<ActionDecreaseScoreDeltaDuringGameNode>();
    Register<ActionStartBlazingSpeedForcefullyNode>();
    Register<ActionSetScoreBonusMultiplierNode>();
    Register<ActionShowBlazingSpeedFeedbackNode>();
    Register<ActionHideBlazingSpeedFeedbackNode>();
    Register<ActionPerformUnscrambleNode>();
    Register<ActionIncreaseSpecialGemBonusNode>();
    Register<ActionIncreaseMultiplierPermanentNode>();
    Register<ActionBlockingEventImmunityNode>();
    Register<ActionSpawnOnNonCascadingDuduNode>();
}

} // namespace KruspCore
