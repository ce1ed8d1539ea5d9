/*
 * Owns the rare-gem rules objects in a map keyed by id and points at the one active in the round.
 * Selection asks the provider for a name, looks it up in the map and announces the result to the
 * registered objects. ResetAllForNewGame and RegisterAllHandlers both clear the active gem, so
 * SelectActiveRareGem has to run after them and StartActiveRareGem after the selection. Queries
 * about the active gem forward to it and give a neutral answer when there is none.
 */
#include "game/core/raregems/rules/RareDuduLogic.h"

#include "game/core/raregems/rules/DynamicRGLogic.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

RareDuduLogic::RareDuduLogic(KruspLogic* logic) : m_logic(logic) { CreateBuiltIns(); }

RareDuduLogic::~RareDuduLogic() = default;

std::unique_ptr<RGLogic> RareDuduLogic::Register(std::unique_ptr<RGLogic> rg) {
    if (rg == nullptr) return nullptr;
    // Copied before the move below, which leaves rg null.
    const std::string id = rg->GetId();
    auto& slot = m_dudu[id];
    // rg goes back untouched here, so pointers to the object already stored stay valid.
    if (slot != nullptr) return rg;
    slot = std::move(rg);
    return nullptr;
}

std::string RareDuduLogic::GetActiveRareGemName() const {
    return m_nameProvider != nullptr ? m_nameProvider->GetActiveRareGemName() : m_defaultName;
}

bool RareDuduLogic::ActiveHasPrestigeAnimation() const {
    return m_active != nullptr && m_active->HasPrestigeAnimation();
}

bool RareDuduLogic::IsActiveFinishEnabled() const {
    return m_active == nullptr || m_active->IsFinishEnabled();
}

bool RareDuduLogic::HasActiveRareGem() const { return m_active != nullptr; }

int RareDuduLogic::GetActiveTokenCoins(int count) const {
    return m_active != nullptr ? m_active->GetTokenCoins(count) : 0;
}

int RareDuduLogic::GetActiveTokenShards(int count) const {
    return m_active != nullptr ? m_active->GetTokenShards(count) : 0;
}

std::string RareDuduLogic::GetActiveTokenType() const {
    return m_active != nullptr ? m_active->GetTokenType() : std::string();
}

bool RareDuduLogic::HasPrestigeAnimationByName(const std::string& id) const {
    const RGLogic* rg = FindRareGem(id);
    return rg != nullptr && rg->HasPrestigeAnimation();
}

RGLogic* RareDuduLogic::GetOrCreateDynamic(const std::string& id) {
    if (RGLogic* existing = FindRareGem(id)) return existing;
    if (id.empty()) return nullptr;
    // The lookup above found no object, so this assignment cannot destroy a live one.
    auto& slot = m_dudu[id];
    slot = std::make_unique<DynamicRGLogic>(m_logic, id);
    return slot.get();
}

void RareDuduLogic::RegisterAllHandlers() {
    for (auto& [id, rg] : m_dudu) {
        if (rg != nullptr) rg->RegisterHandlers();
    }
    SetActive(nullptr);
}

void RareDuduLogic::SetNameProvider(IRareGemLogicHandler* provider) { m_nameProvider = provider; }

void RareDuduLogic::ResetAllForNewGame() {
    for (auto& [id, rg] : m_dudu) {
        if (rg != nullptr) rg->ResetForNewGame();
    }
    SetActive(nullptr);
}

void RareDuduLogic::SelectActiveRareGem() {
    // Cleared before the provider is asked, so during that call no gem from the previous round is
    // active.
    m_active = nullptr;
    const std::string name = GetActiveRareGemName();
    SetActive(name.empty() ? nullptr : FindRareGem(name));
}

// The pointer changes before the loop, so each OnActiveRareGemChanged already sees the new choice.
// The objects are told even when the choice is the same as before.
void RareDuduLogic::SetActive(RGLogic* active) {
    m_active = active;
    for (auto& [id, rg] : m_dudu) {
        if (rg != nullptr) rg->OnActiveRareGemChanged();
    }
}

void RareDuduLogic::StartActiveRareGem() {
    if (m_active != nullptr) m_active->OnStartGame();
}

RGLogic* RareDuduLogic::FindRareGem(const std::string& id) const {
    // Looked up without inserting: an unknown id leaves no empty entry behind.
    if (id.empty()) return nullptr;
    auto it = m_dudu.find(id);
    return it != m_dudu.end() ? it->second.get() : nullptr;
}

}  // namespace KruspCore
