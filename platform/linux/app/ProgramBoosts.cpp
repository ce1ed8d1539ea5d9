/*
 * Builds boosts from short definitions: an id, a number of uses and a JSON action script. The
 * constructor parses the scripts, turns them into nodes and wires these into a BoostV2, one Entry
 * per valid definition. Equip then hands the boosts to the engine's boost logic as plain pointers,
 * while this object keeps ownership. The engine must therefore outlive this object, whose
 * destructor makes the logic forget the boosts.
 */
#include "platform/linux/app/ProgramBoosts.h"

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"

namespace Tavo {

namespace {

// The random streams the boost scripts draw from: conditions, then actions.
constexpr int kConditionStream = 2;
constexpr int kActionStream = 4;

// A firing is allowed while fewer uses were made than the boost has; each firing counts one. The
// slot reads the same two parameters to show the uses left.
constexpr const char* kUsesLeft =
    R"({"ActionLessThan": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                           "val2": {"LocalProperties": {"value": "usageCount"}}}})";
// Counts up the same currentUsageCount that the condition above compares, which is what finally
// stops the boost.
constexpr const char* kCountUse =
    R"({"ActionIncrementBy": {"val1": {"LocalProperties": {"value": "currentUsageCount"}},
                              "val2": {"Number": {"value": 1}}}})";

bool ParseBoostScript(const std::string& text, StructuredData& out)
{
    std::string buffer = text;
    JsonReader reader;
    // A parse that leaves no root counts as a failure, so after success callers can use GetRoot
    // without a null test.
    return reader.Parse(buffer.data(), buffer.data() + buffer.size(), out, nullptr) && out.GetRoot() != nullptr;
}

} // namespace

// Each entry is allocated on its own, so the address of its boost stays the same while mEntries
// grows.
struct ProgramBoosts::Entry {
    explicit Entry(KruspCore::KruspLogic* engine) : boost(engine) {}
    // The boost does not own its nodes: declared last, it goes first.
    std::vector<std::unique_ptr<KruspCore::ParameterHolderNode>> parameters;
    std::vector<std::unique_ptr<KruspCore::ProcessableNode>> nodes;
    KruspCore::BoostV2 boost;
};

const std::vector<ProgramBoostDefinition>& ProgramBoosts::Defaults()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<ProgramBoostDefinition> definitions = {
        {"Scramble", 3, R"({"ActionScrambleDudu": {}})"},
        {"Detonator", 1, R"({"ActionDetonateDudu": {}})"},
    };
    return definitions;
}

ProgramBoosts::ProgramBoosts(KruspCore::KruspLogic& engine, const std::vector<ProgramBoostDefinition>& definitions)
    : mEngine(engine)
{
    using KruspCore::ActionGraphBuilder;
    for (const ProgramBoostDefinition& definition : definitions) {
        StructuredData parameters, condition, countUse, actions;
        // For 3 uses this gives usageCount 3 and currentUsageCount 0. The condition holds at 0, 1
        // and 2 and fails at 3, so the boost fires three times.
        const std::string parameterText =
            R"({"usageCount": )" + std::to_string(definition.uses) + R"(, "currentUsageCount": 0})";
        if (definition.id.empty() || definition.uses < 1 || !ParseBoostScript(parameterText, parameters) ||
            !ParseBoostScript(kUsesLeft, condition) || !ParseBoostScript(kCountUse, countUse) ||
            !ParseBoostScript(definition.actions, actions)) {
            // A bad definition is skipped and the rest are still built. The rejected ids are
            // gathered in mError, separated by commas, as in "Foo, (unnamed)".
            mError += (mError.empty() ? "" : ", ") + (definition.id.empty() ? std::string("(unnamed)") : definition.id);
            continue;
        }
        auto entry = std::make_unique<Entry>(&engine);
        std::vector<KruspCore::ParameterHolderNode*> holders;
        for (const char* name : {"usageCount", "currentUsageCount"}) {
            // The entry owns the holders; the plain pointers in holders are passed to the boost
            // and to every build below, so the condition, the actions and the count share one set
            // of parameters.
            entry->parameters.push_back(
                ActionGraphBuilder::MakeParameterHolder(name, parameters.GetRoot()->FindMember(name), kConditionStream));
            holders.push_back(entry->parameters.back().get());
        }
        auto build = [&](const StructuredData& script, int stream) {
            KruspCore::BoostV2::NodeList list;
            for (auto& node : ActionGraphBuilder::BuildNodes(script.GetRoot(), holders, "", definition.id, stream)) {
                // The list takes only the action nodes, but the entry keeps every node alive. The
                // plain pointer stays good after the move, because moving a unique_ptr does not
                // move the node.
                if (auto* action = dynamic_cast<KruspCore::ActionNode*>(node.get()))
                    list.push_back(action);
                entry->nodes.push_back(std::move(node));
            }
            return list;
        };
        KruspCore::BoostV2& boost = entry->boost;
        boost.SetId(definition.id);
        boost.SetDisplayName(definition.id);
        boost.SetParameterNodes(holders);
        boost.SetActivationNodes({{KruspCore::kTriggerClick, build(condition, kConditionStream)}});
        // The count is appended after the boost's own actions, so it sits last in the list.
        KruspCore::BoostV2::NodeList list = build(actions, kActionStream);
        for (KruspCore::ActionNode* node : build(countUse, kActionStream))
            list.push_back(node);
        boost.SetActions(list);
        mEntries.push_back(std::move(entry));
    }
}

ProgramBoosts::~ProgramBoosts()
{
    // This runs before mEntries is destroyed, while the boost pointers are still valid; without it
    // the logic could keep pointers to freed boosts.
    if (KruspCore::BoostV2Logic* logic = mEngine.GetBoostLogic())
        for (const auto& entry : mEntries)
            logic->Forget(&entry->boost);
}

void ProgramBoosts::Equip()
{
    // Without a boost logic nothing is equipped and no error is reported, so the logic must exist
    // before this call.
    if (KruspCore::BoostV2Logic* logic = mEngine.GetBoostLogic())
        logic->SetBoosts(GetBoosts());
}

std::vector<KruspCore::BoostV2*> ProgramBoosts::GetBoosts() const
{
    std::vector<KruspCore::BoostV2*> boosts;
    // The boosts come in the order of their definitions, without the rejected ones, and the
    // pointers are valid only as long as this object lives.
    for (const auto& entry : mEntries)
        boosts.push_back(&entry->boost);
    return boosts;
}

} // namespace Tavo
