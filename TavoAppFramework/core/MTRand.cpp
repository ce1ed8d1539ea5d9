/*
 * Implements a Mersenne Twister whose state can be saved as three numbers: seed, reload count and
 * index. Seed fills the state, Reload advances the whole array, and Generate takes one word at a
 * time, reloading when the array is used up. Restoring replays the reloads from the seed instead
 * of storing the array. The free functions share one global generator, while GetStdRandomEngine is
 * separate and unaffected by SeedRand.
 */
#include "TavoAppFramework/core/MTRand.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Tavo {

namespace {

constexpr int kShiftOffset = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0df;

// Reads a number the way atoi does (leading white space, an optional sign,
// digits up to the first other character), saturating instead of overflowing.
std::int64_t ParseLeadingInt(const char* text) {
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    std::int64_t value = 0;
    // Once the value reaches 2^40 further digits are skipped but not added, so it stays below 10 *
    // 2^40 and cannot overflow.
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    while (*text >= '0' && *text <= '9') {
        if (value < kLimit)
            value = value * 10 + (*text - '0');
        ++text;
    }
    return negative ? -value : value;
}

}  // namespace

void MTRand::Seed(std::uint32_t seed) {
    mSeed = seed;
    mReloadCount = 0;
    mState[0] = seed;
    for (int i = 1; i < kStateSize; ++i) {
        const std::uint32_t previous = mState[i - 1];
        mState[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
    }
    // Marks the array as used up, so the first Generate reloads before it returns anything.
    mIndex = kStateSize;
}

void MTRand::Reload() {
    for (int i = 0; i < kStateSize; ++i) {
        const std::uint32_t y = (mState[i] & 0x80000000u) | (mState[(i + 1) % kStateSize] & 0x7fffffffu);
        // Updates in place: where the index wraps, it reads words already renewed in this pass, so
        // the ascending order is part of the sequence.
        mState[i] = mState[(i + kShiftOffset) % kStateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrixA : 0u);
    }
    ++mReloadCount;
    mIndex = 0;
}

std::uint32_t MTRand::Generate() {
    if (mIndex >= kStateSize || mIndex < 0)
        Reload();
    std::uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    // Drops the top bit, so results run from 0 to 0x7fffffff.
    return y & 0x7fffffffu;
}

bool MTRand::SetStateFromString(const std::string& text) {
    const std::size_t firstSpace = text.find(' ');
    const std::size_t secondSpace =
        firstSpace == std::string::npos ? std::string::npos : text.find(' ', firstSpace + 1);
    if (secondSpace == std::string::npos || secondSpace + 1 >= text.size()) {
        // A refused text does not keep the old state; the generator restarts from the default
        // seed.
        Seed(kDefaultSeed);
        return false;
    }
    const std::int64_t seed = ParseLeadingInt(text.c_str());
    const std::int64_t reloads = ParseLeadingInt(text.c_str() + firstSpace + 1);
    const std::int64_t index = ParseLeadingInt(text.c_str() + secondSpace + 1);
    // The text may come from a saved file: refuse states no generator can be
    // in, and reload counts too large to replay.
    if (reloads < 0 || reloads > kMaxRestoreReloads || index < 0 || index > kStateSize) {
        Seed(kDefaultSeed);
        return false;
    }
    SetSeed(static_cast<std::uint32_t>(seed));
    for (std::int64_t i = 0; i < reloads; ++i) {
        // Forces Generate to reload at once. For "5 2 10" this happens twice from seed 5, and the
        // next number then comes from word 10.
        mIndex = kStateSize;
        Generate();
    }
    // Set last, because each replayed Generate moves the index.
    mIndex = static_cast<std::int32_t>(index);
    return true;
}

std::string MTRand::GetStateString() const {
    return std::to_string(mSeed) + " " + std::to_string(mReloadCount) + " " + std::to_string(mIndex);
}

bool operator==(const MTRand& a, const MTRand& b) {
    return a.mIndex == b.mIndex && a.mSeed == b.mSeed && a.mReloadCount == b.mReloadCount &&
           std::memcmp(a.mState, b.mState, sizeof a.mState) == 0;
}

MTRand& GetGlobalRand() {
    // Construction on first use is thread-safe, but drawing numbers from it takes no lock.
    static MTRand generator;
    return generator;
}

std::uint32_t Rand() {
    return GetGlobalRand().Next();
}

void SeedRand(std::uint32_t seed) {
    GetGlobalRand().SetSeed(seed);
}

std::mt19937& GetStdRandomEngine() {
    static std::random_device device("/dev/urandom");
    // The device is read once, on the first call, and later calls continue the same engine.
    static std::mt19937 engine(static_cast<std::mt19937::result_type>(device()));
    return engine;
}

}  // namespace Tavo
