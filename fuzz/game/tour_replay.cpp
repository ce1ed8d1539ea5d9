// fuzz-deps: krusp_tournaments
// Arbitrary bytes as a replay from the server. Whatever the reader accepts must write out and
// read back to the same header and moves, and its state must be one of the known ones.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/features/tournaments/TourReplay.h"

namespace {

// Reads the input as a replay, asks for its state against a stub device with fixed answers, then
// writes the replay out and reads it again. The second copy must equal the first in the compared
// header fields and in its moves. Input the reader refuses ends the run early without a failure.
class DeviceAssets : public Tavo::IReplayAssets {
public:
    // The name's length decides, so input can reach each mix: length 2 is available only, 3
    // consumable only, 6 or an empty name both, 5 neither.
    bool IsRareGemAvailable(const std::string& name) const override { return name.size() % 2 == 0; }
    bool IsRareGemConsumable(const std::string& name) const override { return name.size() % 3 == 0; }
    std::optional<std::string> OwnedRareGemChecksum(const std::string&) const override { return std::string("a"); }
    std::optional<Checksums> CharacterConfig(const std::string&) const override { return Checksums{"a", "b"}; }
    std::optional<Checksums> RozaziConfig(const std::string&) const override { return Checksums{"a", "b"}; }
    std::optional<std::string> BoostConfigChecksum(const std::string&) const override { return std::string("a"); }
    std::optional<std::string> CurrentTourRulesetChecksum() const override { return std::string("a"); }
    int LogicVersion() const override { return 11; }
};

bool SameHeader(const Tavo::ReplayHeader& a, const Tavo::ReplayHeader& b)
{
    // Equal sizes must be settled first, because the loop indexes both lists by the size of a.
    // Boost order counts as a difference.
    if (a.boosts.size() != b.boosts.size()) return false;
    for (size_t i = 0; i < a.boosts.size(); ++i)
        if (a.boosts[i].name != b.boosts[i].name || a.boosts[i].level != b.boosts[i].level ||
            a.boosts[i].checksum != b.boosts[i].checksum)
            return false;
    return a.rareGemName == b.rareGemName && a.rareGemChecksum == b.rareGemChecksum &&
           a.characterAssetChecksum == b.characterAssetChecksum && a.rozaziConfigName == b.rozaziConfigName &&
           a.tourRulesetChecksum == b.tourRulesetChecksum && a.moveCount == b.moveCount &&
           a.logicVersion == b.logicVersion && a.score == b.score && a.parsed == b.parsed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Tavo::TourReplay replay;
    std::string error;
    if (!Tavo::TourReplay::Read(text, replay, error)) return 0;
    const int state = Tavo::TourReplay::GetReplayState(replay.header, DeviceAssets());
    if (state < 0 || state > 7) std::abort();
    // Read can succeed with a header that is not marked parsed; such a replay has its state
    // checked but skips the round trip.
    if (!replay.header.parsed) return 0;
    Tavo::TourReplay again;
    if (!Tavo::TourReplay::Read(replay.ToJson(), again, error)) std::abort();
    // Moves are compared here because SameHeader covers only the header's moveCount.
    if (!SameHeader(replay.header, again.header) || replay.moves != again.moves) std::abort();
    return 0;
}
