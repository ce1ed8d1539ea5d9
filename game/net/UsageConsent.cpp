/*
 * Keeps one process-wide answer in an atomic, so threads can read and replace it without a lock.
 */
#include "game/net/UsageConsent.h"

#include <atomic>

namespace Tavo {

namespace {

std::atomic<UsageAnswer> gAnswer{UsageAnswer::kNone};

} // namespace

UsageAnswer UsageConsent::GetAnswer()
{
    return gAnswer.load();
}

void UsageConsent::SetAnswer(UsageAnswer answer)
{
    gAnswer.store(answer);
}

} // namespace Tavo
