#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"

namespace Tavo {

// Files only the user may read: folders are made with mode 0700, files with
// 0600, and a file is replaced atomically (written to a temporary file in the
// same folder, synced, renamed over the old one, the folder synced), so a crash
// leaves either the old or the new contents, never a mix. All of it on the
// caller's thread.
bool WritePrivateFileAtomically(const std::string& path, const std::string& bytes);
// The same replacement, handed to the process's background writer when there is one (see
// BackgroundFileWriter): the caller does not wait for the device, and ReadPrivateFile sees the
// new contents at once. False when the write failed (with a background writer: when the file's
// previous write failed, which these contents write again).
bool SavePrivateFile(const std::string& path, const std::string& bytes);
// False when the file can't be read (missing included). Contents still waiting in the background
// writer are read from there.
bool ReadPrivateFile(const std::string& path, std::string& bytes);
// The private files as the saved-file reader reaches them (saves through SavePrivateFile); a file
// over `maxBytes` does not read.
SavedFileAccess PrivateSavedFileAccess(std::size_t maxBytes);
// Creates the folder and its missing parents (0700 for new ones).
bool MakePrivateFolder(const std::string& path);

} // namespace Tavo
