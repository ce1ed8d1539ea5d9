#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "game/core/raregems/boardside/IRareGemLogic.h"

namespace Tavo {

class IRareGemConfigSource;
class IRareGemLogicHost;
class RareGemConfig;

// Which board-side logic a rare gem gets.
enum class RareGemLogicKind : int {
    Null = 0,          // no rare gem, or a gem with no board logic and no configuration record
    Zuvevadod,
    VozeVor,
    DazuzuzAzuri,
    RodudezIziru,
    ZirorOvor,
    Dynamic,           // a configured gem without tokens
    TokenDynamic,      // a configured gem whose configuration names a token type
};
inline constexpr int kRareGemLogicKindCount = 8;

// The choice by id, in this order: the empty id gets the null logic; "vozevor",
// "dazuzuzAzuri", "zuvevadod", "rodudezIziru" and "zirorOvor" their own (also when a configuration
// record exists for them); any other id, "zirorOvor2" and "zirorOvor3" included, is a configured
// gem: no record gives the null logic, a record with a token type the token logic, any other
// record the plain configured logic.
RareGemLogicKind SelectRareGemLogicKind(const std::string& id, const IRareGemConfigSource* configs);

// Makes the board-side logic of the round's rare gem. The null and Zuvevadod logics are made
// here; the logics that bring a widget (Voz'e Vor, Dazuzuz Azuri, Rodudez Iziru, Ziror Ovor and
// the configured gems) are made by creators that the screen side registers. A kind whose creator
// is not registered gets the null logic, so the board shows that gem as a plain round while its
// rules object still plays the power (HasCreator tells which kinds are attached).
class RareGemLogicFactory {
public:
    // The record is the gem's configuration record for the configured kinds, null otherwise.
    using Creator = std::function<std::unique_ptr<IRareGemLogic>(IRareGemLogicHost* host, const std::string& id,
                                                                 const RareGemConfig* config)>;

    RareGemLogicFactory();

    // Registers (or, with an empty creator, removes) the creator of a kind.
    void SetCreator(RareGemLogicKind kind, Creator creator);
    bool HasCreator(RareGemLogicKind kind) const;

    // The logic for the id; never null. The caller then calls its CreateWidget.
    std::unique_ptr<IRareGemLogic> Create(const std::string& id, IRareGemLogicHost* host,
                                          const IRareGemConfigSource* configs) const;

private:
    std::array<Creator, kRareGemLogicKindCount> m_creators;
};

}  // namespace Tavo
