/*
 * Decides which board-side logic a rare gem gets and builds it. SelectRareGemLogicKind maps the id
 * to a kind, and Create runs the creator stored in that kind's slot. The constructor fills two
 * slots and SetCreator fills, replaces or empties them, so a creator must be registered before the
 * Create call that needs it.
 */
#include "game/core/raregems/boardside/RareGemLogicFactory.h"

#include "game/core/raregems/boardside/NullRareGemLogic.h"
#include "game/core/raregems/boardside/ZuvevadodRareGemLogic.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemIds.h"

namespace Tavo {

namespace {

// A value outside 0 to 7, such as 8, maps to slot 0, the null logic's, so the array is not indexed
// past its end.
size_t Slot(RareGemLogicKind kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kRareGemLogicKindCount ? static_cast<size_t>(index) : 0;
}

}  // namespace

RareGemLogicKind SelectRareGemLogicKind(const std::string& id, const IRareGemConfigSource* configs) {
    using namespace KruspCore::RareGemIds;
    if (id.empty()) return RareGemLogicKind::Null;
    if (id == kVozevor) return RareGemLogicKind::VozeVor;
    if (id == kDazuzuzAzuri) return RareGemLogicKind::DazuzuzAzuri;
    if (id == kZuvevadod) return RareGemLogicKind::Zuvevadod;
    if (id == kRodudezIziru) return RareGemLogicKind::RodudezIziru;
    if (id == kZirorOvor) return RareGemLogicKind::ZirorOvor;
    const RareGemConfig* config = configs != nullptr ? configs->GetRareGemConfig(id) : nullptr;
    if (config == nullptr) return RareGemLogicKind::Null;
    return config->tokenType.empty() ? RareGemLogicKind::Dynamic : RareGemLogicKind::TokenDynamic;
}

RareGemLogicFactory::RareGemLogicFactory() {
    SetCreator(RareGemLogicKind::Null, [](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
        return std::make_unique<NullRareGemLogic>(host);
    });
    SetCreator(RareGemLogicKind::Zuvevadod, [](IRareGemLogicHost* host, const std::string&, const RareGemConfig*) {
        return std::make_unique<ZuvevadodRareGemLogic>(host);
    });
}

void RareGemLogicFactory::SetCreator(RareGemLogicKind kind, Creator creator) {
    m_creators[Slot(kind)] = std::move(creator);
}

bool RareGemLogicFactory::HasCreator(RareGemLogicKind kind) const { return static_cast<bool>(m_creators[Slot(kind)]); }

std::unique_ptr<IRareGemLogic> RareGemLogicFactory::Create(const std::string& id, IRareGemLogicHost* host,
                                                          const IRareGemConfigSource* configs) const {
    const RareGemLogicKind kind = SelectRareGemLogicKind(id, configs);
    const bool configured = kind == RareGemLogicKind::Dynamic || kind == RareGemLogicKind::TokenDynamic;
    // The selection returns just the kind, so the record is fetched again here to hand it to the
    // creator.
    const RareGemConfig* config = configured && configs != nullptr ? configs->GetRareGemConfig(id) : nullptr;
    std::unique_ptr<IRareGemLogic> logic;
    // An empty slot holds an empty std::function, and calling that would throw, hence the test.
    if (const Creator& creator = m_creators[Slot(kind)]) logic = creator(host, id, config);
    // Covers an empty slot as well as a creator that returned null. It builds the null logic
    // directly, so the result stays non-null even after the Null kind's own creator has been
    // removed.
    if (logic == nullptr) logic = std::make_unique<NullRareGemLogic>(host);
    return logic;
}

}  // namespace Tavo
