#pragma once

// What the widget toolkit asks of the platform, on the Linux shell: the hidden text field of a
// phone becomes the window's text input, copying goes to the window system's clipboard, and
// the screen size is the shell's. Reading the pasteboard answers the empty string, as on the
// phone, so a paste never brings in outside text.

#include <string>

#include "TavoAppFramework/widgets/WidgetTypes.h"

namespace Tavo {

class IPlatformShell;

class LinuxWidgetServices : public WidgetAppServices {
public:
    // The shell must outlive the services.
    explicit LinuxWidgetServices(IPlatformShell& shell) : mShell(shell) {}

    void ShowKeyboard() override;
    void HideKeyboard() override;
    bool IsTextFieldActive() const override;
    WidgetPoint GetScreenPixelSize() const override;
    // Text goes out as UTF-8.
    void CopyToPasteboard(const std::wstring& text) override;
    std::wstring GetPasteboard() const override { return std::wstring(); }

    // Wide text of the toolkit as UTF-8; characters beyond Unicode become U+FFFD.
    static std::string ToUtf8(const std::wstring& text);

private:
    IPlatformShell& mShell;
};

}  // namespace Tavo
