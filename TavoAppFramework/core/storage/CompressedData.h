#pragma once

// Length-prefixed zlib data: ASCII decimal digits giving the uncompressed
// length, a '|', then a zlib stream running to the end of the data. The
// prefix only sizes the output in advance; the output is what the stream
// inflates to.

#include <cstddef>
#include <cstdint>

namespace Tavo {

class Buffer;

// Largest amount of memory reserved in advance from a length prefix. A larger
// prefix is still accepted; the output then grows as it is inflated.
inline constexpr std::size_t kMaxPrefixReserveBytes = 64u * 1024u * 1024u;
// Size of the block each inflate step writes into.
inline constexpr std::size_t kInflateChunkBytes = 16384;

// Parses the length prefix up to the '|'. On success stores the prefix value
// (saturated at SIZE_MAX) and the offset of the first byte after the '|'.
// Fails on a non-digit before the '|' and on data without a '|'.
bool ParseLengthPrefix(const std::uint8_t* data, std::size_t size, std::size_t& length, std::size_t& bodyOffset);

// Decodes length-prefixed zlib data into `out`. Succeeds only when the zlib
// stream ends properly (its checksum included); a corrupt, truncated or
// missing body fails. On a bad prefix `out` is left untouched; on a failure
// after the prefix it is left empty.
bool InflateLengthPrefixed(const std::uint8_t* data, std::size_t size, Buffer& out);

} // namespace Tavo
