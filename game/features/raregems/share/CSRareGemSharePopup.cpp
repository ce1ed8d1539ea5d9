/*
 * Ties the share popup's widgets to a RareGemShareList, which holds the friends and works out the
 * layout. LoadMembers finds the controls by name and hooks up their handlers; AttachToScene then
 * rebuilds the list, fills in the gem and plays the animation for the resulting state. The
 * scrolling list gets its rows through CreateCell and UpdateCell, and rows receive pointers into
 * mList's entries, so the item count must drop to zero before those entries are replaced.
 * Selection changes reach the select-all box and Send through SyncControls. Sharing, inviting and
 * logging in are left to the process-wide host.
 */
#include "game/features/raregems/share/CSRareGemSharePopup.h"

#include <algorithm>
#include <random>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenServices.h"

namespace {

Tavo::IRareGemShareHost* g_shareHost = nullptr;

// Depth-first search that gives the first match. A direct child with the right name but another
// type does not end it: the cast gives null and the search goes on in the children's subtrees.
template <class T>
T* ShareChild(cocos2d::Node* parent, const char* name)
{
    // The controls may sit anywhere in the popup's tree.
    if (!parent)
        return nullptr;
    if (auto* direct = dynamic_cast<T*>(parent->getChildByName(name)))
        return direct;
    for (cocos2d::Node* child : parent->getChildren())
        if (T* found = ShareChild<T>(child, name))
            return found;
    return nullptr;
}

}  // namespace

// Defined here because the header only forward-declares KruspImageView, and destroying the
// unique_ptr needs the complete type.
CSRareGemSharePopup::CSRareGemSharePopup() = default;
CSRareGemSharePopup::~CSRareGemSharePopup() = default;

void CSRareGemSharePopup::SetHost(Tavo::IRareGemShareHost* host)
{
    g_shareHost = host;
}

void CSRareGemSharePopup::LoadMembers()
{
    mGemName = ShareChild<cocos2d::ui::Text>(this, "Text_RGName");
    auto* image = ShareChild<cocos2d::ui::ImageView>(this, "Image_RG");
    // One picture view for the popup's whole life, however often it is shown.
    if (image && !mGemImage)
        mGemImage = std::make_unique<Tavo::KruspImageView>(image);
    mFriendList = ShareChild<cocos2d::ui::UIScrollViewExtended>(this, "ScrollView_RGshare_extended");
    auto* dummy = ShareChild<cocos2d::Node>(this, "RGShare_DummyElement");
    mSelectAll = ShareChild<cocos2d::ui::CheckBox>(this, "CheckBox_SelectAll");
    mSend = ShareChild<cocos2d::ui::Button>(this, "Btn_Send");
    mInvite = ShareChild<cocos2d::ui::Button>(this, "Button_FBinvite");
    mConnect = ShareChild<cocos2d::ui::Button>(this, "Button_FBconnect");
    mClose = ShareChild<cocos2d::ui::Button>(this, "Btn_Close");
    mGemNameAlignment = ShareChild<cocos2d::ui::Layout>(this, "Panel_GemNameAlignment");
    if (mSelectAll)
        mSelectAll->addEventListener([this](cocos2d::Ref*, cocos2d::ui::CheckBox::EventType type) {
            OnSelectAllChanged(type == cocos2d::ui::CheckBox::EventType::SELECTED);
        });
    if (mSend)
        mSend->addClickEventListener([this](cocos2d::Ref*) { OnButton([this] { SendShare(); }); });
    if (mInvite)
        mInvite->addClickEventListener([this](cocos2d::Ref*) { OnButton([this] { Invite(); }); });
    if (mConnect)
        mConnect->addClickEventListener([this](cocos2d::Ref*) { OnButton([this] { Connect(); }); });
    if (mClose)
        mClose->addClickEventListener([this](cocos2d::Ref*) { OnButton([] {}); });
    if (dummy) {
        // The dummy only lends its size to the rows. It is measured before the list is set up,
        // because setItemSize below and later CreateCell use mCellSize.
        mCellSize = dummy->getContentSize();
        dummy->setVisible(false);
    }
    if (mFriendList) {
        mFriendList->setObserver(this);
        mFriendList->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
        mFriendList->setItemSize(mCellSize);
        mFriendList->setItemCount(0);
    }
}

void CSRareGemSharePopup::OnViewUnloaded()
{
    // The rows point into the list: they let go of it before it goes.
    if (mFriendList)
        mFriendList->setItemCount(0);
    // LoadMembers makes a picture view only when there is none, so dropping it here lets a
    // reloaded view get one for its new image widget.
    mGemImage.reset();
}

void CSRareGemSharePopup::AttachToScene()
{
    RefreshFriendList();
    ShowGemInfo();
    PlayStateAnimation();
}

void CSRareGemSharePopup::RefreshFriendList()
{
    // Rows may still show entries of the last showing: they are unbound before the list changes.
    if (mFriendList)
        mFriendList->setItemCount(0);
    if (!g_shareHost) {
        // Without a host the list settles on the login layout before it reads the users or the
        // shuffle, so empty arguments and a null function do here.
        mList.Refresh(false, {}, std::string(), nullptr);
    } else {
        // Newly seeded for each showing, so a player with more than twenty friends may see a
        // different twenty next time. The lambda can hold the engine by reference because Refresh
        // calls it before returning and does not keep it.
        std::mt19937 engine{std::random_device{}()};
        mList.Refresh(g_shareHost->IsPlayerLoggedIn(), g_shareHost->GetUsers(), g_shareHost->GetOwnUserId(),
                      [&engine](std::vector<std::string>& ids) { std::shuffle(ids.begin(), ids.end(), engine); });
    }
    if (mFriendList && !mList.Entries().empty())
        mFriendList->setItemCount(static_cast<int>(mList.Entries().size()));
}

