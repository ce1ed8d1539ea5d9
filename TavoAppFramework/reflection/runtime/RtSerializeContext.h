#pragma once

// What an object is given when it is read from or written to RTON.

#include <string>

namespace Tavo {

class RtonDocument;
class RtonWriter;

// The serializer of the reflection layer: it either reads (from a loaded
// document) or writes (through a writer), as its reading flag says.
struct RtonSerializer {
    RtonDocument* mReader = nullptr;
    RtonWriter* mWriter = nullptr;
    bool mReading = false;
};

struct RtSerializeContext {
    RtonSerializer* mSerializer = nullptr;
    // Member under which the object is read or written; empty for an array
    // element or the document root.
    std::string mMemberName;
    // Handed to the reflection layer unchanged.
    const void* mPassThrough = nullptr;
};

}  // namespace Tavo
