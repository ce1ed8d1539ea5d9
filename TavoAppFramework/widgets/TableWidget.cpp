#include "TavoAppFramework/widgets/TableWidget.h"

#include <algorithm>
#include <cctype>

#include "TavoAppFramework/app/TouchRecord.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/ScrollWidget.h"

namespace Tavo {

TableWidget::TableWidget(int id, DialogListener* listener) : tableId(id), tableListener(listener) {}

void TableWidget::AddCell(int width, int height) {
    Rect cell(0, mY, width, height);
    if (!cells.empty()) {
        const Rect& last = cells.back();
        if (cells.size() % static_cast<size_t>(std::max(columns, 1)) != 0)
            cell = Rect(last.mX + last.mWidth, last.mY, width, height);
        else
            cell = Rect(0, last.mY + last.mHeight, width, height);
    }
    cells.push_back(cell);
    const int count = static_cast<int>(cells.size());
    const int cols = std::max(columns, 1);
    Resize(mX, mY, width * std::min(cols, count), height * ((count - 1) / cols + 1));
}

void TableWidget::OnCellClicked(int index) {
    if (tableListener != nullptr)
        tableListener->DialogButtonDepress(tableId, index);
}

void TableWidget::Draw(Graphics* g) {
    const WidgetContainer* p = GetParent();
    for (size_t i = 0; i < cells.size(); ++i) {
        const Rect& c = cells[i];
        if (p != nullptr) {
            if (!(c.mX < p->mX + p->mWidth && c.mX + c.mWidth > p->mX))
                continue;
            if (!(c.mY < p->mHeight - mY && c.mY + c.mHeight > -mY))
                continue;
        }
        g->PushState();
        g->Translate(c.mX, c.mY);
        DrawCell(static_cast<int>(i), g);
        g->PopState();
    }
}

void TableWidget::TouchBegan(TouchRecord* touch) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].Contains(touch->x, touch->y))
            pressedCell = static_cast<int>(i);
    }
}

void TableWidget::TouchEnded(TouchRecord* touch) {
    if (pressedCell >= 0 && static_cast<size_t>(pressedCell) < cells.size() &&
        cells[static_cast<size_t>(pressedCell)].Contains(touch->x, touch->y))
        OnCellClicked(pressedCell);
    pressedCell = -1;
}

MessageCenterTableWidget::MessageCenterTableWidget(IMessageCenterServices* s,
                                                   std::vector<std::unique_ptr<IMessageCenterTableCell>> r, int id,
                                                   int width, int height, DialogListener* listener,
                                                   ScrollWidget* scrollWidget)
    : TableWidget(id, listener),
      services(s),
      scroll(scrollWidget),
      cellWidth(width),
      cellHeight(height),
      renderers(std::move(r)) {
    renderers.resize(4);
}

MessageCenterTableWidget::~MessageCenterTableWidget() {
    // A page it opened may outlast it: its close is told to nobody.
    if (services != nullptr)
        services->BrowserClientGone(this);
    RemoveAllWidgets(true, true);
}

void MessageCenterTableWidget::ShowTab(int tab) {
    if (scroll != nullptr)
        scroll->ScrollToStart(false);
    cells.clear();
    mHeight = 0;
    rowCount = 0;
    if (scroll != nullptr)
        scroll->RefreshScrollLimits();
    Refresh(tab);
}

void MessageCenterTableWidget::Refresh(int tab) {
    if (services == nullptr || !services->TabExists(tab))
        return;
    int n = services->GetMessageCount(tab);
    const int cellType = services->GetTabCellType(tab);
    int usedTab = tab;
    if (n == 0 && !services->PlayerIsLoggedIn() && services->TabShowsLoginRow(tab)) {
        n = 1;
        usedTab = kLoginRowTab;
    }
    if (cellType == -1) {
        perMessageRenderer = true;
        services->PruneMessages(tab);
        if (usedTab != kLoginRowTab)
            n = services->GetMessageCount(tab);
    } else {
        perMessageRenderer = false;
        currentRenderer = cellType >= 0 && cellType < 4 ? renderers[static_cast<size_t>(cellType)].get() : nullptr;
        if (currentRenderer != nullptr)
            currentRenderer->SetTab(usedTab);
    }
    currentTab = usedTab;
    if (n != rowCount) {
        for (int i = rowCount; i < n; ++i)
            AddCell(cellWidth, cellHeight);
        cells.resize(static_cast<size_t>(std::max(n, 0)));
        mHeight = cellHeight * n;
        rowCount = n;
    }
    if (scroll != nullptr)
        scroll->RefreshScrollLimits();
}

void MessageCenterTableWidget::DrawCell(int row, Graphics* g) {
    if (perMessageRenderer && services != nullptr && services->HasMessage(currentTab, row)) {
        const int type = services->GetMessageCellType(currentTab, row);
        currentRenderer = type >= 0 && type < 4 ? renderers[static_cast<size_t>(type)].get() : nullptr;
        if (currentRenderer != nullptr)
            currentRenderer->SetTab(currentTab);
    }
    if (currentRenderer != nullptr)
        currentRenderer->Draw(g, row);
}

bool MessageCenterTableWidget::IsBrowsableAddress(const std::string& url) const {
    const std::string lower = LowercaseString(url);
    size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    const size_t hostEnd = lower.find_first_of("/?#", hostStart);
    std::string authority = lower.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Addresses with credentials ("user@host") are refused: the part before '@' can disguise the host.
    if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos)
        return false;
    const size_t colon = authority.find(':');
    std::string host = authority.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit))
            return false;
    }
    if (host.empty())
        return false;
    // An allowed host or one of its sub-domains, as the link policy of the message's own services.
    for (const std::string& allowed : services->GetAllowedBrowserHosts()) {
        const std::string a = LowercaseString(allowed);
        if (!a.empty() && (host == a || (host.size() > a.size() && host.ends_with("." + a))))
            return true;
    }
    return false;
}

void MessageCenterTableWidget::OnCellClicked(int row) {
    if (services == nullptr || !services->TabExists(currentTab) || !services->IsTabActionable(currentTab) ||
        services->GetMessageCount(currentTab) < 1)
        return;
    if (services->HasMessage(currentTab, row)) {
        const std::string action = services->GetMessageAction(currentTab, row);
        if (!action.empty()) {
            if (services->ExecuteAction(action)) {
                services->DismissMessageCenter();
            } else if (IsBrowsableAddress(action)) {
                if (!musicPausedForBrowser) {
                    services->PauseMusic();
                    musicPausedForBrowser = true;
                }
                services->OpenUrl(action, this);
            } else {
                // Anything but an http(s) page on an allowed host stays out of the browser.
                services->Log("MessageCenterTableCell ignored action " + action);
            }
        }
    }
    services->Log("MessageCenterTableCell clicked " + std::to_string(row));
}

void MessageCenterTableWidget::OnBrowserClosed() {
    if (musicPausedForBrowser && services != nullptr) {
        musicPausedForBrowser = false;
        services->ResumeMusic();
    }
}

}  // namespace Tavo
