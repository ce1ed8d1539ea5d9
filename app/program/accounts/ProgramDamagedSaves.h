#pragma once

// Tells the player, once, when a saved file was found damaged with no good copy to recover it
// from (the damaged file itself is kept aside by its reader), or damaged and impossible to move
// aside (it is then never saved over, so that part of the game is not saved in this run): the
// common popup comes up as the main menu does, or over it for a file first read while it is up,
// so that neither passes without a word.

#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

class ProgramDamagedSaves : public QZ::Messaging::IHandler {
public:
    static constexpr const char* kTitle = "Saved Game Damaged";
    static constexpr const char* kMessage =
        "Some of your saved game could not be read and could not be restored. The damaged file has "
        "been kept aside; your game goes on from what the device and the server still hold.";
    // The quest progress alone was lost: the board starts its quest's progress anew.
    static constexpr const char* kQuestMessage =
        "Your quest progress could not be read and could not be restored. The damaged file has been kept "
        "aside; the quest's progress starts anew.";
    static constexpr const char* kUnsavableMessage =
        "Some of your saved game could not be read, and the damaged file could not be moved out of the "
        "way. Nothing is saved over it: until it is moved or removed, that part of your game is not saved.";

    ProgramDamagedSaves();
    ~ProgramDamagedSaves() override;
    ProgramDamagedSaves(const ProgramDamagedSaves&) = delete;
    ProgramDamagedSaves& operator=(const ProgramDamagedSaves&) = delete;

    bool HandleMessage(int32_t messageId, void* payload) override;
    // What a frame does: tells, over the main menu, what was found since it was entered.
    void Update();

private:
    // Shows the notice of the damaged files found and not told yet; false when there are none.
    bool Tell();
};

} // namespace Tavo
