/*
 * Forwards a node's close request to its owner view, if it has one.
 */
#include "game/screens/framework/ICocosViewLifeCycle.h"

#include "game/screens/framework/CocosView.h"

void ICocosViewLifeCycle::RequestClose()
{
    if (m_ownerView) m_ownerView->Close(this);
}
