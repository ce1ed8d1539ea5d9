#pragma once

namespace Tavo {

// A normalised ease profile mapping [0, 1] onto [0, 1]. The speed starts at
// `vs`, changes linearly to a cruise speed by `t1`, holds it until `t2` and
// then changes linearly to `ve` at 1; the cruise speed is chosen so that the
// position reaches exactly 1 at x = 1.
//
// Everything is constexpr so that ease curves can be used in constant tables.
class EaseCurve {
public:
    constexpr EaseCurve() { Init(1.0f, 1.0f, 0.5f, 0.5f); }
    constexpr EaseCurve(float vs, float ve, float t1, float t2) { Init(vs, ve, t1, t2); }

    // Presets (start speed, end speed, end of acceleration, start of deceleration).
    static constexpr EaseCurve Linear() { return EaseCurve(1.0f, 1.0f, 0.5f, 0.5f); }
    static constexpr EaseCurve EaseIn() { return EaseCurve(0.0f, 1.0f, 1.0f, 1.0f); }      // x^2
    static constexpr EaseCurve EaseOut() { return EaseCurve(1.0f, 0.0f, 0.0f, 0.0f); }     // 2x - x^2
    static constexpr EaseCurve EaseInOut() { return EaseCurve(0.0f, 0.0f, 0.5f, 0.5f); }   // smooth both ends

    constexpr void Init(float vs, float ve, float t1, float t2)
    {
        m_vs = vs;
        m_ve = ve;
        m_t1 = t1;
        m_t2 = t2;
        m_vc = (2.0f - t1 * vs - (1.0f - t2) * ve) / (t2 - t1 + 1.0f);
        m_a1 = (t1 == 0.0f) ? 0.0f : (m_vc - vs) / (2.0f * t1);
        m_a2 = (t2 == 1.0f) ? 0.0f : (ve - m_vc) / (2.0f * (1.0f - t2));
        m_p1 = (vs + t1 * m_a1) * t1;
        m_p2 = m_p1 + (t2 - t1) * m_vc;
    }

    // Position at x. Not clamped: inputs outside [0, 1] extrapolate the
    // first or last phase.
    constexpr float Evaluate(float x) const
    {
        if (x < m_t1)
            return (m_vs + x * m_a1) * x;
        if (x < m_t2)
            return (x - m_t1) * m_vc + m_p1;
        const float d = x - m_t2;
        return (d * m_a2 + m_vc) * d + m_p2;
    }

    constexpr float StartSpeed() const { return m_vs; }
    constexpr float EndSpeed() const { return m_ve; }
    constexpr float AccelerationEnd() const { return m_t1; }
    constexpr float DecelerationStart() const { return m_t2; }
    constexpr float CruiseSpeed() const { return m_vc; }

    friend constexpr bool operator==(const EaseCurve&, const EaseCurve&) = default;

private:
    float m_vs = 1.0f;
    float m_ve = 1.0f;
    float m_t1 = 0.5f;
    float m_t2 = 0.5f;
    float m_vc = 1.0f;
    float m_a1 = 0.0f;
    float m_a2 = 0.0f;
    float m_p1 = 0.5f;
    float m_p2 = 0.5f;
};

} // namespace Tavo
