#pragma once

// Whole-file access of the image library: reads through the pak layer, and
// writes that replace a file only once the new content is complete.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ImageLib {

// Largest picture file read (compressed pictures of the largest accepted
// size stay well below it).
constexpr std::size_t kMaxImageFileBytes = std::size_t{512} * 1024 * 1024;

// The whole file opened with mode "rb" and the lookup order; false when it
// cannot be opened or is larger than kMaxImageFileBytes.
bool ReadImageFile(const std::string& path, int lookupOrder, std::vector<std::uint8_t>& bytes);

// Writes the bytes to a temporary file in the same folder and renames it
// over the path: through the process's file driver when one is installed,
// else directly on the file system. False, leaving any old file in place,
// when any step fails.
bool WriteImageFile(const std::string& path, const void* data, std::size_t size);

}  // namespace ImageLib
