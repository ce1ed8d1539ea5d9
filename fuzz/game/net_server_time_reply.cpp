// fuzz-deps: krusp_net tavo_reflection
// The game server's reply to the server-time request, of any bytes (JSON text), through the
// request task's reply code into the application's server clock. Aborts when the task ends other
// than done or failed, when it is done without setting the clock or sets it without being done,
// or when the clock it sets is not the reply's time (or the clock as it was, without one).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/support/FuzzTaskReply.h"
#include "game/net/NetAppServices.h"
#include "game/net/ReplyHeader.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/URLManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::StructuredData reply;
    if (!ReadFuzzReply(data, size, reply))
        return 0;
    FuzzClockServices clock;
    Tavo::SetNetAppServices(&clock);
    const bool accepted = Tavo::VXReadResponseHeader(reply, "fuzz") == Tavo::RESPONSE_SUCCESS;
    const Tavo::StructuredData::Node* time = reply.Find("$.currentServerTime");
    const double expected = time && time->IsInt64() ? static_cast<double>(time->GetInt64Value()) : clock.mTime;
    Tavo::VXGetCurrentServerTimeTask task(nullptr, std::make_shared<Tavo::URLManager>(nullptr));
    task.ServiceRequestCompleted(reply, 0);
    Tavo::SetNetAppServices(nullptr);
    const bool done = task.GetStatus() == Tavo::TASK_DONE;
    if (!TaskEnded(task))
        __builtin_trap();
    if (done != accepted || clock.mSets != (done ? 1 : 0))
        __builtin_trap();
    if (done && (!std::isfinite(clock.mTime) || clock.mTime != expected))
        __builtin_trap();
    return 0;
}
