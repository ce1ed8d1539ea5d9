#pragma once

// Tells the player when the saves stopped reaching the device (a full device, a folder that cannot
// be written): one notice, however many saves fail after it, until the saves land again; a later
// failure is told again. The saves themselves are tried again by their writer.

#include <cstdint>

namespace Tavo {

class BackgroundFileWriter;

class ProgramSaveFailures {
public:
    static constexpr const char* kTitle = "Game Not Saved";
    static constexpr const char* kMessage =
        "Your progress could not be saved. Free some space on the device; the game will try again.";

    // Looks at `saves` once a frame while it lives.
    explicit ProgramSaveFailures(const BackgroundFileWriter& saves);
    ~ProgramSaveFailures();
    ProgramSaveFailures(const ProgramSaveFailures&) = delete;
    ProgramSaveFailures& operator=(const ProgramSaveFailures&) = delete;

    // What a frame does: notes new failures and landed saves; tells the player when due.
    void Update();

private:
    const BackgroundFileWriter& mSaves;
    uint64_t mFailuresSeen = 0;
    uint64_t mWritesAtFailure = 0;
    bool mFailing = false;
    bool mTold = false;
};

} // namespace Tavo
