#pragma once

// The message table's row cells that read the inbox directly (the plain text cell, the
// elapsed-time cell and the picture-only cell; the text-and-picture cell is the UI library's),
// and the category button of one tab. All draw elements of the message-center scene found by
// name; a missing element is the builder's placeholder and draws nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/widgets/TableWidget.h"

namespace Tavo {

class ChangeableImageContainer;
class IMessageCenterMsg;
class MessageCenterConfig;
struct MessageCenterTabStruct;
class UIBase;
class UIButton;
class UIController;
class UIImage;
class UILibSceneBuilder;
class UIText;

// The downloaded picture of an address (image group 10 of the picture cache); empty while it loads.
using MessageCenterPictureSource = std::function<std::shared_ptr<ChangeableImageContainer>(const std::string& url)>;

// Draws an element at its place in the row (the graphics is at the row's origin).
void DrawMessageCenterElement(Graphics* g, UIBase* element);

class MessageCenterCellBase : public IMessageCenterTableCell {
public:
    void SetTab(int tab) override { mTab = tab; }
    int GetTab() const { return mTab; }

protected:
    MessageCenterCellBase(UILibSceneBuilder& builder, UIBase* templateRoot, const MessageCenterConfig& config);
    // The message of a row of the current tab; null when there is none to draw.
    const IMessageCenterMsg* RowMessage(int row) const;

    const MessageCenterConfig& mConfig;
    int mTab = -1;
    UIImage* mReadMarker;
    UIImage* mUnreadMarker;
    UIImage* mDivider;
    UIText* mExpiry;
    UIImage* mOverlay;
};

// Layout 0: markers of the read state, the text, and for a per-message tab the row background
// and the expiry.
class DefaultMessageCenterTableCell : public MessageCenterCellBase {
public:
    DefaultMessageCenterTableCell(UILibSceneBuilder& builder, UIBase* templateRoot, const MessageCenterConfig& config);
    void Draw(Graphics* g, int row) override;

private:
    UIText* mText;
};

// Layout 1: the state marker, the text as a "poked by" line, and the message's date text.
class TextElapsedTimeCell : public MessageCenterCellBase {
public:
    TextElapsedTimeCell(UILibSceneBuilder& builder, UIBase* templateRoot, const MessageCenterConfig& config);
    void Draw(Graphics* g, int row) override;

private:
    UIText* mText;
    UIText* mDate;
};

// Layout 3: the message's picture only, with the row background, divider and expiry.
class ImageOnlyCell : public MessageCenterCellBase {
public:
    ImageOnlyCell(UILibSceneBuilder& builder, UIBase* templateRoot, const MessageCenterConfig& config,
                  MessageCenterPictureSource pictures);
    void Draw(Graphics* g, int row) override;

private:
    MessageCenterPictureSource mPictures;
    UIImage* mPicture;
};

// One tab's button in the category strip: title, unread badge, selection overlay and icon.
class DefaultCategoryButton {
public:
    static constexpr const char* kDefinition = "Message_Center.Top_Catogery.Btn_Poke";

    DefaultCategoryButton(UILibSceneBuilder& builder, UIController* controller, MessageCenterPictureSource pictures);
    void Resize(int x, int y, int w, int h);
    // The button's message becomes the tab's index, so a press names the tab.
    void SetTab(const MessageCenterTabStruct* tab);
    UIButton* GetButton() const { return mButton; }
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }
    bool IsValid() const { return mValid; }
    void SetUnreadCount(int32_t count);
    bool IsBadgeShown() const;
    std::string GetBadgeText() const;
    std::string GetTitle() const;

private:
    MessageCenterPictureSource mPictures;
    UIButton* mButton = nullptr;
    UIText* mTitle = nullptr;
    UIImage* mBadge = nullptr;
    UIText* mBadgeCount = nullptr;
    UIImage* mOverlay = nullptr;
    UIImage* mIcon = nullptr;
    std::string mIconUrl;
    bool mSelected = false;
    bool mValid = false;
};

}  // namespace Tavo
