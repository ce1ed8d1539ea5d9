/*
 * Turns compact curve texts into point data, samples them into a 64-slot table or cubic Hermite
 * segments, and evaluates animated values through them. ParseText reads the header into the
 * object's own fields and takes the points from FindOrDecode, which shares one decoded entry among
 * curves with equal points and decode options. GetInput picks the input (a linked curve, the
 * update counter or m_input) and Evaluate maps it onto the output range, while Increment evaluates
 * first and moves m_input afterwards. A watched text is compared by pointer during Increment and
 * Evaluate, so either call can replace the curve.
 */
#include "TavoAppFramework/core/curves/CurvedVal.h"

#include "TavoAppFramework/core/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tavo {

// One decoded point text, shared by curves whose header numbers may differ, so nothing about
// ranges or increments belongs here. Once stored, only the Hermite coefficients and their flag
// still change, hence mutable. Point x values start at 0, never decrease and end at 1 at most.
struct CurvedVal::CurveData {
    struct Point {
        float x;
        float y;
        float slope;
    };

    std::array<float, 64> table{};  // slot k: the curve at input k / 63
    std::vector<Point> points;
    // Hermite coefficients c0..c3 per segment, built on first use.
    mutable std::vector<std::array<float, 4>> coefficients;
    mutable bool coefficientsBuilt = false;
    std::string text;  // the full curve text that created the entry
};

namespace {

using CurveData = CurvedVal::CurveData;

// Copied into each object by the constructor and dereferenced later, so the counter has to outlive
// the curved values made while it was registered.
const int32_t* g_updateCounterSource = nullptr;

constexpr int kTableSlots = 64;
constexpr int kLastSlot = kTableSlots - 1;

// Option bits of the 'b' header form.
constexpr int kOptUnclamped = 1;
constexpr int kOptKeepRunning = 2;
constexpr int kOptHandOutput = 4;
constexpr int kOptSlopePoints = 8;
constexpr int kOptCounterDriven = 16;

// Deepest chain of linked curves followed; a longer chain can only be a cycle
// made by copying curves, and the chain is cut there.
constexpr int kMaxLinkDepth = 32;

// Digit of a value character, or -1 for any other character.
int DigitOf(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < 35 || u > 126 || u == 92)
        return -1;
    // The backslash is skipped, so characters above it shift down by one: '[' is 56, ']' is 57 and
    // '~' is 90.
    return u <= '[' ? u - 35 : u - 36;
}

