#pragma once

// The drawn side of a rare gem: a widget over the board that shows the gem's power and renders its
// end-of-round show (the prestige animation). The board-side logic of the gem owns it; the board
// calls its OnGameStarted right after the rules engine's new game, and draws it through the
// prestige renderer it picks each frame.
//
// Pictures are elements of the gem's scene, looked up by "." paths (".cateye.head.main"). The
// scene's pictures come from the board's rare-gem art source; a path with no picture answers
// null and the widget leaves that element out (or draws its plain stand-in), so a round with
// partial art still plays the power exactly as the rules decide.

#include <string>

#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

class Font;
class GemBoard;
class Graphics;
class Image;
struct BoardText;

// Renders the end-of-round show of the round's rare gem.
class IRareGemPrestigeAnimationRenderer {
public:
    virtual ~IRareGemPrestigeAnimationRenderer() = default;
    virtual void RenderPrestigeAnimation(Graphics* graphics) = 0;
};

// The renderer of a round whose gem has no show of its own: draws nothing.
class NullRareGemPrestigeAnimationRenderer : public IRareGemPrestigeAnimationRenderer {
public:
    void RenderPrestigeAnimation(Graphics*) override {}
};

class RareGemWidget : public Widget, public UIController, public IRareGemPrestigeAnimationRenderer {
public:
    explicit RareGemWidget(GemBoard* board);
    ~RareGemWidget() override;
    RareGemWidget(const RareGemWidget&) = delete;
    RareGemWidget& operator=(const RareGemWidget&) = delete;

    // The board calls it right after the rules engine's new game.
    virtual void OnGameStarted() {}
    // The board's rare-gem art (where the scene builder comes from) was set or replaced.
    virtual void OnArtChanged() {}
    // The configured gems' board logics forward their touches here.
    virtual void OnBoardMouseDown(int x, int y, int clickCount) {
        (void)x;
        (void)y;
        (void)clickCount;
    }

    // Builds the gem's UI-library scene into this widget (its elements become its children); false
    // where the board's art has no scene builder or no such scene.
    bool BuildScene(const std::string& name);
    // BuildScene, then hides and disables the scene's element at `root`: the widget draws its
    // pictures itself.
    bool BuildHiddenScene(const std::string& name, const std::string& root);
    // An element of the built scene by its "." path; null when the scene has none there.
    UIBase* FindElement(const std::string& path);
    // The picture of a scene element of this gem; null when the art has none.
    Image* GetUIElement(const std::string& name) const;
    // The picture of the built scene's image element at that path, with the element's place in
    // its parent written to the non-null outputs; without such an element the art's picture of
    // the path (placed at 0, 0), null when there is none either. `fromScene` tells which it was.
    Image* GetScenePicture(const std::string& path, int* x = nullptr, int* y = nullptr, bool* fromScene = nullptr);
    // A text element of this gem's scene (false when the art has none), and a font of the art by
    // its resource name (null when there is none).
    bool GetUIText(const std::string& path, BoardText& out) const;
    Font* GetUIFont(const std::string& name) const;
    // Sums the positions of widget and its parents up to, not including, ancestor (0 when widget
    // is ancestor or null); relativeToBoard subtracts the board's own origin. Writes the non-null
    // outputs.
    void GetOffsetInAncestor(const Widget* ancestor, const Widget* widget, float* x, float* y,
                             bool relativeToBoard) const;

    GemBoard* GetBoard() const { return mBoard; }

protected:
    // A sound event by name, on the board's sound service.
    void PostSound(const std::string& name) const;

    GemBoard* mBoard;
};

}  // namespace Tavo
