/*
 * Draws its text in black with a duplicate of the caller's font, so the passed pointer is not
 * kept.
 */
#include "TavoAppFramework/widgets/LabelWidget.h"

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace Tavo {

LabelWidget::LabelWidget(const std::wstring& text, Font* font) : mText(text) {
    if (font != nullptr)
        mFont = font->Duplicate();
    mClips = false;
}

LabelWidget::~LabelWidget() = default;

void LabelWidget::Draw(Graphics* g) {
    if (mText.empty())
        return;
    // A null constructor font leads here; the default is kept, so later draws reuse it.
    if (mFont == nullptr)
        mFont = std::make_unique<SysFont>("Arial Unicode MS", 10, false, false, false);
    g->SetFont(mFont.get());
    g->SetColor(Color(0, 0, 0, 255));
    g->DrawString(mText, 0, mFont->GetHeight());
}

} // namespace Tavo