// Numbers of the text are kept at single precision.
double ToSingle(double v)
{
    if (std::isnan(v))
        return 0.0;
    // Converting a double beyond the float range is undefined in C++, so overflow is turned into
    // infinity before the cast.
    if (v > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<double>(static_cast<float>(v));
}

// An unparsable field, an empty one for instance, counts as 0 and does not reject the curve text.
double ReadNumber(std::string_view field)
{
    double value = 0.0;
    if (!ParseDouble(std::string(field), value))
        return 0.0;
    return ToSingle(value);
}

// Decodes the point data; false when it is malformed (a character that is not
// a value character where one is needed, a point cut short, too many points).
bool DecodePoints(std::string_view s, bool slopes, std::vector<CurveData::Point>& out)
{
    constexpr double kPi = 3.14159265358979323846;
    std::size_t i = 0;
    float x = 0.0f;
    bool first = true;
    while (i < s.size()) {
        if (!first) {
            float step = 0.0f;
            // A space is below '#', the lowest value character, so the run of spaces ends
            // unambiguously at the fine digit. Two spaces and 'P' (digit 45) give 0.2 + 45 / 90 *
            // 0.1 = 0.25.
            while (i < s.size() && s[i] == ' ') {
                step += 0.1f;
                ++i;
            }
            if (i >= s.size())
                return false;
            const int fine = DigitOf(s[i++]);
            if (fine < 0)
                return false;
            step += static_cast<float>(fine) / 90.0f * 0.1f;
            x = std::min(x + step, 1.0f);
        }
        if (i >= s.size())
            return false;
        const int y = DigitOf(s[i++]);
        if (y < 0)
            return false;
        float slope = 0.0f;
        if (slopes) {
            if (s.size() - i < 3)
                return false;
            const int d1 = DigitOf(s[i]), d2 = DigitOf(s[i + 1]), d3 = DigitOf(s[i + 2]);
            if (d1 < 0 || d2 < 0 || d3 < 0)
                return false;
            i += 3;
            // Three base-90 digits split a full turn into 90^3 = 729000 parts. Digits 11, 22, 45
            // make 91125, which is 45 degrees and a slope of 1.
            const double degrees = (d1 * 8100.0 + d2 * 90.0 + d3) * 360.0 / 729000.0;
            slope = static_cast<float>(std::tan(degrees * kPi / 180.0));
        }
        if (out.size() >= static_cast<std::size_t>(CurvedVal::kMaxPoints))
            return false;
        out.push_back({x, static_cast<float>(y) / 90.0f, slope});
        first = false;
    }
    return true;
}

// Cubic spline through v[0..n-1] over the parameter t = 0..n-1, one cubic per
// segment (a3, a2, a1, a0 for u in [0, 1]), first and second derivatives
// continuous at inner points, first derivative 0 at both ends. Solved as one
// linear system by Gaussian elimination with partial pivoting.
class Spline {
public:
    // Needs at least two values, since the segment count is size - 1 and the end conditions index
    // a first and a last segment. The equations add up to 2n + 2(n - 1) + 2 = 4n rows for n
    // segments, exactly one per coefficient.
    explicit Spline(const std::vector<double>& v) : m_segments(v.size() - 1), m_coef(4 * (v.size() - 1), 0.0)
    {
        const std::size_t segs = m_segments;
        const std::size_t size = 4 * segs;
        std::vector<double> a(size * size, 0.0);
        std::vector<double> b(size, 0.0);
        auto at = [&](std::size_t row, std::size_t col) -> double& { return a[row * size + col]; };
        std::size_t row = 0;
        for (std::size_t i = 0; i < segs; ++i) {
            at(row, 4 * i + 3) = 1.0;  // S_i(0) = v_i
            b[row++] = v[i];
            for (std::size_t k = 0; k < 4; ++k)  // S_i(1) = v_{i+1}
                at(row, 4 * i + k) = 1.0;
            b[row++] = v[i + 1];
        }
        for (std::size_t i = 0; i + 1 < segs; ++i) {
            at(row, 4 * i) = 3.0;  // S_i'(1) = S_{i+1}'(0)
            at(row, 4 * i + 1) = 2.0;
            at(row, 4 * i + 2) = 1.0;
            at(row, 4 * (i + 1) + 2) = -1.0;
            ++row;
            at(row, 4 * i) = 6.0;  // S_i''(1) = S_{i+1}''(0)
            at(row, 4 * i + 1) = 2.0;
            at(row, 4 * (i + 1) + 1) = -2.0;
            ++row;
        }
        at(row++, 2) = 1.0;  // S_0'(0) = 0
        const std::size_t last = 4 * (segs - 1);
        at(row, last) = 3.0;  // S_last'(1) = 0
        at(row, last + 1) = 2.0;
        at(row, last + 2) = 1.0;

        // Row swaps are required, not just a matter of precision: row 0 holds only S_0(0) = v_0,
        // whose single 1 is in column 3, so the first diagonal entry starts out as 0.
        for (std::size_t col = 0; col < size; ++col) {
            std::size_t pivot = col;
            for (std::size_t r = col + 1; r < size; ++r)
                if (std::fabs(at(r, col)) > std::fabs(at(pivot, col)))
                    pivot = r;
            if (pivot != col) {
                for (std::size_t c = 0; c < size; ++c)
                    std::swap(at(col, c), at(pivot, c));
                std::swap(b[col], b[pivot]);
            }
            const double p = at(col, col);
            if (p == 0.0)
                continue;  // cannot happen for this system; keeps the solve total
            for (std::size_t r = col + 1; r < size; ++r) {
                const double f = at(r, col) / p;
                if (f == 0.0)
                    continue;
                for (std::size_t c = col; c < size; ++c)
                    at(r, c) -= f * at(col, c);
                b[r] -= f * b[col];
            }
        }
        for (std::size_t r = size; r-- > 0;) {
            double sum = b[r];
            for (std::size_t c = r + 1; c < size; ++c)
                sum -= at(r, c) * m_coef[c];
            const double p = at(r, r);
            m_coef[r] = p != 0.0 ? sum / p : 0.0;
        }
    }

    double operator()(double t) const
    {
        std::size_t seg = 0;
        double u = 0.0;
        // Parameters outside the range hold the end values; t equal to the segment count must use
        // the last segment at u = 1, as no segment starts there.
        if (t >= static_cast<double>(m_segments)) {
            seg = m_segments - 1;
            u = 1.0;
        } else if (t > 0.0) {
            seg = std::min(static_cast<std::size_t>(t), m_segments - 1);
            u = t - static_cast<double>(seg);
        }
        const double* c = &m_coef[4 * seg];
        return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
    }

private:
    std::size_t m_segments;
    std::vector<double> m_coef;
};

// Rounds halves upwards: x = 0.5 gives 31.5 and therefore slot 32.
int RoundSlot(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// Samples x and y as two splines over a common parameter and writes y into the slot that x falls
// in. With only (0, 0) and (1, 1) both splines are 3t^2 - 2t^3, so y over x is still a straight
// line. Slots after the last point keep their initial 0.
void BuildTable(CurveData& data, bool unclamped)
{
    auto& table = data.table;
    const auto& pts = data.points;
    const std::size_t n = pts.size();
    if (n >= 2) {
        std::vector<double> xs(n), ys(n);
        for (std::size_t i = 0; i < n; ++i) {
            xs[i] = pts[i].x;
            ys[i] = pts[i].y;
        }
        const Spline xSpline(xs), ySpline(ys);
        auto store = [&](int slot, double value) {
            if (!unclamped)
                value = std::clamp(value, 0.0, 1.0);
            table[static_cast<std::size_t>(slot)] = static_cast<float>(value);
        };

        int d = 0;         // previous slot
        double p = 0.0;    // previous value
        bool first = true; // still looking for the first valid sample
        for (std::size_t i = 1; i < n; ++i) {
            const int f = RoundSlot(pts[i - 1].x * 63.0);
            const int l = RoundSlot(pts[i].x * 63.0);
            // Points in the same slot leave nothing to sample between them;
            // the exact writes below still place them.
            if (l <= f)
                continue;
            for (int j = f; j <= l; ++j) {
                const double g = static_cast<double>(j - f) / static_cast<double>(l - f) + static_cast<double>(i - 1);
                const double sx = xSpline(g) * 63.0;
                const double y = ySpline(g);
                // The x spline can overshoot or run backwards between points. Samples behind the
                // previous slot or past this segment's end slot are dropped, which also keeps e
                // within the table.
                const bool valid = std::isfinite(sx) && std::isfinite(y) && sx + 0.5 >= d && sx + 0.5 < l + 1;
                const int e = valid ? RoundSlot(sx) : 0;
                if (first || !valid) {
                    if (valid) {
                        d = e;
                        p = y;
                        first = false;
                    }
                    continue;
                }
                // The x samples are unevenly spaced and may jump over slots, so the gap is filled
                // linearly. From slot 10 to slot 13, slots 11 and 12 get one third and two thirds
                // of the change.
                if (d + 1 < e) {
                    for (int k = d; k <= e; ++k)
                        store(k, p + (y - p) * static_cast<double>(k - d) / static_cast<double>(e - d));
                } else {
                    store(e, y);
                }
                p = y;
                d = e;
            }
        }
    }
    // Runs last so that rounding in the sampling cannot displace the given points. When several
    // points share a slot, the last one wins.
    for (const auto& pt : pts) {
        const int slot = std::clamp(RoundSlot(pt.x * 63.0), 0, kLastSlot);
        table[static_cast<std::size_t>(slot)] = pt.y;
    }
}

// Uses divided differences, so the c3 term is delta^2 * (e - next x), not delta^3. For (0, 0) to
// (1, 1) with slopes 0, m = 1, c2 = 1 and c3 = -2, which gives 0.25 + 0.25 = 0.5 at the middle.
// Points with equal x still push an entry, to keep coefficients aligned with segments.
void BuildCoefficients(const CurveData& data)
{
    const auto& p = data.points;
    data.coefficients.clear();
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const float dx = p[i + 1].x - p[i].x;
        const float c0 = p[i].y;
        const float c1 = p[i].slope;
        const float m = (p[i + 1].y - p[i].y) / dx;
        const float c2 = (m - p[i].slope) / dx;
        const float c3 = ((p[i + 1].slope - m) / dx - c2) / dx;
        data.coefficients.push_back({c0, c1, c2, c3});
    }
    data.coefficientsBuilt = true;
}

float HermiteAt(const CurveData& data, float e)
{
    const auto& p = data.points;
    if (p.size() < 2)
        return 0.0f;
    if (!data.coefficientsBuilt)
        BuildCoefficients(data);
    // Takes the first segment ending beyond e, so a zero-width segment, whose coefficients come
    // from a division by zero, is never chosen. At or past the last point the curve holds its y.
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        if (p[i + 1].x > e) {
            const auto& c = data.coefficients[i];
            const float delta = e - p[i].x;
            return c[0] + c[1] * delta + c[2] * delta * delta + c[3] * delta * delta * (e - p[i + 1].x);
        }
    }
    return p.back().y;
}

