/*
 * Splits the data into a decimal length and a zlib body, then inflates the body block by block
 * into a Buffer. InflateLengthPrefixed has ParseLengthPrefix find where the body starts, reserves
 * memory from the prefix within limits, and loops until zlib reports the end of the stream. The
 * prefix is not compared with the inflated size, so only the stream decides success.
 */
#include "TavoAppFramework/core/storage/CompressedData.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

#include "TavoAppFramework/core/Buffer.h"

namespace Tavo {

bool ParseLengthPrefix(const std::uint8_t* data, std::size_t size, std::size_t& length, std::size_t& bodyOffset) {
    constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
    std::size_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t byte = data[i];
        if (byte == '|') {
            length = value;
            bodyOffset = i + 1;
            return true;
        }
        if (byte < '0' || byte > '9')
            return false;
        const std::size_t digit = byte - '0';
        // Saturates instead of wrapping: value * 10 + digit fits exactly when value <= (kMax -
        // digit) / 10. Once at kMax, further digits keep it there.
        value = (value > (kMax - digit) / 10) ? kMax : value * 10 + digit;
    }
    return false;
}

bool InflateLengthPrefixed(const std::uint8_t* data, std::size_t size, Buffer& out) {
    std::size_t length = 0;
    std::size_t bodyOffset = 0;
    if (!data || !ParseLengthPrefix(data, size, length, bodyOffset))
        return false;

    // The prefix comes from the file: use it as a capacity hint only, and
    // never beyond what deflate could possibly expand the body to.
    const std::size_t bodySize = size - bodyOffset;
    // Dividing the limit first keeps bodySize * 1032 from overflowing. A body over 65027 bytes
    // takes the full 64 MiB limit; one of 100 bytes gives at most 103200.
    const std::size_t plausible = bodySize > kMaxPrefixReserveBytes / 1032 ? kMaxPrefixReserveBytes : bodySize * 1032;
    out.Clear();
    out.Reserve(std::min({length, plausible, kMaxPrefixReserveBytes}));

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;

    std::uint8_t chunk[kInflateChunkBytes];
    const std::uint8_t* input = data + bodyOffset;
    std::size_t inputLeft = bodySize;
    bool ok = false;
    for (;;) {
        // avail_in is a uInt and can be narrower than size_t, so a large body is fed in pieces,
        // the next one only when the last is used up.
        if (stream.avail_in == 0 && inputLeft > 0) {
            const auto feed = static_cast<uInt>(std::min<std::size_t>(inputLeft, std::numeric_limits<uInt>::max()));
            stream.next_in = const_cast<Bytef*>(input);
            stream.avail_in = feed;
            input += feed;
            inputLeft -= feed;
        }
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        const int result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - stream.avail_out;
        if (produced > 0)
            out.WriteBytes(chunk, produced);

        if (result == Z_STREAM_END) {
            ok = true;
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR)
            break;  // Z_NEED_DICT, Z_DATA_ERROR, Z_STREAM_ERROR, Z_MEM_ERROR
        // No progress with all input used: the stream was cut short.
        if (stream.avail_in == 0 && inputLeft == 0 && stream.avail_out != 0)
            break;
        // Z_BUF_ERROR alone is not fatal in zlib, but with no output either, another call would
        // not get further.
        if (result == Z_BUF_ERROR && produced == 0)
            break;
    }
    inflateEnd(&stream);
    // Earlier blocks are already in `out` when an error shows, so the partial output is dropped.
    if (!ok)
        out.Clear();
    return ok;
}

} // namespace Tavo
