#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KruspCore {
class BoostV2;
class KruspLogic;
class ParameterHolderNode;
class ProcessableNode;
} // namespace KruspCore

namespace Tavo {

// One boost the program's rounds carry: its id, how often a round may fire it and the script of
// what it does (the members of one script object, in the boost scripts' own form).
struct ProgramBoostDefinition {
    std::string id;
    int uses = 1;
    std::string actions;
};

// The boosts of a round until the player's boost loadout exists: click boosts built from their
// scripts with the boost script builder, each fired from its slot while it has uses left (every
// firing counts one use). The boosts belong to this object; the engine only points at them.
class ProgramBoosts {
public:
    // The program's own boosts: a board scramble (three uses) and a detonation of every special
    // gem on the board (one use).
    static const std::vector<ProgramBoostDefinition>& Defaults();

    // Builds the boosts for `engine`; a definition whose script does not parse is left out
    // (and named in `error`).
    ProgramBoosts(KruspCore::KruspLogic& engine, const std::vector<ProgramBoostDefinition>& definitions);
    ~ProgramBoosts();
    ProgramBoosts(const ProgramBoosts&) = delete;
    ProgramBoosts& operator=(const ProgramBoosts&) = delete;

    // Hands the boosts to the engine's boost logic (before the round starts).
    void Equip();
    std::vector<KruspCore::BoostV2*> GetBoosts() const;
    const std::string& GetError() const { return mError; }

private:
    struct Entry;
    KruspCore::KruspLogic& mEngine;
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::string mError;
};

} // namespace Tavo
