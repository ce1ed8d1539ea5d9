#include "game/screens/common/CountingNumberLabel.h"

#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "engine/ui/Text.h"

namespace Tavo {

namespace {

std::string GroupedText(int64_t amount)
{
    // Balances are never negative; a negative amount still shows its sign.
    return WideToNarrowString(amount < 0 ? FormatGroupedInt64(amount) : FormatGroupedUInt64(static_cast<uint64_t>(amount)));
}

}  // namespace

void CountingNumberLabel::SetTarget(int64_t amount, bool animate)
{
    start = target;
    target = amount;
    if (!animate)
        SetValue(amount);
    elapsed = 0.0f;
}

void CountingNumberLabel::SetValue(int64_t amount)
{
    value = amount;
    if (text)
        text->setString(GroupedText(amount));
}

void CountingNumberLabel::Update(float dt)
{
    elapsed += dt;
    float progress = duration > 0.0f ? elapsed / duration : 1.0f;
    if (!(progress < 1.0f))
        progress = 1.0f;
    if (progress >= 1.0f) {
        SetValue(target);
    } else {
        // The step is worked out in long double, so a change beyond 2^24 still lands on whole
        // numbers and the difference of two far-apart amounts cannot overflow; the product is cut
        // toward zero.
        const long double step = (static_cast<long double>(target) - static_cast<long double>(start)) *
                                 static_cast<long double>(progress);
        SetValue(start + static_cast<int64_t>(step));
    }
    if (text)
        text->setString(GroupedText(value) + suffix);
}

}  // namespace Tavo
