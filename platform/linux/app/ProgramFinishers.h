#pragma once

// The program's end-of-round finishers: one tracker for the process-wide rules engine, filled
// from the finisher and gem-character documents the game server sends (cached by their requests),
// handed to every round's board, drawn with the program's own shapes (no finisher art is
// downloaded here).
//
// The offer is answered for the player until the offer popup and the store's purchase road reach
// the round: a free finisher is taken, one with a price is passed on. A finisher's ".decision" is
// evaluated on the round's figures; the player's figures (high score, balances, spend) are not
// handed to the decisions yet and read as 0.

#include <string>

#include "game/net/requests/CachedConfigTasks.h"

namespace Tavo {

class CharacterManager;
class FinisherTracker;
class GameBoard;
class StructuredData;

class ProgramFinishers final : public IFinisherConfigHost {
public:
    // Made on first use, on the process-wide engine; lives as long as the program.
    static ProgramFinishers& Get();

    void SetDocumentsFolder(std::string folder) { mDocuments = std::move(folder); }
    std::string DocumentsFolder() const override { return mDocuments; }
    bool IsFinisherSwitchOn() const override { return true; }
    // Refused while a finisher runs: its descriptor would go from under it (the next request
    // brings the document again).
    void LoadFinisherConfig(const StructuredData& document, int kind) override;
    void DeletePendingContentGroups() override {}

    FinisherTracker& GetTracker();
    // The gem character of the rounds. No rare gem of this program links a character yet, so it
    // never plays; the board still asks it every step.
    CharacterManager& GetCharacters();
    // A new round's board: where the finishers draw.
    void OnBoardCreated(GameBoard& board);
    // Once a board step: the answer to an offer shown since the last step.
    void Update();

private:
    ProgramFinishers();

    std::string mDocuments;
    bool mOfferPending = false;
};

}  // namespace Tavo
