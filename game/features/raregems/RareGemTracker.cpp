/*
 * Keeps the equipped rare gem, its price, its art and the coin display in step. Equipping swaps
 * the art and shows the price as a provisional deduction, which is taken back at the next equip or
 * when the round starts and the real spend is made. Queries ask the host for the active catalogue
 * group and the downloaded records each time, so their answers change with the catalogue. The
 * active gem can differ from the equipped one, because the tutorial and the daily challenge take
 * precedence. Offer and streak rules are delegated to RareGemOffers, which works on the same
 * state.
 */
#include "game/features/raregems/RareGemTracker.h"

#include <cstdint>

#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/catalogue/RareGemIds.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/core/raregems/offers/RareGemOffers.h"

namespace Tavo {

namespace {

namespace Ids = KruspCore::RareGemIds;

// The resource group of a built-in gem's round art; scaled groups get "_2X" on tall screens.
struct BuiltInArtGroup {
    const char* id;
    const char* group;
    bool scaled;
};
constexpr BuiltInArtGroup kBuiltInArt[] = {
    {Ids::kZirorOvor, "EXP_RAREGEM_ZIROROVOR", false},
    {Ids::kDazuzuzAzuri, "EXP_RAREGEM_PHOENIX", false},
    {Ids::kRodudezIziru, "EXP_RAREGEM_RIVERE", true},
    {Ids::kVozevor, "EXP_RAREGEM_VOZEVOR", true},
};

// Null for a gem without an entry, such as Ids::kZuvevadod; loading and unloading then skip the
// resource group.
const BuiltInArtGroup* FindBuiltInArt(const std::string& id)
{
    for (const BuiltInArtGroup& art : kBuiltInArt)
        if (id == art.id)
            return &art;
    return nullptr;
}

struct BuiltInName {
    const char* id;
    const wchar_t* name;
};
constexpr BuiltInName kBuiltInNames[] = {
    {Ids::kZuvevadod, L"ZUVEVADOD"},       {Ids::kVozevor, L"VOZ'E VOR"},
    {Ids::kDazuzuzAzuri, L"DAZUZUZ AZURI"}, {Ids::kRodudezIziru, L"RODUDEZ IZIRU"},
    {Ids::kZirorOvor, L"ZIROR OVOR"},
};

// Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
// 0x00E9. The bytes are not decoded, so a multi-byte UTF-8 character becomes several wide ones.
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide.push_back(static_cast<wchar_t>(c));
    return wide;
}

// Percent-encodes an id so that it stays a single path segment: "a/b" becomes "a%2Fb". A dot is
// left plain in "v1.2", but an id that is just "." or ".." is encoded, as it would otherwise read
// as a directory step.
std::string EncodePathSegment(const std::string& id)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && id != "." && id != "..");
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace

// ---- queries ------------------------------------------------------------------------------------

std::string RareGemTracker::GetActiveRareGem()
{
    if (m_host.IsTutorialRunning())
        return std::string();
    if (m_host.IsDailyChallengeActive())
        return m_host.GetDailyChallengeGem();
    return m_state.equippedGem;
}

// The result points into the active group's own list, so it must not be kept beyond the life of
// that group.
const RareGemDescriptor* RareGemTracker::GetRareGemDescriptor(const std::string& id)
{
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    return group ? FindRareGemDescriptor(group->mDescriptors, id) : nullptr;
}

const std::vector<RareGemDescriptor>* RareGemTracker::GetRareGemDescriptors()
{
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    return group ? &group->mDescriptors : nullptr;
}

bool RareGemTracker::IsSupportedRareGem(const std::string& id)
{
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    return group && Tavo::IsSupportedRareGem(group->mDescriptors, id);
}

bool RareGemTracker::IsDynamicRareGem(const std::string& id)
{
    const RareGemDescriptor* descriptor = GetRareGemDescriptor(id);
    return descriptor && descriptor->mIsDynamic;
}

bool RareGemTracker::SupportsGemBoosts(const std::string& id)
{
    if (!IsDynamicRareGem(id))
        return false;
    const RareGemConfig* config = m_host.GetRareGemConfig(id);
    // A missing record counts as supporting boosts; a record that names a token type rules them
    // out.
    return config == nullptr || config->tokenType.empty();
}

std::vector<std::string> RareGemTracker::GetFeaturedRareDudu()
{
    std::vector<std::string> featured;
    if (const std::vector<RareGemDescriptor>* descriptors = GetRareGemDescriptors())
        for (const RareGemDescriptor& descriptor : *descriptors)
            if (descriptor.mIsFeatured)
                featured.push_back(descriptor.mId);
    return featured;
}

