#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace Tavo {

// The framework's deterministic Mersenne Twister (MT19937 with a 31-bit
// result). Its state can be written as text and restored so that effects
// replay the same draws.
class MTRand {
public:
    static constexpr int kStateSize = 624;
    static constexpr std::uint32_t kDefaultSeed = 4357;
    // Most reloads a state text may ask for (over ten million draws). Restoring
    // replays every reload, so a count taken from a file must be bounded.
    static constexpr std::int64_t kMaxRestoreReloads = 16384;

    MTRand() { Seed(kDefaultSeed); }

    // Seed 0 is replaced by the default seed.
    void SetSeed(std::uint32_t seed) { Seed(seed == 0 ? kDefaultSeed : seed); }
    // Next value, 0 to 0x7fffffff.
    std::uint32_t Generate();
    std::uint32_t Next() { return Generate(); }

    // Restores the generator from "seed reloads index" (decimal numbers split
    // by single spaces): seeds, replays that many state reloads, then sets the
    // index. A text of the wrong shape, a negative reload count, more than
    // kMaxRestoreReloads reloads or an index outside 0..624 resets the
    // generator to the default seed and returns false.
    bool SetStateFromString(const std::string& text);
    bool SetState(const std::string& text) { return SetStateFromString(text); }
    // The text SetStateFromString takes back.
    std::string GetStateString() const;

    std::uint32_t GetSeed() const { return mSeed; }
    std::uint32_t GetReloadCount() const { return mReloadCount; }
    std::int32_t GetIndex() const { return mIndex; }

    friend bool operator==(const MTRand& a, const MTRand& b);

private:
    void Seed(std::uint32_t seed);
    void Reload();

    std::uint32_t mState[kStateSize];
    std::int32_t mIndex = kStateSize;
    std::uint32_t mSeed = 0;
    std::uint32_t mReloadCount = 0;
};

// Next 31-bit value of the global generator (seed 4357 until reseeded).
std::uint32_t Rand();
// Reseeds the global generator.
void SeedRand(std::uint32_t seed);
// The global generator itself.
MTRand& GetGlobalRand();
// Process-wide standard MT19937 seeded once from the system's random device,
// for draws that need not repeat.
std::mt19937& GetStdRandomEngine();

}  // namespace Tavo
