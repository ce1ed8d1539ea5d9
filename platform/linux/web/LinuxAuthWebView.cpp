#include "platform/linux/web/LinuxAuthWebView.h"

namespace Tavo {

void LinuxAuthWebView::Present()
{
    mShown = true;
    if (!mPost)
        return;
    std::weak_ptr<int> alive = mAlive;
    mPost([this, alive] {
        if (alive.lock() && mShown && mEvents)
            mEvents->OnCancelPressed();
    });
}

} // namespace Tavo
