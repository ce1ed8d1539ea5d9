#pragma once

// The rare-gem share popup ("RGShare"): after a round with a rare gem the player picks up to
// twenty friends to share the gem with, or invites friends, or connects to the social network.
// Which of the three layouts shows (share list, invite, login) is worked out each time the popup
// is shown and played as the named animation of its scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "engine/ui/Widget.h"
#include "game/features/boosts/screens/CLRareGemShareElement.h"
#include "game/features/raregems/share/RareGemShareList.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class CheckBox;
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class KruspImageView;

// What the popup asks of the player's data, the social network and the reports.
class IRareGemShareHost {
public:
    virtual ~IRareGemShareHost() = default;
    virtual bool IsPlayerLoggedIn() = 0;
    // The player records in list order, and the player's own id.
    virtual std::vector<RareGemShareCandidate> GetUsers() = 0;
    virtual std::string GetOwnUserId() = 0;
    // The rare gem of the last round, and its display name.
    virtual std::string GetLastRoundGem() = 0;
    virtual std::string GetGemDisplayName(const std::string& gem) = 0;
    virtual RareGemShareList::TelemetryContext GetTelemetryContext() = 0;
    virtual void TrackEvent(int32_t eventType, const RareGemShareList::Pairs& pairs) = 0;
    // The share request for these friend ids, the invite post and the login sequence.
    virtual void StartRareGemShare(const std::vector<std::string>& ids) = 0;
    virtual void StartInviteFriends() = 0;
    virtual void StartLogin() = 0;
};

}  // namespace Tavo

class CSRareGemSharePopup : public cocos2d::ui::Widget,
                            public cocostudio::WidgetCallBackHandlerProtocol,
                            public ICocosViewLifeCycle,
                            public QZ::Messaging::IHandler,
                            public cocos2d::ui::MUIScrollViewObserver,
                            public Tavo::IRareGemShareOwner {
public:
    static constexpr const char* kViewName = "RGShare";
    static constexpr const char* kLayout = "Scene_RGshare/Scene_RGshare.csb";

    static CSRareGemSharePopup* create() { return CreateScreenNode<CSRareGemSharePopup>(); }
    ~CSRareGemSharePopup() override;

    // Process-wide; not owned. Without one the popup shows the login layout and its buttons only
    // close it.
    static void SetHost(Tavo::IRareGemShareHost* host);

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override {}

    cocos2d::Node* CreateCell() override;
    void UpdateCell(cocos2d::ui::UIScrollViewExtended* list, int index, cocos2d::Node* cell) override;
    void OnFriendSelectionChanged() override { UpdateSelectionControls(); }

    void RefreshFriendList();
    void ShowGemInfo();
    void PlayStateAnimation();
    void OnSelectAllChanged(bool selected);
    void UpdateSelectionControls();
    void SendShare();
    void Invite();
    void Connect();
    void Close();

    const Tavo::RareGemShareList& GetList() const { return mList; }
    cocos2d::ui::CheckBox* GetSelectAll() const { return mSelectAll; }
    cocos2d::ui::Button* GetSendButton() const { return mSend; }
    cocos2d::ui::UIScrollViewExtended* GetFriendList() const { return mFriendList; }

private:
    friend CSRareGemSharePopup* CreateScreenNode<CSRareGemSharePopup>();
    CSRareGemSharePopup();
    // Posts the tap sound, acts, then closes the popup.
    template <class Action>
    void OnButton(Action action);
    void SyncControls();

    cocos2d::ui::Text* mGemName = nullptr;
    std::unique_ptr<Tavo::KruspImageView> mGemImage;
    cocos2d::ui::UIScrollViewExtended* mFriendList = nullptr;
    cocos2d::ui::CheckBox* mSelectAll = nullptr;
    cocos2d::ui::Button* mSend = nullptr;
    cocos2d::ui::Button* mInvite = nullptr;
    cocos2d::ui::Button* mConnect = nullptr;
    cocos2d::ui::Button* mClose = nullptr;
    cocos2d::ui::Layout* mGemNameAlignment = nullptr;
    cocos2d::Size mCellSize;
    Tavo::RareGemShareList mList;
    std::string mGem;
};

using CSRareGemSharePopupReader = CocosScreenReader<CSRareGemSharePopup>;

namespace Tavo {
// Registers the share popup's reader.
void RegisterRareGemScreenReaders();
}  // namespace Tavo