// Process-wide store of decoded point data. Entries are never removed, so the
// pointers handed out stay valid for the life of the process. The key holds
// the point text and the options that change how it is decoded.
std::unordered_map<std::string, std::unique_ptr<CurveData>>& SharedCurves()
{
    static auto* curves = new std::unordered_map<std::string, std::unique_ptr<CurveData>>;
    return *curves;
}

const CurveData* FindOrDecode(std::string_view fullText, std::string_view pointText, bool slopes, bool unclamped)
{
    std::string key;
    key.reserve(pointText.size() + 1);
    // The same characters decode differently with slopes, and the table differs with clamping, so
    // both options lead the key. Ranges and increment are left out, which lets curves that differ
    // only in those share an entry.
    key.push_back(static_cast<char>('0' + (slopes ? 1 : 0) + (unclamped ? 2 : 0)));
    key.append(pointText);
    auto& curves = SharedCurves();
    auto it = curves.find(key);
    if (it != curves.end())
        return it->second.get();

    auto data = std::make_unique<CurveData>();
    // A malformed text is not stored, so each later request for it decodes it again and gets null
    // again.
    if (!DecodePoints(pointText, slopes, data->points))
        return nullptr;
    BuildTable(*data, unclamped);
    data->text = std::string(fullText);
    return curves.emplace(std::move(key), std::move(data)).first->second.get();
}

} // namespace

