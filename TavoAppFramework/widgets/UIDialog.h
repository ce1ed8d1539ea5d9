#pragma once

// Modal dialogs of the UI library: a widget above the whole tree that takes all
// input until it is closed, and the ready-made variant that builds a named UI
// scene inside itself and forwards the scene's messages with a prefix.

#include <string>

#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

class UILibSceneBuilder;
class WidgetManager;

// Targets of the device back key.
class IBackButtonable {
public:
    virtual ~IBackButtonable() = default;
    // True when the key was consumed.
    virtual bool OnBackButton() = 0;
};

// What dialogs need of the application: the manager they sit in, the open
// dialog count (and its scrim), deferred deletion, sound events and the scene builder.
class IUIDialogHost {
public:
    virtual ~IUIDialogHost() = default;
    virtual WidgetManager* GetWidgetManager() = 0;
    virtual UILibSceneBuilder* GetSceneBuilder() = 0;
    virtual void OnModalDialogOpened(bool counted, bool quiet) = 0;
    virtual void OnModalDialogClosed() = 0;
    // Deletes the object on a later update, never at once.
    virtual void SafeDelete(ISafeDeletable* object) = 0;
    virtual void PostSoundEvent(const std::string& name) = 0;
    // Support-log warning with a category.
    virtual void LogWarning(const std::string& category, const std::string& message) = 0;
};
void SetUIDialogHost(IUIDialogHost* host);
IUIDialogHost* GetUIDialogHost();

class ModalDialog : public Widget, public UIController, public IBackButtonable {
public:
    explicit ModalDialog(bool deleteWhenClosed);
    ~ModalDialog() override;

    bool OnMessage(const std::string& message) override;
    bool OnBackButton() override;
    virtual void Show();
    // Closes the dialog. Closing is done once: a second close (a double tap,
    // the back key after a button) does nothing, so a self-deleting dialog is
    // never queued for deletion twice.
    void OnRemove() override;

    bool IsClosed() const { return mClosed; }

    bool deleteWhenClosed;

protected:
    bool mClosed = false;
};

class UIDialog : public ModalDialog {
public:
    // Builds the scene inside a new self-deleting dialog; null (and a support-log
    // warning) when the scene yields no element. The dialog is not shown yet.
    static UIDialog* Create(const std::string& sceneName, const std::string& prefix, UIController* controller);
    ~UIDialog() override;

    // Forwards prefix + "." + message to the controller, then closes.
    bool OnMessage(const std::string& message) override;
    // Tells the controller first, then closes.
    void OnRemove() override;
    // A non-empty single-button marker shows only OK; otherwise YES and NO.
    virtual void SetButtonLabels(const std::wstring& primary, const std::wstring& secondary,
                                 const std::wstring& singleMarker);
    virtual void SetNotifyTexts(const std::wstring& title, const std::wstring& description);

    UIController* controller = nullptr;
    std::string prefix;

private:
    UIDialog() : ModalDialog(true) {}
};

}  // namespace Tavo
