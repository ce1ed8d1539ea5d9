#pragma once

#include <cstdint>
#include <memory>

#include "game/app/AppGameSeams.h"

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

class GameView;
class Image;
class ShellScreens;

// A round on screen until the in-game board arrives: the rules engine ticks
// once per update, the board is drawn with the default resources' gem sheet
// (or as coloured cells without it), a drag from one cell
// to its neighbour asks for that swap, and when the player leaves the board
// alone for a while the move finder plays for them. When the round is over
// (and the results have settled) it reports the score and moves the game to
// the game-over state.
class ShellRoundScreen : public IFrameworkScreen {
public:
    static constexpr int32_t kIdleUpdatesBeforeAutoPlay = 300;
    static constexpr int32_t kUpdatesAfterRound = 120;

    ShellRoundScreen(ShellScreens& screens, IVtrKruspApplication& app, GameView* view, int32_t seed, int32_t mode);
    ~ShellRoundScreen() override;

    void Update() override;
    void Draw() override;
    void TouchBegan(const TouchRecord& touch) override;
    void TouchEnded(const TouchRecord& touch) override;

private:
    // The board's square on the view: left, top and the cell size in pixels.
    bool BoardRect(int32_t& left, int32_t& top, int32_t& cell) const;
    // The default resources' sheet of every gem colour and kind, looked up
    // once; null without resources.
    Image* GemSheet();
    static constexpr const char* kGemSheetName = "game_assets.specials";

    ShellScreens& mScreens;
    IVtrKruspApplication& mApp;
    GameView* mView;
    std::unique_ptr<KruspCore::KruspLogic> mEngine;
    int32_t mIdleUpdates = 0;
    int32_t mTurn = 0;
    int32_t mAfterRound = 0;
    bool mReported = false;
    Image* mSheet = nullptr;
    bool mSheetLooked = false;
    int32_t mTouchRow = -1, mTouchColumn = -1;
};

} // namespace Tavo