std::string RareGemTracker::GetLinkedFinisherName(const std::string& id)
{
    const RareGemConfig* config = m_host.GetRareGemConfig(id);
    return config ? config->characterId : std::string();
}

// Every check has to pass: vaulting (unless ignored), a record for a downloaded gem, the linked
// finisher, an active group and finally the catalogue's own support test. An id without a
// descriptor skips the first two and is left to the later ones.
bool RareGemTracker::IsRareGemAvailable(const std::string& id, bool ignoreVaulted)
{
    const RareGemDescriptor* descriptor = GetRareGemDescriptor(id);
    const RareGemConfig* config = m_host.GetRareGemConfig(id);
    if (descriptor) {
        if (!ignoreVaulted && descriptor->mIsVaulted)
            return false;
        if (descriptor->mIsDynamic && !config)
            return false;
    }
    if (config && !config->characterId.empty() && !m_host.IsFinisherAvailable(config->characterId))
        return false;
    const RareGemMenuGroup* group = m_host.GetActiveMenuGroup();
    if (!group)
        return false;
    if (id == Ids::kVozevor && !m_host.ResourceFileExists("EXP_RAREGEM_VOZEVOR"))
        return false;
    return Tavo::IsSupportedRareGem(group->mDescriptors, id);
}

std::wstring RareGemTracker::BuiltInDisplayName(const std::string& id)
{
    for (const BuiltInName& builtIn : kBuiltInNames)
        if (id == builtIn.id)
            return builtIn.name;
    return std::wstring();
}

std::wstring RareGemTracker::GetRareGemDisplayName(const std::string& id)
{
    // The fixed names come first and need no catalogue, so a built-in gem has its name even while
    // no group is active.
    if (std::wstring builtIn = BuiltInDisplayName(id); !builtIn.empty())
        return builtIn;
    const RareGemDescriptor* descriptor = GetRareGemDescriptor(id);
    if (!descriptor || !descriptor->mIsDynamic)
        return std::wstring();
    const RareGemConfig* config = m_host.GetRareGemConfig(id);
    return Widen(config ? config->title : descriptor->mTitle);
}

std::string RareGemTracker::GetRareGemImageUrl(const std::string& id)
{
    if (id.empty())
        return std::string();
    // No slash is added after the base address, so it has to end with one. With version 12 and id
    // "a b" the rest is "iphone/12/inventory/a%20b_2x.png".
    return m_host.GetAssetsBaseUrl() + "iphone/" + std::to_string(m_host.GetClientVersionCode()) + "/inventory/" +
           EncodePathSegment(id) + "_2x.png";
}

void RareGemTracker::GetAdvertTargetingParams(std::map<std::string, std::string>& params)
{
    params["MostRecentlyHarvestedRareGem"] = GetActiveRareGem();
}

// ---- changes ------------------------------------------------------------------------------------

void RareGemTracker::TakeBackDisplayDeduction()
{
    // The flag makes repeated calls harmless: the amount is returned once, then cleared.
    if (!m_state.pendingDeductionSet)
        return;
    m_host.AddPendingCoins(m_state.pendingDeduction);
    m_state.pendingDeductionSet = false;
    m_state.pendingDeduction = 0;
}

// Switches the equipped gem and shows its price on the coin display; no coins are really spent
// until ConsumeRareGemAtRoundStart. Equipping the gem that is already equipped still renews the
// deduction, price, grant and message.
void RareGemTracker::EquipRareGem(const std::string& id, int32_t price, const InventoryEntryKey& grant)
{
    if (id != m_state.equippedGem)
        UnloadRareGemAssets(m_state.equippedGem);
    const std::string active = GetActiveRareGem();
    // During a daily challenge the active gem is the challenge's, so its art is released as well.
    if (m_state.equippedGem != active)
        UnloadRareGemAssets(active);
    m_state.equippedGem = id;
    // The old deduction goes back before the new one is recorded, or its amount would be
    // overwritten and lost. Changing from a price of 100 to 250 adds 100 and then subtracts 250,
    // leaving the display 250 down.
    TakeBackDisplayDeduction();
    m_host.AddPendingCoins(-static_cast<int64_t>(price));
    if (!id.empty()) {
        m_state.pendingDeductionSet = true;
        m_state.pendingDeduction = price;
    }
    m_state.price = price;
    m_host.SetPendingGrant(grant);
    m_host.SendRareGemMessage(m_state.equippedGem.empty() ? kMsgRareGemUnequipped : kMsgRareGemEquipped,
                              GetRareGemDescriptor(GetActiveRareGem()));
    // This must follow the assignment of equippedGem, because loading refreshes the character from
    // the gem active at that moment.
    LoadRareGemAssets(id, 2);
    m_state.offerTiming.ResetOfferTiming();
}

