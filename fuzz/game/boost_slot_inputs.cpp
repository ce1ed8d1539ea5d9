// fuzz-deps: krusp_ingame
// What a boost slot reads from a boost's configuration and scripts: the particle colour texts
// ("R,G,B,A") and the limit parameters its state is derived from. Any text must give four
// components in 0..255 (all zero with fewer than four parts); any parameter values (not-a-number,
// infinities, huge or negative counts) must lead to a valid slot state without fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/ingame/boosts/BoostLimits.h"
#include "game/ingame/boosts/CLInGameBoostView.h"

namespace {

class FuzzSlot : public Tavo::IBoostLimitSlot {
public:
    int32_t GetState() const override { return state; }
    void SetState(int32_t s) override
    {
        if (s < 0 || s >= Tavo::BoostSlotState::kCount) std::abort();
        state = s;
    }
    bool IsSuspended() const override { return suspended; }
    bool IsForcedDisplay() const override { return false; }
    void SetLimitText(const std::string&) override {}
    bool HasProgressTimer() const override { return progress; }
    float GetProgressHeight() const override { return 100.0f; }
    void SetProgressPercent(float) override {}
    void SetProgressBarMode(bool) override {}
    void SetMovesMarker(bool, float) override {}
    void SetBlastMarker(bool, float) override {}
    void SetGemVisible(bool) override {}
    void ShowColourGem(const std::string&) override {}
    void SetCrossCollectorActive(bool) override {}
    void PlayExtraTimePresentation(int32_t seconds) override
    {
        if (seconds < 1) std::abort();
    }
    void PostSound(const std::string&) override {}
    int32_t state = 0;
    bool suspended = false;
    bool progress = true;
};

const char* const kNames[] = {"usageCount",         "currentUsageCount",   "maxCharge",       "currentCharge",
                              "manualMoveLimit",    "moveCounter",         "timeDelta",       "timeCounter",
                              "coolOffTimeLimit",   "coolOffCounter",      "timeToAdd",       "specialGemBlastLimit",
                              "specialGemBlastCounter"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::array<float, 4> colour = Tavo::ParseFeedbackColour(text);
    for (float c : colour) {
        if (!(c >= 0.0f && c <= 255.0f)) std::abort();
    }

    // Parameters: each 5-byte record picks a name and a float value.
    if (size < 4) return 0;
    Tavo::BoostLimitBoost boost;
    boost.name = (data[0] & 1) ? "ColorBlast" : "Boost";
    boost.hasClick = data[0] & 2;
    boost.hasMatch = data[0] & 4;
    boost.immune = data[0] & 8;
    Tavo::BoostLimitRound round;
    round.boardEventRunning = data[1] & 1;
    round.lastHurrahRunning = data[1] & 2;
    round.clockOver = data[1] & 4;
    round.characterFinisherActive = data[1] & 8;
    round.timeLeft = (data[1] & 16) ? 100 : static_cast<int32_t>(data[2]) * 37;
    round.pendingExtraTime = data[3];
    round.lastMatchColour = (data[1] & 32) ? "red" : "";
    FuzzSlot slot;
    slot.suspended = data[0] & 16;
    slot.progress = !(data[0] & 32);
    slot.state = data[2] % Tavo::BoostSlotState::kCount;
    for (size_t at = 4; at + 5 <= size; at += 5) {
        float value;
        std::memcpy(&value, data + at + 1, sizeof value);
        boost.parameters[kNames[data[at] % (sizeof kNames / sizeof kNames[0])]] = value;
    }
    for (int pass = 0; pass < 3; ++pass) Tavo::EvaluateBoostLimits(slot, boost, round);
    return 0;
}
