#pragma once

// The message center's modal page over the UI-library scene ".Message_Center": a strip of
// category buttons (one per tab), the message table of the selected tab, the count text with the
// tab's limit, clear-all and close. The manager makes it, shows it and closes it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/Dialog.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/features/liveops/screens/MessageCenterCells.h"

namespace Tavo {

class Image;
class MessageCenterTableWidget;
class ScrollWidget;
class UIButton;
class UIText;

struct MessageCenterScreenHost {
    UILibSceneBuilder* builder = nullptr;
    int32_t screenWidth = 640;
    int32_t screenHeight = 960;
    // What the table asks of the message center (rows, links, the browser).
    IMessageCenterServices* tableServices = nullptr;
    // The picture at an address, from the message center's pictures (empty while it downloads):
    // the image-only rows' pictures and the tab buttons' icons.
    Tavo::Seam<std::shared_ptr<ChangeableImageContainer>(const std::string& url)> pictures{
        "MessageCenterScreenHost::pictures"};
    Tavo::Seam<bool()> networkReachable{"MessageCenterScreenHost::networkReachable"};
    Tavo::Seam<void(const std::string& title, const std::string& message)> showError{
        "MessageCenterScreenHost::showError"};
    Tavo::Seam<void()> dismiss{"MessageCenterScreenHost::dismiss"};  // the application's dismiss of the message center
    Tavo::Seam<void(int32_t tab)> clearAll{"MessageCenterScreenHost::clearAll"};  // the manager's clear request
    Tavo::Seam<void(const std::string& event)> postSound{"MessageCenterScreenHost::postSound"};
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{
        "MessageCenterScreenHost::crashValue"};
    // Unloads the named resource groups (the page's art groups go when it closes).
    Tavo::Seam<void(const std::vector<std::string>& groups)> unloadGroups{"MessageCenterScreenHost::unloadGroups"};
    // The scrollers' indicator picture (null: the lists scroll without one).
    Tavo::Seam<Image*()> scrollIndicator{"MessageCenterScreenHost::scrollIndicator"};
};

class MessageCenterScreen : public ModalDialog, public DialogListener, public IMessageCenterScreen {
public:
    MessageCenterScreen(MessageCenterScreenHost host, MessageCenterConfig& config);
    ~MessageCenterScreen() override;

    bool OnMessage(const std::string& message) override;
    bool OnBackButton() override;

    // IMessageCenterScreen
    void ShowModal() override;
    void SelectTab(int32_t tab) override;
    void Refresh(int32_t tab) override;
    void RefreshTabBadge(int32_t tab) override;
    void UpdateCountText(int32_t tab) override;
    void BeginClearAll() override;
    void EndClearAll() override;
    void MarkCurrentTabRead() override;
    void Close() override;
    void CloseAtExit() override;

    int32_t GetCurrentTab() const { return mCurrentTab; }
    int32_t GetDefaultTab() const { return mDefaultTab; }
    std::string GetCountText() const;
    bool IsClearAllEnabled() const;
    bool IsClearAllShown() const;
    bool AreArrowsShown() const;
    const std::map<int32_t, std::unique_ptr<DefaultCategoryButton>>& GetButtons() const { return mButtons; }
    MessageCenterTableWidget* GetTable() const { return mTable; }
    ScrollWidget* GetMessageScroller() const { return mMessageScroller; }
    ScrollWidget* GetCategoryScroller() const { return mCategoryScroller; }
    // The strip's layout for a strip width and a button width: the first button's x and the step.
    static void StripLayout(int32_t stripWidth, int32_t buttonWidth, int32_t& firstX, int32_t& step);
    // The tab with the highest priority among those with messages (above -1); else the first tab.
    static int32_t ChooseDefaultTab(const MessageCenterConfig& config);

private:
    void Build();
    void OnCategoryPressed(const std::string& name);
    void SetClearAllLook(bool enabled);

    MessageCenterScreenHost mHost;
    MessageCenterConfig& mConfig;
    ScrollWidget* mCategoryScroller = nullptr;
    ScrollWidget* mMessageScroller = nullptr;
    MessageCenterTableWidget* mTable = nullptr;
    UIBase* mTemplateButton = nullptr;
    UIButton* mClearAll = nullptr;
    UIButton* mClose = nullptr;
    UIText* mCountText = nullptr;
    UIBase* mArrows[2] = {nullptr, nullptr};
    std::map<int32_t, std::unique_ptr<DefaultCategoryButton>> mButtons;
    std::string mSelectedName;
    int32_t mCurrentTab = -1;
    int32_t mDefaultTab = -1;
};

}  // namespace Tavo