void CurvedVal::SetUpdateCounterSource(const int32_t* counter)
{
    g_updateCounterSource = counter;
}

// The counter pointer is fixed here; registering another source later does not affect existing
// objects.
CurvedVal::CurvedVal() : m_updateCounter(g_updateCounterSource) {}

// Resets what the text defines, but leaves the input position, mode and input minimum alone. The
// input maximum changes only through the fourth field of the 'b' form, so other texts keep the
// previous one.
void CurvedVal::ParseText(std::string_view text)
{
    m_curveText = std::string(text);
    m_increment = 0.0;
    m_outMin = 0.0;
    m_outMax = 1.0;
    m_outputsUnclamped = m_keepRunning = m_handOutput = m_slopePoints = m_counterDriven = false;

    if (text.size() > kMaxTextLength) {
        m_data = nullptr;
        return;
    }

    // Position 0 is the form marker and is skipped whatever character it holds. In the 'b' form an
    // option character also precedes the numbers: '+' is digit 8 and selects slope points alone.
    std::size_t pos = 1;
    int fields = 3;
    if (!text.empty() && text[0] == 'b') {
        const int options = text.size() >= 2 ? DigitOf(text[1]) : -1;
        if (options < 0) {
            m_data = nullptr;  // no usable option character
            return;
        }
        m_outputsUnclamped = (options & kOptUnclamped) != 0;
        m_keepRunning = (options & kOptKeepRunning) != 0;
        m_handOutput = (options & kOptHandOutput) != 0;
        m_slopePoints = (options & kOptSlopePoints) != 0;
        m_counterDriven = (options & kOptCounterDriven) != 0;
        pos = 2;
        fields = 4;
    }

    double values[4] = {};
    for (int k = 0; k < fields; ++k) {
        const std::size_t comma = pos <= text.size() ? text.find(',', pos) : std::string_view::npos;
        if (comma == std::string_view::npos) {
            if (k == 0)
                m_slopePoints = true;
            // A header cut short has no points to go with it.
            m_data = nullptr;
            return;
        }
        values[k] = ReadNumber(text.substr(pos, comma - pos));
        switch (k) {
        case 0: m_outMin = values[k]; break;
        case 1: m_outMax = values[k]; break;
        case 2: m_increment = values[k]; break;
        case 3: m_inMax = values[k]; break;
        }
        pos = comma + 1;
    }
    m_data = FindOrDecode(text, text.substr(pos), m_slopePoints, m_outputsUnclamped);
}

