#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tavo {

// A seam is a hook the program's assembly is meant to set: a member of a services record, a
// default method of a host interface, a task kind of a factory. One called while unset does
// nothing, so it says so: the first report of a name writes the line "unwired: <name>" to standard
// error, and later reports of that name write nothing, so a hook called every frame costs one
// line. Names read "<Record>::<member>" ("FeatureServices::startDeleteAccount"). Thread-safe.
void ReportUnwired(std::string_view name);

// The names reported since the process started or the last reset, in the order of their first
// report.
std::vector<std::string> UnwiredReports();

// Forgets every report, so that each name is written once more (tests).
void ResetUnwiredReports();

// How many reports this thread has made at its current level, written or not. A caller that runs
// a whole operation (an action word, say) compares it before and after to learn whether the
// operation reached a seam the program left unset, without every step having to pass that along.
// What a set seam's hook reaches in turn is the hook's own affair (UnwiredHookScope): a word
// whose hook opens a screen fails on its own seams, not on the ones that screen leaves unset.
uint64_t UnwiredCallCount();

// While one lives, the reports of this thread count for the code inside it only: when it ends the
// count is put back to what it was when it began. A set seam runs its hook inside one.
class UnwiredHookScope {
public:
    UnwiredHookScope();
    ~UnwiredHookScope();
    UnwiredHookScope(const UnwiredHookScope&) = delete;
    UnwiredHookScope& operator=(const UnwiredHookScope&) = delete;

private:
    uint64_t m_saved;
};

}  // namespace Tavo