bool RareGemTracker::GrantRareGem(const std::string& id, int32_t uses)
{
    if (id.empty() || uses < 1 || !GetRareGemDescriptor(id))
        return false;
    int32_t& owned = m_state.ownedUses[id];
    // Saturates instead of overflowing, comparing against the room left: with 2147483640 owned
    // there is room for 7, so granting 10 stores INT32_MAX. A gem not owned before starts from the
    // 0 that operator[] inserts.
    owned = uses > INT32_MAX - owned ? INT32_MAX : owned + uses;
    m_state.grantedGems.insert(id);
    return true;
}

int32_t RareGemTracker::GetOwnedUses(const std::string& id) const
{
    const auto it = m_state.ownedUses.find(id);
    return it == m_state.ownedUses.end() ? 0 : it->second;
}

// Changes the equipped id without loading art, sending a message or touching the pending grant.
// For a different gem the price becomes -1, which the round start treats as nothing to pay; for
// the same gem price and deduction are kept.
void RareGemTracker::SetEquippedRareGem(const std::string& id)
{
    if (id != m_state.equippedGem) {
        TakeBackDisplayDeduction();
        m_state.price = -1;
    }
    m_state.equippedGem = id;
    m_state.offerTiming.ResetOfferTiming();
}

void RareGemTracker::OverrideRareGem(const std::string& id)
{
    // Saved before the early return, so that RestoreOverriddenRareGem has a current value to
    // compare with. It is the active gem, which need not be the equipped one.
    m_state.savedGem = GetActiveRareGem();
    if (id == m_state.equippedGem)
        return;
    UnloadRareGemAssets(m_state.equippedGem);
    m_state.equippedGem = id;
    LoadRareGemAssets(id, 2);
}

void RareGemTracker::RestoreOverriddenRareGem()
{
    if (m_state.equippedGem == m_state.savedGem)
        return;
    UnloadRareGemAssets(m_state.equippedGem);
    // With nothing to go back to, the gem is just cleared, without the message and coin steps of
    // EquipRareGem.
    if (m_state.savedGem.empty()) {
        m_state.equippedGem.clear();
        return;
    }
    // EquipRareGem takes the id by reference, so a copy is passed; savedGem itself is emptied
    // first. The price of 0 means the restored gem is not charged at round start.
    const std::string saved = m_state.savedGem;
    m_state.savedGem.clear();
    EquipRareGem(saved, 0, InventoryEntryKey());
}

void RareGemTracker::LoadRareGemAssets(const std::string& id, int32_t variant)
{
    if (id.empty())
        return;
    if (IsDynamicRareGem(id))
        m_host.LoadDynamicArt(id, variant);
    else if (const BuiltInArtGroup* art = FindBuiltInArt(id))
        m_host.LoadResourceGroup(art->group, art->scaled);
    // Also reached by a built-in gem without an art group, so the character still follows the
    // active gem.
    m_host.RefreshCharacter(GetActiveRareGem());
}

void RareGemTracker::UnloadRareGemAssets(const std::string& id)
{
    if (id.empty())
        return;
    if (IsDynamicRareGem(id))
        m_host.UnloadDynamicArt();
    else if (const BuiltInArtGroup* art = FindBuiltInArt(id))
        m_host.UnloadResourceGroup(art->group);
    m_host.DropCharacter(id);
}

void RareGemTracker::SetNextOfferRareGem(const std::string& id)
{
    m_state.harvestedGem = id;
    m_state.offerTiming.ResetOfferTiming();
}

// Clears the streak counters alone; the equipped gem, its price and the offer timing stay.
void RareGemTracker::ResetCounters()
{
    m_state.streak = 0;
    m_state.offeredStreak = 0;
}

// ---- offers and streaks -------------------------------------------------------------------------

std::string RareGemTracker::ChooseRareGemOffer()
{
    // The RareGemOffers helper is a temporary built for each call, so anything that has to last
    // between calls belongs in m_state.
    return RareGemOffers(m_state, *this, m_host.GetOfferRandom()).ChooseRareGemOffer();
}

void RareGemTracker::UpdateStreakAfterRound(const std::string& id, bool counted)
{
    RareGemOffers(m_state, *this, m_host.GetOfferRandom()).UpdateStreakAfterRound(id, counted);
}

void RareGemTracker::RestoreContinuousStreak(const std::string& id, bool continuous)
{
    RareGemOffers(m_state, *this, m_host.GetOfferRandom()).RestoreContinuousStreak(id, continuous);
}

int32_t RareGemTracker::GetStreakPrice(const std::string& id)
{
    return RareGemOffers(m_state, *this, m_host.GetOfferRandom()).GetStreakPrice(id);
}

}  // namespace Tavo
