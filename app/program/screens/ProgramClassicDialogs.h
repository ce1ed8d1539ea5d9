#pragma once

// The framework's classic message boxes (a header, word-wrapped lines, a footer and up to two
// buttons) in this program: the application's dialog service makes them here and they stand in
// the dialog host's widget tree, over the screen, drawn and tapped as the UI library's dialogs
// are. A button's press and click reach the application as its own button events (the dialog's
// id + 2000 for the first button, + 3000 for the second).

#include <cstdint>
#include <string>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/WidgetTypes.h"
#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

class ProgramDialogHost;
class TavoAppBase;

class ProgramClassicDialogs : public IDialogHost, public IAppDialogFactory, public WidgetAppServices {
public:
    explicit ProgramClassicDialogs(ProgramDialogHost& host) : mHost(host) {}
    ProgramClassicDialogs(const ProgramClassicDialogs&) = delete;
    ProgramClassicDialogs& operator=(const ProgramClassicDialogs&) = delete;

    // The application that hears the buttons and kills the dialogs (null: none, the buttons only
    // record their result).
    void SetApp(TavoAppBase* app);
    // One pass of the program's loop (its input, then a frame); false once the loop has stopped
    // or outside it. A dialog waited on runs the loop's passes, so the tap that answers it can
    // come and the window keeps drawing.
    Seam<bool()> runLoopPass{"ProgramClassicDialogs::runLoopPass"};

    // IDialogHost
    void AddToRoot(IDialog* dialog) override;
    void AddModalLayer(IDialog* dialog, int32_t modalFlags) override;
    void PopModalLayer(IDialog* dialog) override;
    IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                       const std::wstring& footer, int32_t buttonMode) override;
    // IAppDialogFactory
    IDialog* NewDialog(int32_t id, bool modal, const std::wstring& header, const std::wstring& lines,
                       const std::wstring& footer, int32_t buttonMode, int32_t buttonHeight) override;

    // WidgetAppServices of the dialogs: the platform's (the host's widgets'), and the wait.
    void SetCursorShape(int shape) override;
    std::wstring GetString(const std::string& key, const std::wstring& fallback) const override;
    void PrepareModalWait() override;
    bool RunUpdateStep() override;
    void KillDialog(int dialogId) override;

    TavoAppBase* GetApp() const { return mApp; }

private:
    ProgramDialogHost& mHost;
    TavoAppBase* mApp = nullptr;
};

}  // namespace Tavo
