#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/features/boosts/screens/CLRareGemShareElement.h"

namespace Tavo {

// One friend row of the share popup: what the row shows and writes, and the friend's id, which
// only the share request carries (it is never logged).
struct RareGemShareEntry : RareGemShareFriend {
    std::string id;
};

// A player record as the share list reads it.
struct RareGemShareCandidate {
    std::string id;
    std::string name;
    std::string pictureUrl;
};

// The share popup's friend list and its controls, apart from the widgets: which friends are
// listed, which layout the popup shows, the select-all box and the Send button, and the telemetry
// of its buttons.
class RareGemShareList {
public:
    static constexpr int32_t kMaxFriends = 20;
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";
    static constexpr int32_t kTelemetryEvent = 3735;

    // Which layout the popup shows.
    enum State : int32_t { kNone = 0, kInvite = 1, kLogin = 2, kShare = 3 };

    // Shuffles ids in place when more than kMaxFriends are eligible.
    using Shuffle = std::function<void(std::vector<std::string>&)>;

    // The list is emptied first, so showing the popup again does not repeat its rows.
    void Refresh(bool loggedIn, const std::vector<RareGemShareCandidate>& users, const std::string& ownId,
                 const Shuffle& shuffle);
    // The animation of the state: "animation_Invite", "animation_Login", "animation_Share" (empty
    // before the first refresh).
    static const char* StateAnimation(int32_t state);

    // Every row takes the select-all box's state; Send follows it.
    void SetAllSelected(bool selected);
    // After a row changed: select-all is set when every row is (also with none); Send is enabled
    // when at least one row is.
    void UpdateSelectionControls();

    std::vector<std::string> SelectedIds() const;

    // The (key type, value) pairs of the events "RG Shared", "Invite Friends" and "Fb Connect".
    struct TelemetryContext {
        std::optional<double> lifetimeSpend;
        int64_t coinBalance = 0;
        std::string deviceId;
        std::string userId;
    };
    using Pairs = std::vector<std::pair<int32_t, std::string>>;
    static Pairs SharedEvent(const std::string& gemId, int32_t selectedCount, const TelemetryContext& context);
    static Pairs InviteEvent(const TelemetryContext& context);
    static Pairs ConnectEvent(const TelemetryContext& context);

    std::vector<RareGemShareEntry>& Entries() { return m_entries; }
    const std::vector<RareGemShareEntry>& Entries() const { return m_entries; }
    int32_t GetState() const { return m_state; }
    bool IsSelectAllChecked() const { return m_selectAll; }
    bool IsSendEnabled() const { return m_sendEnabled; }

private:
    std::vector<RareGemShareEntry> m_entries;
    int32_t m_state = kNone;
    bool m_selectAll = false;
    bool m_sendEnabled = false;
};

}  // namespace Tavo
