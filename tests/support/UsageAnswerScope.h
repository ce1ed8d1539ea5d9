#pragma once

// The player's usage-sharing answer for the length of a test (or of a fixture), and no answer
// again after it, so the process-wide gate never carries one test's answer into the next.

#include "game/net/UsageConsent.h"

namespace Tavo::test {

struct UsageAnswerScope {
    explicit UsageAnswerScope(UsageAnswer answer = UsageAnswer::kAccepted) { UsageConsent::SetAnswer(answer); }
    ~UsageAnswerScope() { UsageConsent::SetAnswer(UsageAnswer::kNone); }
    UsageAnswerScope(const UsageAnswerScope&) = delete;
    UsageAnswerScope& operator=(const UsageAnswerScope&) = delete;
};

} // namespace Tavo::test
