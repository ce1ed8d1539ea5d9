/*
 * Keeps the player's paid, free, tutorial and ad spin state together with one progress record for
 * each board type. Parsing replaces the counts from structured data, while the remembered ids and
 * the expiry notice are loaded from the registry on construction and written back by their
 * setters. The queries combine these fields with the clock and limit services.
 */
#include "game/features/spinboard/records/SpinBalance.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "game/features/spinboard/records/SpinBoardInfo.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

// Clears first, so a null node or an unreadable count leaves 0 and not the previous usage.
void SpinAdUsage::Parse(const StructuredData::Node* node)
{
    boardId.clear();
    count = 0;
    if (node == nullptr) return;
    const char* id = node->GetMemberString("boardId", "");
    boardId = id ? id : "";
    const char* text = node->GetMemberString("count", "0");
    if (text == nullptr || *text == '\0') return;
    // strtoll reports overflow through errno but never resets it, so an old error would make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // The whole text must be a number that fits 32 bits: "7" is taken, "7x" leaves the count at 0.
    if (errno != 0 || end == text || *end != '\0' || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return;
    count = static_cast<int32_t>(value);
}

SpinBalance::SpinBalance(SpinBalanceServices services) : m_services(std::move(services))
{
    // Both records exist from here on, which lets ParseBoardProgress use them without a null
    // check.
    m_progress[kSpinBoardRegular] = std::make_shared<SpinBoardProgress>();
    m_progress[kSpinBoardPremium] = std::make_shared<SpinBoardProgress>();
    m_adRewardSource = m_services.registryString(kAdRewardSourceKey);
    m_premiumBoardId = m_services.registryString(kPremiumBoardIdKey);
    m_regularBoardId = m_services.registryString(kRegularBoardIdKey);
    m_premiumExpiryNotice = m_services.registryInt64(kPremiumExpiryNoticeKey);
}

void SpinBalance::ParseBalance(const StructuredData::Node& node)
{
    m_tutorialSpins = 0;
    // A missing or out-of-range paid balance keeps the current one, whereas a missing free balance
    // or ad-spin count below falls back to none.
    const int64_t paid = node.GetMemberInt64("paidBalance", m_paid);
    SetPaidBalance(paid < std::numeric_limits<int32_t>::min() || paid > std::numeric_limits<int32_t>::max()
                       ? m_paid
                       : static_cast<int32_t>(paid));
    m_freeSpin = node.GetMemberInt64("freeBalance", 0) > 0;
    m_nextFree = node.GetMemberInt64("nextFree", m_nextFree);
    const int64_t adSpins = node.GetMemberInt64("freeAdSpin", 0);
    m_freeAdSpins = adSpins < 0 || adSpins > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(adSpins);
    ParseBoardProgress(node.GetMemberObject("progress"));
}

void SpinBalance::ParseBoardProgress(const StructuredData::Node* node)
{
    // Both records are loaded on each call, with null for a section the node lacks.
    m_progress[kSpinBoardRegular]->Load(node ? node->GetMemberObject("regular") : nullptr);
    m_progress[kSpinBoardPremium]->Load(node ? node->GetMemberObject("premium") : nullptr);
}

void SpinBalance::SetPaidBalance(int32_t paid)
{
    if (paid == m_paid) return;
    m_paid = paid;
    // Sent only on a real change and after the assignment, so the payload points at the new value.
    SpinBoardMessages::Send(SpinBoardMessages::kPaidSpinsChanged, &m_paid);
}

void SpinBalance::StoreId(std::string& field, const char* key, const std::string& id)
{
    // An unchanged id costs no registry write.
    if (field == id) return;
    field = id;
    m_services.setRegistryString(key, id);
}

void SpinBalance::SetAdRewardSource(const std::string& id) { StoreId(m_adRewardSource, kAdRewardSourceKey, id); }
void SpinBalance::SetPremiumBoardId(const std::string& id) { StoreId(m_premiumBoardId, kPremiumBoardIdKey, id); }
void SpinBalance::SetRegularBoardId(const std::string& id) { StoreId(m_regularBoardId, kRegularBoardIdKey, id); }

void SpinBalance::SetPremiumBoardExpiryNotificationTime(int64_t time)
{
    m_premiumExpiryNotice = time;
    m_services.setRegistryInt64(kPremiumExpiryNoticeKey, time);
}

bool SpinBalance::HasFreeSpin() const
{
    if (m_freeSpin) return true;
    // A next-free time below 1 means none is scheduled; with 1000 the spin is available from
    // second 1000 on.
    return m_nextFree >= 1 && Now() >= static_cast<double>(m_nextFree);
}

int32_t SpinBalance::GetAdSpinsUsed() const
{
    // The count belongs to one board, so usage recorded for another id than the current ad reward
    // source counts as 0.
    return m_adUsage.boardId == m_adRewardSource ? m_adUsage.count : 0;
}

bool SpinBalance::IsAdSpinLimitReached() const
{
    const bool spender = m_services.lifetimeSpent() > 0.0;
    // Without a limit service the limit is 0, and as 0 used is already >= 0, no ad spin is left.
    const int32_t limit = m_services.dailySpinAdLimit.CallOr(0, spender);
    return GetAdSpinsUsed() >= limit;
}

SpinBoardProgress* SpinBalance::GetProgress(int32_t type) const
{
    auto it = m_progress.find(type);
    // Null for an unknown type; otherwise the record remains owned by this balance.
    return it == m_progress.end() ? nullptr : it->second.get();
}

} // namespace Tavo
