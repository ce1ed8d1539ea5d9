#pragma once

// Debug-tool builds only: the board's cheat-panel entries and its nine debug buttons.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/widgets/ButtonWidget.h"
#include "TavoAppFramework/widgets/debug/CheatManager.h"

namespace KruspCore {
class Gem;
}

namespace Tavo {

class GameBoard;
class IMonkeyServices;

// What the board's cheats reach beyond the board and the rules engine: the rare-gem power, the
// character manager, the application's daily-challenge selection, metrics and the device. The
// default bodies describe "absent": nothing to show, and changing it does nothing.
class IBoardCheatServices {
public:
    virtual ~IBoardCheatServices() = default;
    // The character manager's token-value text and percentage (shown once its character changed).
    virtual std::string GetCharacterTokenValues() const { return {}; }
    virtual int32_t GetCharacterPercentage() const { return 0; }
    // The application's daily-challenge selection ("" when none is set) and the entry that the
    // daily-challenge configuration names after `current`.
    virtual std::string GetDailyChallengeSelection() const { return {}; }
    virtual std::string NextDailyChallengeSelection(const std::string& current) const { return current; }
    virtual void SetDailyChallengeSelection(const std::string& selection) { (void)selection; }
    // Leaves the running daily challenge and refreshes the challenge state.
    virtual void DeactivateDailyChallenge() {}
    virtual void ClearSamplingKey() {}
    virtual void KeepDeviceAwake(bool awake) { (void)awake; }
    virtual void UnequipRareGem() {}
    virtual void LoadResourceGroup(const std::string& group) { (void)group; }
    // Debug buttons 9 to 12 equip a rare gem for testing.
    virtual void DebugEquipRareGem(int32_t id) { (void)id; }
    // The active rare gem's power: its name, whether its owned record is of the token type with its
    // earned count and goal, and its own cheat hooks.
    virtual std::string GetRareGemLogicName() const { return {}; }
    virtual bool IsTokenRareGem() const { return false; }
    virtual std::pair<int32_t, int32_t> GetTokensEarnedAndGoal() const { return {0, 0}; }
    virtual void AddRareGemCheats(CheatManager& cheats) { (void)cheats; }
    virtual void SetNinePickerPrize(int32_t value) { (void)value; }
    virtual void ReadRareGemCheats(CheatManager& cheats) { (void)cheats; }
    // What the debug monkey reaches beyond the board; null leaves it without outside services.
    virtual IMonkeyServices* GetMonkeyServices() { return nullptr; }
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

    GameBoardCheats(GameBoard& board, IBoardCheatServices* services);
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

private:
    void CreateDebugButtons();
    // Turns the gem into `kind`, or back into a normal gem when it already is one.
    void ToggleSpecialKind(KruspCore::Gem* gem, int32_t kind);
    void ToggleCoin(KruspCore::Gem* gem);
    void ToggleMonkey(bool dynamicGem);

    GameBoard& mBoard;
    IBoardCheatServices mNoServices;
    IBoardCheatServices* mServices;
    std::vector<ButtonWidget*> mButtons;  // children of the board
};

}  // namespace Tavo
