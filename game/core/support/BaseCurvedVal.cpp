/*
 * Stores the ranges for derived curves; without an override, the result is simply the output
 * maximum.
 */
#include "game/core/support/BaseCurvedVal.h"

namespace KruspCore {

void BaseCurvedVal::SetInRange(float min, float max) {
    m_inMin = min;
    m_inMax = max;
}

void BaseCurvedVal::SetOutRange(float min, float max) {
    m_outMin = min;
    m_outMax = max;
}

float BaseCurvedVal::GetValue(float) { return m_outMax; }

}  // namespace KruspCore
