#pragma once

#include <memory>
#include <vector>

#include "game/core/support/BaseCurvedVal.h"
#include "game/core/support/Hermite.h"

namespace KruspCore {

// A curve shaped by a Hermite spline through control points given with tangent angles.
class CustomCurvedValImpl : public BaseCurvedVal {
public:
    struct ControlPoint {
        float x;
        float y;
        float angleDegrees;
    };

    CustomCurvedValImpl();
    ~CustomCurvedValImpl() override;

    // 0 without points or with an empty input range; inputs above the range are taken as its top,
    // inputs below it extrapolate the first segment.
    float GetValue(float x) override;
    // Replaces the spline; the first argument is not used.
    virtual void SetPoints(int unused, const std::vector<ControlPoint>& points);

    // Clamps results into the output range (off after construction).
    void SetClamp(bool clamp) { m_clamp = clamp; }
    bool GetClamp() const { return m_clamp; }
    const Hermite* GetSpline() const { return m_spline.get(); }

private:
    bool m_clamp = false;
    std::unique_ptr<Hermite> m_spline;
};

}  // namespace KruspCore
