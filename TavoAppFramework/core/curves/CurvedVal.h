#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tavo {

// An animated number: an input (advanced by a fixed increment per tick, or
// following the application's update counter, or following another curved
// value) mapped through a curve onto an output range.
//
// The curve is usually given as a compact text:
//   "b" <option char> <out min> "," <out max> "," <increment> "," <in max> "," <points>
//   <any char other than 'b'> <out min> "," <out max> "," <increment> "," <points>
// Value characters '#'..'~' (without '\\') stand for the digits 0..90 and, as
// values, for digit / 90. The option digit holds five bits: 1 outputs
// unclamped, 2 keep running after the end, 4 hand the output to linked
// curves, 8 slope points, 16 input driven by the update counter. Points: the
// first point's y; every later point is preceded by spaces (0.1 of x each)
// and one value character (a further fraction of 0.1), then its y; with slope
// points each y is followed by three digits giving the tangent's angle.
//
// Decoded point data are shared between all curved values that use the same
// points and are kept for the life of the process. A text that cannot be
// decoded leaves the curve without point data: it then evaluates to 0.
class CurvedVal {
public:
    enum Mode : uint8_t { kClamp = 0, kRepeat = 1, kPingPong = 2 };
    enum Kind : uint8_t {
        kLinear = 0,
        kSineIn = 2,      // 1 - cos over a quarter turn
        kSineOut = 3,     // sin over a quarter turn
        kSineInOut = 4,   // (1 - cos) / 2 over a half turn
        kSineOutIn = 5,   // quick start, pause at the middle, quick finish
        kCurveText = 6,
    };

    // Most points a curve text may hold; the sampled table has 64 slots, so
    // more points cannot add detail.
    static constexpr int kMaxPoints = 64;
    // Longest curve text accepted; real curves are a few dozen characters.
    static constexpr std::size_t kMaxTextLength = 4096;

    // The application registers its update counter here; curved values made
    // afterwards follow it when their text asks for counter-driven input.
    static void SetUpdateCounterSource(const int32_t* counter);

    CurvedVal();
    CurvedVal(const CurvedVal&) = default;
    CurvedVal& operator=(const CurvedVal&) = default;

    // Sets the curve from its text and restarts it (input at the input
    // minimum, end flag cleared, no linked curve).
    void SetCurve(std::string_view text);
    // As SetCurve, with the input taken from `linked` (not owned). A link that
    // would make a cycle is refused: the curve is then left unlinked.
    void SetCurveLinked(std::string_view text, CurvedVal* linked);

    void SetMode(uint8_t mode) { m_mode = mode; }
    void SetKind(uint8_t kind) { m_kind = kind; }
    void SetOutRange(double minimum, double maximum)
    {
        m_outMin = minimum;
        m_outMax = maximum;
    }
    void SetInRange(double minimum, double maximum)
    {
        m_inMin = minimum;
        m_inMax = maximum;
    }
    // Follows a text pointer owned elsewhere: whenever it points to another
    // text, the curve re-reads it (null stops following).
    void SetWatchedText(const char* const* text);

    std::string GetCurveText() const { return m_curveText; }

    // Last output := Evaluate(GetInput()).
    double Refresh();
    // Advances by the increment; false when the increment is 0.
    bool Tick();
    // Advances the input by `delta`; false once the end is reached in clamp
    // mode (afterwards: whether the curve keeps running).
    bool Increment(double delta);
    bool IsDone();
    // Input seen by the curve (a linked curve's input, or its output when it
    // hands it out; the update counter for counter-driven input).
    double GetInput();
    // Output for `input`; re-reads a watched text that changed.
    double Evaluate(double input);

    double GetIncrement() const { return m_increment; }
    double GetOutMin() const { return m_outMin; }
    double GetOutMax() const { return m_outMax; }
    double GetInMin() const { return m_inMin; }
    double GetInMax() const { return m_inMax; }
    double GetLastOutput() const { return m_lastOutput; }
    double GetPreviousOutput() const { return m_prevOutput; }
    double GetPreviousInput() const { return m_prevInput; }
    uint8_t GetMode() const { return m_mode; }
    uint8_t GetKind() const { return m_kind; }
    bool HasCurveData() const { return m_data != nullptr; }
    bool SharesCurveDataWith(const CurvedVal& other) const { return m_data && m_data == other.m_data; }
    bool OutputsUnclamped() const { return m_outputsUnclamped; }
    bool KeepsRunning() const { return m_keepRunning; }
    bool HandsOutOutput() const { return m_handOutput; }
    bool HasSlopePoints() const { return m_slopePoints; }
    bool IsCounterDriven() const { return m_counterDriven; }
    bool ReachedEnd() const { return m_reachedEnd; }

    struct CurveData;

private:
    void ParseText(std::string_view text);
    bool CheckWatchedText();
    double Out(double v) const { return m_outMin + v * (m_outMax - m_outMin); }
    double EvaluateCurveText(double normalised);

    double m_increment = 0.0;
    double m_outMin = 0.0;
    double m_outMax = 1.0;
    const char* const* m_watchedText = nullptr;
    const char* m_lastWatchedText = nullptr;
    std::string m_curveText;
    int32_t m_startCount = 0;
    const int32_t* m_updateCounter = nullptr;
    CurvedVal* m_linked = nullptr;
    const CurveData* m_data = nullptr;
    double m_lastOutput = 0.0;
    double m_prevOutput = 0.0;
    double m_inMin = 0.0;
    double m_inMax = 1.0;
    uint8_t m_mode = kClamp;
    uint8_t m_kind = kLinear;
    bool m_outputsUnclamped = false;
    bool m_keepRunning = false;
    bool m_handOutput = false;
    bool m_reachedEnd = false;
    bool m_slopePoints = false;
    bool m_counterDriven = false;
    double m_prevInput = 0.0;
    double m_input = 0.0;
};

} // namespace Tavo
