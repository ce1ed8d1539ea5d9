/*
 * Draws the rows of the message table and the category buttons above it from elements looked up
 * once in the scene. A cell keeps one set of elements for its rows: each Draw asks RowMessage for
 * the message, writes its texts and marker state into those elements, and paints them back to
 * front at the row's origin. Nothing about a row is stored between draws, so whatever differs by
 * row has to be set again before it is painted. The category button instead keeps its state and
 * changes its widgets only when told.
 */
#include "game/features/liveops/screens/MessageCenterCells.h"

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

namespace {
// A lookup can yield null or a placeholder object, and both count as missing. Test with this
// before reading or writing an element's fields.
bool Found(const UIBase* element) { return element != nullptr && !element->IsNullObject(); }

void SetLabel(UIText* text, const std::string& value)
{
    if (Found(text))
        text->label.text = value;
}

// Shows the marker of the read state and hides the other; draws the shown one.
void DrawStateMarker(Graphics* g, UIImage* whenSet, UIImage* whenClear, bool set)
{
    if (Found(whenSet))
        whenSet->SetVisible(set);
    if (Found(whenClear))
        whenClear->SetVisible(!set);
    // Only the chosen marker is drawn: for a read message (set is true) that is whenSet, and
    // whenClear stays hidden. A missing marker is skipped by the draw itself.
    DrawMessageCenterElement(g, set ? whenSet : whenClear);
}
}  // namespace

void DrawMessageCenterElement(Graphics* g, UIBase* element)
{
    if (!Found(element))
        return;
    // The translation is undone by PopState, so the next element again starts from the row's
    // origin. Without the pair, offsets would add up: elements at x 10 and x 50 would land at 10
    // and 60.
    g->PushState();
    g->Translate(element->mX, element->mY);
    element->Draw(g);
    g->PopState();
}

MessageCenterCellBase::MessageCenterCellBase(UILibSceneBuilder& builder, UIBase* templateRoot,
                                             const MessageCenterConfig& config)
    : mConfig(config),
      mReadMarker(builder.GetImage(".Indicator_01", templateRoot)),
      mUnreadMarker(builder.GetImage(".Indicator_02", templateRoot)),
      mDivider(builder.GetImage(".c_sku_div", templateRoot)),
      mExpiry(builder.GetText(".Text_Expire", templateRoot)),
      mOverlay(builder.GetImage(".Overlay_Bg", templateRoot))
{
    // Both markers start hidden; DrawStateMarker turns one on for the row being drawn.
    for (UIImage* marker : {mReadMarker, mUnreadMarker})
        if (Found(marker))
            marker->SetVisible(false);
}

const IMessageCenterMsg* MessageCenterCellBase::RowMessage(int row) const
{
    // The tab is -1 until SetTab is called, and the table may ask for a row past the end of a list
    // that has shrunk. With 3 messages, rows 0 to 2 give a message and row 3 gives null, on which
    // the Draw methods paint nothing.
    if (row < 0 || mTab == -1 || row >= mConfig.GetMessageCount(mTab))
        return nullptr;
    return mConfig.GetMessage(mTab, row);
}

DefaultMessageCenterTableCell::DefaultMessageCenterTableCell(UILibSceneBuilder& builder, UIBase* templateRoot,
                                                             const MessageCenterConfig& config)
    : MessageCenterCellBase(builder, templateRoot, config), mText(builder.GetText(".Text_Generic_Messages", templateRoot))
{
}

void DefaultMessageCenterTableCell::Draw(Graphics* g, int row)
{
    const IMessageCenterMsg* message = RowMessage(row);
    if (message == nullptr)
        return;
    // The login row's tab (999) has no record: no markers, background or expiry.
    if (const MessageCenterTabStruct* tab = mConfig.GetTab(mTab)) {
        // The background covers the whole row: drawn after the read marker it would hide it, and
        // the row would no longer tell whether it was read.
        const bool perMessage = tab->cellLayoutType == -1;
        if (perMessage)
            DrawMessageCenterElement(g, mOverlay);
        if (tab->showUnreadMsgCount)
            DrawStateMarker(g, mReadMarker, mUnreadMarker, message->IsRead());
        // Only a tab whose layout type is -1 gets the background and the expiry; the text and the
        // divider below are drawn for any row that has a message.
        if (perMessage) {
            SetLabel(mExpiry, message->GetExpiryText());
            DrawMessageCenterElement(g, mExpiry);
        }
    }
    SetLabel(mText, message->GetText());
    DrawMessageCenterElement(g, mText);
    DrawMessageCenterElement(g, mDivider);
}

TextElapsedTimeCell::TextElapsedTimeCell(UILibSceneBuilder& builder, UIBase* templateRoot,
                                         const MessageCenterConfig& config)
    : MessageCenterCellBase(builder, templateRoot, config),
      mText(builder.GetText(".Text_PokedBy", templateRoot)),
      mDate(builder.GetText(".Text_Date", templateRoot))
{
}

