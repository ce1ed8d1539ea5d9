/*
 * Builds one playable boost from its configuration and returns it together with the nodes its
 * scripts run on. Parameter holders come first, because each script is built against them; the
 * level table, event scripts and actions follow. The boost receives raw pointers, while the
 * returned assembly owns the nodes, so the assembly must live as long as the boost is in use.
 */
#include "game/features/boosts/InGameBoostAssembly.h"

#include <string>

namespace Tavo {

std::unique_ptr<InGameBoostAssembly> AssembleInGameBoost(const boostV2::BoostConfig& config,
                                                         KruspCore::KruspLogic* engine, int32_t level)
{
    using KruspCore::ActionGraphBuilder;
    auto entry = std::make_unique<InGameBoostAssembly>(engine);
    BoostV2InGame& boost = entry->boost;
    boost.SetId(config.id);
    boost.SetDisplayName(config.name);
    boost.SetDescription(config.description);
    boost.SetInGameFeedback(config.inGameFeedback);
    boost.SetParticleFeedback(config.particleFeedback ? &*config.particleFeedback : nullptr);

    // Raw views of the holders owned by the assembly; they stay valid when the owning vector
    // grows, because only the unique_ptrs move.
    std::vector<KruspCore::ParameterHolderNode*> holders;
    for (const boostV2::Parameter& parameter : config.parameters) {
        entry->parameters.push_back(
            ActionGraphBuilder::MakeParameterHolder(parameter.name, parameter.value, kBoostConditionStream));
        holders.push_back(entry->parameters.back().get());
    }
    boost.SetParameterNodes(holders);

    // Builds a script and keeps its nodes; answers the action nodes in the order built.
    auto build = [&](const StructuredData::Node* script, int kind, KruspCore::BoostV2::NodeList& out) {
        for (auto& node : ActionGraphBuilder::BuildNodes(script, holders, "", config.id, kind)) {
            // Only action nodes are listed for the boost, but every built node is kept below. The
            // raw pointer is taken before the move, which leaves the node at the same address.
            if (auto* action = dynamic_cast<KruspCore::ActionNode*>(node.get()))
                out.push_back(action);
            entry->nodes.push_back(std::move(node));
        }
    };

    KruspCore::BoostV2::LevelTable levels;
    for (const boostV2::UpgradeLevel& upgrade : config.upgradeLevels) {
        std::vector<KruspCore::BoostV2::NodeList> row;
        if (upgrade.values) {
            KruspCore::BoostV2::NodeList list;
            for (const boostV2::ValuePair& pair : *upgrade.values)
                build(pair.node, kBoostConditionStream, list);
            row.push_back(std::move(list));
        }
        // A level without values still adds an empty row, so row numbers keep matching the
        // configured levels.
        levels.push_back(std::move(row));
    }
    boost.SetLevelTable(levels);

    auto events = [&](const auto& eventLevels, int kind) {
        KruspCore::BoostV2::NodeMap map;
        for (const auto& eventLevel : eventLevels) {
            // The first usable entry of an event wins; later ones with the same event are skipped
            // before any of their nodes are built.
            if (eventLevel.event.empty() || !eventLevel.values || map.count(eventLevel.event) != 0)
                continue;
            KruspCore::BoostV2::NodeList list;
            for (const boostV2::ValuePair& pair : *eventLevel.values)
                build(pair.node, kind, list);
            map[eventLevel.event] = std::move(list);
        }
        return map;
    };
    if (config.computeLevels)
        boost.SetComputeNodes(events(*config.computeLevels, kBoostActionStream));
    boost.SetActivationNodes(events(config.activationLevels, kBoostConditionStream));

    if (config.actions) {
        KruspCore::BoostV2::NodeList actions;
        for (const boostV2::ActionScript& script : *config.actions)
            build(script.node, kBoostActionStream, actions);
        if (!actions.empty())
            boost.SetActions(actions);
    }
    // Levels count from 1 outside and from 0 in the boost: level 1 becomes 0, level 3 becomes 2.
    boost.SetLevel(level - 1);
    return entry;
}

} // namespace Tavo
