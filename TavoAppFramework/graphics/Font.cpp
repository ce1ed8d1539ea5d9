/*
 * Supplies the parts of a font that do not depend on its kind: copying the metrics, the class
 * object and measuring one character.
 */
#include "TavoAppFramework/graphics/Font.h"

namespace Tavo {

Font::Font(const Font& other)
    : BaseResource(),
      mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding),
      mHeight(other.mHeight),
      mLineSpacingOffset(other.mLineSpacingOffset) {}

RtClass* Font::StaticRtClass() {
    static RtClass* cls = nullptr;
    if (cls)
        return cls;
    return ResourceClass::GetOrCreateResourceClass(cls, "Font", &BaseResource::StaticRtClass,
                                                   nullptr);
}

RtClass* Font::GetRtClass() const {
    return StaticRtClass();
}

// Calls the virtual StringWidth, so an override of that alone also changes this result.
int Font::CharWidth(wchar_t ch) {
    return StringWidth(std::wstring(1, ch));
}

}  // namespace Tavo
