#pragma once

// What the program has queued to send when it quits (the player-services tracking, the metrics
// batches, the analytics records, the user report): each channel hands its queue over when the
// quit begins and then answers whether it has settled, sent or failed and kept for the next
// launch. The run loop keeps the frames going, bounded, until every channel has.

#include <functional>
#include <string>
#include <vector>

namespace Tavo {

class ProgramQuitFlush {
public:
    // `begin` starts the channel's sending and returns its check. `ownThread`: the channel sends
    // on threads of its own, so it can still finish once the program is in the background and
    // draws no more frames; the others are pumped by the frames.
    using Begin = std::function<std::function<bool()>()>;
    void Add(std::string name, bool ownThread, Begin begin);

    void BeginAll();
    // Whether every channel has settled; `inBackground`: only those that send on their own
    // threads are still asked (the rest can do nothing more).
    bool IsSettled(bool inBackground);
    // The channels still sending (empty before BeginAll and once all have settled).
    std::vector<std::string> Unsettled(bool inBackground);

private:
    struct Channel {
        std::string name;
        bool ownThread = false;
        Begin begin;
        std::function<bool()> settled;
    };
    std::vector<Channel> mChannels;
};

} // namespace Tavo
