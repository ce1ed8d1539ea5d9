#pragma once

// Small shared types of the widget toolkit: the flag words the tree walks pass down, points,
// the deferred-deletion base, and what the toolkit needs of the application around it.

#include <cstdint>
#include <string>

namespace Tavo {

// One bit each in an int flag word. The manager's walks start from 0x3D (everything but
// MarkDirty).
struct WidgetFlag {
    enum : int {
        Update = 0x01,      // Update and UpdateF run
        MarkDirty = 0x02,   // the update walk marks the widget dirty every tick
        Draw = 0x04,        // the draw walk calls the widget's own Draw
        Clip = 0x08,        // drawing is clipped to the widget's rectangle
        AllowMouse = 0x10,  // the subtree can be found by hit testing
        AllowFocus = 0x20,  // the subtree may keep the keyboard focus
    };
};

struct FlagChange {
    int add = 0;
    int remove = 0;
    int Apply(int flags) const { return (flags | add) & ~remove; }
};

// The two flag words of a walk: below the manager's base modal widget and from it upwards.
// Once a walk reaches the base modal widget it stays "reached" for everything it visits later.
struct ModalFlagSet {
    int aboveModal = 0;
    int belowModal = 0;
    bool reachedModal = false;
    int Effective() const { return reachedModal ? aboveModal : belowModal; }
};

struct WidgetPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const WidgetPoint& a, const WidgetPoint& b) {
        return a.x == b.x && a.y == b.y;
    }
};

// Objects the application may delete later, outside the handler that closes them.
class ISafeDeletable {
public:
    virtual ~ISafeDeletable() = default;
};

// What the toolkit asks of the application object. The defaults are what a program without
// an application (tests, tools) gets: no cursor shapes, every gamepad controller accepted,
// strings fall back to their defaults and dialogs cannot be waited on.
class WidgetAppServices {
public:
    virtual ~WidgetAppServices() = default;
    // 0 pointer, 1 pointing hand, 2 grab (dialog drag), 3 text cursor.
    virtual void SetCursorShape(int shape) { (void)shape; }
    // -1 takes every controller.
    virtual int GetActiveControllerIndex() const { return -1; }
    virtual bool HasStarted() const { return true; }
    virtual std::wstring GetString(const std::string& key, const std::wstring& fallback) const {
        (void)key;
        return fallback;
    }
    // Before a modal wait: drop the current touch and restart frame timing.
    virtual void PrepareModalWait() {}
    // One application update step; false when none ran (the wait then stops).
    virtual bool RunUpdateStep() { return false; }
    virtual void KillDialog(int dialogId) { (void)dialogId; }

    // The platform's on-screen keyboard (a hidden text field on phones, text input on the
    // desktop); typed keys come back through the manager's KeyDown and KeyChar.
    virtual void ShowKeyboard() {}
    virtual void HideKeyboard() {}
    // Whether the keyboard opened by ShowKeyboard is still up; an edit field submits its text
    // when it goes away. Without a keyboard to ask about, it counts as open, so only Enter or
    // a focus change closes the field.
    virtual bool IsTextFieldActive() const { return true; }
    // The screen in device pixels; 0 x 0 when unknown.
    virtual WidgetPoint GetScreenPixelSize() const { return WidgetPoint(); }
    // Lets typed characters 128 ... 255 through (otherwise only printable ASCII).
    virtual bool ExtendedCharacterInput() const { return false; }
    // The pasteboard. Reading answers the empty string on platforms that keep it closed.
    virtual void CopyToPasteboard(const std::wstring& text) { (void)text; }
    virtual std::wstring GetPasteboard() const { return std::wstring(); }

    // The shared instance used when a manager is given none.
    static WidgetAppServices* Null();
};

} // namespace Tavo
