#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

// One line of black text at the widget's top-left, with its own copy of a font (a default
// system font is made on the first non-empty draw). Never takes focus.
class LabelWidget : public Widget {
public:
    LabelWidget(const std::wstring& text, Font* font);
    ~LabelWidget() override;

    void Draw(Graphics* g) override;
    bool WantsFocus() override { return false; }

    std::wstring mText;
    std::unique_ptr<Font> mFont;
};

} // namespace Tavo
