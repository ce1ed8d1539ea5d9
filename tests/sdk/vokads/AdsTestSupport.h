#pragma once
// Helpers shared by the ads SDK's tests.
#include "sdk/vokads/core/Helpers.h"

#include <gtest/gtest.h>

namespace vokads::test {

// JSON text the test wrote itself; a typo fails the test instead of crashing it.
inline Json parse(const char* text)
{
    std::optional<Json> parsed = jsonFromString(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(Json(nullptr));
}

} // namespace vokads::test
