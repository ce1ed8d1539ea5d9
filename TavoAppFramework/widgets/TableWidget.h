#pragma once

// A light grid: a list of cell rectangles, each visible cell drawn through one
// virtual operation, taps turned into cell indices. No child widget per cell.
// The message-center list is a table whose rows run the messages' actions.

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class ChangeableImageContainer;
class ScrollWidget;

class TableWidget : public Widget {
public:
    TableWidget(int id, DialogListener* listener);

    virtual void AddCell(int width, int height);
    virtual void DrawCell(int index, Graphics* g) { (void)index; (void)g; }
    virtual void OnCellClicked(int index);

    void Draw(Graphics* g) override;
    void TouchBegan(TouchRecord* touch) override;
    void TouchMoved(TouchRecord* touch) override { (void)touch; }
    void TouchEnded(TouchRecord* touch) override;
    void TouchesCancelled() override { pressedCell = -1; }

    int tableId;
    DialogListener* tableListener;
    std::vector<Rect> cells;
    int pressedCell = -1;
    int columns = 1;
};

// What the message-center list needs of the live-operations message centre,
// the player session, sound and the in-app browser. The game supplies it.
class IMessageCenterServices {
public:
    virtual ~IMessageCenterServices() = default;
    virtual bool TabExists(int tab) const = 0;
    // -1: each message picks its renderer; 0..3 a renderer for the whole tab.
    virtual int GetTabCellType(int tab) const = 0;
    virtual bool IsTabActionable(int tab) const = 0;
    virtual bool TabShowsLoginRow(int tab) const = 0;
    virtual int GetMessageCount(int tab) const = 0;
    virtual bool HasMessage(int tab, int index) const = 0;
    virtual int GetMessageCellType(int tab, int index) const = 0;
    virtual std::string GetMessageAction(int tab, int index) const = 0;
    // What the text-and-picture rows show of a message; empty by default.
    virtual std::string GetMessageText(int tab, int index) const { (void)tab; (void)index; return {}; }
    virtual std::string GetMessageImageUrl(int tab, int index) const { (void)tab; (void)index; return {}; }
    virtual std::string GetMessageExpiryText(int tab, int index) const { (void)tab; (void)index; return {}; }
    // The downloaded picture at an address, from the game's picture cache (empty while it
    // downloads, or without a cache).
    virtual std::shared_ptr<ChangeableImageContainer> GetMessageImage(const std::string& url) {
        (void)url;
        return nullptr;
    }
    virtual void PruneMessages(int tab) = 0;
    virtual bool PlayerIsLoggedIn() const = 0;
    // Runs a registered interstitial action ("name=p1,p2"); false when the name is not registered.
    virtual bool ExecuteAction(const std::string& command) = 0;
    virtual void DismissMessageCenter() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    // Opens the page in the in-app browser; `table` is told when it closes, unless it has gone
    // first (BrowserClientGone).
    virtual void OpenUrl(const std::string& url, IBrowserDelegate* table) = 0;
    virtual void BrowserClientGone(IBrowserDelegate* table) = 0;
    // Hosts the configuration allows the in-app browser to open.
    virtual std::vector<std::string> GetAllowedBrowserHosts() const = 0;
    virtual void Log(const std::string& line) = 0;
};

// One row renderer; all share the template scene of the screen.
class IMessageCenterTableCell {
public:
    virtual ~IMessageCenterTableCell() = default;
    virtual void Draw(Graphics* g, int row) = 0;
    virtual void SetTab(int tab) = 0;
};

class MessageCenterTableWidget : public TableWidget, public IBrowserDelegate {
public:
    // Tab number that stands for the single log-in row of an empty tab.
    static constexpr int kLoginRowTab = 999;

    // The four renderers, in cell-type order; missing ones draw nothing.
    MessageCenterTableWidget(IMessageCenterServices* services,
                             std::vector<std::unique_ptr<IMessageCenterTableCell>> renderers, int id, int cellWidth,
                             int cellHeight, DialogListener* listener, ScrollWidget* scroll);
    ~MessageCenterTableWidget() override;

    void ShowTab(int tab);
    void Refresh(int tab);
    void DrawCell(int row, Graphics* g) override;
    void OnCellClicked(int row) override;
    // Music paused for the browser comes back when it closes.
    void OnBrowserClosed() override;
    // The in-app browser's callback interface is the application's one (the message center's
    // pages ask for no action; its second operation is named for the page that asks).
    void OnActionTriggered(const std::string& action, const std::string& pageUrl) override
    {
        (void)action;
        (void)pageUrl;
    }

    // Only http(s) addresses on a host the configuration allows go to the browser.
    bool IsBrowsableAddress(const std::string& url) const;

    IMessageCenterServices* services;
    ScrollWidget* scroll;
    int rowCount = 0;
    int currentTab = -1;
    int cellWidth;
    int cellHeight;
    bool perMessageRenderer = false;
    std::vector<std::unique_ptr<IMessageCenterTableCell>> renderers;
    IMessageCenterTableCell* currentRenderer = nullptr;
    bool musicPausedForBrowser = false;
};

}  // namespace Tavo