void TextElapsedTimeCell::Draw(Graphics* g, int row)
{
    const IMessageCenterMsg* message = RowMessage(row);
    if (message == nullptr)
        return;
    // Unlike the default cell, this one draws the marker without consulting the tab's record.
    DrawStateMarker(g, mReadMarker, mUnreadMarker, message->IsRead());
    SetLabel(mText, message->GetText());
    DrawMessageCenterElement(g, mText);
    SetLabel(mDate, message->GetTimeText());
    DrawMessageCenterElement(g, mDate);
    DrawMessageCenterElement(g, mDivider);
}

ImageOnlyCell::ImageOnlyCell(UILibSceneBuilder& builder, UIBase* templateRoot, const MessageCenterConfig& config,
                             MessageCenterPictureSource pictures)
    : MessageCenterCellBase(builder, templateRoot, config),
      mPictures(std::move(pictures)),
      mPicture(builder.GetImage(".Exclusive_Offer", templateRoot))
{
}

void ImageOnlyCell::Draw(Graphics* g, int row)
{
    const IMessageCenterMsg* message = RowMessage(row);
    if (message == nullptr)
        return;
    DrawMessageCenterElement(g, mOverlay);
    const std::string url = message->GetImageUrl();
    // A message without a picture address still gets its background, divider and expiry; only the
    // picture is left out.
    if (!url.empty()) {
        // The source is asked again on each draw, so a picture that was still loading can appear
        // on a later draw of the row.
        if (Found(mPicture) && mPictures)
            mPicture->SetSharedImage(mPictures(url));
        DrawMessageCenterElement(g, mPicture);
    }
    DrawMessageCenterElement(g, mDivider);
    SetLabel(mExpiry, message->GetExpiryText());
    DrawMessageCenterElement(g, mExpiry);
}

DefaultCategoryButton::DefaultCategoryButton(UILibSceneBuilder& builder, UIController* controller,
                                             MessageCenterPictureSource pictures)
    : mPictures(std::move(pictures))
{
    // The button is held by a plain pointer and is not deleted here; the caller places it in a
    // widget tree through GetButton. If creation fails, the other elements stay null and IsValid
    // stays false.
    mButton = dynamic_cast<UIButton*>(builder.CreateObject(kDefinition, controller));
    if (mButton == nullptr)
        return;
    mTitle = builder.GetText(".Text", mButton);
    mOverlay = builder.GetImage(".Overlay", mButton);
    mBadge = builder.GetImage(".Icon_BG.M_Count_BG", mButton);
    mBadgeCount = builder.GetText(".Icon_BG.M_Count_BG.Text_M_Count", mButton);
    mIcon = builder.GetImage(".Icon_BG.Icon", mButton);
    // The icon is left out of this test, so a button without one is still valid.
    mValid = Found(mTitle) && Found(mBadge) && Found(mOverlay) && Found(mBadgeCount);
    if (!mValid)
        return;
    mButton->SetVisible(true);
    mButton->SetDisabled(false);
    // SetSelected returns early when the state does not change, so a first SetSelected(false)
    // would not touch the overlay. Its visibility must therefore be matched to mSelected here.
    mOverlay->SetVisible(mSelected);
}

void DefaultCategoryButton::Resize(int x, int y, int w, int h)
{
    if (mButton)
        mButton->Resize(x, y, w, h);
}

void DefaultCategoryButton::SetTab(const MessageCenterTabStruct* tab)
{
    if (tab == nullptr || mButton == nullptr)
        return;
    // The index travels as decimal text: tab 3 sends "3", which the screen turns back into a
    // number when the button is pressed.
    mButton->message = std::to_string(tab->index);
    SetLabel(mTitle, tab->displayName);
    mIconUrl = tab->tabImgUrl;
    if (Found(mBadge))
        mBadge->SetVisible(tab->showUnreadMsgCount);
    if (Found(mIcon) && mPictures && !mIconUrl.empty())
        mIcon->SetSharedImage(mPictures(mIconUrl));
}

void DefaultCategoryButton::SetSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    if (Found(mOverlay))
        mOverlay->SetVisible(selected);
}

void DefaultCategoryButton::SetUnreadCount(int32_t count)
{
    if (!Found(mBadge))
        return;
    // A count of 5 shows the badge with "5"; a later 0 hides the badge but leaves "5" in the
    // label. GetBadgeText is therefore meaningful only while IsBadgeShown is true.
    mBadge->SetVisible(count != 0);
    if (count != 0)
        SetLabel(mBadgeCount, std::to_string(count));
}

bool DefaultCategoryButton::IsBadgeShown() const { return Found(mBadge) && mBadge->mVisible; }

std::string DefaultCategoryButton::GetBadgeText() const { return Found(mBadgeCount) ? mBadgeCount->label.text : ""; }

std::string DefaultCategoryButton::GetTitle() const { return Found(mTitle) ? mTitle->label.text : ""; }

}  // namespace Tavo
