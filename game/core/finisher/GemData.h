#pragma once

#include "game/core/support/IDeletable.h"

namespace KruspCore {

// A gem kind with a value; the finisher configuration lists which special dudu its gem modifier
// makes (kind 2 flame, 3 star, 4 hypercube, 8 rare gem).
class GemData : public IDeletable {
public:
    GemData(int kind, float value) : m_kind(kind), m_value(value) {}

    int GetKind() const { return m_kind; }
    float GetValue() const { return m_value; }

private:
    int m_kind;
    float m_value;
};

}  // namespace KruspCore
