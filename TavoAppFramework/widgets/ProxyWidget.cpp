#include "TavoAppFramework/widgets/ProxyWidget.h"

namespace Tavo {

void ProxyWidget::Draw(Graphics* g) {
    if (mListener != nullptr)
        mListener->DrawOverlay(g, this);
}

void ClickOverlay::MouseDown(int x, int y, int clickCount) {
    if (auto* parent = dynamic_cast<Widget*>(mParent))
        parent->MouseDown(x, y, clickCount);
}

}  // namespace Tavo
