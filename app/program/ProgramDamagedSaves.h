#pragma once

// Tells the player, once, when a saved file was found damaged with no good copy to recover it
// from (the damaged file itself is kept aside by its reader): the common popup comes up as the
// main menu does, so that a reset record never passes without a word.

#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"

namespace Tavo {

class ProgramDamagedSaves : public QZ::Messaging::IHandler {
public:
    static constexpr const char* kTitle = "Saved Game Damaged";
    static constexpr const char* kMessage =
        "Some of your saved game could not be read and could not be restored. The damaged file has "
        "been kept aside; your game goes on from what the device and the server still hold.";

    ProgramDamagedSaves();
    ~ProgramDamagedSaves() override;
    ProgramDamagedSaves(const ProgramDamagedSaves&) = delete;
    ProgramDamagedSaves& operator=(const ProgramDamagedSaves&) = delete;

    bool HandleMessage(int32_t messageId, void* payload) override;
};

} // namespace Tavo
