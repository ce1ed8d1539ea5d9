/*
 * Computes SHA-256 incrementally: Sha256Init sets the starting state, Sha256Update takes the
 * message in pieces of any size, and Sha256Final pads it and writes the digest. Both of the latter
 * feed 64-byte blocks to Sha256Transform, which folds each into the eight state words. Bytes short
 * of a block wait in context.block, and the low six bits of countLow tell how many are there.
 * Sha256Final folds the padding into the state, so another message needs a new Sha256Init.
 */
#include "TavoAppFramework/core/hashing/SHA256.h"

#include <cstring>

namespace Tavo {

namespace {

constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

void Sha256Init(Sha256Context& context) {
    context.countLow = 0;
    context.countHigh = 0;
    static constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(context.state, kInitial, sizeof kInitial);
    std::memset(context.block, 0, sizeof context.block);
}

void Sha256Transform(std::uint32_t state[8], const std::uint8_t block[64]) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        // Words are big-endian whatever the host order: bytes 61 62 63 80 give 0x61626380.
        // Widening before the shift keeps a high first byte out of the sign bit of int.
        w[t] = (static_cast<std::uint32_t>(block[4 * t]) << 24) |
               (static_cast<std::uint32_t>(block[4 * t + 1]) << 16) |
               (static_cast<std::uint32_t>(block[4 * t + 2]) << 8) |
               static_cast<std::uint32_t>(block[4 * t + 3]);
    }
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int t = 0; t < 64; ++t) {
        const std::uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const std::uint32_t choose = (e & f) ^ (~e & g);
        const std::uint32_t temp1 = h + sum1 + choose + kRoundConstants[t] + w[t];
        const std::uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t temp2 = sum0 + majority;
        // The order matters: each variable takes its neighbour's old value, so e must read d
        // before d is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + temp1;
        d = c;
        c = b;
        b = a;
        a = temp1 + temp2;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

void Sha256Update(Sha256Context& context, const void* bytes, std::uint32_t length) {
    if (length == 0)
        return;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    std::uint32_t used = context.countLow & 0x3F;
    context.countLow += length;
    // Unsigned addition wrapped if the sum is below the addend: 0xFFFFFFF0 + 0x20 leaves 0x10, so
    // one is carried.
    if (context.countLow < length)
        ++context.countHigh;

    if (used > 0) {
        const std::uint32_t room = 64 - used;
        // Input that exactly fills the room goes on to be processed, so a full block never stays
        // waiting between calls.
        if (length < room) {
            std::memcpy(context.block + used, input, length);
            return;
        }
        std::memcpy(context.block + used, input, room);
        Sha256Transform(context.state, context.block);
        input += room;
        length -= room;
        used = 0;
    }
    // Whole blocks straight from the caller's bytes.
    while (length >= 64) {
        Sha256Transform(context.state, input);
        input += 64;
        length -= 64;
    }
    // The block is empty here, so the rest goes to its start. With 60 bytes waiting and 100
    // arriving, 4 complete the block, 64 are hashed directly and 32 are kept.
    if (length > 0)
        std::memcpy(context.block, input, length);
}

void Sha256Final(Sha256Context& context, std::uint8_t digest[32]) {
    const std::uint64_t bitCount =
        ((static_cast<std::uint64_t>(context.countHigh) << 32) | context.countLow) << 3;
    const std::uint32_t used = context.countLow & 0x3F;
    std::uint8_t tail[128] = {};
    std::memcpy(tail, context.block, used);
    tail[used] = 0x80;
    // The 0x80 marker and the 8-byte length need nine bytes: 55 waiting bytes fit in one block, 56
    // need a second.
    const std::uint32_t total = used < 56 ? 64 : 128;
    // The bit count goes big-endian into the last eight bytes; a 3-byte message ends in 0x18,
    // which is 24.
    for (int i = 0; i < 8; ++i)
        tail[total - 1 - i] = static_cast<std::uint8_t>(bitCount >> (8 * i));
    Sha256Transform(context.state, tail);
    if (total == 128)
        Sha256Transform(context.state, tail + 64);
    for (int i = 0; i < 8; ++i) {
        for (int b = 0; b < 4; ++b)
            digest[4 * i + b] = static_cast<std::uint8_t>(context.state[i] >> (24 - 8 * b));
    }
}

}  // namespace Tavo
