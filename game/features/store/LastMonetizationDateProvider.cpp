/*
 * Turns the saved date of the last purchase into whole days for ad targeting. The value -1 means
 * no purchase in the field, in the day count and in the file alike, so it is saved and sent like
 * any other value.
 */
#include "game/features/store/LastMonetizationDateProvider.h"

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

namespace Tavo {

LastMonetizationDateProvider::LastMonetizationDateProvider()
    : m_clock([] { return static_cast<int64_t>(std::time(nullptr)); })
{
}

LastMonetizationDateProvider& LastMonetizationDateProvider::GetInstance()
{
    static LastMonetizationDateProvider instance;
    return instance;
}

int32_t LastMonetizationDateProvider::GetDaysSinceLastPurchase() const
{
    if (m_date == -1)
        return -1;
    // Subtracting as doubles avoids int64_t overflow on extreme dates. The result is cut towards
    // zero: 172799 seconds give 1 day, and a date half a day ahead gives 0.
    const double days = std::trunc((static_cast<double>(m_clock()) - static_cast<double>(m_date)) / 86400.0);
    // A saved date far off either way is clamped rather than wrapped.
    if (days > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (days < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(days);
}

void LastMonetizationDateProvider::GetAdvertTargetingParams(AdvertTargetingParams& params)
{
    params["LstPrchDays"] = std::to_string(GetDaysSinceLastPurchase());
}

void LastMonetizationDateProvider::Save(StructuredData& writer) const
{
    writer.AddInt64("lastMonetizationDate", m_date);
}

void LastMonetizationDateProvider::Load(const StructuredData::Node* node)
{
    // A null node counts as one without the member, so the date is reset rather than left from
    // before.
    const StructuredData::Node* member = node != nullptr ? node->FindMember("lastMonetizationDate") : nullptr;
    m_date = member != nullptr && member->IsInt64() ? member->GetInt64Value() : -1;
}

}  // namespace Tavo
