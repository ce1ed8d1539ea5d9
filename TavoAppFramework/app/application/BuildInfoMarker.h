#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

// The build-info marker: 80 characters in the program's data that the build overwrites in place
// once the program is linked (tools/buildstamp). Its first 8 characters are the build number in
// decimal, the characters after them the build date, padded with NULs. An unstamped program holds
// the pattern below, which the stamping tool looks for: build number 0 and no date.
#define TAVO_UNSTAMPED_BUILD_INFO "00000000@@TAVO-BUILD-INFO-MARKER@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@"

inline constexpr std::size_t kBuildInfoMarkerSize = 80;
inline constexpr std::size_t kBuildNumberDigits = 8;
static_assert(sizeof(TAVO_UNSTAMPED_BUILD_INFO) == kBuildInfoMarkerSize + 1);

struct BuildInfo {
    int32_t number = 0;
    std::string date;
};

// Reads a marker of kBuildInfoMarkerSize characters: the number from its first 8 characters, up
// to the first that is no digit; the date (up to a NUL) only when the number is not 0, so an
// unstamped marker reads as 0 and an empty date.
BuildInfo ReadBuildInfoMarker(const char* marker);

}  // namespace Tavo
