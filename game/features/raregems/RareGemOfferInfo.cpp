/*
 * Answers the offer popup's questions about one gem from one of two sources. The constructor looks
 * up the catalogue descriptor and the configuration record once and keeps the pointers; the
 * descriptor's dynamic flag then sends description, sound and icon requests down the downloaded or
 * the built-in path. A gem missing from the catalogue counts as built-in, and a missing table row
 * or record gives empty text. Price and streak are asked of the tracker on every call, so they
 * follow its current state.
 */
#include "game/features/raregems/RareGemOfferInfo.h"

#include "game/core/raregems/catalogue/RareGemConfig.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/core/raregems/catalogue/RareGemIds.h"

namespace Tavo {

namespace {

namespace Ids = KruspCore::RareGemIds;

struct BuiltInOffer {
    const char* id;
    const char* description;
    const char* icon;
    const char* offerSound;
    const char* acceptSound;
    const char* declineSound;
};

// In the order the sound cues compare the ids.
constexpr BuiltInOffer kBuiltInOffers[] = {
    {Ids::kVozevor, "Triple your final multiplier with feline power!", "Common/rg_cat.png", "play_lc_appears",
     "play_lc_harvest", "play_lc_cancel"},
    {Ids::kZuvevadod, "Start the game with three potent Star Dudu!", "Common/rg_moon.png", "play_zuvevadod_appears",
     "play_zuvevadod_harvest", ""},
    {Ids::kRodudezIziru, "Start with Blazing Speed and get super Flame Dudu!", "Common/rg_steed.png",
     "play_steed_flame", "play_steed_harvest", ""},
    {Ids::kDazuzuzAzuri, "Prism Dudu explode diagonally with a final reward!", "Common/rg_bird.png",
     "play_phoenix_appears", "play_phoenix_harvest", ""},
    {Ids::kZirorOvor, "Destroy red dudu to knock out a new high score!", "Common/rg_kanga.png",
     "play_zirorovor_offer_shown", "play_zirorovor_offer_harvested", ""},
};

const BuiltInOffer* FindBuiltInOffer(const std::string& id)
{
    for (const BuiltInOffer& offer : kBuiltInOffers)
        if (id == offer.id)
            return &offer;
    return nullptr;
}

// The member pointer selects the column, so one lookup serves the description, the icon and the
// three sounds. An id without a row gives an empty string instead of a null dereference.
std::string Field(const std::string& id, const char* BuiltInOffer::*field)
{
    const BuiltInOffer* offer = FindBuiltInOffer(id);
    return offer ? std::string(offer->*field) : std::string();
}

}  // namespace

std::string RareGemSoundCues::GetOfferSound() const { return Field(m_gemId, &BuiltInOffer::offerSound); }
std::string RareGemSoundCues::GetAcceptSound() const { return Field(m_gemId, &BuiltInOffer::acceptSound); }
std::string RareGemSoundCues::GetDeclineSound() const { return Field(m_gemId, &BuiltInOffer::declineSound); }

RareGemOfferInfo::RareGemOfferInfo(RareGemTracker tracker, const std::string& id)
    : m_tracker(tracker), m_id(id)
{
    // The descriptor has to be set before IsDynamic() is asked below, since that reads it. Both
    // pointers are borrowed and may be null.
    m_descriptor = m_tracker.GetRareGemDescriptor(id);
    m_config = m_tracker.GetRareGemConfig(id);
    // The cues stay null for a downloaded gem, so the sound getters must test IsDynamic() before
    // they touch m_soundCues.
    if (!IsDynamic())
        m_soundCues = std::make_unique<RareGemSoundCues>(m_descriptor ? m_descriptor->mId : id);
}

bool RareGemOfferInfo::IsDynamic() const { return m_descriptor && m_descriptor->mIsDynamic; }

std::string RareGemOfferInfo::GetDisplayName()
{
    std::string narrow;
    // Keeps the low byte of each character, which undoes the tracker's byte-by-byte widening: a
    // title byte 0xC3 was widened to 0x00C3 and comes back as 0xC3.
    for (wchar_t c : m_tracker.GetRareGemDisplayName(m_id))
        narrow.push_back(static_cast<char>(c & 0xFF));
    return narrow;
}

std::string RareGemOfferInfo::GetDescription() const
{
    if (IsDynamic())
        return m_config ? m_config->desc : std::string();
    return Field(m_id, &BuiltInOffer::description);
}

std::string RareGemOfferInfo::DynamicSound(const char* event) const
{
    return m_config ? m_config->GetSoundName(event) : std::string();
}

std::string RareGemOfferInfo::GetOfferSound() const
{
    return IsDynamic() ? DynamicSound("Play_DynamicGem_Harvest_Offer") : m_soundCues->GetOfferSound();
}

std::string RareGemOfferInfo::GetAcceptSound() const
{
    return IsDynamic() ? DynamicSound("Play_DynamicGem_Harvest_Accept") : m_soundCues->GetAcceptSound();
}

std::string RareGemOfferInfo::GetDeclineSound() const
{
    return IsDynamic() ? std::string("play_button_press") : m_soundCues->GetDeclineSound();
}

std::string RareGemOfferInfo::GetIcon(bool& isBundled, bool& isAlternate, const ResourceTest& exists) const
{
    if (!IsDynamic()) {
        isBundled = true;
        isAlternate = false;
        return Field(m_id, &BuiltInOffer::icon);
    }
    isBundled = false;
    // The test function itself may be empty, so it is checked before it is called; without one the
    // main image is used.
    if (m_config && !m_config->harvestAnim.empty() && exists && exists(m_config->harvestAnim)) {
        isAlternate = true;
        return m_config->harvestAnim;
    }
    isAlternate = false;
    return m_config ? m_config->mainImage : std::string();
}

int32_t RareGemOfferInfo::GetStreakPrice() { return m_tracker.GetStreakPrice(m_id); }

int32_t RareGemOfferInfo::GetBaseCost() const { return m_descriptor ? m_descriptor->GetBaseCost() : 0; }

void RareGemOfferInfo::GetStreakProgress(int32_t& streak, int32_t& steps) const
{
    streak = m_tracker.GetStreak();
    // The number of steps is the length of the gem's cost list, so four listed costs give 4; the
    // streak is reported as it is, not clamped to that.
    steps = m_descriptor ? static_cast<int32_t>(m_descriptor->mCosts.size()) : 0;
}

}  // namespace Tavo