void CurvedVal::SetCurve(std::string_view text)
{
    // Stops following any watched text, which would otherwise overwrite this curve at the next
    // check.
    m_watchedText = nullptr;
    // Counter-driven input is measured from this value, so setting a curve restarts it even though
    // the counter itself runs on.
    if (m_updateCounter)
        m_startCount = *m_updateCounter;
    m_reachedEnd = false;
    m_linked = nullptr;
    m_kind = kCurveText;
    ParseText(text);
    m_input = m_inMin;
}

void CurvedVal::SetCurveLinked(std::string_view text, CurvedVal* linked)
{
    SetCurve(text);
    // SetCurve has already cleared this object's own link, so a chain leading back here is found
    // when the walk arrives at it.
    for (const CurvedVal* c = linked; c; c = c->m_linked)
        if (c == this)
            return;  // would feed on itself
    m_linked = linked;
}

void CurvedVal::SetWatchedText(const char* const* text)
{
    m_watchedText = text;
    m_lastWatchedText = nullptr;
}

// Compares addresses, not characters: text rewritten in place goes unnoticed. A pointer that
// becomes null is recorded as a change but keeps the current curve. The input position is not
// restarted.
bool CurvedVal::CheckWatchedText()
{
    if (!m_watchedText || *m_watchedText == m_lastWatchedText)
        return false;
    m_lastWatchedText = *m_watchedText;
    if (m_lastWatchedText)
        ParseText(m_lastWatchedText);
    return true;
}

double CurvedVal::Refresh()
{
    m_lastOutput = Evaluate(GetInput());
    return m_lastOutput;
}

bool CurvedVal::Tick()
{
    if (m_increment == 0.0)
        return false;
    return Increment(m_increment);
}

bool CurvedVal::Increment(double delta)
{
    // Evaluated before the move, so the stored outputs belong to the old input and lag the new one
    // by a step until Refresh or the next Increment.
    const double o = Evaluate(GetInput());
    m_lastOutput = m_prevOutput = o;
    m_prevInput = m_input;
    m_input += delta;
    // Checked before the limits are applied, because a new text may bring another input maximum.
    // Evaluate makes this check only for the curve text kind.
    CheckWatchedText();

    switch (m_mode) {
    case kRepeat:
    case kPingPong:
        if (m_input < m_inMin || m_input > m_inMax) {
            const double range = m_inMax - m_inMin;
            // With an input range of 0 to 1, 1.25 wraps to 0.25 and -0.25 to 0.75. An empty or
            // reversed range, or a non-finite input, restarts at the minimum.
            if (range > 0.0 && std::isfinite(m_input)) {
                double wrapped = std::fmod(m_input - m_inMin, range);
                if (wrapped < 0.0)
                    wrapped += range;
                m_input = m_inMin + wrapped;
            } else {
                m_input = m_inMin;
            }
        }
        return true;
    case kClamp:
        // Landing exactly on a limit still counts as running. From 0 to 1 in steps of 0.5, the
        // second step reaches 1 and returns true; the third overshoots, is pulled back and returns
        // false.
        if (m_input >= m_inMin && m_input <= m_inMax)
            return true;
        m_input = m_input < m_inMin ? m_inMin : m_inMax;
        if (!m_reachedEnd) {
            m_reachedEnd = true;
            return false;
        }
        return m_keepRunning;
    default:
        return true;
    }
}

bool CurvedVal::IsDone()
{
    // The exact comparison works in clamp mode because GetInput caps the counter's input at
    // m_inMax itself.
    if (m_counterDriven)
        m_reachedEnd = GetInput() == m_inMax;
    return m_reachedEnd;
}

