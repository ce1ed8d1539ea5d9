/*
 * Derives the cell size from the board's rectangle and opens the clip for drawing past it.
 */
#include "game/ingame/base/GemBoard.h"

#include "TavoAppFramework/graphics/Graphics.h"

namespace Tavo {

// 640 wide gives cells of 80.
GemBoard::GemBoard(const TRect<int>& rect)
    : mCellWidth(static_cast<float>(rect.mWidth) * 0.125f), mCellHeight(static_cast<float>(rect.mHeight) * 0.125f)
{
    Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

void GemBoard::OpenClip(Graphics& graphics)
{
    if (graphics.GetDestImage() != nullptr)
        graphics.ClearClipRect();
}

}  // namespace Tavo
