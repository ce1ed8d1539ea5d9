#pragma once

#include <memory>
#include <utility>

#include "game/core/api/IRulesContext.h"

namespace KruspCore {

class KruspLogic;

// The rules context of an engine: every answer comes from the engine and its sub-logics.
std::unique_ptr<IRulesContext> MakeEngineRulesContext(KruspLogic* logic);

// How a sub-logic holds its rules context: either a context that lives elsewhere, or (when built
// with the engine pointer, as the engine builds its sub-logics) an engine context of its own.
class RulesContextRef {
public:
    RulesContextRef(IRulesContext* context) : m_context(context) {}
    RulesContextRef(KruspLogic* logic)
        : m_owned(MakeEngineRulesContext(logic)), m_context(m_owned.get()), m_engine(logic) {}
    RulesContextRef(RulesContextRef&& other) noexcept
        : m_owned(std::move(other.m_owned)),
          m_context(std::exchange(other.m_context, nullptr)),
          m_engine(std::exchange(other.m_engine, nullptr)) {}
    RulesContextRef& operator=(RulesContextRef&& other) noexcept {
        m_owned = std::move(other.m_owned);
        m_context = std::exchange(other.m_context, nullptr);
        m_engine = std::exchange(other.m_engine, nullptr);
        return *this;
    }

    IRulesContext* get() const { return m_context; }
    IRulesContext* operator->() const { return m_context; }
    IRulesContext& operator*() const { return *m_context; }
    // The engine, when the context is the engine context of its own (which only passes the
    // engine's answers on); null for a context that lives elsewhere.
    KruspLogic* GetEngine() const { return m_engine; }

private:
    std::unique_ptr<IRulesContext> m_owned;
    IRulesContext* m_context;
    KruspLogic* m_engine = nullptr;
};

}  // namespace KruspCore
