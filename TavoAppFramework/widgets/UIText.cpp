/*
 * Turns UI scene data into text on screen: a plain label record holds the font, string, bounds,
 * tint and clip, and a scene element wraps one such record. Loading reads node properties into the
 * label, and drawing uses them without changing the label. The element draws its base first, so
 * its text comes after it, and the scaled variant swaps two label fields around that same draw.
 * The font is borrowed and must outlive its use here.
 */
#include "TavoAppFramework/widgets/UIText.h"

#include <algorithm>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageFont.h"

namespace Tavo {

std::wstring WidenUIText(const std::string& text) {
    std::wstring wide;
    wide.reserve(text.size());
    // The step through unsigned char keeps high bytes positive where char is signed: 0xE9 becomes
    // 233, not a sign-extended value.
    for (char c : text)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

void UITextLabel::Load(const UINode* node) {
    if (node == nullptr)
        return;
    std::string id = "NONE";
    ReadUIString(node, ".ID", id);
    // While the marker is still in place, the font set earlier is kept.
    if (id != "NONE")
        font = static_cast<Font*>(FindUIResource(id.c_str(), Font::StaticRtClass()));
    ReadUIString(node, ".TEXT", text);
    ReadUIRect(node, ".BOUNDS", bounds);
    ReadUIColor(node, ".TINT", tint);
    ReadUIInt(node, ".JUSTIFICATION", justification);
    ReadUIBool(node, ".CENTER_VERT", centerVertically);
    ReadUINumber(node, ".SCALE", scale);
    ReadUIString(node, ".LAYER_TAG", layerTag);
}

void UITextLabel::Draw(Graphics* g) const {
    if (font == nullptr || text.empty() || scale == 0.0f)
        return;
    const float k = scale * scaleFactor;
    if (k == 0.0f)
        return;
    // A layer tag switches on the image-font layers that require it while this label draws.
    ImageFont* tagged = layerTag.empty() ? nullptr : font->ToImageFont();
    // Remembers whether this draw added the tag, so one the font already carried stays on it
    // afterwards.
    const bool added = tagged != nullptr && !tagged->HasTag(layerTag) && tagged->AddTag(layerTag);
    g->SetFont(font);
    g->SetColor(tint);
    // The wrap area is in unscaled text units: bounds 200 wide at k = 2 wrap at 100.
    Rect r(bounds.mX, bounds.mY, static_cast<int>(static_cast<float>(bounds.mWidth) / k),
           static_cast<int>(static_cast<float>(bounds.mHeight) / k));
    g->SetScale(k, k, 1, 1);
    const std::wstring wide = WidenUIText(text);
    if (centerVertically) {
        const int t = g->GetWordWrappedHeight(r.mWidth, wide, -1);
        r.mY = bounds.mY + r.mHeight / 2 - t / 2;
    }
    if (clipEnabled) {
        g->PushState();
        g->ClipRect(clip);
    }
    // Justification 0, 1 or 2 goes to the writer as -1, 0 or 1.
    g->WriteWordWrapped(r, wide, -1, justification - 1, nullptr, -1, nullptr, nullptr, true, nullptr);
    if (clipEnabled)
        g->PopState();
    g->SetScale(1, 1, k, k);
    if (added)
        tagged->RemoveTag(layerTag);
}

int UITextLabel::GetTextWidth() const {
    if (font == nullptr)
        return 0;
    return static_cast<int>(scale * static_cast<float>(font->StringWidth(WidenUIText(text))) * scaleFactor);
}

void UITextLabel::SetClip(bool enabled, bool exact, const Rect& r) {
    clipEnabled = enabled;
    if (enabled) {
        // Clamped against the bounds of this moment; a later resize does not adjust the clip.
        clip = ClampRectInto(r, bounds.mWidth, bounds.mHeight);
    } else {
        clip = Rect();
    }
    if (exact)
        clip = r;
}

UIText::UIText() {
    mWantsFocus = false;
    mFlags.remove |= WidgetFlag::AllowMouse;
}

void UIText::Draw(Graphics* g) {
    UIBase::Draw(g);
    label.Draw(g);
}

void UIText::DrawScaledAndTinted(Graphics* g, float scale, const Color& tint)
{
    const float baseScale = label.scale;
    const Color baseTint = label.tint;
    label.scale = baseScale * scale;
    label.tint = tint;
    Draw(g);
    label.scale = baseScale;
    label.tint = baseTint;
}

bool UIText::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    LoadBoundsAndVisible(node);
    label.Load(FindUIObject(node, ".TEXT"));
    return true;
}

void UIText::SetText(const std::string& text, int justification, bool centerVertically) {
    label.text = text;
    label.justification = justification;
    label.centerVertically = centerVertically;
}

}  // namespace Tavo
