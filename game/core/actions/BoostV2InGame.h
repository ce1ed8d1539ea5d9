#pragma once

#include "game/core/actions/BoostParticleFeedback.h"
#include "game/core/actions/BoostV2.h"

namespace Tavo {

// The boost a round actually uses: a boost that also refers to its configuration's particle-feedback
// settings, which the boost views and some action nodes time their visuals by.
class BoostV2InGame : public KruspCore::BoostV2 {
public:
    // The timing value used when a boost has no particle-feedback settings.
    static constexpr float kDefaultFeedbackTime = 35.0f;

    explicit BoostV2InGame(KruspCore::KruspLogic* logic) : KruspCore::BoostV2(logic) {}

    // The configuration's record (not owned; it must outlive the boost), or null.
    void SetParticleFeedback(const boostV2::ParticleFeedback* feedback) { m_particleFeedback = feedback; }
    const boostV2::ParticleFeedback* GetParticleFeedback() const { return m_particleFeedback; }

private:
    const boostV2::ParticleFeedback* m_particleFeedback = nullptr;
};

// The particle-feedback time of a boost: the record's time for an in-game boost that has one (also
// when it is 0), else 35.
float GetBoostFeedbackTime(const KruspCore::BoostV2* boost);

} // namespace Tavo
