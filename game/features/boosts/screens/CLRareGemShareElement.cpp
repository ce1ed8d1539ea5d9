#include "game/features/boosts/screens/CLRareGemShareElement.h"

#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/ScreenServices.h"

CLRareGemShareElement::CLRareGemShareElement() = default;
CLRareGemShareElement::~CLRareGemShareElement() = default;

void CLRareGemShareElement::LoadMembers()
{
    mFriend = nullptr;
    mNumber = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_Number");
    mName = Tavo::BoostScreenChild<cocos2d::ui::Text>(this, "Text_PlayerName");
    mSelect = Tavo::BoostScreenChild<cocos2d::ui::CheckBox>(this, "SelectUser");
    mRow = Tavo::BoostScreenChild<cocos2d::ui::Layout>(this, "Panel_RGshare");
    auto* picture = Tavo::BoostScreenChild<cocos2d::ui::ImageView>(this, "ProfilePic");
    mPicture = picture ? std::make_unique<Tavo::KruspImageView>(picture) : nullptr;
    if (mSelect)
        mSelect->addEventListener([this](cocos2d::Ref*, cocos2d::ui::CheckBox::EventType type) {
            OnSelectUser(type == cocos2d::ui::CheckBox::EventType::SELECTED);
        });
    if (mRow) {
        mRow->setTouchEnabled(true);
        mRow->addClickEventListener([this](cocos2d::Ref*) { OnRowTapped(); });
    }
}

void CLRareGemShareElement::OnViewUnloaded()
{
    mPicture.reset();
}

void CLRareGemShareElement::SetFriend(Tavo::RareGemShareFriend* entry)
{
    mFriend = entry;
    Refresh();
}

void CLRareGemShareElement::Refresh()
{
    if (!mFriend)
        return;
    if (mNumber)
        mNumber->setString(std::to_string(mFriend->number));
    if (mPicture)
        Tavo::ShowPlayerPictureOverDefault(*mPicture, mFriend->pictureUrl);
    if (mName)
        mName->setString(mFriend->name);
    if (mSelect)
        mSelect->setSelected(mFriend->selected);
}

void CLRareGemShareElement::OnSelectUser(bool selected)
{
    if (mFriend)
        mFriend->selected = selected;
    if (mOwner)
        mOwner->OnFriendSelectionChanged();
    ScreenServiceCalls::PostSound("Play_generic_tap");
}

void CLRareGemShareElement::OnRowTapped()
{
    if (!mFriend)
        return;
    const bool selected = !mFriend->selected;
    if (mSelect)
        mSelect->setSelected(selected);
    OnSelectUser(selected);
}
