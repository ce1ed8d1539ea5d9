#pragma once
// The application's background and foreground transitions as the SDK's parts observe them. The
// host posts them (when the program goes to the background and before it comes back); an
// observer's callbacks run on the posting thread.
#include <cstdint>
#include <functional>

namespace vokads {

using AppObserverId = std::uint64_t;

// Never 0; 0 is "no observer".
AppObserverId observeApplicationState(std::function<void()> didEnterBackground, std::function<void()> willEnterForeground);
void stopObservingApplicationState(AppObserverId id);

void postApplicationDidEnterBackground();
void postApplicationWillEnterForeground();

} // namespace vokads
