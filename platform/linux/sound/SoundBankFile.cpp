/*
 * Converts between the bytes of a sound bank and SoundBankData. ReadSoundBank moves a
 * bounds-checked cursor through header, sounds and events in file order and stops at the first bad
 * value with an error text. WriteSoundBank puts out the same fields in the same order, so a change
 * to the layout has to be made on both sides.
 */
#include "platform/linux/sound/SoundBankFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace Tavo {

namespace {

// A cursor over bytes it does not own. mAt never passes mSize, so mSize - mAt cannot wrap below
// zero.
class BankReader {
public:
    BankReader(const uint8_t* bytes, size_t size) : mBytes(bytes), mSize(size) {}

    bool Bytes(void* out, size_t count)
    {
        // Comparing with the remainder avoids mAt + count, which could overflow for a huge count.
        if (count > mSize - mAt)
            return false;
        if (count)
            std::memcpy(out, mBytes + mAt, count);
        mAt += count;
        return true;
    }
    // The next count bytes in place, or null when fewer are left.
    const uint8_t* Take(size_t count)
    {
        if (count > mSize - mAt)
            return nullptr;
        const uint8_t* at = mBytes + mAt;
        mAt += count;
        return at;
    }
    bool U8(uint8_t& value) { return Bytes(&value, 1); }
    bool U16(uint16_t& value)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        // Low byte first: 44 AC reads as 0xAC44, which is 44100.
        value = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool U32(uint32_t& value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                static_cast<uint32_t>(b[3]) << 24;
        return true;
    }
    bool Text(std::string& text)
    {
        uint16_t length = 0;
        // On failure the cursor may already stand past the length, so a caller gives up the whole
        // read rather than trying again.
        if (!U16(length) || length > mSize - mAt)
            return false;
        text.assign(reinterpret_cast<const char*>(mBytes + mAt), length);
        mAt += length;
        return true;
    }
    size_t Left() const { return mSize - mAt; }

private:
    const uint8_t* mBytes;
    size_t mSize;
    size_t mAt = 0;
};

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A text over 65535 bytes is cut there, so the u16 length always matches the bytes that follow it.
void PutText(std::vector<uint8_t>& out, const std::string& text)
{
    const size_t length = std::min<size_t>(text.size(), 0xFFFF);
    PutU16(out, static_cast<uint16_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<long>(length));
}

bool Fail(std::string& error, const char* text)
{
    error = text;
    return false;
}

} // namespace

bool ReadSoundBank(const uint8_t* bytes, size_t size, SoundBankData& bank, std::string& error)
{
    // A null pointer with size 0 passes here and fails at the magic instead.
    if (!bytes && size)
        return Fail(error, "no bytes");
    BankReader in(bytes, size);
    char magic[4];
    uint32_t version = 0, soundCount = 0, eventCount = 0;
    if (!in.Bytes(magic, 4) || std::memcmp(magic, "TSBK", 4) != 0)
        return Fail(error, "not a sound bank");
    if (!in.U32(version) || version != 1)
        return Fail(error, "unknown sound bank version");
    if (!in.U32(soundCount) || !in.U32(eventCount) || soundCount > kSoundBankMaxSounds ||
        eventCount > kSoundBankMaxEvents)
        return Fail(error, "impossible sound or event count");
    SoundBankData read;
    for (uint32_t i = 0; i < soundCount; ++i) {
        BankSound sound;
        uint32_t count = 0;
        if (!in.Text(sound.name) || sound.name.empty() || !in.U32(sound.sampleRate) || !in.U32(count))
            return Fail(error, "truncated sound header");
        // Dividing what is left avoids overflow and ties the allocation below to the file's real
        // size: with 10 bytes left, a count of 6 is refused because 5 samples fit.
        if (sound.sampleRate < kSoundBankMinRate || sound.sampleRate > kSoundBankMaxRate ||
            count > kSoundBankMaxSamples || count > in.Left() / 2)
            return Fail(error, "bad sample rate or sample count");
        // The samples are little-endian 16-bit words (the count was checked against what is left).
        sound.samples.resize(count);
        const uint8_t* raw = in.Take(size_t{count} * 2);
        // On a little-endian machine the file's samples already have the memory layout, so one
        // copy does; other machines assemble each word, where FF FF gives 65535 and, as int16_t,
        // -1.
        if constexpr (std::endian::native == std::endian::little) {
            if (count)
                std::memcpy(sound.samples.data(), raw, size_t{count} * 2);
        } else {
            for (uint32_t s = 0; s < count; ++s)
                sound.samples[s] = static_cast<int16_t>(raw[2 * s] | raw[2 * s + 1] << 8);
        }
        read.sounds.push_back(std::move(sound));
    }
    for (uint32_t i = 0; i < eventCount; ++i) {
        BankEvent event;
        uint8_t action = 0, bus = 0;
        uint32_t gainBits = 0;
        // The event needs a name, but its sound may be empty, since some actions name none.
        if (!in.Text(event.name) || event.name.empty() || !in.U8(action) || !in.U8(bus) || !in.U32(gainBits) ||
            !in.Text(event.sound))
            return Fail(error, "truncated event");
        float gain = 0.0f;
        std::memcpy(&gain, &gainBits, sizeof gain);
        // Everything is checked before the casts to the enums below. The isfinite test is needed
        // because a NaN compares false with both limits and would slip through them.
        if (action > BankEvent::kLastAction || bus > 1 || !std::isfinite(gain) || gain < 0.0f || gain > 4.0f)
            return Fail(error, "bad event action, bus or gain");
        event.action = static_cast<BankEvent::Action>(action);
        event.bus = static_cast<BankEvent::Bus>(bus);
        event.gain = gain;
        read.events.push_back(std::move(event));
    }
    if (in.Left() != 0)
        return Fail(error, "bytes after the last event");
    // The result is handed over at the very end, so after a failure the caller's bank is unchanged
    // and just the error is set.
    bank = std::move(read);
    return true;
}

// Limits are not checked here: a bank with, say, an empty name or a rate below kSoundBankMinRate
// is written, but ReadSoundBank refuses it.
std::vector<uint8_t> WriteSoundBank(const SoundBankData& bank)
{
    std::vector<uint8_t> out = {'T', 'S', 'B', 'K'};
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(bank.sounds.size()));
    PutU32(out, static_cast<uint32_t>(bank.events.size()));
    for (const BankSound& sound : bank.sounds) {
        PutText(out, sound.name);
        PutU32(out, sound.sampleRate);
        PutU32(out, static_cast<uint32_t>(sound.samples.size()));
        // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
        for (int16_t sample : sound.samples)
            PutU16(out, static_cast<uint16_t>(sample));
    }
    for (const BankEvent& event : bank.events) {
        PutText(out, event.name);
        out.push_back(static_cast<uint8_t>(event.action));
        out.push_back(static_cast<uint8_t>(event.bus));
        uint32_t gainBits = 0;
        // The gain travels as its raw float bits: 1.0 is 0x3F800000, stored as 00 00 80 3F.
        std::memcpy(&gainBits, &event.gain, sizeof gainBits);
        PutU32(out, gainBits);
        PutText(out, event.sound);
    }
    return out;
}

} // namespace Tavo
