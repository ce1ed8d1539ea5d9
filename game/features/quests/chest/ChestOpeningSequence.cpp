/*
 * Drives the chest popup through its states and computes where the rewards come to rest. GoToState
 * starts a state's animations, sounds and texts through the view; OnAnimationEnded and OnTapped
 * then pick the next state, so the popup must forward both kinds of event. An awaited animation
 * that is missing is treated as ended, which lets one GoToState call run through several states.
 * The layout functions work from their arguments alone.
 */
#include "game/features/quests/chest/ChestOpeningSequence.h"

#include <algorithm>

namespace Tavo {

std::vector<ChestRewardPoint> ChestRewardTargets(size_t count, const ChestRewardGeometry& g, float rowY)
{
    std::vector<ChestRewardPoint> points;
    if (count == 0)
        return points;
    const size_t first = count == 5 || count == 6 ? 3 : 4;
    const float gap = g.panelHeight / 10.0f;
    float y = count <= first ? rowY - g.itemHeight / 2.0f : rowY;
    const size_t k = std::min(first, count);
    // k items leave k + 1 gaps: four items 100 wide in a panel of 500 get (500 - 400) / 5 = 20 and
    // stand at 20, 140, 260 and 380. The clamp keeps a panel that is too narrow from giving this
    // row a negative gap.
    float spacing = std::max(0.0f, (g.panelWidth - static_cast<float>(k) * g.itemWidth) / static_cast<float>(k + 1));
    float cursor = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i == first) {
            // The second row has its own spacing: of seven items three come here, and with the
            // same sizes the gap is (500 - 300) / 4 = 50.
            const size_t k2 = count - first;
            spacing = (g.panelWidth - static_cast<float>(k2) * g.itemWidth) / static_cast<float>(k2 + 1);
            y -= gap + g.itemHeight;
            cursor = 0;
        }
        const float x = cursor + spacing;
        points.push_back({g.panelX + x, y});
        cursor = x + g.itemWidth;
    }
    return points;
}

ChestRewardRows ChestRewardRowBaselines(const ChestRewardGeometry& g, bool hasCurrencies, bool hasGems)
{
    const float centre = g.panelY + 0.5f * g.panelHeight;
    ChestRewardRows rows;
    rows.currencyY = hasGems ? g.panelY + 0.8f * g.panelHeight : centre;
    rows.gemY = hasCurrencies ? rows.currencyY - 0.4f * g.panelHeight : centre;
    return rows;
}

std::string ChestPictureFrame(const std::string& assetType, const std::string& tier)
{
    return "Scene_ChestReward/" + assetType + "0" + tier + (assetType == "Chest" ? "_Box.png" : "_Base.png");
}

void ChestOpeningSequence::PlayWaited(ChestTimeline timeline, const char* name)
{
    // An animation that did not start has no end to report, so the end is reported here. This
    // enters the next state before PlayWaited returns.
    if (!m_view.PlayAnimation(timeline, name, false))
        OnAnimationEnded(name);
}

void ChestOpeningSequence::GoToState(int32_t state)
{
    if (state == kStart)
        state = m_setup.hasTournament ? kTourIntro : kChestIdle;
    // Stored before the switch because PlayWaited may enter a later state from inside it; stored
    // afterwards, the older state would overwrite the newer one.
    m_state = state;
    switch (state) {
    case kTourIntro:
        if (m_setup.hasTournament)
            PlayWaited(ChestTimeline::Scene, "animation_TourInfo");
        break;
    case kTourRank:
        if (m_setup.hasTournament) {
            m_view.PlayAnimation(ChestTimeline::Crown, "animation_CrownIdle", true);
            m_view.PlayAnimation(ChestTimeline::Rays, "animation_RaysIdle", true);
            PlayWaited(ChestTimeline::Scene, "animation_TourRank");
            m_view.StartParticles("Particle_1");
            m_view.StartParticles("Particle_2");
        }
        break;
    case kTourWaitTap:
        // Loops are played without PlayWaited, so a layout lacking this one still waits here for
        // the tap.
        m_view.PlayAnimation(ChestTimeline::Scene, "animationTapToContinue_Tour1", true);
        break;
    case kTourOutro:
        PlayWaited(ChestTimeline::Scene, "animation_Tour_Outro");
        break;
    case kChestIdle:
        m_view.PlayAnimation(ChestTimeline::Chest, "animation_ChestIdle", true);
        m_view.SetTapText("Tap To Open");
        break;
    case kChestOpening: {
        // The sounds go out before the animation may end at once on a layout without it.
        if (!m_setup.hasTournament)
            m_view.PlayAnimation(ChestTimeline::Scene, "animation_YouGot", false);
        m_view.PostSound("Stop_chest_background_loop");
        m_view.PostSound(m_setup.freeProduct ? std::string("chest_free_opening")
                                             : "chest_Tier0" + m_setup.tier + "_opening");
        PlayWaited(ChestTimeline::Chest, "animation_ChestOpen");
        break;
    }
    case kReveal:
        // The rewards are set up before PlayWaited, which may go on to kWaitClose at once.
        if (m_setup.hasCurrencyItems) {
            m_view.SetupRewards(false, 0.0f);
            m_view.PostSound("Play_chest_currency_reveal");
        }
        if (m_setup.hasGemItems) {
            m_view.SetupRewards(true, 0.2f);
            m_view.PostSound("Play_chest_gem_reveal");
        }
        m_view.StartParticles("ParticleChestOpen");
        PlayWaited(ChestTimeline::Chest, "animation_ChestShowFirstBatch");
        break;
    case kWaitClose:
        m_view.SetTapText("Tap To Continue");
        m_view.PlayAnimation(ChestTimeline::Scene,
                             m_setup.hasTournament ? "animation_TapToContinue_Tour" : "animation_TapToContinue", true);
        break;
    default:
        break;
    }
}

void ChestOpeningSequence::OnAnimationEnded(const std::string& name)
{
    // The name alone decides, whatever the current state. Names not listed, such as
    // "animation_YouGot", move nothing.
    if (name == "animation_ChestOpen") {
        GoToState(kReveal);
    } else if (name == "animation_ChestShowFirstBatch") {
        GoToState(kWaitClose);
    } else if (name == "animation_TourInfo") {
        GoToState(kTourRank);
    } else if (name == "animation_TourRank") {
        GoToState(kTourWaitTap);
    } else if (name == "animation_Tour_Outro") {
        m_view.ShowChestNode();
        GoToState(kChestIdle);
    }
}

void ChestOpeningSequence::OnTapped()
{
    switch (m_state) {
    case kTourWaitTap: GoToState(kTourOutro); break;
    case kChestIdle: GoToState(kChestOpening); break;
    // A tap during the reveal closes the popup without waiting for the animation.
    case kReveal:
    case kWaitClose:
        if (!m_closed) {
            // Set before the call and not cleared afterwards, so further taps do not close the
            // popup a second time.
            m_closed = true;
            m_view.ClosePopup();
        }
        break;
    default: break;
    }
}

}  // namespace Tavo
