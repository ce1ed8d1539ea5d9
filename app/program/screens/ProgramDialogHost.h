#pragma once

// The UI library's dialogs in this program (the message-center page among them): a widget manager
// of its own whose coordinates are the view's pixels, drawn over the engine's scene while a dialog
// is open, which then takes the touches. Closed dialogs are deleted on the next update.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"

namespace Tavo {

class TavoAppBase;
struct TouchRecord;

// It is also where the UI library's buttons post the sound of their press, in dialogs and on the
// program's widget pages alike: the application's sound while it runs.
class ProgramDialogHost : public IUIDialogHost, public IUISoundEvents {
public:
    ProgramDialogHost(int32_t width, int32_t height);
    ~ProgramDialogHost() override;
    ProgramDialogHost(const ProgramDialogHost&) = delete;
    ProgramDialogHost& operator=(const ProgramDialogHost&) = delete;

    // The running application's scene builder and sound events (none: no scene, silence), and its
    // count of open dialogs: the application closes the top one on the back key while it counts one.
    void SetApp(std::function<UILibSceneBuilder*()> builder, std::function<void(const std::string&)> postSound,
                std::function<void(bool modal, bool value)> dialogOpened = nullptr,
                std::function<void()> dialogClosed = nullptr);

    // IUIDialogHost
    WidgetManager* GetWidgetManager() override { return &mWidgets; }
    UILibSceneBuilder* GetSceneBuilder() override;
    void OnModalDialogOpened(bool counted, bool quiet) override;
    void OnModalDialogClosed() override;
    void SafeDelete(ISafeDeletable* object) override;
    void PostSoundEvent(const std::string& name) override;
    void LogWarning(const std::string& category, const std::string& message) override;

    // IUISoundEvents: the buttons have no game object of their own to play on.
    void PostEvent(const std::string& eventName, int gameObject) override;

    // The platform the dialogs' widgets reach (the keyboard of their text fields, the screen's size).
    void SetWidgetServices(WidgetAppServices* services) { mWidgets.SetApp(services); }
    // True while a dialog is open.
    bool IsShowing() const;
    // A classic message box of the application's dialog service joins the tree; the application
    // (null: none) keeps them and counts them.
    void AddClassicDialog(Widget* dialog);
    void SetClassicDialogApp(const TavoAppBase* app) { mClassicApp = app; }
    // An open dialog paints the whole view opaque (the message center's page): what lies under
    // it, the scene and the scrim, need not be drawn.
    bool CoversView() const;
    void Update();
    // The frame's update of the dialogs' widgets.
    void UpdateF(float frac) { mWidgets.UpdateFrameF(frac); }
    // Over whatever the view shows: a scrim, then the dialogs.
    void Draw();
    void TouchBegan(const TouchRecord& touch);
    void TouchMoved(const TouchRecord& touch);
    void TouchEnded(const TouchRecord& touch);
    void Swipe(int32_t direction, int32_t x, int32_t y);
    void Pinch(int32_t x, int32_t y, int32_t distanceSquared, float scaleChange);
    // The press an open dialog holds is given up (the window lost the focus).
    void CancelTouches();
    // A typed key, its code and then its character, for the dialogs' widget with the keyboard
    // focus (a cheat screen's field).
    void KeyDown(int32_t keyCode);
    void KeyChar(int32_t character);
    // The visible texts of the open dialogs, one "<element name> <text>" a line, parents first; a
    // message list's rows as "MessageRow <text>"; a classic message box's header and lines as
    // "DialogHeader <text>" and "DialogLines <text>".
    void WriteTexts(std::ostream& out) const;

private:
    void DeletePending();

    std::function<UILibSceneBuilder*()> mBuilder;
    std::function<void(const std::string&)> mPostSound;
    std::function<void(bool, bool)> mDialogOpened;
    std::function<void()> mDialogClosed;
    int32_t mWidth;
    int32_t mHeight;
    WidgetManager mWidgets;
    int mOpen = 0;
    const TavoAppBase* mClassicApp = nullptr;
    std::vector<ISafeDeletable*> mPendingDeletes;
};

} // namespace Tavo
