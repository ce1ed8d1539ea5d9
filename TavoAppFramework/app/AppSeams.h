#pragma once

// What the application base needs of subsystems that sit above it in the
// build (graphics, widgets, sound, the properties parser, the screen manager)
// or beside it (mail). Each is a small interface; the real objects implement
// it, and until they exist the application runs without them (null).

#include <cstdint>
#include <string>

#include "TavoAppFramework/app/TouchRecord.h"

namespace Tavo {

class Buffer;
class Image;
class TavoAppBase;

// The render side of the platform: begin a frame, present it, and the render
// size. Created by the app driver's graphics start-up through the platform.
class IGraphicsDriver {
public:
    virtual ~IGraphicsDriver() = default;
    virtual void BeginFrame() = 0;
    virtual void Present() = 0;
    virtual void GetRenderSize(int32_t& width, int32_t& height) const = 0;
    virtual void SetOrientation(int32_t orientation) { (void)orientation; }
    virtual void ApplyOrientation(int32_t orientation) { (void)orientation; }
    virtual void OnFocusGained() {}
    virtual void OnFocusLost() {}
    // The render option: the image whose device data is to be released.
    virtual void SetRenderOption(Image* image) { (void)image; }
    // A picture loaded in the device's optimised form; null when it can't be.
    virtual Image* GetOptimizedImage(const std::string& path) { (void)path; return nullptr; }
    // Converts the image's pixels into another layout of the device; false
    // when the driver has no such conversion.
    virtual bool ConvertImage(Image* image, int32_t format, int32_t flags, int32_t quality)
    {
        (void)image; (void)format; (void)flags; (void)quality;
        return false;
    }
};

// Who is told when a page of the in-app browser closes or asks for an action. One interface for
// every user of the browser (the events pages, the message center, how-to-play); its action
// operation is `OnActionTriggered` with the asking page, also where it is called `OnActionUrl`.
class IBrowserDelegate {
public:
    virtual ~IBrowserDelegate() = default;
    virtual void OnBrowserClosed() = 0;
    // `pageUrl` is the page that asked; actions are trusted only from known pages.
    virtual void OnActionTriggered(const std::string& action, const std::string& pageUrl) = 0;
};

// The widget tree as the application base and the app driver drive it.
class IWidgetLayer {
public:
    virtual ~IWidgetLayer() = default;
    virtual void Resize(int32_t x, int32_t y, int32_t width, int32_t height,
                        int32_t mouseX, int32_t mouseY, int32_t mouseWidth, int32_t mouseHeight) = 0;
    // Draws the tree; true when anything changed since the last draw.
    virtual bool DrawScreen() = 0;
    virtual void UpdateFrame() = 0;
    // Once per drawn frame, after its fixed steps: `frac` is how far, in steps, the frame lies
    // past the last of them (the time carried to the next frame), for widgets that move smoothly
    // between ticks.
    virtual void UpdateFrameF(float frac) { (void)frac; }
    virtual void MarkAllDirty() {}
    virtual void TouchBegan(const TouchRecord& touch) { (void)touch; }
    virtual void TouchMoved(const TouchRecord& touch) { (void)touch; }
    virtual void TouchEnded(const TouchRecord& touch) { (void)touch; }
    virtual void CancelTouchCapture() {}
    virtual void Swipe(int32_t direction, int32_t x, int32_t y) { (void)direction; (void)x; (void)y; }
    virtual void Pinch(int32_t x, int32_t y, int32_t squaredDistance, float scaleChange)
    {
        (void)x; (void)y; (void)squaredDistance; (void)scaleChange;
    }
    virtual void KeyDown(int32_t keyCode) { (void)keyCode; }
    virtual void KeyChar(int32_t character) { (void)character; }
};

// Any widget-library object the application may delete later (deferred
// deletion); deleting it through this interface deletes the object.
class IWidgetObject {
public:
    virtual ~IWidgetObject() = default;
};

// A memory image's pixels as the colour operations see them: 32-bit ARGB,
// row by row, and a 256-entry colour table for palettised images (null
// otherwise). Null bits mean the image has no memory image.
struct PixelAccess {
    uint32_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t* palette = nullptr;
};

class IPixelImage {
public:
    virtual ~IPixelImage() = default;
    virtual PixelAccess GetPixels() = 0;
    virtual void BitsChanged() = 0;
};

// A framework dialog as the application keeps it (the dialog widget itself
// belongs to the widget library). Deleting it through this interface deletes
// the widget.
class IDialog : public IWidgetObject {
public:
    virtual int32_t GetId() const = 0;
    virtual int32_t GetResult() const = 0;
    virtual void SetResult(int32_t result) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetPreferredHeight(int32_t width) = 0;
    virtual void Resize(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual bool IsModal() const = 0;
    virtual bool HasParent() const = 0;
    // The parent widget takes the dialog out of the tree.
    virtual void RemoveFromParent() = 0;
};

// Where dialogs are attached: the widget manager's root and its modal layers.
class IDialogHost {
public:
    virtual ~IDialogHost() = default;
    virtual void AddToRoot(IDialog* dialog) = 0;
    virtual void AddModalLayer(IDialog* dialog, int32_t modalFlags) = 0;
    virtual void PopModalLayer(IDialog* dialog) = 0;
    virtual int32_t GetDefaultModalFlags() const { return 0; }
    // Makes a dialog; null when no widget library is present.
    virtual IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header,
                               const std::wstring& lines, const std::wstring& footer, int32_t buttonMode)
    {
        (void)id; (void)modal; (void)header; (void)lines; (void)footer; (void)buttonMode;
        return nullptr;
    }
};

// The interactive sound manager as the framework drives it.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;
    virtual void Update() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetSfxVolume(float volume) = 0;
    virtual void WakeUp() {}
    virtual void Suspend() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void PostEvent(const std::string& eventName) { (void)eventName; }
};

// The sound driver: it makes the sound manager when the framework starts.
class IInteractiveAudioDriver {
public:
    virtual ~IInteractiveAudioDriver() = default;
    virtual bool Init() { return true; }
    // The driver keeps ownership of the manager.
    virtual ISoundManager* CreateSoundManager() = 0;
};

// Fills the application's properties from an XML properties file. On failure
// `error` holds a text for the player.
class IPropertiesParser {
public:
    virtual ~IPropertiesParser() = default;
    virtual bool Parse(const Buffer& buffer, TavoAppBase& app, std::wstring& error) = 0;
};

// Mail composition of the platform.
class IMessagingDriver {
public:
    virtual ~IMessagingDriver() = default;
    // False, showing nothing, when the device can't send mail.
    virtual bool ComposeEmail(const std::string& subject, const std::string& body,
                              const std::string& recipient, const std::string& mimeType) = 0;
    // Whether the device can send mail, and text messages; ComposeSms answers false, showing
    // nothing, on a device that can't.
    virtual bool CanSendMail() const = 0;
    virtual bool CanSendText() const = 0;
    virtual bool ComposeSms(const std::string& body) = 0;
};

} // namespace Tavo
