#pragma once

#include <memory>
#include <string>

namespace KruspCore {

class Board;
class Config;
class GemGrid;
class KruspLogic;

// What the special-gem events need from the rules engine: the current rule set, the board and its
// display-position grid, the score queue, the spawn stream and the trace log.
// The engine answers through MakeEngineEventContext; a tool or a test can give the events any
// other context.
class IEventContext {
public:
    virtual ~IEventContext() = default;

    virtual const Config& GetConfig() const = 0;
    virtual Board* GetBoard() const = 0;
    virtual GemGrid* GetGemGrid() const = 0;
    // Queues points for this tick's scoring.
    virtual void QueueScoreValue(int points) = 0;
    // One draw of NextIntInRange(lo, hi) on the spawn stream; false (no draw) without one.
    virtual bool DrawSpawnIntInRange(float lo, float hi, int& out) = 0;
    virtual void LogReplay(const std::string& text) = 0;
};

std::unique_ptr<IEventContext> MakeEngineEventContext(KruspLogic* logic);

// How an event pool holds its context: one that lives elsewhere, or an engine context of its own.
class EventContextRef {
public:
    explicit EventContextRef(IEventContext* context) : m_context(context) {}
    explicit EventContextRef(KruspLogic* logic)
        : m_owned(MakeEngineEventContext(logic)), m_context(m_owned.get()) {}

    IEventContext* get() const { return m_context; }

private:
    std::unique_ptr<IEventContext> m_owned;
    IEventContext* m_context;
};

}  // namespace KruspCore
