#pragma once

// The quest board's sound service: posts its sound events and holds its sound bank (the resource
// group "VKQ_GLOBAL") while the board is open. The bank is let go three seconds after the board
// unloads, so a board opened again at once keeps it loaded.

#include <string>

namespace Tavo {

class VKQSound {
public:
    static constexpr const char* kSoundBankGroup = "VKQ_GLOBAL";
    static constexpr const char* kUnloadKey = "unloadSoundBank";
    static constexpr float kUnloadDelaySeconds = 3.0f;

    static VKQSound& GetInstance();

    void PlaySound(const std::string& event);
    // Ends a pending unload and loads the bank's group.
    void LoadSoundBankRSG();
    void UnLoadSoundBankRSG();
    // Unloads the bank once, kUnloadDelaySeconds from now, on the engine's scheduler.
    void ScheduleUnLoadSoundBankRSG();
    bool IsUnloadScheduled() const;

private:
    VKQSound() = default;
};

} // namespace Tavo
