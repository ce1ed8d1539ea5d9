#pragma once

// How every saved file of the player is read: a file that is there but cannot be used (a folder, a
// link that leads nowhere, unreadable, or bytes that do not decode) is moved aside as
// "<file>.damaged-<time>-<n>" (never written over), and the file's last good copy,
// "<file>.lastgood", left beside it by the last good read, is used instead; so is the copy of a
// file that is gone. A damaged file with no
// good copy to fall back on, or one that could not be moved and so blocks its saving, is noted,
// so that the program can tell the player once.
//
// The files themselves are reached through SavedFileAccess, so that the same rules hold for the
// files of the file driver and for the platform's private files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavo {

struct SavedFileAccess {
    // Whether something is at the path (a link that leads nowhere too), and whether it is a folder.
    std::function<bool(const std::string& path, bool& isFolder)> exists;
    // The whole file; false when it cannot be read (or is larger than the reader takes).
    std::function<bool(const std::string& path, std::vector<uint8_t>& bytes)> read;
    // Renames; true when the file is at `to` and no longer at `from`.
    std::function<bool(const std::string& from, const std::string& to)> move;
    // Replaces the file atomically (the writer moves a folder in its place aside).
    std::function<bool(const std::string& path, const uint8_t* bytes, size_t length)> save;
    // Whether the file as read is on the device (unset: always). Contents this process handed to
    // a writer that has not finished were never read back from the device: no good copy of them
    // is made.
    std::function<bool(const std::string& path)> isOnDevice;
};

enum class SavedFileOutcome {
    Missing,    // nothing there, and no good copy: the caller keeps its defaults
    Loaded,     // the file was good
    Recovered,  // the file was missing, or damaged and kept aside; its last good copy was good
    Damaged,    // the file was damaged and kept aside (or could not be moved: WriteBlocked), with no good copy
};

struct SavedFileRead {
    SavedFileOutcome outcome = SavedFileOutcome::Missing;
    std::vector<uint8_t> bytes;  // the good bytes read (Loaded, Recovered)
    std::string asidePath;       // where the damaged file went; empty when it was not moved
    bool writeBlocked = false;   // the damaged file is still in place: nothing may be saved over it
};

// Receives the lines worth a support log: text, error or info.
using SavedFileReport = std::function<void(const std::string& text, bool isError)>;

constexpr const char* kGoodCopySuffix = ".lastgood";

// Reads `path` by the rules above; `isGood` tells a usable file's bytes (the caller may decode
// them there and keep the last accepted decoding). A good file refreshes its good copy when the
// copy's bytes differ.
SavedFileRead ReadSavedFile(const SavedFileAccess& access, const std::string& path,
                            const std::function<bool(const std::vector<uint8_t>&)>& isGood,
                            const SavedFileReport& report = {});

// The damaged files found since the last call with no good copy to recover from, in the order
// found; each is listed once. A file that could not be moved aside is listed by the next instead.
std::vector<std::string> TakeUnrecoveredDamagedFiles();
// The damaged files found since the last call that could not be moved aside (their saving is
// blocked for the run, recovered or not), in the order found; each is listed once.
std::vector<std::string> TakeUnsavableDamagedFiles();
// A damaged file whose owner made it whole again from a copy of its own (not the file's last good
// copy) lost nothing: it leaves the files with no good copy to tell. Whether the file's own copy
// was there hangs on whether a read came after its last write had reached the device, which a
// quick run and a slow one settle differently.
void ForgetUnrecoveredDamagedFile(const std::string& path);

} // namespace Tavo