double CurvedVal::GetInput()
{
    thread_local int depth = 0;
    // The depth counter ends recursion through cyclic links: if A links to B, then B = A copies
    // the link and B feeds itself. At the limit the innermost call falls through to its own input.
    if (m_linked && depth < kMaxLinkDepth) {
        ++depth;
        double r = m_linked->GetInput();
        if (m_linked->m_handOutput) {
            r = m_linked->Evaluate(r);
            m_linked->m_lastOutput = r;
        }
        --depth;
        return r;
    }

    double r = m_input;
    if (m_counterDriven) {
        if (m_updateCounter) {
            // Widened to 64 bits before subtracting, so counts far apart cannot overflow. With
            // start 100, counter 130 and increment 0.02, the input is 0.6 above the minimum.
            const int64_t ticks = static_cast<int64_t>(*m_updateCounter) - m_startCount;
            r = m_inMin + static_cast<double>(ticks) * m_increment;
        }
        const double range = m_inMax - m_inMin;
        if (m_mode == kRepeat || m_mode == kPingPong) {
            // The ping-pong fold itself happens once, in Evaluate.
            r = (range != 0.0 && std::isfinite(r)) ? m_inMin + std::fmod(r - m_inMin, range) : m_inMin;
        } else {
            r = std::min(r, m_inMax);
        }
    }
    return r;
}

double CurvedVal::EvaluateCurveText(double normalised)
{
    // NaN has to be replaced first, as clamp would pass it through and the later conversion to int
    // would be undefined.
    float e = std::isnan(normalised) ? 0.0f : static_cast<float>(std::clamp(normalised, 0.0, 1.0));
    if (m_mode == kPingPong)
        e = 2.0f * std::min(e, 1.0f - e);
    if (!m_slopePoints) {
        const float s = e * 63.0f;
        const int k = static_cast<int>(s);
        const auto& t = m_data->table;
        // Slot 63 has no right neighbour to interpolate with. Below it, e = 0.5 gives s = 31.5,
        // halfway between slots 31 and 32.
        if (k >= kLastSlot)
            return Out(t[kLastSlot]);
        return Out(t[k] + (t[k + 1] - t[k]) * (s - static_cast<float>(k)));
    }
    double r = Out(HermiteAt(*m_data, e));
    // Hermite segments can overshoot their points, whereas table values were already limited in
    // BuildTable. The bounds are ordered first because the output minimum may exceed the maximum
    // and clamp requires low <= high.
    if (!m_outputsUnclamped)
        r = std::clamp(r, std::min(m_outMin, m_outMax), std::max(m_outMin, m_outMax));
    return r;
}

double CurvedVal::Evaluate(double x)
{
    const double range = m_inMax - m_inMin;
    if (m_kind == kCurveText) {
        CheckWatchedText();
        if (!m_data || range == 0.0)
            return 0.0;
        return EvaluateCurveText((x - m_inMin) / range);
    }
    // Avoids dividing by an empty range. These kinds then give the output minimum, unlike the
    // curve text kind, which gives 0.
    if (range == 0.0)
        return m_outMin;
    const double n = (x - m_inMin) / range;
    const bool pingPong = m_mode == kPingPong;
    switch (m_kind) {
    case kLinear:
    case 1:
        if (!pingPong)
            return Out(n);
        return (x - m_inMin <= range * 0.5) ? Out(2.0 * n) : Out(2.0 * (1.0 - n));
    case kSineIn:
    case kSineOut:
    case kSineInOut:
    case kSineOutIn: {
        // The fold points below (1.570795, 3.14159 and 6.28318) are exact multiples of this
        // shortened pi and have to change together with it, or the halves of a ping-pong no longer
        // meet.
        double a = n * 3.14159 * ((m_kind == kSineIn || m_kind == kSineOut) ? 0.5 : 1.0);
        if (pingPong)
            a *= 2.0;
        switch (m_kind) {
        case kSineIn:
            // Past the quarter turn, which ping-pong reaches by doubling the angle, the angle is
            // mirrored so the curve returns the way it came. The plain sine below needs no
            // mirroring, being symmetric already.
            return Out(1.0 - std::cos(a > 1.570795 ? 3.14159 - a : a));
        case kSineOut:
            return Out(std::sin(a));
        case kSineInOut:
            return Out((1.0 - std::cos(a)) / 2.0);
        default: {
            const double a2 = a > 3.14159 ? 6.28318 - a : a;
            // Two sine arcs joined at one half: n = 0.25 gives about 0.354 and n = 0.75 about
            // 0.646.
            return a2 < 1.570795 ? Out(std::sin(a2) / 2.0) : Out((2.0 - std::sin(a2)) / 2.0);
        }
        }
    }
    default:
        return m_outMin;
    }
}

} // namespace Tavo
