#pragma once

#include <memory>
#include <string>

#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Rect.h"

namespace Tavo {

class Graphics;
class ImageFont;

// The abstract font: four vertical metrics, the measuring operations text layout calls, and
// the one drawing operation the graphics context uses. Implementations change the metrics by
// writing the four fields; the metric getters are the same for every font.
class Font : public BaseResource {
public:
    Font() = default;
    // A copy is a new resource: the metrics are copied, the resource ids are not.
    Font(const Font& other);
    Font& operator=(const Font&) = delete;
    ~Font() override = default;

    // Class object "Font" (a resource class, super "BaseResource").
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }

    virtual ImageFont* ToImageFont() { return nullptr; }
    int GetAscent() const { return mAscent; }
    int GetAscentPadding() const { return mAscentPadding; }
    int GetDescent() const { return mHeight - mAscent; }
    int GetHeight() const { return mHeight; }
    int GetLineSpacingOffset() const { return mLineSpacingOffset; }
    int GetLineSpacing() const { return mHeight + mLineSpacingOffset; }

    virtual int StringWidth(const std::wstring& text) { return 0; }
    // StringWidth of the one-character string.
    virtual int CharWidth(wchar_t ch);
    // The width of ch drawn after prev (0 at the start of a string); no kerning here.
    virtual int CharWidthKern(wchar_t ch, wchar_t prev) { return CharWidth(ch); }
    // y is the baseline.
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text,
                            const Color& color, const Rect& clipRect) {}
    // A new font of the same kind and state, owned by the caller.
    virtual std::unique_ptr<Font> Duplicate() const = 0;

    std::int32_t mAscent = 0;
    std::int32_t mAscentPadding = 0;
    std::int32_t mHeight = 0;
    std::int32_t mLineSpacingOffset = 0;
};

}  // namespace Tavo
