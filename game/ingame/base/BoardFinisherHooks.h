#pragma once

// What the board asks of the round's finishers and of the gem character. The finisher tracker and
// the character manager implement these; the default bodies describe a round without finishers
// and without a character (nothing triggers, everything is idle and done).

#include <cstdint>
#include <string>

namespace Tavo {

class GemBoard;
class Graphics;

class IBoardFinishers {
public:
    virtual ~IBoardFinishers() = default;
    // The board the finishers announce on and draw over (null when it goes).
    virtual void SetBoard(GemBoard* board) { (void)board; }
    // Draws the running finishers over the board, in board coordinates.
    virtual void DrawFinishers(Graphics* g) { (void)g; }
    // Time left (1/100 s) at which the end-of-round finishers are handed over (0: when the clock
    // runs out); below 0 never.
    virtual int32_t GetTriggerTime() const { return 0; }
    // Starts the round's finishers; introValue of 1 or more adds the intro.
    virtual void StartFinishers(int32_t introValue, bool showInTournament, bool replay, const std::string& replayInfo) {
        (void)introValue;
        (void)showInTournament;
        (void)replay;
        (void)replayInfo;
    }
    virtual void Update() {}
    virtual void ClearFinishers(bool unloadContent) { (void)unloadContent; }
    // The rules engine has started a new round: nothing of the last one is running any more.
    virtual void OnNewRound() {}
    virtual bool HasFinisherForRound() const { return false; }
    virtual bool AreAllReady() const { return true; }
    virtual bool IsDone() const { return true; }
    virtual void MarkDone() {}
    virtual bool IsGemCharacterShown() const { return false; }
    virtual bool HasPrePrestigeAnimations() const { return false; }
    // Extra time (1/100 s) of the finisher the player chose; 0 when none.
    virtual int32_t GetSelectedExtraTime() const { return 0; }
};

class IBoardCharacter {
public:
    virtual ~IBoardCharacter() = default;
    virtual bool HasCharacterChanged() const { return false; }
    virtual bool IsIdle() const { return true; }
    virtual bool GetLastStartResult() const { return false; }
    virtual void Start() {}
    virtual void Refresh() {}
    virtual void Reset() {}
    // The round's setup has cleared the finishers: the round's character takes its place again.
    virtual void OnRoundSetUp() {}
    // The character's meter as the rare gem's widget shows it: hidden while the character plays
    // in its pre-prestige form or has no plays left; its fill in percent; the mark that the full
    // meter has been shown, which lets the character act and is cleared when its act is over.
    virtual bool IsMeterSuppressed() const { return true; }
    virtual int32_t GetMeterFill() { return 0; }
    virtual void SetMeterShown(bool shown) { (void)shown; }
    virtual bool IsMeterShown() const { return false; }
};

}  // namespace Tavo
