// fuzz-deps: krusp_core
// Boost scripts arrive with the server's boost configuration: arbitrary JSON through the script
// builder, then every built script run once on an engine with a live round and reset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace {

// The static initialiser runs once per process, so every input after the first works on the same
// engine and finds the state the previous one left there.
KruspCore::KruspLogic& Engine() {
    static bool started = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
        engine.NewGame(1, false, false, 0);
        engine.Resume();
        // The cap of 300 ticks ends the wait even if the board never becomes ready.
        for (int i = 0; i < 300 && !engine.IsBoardReady(); ++i) engine.Update();
        return true;
    }();
    (void)started;
    return KruspCore::KruspLogic::GetInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KruspCore::KruspLogic& engine = Engine();
    std::string text(reinterpret_cast<const char*>(data), size);
    Tavo::StructuredData script;
    Tavo::JsonReader reader;
    if (!reader.Parse(text.data(), text.data() + text.size(), script, nullptr) || script.GetRoot() == nullptr) {
        return 0;
    }
    Tavo::StructuredData parameters;
    std::string values = R"({"uses": 2, "name": "x"})";
    reader.Parse(values.data(), values.data() + values.size(), parameters, nullptr);
    // The builder is handed raw pointers to these holders. Declared before the nodes, they are
    // destroyed after them.
    auto uses = KruspCore::ActionGraphBuilder::MakeParameterHolder("uses", parameters.Find("$.uses"), 2);
    auto name = KruspCore::ActionGraphBuilder::MakeParameterHolder("name", parameters.Find("$.name"), 2);

    Tavo::BoostV2InGame boost(&engine);
    boost.SetId("Fuzz");
    KruspCore::ActionGraphBuilder::NodeList nodes =
        KruspCore::ActionGraphBuilder::BuildNodes(script.GetRoot(), {uses.get(), name.get()}, "", "Fuzz", 4);
    KruspCore::BoostV2::NodeList actions;
    for (auto& node : nodes) {
        // The list borrows its pointers from nodes, which stays the owner. A node that is no
        // ActionNode is left out here but still lives until the end of the call.
        if (auto* action = dynamic_cast<KruspCore::ActionNode*>(node.get())) actions.push_back(action);
    }
    boost.SetActions(actions);
    engine.GetBoostLogic()->SetBoosts({&boost});
    // Each action is processed directly, without waiting for the event that would trigger its
    // boost in play.
    for (KruspCore::ActionNode* action : actions) {
        action->SetOwnerName("Fuzz");
        action->Process();
    }
    // One tick runs while the boost is still registered and its nodes are alive.
    engine.Update();
    // The engine outlives this call but boost and nodes are locals, so the registration has to go
    // before they are destroyed, or the engine would keep a dangling pointer.
    engine.GetBoostLogic()->ClearBoosts();
    // A round held by an effect the script started is started afresh.
    if (engine.HasBlockingEvents() || engine.IsGameOver()) {
        // This is the same start as in Engine(), so the next input does not begin in a blocked or
        // finished round. Otherwise the round simply carries on into the next input.
        engine.NewGame(1, false, false, 0);
        engine.Resume();
        for (int i = 0; i < 300 && !engine.IsBoardReady(); ++i) engine.Update();
    }
    return 0;
}
