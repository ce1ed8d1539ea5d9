/*
 * Connects gem modifiers to the engine's rare-gem features. Requests to make a prism or place a
 * token go to the matching logic, and questions about the equipped rare gem go through one shared
 * lookup. Each call asks the engine again, so a logic or gem that appears or changes later is seen
 * at the next call.
 */
#include "game/core/finisher/EngineGemModifierPowers.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/dazuzuzazuri/DazuzuzAzuriLogic.h"
#include "game/core/raregems/rules/DynamicRGLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"

namespace KruspCore {

namespace {

// Answers from the engine's prism, rare-gem-token and rare-dudu logics; an engine without one of
// them answers as a round without that power.
class EngineGemModifierPowers final : public IGemModifierPowers {
public:
    // The engine may be null: the lookups test for it, and the object then behaves as if no power
    // were present.
    explicit EngineGemModifierPowers(KruspLogic* engine) : m_engine(engine) {}

    void MakeDazuzuzAzuri(Gem* gem) override {
        // Without prism logic the request is dropped silently, and the gem is left as it was.
        if (DazuzuzAzuriLogic* prisms = m_engine != nullptr ? m_engine->GetDazuzuzAzuriLogic() : nullptr) {
            prisms->CreatePrism(gem, nullptr, true);
        }
    }
    void PlaceToken(Gem* gem) override {
        if (RareGemTokenLogic* tokens = m_engine != nullptr ? m_engine->GetRareGemTokenLogic() : nullptr) {
            tokens->PlaceToken(gem);
        }
    }
    // Asks the rare-dudu logic's own flag, whereas the other questions test the pointer from
    // Equipped.
    bool HasEquippedRareGem() const override {
        RareDuduLogic* rare = m_engine != nullptr ? m_engine->GetRareDuduLogic() : nullptr;
        return rare != nullptr && rare->HasActiveRareGem();
    }
    // A dynamic_cast of a null pointer gives null, so having no equipped gem answers false without
    // a separate test.
    bool IsDynamicRareGem() const override { return dynamic_cast<const DynamicRGLogic*>(Equipped()) != nullptr; }
    bool UsesTokens() const override {
        const RGLogic* equipped = Equipped();
        return equipped != nullptr && equipped->HasTokenType();
    }
    // 0 is also what a gem whose colour is 0 would give, so the value alone does not tell whether
    // a gem is equipped.
    float GetPowerColor() const override {
        const RGLogic* equipped = Equipped();
        return equipped != nullptr ? equipped->GetColor() : 0.0f;
    }
    std::string GetRareGemId() const override {
        const RGLogic* equipped = Equipped();
        return equipped != nullptr ? equipped->GetId() : std::string();
    }

private:
    // Null when the engine, its rare-dudu logic or the active gem is absent, so callers test one
    // pointer for all three cases. The gem is borrowed and must not be deleted or kept.
    const RGLogic* Equipped() const {
        RareDuduLogic* rare = m_engine != nullptr ? m_engine->GetRareDuduLogic() : nullptr;
        return rare != nullptr ? rare->GetActive() : nullptr;
    }

    KruspLogic* m_engine;
};

}  // namespace

std::unique_ptr<IGemModifierPowers> MakeEngineGemModifierPowers(KruspLogic* engine) {
    return std::make_unique<EngineGemModifierPowers>(engine);
}

}  // namespace KruspCore
