#pragma once

namespace KruspCore {

// Follows the Voz'e Vor's end-of-round laser show (the board-side widget implements it).
class IVozevorRGLogicHandler {
public:
    virtual ~IVozevorRGLogicHandler() = default;

    // The power has started: the multiplier is scaled and the first laser is on its way.
    virtual void OnVozevorIntro() = 0;
    // The last hit has landed; the power is done.
    virtual void OnVozevorFinished() = 0;
    // A laser was fired at (row, column); its hit lands hitDelay timer steps later and the next
    // laser follows countdown steps later.
    virtual void OnLaserShot(int row, int column, int hitDelay, int countdown) = 0;
};

}  // namespace KruspCore
