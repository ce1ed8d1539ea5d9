#include "TavoAppFramework/core/Event.h"

namespace Tavo {

EventBase::~EventBase()
{
    // A delegate may destroy the event that is calling it: tell every firing
    // in progress to stop before the storage goes away.
    for (FireFrame* f = m_frames; f; f = f->outer)
        f->eventDestroyed = true;
    m_frames = nullptr;
}

void EventBase::NoteInsertedAtFront()
{
    // Everything moved up one place; the new element is before every firing's
    // position and so is not called by them.
    for (FireFrame* f = m_frames; f; f = f->outer) {
        ++f->next;
        ++f->end;
    }
}

void EventBase::NoteErased(std::size_t position)
{
    for (FireFrame* f = m_frames; f; f = f->outer) {
        if (position < f->next) {
            // Already called (or being called): the rest moved down one place.
            --f->next;
            --f->end;
        } else if (position < f->end) {
            // Not yet called: it will not be.
            --f->end;
        }
        // Elements appended during the firing lie past its end: nothing to adjust.
    }
}

void EventBase::NoteAllErased()
{
    for (FireFrame* f = m_frames; f; f = f->outer)
        f->next = f->end = 0;
}

} // namespace Tavo
