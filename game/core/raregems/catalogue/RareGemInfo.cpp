/*
 * Answers lookups by gem id from a catalogue, a clock and a configuration source, giving null when
 * one it needs is absent. The clock is read on each descriptor lookup, so the same id can give
 * another answer once a different group becomes active.
 */
#include "game/core/raregems/catalogue/RareGemInfo.h"

#include <cmath>
#include <limits>

#include "TavoAppFramework/core/SystemGofer.h"
#include "game/core/raregems/catalogue/IRareGemConfigSource.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"

namespace Tavo {

namespace {

// Whole seconds of the application's clock, truncated; 0 for a clock that answers no number.
int64_t WholeSeconds(const IAppClock& clock) {
    const double seconds = clock.GetCurrentTimeSeconds();
    if (!std::isfinite(seconds)) return 0;
    constexpr double kLimit = 9.0e18;
    // Limits are checked before the cast, because converting a double outside the int64_t range is
    // undefined; 9.0e18 lies a little below the maximum of about 9.22e18.
    if (seconds >= kLimit) return std::numeric_limits<int64_t>::max();
    if (seconds <= -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(seconds);
}

}  // namespace

const RareGemDescriptor* RareGemInfo::GetRareGemDescriptor(const std::string& id) const {
    if (m_catalogue == nullptr || m_clock == nullptr) return nullptr;
    return m_catalogue->GetRareGemDescriptor(id, WholeSeconds(*m_clock));
}

const RareGemConfig* RareGemInfo::GetRareGemConfig(const std::string& id) const {
    return m_configs != nullptr ? m_configs->GetRareGemConfig(id) : nullptr;
}

}  // namespace Tavo
