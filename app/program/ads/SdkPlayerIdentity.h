#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Tavo {

// What the SDKs' hooks tell them of the player: the id they know it by, the social login's
// session and the proof the central services ask for. The SDKs ask on their own threads too, and
// those must not reach the player's connected data (its caches, the identity's files, the keychain,
// or the data once it is gone): the thread that made this reads the values from the data and keeps
// a copy, which the other threads read.
class SdkPlayerIdentity {
public:
    struct Values {
        std::string userId;
        std::string session;
        std::string proof;
    };

    // `read` and `stamp` run on the making thread only, until Stop(). `stamp` is cheap (memory
    // only: the connected data keeps its part and makes it again only when it moves) and changes
    // whenever what `read` returns may have: `read` (files, the keychain) runs only when it did.
    // Making it reads nothing: the maker refreshes it once what `read` reads from is there, before
    // the SDKs start; until then the other threads get empty values.
    SdkPlayerIdentity(std::function<Values()> read, std::function<std::string()> stamp);

    // The making thread reads the values again if the stamp changed or they were never read (each
    // frame, and wherever they may have changed).
    void Refresh();
    // The making thread reads them a last time and lets go of what it reads them from: from then
    // on every thread gets that last copy.
    void Stop();
    // Any thread. The making thread reads the values afresh first, so that what it hands the SDKs
    // is never a frame old.
    Values Get();

private:
    void Keep(Values values);

    const std::thread::id mOwner;
    std::function<Values()> mRead;  // the making thread's alone, as are the two below
    std::function<std::string()> mStamp;
    std::optional<std::string> mReadAt;  // the stamp when mRead last ran
    // Lock order: a leaf. Held only to copy mValues in or out; nothing is called and no other lock
    // is taken under it, so any thread may take it while holding its own locks.
    std::mutex mMutex;
    Values mValues;
};

}  // namespace Tavo
