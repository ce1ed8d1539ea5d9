/*
 * Resolves the board's pictures, fonts and text elements by name into a BoardArt, which drawing
 * code then queries by colour or announcement name. Load pulls everything through an
 * IBoardImageSource, backed either by the resource manager and scene builder or by maps filled by
 * hand. What it keeps are raw pointers, so the art behind them must outlive the BoardArt. A failed
 * lookup leaves null or an absent entry, and the accessors pass that on as null.
 */
#include "game/ingame/base/BoardArt.h"

#include <cctype>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"

namespace Tavo {

// Position matters: entry i is colour i + 1, and kNoShadowNames must follow the same order because
// Load walks both with one index.
const std::array<const char*, 7> BoardArt::kStripNames = {
    "game_assets.red_strip",  "game_assets.orange_strip", "game_assets.yellow_strip", "game_assets.green_strip",
    "game_assets.blue_strip", "game_assets.purple_strip", "game_assets.white_strip"};

const std::array<const char*, 7> BoardArt::kNoShadowNames = {
    "game_assets.dudu_noshadow.red",    "game_assets.dudu_noshadow.orange", "game_assets.dudu_noshadow.yellow",
    "game_assets.dudu_noshadow.green",  "game_assets.dudu_noshadow.blue",   "game_assets.dudu_noshadow.purple",
    "game_assets.dudu_noshadow.white"};

const std::array<const char*, 3> BoardArt::kAnnouncementNames = {".game_text.go", ".game_text.1min",
                                                                 ".game_text.timeup"};

// Tries the resource manager first. An unknown id, or an object that is not an Image, falls
// through to the scene builder instead of failing.
Image* ResourceImageSource::FindImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (ResourceManager* manager = GetAppResourceManager()) {
        const RtId id = manager->GetResourceId(manager->GetImageType(), name, true);
        if (id != RtId()) {
            if (auto* image = dynamic_cast<Image*>(RtDb::GetInstance().GetObject(id))) return image;
        }
    }
    if (mBuilder == nullptr) return nullptr;
    // The element is a temporary that is destroyed on return; just its image pointer leaves the
    // function. A null element makes the cast below null as well.
    std::unique_ptr<UIBase> element(mBuilder->CreateObject(name, nullptr));
    auto* picture = dynamic_cast<UIImage*>(element.get());
    return picture != nullptr ? picture->mImageComponent.mImage : nullptr;
}

Font* ResourceImageSource::FindFont(const std::string& name) {
    if (name.empty()) return nullptr;
    // The static cast is unchecked and relies on the lookup having been given Font's class.
    return static_cast<Font*>(FindResourceObject(name.c_str(), Font::StaticRtClass()));
}

// Fills the output after the checks have passed, so on false the caller's value is unchanged. An
// element without a font counts as not found.
bool ResourceImageSource::FindText(const std::string& path, BoardText& out) {
    if (path.empty() || mBuilder == nullptr) return false;
    std::unique_ptr<UIBase> element(mBuilder->CreateObject(path, nullptr));
    const auto* text = dynamic_cast<const UIText*>(element.get());
    if (text == nullptr || text->label.font == nullptr) return false;
    out.font = text->label.font;
    out.color = text->label.tint;
    out.x = text->mX;
    out.y = text->mY;
    out.text = text->label.text;
    out.scale = text->label.scale;
    return true;
}

Image* OwnedImageSource::FindImage(const std::string& name) {
    const auto it = mImages.find(name);
    // The source keeps its share of the image and hands out a plain pointer, so replacing the name
    // or destroying the source can leave that pointer dangling.
    return it == mImages.end() ? nullptr : it->second.get();
}

Font* OwnedImageSource::FindFont(const std::string& name) {
    const auto it = mFonts.find(name);
    return it == mFonts.end() ? nullptr : it->second;
}

bool OwnedImageSource::FindText(const std::string& path, BoardText& out) {
    const auto it = mTexts.find(path);
    // Same rule as the scene builder's version: a text without a font is reported as missing and
    // the output stays untouched.
    if (it == mTexts.end() || it->second.font == nullptr) return false;
    out = it->second;
    return true;
}

