/*
 * Forwards the widget toolkit's keyboard, screen-size and clipboard requests to the platform
 * shell, holding no state besides the reference to it. Copied text is the one thing changed on the
 * way, encoded from wide characters to UTF-8.
 */
#include "platform/linux/shell/LinuxWidgetServices.h"

#include <cstdint>

#include "TavoAppFramework/app/IPlatformShell.h"

namespace Tavo {

void LinuxWidgetServices::ShowKeyboard() { mShell.ActivateTextField(); }

void LinuxWidgetServices::HideKeyboard() { mShell.DeactivateTextField(); }

bool LinuxWidgetServices::IsTextFieldActive() const { return mShell.IsTextFieldActive(); }

WidgetPoint LinuxWidgetServices::GetScreenPixelSize() const {
    std::int32_t width = 0;
    std::int32_t height = 0;
    mShell.GetScreenPixelSize(width, height);
    return WidgetPoint{width, height};
}

void LinuxWidgetServices::CopyToPasteboard(const std::wstring& text) { mShell.CopyToClipboard(ToUtf8(text)); }

std::string LinuxWidgetServices::ToUtf8(const std::wstring& text) {
    std::string out;
    // A lower bound of one byte per character; other than ASCII text grows past it.
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<std::uint32_t>(wc);
        // wchar_t is signed on some Linux targets, where a negative value becomes a huge unsigned
        // one and is caught here too. Lone surrogates are also replaced, since UTF-8 cannot carry
        // them.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace Tavo
