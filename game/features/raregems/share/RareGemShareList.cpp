/*
 * Works out what the share popup shows from the login state and the player records, without
 * touching a widget. Refresh settles the layout and builds the rows; SetAllSelected and
 * UpdateSelectionControls then bring the select-all and Send flags in line with the rows' ticks,
 * which SelectedIds reads for the share request. The event builders are static and share one
 * ten-pair layout, differing in the name and the two pairs after it.
 */
#include "game/features/raregems/share/RareGemShareList.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Tavo {

namespace {

// Six decimals: 4.99 gives "4.990000", and an unknown spend gives "-1.000000". A text too long for
// the buffer is cut, not written past its end.
std::string FormatSpend(const std::optional<double>& spend)
{
    char text[64];
    std::snprintf(text, sizeof text, "%lf", spend.value_or(-1.0));
    return text;
}

// Pairs 1 to 10 of a share-popup event; pairs 2 and 3 differ by event.
RareGemShareList::Pairs SharePopupEvent(const char* name, std::pair<int32_t, std::string> second,
                                        std::pair<int32_t, std::string> third,
                                        const RareGemShareList::TelemetryContext& context)
{
    // The order carries meaning: the empty {0, ""} pairs hold their positions so that the later
    // values keep theirs.
    return {
        {15, name},
        std::move(second),
        std::move(third),
        {0, ""},
        {0, ""},
        {15, FormatSpend(context.lifetimeSpend)},
        {15, std::to_string(static_cast<long long>(context.coinBalance))},
        {15, context.deviceId},
        {15, context.userId},
        {0, ""},
    };
}

}  // namespace

void RareGemShareList::Refresh(bool loggedIn, const std::vector<RareGemShareCandidate>& users,
                               const std::string& ownId, const Shuffle& shuffle)
{
    m_entries.clear();
    if (!loggedIn) {
        m_state = kLogin;
        return;
    }
    std::vector<std::string> ids;
    for (const RareGemShareCandidate& user : users)
        if (!user.id.empty() && user.id != ownId && user.id != kDefaultUserId)
            ids.push_back(user.id);
    if (ids.empty()) {
        m_state = kInvite;
        return;
    }
    // With 25 eligible ids, all 25 are shuffled and the first 20 stay. Without a shuffle the first
    // 20 in record order stay; calling an empty std::function would throw.
    if (ids.size() > static_cast<size_t>(kMaxFriends)) {
        if (shuffle)
            shuffle(ids);
        ids.resize(kMaxFriends);
    }
    // The set only decides who is in. The rows are built from the users, so they keep the record
    // order and not the shuffled one.
    const std::set<std::string> kept(ids.begin(), ids.end());
    m_state = kShare;
    std::set<std::string> listed;
    for (const RareGemShareCandidate& user : users) {
        // A record listed twice under one id gives one row.
        if (!kept.count(user.id) || !listed.insert(user.id).second)
            continue;
        RareGemShareEntry entry;
        // Counted from the rows made so far, so the numbers run from 1 without gaps even when
        // records are skipped.
        entry.number = static_cast<int32_t>(m_entries.size()) + 1;
        entry.name = user.name;
        entry.id = user.id;
        entry.pictureUrl = user.pictureUrl;
        entry.selected = true;
        m_entries.push_back(std::move(entry));
    }
}

const char* RareGemShareList::StateAnimation(int32_t state)
{
    switch (state) {
    case kInvite: return "animation_Invite";
    case kLogin: return "animation_Login";
    case kShare: return "animation_Share";
    default: return "";
    }
}

void RareGemShareList::SetAllSelected(bool selected)
{
    for (RareGemShareEntry& entry : m_entries)
        entry.selected = selected;
    m_selectAll = selected;
    m_sendEnabled = selected;
}

void RareGemShareList::UpdateSelectionControls()
{
    const auto isSelected = [](const RareGemShareEntry& entry) { return entry.selected; };
    // With three rows and one unticked, the box clears and Send stays enabled. On an empty list
    // all_of is true and any_of false.
    m_selectAll = std::all_of(m_entries.begin(), m_entries.end(), isSelected);
    m_sendEnabled = std::any_of(m_entries.begin(), m_entries.end(), isSelected);
}

std::vector<std::string> RareGemShareList::SelectedIds() const
{
    std::vector<std::string> ids;
    for (const RareGemShareEntry& entry : m_entries)
        if (entry.selected)
            ids.push_back(entry.id);
    return ids;
}

RareGemShareList::Pairs RareGemShareList::SharedEvent(const std::string& gemId, int32_t selectedCount,
                                                      const TelemetryContext& context)
{
    return SharePopupEvent("RG Shared", {15, gemId}, {14, std::to_string(selectedCount)}, context);
}

RareGemShareList::Pairs RareGemShareList::InviteEvent(const TelemetryContext& context)
{
    return SharePopupEvent("Invite Friends", {15, "Button Clicked"}, {14, ""}, context);
}

RareGemShareList::Pairs RareGemShareList::ConnectEvent(const TelemetryContext& context)
{
    return SharePopupEvent("Fb Connect", {0, ""}, {14, ""}, context);
}

}  // namespace Tavo
