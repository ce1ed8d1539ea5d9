#pragma once

#include <cstddef>
#include <string>

namespace TavoTools {

// Writes the build number and date into the unstamped build-info marker of a linked program
// (TavoAppFramework/app/application/BuildInfoMarker.h): the number as 8 decimal digits, then the
// date, then NULs to the marker's end. The number is 1 to 8 decimal digits, not 0; the date at most the
// 72 characters after them, printable ASCII. The bytes must hold the unstamped marker exactly once
// (a program stamped already, or one with two markers, is refused). False, with the reason in
// `error`, and the bytes unchanged when refused; `offset` is where the marker starts.
bool StampBuildInfo(std::string& bytes, const std::string& number, const std::string& date, std::size_t& offset,
                    std::string& error);

// The same on a file, written in place: only the marker's bytes change.
bool StampBuildInfoFile(const std::string& path, const std::string& number, const std::string& date,
                        std::string& error);

}  // namespace TavoTools
