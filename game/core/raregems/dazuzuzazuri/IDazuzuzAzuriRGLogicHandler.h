#pragma once

namespace KruspCore {

class DazuzuzAzuriHurrahExplodeEvent;

// What the Dazuzuz Azuri rare gem tells its board widget at the end of a round.
class IDazuzuzAzuriRGLogicHandler {
public:
    virtual ~IDazuzuzAzuriRGLogicHandler() = default;

    // The end-of-round blast began.
    virtual void OnPhoenixHurrahExplode(DazuzuzAzuriHurrahExplodeEvent* event) = 0;
    virtual void OnPhoenixLastHurrahStart() = 0;
    // The bonus phase began; the widget plays its presentation.
    virtual void OnPhoenixBonusStart() = 0;
    virtual void OnPhoenixBonusEnd() = 0;
    // The bonus phase lasts until every handler answers true.
    virtual bool IsPhoenixBonusDone() = 0;
    // The bonus is announced: points times multiplier will be credited.
    virtual void OnPhoenixBonusAward(int points, int multiplier) = 0;
};

}  // namespace KruspCore
