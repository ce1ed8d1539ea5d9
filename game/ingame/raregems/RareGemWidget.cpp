/*
 * Connects a rare gem's widget to the board's art source, so that gem widgets can ask for scenes,
 * pictures, texts and fonts by name. Each lookup fetches the art from the board anew and answers
 * null or false while the board or its art is absent. BuildScene fills this widget with child
 * elements, and FindElement finds nothing until that has happened. GetScenePicture tries the built
 * scene first and then falls back to the art itself.
 */
#include "game/ingame/raregems/RareGemWidget.h"

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/view/BoardArt.h"

namespace Tavo {

RareGemWidget::RareGemWidget(GameBoard* board) : mBoard(board) {
    if (board != nullptr) Resize(0, 0, board->mWidth, board->mHeight);
}

RareGemWidget::~RareGemWidget() = default;

bool RareGemWidget::BuildScene(const std::string& name) {
    IBoardImageSource* art = mBoard != nullptr ? mBoard->GetRareGemArt() : nullptr;
    ISceneBuilder* builder = art != nullptr ? art->GetSceneBuilder() : nullptr;
    return builder != nullptr && builder->CreateScene(name, this, this);
}

bool RareGemWidget::BuildHiddenScene(const std::string& name, const std::string& root)
{
    if (!BuildScene(name))
        return false;
    // A scene without an element at root still counts as built: the result tells only whether
    // BuildScene worked.
    if (UIBase* element = FindElement(root)) {
        element->SetVisible(false);
        element->SetDisabled(true);
    }
    return true;
}

UIBase* RareGemWidget::FindElement(const std::string& path) {
    IBoardImageSource* art = mBoard != nullptr ? mBoard->GetRareGemArt() : nullptr;
    ISceneBuilder* builder = art != nullptr ? art->GetSceneBuilder() : nullptr;
    // No children means that no scene has been built into this widget yet, so the builder is not
    // asked.
    if (builder == nullptr || GetChildren().empty()) return nullptr;
    UIBase* element = builder->GetObject(path, this);
    // The builder answers a shared placeholder for a path it does not find.
    return element != nullptr && !element->IsNullObject() ? element : nullptr;
}

Image* RareGemWidget::GetUIElement(const std::string& name) const {
    IBoardImageSource* art = mBoard != nullptr ? mBoard->GetRareGemArt() : nullptr;
    return art != nullptr ? art->FindImage(name) : nullptr;
}

Image* RareGemWidget::GetScenePicture(const std::string& path, int* x, int* y, bool* fromScene)
{
    auto* element = dynamic_cast<UIImage*>(FindElement(path));
    Image* image = element != nullptr ? element->mImageComponent.mImage : nullptr;
    if (fromScene != nullptr)
        *fromScene = image != nullptr;
    // A picture can only have come from a non-null element, so testing image also guards the reads
    // of element here and below.
    if (x != nullptr)
        *x = image != nullptr ? element->mX : 0;
    if (y != nullptr)
        *y = image != nullptr ? element->mY : 0;
    return image != nullptr ? image : GetUIElement(path);
}

bool RareGemWidget::GetUIText(const std::string& path, BoardText& out) const {
    IBoardImageSource* art = mBoard != nullptr ? mBoard->GetRareGemArt() : nullptr;
    return art != nullptr && art->FindText(path, out);
}

Font* RareGemWidget::GetUIFont(const std::string& name) const {
    IBoardImageSource* art = mBoard != nullptr ? mBoard->GetRareGemArt() : nullptr;
    return art != nullptr ? art->FindFont(name) : nullptr;
}

void RareGemWidget::GetOffsetInAncestor(const Widget* ancestor, const Widget* widget, float* x, float* y,
                                        bool relativeToBoard) const {
    float sumX = 0.0f;
    float sumY = 0.0f;
    const WidgetContainer* at = widget;
    // The walk also ends at the top of the parent chain, so an ancestor that is not above the
    // widget gives the sum up to the root.
    while (at != nullptr && at != ancestor) {
        sumX += static_cast<float>(at->GetPos().x);
        sumY += static_cast<float>(at->GetPos().y);
        at = at->GetParent();
    }
    // A widget at (10, 5) in a parent at (100, 50) directly under ancestor sums to (110, 55); with
    // the board at (30, 20) the result becomes (80, 35).
    if (relativeToBoard && mBoard != nullptr && widget != nullptr && widget != ancestor) {
        sumX -= static_cast<float>(mBoard->GetPos().x);
        sumY -= static_cast<float>(mBoard->GetPos().y);
    }
    if (x != nullptr) *x = sumX;
    if (y != nullptr) *y = sumY;
}

void RareGemWidget::PostSound(const std::string& name) const {
    if (mBoard != nullptr) mBoard->PostSoundEvent(name);
}

}  // namespace Tavo
