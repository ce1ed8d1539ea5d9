/*
 * Keeps at most one picked gem waiting; when the picker gives none the buffer stays empty, so the
 * next Refill asks again.
 */
#include "game/core/pickers/GemStream.h"

#include "game/core/pickers/IGemPicker.h"

namespace KruspCore {

void GemStream::Refill() {
    if (!m_buffer.empty() || m_picker == nullptr) return;
    if (Gem* gem = m_picker->Pick()) m_buffer.push_back(gem);
}

Gem* GemStream::Next() {
    if (m_buffer.empty()) return nullptr;
    Gem* gem = m_buffer.back();
    m_buffer.pop_back();
    return gem;
}

}  // namespace KruspCore
