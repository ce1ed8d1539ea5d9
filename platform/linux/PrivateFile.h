#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

// Files only the user may read: folders are made with mode 0700, files with
// 0600, and a file is replaced atomically (written to a temporary file in the
// same folder, synced, then renamed over the old one), so a crash leaves
// either the old or the new contents, never a mix.
bool WritePrivateFileAtomically(const std::string& path, const std::string& bytes);
// False when the file can't be read (missing included).
bool ReadPrivateFile(const std::string& path, std::string& bytes);
// Creates the folder and its missing parents (0700 for new ones).
bool MakePrivateFolder(const std::string& path);

} // namespace Tavo
