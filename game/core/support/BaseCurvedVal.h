#pragma once

#include "game/core/support/CurvedVal.h"

namespace KruspCore {

// Keeps the two ranges; its own value is the top of the output range, whatever the input.
class BaseCurvedVal : public CurvedVal {
public:
    BaseCurvedVal() = default;

    void SetInRange(float min, float max) override;
    void SetOutRange(float min, float max) override;
    float GetValue(float x) override;

    float GetInMin() const { return m_inMin; }
    float GetInMax() const { return m_inMax; }
    float GetOutMin() const { return m_outMin; }
    float GetOutMax() const { return m_outMax; }

protected:
    float m_inMin = 0.0f;
    float m_inMax = 1.0f;
    float m_outMin = 0.0f;
    float m_outMax = 1.0f;
};

}  // namespace KruspCore