void CSRareGemSharePopup::ShowGemInfo()
{
    mGem = g_shareHost ? g_shareHost->GetLastRoundGem() : std::string();
    if (mGemName) {
        std::string name = g_shareHost ? g_shareHost->GetGemDisplayName(mGem) : std::string();
        // Only the bytes a to z change: 'b' (98) becomes 98 - 97 + 65 = 66, 'B'. Other bytes pass
        // unchanged, which keeps multi-byte characters whole but leaves accented letters in lower
        // case.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
        mGemName->setString(name);
    }
    if (mGemImage && !mGem.empty())
        mGemImage->SetImage(Tavo::KruspImageCache::GetImageEntry(0, mGem, false, false));
    if (mGemNameAlignment)
        CocosSceneUtils::RefreshLayout(mGemNameAlignment);
}

void CSRareGemSharePopup::PlayStateAnimation()
{
    const std::string name = Tavo::RareGemShareList::StateAnimation(mList.GetState());
    CocosView* view = GetOwnerView();
    if (name.empty() || !view || !view->timeline || !view->HasAnimation(name))
        return;
    // The view's timeline is itself an action, and the same action must not be added to a node
    // while it still runs there, as it may after an earlier showing. This also stops any other
    // action on the popup node.
    stopAllActions();
    runAction(view->timeline);
    view->timeline->play(name, false);
}

cocos2d::Node* CSRareGemSharePopup::CreateCell()
{
    cocos2d::Node* cell = CocosSceneUtils::CreateNodeSized(CLRareGemShareElement::kLayout, GetOwnerView(), mCellSize);
    // Rows made while the view is still activating miss its member binding: they bind now (a
    // second binding only sets the same handlers again).
    if (auto* row = dynamic_cast<CLRareGemShareElement*>(cell); row && !row->GetSelectBox())
        row->LoadMembers();
    return cell;
}

void CSRareGemSharePopup::UpdateCell(cocos2d::ui::UIScrollViewExtended*, int index, cocos2d::Node* cell)
{
    auto* row = dynamic_cast<CLRareGemShareElement*>(cell);
    if (!row)
        return;
    std::vector<Tavo::RareGemShareEntry>& entries = mList.Entries();
    row->SetOwner(this);
    // The pointer stays valid only until the entries are next rebuilt. An index outside them binds
    // the row to no friend.
    row->SetFriend(index >= 0 && index < static_cast<int>(entries.size()) ? &entries[index] : nullptr);
}

// Copies the list's flags to the widgets, so it has to follow the change to mList. setSelected
// does not raise the box's event, so this does not lead back into OnSelectAllChanged.
void CSRareGemSharePopup::SyncControls()
{
    if (mSelectAll)
        mSelectAll->setSelected(mList.IsSelectAllChecked());
    if (mSend)
        mSend->setEnabled(mList.IsSendEnabled());
}

void CSRareGemSharePopup::OnSelectAllChanged(bool selected)
{
    mList.SetAllSelected(selected);
    if (mFriendList)
        for (cocos2d::Node* child : mFriendList->getItems())
            if (auto* row = dynamic_cast<CLRareGemShareElement*>(child); row && row->isVisible())
                row->Refresh();
    SyncControls();
    ScreenServiceCalls::PostSound("Play_generic_tap");
}

void CSRareGemSharePopup::UpdateSelectionControls()
{
    mList.UpdateSelectionControls();
    SyncControls();
}

template <class Action>
void CSRareGemSharePopup::OnButton(Action action)
{
    ScreenServiceCalls::PostSound("Play_generic_tap");
    // Closing may release this popup's view: the popup stays alive to the end.
    retain();
    action();
    Close();
    // Not a plain release: the reference goes when the pool is next drained, after the click
    // handler, which belongs to a button of this popup, has returned.
    autorelease();
}

void CSRareGemSharePopup::SendShare()
{
    if (!g_shareHost)
        return;
    // Taken once, so the reported count and the share request agree. The event gets the count, not
    // the ids.
    const std::vector<std::string> ids = mList.SelectedIds();
    g_shareHost->TrackEvent(Tavo::RareGemShareList::kTelemetryEvent,
                            Tavo::RareGemShareList::SharedEvent(mGem, static_cast<int32_t>(ids.size()),
                                                                g_shareHost->GetTelemetryContext()));
    g_shareHost->StartRareGemShare(ids);
}

void CSRareGemSharePopup::Invite()
{
    if (!g_shareHost)
        return;
    g_shareHost->TrackEvent(Tavo::RareGemShareList::kTelemetryEvent,
                            Tavo::RareGemShareList::InviteEvent(g_shareHost->GetTelemetryContext()));
    g_shareHost->StartInviteFriends();
}

void CSRareGemSharePopup::Connect()
{
    if (!g_shareHost)
        return;
    g_shareHost->TrackEvent(Tavo::RareGemShareList::kTelemetryEvent,
                            Tavo::RareGemShareList::ConnectEvent(g_shareHost->GetTelemetryContext()));
    g_shareHost->StartLogin();
}

void CSRareGemSharePopup::Close()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(kViewName);
}

namespace Tavo {

void RegisterRareGemScreenReaders()
{
    // The recycling list the popup names as its friend list's class (registering it again changes
    // nothing).
    RegisterScreenReader<cocos2d::ui::UIScrollViewExtended>("UIScrollViewExtended");
    RegisterScreenReader<CSRareGemSharePopup>("CSRareGemSharePopup");
}

}  // namespace Tavo
