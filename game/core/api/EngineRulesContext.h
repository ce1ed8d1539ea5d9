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
        : m_owned(MakeEngineRulesContext(logic)), m_context(m_owned.get()) {}
    RulesContextRef(RulesContextRef&& other) noexcept
        : m_owned(std::move(other.m_owned)), m_context(std::exchange(other.m_context, nullptr)) {}
    RulesContextRef& operator=(RulesContextRef&& other) noexcept {
        m_owned = std::move(other.m_owned);
        m_context = std::exchange(other.m_context, nullptr);
        return *this;
    }

    IRulesContext* get() const { return m_context; }
    IRulesContext* operator->() const { return m_context; }
    IRulesContext& operator*() const { return *m_context; }

private:
    std::unique_ptr<IRulesContext> m_owned;
    IRulesContext* m_context;
};

}  // namespace KruspCore
