#pragma once

#include "game/core/raregems/boardside/NullRareGemLogic.h"

namespace Tavo {

// The board side of the Zuvevadod: a plain round's answers, except that it takes part in ending
// the last hurrah (and always lets it end) and names the board's normal image for a gem.
class ZuvevadodRareGemLogic : public NullRareGemLogic {
public:
    using NullRareGemLogic::NullRareGemLogic;

    bool GatesLastHurrah() override { return true; }
    bool IsLastHurrahComplete() override { return true; }
    // The board's normal image of the gem's colour.
    Image* GetGemImage(KruspCore::Gem* gem) override;
};

}  // namespace Tavo
