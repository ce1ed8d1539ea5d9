#pragma once

#include "game/core/raregems/rules/IRareGemGameStatsFiller.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

// The filler of every rare gem without figures of its own: it records the id of the round's
// current rare-gem rules object.
class DefaultRareGemGameStatsFiller : public IRareGemGameStatsFiller {
public:
    // The round's rules engine; not owned.
    explicit DefaultRareGemGameStatsFiller(KruspCore::KruspLogic* logic) : m_logic(logic) {}

    // Leaves the record as it is when the round has no rare-gem rules object.
    void Fill(RareGemGameStats& stats) override;

private:
    KruspCore::KruspLogic* m_logic;
};

}  // namespace Tavo
