/*
 * Grows one run at a time in a buffer that is reused from line to line: m_runStart and m_runLength
 * mark the run, and m_wildStart marks its wildcard tail, or equals m_runStart when there is none.
 * Next closes a run when a cell cannot join it, and End closes the last one. Begin does not clear
 * the counters for a gem that can start a run, so the line before must have been closed by End or
 * Reset.
 */
#include "game/core/matching/Matcher.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/support/GemColors.h"

namespace KruspCore {

Matcher::Matcher(KruspLogic* logic) : m_logic(logic) {}

Matcher::Matcher(MatchPool* pool) : m_pool(pool) {}

MatchPool* Matcher::Pool() const {
    if (m_pool != nullptr) return m_pool;
    return m_logic != nullptr ? m_logic->GetMatchPool() : nullptr;
}

Match* Matcher::MakeMatch() {
    if (m_runLength < 3) return nullptr;
    MatchPool* pool = Pool();
    if (pool == nullptr) return nullptr;
    return pool->AcquireTyped(m_buffer.data() + m_runStart, static_cast<size_t>(m_runLength), m_color);
}

Match* Matcher::MakeRun(Gem* const* first, size_t count, int color) {
    if (count < 3) return nullptr;
    MatchPool* pool = Pool();
    if (pool == nullptr) return nullptr;
    return pool->AcquireTyped(first, count, color);
}

void Matcher::Reset() {
    m_buffer.clear();
    m_last = nullptr;
    m_runLength = m_runStart = m_count = m_wildStart = 0;
}

void Matcher::Push(Gem* gem) {
    if (static_cast<size_t>(m_count) >= m_buffer.size()) {
        m_buffer.resize(static_cast<size_t>(m_count) + 1, nullptr);
    }
    m_buffer[static_cast<size_t>(m_count)] = gem;
    m_last = gem;
    ++m_count;
    ++m_runLength;
}

void Matcher::Begin(Gem* gem, int overrideColor) {
    const int color = overrideColor != 0 ? overrideColor : (gem != nullptr ? gem->GetColor() : 0);
    if (gem == nullptr || color == 0 || gem->GetKind() == kGemHypercube) {
        m_color = 0;
        m_runLength = m_runStart = m_count = m_wildStart = 0;
        m_last = nullptr;
        return;
    }
    m_color = color;
    Push(gem);
}

Match* Matcher::Next(Gem* gem, int overrideColor) {
    const int color = overrideColor != 0 ? overrideColor : (gem != nullptr ? gem->GetColor() : 0);
    if (gem == nullptr || color == 0 || !gem->IsMatchable()) {
        Match* result = End();
        // End leaves m_last set; clearing it makes the next usable cell start a run through Begin.
        Begin(nullptr, 0);
        return result;
    }
    if (m_last == nullptr) {
        Begin(gem, overrideColor);
        return nullptr;
    }
    if (m_color == GemColors::kWildcard) {
        // The run so far is all wildcards: it takes this colour.
        m_color = color;
        Push(gem);
        return nullptr;
    }
    if (color == m_color) {
        // A gem of the run's own colour after wildcards, as in R W R, means they are no longer a
        // tail.
        m_wildStart = m_runStart;
        Push(gem);
        return nullptr;
    }
    if (color == GemColors::kWildcard) {
        if (m_wildStart == m_runStart) m_wildStart = m_count;
        Push(gem);
        return nullptr;
    }
    // A different real colour.
    if (m_wildStart == m_runStart) {
        Match* result = End();
        Begin(gem, overrideColor);
        return result;
    }
    Match* result = MakeMatch();
    // The tail opens the new run: in R R W B B B the first B finds m_count 3 and m_wildStart 2, so
    // R R W is returned and the blue run starts at index 2 with length 1 before B is added.
    m_runLength = m_count - m_wildStart;
    m_runStart = m_wildStart;
    m_color = color;
    Push(gem);
    return result;
}

Match* Matcher::End() {
    Match* result = MakeMatch();
    m_runLength = m_runStart = m_count = m_wildStart = 0;
    return result;
}

}  // namespace KruspCore
