#pragma once

// One friend's row of the rare-gem share popup ("Scene_RGshare/Layer_RGshareElement.csb"): the
// friend's number, name and profile picture and a tick box. Ticking the box, or tapping anywhere
// on the row, toggles the friend's selection; the popup then re-evaluates its own controls.

#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class CheckBox;
class Layout;
class Text;
} // namespace cocos2d::ui
namespace Tavo {
class KruspImageView;

// A friend entry as the share popup keeps it; the row reads it and writes its selection.
struct RareGemShareFriend {
    int32_t number = 0;
    std::string name;
    std::string pictureUrl;
    bool selected = false;
};

// What the row needs of its popup: the select-all box and the share button follow the selection.
class IRareGemShareOwner {
public:
    virtual ~IRareGemShareOwner() = default;
    virtual void OnFriendSelectionChanged() = 0;
};
} // namespace Tavo

class CLRareGemShareElement : public cocos2d::ui::Widget,
                              public cocostudio::WidgetCallBackHandlerProtocol,
                              public ICocosViewLifeCycle,
                              public QZ::Messaging::IHandler {
public:
    static constexpr const char* kLayout = "Scene_RGshare/Layer_RGshareElement.csb";

    static CLRareGemShareElement* create() { return CreateScreenNode<CLRareGemShareElement>(); }
    ~CLRareGemShareElement() override;

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    void SetOwner(Tavo::IRareGemShareOwner* owner) { mOwner = owner; }
    // Shows the entry (not owned; it must outlive the row or be replaced first).
    void SetFriend(Tavo::RareGemShareFriend* entry);
    void Refresh();
    void OnSelectUser(bool selected);
    void OnRowTapped();

    Tavo::RareGemShareFriend* GetFriend() const { return mFriend; }
    cocos2d::ui::CheckBox* GetSelectBox() const { return mSelect; }

private:
    friend CLRareGemShareElement* CreateScreenNode<CLRareGemShareElement>();
    CLRareGemShareElement();

    cocos2d::ui::Text* mNumber = nullptr;
    cocos2d::ui::Text* mName = nullptr;
    cocos2d::ui::CheckBox* mSelect = nullptr;
    cocos2d::ui::Layout* mRow = nullptr;
    Tavo::RareGemShareFriend* mFriend = nullptr;
    Tavo::IRareGemShareOwner* mOwner = nullptr;
    std::unique_ptr<Tavo::KruspImageView> mPicture;
};

using CLRareGemShareElementReader = CocosScreenReader<CLRareGemShareElement>;
