/*
 * Keeps the channels in the order they were added, stores the check that each one's start returns,
 * and later asks those checks which channels are still sending.
 */
#include "app/program/analytics/ProgramQuitFlush.h"

#include <utility>

namespace Tavo {

void ProgramQuitFlush::Add(std::string name, bool ownThread, Begin begin)
{
    mChannels.push_back({std::move(name), ownThread, std::move(begin), nullptr});
}

void ProgramQuitFlush::BeginAll()
{
    for (Channel& channel : mChannels)
        channel.settled = channel.begin();
}

bool ProgramQuitFlush::IsSettled(bool inBackground)
{
    return Unsettled(inBackground).empty();
}

std::vector<std::string> ProgramQuitFlush::Unsettled(bool inBackground)
{
    std::vector<std::string> names;
    // A channel without a check counts as settled. In the background so does one without its own
    // thread, and its check is not called.
    for (Channel& channel : mChannels)
        if (channel.settled && (channel.ownThread || !inBackground) && !channel.settled())
            names.push_back(channel.name);
    return names;
}

} // namespace Tavo
