/*
 * Lays the frames end to end in one id container, each frame remembering where its ids start.
 */
#include "TavoAppFramework/reflection/runtime/RtIdStack.h"

namespace Tavo {

uint32_t RtIdStack::PushFrame(uint32_t count)
{
    Frame frame;
    frame.start = static_cast<uint32_t>(mIds.size());
    frame.count = count;
    mIds.resize(mIds.size() + count);
    mFrames.push_back(frame);
    return static_cast<uint32_t>(mFrames.size() - 1);
}

void RtIdStack::PopFrame(uint32_t frame)
{
    if (frame >= mFrames.size())
        return;
    // With frames 0 and 1 pushed, ending 0 first only marks it; ending 1 then removes both, so
    // frame numbers in use never shift.
    mFrames[frame].ended = true;
    while (!mFrames.empty() && mFrames.back().ended) {
        mIds.resize(mFrames.back().start);
        mFrames.pop_back();
    }
}

RtId& RtIdStack::At(uint32_t frame, uint32_t position)
{
    return mIds[mFrames[frame].start + position];
}

const RtId& RtIdStack::At(uint32_t frame, uint32_t position) const
{
    return mIds[mFrames[frame].start + position];
}

}  // namespace Tavo
