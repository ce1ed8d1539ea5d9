/*
 * Shows one of four child sprites by currency type and loops a spin on the layer. LoadMembers has
 * to run first, as it finds the sprites and takes the timeline PlaySpin plays.
 */
#include "game/screens/menus/AnimatedCurrency.h"

#include "engine/2d/Node.h"
#include "game/screens/common/TimelineSupport.h"

CLAnimatedCurrency::~CLAnimatedCurrency()
{
    // Also reached after OnViewUnloaded, so the release must cope with a timeline already given
    // up.
    Tavo::ReleaseTimeline(m_timeline);
}

const char* CLAnimatedCurrency::SpriteName(int32_t type)
{
    switch (type) {
    case 0: return "Coin_Anim";
    case 1: return "GoldBars_Anim";
    case 2: return "Diamond_Anim";
    case 3: return "LightSeeds_Anim";
    default: return nullptr;
    }
}

void CLAnimatedCurrency::LoadMembers()
{
    for (int32_t type = 0; type < 4; ++type) m_sprites[type] = Tavo::FindChild(this, SpriteName(type));
    m_timeline = Tavo::CreateRetainedTimeline("Common/Layer_CoinAnim.csb");
    if (m_sprites[0]) m_sprites[0]->setRotation(90.0f);
}

void CLAnimatedCurrency::OnViewUnloaded()
{
    Tavo::ReleaseTimeline(m_timeline);
}

void CLAnimatedCurrency::ShowCurrency(int32_t type)
{
    // Without this check a type of 4 would match no sprite and hide all four.
    if (type < 0 || type > 3) return;
    for (int32_t i = 0; i < 4; ++i) {
        if (m_sprites[i]) m_sprites[i]->setVisible(i == type);
    }
}

void CLAnimatedCurrency::PlaySpin(int32_t type)
{
    ShowCurrency(type);
    Tavo::PlayTimelineAnimation(m_timeline, this, "animation_Spin", true);
}
