#pragma once

#include <string>
#include <vector>

namespace Tavo {

// The registry of the seams that live in the process (Seam.h): each registers itself when it is
// made and leaves when it is destroyed, so that after the program's assembly it can say which
// hooks nobody set, before any of them is called. Thread-safe.

// Declares a seam whose feature this platform has nothing behind (no such service exists here):
// it is left out of UnsetSeams. Its declaration says why in a comment.
struct NotOnThisPlatform {
    explicit NotOnThisPlatform() = default;
};

// Declares a seam the feature works without, which may stay unset for good (an observer only some
// users set): it is left out of UnsetSeams and reports nothing. Its declaration says why.
struct MayStayUnset {
    explicit MayStayUnset() = default;
};

// How the registry reads a seam of any signature: its name, and whether it is a hook left unset
// (not one declared NotOnThisPlatform or MayStayUnset, nor the husk a hook was moved out of).
struct SeamProbe {
    const char* (*name)(const void* seam);
    bool (*leftUnset)(const void* seam);
};

// A seam enters the registry with its constructor and leaves it with its destructor.
void RegisterSeam(const void* seam, const SeamProbe* probe);
void UnregisterSeam(const void* seam);

// Held while a seam changes what its probe reads: the listing, which reads every seam under the same
// lock, then sees the seam before the change or after it. A seam is neither made nor destroyed
// while one is held.
class SeamChange {
public:
    SeamChange();
    ~SeamChange();
    SeamChange(const SeamChange&) = delete;
    SeamChange& operator=(const SeamChange&) = delete;
};

// The names of the live seams whose hook is unset, sorted, each once: not those declared
// NotOnThisPlatform or MayStayUnset, nor those whose hook was moved to another seam.
std::vector<std::string> UnsetSeams();

}  // namespace Tavo
