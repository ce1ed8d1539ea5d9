#include "game/features/meta/RateMyAppManager.h"

namespace Tavo {

StoreReviewHooks& GetStoreReviewHooks()
{
    static StoreReviewHooks hooks;
    return hooks;
}

bool VersionAtLeast(const std::string& version, const std::string& minimum)
{
    // Each text gives its numbers in order; a number stops at its first non-digit, and the next
    // number starts after the next dot.
    const auto next = [](const std::string& text, size_t& at) {
        unsigned long long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (value < 100000000ULL) value = value * 10 + static_cast<unsigned>(text[at] - '0');
            ++at;
        }
        while (at < text.size() && text[at] != '.') ++at;
        if (at < text.size()) ++at;
        return value;
    };
    size_t a = 0, b = 0;
    while (a < version.size() || b < minimum.size()) {
        const unsigned long long left = next(version, a), right = next(minimum, b);
        if (left != right) return left > right;
    }
    return true;
}

bool RequestStoreReview()
{
    const StoreReviewHooks& hooks = GetStoreReviewHooks();
    if (!hooks.systemVersion || !hooks.requestReview) return false;
    if (!VersionAtLeast(hooks.systemVersion(), "10.3")) return false;
    hooks.requestReview();
    return true;
}

RateMyAppManager& RateMyAppManager::GetInstance()
{
    // Made on first use and never destroyed: callers may ask during shutdown.
    static RateMyAppManager* instance = new RateMyAppManager();
    return *instance;
}

bool RateMyAppManager::ShowIfPending()
{
    if (!mPending) return false;
    mPending = false;
    RequestStoreReview();
    return true;
}

}  // namespace Tavo
