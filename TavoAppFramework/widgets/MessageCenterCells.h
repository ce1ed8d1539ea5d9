#pragma once

// The message centre's row renderer for messages with text, an optional downloaded picture
// and an expiry line, and the typed accessor of the message-centre scene. Both reach the
// scene's elements through the scene builder, whose placeholders make missing elements
// harmless.

#include <string>

#include "TavoAppFramework/widgets/TableWidget.h"

namespace Tavo {

class UIBase;
class UIButton;
class UIController;
class UIImage;
class UILibSceneBuilder;
class UIText;
class WidgetContainer;

// Fills the shared template scene with one message at a time and draws its elements at the
// row's origin (the graphics is already translated there).
class TextAndImageCell : public IMessageCenterTableCell {
public:
    TextAndImageCell(UILibSceneBuilder& builder, UIBase* templateRoot, IMessageCenterServices* services);

    void Draw(Graphics* g, int row) override;
    void SetTab(int tab) override { this->tab = tab; }

    UIBase* templateRoot;
    IMessageCenterServices* services;
    int tab = -1;
    UIText* messageText;
    UIImage* divider;
    UIImage* picture;
    UIText* expiryText;
    UIImage* background;

private:
    // The element's own drawing at its position, without its children.
    static void DrawElement(Graphics* g, UIBase* element);
};

// Holds the builder and the root of the message-centre scene; one getter per element.
class MessageCenterSceneAccessor {
public:
    explicit MessageCenterSceneAccessor(UILibSceneBuilder& builder) : mBuilder(builder) {}

    // Builds ".Message_Center" into root and keeps root for the getters.
    bool Build(UIController* controller, WidgetContainer* root);

    UIButton* GetPokeButton();
    UIText* GetCountText();
    UIButton* GetClearAllButton();
    UIButton* GetCloseButton();
    UIImage* GetTopCategory();

private:
    UILibSceneBuilder& mBuilder;
    WidgetContainer* mRoot = nullptr;
};

}  // namespace Tavo
