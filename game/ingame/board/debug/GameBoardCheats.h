#pragma once

// Debug-tool builds only: the board's cheat-panel entries and its nine debug buttons.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#include "game/ingame/board/debug/RandomMonkeyTester.h"

namespace KruspCore {
class Gem;
}

namespace Tavo {

class GameBoard;
class Graphics;
class UIBase;

// What the board's cheats reach beyond the board and the rules engine: the rare-gem power, the
// character manager, the application's daily-challenge selection, metrics and the device; the
// program's assembly sets them. A row or button whose hook is unset is not offered, and an action
// whose hook is unset is skipped.
class BoardCheatServices {
public:
    // The character manager's token-value text and percentage (shown once its character changed).
    // This program's board character has no token values of its own.
    Seam<std::string()> characterTokenValues{"BoardCheatServices::characterTokenValues", NotOnThisPlatform{}};
    Seam<int32_t()> characterPercentage{"BoardCheatServices::characterPercentage", NotOnThisPlatform{}};
    // The application's daily-challenge selection ("" when none is set) and the entry that the
    // daily-challenge configuration names after `current`.
    Seam<std::string()> dailyChallengeSelection{"BoardCheatServices::dailyChallengeSelection"};
    Seam<std::string(const std::string& current)> nextDailyChallengeSelection{
        "BoardCheatServices::nextDailyChallengeSelection"};
    Seam<void(const std::string& selection)> setDailyChallengeSelection{
        "BoardCheatServices::setDailyChallengeSelection"};
    // Leaves the running daily challenge and refreshes the challenge state. This program's daily
    // challenge is the server's, which a cheat cannot end.
    Seam<void()> deactivateDailyChallenge{"BoardCheatServices::deactivateDailyChallenge", NotOnThisPlatform{}};
    // Every metrics report is kept from now on.
    Seam<void()> clearSamplingKey{"BoardCheatServices::clearSamplingKey"};
    // The idle timer is off while the device is kept awake.
    Seam<void(bool awake)> keepDeviceAwake{"BoardCheatServices::keepDeviceAwake"};
    Seam<void(const std::string& group)> loadResourceGroup{"BoardCheatServices::loadResourceGroup"};
    // The active rare gem's power, as the rare-gem manager holds it: a running board of this
    // program keeps the rare gem it was made with and its power has no cheat hooks, so these
    // stay unset.
    Seam<void()> unequipRareGem{"BoardCheatServices::unequipRareGem", NotOnThisPlatform{}};
    // Debug buttons 9 to 12 equip a rare gem for testing.
    Seam<void(int32_t id)> debugEquipRareGem{"BoardCheatServices::debugEquipRareGem", NotOnThisPlatform{}};
    Seam<std::string()> rareGemLogicName{"BoardCheatServices::rareGemLogicName", NotOnThisPlatform{}};
    // Whether its owned record is of the token type, with its earned count and goal.
    Seam<bool()> isTokenRareGem{"BoardCheatServices::isTokenRareGem", NotOnThisPlatform{}};
    Seam<std::pair<int32_t, int32_t>()> tokensEarnedAndGoal{"BoardCheatServices::tokensEarnedAndGoal",
                                                            NotOnThisPlatform{}};
    Seam<void(CheatManager& cheats)> addRareGemCheats{"BoardCheatServices::addRareGemCheats", NotOnThisPlatform{}};
    Seam<void(int32_t value)> setNinePickerPrize{"BoardCheatServices::setNinePickerPrize", NotOnThisPlatform{}};
    Seam<void(CheatManager& cheats)> readRareGemCheats{"BoardCheatServices::readRareGemCheats", NotOnThisPlatform{}};
    // What the debug monkey reaches beyond the board.
    MonkeyServices monkey;
};

// The board's part in the cheat panel and the listener of its debug buttons. It registers with
// the cheat registry for the board's lifetime; opening the panel freezes the round, closing it
// without cancelling writes the fields back (score, time, extra time, speed) and acts on the
// pressed buttons. Without a cheat registry it does nothing.
//
// The board itself stays free of debug code: this object owns the cheat side of it and reaches
// the board's fields as its friend.
class GameBoardCheats : public ICheater, public ButtonListener {
public:
    // Debug button ids (13 to 17 toggle monkey option bits; 18 stops the monkey and restarts).
    enum ButtonId : int32_t {
        kCoin = 0,
        kMultiply = 1,
        kFlame = 2,
        kStar = 3,
        kHypercube = 4,
        kBlazingSpeed = 5,
        kReset = 6,
        kStep = 7,
        kStepTen = 8,
        kFirstRareGem = 9,
        kLastRareGem = 12,
        kFirstMonkeyOption = 13,
        kLastMonkeyOption = 17,
        kStopMonkey = 18,
    };
    // Within this many hundredths of the end the "EndGameNow" button leaves the round.
    static constexpr int32_t kEndGameNowTime = 5;

