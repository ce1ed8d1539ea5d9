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

// How many reports this thread has made, written or not. A caller that runs a whole operation
// (an action word, say) compares it before and after to learn whether the operation reached a
// seam the program left unset, without every step having to pass that along.
uint64_t UnwiredCallCount();

}  // namespace Tavo
