#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/raregems/offers/IRareGemOfferHost.h"
#include "game/data/RareGemInventory.h"
#include "game/features/raregems/IRareGemTrackerHost.h"
#include "game/features/raregems/RareGemTrackerState.h"

namespace Tavo {

class RareGemDescriptor;

// The one place through which the game reads and changes the player's rare-gem state: which gem is
// equipped and active for the next round, what it costs, whether it may be used, its art, name and
// picture, the offers and streaks before a round and the payment at its start. It keeps no state
// of its own: it refers to the player's fields and the host, so it is cheap to make where needed.
class RareGemTracker : public IRareGemOfferHost {
public:
    static constexpr int32_t kMsgRareGemEquipped = 85;
    static constexpr int32_t kMsgRareGemUnequipped = 86;
    static constexpr int32_t kTrackingEventRoundStart = 3645;

    // Neither is owned; both must outlive the tracker.
    RareGemTracker(RareGemTrackerState& state, IRareGemTrackerHost& host) : m_state(state), m_host(host) {}

    // ---- queries ------------------------------------------------------------------------------
    // Empty during the first-time tutorial; the daily challenge's gem during its round; else the
    // equipped gem.
    std::string GetActiveRareGem() override;
    bool HasActiveRareGem() { return !GetActiveRareGem().empty(); }
    const RareGemDescriptor* GetRareGemDescriptor(const std::string& id);
    const std::vector<RareGemDescriptor>* GetRareGemDescriptors();
    bool IsSupportedRareGem(const std::string& id);
    bool IsDynamicRareGem(const std::string& id);
    // Whether the boosts that act through a rare gem (Gemerator, RGDash) work with this gem: a
    // gem the server defines (a dynamic catalogue entry) whose special-gem configuration drops
    // no tokens; a missing configuration drops none.
    bool SupportsGemBoosts(const std::string& id);
    std::vector<std::string> GetFeaturedRareDudu();
    const RareGemConfig* GetRareGemConfig(const std::string& id) { return m_host.GetRareGemConfig(id); }
    std::string GetLinkedFinisherName(const std::string& id);
    bool IsRareGemAvailable(const std::string& id, bool ignoreVaulted) override;
    std::wstring GetRareGemDisplayName(const std::string& id);
    // The name of a gem the game ships with (empty for any other gem).
    static std::wstring BuiltInDisplayName(const std::string& id);
    // The gem's picture on the assets server; an id with characters outside letters, digits, '-',
    // '_' and '.' is percent-encoded so that it stays one path segment.
    std::string GetRareGemImageUrl(const std::string& id);
    int32_t GetRareGemPrice() const { return m_state.price; }
    const std::string& GetEquippedRareGem() const { return m_state.equippedGem; }
    int32_t GetStreak() const { return m_state.streak; }
    void GetAdvertTargetingParams(std::map<std::string, std::string>& params);

    // ---- changes ------------------------------------------------------------------------------
    // Equips the gem for the coming rounds; the price is paid at each round start. The coin display
    // shows the balance less the price from now on.
    void EquipRareGem(const std::string& id, int32_t price, const InventoryEntryKey& grant);
    void UnequipRareGem() override { EquipRareGem(std::string(), 0, InventoryEntryKey()); }
    // Equips without payment, messages or art. A different gem also drops the price (-1), so the
    // next round never charges the previous gem's price.
    void SetEquippedRareGem(const std::string& id);
    // A replay's temporary gem, and its undoing; restoring to no gem also clears the equipped name.
    void OverrideRareGem(const std::string& id);
    void RestoreOverriddenRareGem();
    void LoadRareGemAssets(const std::string& id, int32_t variant);
    void UnloadRareGemAssets(const std::string& id);
    void UnloadEquippedRareGemAssets() { UnloadRareGemAssets(m_state.equippedGem); }
    // Adds uses of a gem to the player's owned rare dudu and marks it granted and known. Only a
    // gem the active catalogue lists counts as consumable; any other gem, an empty id or a count
    // below 1 changes nothing (false).
    bool GrantRareGem(const std::string& id, int32_t uses);
    int32_t GetOwnedUses(const std::string& id) const;
    bool IsGrantedRareGem(const std::string& id) const { return m_state.grantedGems.count(id) > 0; }
    void SetNextOfferRareGem(const std::string& id);
    void ClearNextOfferRareGem() { m_state.harvestedGem.clear(); }
    void ResetCounters();

    // ---- offers and streaks -------------------------------------------------------------------
    std::string ChooseRareGemOffer();
    void UpdateStreakAfterRound(const std::string& id, bool counted);
    void RestoreContinuousStreak(const std::string& id, bool continuous);
    // -1 for a gem the active group does not list.
    int32_t GetStreakPrice(const std::string& id);

    // ---- round start --------------------------------------------------------------------------
    // Consumes the inventory's pending grant, reports the round's gem and spends its price. True
    // when the round keeps its gem; a spend the balance cannot cover unequips the gem, so the
    // round starts without it (false).
    bool ConsumeRareGemAtRoundStart(const std::string& source);
    void ReportRareGemMetrics(bool harvested, const std::string& gemId, int32_t price);

    // ---- the rest of the offer host -----------------------------------------------------------
    void ClearHarvestLaunchFlags() override { m_host.ClearHarvestLaunchFlags(); }
    bool IsRareGemOfferUnlocked() override { return m_host.IsRareGemOfferUnlocked(); }
    const RareGemMenuGroup* GetActiveMenuGroup() override { return m_host.GetActiveMenuGroup(); }
    bool IsDailyChallengeActive() override { return m_host.IsDailyChallengeActive(); }

private:
    void TakeBackDisplayDeduction();

    RareGemTrackerState& m_state;
    IRareGemTrackerHost& m_host;
};

}  // namespace Tavo
