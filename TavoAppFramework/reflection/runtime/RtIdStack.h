#pragma once

// A growable stack of ids shared by nested table iterators: each iterator
// pushes a frame holding its snapshot and drops it when it ends. Ids are kept
// in a deque, so growing the stack for a nested frame never moves the ids of
// the frames below: references into a frame being walked stay good.

#include "TavoAppFramework/reflection/runtime/RtId.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Tavo {

class RtIdStack {
public:
    RtIdStack() = default;
    RtIdStack(const RtIdStack&) = delete;
    RtIdStack& operator=(const RtIdStack&) = delete;

    // Pushes a frame of `count` null ids and answers its number.
    uint32_t PushFrame(uint32_t count);
    // Ends a frame. Frames should end in the reverse order of their pushes;
    // one that ends early is kept (unused) until the frames above it end.
    void PopFrame(uint32_t frame);

    RtId& At(uint32_t frame, uint32_t position);
    const RtId& At(uint32_t frame, uint32_t position) const;

    uint32_t GetFrameCount() const { return static_cast<uint32_t>(mFrames.size()); }
    uint32_t GetIdCount() const { return static_cast<uint32_t>(mIds.size()); }

private:
    struct Frame {
        uint32_t start = 0;
        uint32_t count = 0;
        bool ended = false;
    };

    std::deque<RtId> mIds;
    std::vector<Frame> mFrames;
};

}  // namespace Tavo