    GameBoardCheats(GameBoard& board, BoardCheatServices* services);
    ~GameBoardCheats() override;
    GameBoardCheats(const GameBoardCheats&) = delete;
    GameBoardCheats& operator=(const GameBoardCheats&) = delete;

    void AddCheats() override;
    void ApplyCheat(bool cancelled) override;
    using ButtonListener::ButtonPress;
    // Every debug button clicks.
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;

    // The debug buttons show while the board's debug panel (edit mode) is open.
    void RefreshDebugButtons();
    const std::vector<ButtonWidget*>& GetDebugButtons() const { return mButtons; }
    // "Monkey: " and the monkey's gem in upper case, or "Monkey: Each Gem".
    std::string MonkeyLabel() const;
    std::string DailyChallengeLabel() const;

    // ---- The speed counter a timed rare gem's "TokenMetaGame" button shows over the HUD --------
    // The counter is the number of counted moves of the rules engine's running speed chain: the
    // three that start a chain, then one for every move that carries it on; 0 without a chain.
    //
    // What the counter reaches of the game screen: the screen's scene elements by name and the
    // screen's refresh at every step. Unset, the counter is neither drawn nor refreshed.
    void SetSpeedCounterScreen(std::function<UIBase*(const std::string&)> findObject, std::function<void()> refresh);
    // A new round: no chain yet.
    void ResetSpeedCounter();
    // Once per board tick, after the rules engine's update: follows the speed chain, steps the
    // counter while it is shown and counts the bonus flash down.
    void UpdateSpeedCounter();
    // A step of the shown counter: the screen refreshes, and every ten counted moves of a chain add
    // a bonus of the current multiplier times 1,000 (up to 29 moves), 5,000 (below 60) or 10,000,
    // shown instead of the count for 100 ticks.
    void OnSpeedCounterStep();
    // Under the HUD timer, centred on it: the count, or the last bonus while it flashes.
    void DrawSpeedCounter(Graphics* g);
    int32_t GetChainCounter() const { return mChainCounter; }
    int32_t GetCounterFlashTicks() const { return mCounterFlashTicks; }
    int64_t GetCounterFlashValue() const { return mCounterFlashValue; }

private:
    void CreateDebugButtons();
    // Turns the gem into `kind`, or back into a normal gem when it already is one.
    void ToggleSpecialKind(KruspCore::Gem* gem, int32_t kind);
    void ToggleCoin(KruspCore::Gem* gem);
    void ToggleMonkey(bool dynamicGem);

    GameBoard& mBoard;
    // Only without services of the program's: a record of unset hooks the program set elsewhere
    // would be listed as left unset.
    std::unique_ptr<BoardCheatServices> mNoServices;
    BoardCheatServices* mServices;
    std::vector<ButtonWidget*> mButtons;  // children of the board
    std::function<UIBase*(const std::string&)> mFindScreenObject;
    std::function<void()> mRefreshScreen;
    int32_t mChainCounter = 0;
    size_t mChainStampsSeen = 0;
    int32_t mLastBonusTen = 0;  // the multiple of ten whose bonus was last added
    int32_t mCounterFlashTicks = 0;
    int64_t mCounterFlashValue = 0;
};

}  // namespace Tavo
