/*
 * Rearranges the board by colour in one go, then plays the move out over ticks. Start runs
 * CalcUnScramble, which sorts the gems into colour buckets and specials, has one of two layouts
 * turn them into a single ordered list, and writes that list into the board's cells. The from and
 * to points kept per gem id link this to Update, which glides the gems between them. Matching goes
 * off in the calculation and comes back on the last settle tick, so Update must be called until
 * the event is finished.
 */
#include "game/core/events/UnScrambleEvent.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/Point2D.h"

namespace KruspCore {

namespace {

// One bucket for each colour value from 0 up to and including the wildcard, hence the + 1.
constexpr int kBucketCount = GemColors::kWildcard + 1;
// Runs of a colour that makes up a large share of the board fill a whole row.
constexpr int kWideRun = 8;
constexpr int kNarrowRun = 4;

// Halves away from zero, as the layout's periods and run widths are rounded.
int RoundShare(int count, int part) {
    // With 64 gems, 18 of a colour give 3.56 and so 4, while 19 give 3.37 and so 3.
    return static_cast<int>(std::round(static_cast<float>(count) / static_cast<float>(part)));
}

void SortLargestFirst(std::vector<std::vector<Gem*>>::iterator begin, std::vector<std::vector<Gem*>>::iterator end) {
    // Stable, so that buckets of equal size keep their order and a replay sorts alike.
    std::stable_sort(begin, end, [](const std::vector<Gem*>& a, const std::vector<Gem*>& b) { return a.size() > b.size(); });
}

}  // namespace

float UnScrambleEvent::Lerp(float t, float a, float b) { return std::fma(t, b - a, a); }

// Truncation favours the second part: 7 gives 4 and 3, and a single gem gives 0 and 1, so it is
// laid with the rest.
int UnScrambleEvent::FirstPartSize(int n) { return static_cast<int>(static_cast<float>(n) * 0.6f); }

const std::vector<int>& UnScrambleEvent::SpiralCells() {
    // Built on the first call and shared by every event afterwards, so the returned reference
    // stays valid.
    static const std::vector<int> cells = [] {
        std::vector<int> out;
        int top = 0, bottom = 7, left = 0, right = 7;
        while (top <= bottom && left <= right) {
            // Each pass walks one ring and leaves out corners already taken: 0 to 7, then 15 down
            // to 63, 62 back to 56, and 48 up to 8. The next ring starts at 9, and the last one is
            // 27, 28, 36, 35.
            for (int c = left; c <= right; ++c) out.push_back(top * 8 + c);
            for (int r = top + 1; r <= bottom; ++r) out.push_back(r * 8 + right);
            // This test and the one on left and right keep a ring of a single row or column from
            // being walked twice. The rings here are 8, 6, 4 and 2 cells wide, so both hold on
            // every pass.
            if (top < bottom) {
                for (int c = right - 1; c >= left; --c) out.push_back(bottom * 8 + c);
            }
            if (left < right) {
                for (int r = bottom - 1; r > top; --r) out.push_back(r * 8 + left);
            }
            ++top;
            --bottom;
            ++left;
            --right;
        }
        return out;
    }();
    return cells;
}

// The durations are read from the config only here, and the name is cleared, so Reset has to run
// before SetName and Start. Without a config both times are 0.
void UnScrambleEvent::Reset() {
    // The points are not handed back: they return to their pool at the next new game.
    m_fromPoints.clear();
    m_toPoints.clear();
    const Config* config = m_logic != nullptr ? m_logic->GetConfig() : nullptr;
    m_moveDuration = config != nullptr ? config->unscrambleDuration : 0;
    m_moveTicksLeft = m_moveDuration;
    m_settleTicksLeft = config != nullptr ? config->unscrambleSettleDuration : 0;
    m_started = false;
    m_finished = false;
    m_notifyPending = false;
    m_spiral = false;
    m_settling = false;
    m_name.clear();
}

void UnScrambleEvent::Start() {
    // A second calculation would take another draw from the stream and rearrange the board again.
    if (m_started) return;
    CalcUnScramble();
    m_started = true;
    m_notifyPending = true;
}

const Point2D* UnScrambleEvent::Find(const std::unordered_map<int, Point2D*>& points, int gemId) {
    auto it = points.find(gemId);
    return it == points.end() ? nullptr : it->second;
}

const Point2D* UnScrambleEvent::GetFromPoint(int gemId) const { return Find(m_fromPoints, gemId); }
const Point2D* UnScrambleEvent::GetToPoint(int gemId) const { return Find(m_toPoints, gemId); }

void UnScrambleEvent::CalcUnScramble() {
    if (m_logic == nullptr) return;
    // Stays off through the glide and the settle time; Update turns it back on, also when the
    // board turns out to be empty.
    m_logic->SetMatchingEnabled(false);
    Board* board = m_logic->GetBoard();
    Point2DPool* points = m_logic->GetPoint2DPool();
    const std::vector<Gem*> cells = board->GetCells();

    std::vector<Bucket> buckets(kBucketCount);
    std::vector<Gem*> specials;
    int count = 0;
    for (Gem* gem : cells) {
        if (gem == nullptr) continue;
        ++count;
        // The old place has to be stored before SetCell changes the row and column further down.
        // Points hold the column as x and the row as y.
        m_fromPoints[gem->GetId()] =
            points->AcquireTyped(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
        if (gem->GetKind() >= kGemFlame) {
            specials.push_back(gem);
        } else {
            const int color = gem->GetColor();
            // A colour outside the known range is gathered in bucket 0, so the gem still gets a
            // cell.
            buckets[static_cast<size_t>(color >= 0 && color < kBucketCount ? color : 0)].push_back(gem);
        }
    }
    if (count == 0) return;

    // The block layout divides by each bucket's size and reads its first gem, so no empty bucket
    // may reach it.
    buckets.erase(std::remove_if(buckets.begin(), buckets.end(), [](const Bucket& b) { return b.empty(); }),
                  buckets.end());
    SortLargestFirst(buckets.begin(), buckets.end());
    std::stable_sort(specials.begin(), specials.end(),
                     [](const Gem* a, const Gem* b) { return a->GetKind() < b->GetKind(); });

    // The layout is drawn on the scramble stream so that a replay lays out the same board.
    int draw = 0;
    if (KruspRandom* stream = m_logic->GetRandom(KruspRNGManager::kEffectStream)) {
        draw = stream->NextIntInRange(0.0f, 2.0f);
    }
    m_logic->LogReplay("\nREPLAY : UnScrambleEvent::CalcUnScramble()");
    // An even draw takes the spiral. Without a stream the draw stays 0, which is the spiral too.
    m_spiral = draw % 2 == 0;

    std::vector<Gem*> order;
    if (m_spiral) {
        LayOutSpiral(buckets, specials, order);
    } else {
        LayOutBlocks(buckets, specials, count, order);
    }

    // A new set of cells, so that no gem can stand in two of them whatever the board held.
    std::vector<Gem*> laid(Board::kCellCount, nullptr);
    const std::vector<int>& spiral = SpiralCells();
    for (size_t k = 0; k < order.size() && k < laid.size(); ++k) {
        // Place 10 in the order is cell 31 on the spiral, row 3 and column 7, but cell 10 in the
        // blocks, row 1 and column 2. With fewer gems than cells, the last places stay null.
        const int cell = m_spiral ? spiral[k] : static_cast<int>(k);
        Gem* gem = order[k];
        gem->SetCell(cell / 8, cell % 8);
        laid[static_cast<size_t>(cell)] = gem;
        m_toPoints[gem->GetId()] = points->AcquireTyped(static_cast<float>(cell % 8), static_cast<float>(cell / 8));
    }
    board->SetCells(laid);
}

void UnScrambleEvent::LayOutSpiral(const std::vector<Bucket>& buckets, const std::vector<Gem*>& specials,
                                   std::vector<Gem*>& order) const {
    const size_t firstSpecials = static_cast<size_t>(FirstPartSize(static_cast<int>(specials.size())));
    // With 5 specials and colours of 10 and 7, the order is 3 specials, 6 and 4 of the colours, 2
    // specials, then the remaining 4 and 3. Both passes split at the same FirstPartSize, so each
    // gem is laid once.
    order.insert(order.end(), specials.begin(), specials.begin() + static_cast<std::ptrdiff_t>(firstSpecials));
    for (const Bucket& bucket : buckets) {
        const auto first = static_cast<std::ptrdiff_t>(FirstPartSize(static_cast<int>(bucket.size())));
        order.insert(order.end(), bucket.begin(), bucket.begin() + first);
    }
    order.insert(order.end(), specials.begin() + static_cast<std::ptrdiff_t>(firstSpecials), specials.end());
    for (const Bucket& bucket : buckets) {
        const auto first = static_cast<std::ptrdiff_t>(FirstPartSize(static_cast<int>(bucket.size())));
        order.insert(order.end(), bucket.begin() + first, bucket.end());
    }
}

// Takes its own copy of the buckets because it empties them run by run. The last bucket is
// special: it is drawn on every period-th step, starting with step 0, and stays out of the size
// sorting.
void UnScrambleEvent::LayOutBlocks(std::vector<Bucket> buckets, const std::vector<Gem*>& specials, int count,
                                   std::vector<Gem*>& order) const {
    int period = 0;
    if (!specials.empty()) {
        // Five specials among 64 gems give 12.8, so a run of specials comes on steps 0, 13, 26 and
        // so on while they last.
        period = RoundShare(count, static_cast<int>(specials.size()));
        buckets.push_back(specials);
    } else {
        period = static_cast<int>(buckets.size());
    }
    if (period < 1) period = 1;

    // Run width per colour: a full row for a colour with at least a quarter of the board.
    std::map<int, int> runWidth;
    for (size_t b = 0; b + 1 < buckets.size(); ++b) {
        const int share = RoundShare(count, static_cast<int>(buckets[b].size()));
        // Keyed by colour, since a bucket's index changes as buckets are sorted and erased. Of 64
        // gems, a colour with 19 gets runs of 8 and one with 18 gets runs of 4.
        runWidth[buckets[b].front()->GetColor()] = share < 4 ? kWideRun : kNarrowRun;
    }
    const int lastRun = period < 3 ? kWideRun : kNarrowRun;

    // Starting at 0 makes the first colour pick pass over colour 0 when another colour stands
    // before the last bucket.
    int lastColor = 0;
    // Every step lays at least one gem, so at most count steps run.
    for (int step = 0; !buckets.empty() && step < Board::kCellCount * 2; ++step) {
        size_t pick = buckets.size() - 1;
        int width = lastRun;
        if (step % period != 0 && buckets.size() > 1) {
            bool found = false;
            // Takes the largest colour that differs from the previous colour pick. Runs from the
            // last bucket on the period steps do not change lastColor.
            for (size_t b = 0; b + 1 < buckets.size(); ++b) {
                const int color = buckets[b].front()->GetColor();
                if (color == lastColor) continue;
                pick = b;
                auto it = runWidth.find(color);
                width = it != runWidth.end() ? it->second : kNarrowRun;
                lastColor = color;
                found = true;
                break;
            }
            if (!found) {
                // The previous colour is the only one left before the last bucket, so it is used
                // again, in a short run.
                pick = buckets.size() - 2;
                width = kNarrowRun;
            }
        }
        Bucket& bucket = buckets[pick];
        const auto take = static_cast<std::ptrdiff_t>(std::min(bucket.size(), static_cast<size_t>(width)));
        order.insert(order.end(), bucket.begin(), bucket.begin() + take);
        bucket.erase(bucket.begin(), bucket.begin() + take);

        buckets.erase(std::remove_if(buckets.begin(), buckets.end(), [](const Bucket& b) { return b.empty(); }),
                      buckets.end());
        // The run just taken may have made another colour the largest. The last bucket is left out
        // to keep its place, and with two buckets there is nothing to sort.
        if (buckets.size() > 2) SortLargestFirst(buckets.begin(), buckets.end() - 1);
    }
}

void UnScrambleEvent::MoveDudu(float progress, bool snap) {
    for (Gem* gem : m_logic->GetBoard()->GetCellArray()) {
        if (gem == nullptr) continue;
        const Point2D* from = GetFromPoint(gem->GetId());
        const Point2D* to = GetToPoint(gem->GetId());
        // A gem that was not on the board when the arrangement was made has no points and is left
        // where it is.
        if (from == nullptr || to == nullptr) continue;
        if (snap) {
            gem->SetX(to->GetX());
            gem->SetY(to->GetY());
        } else {
            gem->SetX(Lerp(progress, from->GetX(), to->GetX()));
            gem->SetY(Lerp(progress, from->GetY(), to->GetY()));
        }
    }
}

void UnScrambleEvent::Update(float) {
    if (m_finished || m_logic == nullptr) return;
    if (m_moveTicksLeft > 0) {
        const int before = m_moveTicksLeft;
        m_moveTicksLeft = before - 1;
        // A move of 4 ticks gives 0.25, 0.5, 0.75 and 1, so the last move tick lands on the
        // target. The divisor is above 0 here, because Reset sets both move counters to the same
        // value.
        MoveDudu(1.0f - static_cast<float>(before - 1) / static_cast<float>(m_moveDuration), false);
        return;
    }
    // The settle count starts on the tick after the last move tick: 4 move and 3 settle ticks
    // finish on the seventh Update.
    --m_settleTicksLeft;
    if (!m_settling) {
        m_settling = true;
        // With a move time of zero or less the dudu have not moved: they arrive now.
        if (m_moveDuration <= 0) MoveDudu(1.0f, true);
        if (m_notifyPending && !m_name.empty()) m_logic->SendBoostFeedback(m_name, m_logic->CollectSpecialGemFeedback());
        m_notifyPending = false;
    }
    // A settle time of zero or less ends on this first settle tick instead of never.
    if (m_settleTicksLeft <= 0) {
        m_logic->SetMatchingEnabled(true);
        m_finished = true;
    }
}

}  // namespace KruspCore
