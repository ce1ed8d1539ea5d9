#pragma once

// Builds the name an animation's "Remap" pair gives a source name: the
// source's matched span [start, end) is replaced as the to-pattern says. A
// '*' first in the to-pattern stands for the part of the source before the
// span, a '*' last for the part after it; the text between is copied as it
// stands (a '*' elsewhere included) and case never changes.
//
// The result lives in one string per thread that every call overwrites;
// callers copy it before the next call.

#include <string>

namespace Tavo {

// A span outside the source is clamped to it.
const std::string& BuildRemappedName(const std::string& source, int start, int end, const std::string& toPattern);

}  // namespace Tavo
