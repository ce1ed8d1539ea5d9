/*
 * Draws message rows by refilling one shared set of scene elements, so texts and picture are set
 * right before they are drawn and keep that content afterwards. A cell draws nothing until SetTab
 * has replaced the initial tab of -1. The scene accessor is separate: Build stores the root, and
 * the getters search under it on every call.
 */
#include "TavoAppFramework/widgets/MessageCenterCells.h"

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

TextAndImageCell::TextAndImageCell(UILibSceneBuilder& builder, UIBase* templateRoot, IMessageCenterServices* services)
    : templateRoot(templateRoot),
      services(services),
      messageText(builder.GetText(".Text_Messages", templateRoot)),
      divider(builder.GetImage(".c_sku_div", templateRoot)),
      picture(builder.GetImage(".RG", templateRoot)),
      expiryText(builder.GetText(".Text_Expire", templateRoot)),
      background(builder.GetImage(".Overlay_Bg", templateRoot)) {
    // The row indicators of the shared template never show in these rows.
    builder.GetImage(".Indicator_01", templateRoot)->SetVisible(false);
    builder.GetImage(".Indicator_02", templateRoot)->SetVisible(false);
}

void TextAndImageCell::DrawElement(Graphics* g, UIBase* element) {
    // Placeholders are skipped here, which lets Draw pass on what the builder returned without
    // testing it.
    if (element == nullptr || element->IsNullObject())
        return;
    // Saving and restoring the state undoes the move, so each element is placed from the row's
    // origin and not from the element drawn before it.
    g->PushState();
    g->Translate(element->mX, element->mY);
    element->Draw(g);
    g->PopState();
}

void TextAndImageCell::Draw(Graphics* g, int row) {
    if (services == nullptr || row < 0 || tab == -1 || row >= services->GetMessageCount(tab) ||
        !services->HasMessage(tab, row))
        return;
    DrawElement(g, background);
    if (!messageText->IsNullObject())
        messageText->label.text = services->GetMessageText(tab, row);
    DrawElement(g, messageText);
    const std::string url = services->GetMessageImageUrl(tab, row);
    // Without an address the shared picture is not drawn at all, since it may still hold an
    // earlier row's image.
    if (!url.empty()) {
        if (!picture->IsNullObject())
            picture->SetSharedImage(services->GetMessageImage(url));
        DrawElement(g, picture);
    }
    DrawElement(g, divider);
    if (!expiryText->IsNullObject())
        expiryText->label.text = services->GetMessageExpiryText(tab, row);
    DrawElement(g, expiryText);
}

bool MessageCenterSceneAccessor::Build(UIController* controller, WidgetContainer* root) {
    // Stored before the scene is built, so the getters have the root whatever CreateScene returns.
    mRoot = root;
    return mBuilder.CreateScene(".Message_Center", controller, root);
}

UIButton* MessageCenterSceneAccessor::GetPokeButton() { return mBuilder.GetButton(".Top_Catogery.Btn_Poke", mRoot); }
UIText* MessageCenterSceneAccessor::GetCountText() { return mBuilder.GetText(".Text_20/200", mRoot); }
UIButton* MessageCenterSceneAccessor::GetClearAllButton() { return mBuilder.GetButton(".Btn_ClearAll", mRoot); }
UIButton* MessageCenterSceneAccessor::GetCloseButton() { return mBuilder.GetButton("btn_close", mRoot); }
UIImage* MessageCenterSceneAccessor::GetTopCategory() { return mBuilder.GetImage(".Top_Catogery", mRoot); }

}  // namespace Tavo
