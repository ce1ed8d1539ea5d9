#pragma once

// Text of the UI library: the plain label record embedded by elements and game
// widgets, and the scene's text element that owns one label.

#include <string>

#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

class UITextLabel {
public:
    UITextLabel() = default;
    void Init() { *this = UITextLabel(); }

    // "ID", "TEXT", "BOUNDS", "TINT", "JUSTIFICATION", "CENTER_VERT", "SCALE",
    // "LAYER_TAG"; nothing for a null node.
    void Load(const UINode* node);
    void Draw(Graphics* g) const;
    int GetTextWidth() const;
    // Clip to a rectangle kept inside the label's size (or exactly as given).
    void SetClip(bool enabled, bool exact, const Rect& r);

    bool clipEnabled = false;
    Rect bounds;
    Rect clip;
    Color tint = Color(255, 255, 255, 255);
    Color secondaryColor = Color(128, 128, 128, 255);
    Font* font = nullptr;  // a font resource, not owned
    std::string text;
    std::string layerTag;
    int justification = 0;  // 0 left, 1 centred, 2 right
    bool centerVertically = false;
    float scale = 1.0f;
    float scaleFactor = 1.0f;
};

// Byte-by-byte widening of label text.
std::wstring WidenUIText(const std::string& text);

// A scene's text element. It never takes touches: they reach what lies under it.
class UIText : public UIBase {
public:
    UIText();
    void Draw(Graphics* g) override;
    // Draws it once at its label's scale times `scale`, in `tint`, keeping its own look.
    void DrawScaledAndTinted(Graphics* g, float scale, const Color& tint);
    bool LoadProperties(const UINode* node) override;
    void SetText(const std::string& text, int justification, bool centerVertically);

    UITextLabel label;
};

}  // namespace Tavo