void BoardArt::Load(IBoardImageSource& source) {
    for (size_t i = 0; i < kStripNames.size(); ++i) {
        // Shifts the list index to the colour number: red, entry 0, goes to slot 1 and white,
        // entry 6, to slot 7. Slots 0 and 8 are not written and stay null.
        strips[i + 1] = source.FindImage(kStripNames[i]);
        noShadow[i + 1] = source.FindImage(kNoShadowNames[i]);
    }
    selection = source.FindImage(kSelection);
    hypercubeStrip = source.FindImage(kHypercubeStrip);
    coinStrip = source.FindImage(kCoinStrip);
    scramble = source.FindImage(kScramble);
    detonator = source.FindImage(kDetonator);
    specials = source.FindImage(kSpecials);
    hintBracket = source.FindImage(kHintBracket);
    gemText = source.FindFont(kGemTextFont);
    // Reset first because a failed FindText does not touch its output; without this a second Load
    // could keep the previous font.
    floatingScore = BoardText();
    source.FindText(kFloatingScore, floatingScore);
    sparkle = source.FindImage(kSparkle);
    sparklet = source.FindImage(kSparklet);
    fireParticle = source.FindImage(kFireParticle);
    steam = source.FindImage(kSteam);
    hyperflareLine = source.FindImage(kHyperflareLine);
    hyperflareRing = source.FindImage(kHyperflareRing);
    lightningMain = source.FindImage(kLightningMain);
    lightningTex = source.FindImage(kLightningTex);
    lightningCenter = source.FindImage(kLightningCenter);
    lightningBlur = source.FindImage(kLightningBlur);
    // An announcement is the UI library's element where there is a scene builder, otherwise the
    // picture the element shows, whose id is the element's path in upper case ("IMAGE_GAME_TEXT_GO").
    for (const char* name : kAnnouncementNames) {
        Image* image = source.FindImage(name);
        if (image == nullptr) {
            std::string id = "IMAGE";
            // Dots become underscores and digits pass through, so ".game_text.1min" gives
            // "IMAGE_GAME_TEXT_1MIN". The unsigned char cast is needed because toupper is
            // undefined for negative char values.
            for (const char* c = name; *c != 0; ++c)
                id += *c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            image = source.FindImage(id);
        }
        // Stored even when null, which overwrites the result of an earlier Load; the names are a
        // fixed set, so the map needs no clearing.
        announcements[name] = image;
    }
    // Texts are stored just when found, so entries from an earlier Load have to be dropped here or
    // they would linger.
    textAnnouncements.clear();
    for (const char* name : {kExtraTimeCaption, kExtraTimeValue}) {
        BoardText text;
        if (source.FindText(name, text)) textAnnouncements[name] = text;
    }
}

Image* BoardArt::Strip(int colour) const {
    // The range test comes before the cast, as a negative colour would otherwise turn into a huge
    // index.
    return colour >= 1 && colour <= 7 ? strips[static_cast<size_t>(colour)] : nullptr;
}

Image* BoardArt::NoShadow(int colour) const {
    if (colour < 1 || colour > 7) return nullptr;
    Image* image = noShadow[static_cast<size_t>(colour)];
    // The fallback may itself be null when neither picture was found, so callers still have to
    // check.
    return image != nullptr ? image : strips[static_cast<size_t>(colour)];
}

Image* BoardArt::Announcement(const std::string& name) const {
    const auto it = announcements.find(name);
    // Null covers both an unknown name and a known one whose picture was not found.
    return it == announcements.end() ? nullptr : it->second;
}

const BoardText* BoardArt::TextAnnouncement(const std::string& name) const {
    const auto it = textAnnouncements.find(name);
    // Points into the map itself, so the result is good until the next Load clears it.
    return it == textAnnouncements.end() ? nullptr : &it->second;
}

}  // namespace Tavo
