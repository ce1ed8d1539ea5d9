// The saved-file reader over files in memory: a good file refreshes its good copy only when the
// copy differs; a missing one is read from its good copy; a damaged one is moved aside (never written over when it cannot be) and its good
// copy used; a damaged file with no good copy is listed once for the player's notice.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"

namespace {

// The map stands for the whole disk, keyed by path. The callbacks from Access() keep a pointer to
// this object, so it must stay in place and outlive them.
struct MemoryFiles {
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> saves;
    bool movesFail = false;

    Tavo::SavedFileAccess Access()
    {
        Tavo::SavedFileAccess access;
        // No path here is ever a folder, so only the file branch of the reader runs.
        access.exists = [this](const std::string& path, bool& isFolder) {
            isFolder = false;
            return files.count(path) != 0;
        };
        // at() throws for an absent path, so a read of a file that is not there fails the test
        // instead of passing as an empty file.
        access.read = [this](const std::string& path, std::vector<uint8_t>& bytes) {
            bytes = files.at(path);
            return true;
        };
        access.move = [this](const std::string& from, const std::string& to) {
            // A refused move leaves both names as they were, which is how the "cannot move" cases
            // keep the damaged file in place.
            if (movesFail)
                return false;
            files[to] = files.at(from);
            files.erase(from);
            return true;
        };
        access.save = [this](const std::string& path, const uint8_t* bytes, size_t length) {
            // Each save is recorded even if the bytes are the same, since a needless rewrite would
            // leave no trace in the map.
            saves.push_back(path);
            files[path].assign(bytes, bytes + length);
            return true;
        };
        return access;
    }
    size_t KeptAside(const std::string& path) const
    {
        size_t kept = 0;
        for (const auto& [name, bytes] : files)
            kept += name.rfind(path + ".damaged-", 0) == 0;
        return kept;
    }
};

// A good file starts with 'G'.
bool IsGood(const std::vector<uint8_t>& bytes)
{
    // The empty test must come first, as bytes[0] of an empty vector is undefined.
    return !bytes.empty() && bytes[0] == 'G';
}

// kGood and kOlder both pass IsGood but differ in their bytes, so a case can tell whether the file
// or its copy was read.
const std::vector<uint8_t> kGood = {'G', '1'}, kOlder = {'G', '0'}, kBad = {'x'};

TEST(SavedFileRecovery, EachStateOfAFileAndItsCopy)
{
    // Both lists outlive a single read and are shared by the tests of the process, so anything
    // left by an earlier test is taken out first.
    Tavo::TakeUnrecoveredDamagedFiles();
    Tavo::TakeUnsavableDamagedFiles();
    const struct {
        const char* name;
        std::vector<uint8_t> file, copy;  // empty: none there
        bool movesFail;
        Tavo::SavedFileOutcome outcome;
        // An empty copyAfter means that no copy may exist afterwards, not that an empty one does.
        std::vector<uint8_t> bytes, copyAfter;
        size_t keptAside;
        // A damaged file that cannot be moved goes to the unsavable list and not to the
        // unrecovered one, even when it has no good copy.
        bool blocked, listed, unsavable;
    } cases[] = {
        // A file gone while its good copy is sound is read from the copy, never started again.
        {"missing, good copy",
         {},
         kGood,
         false,
         Tavo::SavedFileOutcome::Recovered,
         kGood,
         kGood,
         0,
         false,
         false,
         false},
        {"missing, damaged copy", {}, kBad, false, Tavo::SavedFileOutcome::Missing, {}, kBad, 0, false, false, false},
        {"missing, no copy", {}, {}, false, Tavo::SavedFileOutcome::Missing, {}, {}, 0, false, false, false},
        {"good, no copy", kGood, {}, false, Tavo::SavedFileOutcome::Loaded, kGood, kGood, 0, false, false, false},
        {"good, older copy", kGood, kOlder, false, Tavo::SavedFileOutcome::Loaded, kGood, kGood, 0, false, false,
         false},
        {"damaged, good copy", kBad, kOlder, false, Tavo::SavedFileOutcome::Recovered, kOlder, kOlder, 1, false, false,
         false},
        {"damaged, damaged copy", kBad, kBad, false, Tavo::SavedFileOutcome::Damaged, {}, kBad, 1, false, true, false},
        {"damaged, no copy", kBad, {}, false, Tavo::SavedFileOutcome::Damaged, {}, {}, 1, false, true, false},
        {"damaged, cannot move", kBad, kOlder, true, Tavo::SavedFileOutcome::Recovered, kOlder, kOlder, 0, true, false,
         true},
        {"damaged, no copy, cannot move",
         kBad,
         {},
         true,
         Tavo::SavedFileOutcome::Damaged,
         {},
         {},
         0,
         true,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles memory;
        memory.movesFail = c.movesFail;
        if (!c.file.empty())
            memory.files["f"] = c.file;
        if (!c.copy.empty())
            memory.files["f.lastgood"] = c.copy;
        std::vector<std::string> lines;
        const Tavo::SavedFileRead read = Tavo::ReadSavedFile(
            memory.Access(), "f", IsGood, [&lines](const std::string& text, bool) { lines.push_back(text); });
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(memory.KeptAside("f"), c.keptAside);
        EXPECT_EQ(read.asidePath.empty(), c.keptAside == 0);
        EXPECT_EQ(read.writeBlocked, c.blocked);
        // A blocked file stays where it was. Otherwise "f" remains only if it existed and was not
        // moved aside, so a recovery hands back the copy's bytes without writing "f" again.
        EXPECT_EQ(memory.files.count("f") != 0, c.blocked || (c.keptAside == 0 && !c.file.empty()));
        // count() is used here because operator[] would create the missing entry.
        if (c.copyAfter.empty())
            EXPECT_EQ(memory.files.count("f.lastgood"), 0u);
        else
            EXPECT_EQ(memory.files["f.lastgood"], c.copyAfter);
        // The copy is written only when it differs from a good file.
        EXPECT_EQ(memory.saves.size(), c.outcome == Tavo::SavedFileOutcome::Loaded && c.copy != c.file ? 1u : 0u);
        // Taking a list also empties it, so each case starts with none left from the one before.
        EXPECT_EQ(Tavo::TakeUnrecoveredDamagedFiles(), c.listed ? std::vector<std::string>{"f"} : std::vector<std::string>{});
        EXPECT_EQ(Tavo::TakeUnsavableDamagedFiles(), c.unsavable ? std::vector<std::string>{"f"} : std::vector<std::string>{});
        // A plain load or a plain miss logs nothing, even when the load writes a new copy. Moving
        // aside, blocking and recovering each log at least one line.
        EXPECT_EQ(lines.empty(), c.keptAside == 0 && !c.blocked && c.outcome != Tavo::SavedFileOutcome::Recovered);
    }
}

TEST(SavedFileRecovery, ADamagedFileIsListedOnceUntilTaken)
{
    Tavo::TakeUnrecoveredDamagedFiles();
    // Each round has a fresh store, so both rounds find the same two paths damaged. Four damaged
    // reads must still give two entries.
    for (int i = 0; i < 2; ++i) {
        MemoryFiles memory;
        memory.files["f"] = kBad;
        memory.files["g"] = kBad;
        EXPECT_EQ(Tavo::ReadSavedFile(memory.Access(), "f", IsGood).outcome, Tavo::SavedFileOutcome::Damaged);
        EXPECT_EQ(Tavo::ReadSavedFile(memory.Access(), "g", IsGood).outcome, Tavo::SavedFileOutcome::Damaged);
    }
    EXPECT_EQ(Tavo::TakeUnrecoveredDamagedFiles(), (std::vector<std::string>{"f", "g"}));
    EXPECT_TRUE(Tavo::TakeUnrecoveredDamagedFiles().empty());
}

} // namespace
