#pragma once

#include <string>

namespace KruspCore {
class FlameGemExplodeEvent;
class Gem;
}  // namespace KruspCore

namespace Tavo {

class CheatManager;
class Graphics;
class Image;
class RareGemWidget;

// A rectangle on the screen, in pixels.
struct RareGemRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The board-side logic of the round's rare gem. The in-game screen holds one per round, made for
// the active gem's id (RareGemLogicFactory), and asks it at fixed points: while drawing dudu, when
// flame dudu are created or explode, when the player touches the board, at every tick, during the
// last hurrah, at the end of the round and in the cheat panel. Most gems answer through a widget
// of their own that draws the gem's effects over the board and its end-of-round show.
class IRareGemLogic {
public:
    virtual ~IRareGemLogic() = default;

    // Cheat panel rows of the gem, after the board's own.
    virtual void AddCheatEntries(CheatManager* panel) = 0;
    // False lets the board give a flame gem its own flame look.
    virtual bool HandlesFlameGemView(KruspCore::Gem* gem) = 0;
    virtual bool OverridesMultiplierDisplay() = 0;
    // Asked only when GatesLastHurrah is true: may the last hurrah end?
    virtual bool IsLastHurrahComplete() = 0;
    virtual bool GatesLastHurrah() = 0;
    // Draws a gem of the phoenix-prism kind, or a gem carrying a visible token (then x = y = 0).
    virtual void DrawGem(Graphics* graphics, KruspCore::Gem* gem, float x, float y) = 0;
    // Drawn after the board and before the prestige renderer.
    virtual void Draw(Graphics* graphics) = 0;
    virtual RareGemWidget* GetWidget() = 0;
    // Null means the normal gem image.
    virtual Image* GetGemImage(KruspCore::Gem* gem) = 0;
    // Taken from the current multiplier when OverridesMultiplierDisplay is true.
    virtual int GetMultiplierOffset() = 0;
    // Stand-ins for a token gem's earned coins and shards when those are 0 at the end of a round.
    virtual int GetEndGameCoins() = 0;
    virtual int GetEndGameShards() = 0;
    virtual void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) = 0;
    // Ticks on which the board skips its normal tick (after stopping the rules core's clock).
    virtual void OnReplayUpdate() = 0;
    // For dudu accepted by HandlesGemRemoval; the board then skips its own effects for them.
    virtual void OnGemRemoved(KruspCore::Gem* gem) = 0;
    // The last hurrah has no special gem left to go off.
    virtual void OnLastHurrahSpecialsCleared() = 0;
    // Only when WantsMouseDown is true; the board then does nothing else with the touch.
    virtual void MouseDown(int x, int y, int clickCount) = 0;
    // True: the board draws the gem with GetGemImage, and a flame gem created this way gets no
    // creation sound or animation from the board.
    virtual bool UsesGemImage(KruspCore::Gem* gem) = 0;
    // Called once, right after the logic is made.
    virtual void CreateWidget() = 0;
    virtual void ApplyCheatEntries(CheatManager* panel) = 0;
    virtual bool HandlesGemRemoval(KruspCore::Gem* gem, const std::string& activeGemId) = 0;
    virtual bool WantsMouseDown(int x, int y, int clickCount) = 0;
    // While false the screen removes an existing prize click area.
    virtual bool IsPrizeShowing() = 0;
    // Asked each tick while the time-up banner shows: true skips the rules core's update.
    virtual bool BlocksLogicUpdate() = 0;
    // True fills the rectangle over which the screen places its prize click area.
    virtual bool GetPrizeInfo(RareGemRect& rect) = 0;
    // True starts the count-up of the displayed score towards the real score.
    virtual bool HandlesScoreCountUp() = 0;
    virtual bool HasTokenCollection() = 0;
    // After a true HasTokenCollection: where the collection shows and how much it is.
    virtual void GetTokenCollection(float& x, float& y, int& amount) = 0;
    // Every game tick, after the rules core's update.
    virtual void Update() = 0;
    // The cheat panel's prize value.
    virtual void SetPrizeValueCheat(int value) = 0;
};

}  // namespace Tavo
