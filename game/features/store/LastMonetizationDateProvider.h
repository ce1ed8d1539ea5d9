#pragma once

// The date of the player's last purchase, offered to ad targeting as the
// whole days since then ("LstPrchDays"). Saved and loaded with the player's
// data.

#include <cstdint>
#include <functional>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/AdvertTargeting.h"

namespace Tavo {

class LastMonetizationDateProvider : public IAdvertTargetingProvider {
public:
    // Seconds since 1970 of the device clock.
    using DeviceClock = std::function<int64_t()>;

    LastMonetizationDateProvider();
    static LastMonetizationDateProvider& GetInstance();

    // -1: the player never bought anything.
    int64_t GetDate() const { return m_date; }
    void SetDate(int64_t secondsSince1970) { m_date = secondsSince1970; }
    void SetDeviceClock(DeviceClock clock) { m_clock = std::move(clock); }
    // -1 without a purchase; a date in the future gives a negative count.
    int32_t GetDaysSinceLastPurchase() const;

    void GetAdvertTargetingParams(AdvertTargetingParams& params) override;
    // Writes "lastMonetizationDate" into the object being written.
    void Save(StructuredData& writer) const;
    // A node without the member, or with another type, resets the date to -1.
    void Load(const StructuredData::Node* node);

private:
    int64_t m_date = -1;
    DeviceClock m_clock;
};

}  // namespace Tavo
