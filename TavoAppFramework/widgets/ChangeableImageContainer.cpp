/*
 * Passes picture changes and the container's end to registered listeners, working from a copy of
 * the set so that a callback may remove itself.
 */
#include "TavoAppFramework/widgets/ChangeableImageContainer.h"

#include <vector>

namespace Tavo {

ChangeableImageContainer::~ChangeableImageContainer()
{
    // Listeners may leave the set while they are told.
    std::vector<OnImageChangedListener*> listeners(mListeners.begin(), mListeners.end());
    // Emptied first, so a RemoveListener from a callback finds nothing to erase and does not
    // trigger OnLastListenerRemoved.
    mListeners.clear();
    for (OnImageChangedListener* l : listeners)
        l->OnContainerReleased();
}

void ChangeableImageContainer::SetImage(Image* image)
{
    mImage = image;
    NotifyImageChanged();
}

void ChangeableImageContainer::RemoveListener(OnImageChangedListener* l)
{
    // Removing an unknown listener must not report the set as emptied.
    if (mListeners.erase(l) > 0 && mListeners.empty())
        OnLastListenerRemoved();
}

void ChangeableImageContainer::NotifyImageChanged()
{
    std::vector<OnImageChangedListener*> listeners(mListeners.begin(), mListeners.end());
    for (OnImageChangedListener* l : listeners)
        l->OnImageChanged();
}

}  // namespace Tavo
